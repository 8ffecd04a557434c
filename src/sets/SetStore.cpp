#include "sets/SetStore.h"

#include "storage/DataAccess.h"
#include "storage/Database.h"

#include <QStringList>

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
    storage::RunBound(connection, QStringLiteral("DELETE FROM KitSet WHERE KitKey=?"), {setKey});
    storage::RunBound(connection, QStringLiteral("DELETE FROM KitUsing WHERE KitKey=?"), {setKey});
    storage::RunBound(connection, QStringLiteral("DELETE FROM Kit WHERE PKey=?"), {setKey});
    transaction.commit();
}
