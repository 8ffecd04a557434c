/*
 * Writes, finds and deletes clothing sets (Kit rows) and builds the SQL of the set list. Save
 * writes a draft into a row and reads the set back by name to learn its key. For a new set it can
 * copy another set's garments (KitSet rows), all in one transaction. ListQuery joins Kit to its
 * three lookups and ANDs the key and search conditions. Remove deletes a set's KitSet and KitUsing
 * rows and then the set, also in one transaction.
 */
#include "sets/SetStore.h"

#include "platform/AppError.h"
#include "storage/DataAccess.h"
#include "storage/Database.h"
#include "storage/Recordset.h"

#include <QStringList>

namespace {

QString KitByName(const QString& name) {
    return QStringLiteral("select * from Kit where Kit='") + QuoteSql(name) + QLatin1Char('\'');
}

QString KitSetOf(int setKey) {
    return QStringLiteral("select * from KitSet where KitKey=") + QString::number(setKey);
}

// Adds the garments of one set, with their places, to another.
void CopyComponents(int fromSet, int toSet) {
    Recordset source;
    Recordset target;
    LoadRecordset(source, KitSetOf(fromSet));
    LoadRecordset(target, KitSetOf(toSet));
    const int rows = source.RecordCount();
    // Positions are 1-based; a set with no garments adds nothing, and SaveBatch still runs on the
    // empty target.
    for (int row = 1; row <= rows; ++row) {
        source.SetAbsolutePosition(row);
        target.AddNew();
        // Field 0 is the key, which the database gives.
        for (int field = 1; field < source.FieldCount(); ++field)
            target.SetValue(field, source.Value(field));
        // Set after the field copy, which also copies the source's KitKey, so that the copied rows
        // belong to the new set.
        target.SetValue(QStringLiteral("KitKey"), toSet);
    }
    SaveBatch(target);
}

} // namespace

bool SetStore::NameIsFree(const QString& name, int ownKey) {
    Recordset rs;
    OpenRecordset(rs, KitByName(name));
    // A name is free when no set has it, or when the set that has it is ownKey itself. Renaming
    // set 5 to a name set 7 holds gives false.
    if (rs.RecordCount() == 0)
        return true;
    rs.MoveFirst();
    return ToLong(rs.Value(QStringLiteral("PKey"))) == ownKey;
}

int SetStore::Save(Recordset& row, const Draft& draft, bool isNew) {
    storage::Connection& connection = storage::PooledConnection(StandardConnectionString());
    storage::Transaction transaction(connection);
    row.SetValue(QStringLiteral("Kit"), draft.name);
    row.SetValue(QStringLiteral("DestinationKey"), draft.destinationKey);
    row.SetValue(QStringLiteral("WeatherKey"), draft.weatherKey);
    row.SetValue(QStringLiteral("TemperatureKey"), draft.temperatureKey);
    row.SetValue(QStringLiteral("Comments"), draft.comments);
    SaveCurrentRow(row);
    Recordset created;
    // The key is found by name, which relies on names being unique (see NameIsFree). It works the
    // same for new and edited rows.
    LoadRecordset(created, KitByName(draft.name));
    // Throwing before commit leaves the transaction uncommitted.
    if (created.RecordCount() == 0)
        throw AppError(3021, QStringLiteral("The set's row was not written."));
    created.MoveFirst();
    const int key = ToLong(created.Value(QStringLiteral("PKey")));
    // Only a new set with copyFrom above 0 gets copied garments; an edit never copies.
    if (isNew && draft.copyFrom > 0)
        CopyComponents(draft.copyFrom, key);
    transaction.commit();
    return key;
}

QString SetStore::BaseQuery() {
    return QStringLiteral("SELECT Kit.PKey, Kit.Kit, Destination.Destination, Weather.Weather, "
                          "Temperature.Temperature") +
           QStringLiteral(
               " FROM ((Kit LEFT JOIN Destination ON Kit.DestinationKey = Destination.PKey) LEFT JOIN "
               "Weather ON Kit.WeatherKey = Weather.PKey) LEFT JOIN Temperature ON Kit.TemperatureKey = "
               "Temperature.PKey");
}

QString SetStore::ListQuery(const ListFilter& filter) {
    QStringList parts;
    // A key of 0 or less adds no condition. Destination 3 and weather 0 give "... where
    // DestinationKey=3".
    const auto key = [&parts](const char* column, int value) {
        if (value > 0)
            parts << QLatin1String(column) + QLatin1Char('=') + QString::number(value);
    };
    key("DestinationKey", filter.destinationKey);
    key("WeatherKey", filter.weatherKey);
    key("TemperatureKey", filter.temperatureKey);
    if (const QString search = SearchCondition(filter.search); !search.isEmpty())
        parts << search;
    return parts.isEmpty() ? BaseQuery()
                           : BaseQuery() + QStringLiteral(" where ") + parts.join(QStringLiteral(" AND "));
}

QString SetStore::SearchCondition(const QString& search) {
    // A search whose literal comes out empty adds no condition, so the list is not narrowed.
    const QString text = storage::SearchLiteral(search);
    if (text.isEmpty())
        return QString();
    // The garments' names are looked up once for all the sets, not once per set.
    return QStringLiteral("(ContainsNoCase(Kit.Kit, %1) OR ContainsNoCase(Kit.Comments, %1) OR Kit.PKey IN "
                          "(SELECT KitSet.KitKey FROM KitSet JOIN Cloth ON Cloth.PKey = KitSet.Component "
                          "WHERE ContainsNoCase(Cloth.Cloth, %1)))")
        .arg(text);
}

void SetStore::Remove(int setKey) {
    storage::Connection& connection = storage::PooledConnection(StandardConnectionString());
    storage::Transaction transaction(connection);
    // The set's dependent rows go first and the Kit row last.
    storage::RunBound(connection, QStringLiteral("DELETE FROM KitSet WHERE KitKey=?"), {setKey});
    storage::RunBound(connection, QStringLiteral("DELETE FROM KitUsing WHERE KitKey=?"), {setKey});
    storage::RunBound(connection, QStringLiteral("DELETE FROM Kit WHERE PKey=?"), {setKey});
    transaction.commit();
}
