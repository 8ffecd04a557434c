#pragma once
// One value of a recordset's rows in 8 bytes, a quarter of a QVariant: a listing of 100,000 rows
// holds close to a million of them. A number that is not a whole number is the cell's own 64 bits;
// everything else sits in the bit patterns no such number uses (the negative not-a-numbers, which
// are kept as the one positive not-a-number): a kind in 3 bits and 48 bits of value. Whole numbers
// of up to 48 bits and local dates to the second sit in the cell; text shares the QString's own
// storage (a copy out is a reference count, not a copy of the characters); a long binary value
// left in the database is its size; anything else is a QVariant held aside.
//
// Read out, a cell is the QVariant the recordset has always given: Null is QVariant(), integers
// int or qint64, dates a local QDateTime, text QString.
#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>

class RecordCell {
public:
    RecordCell() noexcept = default;
    RecordCell(const QVariant& value); // NOLINT(google-explicit-constructor): cells take values
    RecordCell(const RecordCell& other);
    RecordCell(RecordCell&& other) noexcept : bits_(other.bits_) { other.bits_ = kNull; }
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

    bool isValid() const { return bits_ != kNull; }
    bool isBlob() const { return kindOf() == Kind::Blob; }
    qsizetype blobSize() const { return isBlob() ? static_cast<qsizetype>(payload()) : 0; }
    QVariant toVariant() const;
    operator QVariant() const { return toVariant(); } // NOLINT(google-explicit-constructor)

    // Orders two cells as the engine would: Null first, numbers by value, dates by time, text
    // without regard to case.
    static int Compare(const RecordCell& a, const RecordCell& b);

private:
    enum class Kind : quint8 { Double = 0, Null = 1, Int = 2, LongLong = 3, Date = 4, Text = 5, Blob = 6, Other = 7 };
    static constexpr quint64 kBoxed = 0xFFF8'0000'0000'0000ULL; // sign, exponent and quiet bit set
    static constexpr quint64 kPayload = 0x0000'FFFF'FFFF'FFFFULL;
    static constexpr quint64 kNull = kBoxed | (quint64(Kind::Null) << 48);

    Kind kindOf() const {
        return (bits_ & kBoxed) == kBoxed && ((bits_ >> 48) & 7) != 0 ? Kind((bits_ >> 48) & 7) : Kind::Double;
    }
    quint64 payload() const { return bits_ & kPayload; }
    // The cell as a number, when it is one (held aside too).
    struct Number {
        enum Kind { None, Whole, Real } kind = None;
        qint64 whole = 0;
        double realValue = 0;
        double real() const { return kind == Whole ? static_cast<double>(whole) : realValue; }
    };
    Number number() const;
    static RecordCell Boxed(Kind kind, quint64 payload);
    static RecordCell Held(const QVariant& value);
    QArrayData* textData() const;
    QVariant* heldValue() const;
    QStringView textView() const;
    void release() noexcept;

    quint64 bits_ = kNull;
};
