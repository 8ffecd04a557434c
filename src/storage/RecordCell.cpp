/*
 * Packs one value into a 64-bit cell by NaN boxing. A double is its own bits; every other kind
 * sets the sign, exponent and quiet bits, puts the kind in bits 48 to 50 and a 48-bit payload
 * below. The QVariant constructor and the factories choose between an in-cell value and Held, a
 * heap QVariant whose address is the payload. A Text cell owns one reference on a QString's data
 * block and an Other cell owns its QVariant; copy, move and release keep those counts right.
 * toVariant unpacks a cell, and Compare orders two cells without unpacking the common kinds.
 */
#include "storage/RecordCell.h"

#include "storage/RecordsetImpl.h"

#include <QDateTime>
#include <QHash>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

static_assert(sizeof(RecordCell) == 8, "a cell is meant to take a quarter of a QVariant");
// The payload has room for 48 bits of address only.
static_assert(sizeof(void*) == 8, "cells hold addresses in 48 bits");

namespace {

using TextData = QTypedArrayData<char16_t>;

constexpr qint64 kSecondsPerDay = 86400;
// 2^48: boxed whole numbers must lie between -2^47 and 2^47 - 1, and packed dates below 2^48.
constexpr quint64 kFits48 = quint64(1) << 48;

// Where QString puts the characters of a block it allocated; Text compares against it to see that
// a text starts its own block.
char16_t* charactersOf(QArrayData* data) {
    return TextData::dataStart(data, alignof(TextData::AlignmentDummy));
}

// Stops the program rather than store an address whose upper bits the kind and box bits would
// overwrite.
quint64 addressBits(const void* p) {
    const auto bits = reinterpret_cast<quintptr>(p);
    // User-space addresses on the 64-bit platforms this runs on take 47 or 48 bits.
    if (bits >= kFits48)
        qFatal("RecordCell: an address outside the 48-bit user space");
    return bits;
}

// A local date and time costs the C library a look at the time-zone file every time; the same
// values are read out again and again (a grid's cells, a wear log's days), so the last few
// thousand are kept.
QDateTime localDateTime(qint64 packed) {
    // One cache per thread, so no locking; once it holds 4096 entries it is emptied whole rather
    // than trimmed.
    thread_local QHash<qint64, QDateTime> made;
    if (const auto found = made.constFind(packed); found != made.cend())
        return *found;
    if (made.size() >= 4096)
        made.clear();
    // The packed value is Julian day times 86400 plus seconds of the day: 211,813,531,200 splits
    // into day 2,451,545 and 43,200 seconds, 12:00:00.
    const qint64 day = packed / kSecondsPerDay;
    const int seconds = static_cast<int>(packed - day * kSecondsPerDay);
    return *made.insert(packed, QDateTime(QDate::fromJulianDay(day), QTime(0, 0).addSecs(seconds)));
}

} // namespace

RecordCell RecordCell::Boxed(Kind kind, quint64 payload) {
    RecordCell cell;
    // For Int -1 the payload is 0xFFFFFFFF and the kind 2, giving bits 0xFFFA0000FFFFFFFF.
    cell.bits_ = kBoxed | (quint64(kind) << 48) | (payload & kPayload);
    return cell;
}

// The heap copy belongs to the cell and is deleted by release.
RecordCell RecordCell::Held(const QVariant& value) {
    return Boxed(Kind::Other, addressBits(new QVariant(value)));
}

// An invalid QVariant leaves the default Null cell. A qint64 outside the signed 48-bit range, a
// date time that is not local or has milliseconds, and any unlisted type break out to Held.
RecordCell::RecordCell(const QVariant& value) {
    switch (value.metaType().id()) {
    case QMetaType::UnknownType:
        return;
    case QMetaType::Int:
        *this = Boxed(Kind::Int, static_cast<quint32>(value.toInt()));
        return;
    case QMetaType::LongLong: {
        const qint64 v = value.toLongLong();
        // The payload keeps the low 48 bits of the two's complement, and number() sign-extends
        // them back.
        if (v >= -qint64(kFits48 / 2) && v < qint64(kFits48 / 2)) {
            *this = Boxed(Kind::LongLong, static_cast<quint64>(v));
            return;
        }
        break;
    }
    case QMetaType::Double:
        *this = Double(value.toDouble());
        return;
    case QMetaType::QString:
        *this = Text(value.toString());
        return;
    case QMetaType::QDateTime: {
        const QDateTime when = value.toDateTime();
        // Only a valid local time on a whole second is passed on; LocalDateTime may still hold it
        // aside when it is out of range.
        if (when.isValid() && when.timeSpec() == Qt::LocalTime && when.time().msec() == 0) {
            *this = LocalDateTime(when.date(), when.time());
            return;
        }
        break;
    }
    default:
        if (value.metaType() == QMetaType::fromType<BlobRef>()) {
            *this = Blob(value.value<BlobRef>().size);
            return;
        }
        break;
    }
    *this = Held(value);
}

RecordCell RecordCell::Integer(qint64 value) {
    // Values that fit an int become Int cells; 3,000,000,000 goes through the QVariant constructor
    // and becomes a boxed LongLong.
    if (value == qint64(int(value)))
        return Boxed(Kind::Int, static_cast<quint32>(value));
    return RecordCell(QVariant(value));
}

RecordCell RecordCell::Double(double value) {
    RecordCell cell;
    // Every not-a-number is the positive quiet one: the others' bit patterns hold the boxed kinds.
    cell.bits_ = std::isnan(value) ? 0x7FF8'0000'0000'0000ULL : std::bit_cast<quint64>(value);
    return cell;
}

RecordCell RecordCell::LocalDateTime(const QDate& date, const QTime& time) {
    if (!date.isValid() || !time.isValid())
        return RecordCell();
    const qint64 packed = date.toJulianDay() * kSecondsPerDay + time.msecsSinceStartOfDay() / 1000;
    // Milliseconds, dates before Julian day 0 and packed values of 2^48 or more keep a QDateTime
    // held aside, so no value is lost.
    if (time.msec() != 0 || packed < 0 || quint64(packed) >= kFits48)
        return Held(QVariant(QDateTime(date, time)));
    return Boxed(Kind::Date, static_cast<quint64>(packed));
}

RecordCell RecordCell::Text(const QString& text) {
    const QString::DataPointer& data = text.data_ptr();
    // Shared when the characters start the QString's own block and end at its terminating zero
    // with none before (what reading a text makes): the zero gives the length back. An empty text,
    // a text in static storage or a part of another is held aside.
    if (data.d != nullptr && data.ptr == charactersOf(data.d) && data.ptr[data.size] == u'\0' &&
        std::char_traits<char16_t>::find(data.ptr, static_cast<size_t>(data.size), u'\0') == nullptr) {
        // The cell owns this extra reference; release hands it back, and the copy constructor adds
        // one per copy.
        data.d->ref();
        return Boxed(Kind::Text, addressBits(data.d));
    }
    return Held(QVariant(text));
}

RecordCell RecordCell::Blob(qsizetype size) {
    return Boxed(Kind::Blob, static_cast<quint64>(size));
}

QArrayData* RecordCell::textData() const {
    return reinterpret_cast<QArrayData*>(static_cast<quintptr>(payload()));
}

QVariant* RecordCell::heldValue() const {
    return reinterpret_cast<QVariant*>(static_cast<quintptr>(payload()));
}

QStringView RecordCell::textView() const {
    // The length comes from a scan to the terminating zero, which Text made sure has no zero
    // before it; each call walks the text.
    const char16_t* characters = charactersOf(textData());
    return QStringView(characters, static_cast<qsizetype>(std::char_traits<char16_t>::length(characters)));
}

RecordCell::RecordCell(const RecordCell& other) : bits_(other.bits_) {
    if (kindOf() == Kind::Text) {
        textData()->ref();
    } else if (kindOf() == Kind::Other) {
        // A held value is copied deep; the temporary's bits are set to Null so its destructor does
        // not delete the copy now owned here.
        RecordCell held = Held(*other.heldValue());
        bits_ = std::exchange(held.bits_, kNull);
    }
}

RecordCell& RecordCell::operator=(const RecordCell& other) {
    if (this != &other) {
        // The copy is made before this cell's value is released, so a copy that throws leaves this
        // cell as it was.
        RecordCell copy(other);
        *this = std::move(copy);
    }
    return *this;
}

RecordCell& RecordCell::operator=(RecordCell&& other) noexcept {
    if (this != &other) {
        // Frees what this cell owned before taking the other's bits; the other is left Null and
        // owns nothing.
        release();
        bits_ = other.bits_;
        other.bits_ = kNull;
    }
    return *this;
}

void RecordCell::release() noexcept {
    if (kindOf() == Kind::Text) {
        // The QString takes the reference back and lets go of it as a QString does.
        const QStringView characters = textView();
        // The temporary QString adopts the cell's reference and drops it at the end of its scope,
        // freeing the block if that was the last reference.
        QString adopted(QString::DataPointer(static_cast<TextData*>(textData()),
                                             const_cast<char16_t*>(characters.utf16()), characters.size()));
    } else if (kindOf() == Kind::Other) {
        delete heldValue();
    }
    // Reset to Null so that a later release, as in the destructor, frees nothing twice.
    bits_ = kNull;
}

QVariant RecordCell::toVariant() const {
    switch (kindOf()) {
    case Kind::Double:
        return QVariant(std::bit_cast<double>(bits_));
    case Kind::Null:
        return QVariant();
    case Kind::Int:
        return QVariant(static_cast<int>(static_cast<quint32>(payload())));
    case Kind::LongLong:
        return QVariant(number().whole); // the 48 bits sign-extended
    case Kind::Date:
        return QVariant(localDateTime(static_cast<qint64>(payload())));
    case Kind::Text: {
        // The QString built below adopts a reference, so one is added first and the cell keeps its
        // own.
        textData()->ref();
        const QStringView characters = textView();
        return QVariant(QString(QString::DataPointer(static_cast<TextData*>(textData()),
                                                     const_cast<char16_t*>(characters.utf16()),
                                                     characters.size())));
    }
    case Kind::Blob:
        // Only the size comes out; the bytes are read from the database elsewhere.
        return QVariant::fromValue(BlobRef{static_cast<qsizetype>(payload())});
    case Kind::Other:
        return *heldValue();
    }
    return QVariant();
}

int RecordCell::Compare(const RecordCell& a, const RecordCell& b) {
    // Null sorts before any value, and two Nulls are equal: Null against a number gives -1.
    if (!a.isValid() || !b.isValid())
        return int(a.isValid()) - int(b.isValid());
    const Number x = a.number(), y = b.number();
    if (x.kind != Number::None && y.kind != Number::None) {
        // Two whole numbers compare as integers, exact beyond 2^53; a mix compares as doubles, so
        // Int 2 against Double 2.5 gives -1.
        if (x.kind == Number::Whole && y.kind == Number::Whole)
            return x.whole < y.whole ? -1 : x.whole > y.whole ? 1 : 0;
        const double p = x.real(), q = y.real();
        return p < q ? -1 : p > q ? 1 : 0;
    }
    const Kind ka = a.kindOf(), kb = b.kindOf();
    // Local dates in the order of their day and time of day (an hour that a clock change repeats
    // sorts by its wall-clock time).
    if (ka == Kind::Date && kb == Kind::Date)
        return a.payload() < b.payload() ? -1 : a.payload() > b.payload() ? 1 : 0;
    // A long binary value equals everything, so a stable sort leaves such rows in the order they
    // had.
    if (ka == Kind::Blob || kb == Kind::Blob)
        return 0;
    if (ka == Kind::Text && kb == Kind::Text)
        return a.textView().compare(b.textView(), Qt::CaseInsensitive);
    // The rest are compared through QVariant. Date times held aside, or mixed with a packed one,
    // compare as times; everything else compares as case-insensitive text, so Int 10 against Text
    // "9" is negative because "10" sorts before "9".
    const QVariant u = a.toVariant(), v = b.toVariant();
    if (u.metaType().id() == QMetaType::QDateTime && v.metaType().id() == QMetaType::QDateTime) {
        const QDateTime p = u.toDateTime(), q = v.toDateTime();
        return p < q ? -1 : p > q ? 1 : 0;
    }
    return QString::compare(u.toString(), v.toString(), Qt::CaseInsensitive);
}

RecordCell::Number RecordCell::number() const {
    switch (kindOf()) {
    case Kind::Double:
        return {Number::Real, 0, std::bit_cast<double>(bits_)};
    case Kind::Int:
        return {Number::Whole, static_cast<int>(static_cast<quint32>(payload())), 0};
    case Kind::LongLong:
        // Shifting left 16 then arithmetically right 16 copies bit 47 into the upper bits: payload
        // 0xFFFFFFFFFFFB gives -5.
        return {Number::Whole, static_cast<qint64>(payload() << 16) >> 16, 0};
    // Values held aside still count as numbers when they are Int, LongLong or Double.
    case Kind::Other:
        switch (heldValue()->metaType().id()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
            return {Number::Whole, heldValue()->toLongLong(), 0};
        case QMetaType::Double:
            return {Number::Real, 0, heldValue()->toDouble()};
        default:
            return {};
        }
    default:
        return {};
    }
}
