/*
 * Reads and writes garments in the Cloth table together with their Category and Location entries,
 * their sets, wear dates and pictures, each call taking the pooled standard connection. ListQuery
 * builds the SQL of the garment list, which joins GarmentWear; PrepareListFigures creates that
 * table as a temporary table on the connection and fills it, so it has to run before the list's
 * query. Save resolves typed category and location names, writes the row through SaveBatch and
 * stores the picture, all in one transaction. Remove and Add also wrap their several statements in
 * a transaction.
 */
#include "catalogue/GarmentStore.h"

#include "catalogue/GarmentWear.h"
#include "platform/AppError.h"
#include "storage/DataAccess.h"
#include "storage/Database.h"
#include "storage/Recordset.h"
#include "storage/SqlTranslator.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <utility>

namespace {

// The key and stored name of the list's entry that the condition finds (key 0 when none does).
std::pair<int, QString> FindEntry(storage::Connection& connection, const QString& table, const QString& condition,
                                  const QVariant& value) {
    // Each list table has a name column that shares the table's name, such as Category.Category;
    // the condition names the column and the value is bound.
    storage::Statement find(connection, QStringLiteral("SELECT PKey, %1 FROM %1 WHERE %2=?").arg(table, condition));
    find.bind(1, value);
    if (!find.step())
        return {0, QString()};
    return {static_cast<int>(find.columnInteger(0)), find.columnText(1)};
}

// Puts the entry's key and name into the row's table + "Key" and table columns, finding or adding
// a typed name inside the caller's transaction.
void ApplyEntry(storage::Connection& connection, Recordset& row, const QString& table,
                const GarmentStore::Entry& entry) {
    // A positive key selects an existing entry, and its stored name is read again.
    int key = entry.key;
    QString name;
    if (key > 0) {
        name = FindEntry(connection, table, QStringLiteral("PKey"), key).second;
    } else {
        const QString typed = entry.typed.trimmed();
        // Typed text is trimmed first, so " Shirts " is looked up and stored as "Shirts".
        if (typed.isEmpty())
            return; // the blank entry: the key stays as it was
        name = typed;
        if (entry.findTyped) {
            // When an entry with the typed name exists, its key is used and its stored name
            // replaces the typed one.
            const auto [found, storedName] = FindEntry(connection, table, table, typed);
            if (found > 0) {
                key = found;
                name = storedName;
            }
        }
        // Nothing was found, or no lookup was asked for: a new entry holding the typed text is
        // inserted, and its row id becomes the key.
        if (key <= 0) {
            storage::RunBound(connection, QStringLiteral("INSERT INTO %1 (%1) VALUES (?)").arg(table), {typed});
            key = static_cast<int>(connection.lastInsertRowid());
        }
    }
    // For the table Category this sets CategoryKey and Category on the row.
    row.SetValue(table + QStringLiteral("Key"), key);
    row.SetValue(table, name);
}

} // namespace

// A key of 0 or less means no filter on it; for example, category 3, location 0 and an empty
// search add only "where CategoryKey=3" before the ORDER BY.
QString GarmentStore::ListQuery(int categoryKey, int locationKey, const QString& search) {
    QStringList filter;
    if (categoryKey > 0)
        filter << QStringLiteral("CategoryKey=") + QString::number(categoryKey);
    if (locationKey > 0)
        filter << QStringLiteral("LocationKey=") + QString::number(locationKey);
    if (const QString condition = SearchCondition(search); !condition.isEmpty())
        filter << condition;
    // LEFT JOINs keep garments that have no category, location or GarmentWear row; their columns
    // from those tables are NULL.
    QString sql = QStringLiteral("SELECT Cloth.Pkey, Cloth.Cloth, Category.Category, Location.Location, "
                                 "GarmentWear.CountUsing, GarmentWear.CountSets") +
                  QStringLiteral(", GarmentWear.LastWorn, GarmentWear.DaysWorn, GarmentWear.CostPerWear") +
                  QStringLiteral(" FROM ((Cloth LEFT JOIN Location ON Cloth.LocationKey = Location.PKey) "
                                 "LEFT JOIN Category ON Cloth.CategoryKey = Category.PKey)") +
                  QStringLiteral(" LEFT JOIN GarmentWear ON Cloth.Pkey = GarmentWear.Component ");
    if (!filter.isEmpty())
        sql += QStringLiteral(" where ") + filter.join(QStringLiteral(" AND "));
    return sql + QStringLiteral(" ORDER BY Cloth.Pkey");
}

void GarmentStore::PrepareListFigures() {
    // A table of this connection alone, refilled for every query of the list, so the counts and the
    // wear columns sort like the others.
    storage::Connection& connection = storage::PooledConnection(StandardConnectionString());
    // The figures depend on the data, the day and the source: while none of them has changed since
    // the table was last filled on this connection, it holds them already.
    const auto stamp = [&connection] {
        // The day is part of the stamp, so the figures are refilled on a new day even when nothing
        // else has changed.
        return connection.DataStamp() + ':' + QDate::currentDate().toString(Qt::ISODate).toLatin1() + ':' +
               QByteArray::number(GarmentWearSourceGeneration());
    };
    // One stamp is kept for the whole process and compared with what the pooled connection
    // reports.
    static QByteArray filledAt;
    if (stamp() == filledAt)
        return;
    storage::Transaction transaction(connection);
    // The temporary table survives on the connection between calls, so it is created only once and
    // then emptied before each fill.
    storage::RunBound(connection, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS GarmentWear (Component INTEGER "
                                                 "PRIMARY KEY, LastWorn DATETIME, DaysWorn INTEGER, CostPerWear DOUBLE, "
                                                 "CountSets INTEGER, CountUsing INTEGER)"));
    // In the loop below, the first view inserts a row per garment and the second updates those
    // rows or adds its own; a garment found in only one view keeps NULL in the other column.
    storage::RunBound(connection, QStringLiteral("DELETE FROM temp.GarmentWear"));
    // The counts of the views CountSets and CountUsing, read here rather than joined by the list's
    // query: SQLite makes a view with a GROUP BY into a temporary table of every garment while a
    // query joins it, and here that happens before the list's rows are held, not while.
    for (const QString& view : {QStringLiteral("CountSets"), QStringLiteral("CountUsing")})
        storage::RunBound(connection, QStringLiteral("INSERT INTO temp.GarmentWear (Component, %1) SELECT Component, %1 "
                                                     "FROM %1 WHERE Component IS NOT NULL "
                                                     "ON CONFLICT (Component) DO UPDATE SET %1 = excluded.%1")
                                          .arg(view));
    // Without a wear source, the LastWorn, DaysWorn and CostPerWear columns stay NULL.
    if (const GarmentWearSource& source = GarmentWearSourceInUse()) {
        storage::Statement insert(
            connection, QStringLiteral("INSERT INTO temp.GarmentWear (Component, LastWorn, DaysWorn, CostPerWear) "
                                       "VALUES (?, ?, ?, ?) ON CONFLICT (Component) DO UPDATE SET "
                                       "LastWorn = excluded.LastWorn, DaysWorn = excluded.DaysWorn, "
                                       "CostPerWear = excluded.CostPerWear"));
        const QHash<int, GarmentWear> wear = source();
        for (auto it = wear.cbegin(); it != wear.cend(); ++it) {
            // Garments with no days worn get no wear figures.
            if (it->daysWorn <= 0)
                continue;
            // The one prepared statement is reset before each rebinding.
            insert.reset();
            insert.bind(1, it.key());
            // The date is stored as a datetime at midnight.
            insert.bind(2, QDateTime(it->lastWorn, QTime(0, 0)));
            insert.bind(3, it->daysWorn);
            // A garment without a cost per wear gets NULL there.
            insert.bind(4, it->costPerWear ? QVariant(*it->costPerWear) : QVariant());
            insert.step();
        }
    }
    transaction.commit();
    // The stamp is recorded only after the commit, so a fill that throws leaves the old stamp and
    // the next call fills again.
    filledAt = stamp();
}

QString GarmentStore::SearchCondition(const QString& search) {
    // An empty literal means no search condition; otherwise the one literal is tested against four
    // columns, and the parentheses keep the ORs together when the condition is joined with AND.
    const QString text = storage::SearchLiteral(search);
    if (text.isEmpty())
        return QString();
    return QStringLiteral("(ContainsNoCase(Cloth.Cloth, %1) OR ContainsNoCase(Category.Category, %1) OR "
                          "ContainsNoCase(Location.Location, %1) OR ContainsNoCase(Cloth.Comments, %1))")
        .arg(text);
}

GarmentStore::Usage GarmentStore::UsageOf(int garmentKey) {
    storage::Connection& connection = storage::PooledConnection(StandardConnectionString());
    Usage usage;
    // Only sets whose Kit row exists are counted, and each set counts once even if it lists the
    // garment twice.
    usage.sets = ToLong(storage::RunBound(connection,
                                          QStringLiteral("SELECT COUNT(DISTINCT KitSet.KitKey) FROM KitSet "
                                                         "JOIN Kit ON Kit.PKey = KitSet.KitKey "
                                                         "WHERE KitSet.Component=?"),
                                          {garmentKey}));
    // date() folds several wears on one day into one day.
    usage.daysWorn = ToLong(storage::RunBound(
        connection,
        // Days worn: distinct days up to today; later dates in a wear log are plans.
        QStringLiteral("SELECT COUNT(DISTINCT date(KitUsing.DateUsing)) FROM KitUsing "
                       "WHERE date(KitUsing.DateUsing) <= date('now', 'localtime') AND KitUsing.KitKey IN (SELECT KitSet.KitKey FROM KitSet "
                       "JOIN Kit ON Kit.PKey = KitSet.KitKey WHERE KitSet.Component=?)"),
        {garmentKey}));
    return usage;
}

bool GarmentStore::Exists(int garmentKey) {
    storage::Connection& connection = storage::PooledConnection(StandardConnectionString());
    // The garment exists when the query yields a value rather than null.
    return !IsNull(storage::RunBound(connection, QStringLiteral("SELECT PKey FROM Cloth WHERE PKey=?"), {garmentKey}));
}

void GarmentStore::Remove(int garmentKey) {
    storage::Connection& connection = storage::PooledConnection(StandardConnectionString());
    storage::Transaction transaction(connection);
    // The rows that refer to the garment are deleted before the Cloth row, all in one transaction.
    storage::RunBound(connection, QStringLiteral("DELETE FROM KitSet WHERE Component=?"), {garmentKey});
    storage::RunBound(connection, QStringLiteral("DELETE FROM ClothImage WHERE ClothKey=?"), {garmentKey});
    storage::RunBound(connection, QStringLiteral("DELETE FROM ClothImageOriginal WHERE ClothKey=?"),
                      {garmentKey});
    storage::RunBound(connection, QStringLiteral("DELETE FROM Cloth WHERE PKey=?"), {garmentKey});
    transaction.commit();
}

int GarmentStore::Add(const NewGarment& garment) {
    storage::Connection& connection = storage::PooledConnection(StandardConnectionString());
    storage::Transaction transaction(connection);
    // An invalid purchase date is stored as NULL.
    const QVariant bought = garment.bought.isValid() ? QVariant(garment.bought) : QVariant();
    // The Category and Location name columns are copied from the entries the keys select, and the
    // cost starts at 0.
    storage::RunBound(connection,
                      QStringLiteral("INSERT INTO Cloth (Cloth, Category, Location, CategoryKey, LocationKey, Cost, "
                                     "DateBuy, Photo) VALUES (?, (SELECT Category FROM Category WHERE PKey=?), "
                                     "(SELECT Location FROM Location WHERE PKey=?), ?, ?, 0, ?, ?)"),
                      {garment.name, garment.categoryKey, garment.locationKey, garment.categoryKey,
                       garment.locationKey, bought, garment.photo});
    // The row id is read right after the Cloth insert, before the image insert changes it.
    const int key = static_cast<int>(connection.lastInsertRowid());
    // Without picture bytes, no ClothImage row is written.
    if (!garment.picture.bytes.isEmpty())
        storage::RunBound(connection,
                          QStringLiteral("INSERT INTO ClothImage (ClothKey, Image, Width, Height, CutOut) "
                                         "VALUES (?, ?, ?, ?, ?)"),
                          {key, garment.picture.bytes, garment.picture.width, garment.picture.height,
                           garment.picture.cutOut ? 1 : 0});
    transaction.commit();
    return key;
}

int GarmentStore::Save(Recordset& row, const Draft& draft) {
    storage::Connection& connection = storage::PooledConnection(StandardConnectionString());
    storage::Transaction transaction(connection);
    // The entries are applied first, so the row carries their keys and names when it is written,
    // and any new entries are inserted in the same transaction.
    ApplyEntry(connection, row, QStringLiteral("Category"), draft.category);
    ApplyEntry(connection, row, QStringLiteral("Location"), draft.location);
    // Whether the row is new is decided before SaveBatch, which may fill in PKey.
    const bool isNew = ToLong(NzNumber(row.Value(QStringLiteral("PKey")))) < 1;
    SaveBatch(row);
    int key = ToLong(NzNumber(row.Value(QStringLiteral("PKey"))));
    // For a new row, or when PKey is still unset, the key is taken as the highest PKey in Cloth,
    // through the translated "top 1" query.
    if (isNew || key < 1)
        key = ToLong(storage::RunBound(
            connection, TranslateSql(QStringLiteral("select top 1 PKey from Cloth order by PKey desc")).first(), {}));
    // No usable key after writing means the row was not saved, and the transaction is not
    // committed.
    if (key < 1)
        throw AppError(3021, QStringLiteral("The garment's row was not written."));
    // The original is passed along as it is, so a draft picture without an original drops any
    // original kept before.
    if (draft.picture)
        GarmentImageStore::Save(key, *draft.picture, draft.original);
    transaction.commit();
    return key;
}

GarmentStore::NameAndPhoto GarmentStore::PhotoOf(int garmentKey) {
    storage::Connection& connection = storage::PooledConnection(StandardConnectionString());
    storage::Statement st(connection, QStringLiteral("SELECT Cloth, Photo FROM Cloth WHERE PKey=?"));
    st.bind(1, garmentKey);
    NameAndPhoto result;
    // When no garment has the key, the name and photo stay empty.
    if (st.step()) {
        result.name = st.column(0).toString();
        result.photo = st.column(1).toByteArray();
    }
    return result;
}

QList<QVariant> GarmentStore::WearDates(int garmentKey) {
    Recordset dates;
    // Every distinct wear date is listed, newest first, with no limit to today.
    LoadRecordset(dates, QStringLiteral("SELECT distinct  KitUsing.DateUsing  FROM KitSet righT JOIN KitUsing ON "
                                        "KitSet.KitKey = KitUsing.KitKey Where KitSet.COMPONENT =") +
                             QString::number(garmentKey) + QStringLiteral(" order by dateusing desc"));
    QList<QVariant> result;
    for (; !dates.EOF(); dates.MoveNext())
        result << dates.Value(0);
    return result;
}

QStringList GarmentStore::SetNames(int garmentKey) {
    Recordset sets;
    LoadRecordset(sets, QStringLiteral("SELECT distinct Kit.Kit FROM KitSet LEFT JOIN Kit ON KitSet.KitKey = "
                                       "Kit.PKey Where KitSet.COMPONENT = ") +
                            QString::number(garmentKey) + QStringLiteral(" order by KIt"));
    QStringList names;
    for (; !sets.EOF(); sets.MoveNext())
        if (const QVariant name = sets.Value(0); !IsNull(name))
            names << name.toString();
    return names;
}
