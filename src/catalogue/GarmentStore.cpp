#include "catalogue/GarmentStore.h"

#include "storage/DataAccess.h"
#include "storage/Database.h"

GarmentStore::Usage GarmentStore::UsageOf(int garmentKey) {
    storage::Connection& connection = storage::PooledConnection(StandardConnectionString());
    Usage usage;
    usage.sets = ToLong(storage::RunBound(connection,
                                          QStringLiteral("SELECT COUNT(DISTINCT KitSet.KitKey) FROM KitSet "
                                                         "JOIN Kit ON Kit.PKey = KitSet.KitKey "
                                                         "WHERE KitSet.Component=?"),
                                          {garmentKey}));
    usage.daysWorn = ToLong(storage::RunBound(
        connection,
        QStringLiteral("SELECT COUNT(DISTINCT date(KitUsing.DateUsing)) FROM KitUsing "
                       "WHERE KitUsing.KitKey IN (SELECT KitSet.KitKey FROM KitSet "
                       "JOIN Kit ON Kit.PKey = KitSet.KitKey WHERE KitSet.Component=?)"),
        {garmentKey}));
    return usage;
}

bool GarmentStore::Exists(int garmentKey) {
    storage::Connection& connection = storage::PooledConnection(StandardConnectionString());
    return !IsNull(storage::RunBound(connection, QStringLiteral("SELECT PKey FROM Cloth WHERE PKey=?"), {garmentKey}));
}

void GarmentStore::Remove(int garmentKey) {
    storage::Connection& connection = storage::PooledConnection(StandardConnectionString());
    storage::Transaction transaction(connection);
    storage::RunBound(connection, QStringLiteral("DELETE FROM KitSet WHERE Component=?"), {garmentKey});
    storage::RunBound(connection, QStringLiteral("DELETE FROM ClothImage WHERE ClothKey=?"), {garmentKey});
    storage::RunBound(connection, QStringLiteral("DELETE FROM Cloth WHERE PKey=?"), {garmentKey});
    transaction.commit();
}
