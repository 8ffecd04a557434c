/*
 * Carries out one lookup editor decision on a table: add, then rename, then delete, in that order.
 */
#include "catalogue/LookupStore.h"

#include "storage/DataAccess.h"

int LookupStore::Apply(const QString& table, int key, const Change& change) {
    if (change.add)
        key = InsertValue(table, table, change.name);
    // After an add, the rename works on the new key; key 0 skips it.
    if (change.rename && key > 0)
        UpdateValue(table, table, change.name, key);
    if (change.remove)
        DeleteRecord(table, key);
    return key;
}
