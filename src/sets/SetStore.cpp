#include "sets/SetStore.h"

#include "storage/DataAccess.h"
#include "storage/Database.h"

void SetStore::Remove(int setKey) {
    storage::Connection& connection = storage::PooledConnection(StandardConnectionString());
    storage::Transaction transaction(connection);
    storage::RunBound(connection, QStringLiteral("DELETE FROM KitSet WHERE KitKey=?"), {setKey});
    storage::RunBound(connection, QStringLiteral("DELETE FROM KitUsing WHERE KitKey=?"), {setKey});
    storage::RunBound(connection, QStringLiteral("DELETE FROM Kit WHERE PKey=?"), {setKey});
    transaction.commit();
}
