#pragma once
// A client-side recordset: the rows of a query held in memory. Field writes, AddNew and Delete
// stay in memory until SaveBatch (DataAccess.h) writes them in one transaction. Long binary
// values are read from the database only when asked for.
//
// Null is an invalid QVariant (QVariant()). Dates come back as QDateTime, integers as int,
// floating point as double, text as QString, long binary as QByteArray.
//
// Errors (closed recordset, no current row, unknown field) throw AppError.
#include "storage/RecordCell.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <cstdio>
#include <deque>
#include <memory>
#include <vector>

// The C library's EOF macro would swallow the member function EOF(); <cstdio> is included first so
// that no later include brings the macro back. Code that needs the constant uses
// std::char_traits<char>::eof().
#undef EOF

// Field type codes, as the program's routines test them: dates are 7, integer and
// floating-point types are 5 or less, everything else is above.
enum FieldTypeCode : int {
    adSmallInt = 2,
    adInteger = 3,
    adSingle = 4,
    adDouble = 5,
    adCurrency = 6,
    adDate = 7,
    adBoolean = 11,
    adBigInt = 20,
    adVarWChar = 202,
    adLongVarWChar = 203,
    adLongVarBinary = 205,
};

// True for the text of a stored date that no date type holds ("10000-01-01 00:00:00", a year beyond
// 9999 in an older file): read back as text, it is written back unchanged.
bool IsStoredDateText(const QString& text);

// The values of a recordset's rows, one block of fields per row: in pieces, so that a listing of
// any length grows without moving what it holds (nor holding it twice while it moves).
using RecordValues = std::deque<RecordCell>;

class Recordset {
public:
    Recordset();
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;
    Recordset(Recordset&&) noexcept;
    Recordset& operator=(Recordset&&) noexcept;

    // 0 closed, 1 open.
    int State() const;
    bool IsOpen() const { return State() == 1; }
    void Close();

    int FieldCount() const;
    QString FieldName(int field) const;
    int FieldType(int field) const;
    // Position of a field by name, compared without regard to case; -1 when absent.
    int FieldIndex(const QString& name) const;
    // The table and column a field comes from ("" for computed fields).
    QString BaseTable(int field) const;
    QString BaseColumn(int field) const;

    int RecordCount() const; // rows not deleted
    bool BOF() const;
    bool EOF() const;
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    // 1-based position of the current row among the rows not deleted; -1 at BOF/EOF.
    int AbsolutePosition() const;
    void SetAbsolutePosition(int position);

    QVariant Value(int field) const;
    QVariant Value(const QString& field) const;
    void SetValue(int field, const QVariant& value);
    void SetValue(const QString& field, const QVariant& value);

    // Long values: the size in bytes (0 for Null), reading in pieces, appending in pieces. The
    // first AppendChunk on a field of the current row in an edit replaces its value.
    qsizetype ActualSize(const QString& field) const;
    QByteArray GetChunk(const QString& field, qsizetype bytes);
    void AppendChunk(const QString& field, const QByteArray& bytes);

    // Appends an empty row and makes it current (its key is given by the database on save).
    void AddNew();
    // Marks the current row deleted; it stays current until the next move.
    void Delete();

    // In-memory sort, e.g. "Kit asc" or "PKey desc"; "" restores the query's order. The text
    // reads back as it was set.
    void SetSort(const QString& sort);
    QString Sort() const;

    // The values of the rows not deleted, in the present order, without a copy: the recordset and
    // the view share them, and a later change of the recordset leaves the view as it was. Long
    // binary values are not in it (their cells hold no bytes). Throws when closed.
    struct RowsView {
        std::shared_ptr<const RecordValues> cells;
        int width = 0;         // values per row
        std::vector<int> rows; // the index of each row's first value, divided by width
        QVariant Value(int row, int field) const {
            return (*cells)[static_cast<size_t>(rows[static_cast<size_t>(row)]) * static_cast<size_t>(width) +
                            static_cast<size_t>(field)]
                .toVariant();
        }
    };
    RowsView Rows() const;

    struct Impl;
    Impl* impl() const { return d.get(); }

private:
    std::unique_ptr<Impl> d;
};
