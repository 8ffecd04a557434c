#pragma once
// The components panel's save as a benchmark case, once through our recordset and once through
// SQLite's C API on the same SQL: the set's rows read, each rewritten, all written in one batch.
#include "storage/DataAccess.h"
#include "storage/Recordset.h"

#include <QByteArray>
#include <QString>
#include <sqlite3.h>
#include <vector>

namespace bench {

// Ours; returns the rows written.
inline int SaveBatchOurs(int set, int round) {
    Recordset rs;
    OpenRecordset(rs, QStringLiteral("select * from KitSet Where KitKey=") + QString::number(set));
    for (int i = 0; !rs.EOF(); rs.MoveNext(), ++i) {
        rs.SetValue(QStringLiteral("COMPONENT"), 1 + (round + i) % 500);
        rs.SetValue(QStringLiteral("KitKey"), set);
        rs.SetValue(QStringLiteral("iTop"), round + i);
        rs.SetValue(QStringLiteral("iLeft"), round * 2 + i);
        rs.SetValue(QStringLiteral("iHeight"), 1500);
        rs.SetValue(QStringLiteral("iWidth"), 1200);
    }
    SaveBatch(rs);
    return rs.RecordCount();
}

// The same straight through SQLite: read the keys, update in one transaction. Returns the rows
// written, -1 when the commit fails.
inline int SaveBatchRaw(sqlite3* db, int set, int round) {
    std::vector<qint64> keys;
    sqlite3_stmt* st = nullptr;
    const QByteArray select = "select * from KitSet Where KitKey=" + QByteArray::number(set);
    sqlite3_prepare_v2(db, select.constData(), -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        keys.push_back(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(
        db, "UPDATE KitSet SET Component=?, KitKey=?, iTop=?, iLeft=?, iHeight=?, iWidth=? WHERE PKey=?", -1,
        &st, nullptr);
    for (size_t i = 0; i < keys.size(); ++i) {
        const int n = static_cast<int>(i);
        sqlite3_bind_int(st, 1, 1 + (round + n) % 500);
        sqlite3_bind_int(st, 2, set);
        sqlite3_bind_int(st, 3, round + n);
        sqlite3_bind_int(st, 4, round * 2 + n);
        sqlite3_bind_int(st, 5, 1500);
        sqlite3_bind_int(st, 6, 1200);
        sqlite3_bind_int64(st, 7, keys[i]);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return -1;
    return static_cast<int>(keys.size());
}

} // namespace bench
