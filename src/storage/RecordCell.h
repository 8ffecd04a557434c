#pragma once
// One value of a recordset's rows in 16 bytes, half a QVariant: a listing of 100,000 rows holds
// close to a million of them. Numbers and local dates sit in the cell; text shares the QString's
// own storage (a copy out is a reference count, not a copy of the characters); a long binary
// value left in the database is its size; anything else is a QVariant held aside.
//
// Read out, a cell is the QVariant the recordset has always given: Null is QVariant(), integers
// int or qint64, dates a local QDateTime, text QString.
#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>

class RecordCell {
public:
    RecordCell() noexcept { v_.integer = 0; }
    RecordCell(const QVariant& value); // NOLINT(google-explicit-constructor): cells take values
    RecordCell(const RecordCell& other);
    RecordCell(RecordCell&& other) noexcept;
    RecordCell& operator=(const RecordCell& other);
    RecordCell& operator=(RecordCell&& other) noexcept;
    ~RecordCell() { release(); }

    static RecordCell Integer(qint64 value);
    static RecordCell Double(double value);
    // A local date and time, as the stored dates are read.
    static RecordCell LocalDateTime(const QDate& date, const QTime& time);
    static RecordCell Text(const QString& text);
    // A long binary value of the given size, left in the database.
    static RecordCell Blob(qsizetype size);

    bool isValid() const { return kind_ != Kind::Null; }
    bool isBlob() const { return kind_ == Kind::Blob; }
    qsizetype blobSize() const { return kind_ == Kind::Blob ? static_cast<qsizetype>(v_.integer) : 0; }
    QVariant toVariant() const;
    operator QVariant() const { return toVariant(); } // NOLINT(google-explicit-constructor)

    // Orders two cells as the engine would: Null first, numbers by value, dates by time, text
    // without regard to case.
    static int Compare(const RecordCell& a, const RecordCell& b);

private:
    enum class Kind : quint8 { Null, Int, LongLong, Double, Date, Text, Blob, Other };
    // A cell of a kind held as a whole number.
    static RecordCell WholeNumber(Kind kind, qint64 value);
    void release() noexcept;
    void copyFrom(const RecordCell& other);
    QStringView textView() const;

    union {
        qint64 integer; // Int, LongLong, Blob (its size); Date: julian day * 86,400,000 + ms of the day
        double real;
        QArrayData* text; // the QString's storage, its characters right after the header
        QVariant* other;
    } v_;
    quint32 size_ = 0; // Text: its length
    Kind kind_ = Kind::Null;
};
