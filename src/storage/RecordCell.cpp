#include "storage/RecordCell.h"

#include "storage/RecordsetImpl.h"

#include <QDateTime>
#include <QHash>
#include <limits>

static_assert(sizeof(RecordCell) == 16, "a cell is meant to take half a QVariant");

namespace {

using TextData = QTypedArrayData<char16_t>;

constexpr qint64 kMsPerDay = 86400000;

char16_t* charactersOf(QArrayData* data) {
    return TextData::dataStart(data, alignof(TextData::AlignmentDummy));
}

// A local date and time costs the C library a look at the time-zone file every time; the same
// values are read out again and again (a grid's cells, a wear log's days), so the last few
// thousand are kept.
QDateTime localDateTime(qint64 packed) {
    thread_local QHash<qint64, QDateTime> made;
    if (const auto found = made.constFind(packed); found != made.cend())
        return *found;
    if (made.size() >= 4096)
        made.clear();
    const qint64 day = packed >= 0 ? packed / kMsPerDay : -((-packed + kMsPerDay - 1) / kMsPerDay);
    const int ms = static_cast<int>(packed - day * kMsPerDay);
    return *made.insert(packed, QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(ms)));
}

} // namespace

RecordCell::RecordCell(const QVariant& value) {
    v_.integer = 0;
    switch (value.metaType().id()) {
    case QMetaType::UnknownType:
        return;
    case QMetaType::Int:
        kind_ = Kind::Int;
        v_.integer = value.toInt();
        return;
    case QMetaType::LongLong:
        kind_ = Kind::LongLong;
        v_.integer = value.toLongLong();
        return;
    case QMetaType::Double:
        kind_ = Kind::Double;
        v_.real = value.toDouble();
        return;
    case QMetaType::QString:
        *this = Text(value.toString());
        return;
    case QMetaType::QDateTime: {
        const QDateTime when = value.toDateTime();
        if (when.isValid() && when.timeSpec() == Qt::LocalTime) {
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
    kind_ = Kind::Other;
    v_.other = new QVariant(value);
}

RecordCell RecordCell::WholeNumber(Kind kind, qint64 value) {
    RecordCell cell;
    cell.kind_ = kind;
    cell.v_.integer = value;
    return cell;
}

RecordCell RecordCell::Integer(qint64 value) {
    return WholeNumber(value == qint64(int(value)) ? Kind::Int : Kind::LongLong, value);
}

RecordCell RecordCell::Double(double value) {
    RecordCell cell;
    cell.kind_ = Kind::Double;
    cell.v_.real = value;
    return cell;
}

RecordCell RecordCell::LocalDateTime(const QDate& date, const QTime& time) {
    if (!date.isValid() || !time.isValid())
        return RecordCell();
    return WholeNumber(Kind::Date, date.toJulianDay() * kMsPerDay + time.msecsSinceStartOfDay());
}

RecordCell RecordCell::Text(const QString& text) {
    RecordCell cell;
    const QString::DataPointer& data = text.data_ptr();
    // Shared when the characters start the QString's own block (what reading a text makes); an
    // empty text, a text in static storage or a part of another is held aside.
    if (data.d != nullptr && data.ptr == charactersOf(data.d) &&
        data.size <= std::numeric_limits<quint32>::max()) {
        data.d->ref();
        cell.kind_ = Kind::Text;
        cell.v_.text = data.d;
        cell.size_ = static_cast<quint32>(data.size);
        return cell;
    }
    cell.kind_ = Kind::Other;
    cell.v_.other = new QVariant(text);
    return cell;
}

RecordCell RecordCell::Blob(qsizetype size) {
    return WholeNumber(Kind::Blob, size);
}

RecordCell::RecordCell(const RecordCell& other) {
    v_.integer = 0;
    copyFrom(other);
}

RecordCell::RecordCell(RecordCell&& other) noexcept : v_(other.v_), size_(other.size_), kind_(other.kind_) {
    other.kind_ = Kind::Null;
}

RecordCell& RecordCell::operator=(const RecordCell& other) {
    if (this != &other) {
        RecordCell copy(other);
        *this = std::move(copy);
    }
    return *this;
}

RecordCell& RecordCell::operator=(RecordCell&& other) noexcept {
    if (this != &other) {
        release();
        v_ = other.v_;
        size_ = other.size_;
        kind_ = other.kind_;
        other.kind_ = Kind::Null;
    }
    return *this;
}

void RecordCell::copyFrom(const RecordCell& other) {
    v_ = other.v_;
    size_ = other.size_;
    kind_ = other.kind_;
    if (kind_ == Kind::Text)
        v_.text->ref();
    else if (kind_ == Kind::Other)
        v_.other = new QVariant(*other.v_.other);
}

void RecordCell::release() noexcept {
    if (kind_ == Kind::Text) {
        // The QString takes the reference back and lets go of it as a QString does.
        QString adopted(QString::DataPointer(static_cast<TextData*>(v_.text), charactersOf(v_.text), size_));
    } else if (kind_ == Kind::Other) {
        delete v_.other;
    }
    kind_ = Kind::Null;
}

QStringView RecordCell::textView() const {
    return QStringView(charactersOf(v_.text), static_cast<qsizetype>(size_));
}

QVariant RecordCell::toVariant() const {
    switch (kind_) {
    case Kind::Null:
        return QVariant();
    case Kind::Int:
        return QVariant(static_cast<int>(v_.integer));
    case Kind::LongLong:
        return QVariant(v_.integer);
    case Kind::Double:
        return QVariant(v_.real);
    case Kind::Date:
        return QVariant(localDateTime(v_.integer));
    case Kind::Text:
        v_.text->ref();
        return QVariant(QString(QString::DataPointer(static_cast<TextData*>(v_.text), charactersOf(v_.text), size_)));
    case Kind::Blob:
        return QVariant::fromValue(BlobRef{static_cast<qsizetype>(v_.integer)});
    case Kind::Other:
        return *v_.other;
    }
    return QVariant();
}

int RecordCell::Compare(const RecordCell& a, const RecordCell& b) {
    if (!a.isValid() || !b.isValid())
        return int(a.isValid()) - int(b.isValid());
    const auto integral = [](Kind k) { return k == Kind::Int || k == Kind::LongLong; };
    if (integral(a.kind_) && integral(b.kind_))
        return a.v_.integer < b.v_.integer ? -1 : a.v_.integer > b.v_.integer ? 1 : 0;
    const auto numeric = [&](Kind k) { return integral(k) || k == Kind::Double; };
    if (numeric(a.kind_) && numeric(b.kind_)) {
        const double x = a.kind_ == Kind::Double ? a.v_.real : static_cast<double>(a.v_.integer);
        const double y = b.kind_ == Kind::Double ? b.v_.real : static_cast<double>(b.v_.integer);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    // Local dates in the order of their day and time of day (an hour that a clock change repeats
    // sorts by its wall-clock time).
    if (a.kind_ == Kind::Date && b.kind_ == Kind::Date)
        return a.v_.integer < b.v_.integer ? -1 : a.v_.integer > b.v_.integer ? 1 : 0;
    if (a.kind_ == Kind::Blob || b.kind_ == Kind::Blob)
        return 0;
    if (a.kind_ == Kind::Text && b.kind_ == Kind::Text)
        return a.textView().compare(b.textView(), Qt::CaseInsensitive);
    const QVariant x = a.toVariant(), y = b.toVariant();
    const int tx = x.metaType().id(), ty = y.metaType().id();
    if (tx == QMetaType::QDateTime && ty == QMetaType::QDateTime) {
        const QDateTime p = x.toDateTime(), q = y.toDateTime();
        return p < q ? -1 : p > q ? 1 : 0;
    }
    return QString::compare(x.toString(), y.toString(), Qt::CaseInsensitive);
}
