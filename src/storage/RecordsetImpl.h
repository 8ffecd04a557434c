#pragma once
// The inside of a Recordset: its fields, its rows in memory and the pending changes. Only the
// storage layer includes this.
#include "storage/Recordset.h"

#include <QBitArray>
#include <QList>
#include <map>
#include <memory>
#include <vector>

namespace storage {
class Connection;
}

// A long binary value left in the database until asked for: its size and where it lives.
struct BlobRef {
    qsizetype size = 0;
};
Q_DECLARE_METATYPE(BlobRef)

struct FieldInfo {
    QString name;
    int type = adVarWChar;
    QString table;      // base table, "" for computed
    QString column;     // base column
    bool isKey = false; // the PKey of its base table
    // Long binary read lazily: where the row's key of the base table is (a field, or a hidden
    // column); -1/-1 means the values are held in memory.
    int keyField = -1;
    int hiddenKey = -1;
};

// A row's values live in Recordset::Impl::cells (one block of fields per row, in row order).
struct RecordRow {
    // The fields changed, made on the first change: most rows of a listing never change, and a
    // listing of 100,000 rows holds one of these per row.
    std::unique_ptr<QBitArray> changed;
    bool added = false;
    bool deleted = false;
};

struct Recordset::Impl {
    bool open = false;
    QString connectionString;
    QList<FieldInfo> fields;
    QStringList hiddenTables; // tables whose row keys are read in hidden columns
    std::vector<RecordRow> rows;
    // rows.size() * fields.size() values, shared with the listings kept for a second opening and
    // with the grids that show them; copied before a change while shared.
    std::shared_ptr<RecordValues> cells = std::make_shared<RecordValues>();
    std::vector<qint64> hiddenKeys; // rows.size() * hiddenTables.size() keys
    std::vector<int> order;         // row indexes in the current order
    int pos = -1;                   // index into order; -1 before the first, order.size() after the last
    int deleted = 0;                // rows marked deleted
    QString sort;

    // Chunk reading and appending state of the current row.
    std::map<int, qsizetype> readOffset;
    std::vector<int> appended;
    // Long values read lazily for the current row (dropped on every move).
    mutable std::map<int, QByteArray> blobCache;

    void clear();
    // Runs the query on the connection and reads all its rows.
    void load(storage::Connection& connection, const QString& sql, const QString& connectionString);
    // Writes pending changes (all rows, or only the current one) in one transaction. Throws AppError.
    void write(storage::Connection& connection, bool currentOnly);

    int field(const QString& name) const; // throws when absent
    RecordRow& current();
    const RecordRow& current() const;
    int currentRowIndex() const; // throws at BOF/EOF
    void moveTo(int position);
    QVariant read(int row, int field) const; // lazy values fetched
    qint64 keyOf(int row, const QString& table) const;
    // The cells to change: a copy of their own first while they are shared.
    RecordValues& ownCells() {
        if (cells.use_count() > 1)
            cells = std::make_shared<RecordValues>(*cells);
        return *cells;
    }
    RecordCell& valueToChange(int row, int field) {
        return ownCells()[static_cast<size_t>(row) * static_cast<size_t>(fields.size()) + static_cast<size_t>(field)];
    }
    const RecordCell& value(int row, int field) const {
        return (*cells)[static_cast<size_t>(row) * static_cast<size_t>(fields.size()) + static_cast<size_t>(field)];
    }
    qint64& hiddenKey(int row, int h) {
        return hiddenKeys[size_t(row) * size_t(hiddenTables.size()) + size_t(h)];
    }
    qint64 hiddenKey(int row, int h) const {
        return hiddenKeys[size_t(row) * size_t(hiddenTables.size()) + size_t(h)];
    }
};
