/*
 * Holds a query's rows in memory for moving, reading, changing, adding, deleting, sorting and
 * writing back. Impl::load translates the text and may prepend base tables' rowids as hidden
 * columns, so long binary values can be fetched later by key. It reads every row into one flat
 * vector of RecordCells, width fields per row, with the hidden keys in a parallel vector; per
 * query shape it remembers the key tables and the row count, and it keeps large listings for reuse
 * under an equal data stamp. Navigation runs through order, a permutation of row numbers, with pos
 * an index into it, and deleted rows stay marked until written. SetValue and AppendChunk convert
 * values and mark changed fields, and Impl::write sends deletes, inserts and updates in one
 * transaction, then compacts the rows.
 */
#include "storage/Recordset.h"

#include "platform/AppError.h"
#include "storage/Database.h"
#include "storage/RecordsetImpl.h"
#include "storage/SqlTranslator.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <numeric>
#include <sqlite3.h>

using storage::Connection;
using storage::Statement;

namespace {

[[noreturn]] void raise(int number, const QString& text) {
    throw AppError(number, text);
}

// An expression column has no declared type and gets -1, which load replaces from the values read.
// The tests run in order on parts of the name: DATETIME is a date, BIGINT an integer, LONGTEXT
// long text before TEXT is looked for, VARCHAR(50) text, and any name none of them match counts as
// a double.
int typeFromDeclaration(const char* declared) {
    if (!declared)
        return -1;
    const QByteArray d = QByteArray(declared).toUpper();
    if (d.contains("DATE") || d.contains("TIME"))
        return adDate;
    if (d.contains("BOOL") || d == "BIT")
        return adBoolean;
    if (d.contains("INT") || d == "COUNTER" || d == "AUTOINCREMENT")
        return adInteger;
    if (d.contains("MEMO") || d.contains("LONGTEXT") || d.contains("CLOB"))
        return adLongVarWChar;
    if (d.contains("CHAR") || d.contains("TEXT"))
        return adVarWChar;
    if (d.contains("BLOB") || d.contains("BINARY") || d.contains("IMAGE") || d.contains("OLE"))
        return adLongVarBinary;
    return adDouble; // REAL, FLOAT, DOUBLE, NUMERIC, DECIMAL, CURRENCY
}

// Used for computed columns: whole numbers are integers, doubles doubles, bytes binary, and
// everything else, a date time included, counts as text.
int typeFromValue(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return adInteger;
    case QMetaType::Double:
        return adDouble;
    case QMetaType::QByteArray:
        return adLongVarBinary;
    default:
        return adVarWChar;
    }
}

int indexOfTable(const QStringList& tables, const QString& table) {
    for (int i = 0; i < tables.size(); ++i)
        if (tables[i].compare(table, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// "YYYY-MM-DD", "YYYY-MM-DD HH:MM" or "YYYY-MM-DD HH:MM:SS" (also with "T"), the way dates are
// stored, as a cell; a Null cell when the text is not such a date.
RecordCell storedDateCell(const char* p, int n) {
    // Returns -1 on a non-digit; a month, day or time part of -1 makes the value invalid, and the
    // text is then no date.
    auto digits = [p](int at, int count) {
        int v = 0;
        for (int i = 0; i < count; ++i) {
            const char c = p[at + i];
            if (c < '0' || c > '9')
                return -1;
            v = v * 10 + (c - '0');
        }
        return v;
    };
    // At least 10 characters are needed before positions 4 and 7 are read.
    if (n < 10 || p[4] != '-' || p[7] != '-')
        return RecordCell();
    const QDate date(digits(0, 4), digits(5, 2), digits(8, 2));
    if (!date.isValid())
        return RecordCell();
    QTime time(0, 0);
    // The time is read only from 16 characters up, with a space or T at 10 and a colon at 13, and
    // seconds only from 19 up with a colon at 16. Characters past those are not looked at, and
    // shorter texts are midnight.
    if (n >= 16 && (p[10] == ' ' || p[10] == 'T') && p[13] == ':')
        time = QTime(digits(11, 2), digits(14, 2), (n >= 19 && p[16] == ':') ? digits(17, 2) : 0);
    return RecordCell::LocalDateTime(date, time);
}

// Goes through the cell so the local QDateTime comes from its cache; a text that is no stored date
// gives an invalid QDateTime.
QDateTime parseStoredDate(const char* p, int n) {
    return storedDateCell(p, n).toVariant().toDateTime();
}

} // namespace

bool IsStoredDateText(const QString& text) {
    // Looser than storedDateCell: a leading minus or a year of five or more digits matches here,
    // which lets convertForField keep such text as it stands.
    static const QRegularExpression storedShape(
        QStringLiteral("^-?[0-9]{4,}-[0-9]{2}-[0-9]{2}([ T][0-9]{2}:[0-9]{2}(:[0-9]{2})?)?$"));
    return storedShape.match(text).hasMatch();
}

namespace {

// Tries the stored form, then ISO 8601, then eight written forms in the C locale and then the
// system's; each form is tried as a date and time, then as a date alone at midnight. Blank text
// gives an invalid QDateTime.
QDateTime parseDateText(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QDateTime();
    const QByteArray utf8 = t.toUtf8();
    QDateTime dt = parseStoredDate(utf8.constData(), int(utf8.size()));
    if (dt.isValid())
        return dt;
    dt = QDateTime::fromString(t, Qt::ISODate);
    if (dt.isValid())
        return dt;
    static const char* const formats[] = {"dd MMM yyyy", "d MMM yyyy", "dd-MMM-yyyy hh:mm", "dd-MMM-yyyy",
                                          "dd.MM.yyyy",  "d.M.yyyy",   "MM/dd/yyyy",        "M/d/yyyy"};
    for (const QLocale& locale : {QLocale::c(), QLocale()}) { // English month names first, as written
        for (const char* f : formats) {
            const QString format = QString::fromLatin1(f);
            dt = locale.toDateTime(t, format);
            if (dt.isValid())
                return dt;
            const QDate d = locale.toDate(t, format);
            if (d.isValid())
                return QDateTime(d, QTime(0, 0));
        }
    }
    return QDateTime();
}

// Whole number nearest to v, halves to the even neighbour.
qint64 roundHalfEven(double v) {
    // Uses the current rounding mode, round-to-nearest-even by default: 2.5 gives 2 and 3.5 gives
    // 4.
    return qint64(std::nearbyint(v));
}

// 5 comes back an int and 3,000,000,000 a qint64, matching what RecordCell gives on reading.
QVariant integerVariant(qint64 v) {
    return v == qint64(int(v)) ? QVariant(int(v)) : QVariant(v);
}

[[noreturn]] void mismatch(const FieldInfo& f, const QVariant& value) {
    // Throws errTypeMismatch showing at most 60 characters of the value.
    raise(
        storage::errTypeMismatch,
        QStringLiteral("The value \"%1\" does not fit the field %2.").arg(value.toString().left(60), f.name));
}

// Turns a value into what the field's type stores, or throws through mismatch, which never
// returns, so no case falls into the next. An invalid value is Null whatever the field.
QVariant convertForField(const FieldInfo& f, const QVariant& value) {
    if (!value.isValid())
        return QVariant();
    const int id = value.metaType().id();
    switch (f.type) {
    case adDate: {
        if (id == QMetaType::QDateTime)
            return value;
        if (id == QMetaType::QDate)
            return QDateTime(value.toDate(), QTime(0, 0));
        // Text is parsed by parseDateText; text that fails but has the stored shape is kept as
        // text, and anything else is a mismatch.
        const QDateTime dt = parseDateText(value.toString());
        if (dt.isValid())
            return dt;
        if (id == QMetaType::QString && IsStoredDateText(value.toString()))
            return value;
        mismatch(f, value);
    }
    case adSmallInt:
    case adInteger:
    case adBoolean:
    case adBigInt: {
        // Whole-number and boolean fields round doubles half to even and store true as 1. Text is
        // tried as a whole number, then as a finite double rounded, so " 12 " gives 12 and "3.7"
        // gives 4.
        if (id == QMetaType::Double || id == QMetaType::Float)
            return integerVariant(roundHalfEven(value.toDouble()));
        if (id == QMetaType::Bool)
            return value.toBool() ? 1 : 0;
        if (id == QMetaType::Int)
            return value;
        if (id == QMetaType::LongLong || id == QMetaType::UInt)
            return integerVariant(value.toLongLong());
        bool ok = false;
        const QString text = value.toString().trimmed();
        const qint64 v = text.toLongLong(&ok);
        if (ok)
            return integerVariant(v);
        const double d = text.toDouble(&ok);
        if (ok && std::isfinite(d))
            return integerVariant(roundHalfEven(d));
        mismatch(f, value);
    }
    case adSingle:
    case adDouble:
    case adCurrency: {
        bool ok = false;
        // The plain form "1.5" is tried before the system locale's, so "1,5" is taken where the
        // locale writes decimals with a comma.
        double d = value.toString().trimmed().toDouble(&ok);
        if (!ok)
            d = QLocale().toDouble(value.toString().trimmed(), &ok);
        if (!ok)
            mismatch(f, value);
        return d;
    }
    case adLongVarBinary:
        // Binary fields keep bytes as they are and store anything else as its UTF-8 text.
        return id == QMetaType::QByteArray ? value : QVariant(value.toString().toUtf8());
    default:
        // A date time written to a text field takes the "yyyy-MM-dd HH:mm:ss" form, which
        // storedDateCell reads back.
        if (id == QMetaType::QDateTime)
            return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return value.toString();
    }
}

// The query with the key of each table prepended as a hidden column, or "" when the text is not a
// plain select that can take them.
QString withHiddenKeys(const QString& sql, const QStringList& tables) {
    // Inserts the quoted table name and ".rowid, " right after SELECT (or SELECT ALL), once per
    // table in the order given. The keys are thus the first columns, and load counts them off
    // before the fields: with table Items, "SELECT Name FROM Items" becomes a select of
    // Items.rowid, then Name.
    static const QRegularExpression head(QStringLiteral(R"(^\s*select\s+(?:all\s+)?)"),
                                         QRegularExpression::CaseInsensitiveOption);
    // Any of these words anywhere, even inside a string, refuses the rewrite: each could change
    // the rows a select returns or its number of columns once a key is added.
    static const QRegularExpression unsafe(
        QStringLiteral(R"(\b(distinct|union|intersect|except|group\s+by)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = head.match(sql);
    if (!m.hasMatch() || unsafe.match(sql).hasMatch())
        return QString();
    QString columns;
    for (const QString& t : tables)
        columns += storage::QuoteIdentifier(t) + QStringLiteral(".rowid, ");
    return sql.left(m.capturedEnd(0)) + columns + sql.mid(m.capturedEnd(0));
}

// The text with its numbers blanked: queries that differ only in keys share a shape.
QString shapeOf(const QString& sql) {
    // A run of digits becomes one '#': "PKey=123 AND Qty>7" becomes "PKey=# AND Qty>#", and a
    // digit in a name, as in Table2, is blanked too.
    QString shape;
    shape.reserve(sql.size());
    for (const QChar ch : sql)
        if (!ch.isDigit() || shape.isEmpty() || !shape.endsWith(u'#'))
            shape += ch.isDigit() ? QChar(u'#') : ch;
    return shape;
}

// What a query of this shape needed last time: the tables whose keys it read in hidden columns,
// and its number of rows (room is made for as many, so the rows are not moved while they arrive).
struct ShapeMemory {
    // keys feeds withHiddenKeys on the next run; rows sizes the reservation and decides whether a
    // cached listing is looked for.
    QStringList keys;
    qsizetype rows = 0;
};
ShapeMemory& shapeMemory(const QString& sql) {
    static QHash<QString, ShapeMemory> memory;
    // More than 256 shapes empties the memory whole; operator[] then makes a fresh default entry
    // for a new shape.
    if (memory.size() > 256)
        memory.clear();
    return memory[shapeOf(sql)];
}

std::unique_ptr<Statement> tryPrepare(Connection& connection, const QString& sql) {
    // An empty text means withHiddenKeys refused; a failed prepare also gives null, and the caller
    // falls back to the plain text.
    if (sql.isEmpty())
        return nullptr;
    try {
        return std::make_unique<Statement>(connection, sql);
    } catch (const AppError&) {
        return nullptr;
    }
}

// Describes count columns from first, skipping the hidden key columns in front.
QList<FieldInfo> describeFields(sqlite3_stmt* h, int first, int count) {
    QList<FieldInfo> info(count);
    for (int i = 0; i < count; ++i) {
        FieldInfo& f = info[i];
        const int c = first + i;
        f.name = QString::fromUtf8(sqlite3_column_name(h, c));
        f.type = typeFromDeclaration(sqlite3_column_decltype(h, c));
        // Table and origin name are null for an expression, leaving the field without a base table
        // and so unwritable.
        if (const char* t = sqlite3_column_table_name(h, c))
            f.table = QString::fromUtf8(t);
        if (const char* o = sqlite3_column_origin_name(h, c))
            f.column = QString::fromUtf8(o);
        // A key is only a column named PKey, in any case, taken straight from a table.
        f.isKey = !f.table.isEmpty() && f.column.compare(QLatin1String("PKey"), Qt::CaseInsensitive) == 0;
    }
    return info;
}

// The texts of one column of a listing, each held once while few repeat (a category, a location):
// the column keeps a small table of the texts it has read until more different ones arrive.
class TextPool {
public:
    // Hashes into 512 slots with linear probing. A repeated text returns the stored QString, which
    // shares its characters with every earlier return, so the cells read from it point at one
    // block.
    QString Text(const char* p, int n) {
        if (off_)
            return QString::fromUtf8(p, n);
        if (slots_.empty())
            slots_.resize(kSlots);
        // At most 256 of the 512 slots are ever used, so the probe always meets a free slot and
        // ends.
        for (size_t i = hashOf(p, n) & (kSlots - 1);; i = (i + 1) & (kSlots - 1)) {
            Slot& slot = slots_[i];
            if (!slot.used) {
                QString text = QString::fromUtf8(p, n);
                // The 257th distinct text turns pooling off for the rest of the column and frees
                // the table; that text and all later ones are converted fresh.
                if (used_ >= kPooledAtMost) {
                    off_ = true;
                    slots_.clear();
                    slots_.shrink_to_fit();
                } else {
                    slot = {true, QByteArray(p, n), text};
                    ++used_;
                }
                return text;
            }
            // Hash collisions are told apart by length and bytes.
            if (slot.bytes.size() == n && std::memcmp(slot.bytes.constData(), p, static_cast<size_t>(n)) == 0)
                return slot.text;
        }
    }

private:
    static constexpr int kPooledAtMost = 256;
    static constexpr size_t kSlots = 512; // a power of two, twice the texts pooled
    struct Slot {
        bool used = false;
        QByteArray bytes;
        QString text;
    };
    // FNV-1a: short texts, no need for a keyed hash.
    static size_t hashOf(const char* p, int n) {
        quint32 h = 2166136261u;
        for (int i = 0; i < n; ++i)
            h = (h ^ static_cast<unsigned char>(p[i])) * 16777619u;
        return h;
    }
    std::vector<Slot> slots_;
    int used_ = 0;
    bool off_ = false;
};

// Chooses by the value's storage class, not the declared type, so an integer in a text column
// still becomes a number.
RecordCell readColumn(sqlite3_stmt* st, int column, const FieldInfo& f, TextPool& pool) {
    switch (sqlite3_column_type(st, column)) {
    case SQLITE_INTEGER:
        return RecordCell::Integer(sqlite3_column_int64(st, column));
    case SQLITE_FLOAT:
        return RecordCell::Double(sqlite3_column_double(st, column));
    case SQLITE_TEXT: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
        const int n = sqlite3_column_bytes(st, column);
        // Date fields keep their text as a date cell when it parses; other text goes through the
        // column's pool.
        if (f.type == adDate) {
            const RecordCell date = storedDateCell(p, n);
            if (date.isValid())
                return date;
        }
        return RecordCell::Text(pool.Text(p, n));
    }
    case SQLITE_BLOB:
        // When the row's key is known, through a visible key field or a hidden key column, only
        // the size is kept and the bytes are read later by key; otherwise the bytes are held in
        // the cell.
        if (f.keyField >= 0 || f.hiddenKey >= 0)
            return RecordCell::Blob(sqlite3_column_bytes(st, column));
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, column)),
                                   sqlite3_column_bytes(st, column)));
    default:
        // SQLITE_NULL gives a Null cell.
        return RecordCell();
    }
}

// The rows of the last large listings, for a window opened again on unchanged data: reading them
// again (a listing with counts over the wear log, say) costs far more than sharing them with the
// recordset that reads them next (which copies them only to change them).
struct CachedRows {
    QString sql;
    QByteArray stamp; // Connection::DataStamp() before the query ran
    QList<FieldInfo> fields;
    QStringList hiddenTables;
    size_t rows = 0;
    std::shared_ptr<RecordValues> cells; // shared with the recordsets read from it
    std::vector<qint64> hiddenKeys;
};
// Listings of 2000 rows or more are cached; at most two are kept, and the oldest is dropped first.
constexpr size_t kCachedRowsAtLeast = 2000;
constexpr size_t kCachedListings = 2;

std::vector<CachedRows>& cachedListings() {
    static std::vector<CachedRows> cache;
    return cache;
}

// Matches the exact text under an equal data stamp.
const CachedRows* findCached(const QString& sql, const QByteArray& stamp) {
    for (const CachedRows& c : cachedListings())
        if (c.stamp == stamp && c.sql == sql)
            return &c;
    return nullptr;
}

} // namespace

// ---- Impl ----------------------------------------------------------------------------------

void Recordset::Impl::clear() {
    open = false;
    connectionString.clear();
    fields.clear();
    hiddenTables.clear();
    rows.clear();
    // A fresh cell vector replaces the old one rather than emptying it, since the old one may
    // still be shared with the cache or a RowsView.
    cells = std::make_shared<RecordValues>();
    hiddenKeys.clear();
    order.clear();
    pos = -1;
    deleted = 0;
    sort.clear();
    readOffset.clear();
    appended.clear();
    blobCache.clear();
}

void Recordset::Impl::load(Connection& connection, const QString& sql, const QString& cs) {
    clear();
    const QStringList statements = TranslateSql(sql);
    // A text that TranslateSql does not turn into exactly one statement gives no rows: the
    // original text is run as it is, and the recordset stays closed.
    if (statements.size() != 1) {
        connection.execute(sql); // a data-definition text: run it, no rows
        return;
    }
    const QString& text = statements.first();
    // A query of a shape seen before is prepared once, with the hidden keys it needed then.
    ShapeMemory& seen = shapeMemory(text);
    // Only listings that were large last time are worth a stamp and a copy.
    const bool large = size_t(seen.rows) >= kCachedRowsAtLeast;
    // A cached listing is looked for only when the shape gave 2000 rows or more last time; the
    // first run of any shape has 0 and reads from the engine.
    const QByteArray stamp = large ? connection.DataStamp() : QByteArray();
    if (const CachedRows* cached = large ? findCached(text, stamp) : nullptr) {
        fields = cached->fields;
        hiddenTables = cached->hiddenTables;
        // The cells are shared, not copied; the rows get fresh entries with no marks, and the
        // order is the load order.
        cells = cached->cells;
        hiddenKeys = cached->hiddenKeys;
        rows.clear();
        rows.resize(cached->rows);
        order.resize(rows.size());
        std::iota(order.begin(), order.end(), 0);
        connectionString = cs;
        open = true;
        pos = 0;
        return;
    }
    // The tables whose keys this shape needed last time are asked for at once; if that text fails
    // to prepare, the plain one is used.
    QStringList& hint = seen.keys;
    std::unique_ptr<Statement> st;
    if (!hint.isEmpty())
        st = tryPrepare(connection, withHiddenKeys(text, hint));
    if (st)
        hiddenTables = hint;
    else
        st = std::make_unique<Statement>(connection, text);
    int hidden = int(hiddenTables.size());
    // Columns after the hidden keys are the fields; a statement with none, such as an update, is
    // stepped to its end and leaves the recordset closed.
    const int count = st->columnCount() - hidden;
    if (count <= 0) {
        while (st->step()) {
        }
        return;
    }
    QList<FieldInfo> info = describeFields(st->handle(), hidden, count);
    // Long binary fields are read when asked for, by the key of their row in the base table.
    QStringList needKeys;
    // A binary field of a base table uses a visible PKey of the same table when the query has one;
    // otherwise its table needs a hidden key.
    for (FieldInfo& f : info) {
        if (f.type != adLongVarBinary || f.table.isEmpty())
            continue;
        for (int k = 0; k < count; ++k)
            if (info[k].isKey && info[k].table.compare(f.table, Qt::CaseInsensitive) == 0) {
                f.keyField = k;
                break;
            }
        if (f.keyField < 0 && !needKeys.contains(f.table, Qt::CaseInsensitive))
            needKeys << f.table;
    }
    const bool covered = std::all_of(needKeys.begin(), needKeys.end(),
                                     [this](const QString& t) { return indexOfTable(hiddenTables, t) >= 0; });
    // When the hidden columns do not cover those tables, the query is prepared again with exactly
    // the tables now needed, and success makes them the hint for next time. Failure clears the
    // hint, goes back to the plain text if hidden columns were in use, and leaves those binary
    // fields to be read whole.
    if (!covered) {
        // Read the keys in hidden columns; aliased or repeated tables keep their values in memory.
        std::unique_ptr<Statement> keyed = tryPrepare(connection, withHiddenKeys(text, needKeys));
        hint = keyed ? needKeys : QStringList();
        if (keyed) {
            st = std::move(keyed);
            hiddenTables = needKeys;
        } else if (hidden > 0) {
            st = std::make_unique<Statement>(connection, text);
            hiddenTables.clear();
        }
        hidden = int(hiddenTables.size());
    }
    // hiddenKey is the field's table's position among the hidden columns, or -1 when no hidden
    // column carries it.
    for (FieldInfo& f : info)
        if (f.type == adLongVarBinary && f.keyField < 0 && !f.table.isEmpty())
            f.hiddenKey = indexOfTable(hiddenTables, f.table);
    fields = info;
    // Room for last time's row count, at most 1,048,576 rows.
    rows.reserve(size_t(std::min<qsizetype>(seen.rows, 1 << 20)));
    RecordValues& out = ownCells();
    hiddenKeys.reserve(rows.capacity() * size_t(hidden));
    sqlite3_stmt* h = st->handle();
    // One pool per column, so each column's repeats are counted on their own.
    std::vector<TextPool> pools(static_cast<size_t>(count));
    // Each row appends its hidden keys, then count cells, so field i of row r sits at r * count +
    // i and key j at r * hidden + j.
    while (st->step()) {
        for (int i = 0; i < hidden; ++i)
            hiddenKeys.push_back(sqlite3_column_int64(h, i));
        for (int i = 0; i < count; ++i)
            out.push_back(readColumn(h, hidden + i, fields[i], pools[static_cast<size_t>(i)]));
        rows.emplace_back();
    }
    seen.rows = qsizetype(rows.size());
    // Computed fields take the kind of their first value; counts and sums with no value at all
    // are numbers.
    for (int i = 0; i < count; ++i) {
        // Declared types stay. A field of type -1 takes the type of its first non-Null value, or
        // adInteger when it has none, so count(*) over no rows is still an integer.
        if (fields[i].type >= 0)
            continue;
        fields[i].type = adInteger;
        for (int r = 0; r < int(rows.size()); ++r)
            if (value(r, i).isValid()) {
                fields[i].type = typeFromValue(value(r, i).toVariant());
                break;
            }
    }
    order.resize(rows.size());
    std::iota(order.begin(), order.end(), 0);
    connectionString = cs;
    open = true;
    pos = 0;
    // The stamp is the one taken before the query when the listing was expected large, else one
    // taken now; the cells are shared with the cache, so the next recordset of this text shares
    // them as well.
    if (rows.size() >= kCachedRowsAtLeast) {
        // A select writes nothing: the stamp after it is the one it read under.
        std::vector<CachedRows>& cache = cachedListings();
        if (cache.size() >= kCachedListings)
            cache.erase(cache.begin());
        cache.push_back({text, large ? stamp : connection.DataStamp(), fields, hiddenTables, rows.size(), cells,
                         hiddenKeys});
    }
}

// A visible key field wins when it holds a value; a row added since the last write has none there
// and falls to the hidden keys. With neither, this throws errNotUpdatable.
qint64 Recordset::Impl::keyOf(int row, const QString& table) const {
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].isKey && fields[i].table.compare(table, Qt::CaseInsensitive) == 0 &&
            value(row, i).isValid())
            return value(row, i).toVariant().toLongLong();
    const int h = indexOfTable(hiddenTables, table);
    if (h >= 0)
        return hiddenKey(row, h);
    raise(
        storage::errNotUpdatable,
        QStringLiteral("The row cannot be written: the query does not read the key of table %1.").arg(table));
}

void Recordset::Impl::write(Connection& connection, bool currentOnly) {
    if (!open)
        raise(storage::errClosed, QStringLiteral("The recordset is closed."));
    // Row numbers to write: only the current row, or every row.
    std::vector<int> which;
    if (currentOnly)
        which.push_back(currentRowIndex());
    else
        for (size_t i = 0; i < rows.size(); ++i)
            which.push_back(int(i));

    // One statement per kind of change (table, fields written, insert or update), prepared at its
    // first row and bound by position for every row after it.
    std::map<std::vector<int>, std::unique_ptr<Statement>> prepared;
    // Statements are kept by kind: {-1, table} deletes, {-2, table, fields} inserts and {-3,
    // table, fields} updates. Updating fields 2 and 5 of table 0 prepares "UPDATE ... SET a=?,b=?
    // WHERE PKey=?" once, under {-3, 0, 2, 5}, and only resets it for later rows.
    auto statement = [&](const std::vector<int>& kind, auto&& sqlText) -> Statement& {
        auto& s = prepared[kind];
        if (!s)
            s = std::make_unique<Statement>(connection, sqlText());
        else
            s->reset();
        return *s;
    };
    // The fields changed in a row, grouped by base table in the order the tables first appear.
    std::vector<int> tableOfField(static_cast<size_t>(fields.size()), -1);
    QStringList tables;
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].table.isEmpty())
            continue;
        // Base tables are numbered in order of first appearance; a field without one keeps -1.
        tableOfField[static_cast<size_t>(i)] = indexOfTable(tables, fields[i].table);
        if (tableOfField[static_cast<size_t>(i)] < 0) {
            tableOfField[static_cast<size_t>(i)] = static_cast<int>(tables.size());
            tables << fields[i].table;
        }
    }
    std::vector<std::pair<int, std::vector<int>>> groups;
    // Fills the one groups vector again on every call, so its result is used before the next row
    // asks. A changed field without a base table throws; marks past the field count are ignored.
    auto changedByTable = [&](const RecordRow& row) -> const std::vector<std::pair<int, std::vector<int>>>& {
        groups.clear();
        const qsizetype marked = row.changed ? row.changed->size() : 0;
        for (int i = 0; i < fields.size() && i < marked; ++i) {
            if (!row.changed->testBit(i))
                continue;
            const int t = tableOfField[static_cast<size_t>(i)];
            if (t < 0)
                raise(storage::errNotUpdatable,
                      QStringLiteral("The field %1 is computed and cannot be written.").arg(fields[i].name));
            auto g = std::find_if(groups.begin(), groups.end(), [t](const auto& p) { return p.first == t; });
            if (g == groups.end())
                groups.push_back({t, {i}});
            else
                g->second.push_back(i);
        }
        return groups;
    };
    auto columnNames = [this](const std::vector<int>& columns) {
        QStringList names;
        for (int f : columns)
            names << storage::QuoteIdentifier(fields[f].column);
        return names;
    };
    // Deletes from the table of the first visible key, else from the first hidden key table, else
    // throws.
    auto deleteTable = [this]() {
        for (const FieldInfo& f : fields)
            if (f.isKey)
                return f.table;
        if (!hiddenTables.isEmpty())
            return hiddenTables.first();
        raise(storage::errNotUpdatable, QStringLiteral("The row cannot be deleted: the query reads no key."));
    };
    auto requireOneRow = [&connection](const QString& table) {
        // An update or delete that touched no row, or more than one, throws errRowGone.
        if (connection.changes() != 1)
            raise(storage::errRowGone,
                  QStringLiteral("A row of table %1 no longer exists in the database.").arg(table));
    };

    struct NewKey {
        int row;
        QString table;
        qint64 key;
    };
    std::vector<NewKey> newKeys;
    // Every row is sent inside one transaction; a throw anywhere skips the commit and the
    // bookkeeping after it, so the rows in memory keep their marks.
    storage::Transaction tx(connection);
    for (int r : which) {
        const RecordRow& row = rows[r];
        if (row.deleted) {
            // A row added and deleted before any write has nothing in the database to delete.
            if (row.added)
                continue;
            const QString table = deleteTable();
            Statement& st = statement({-1, indexOfTable(tables, table)}, [&table] {
                return QStringLiteral("DELETE FROM %1 WHERE PKey=?").arg(storage::QuoteIdentifier(table));
            });
            st.bind(1, keyOf(r, table));
            st.step();
            requireOneRow(table);
            continue;
        }
        for (const auto& [t, columns] : changedByTable(row)) {
            const QString& table = tables[t];
            // An added row sends one insert per table it changed, each recording that table's new
            // rowid.
            std::vector<int> kind{row.added ? -2 : -3, t};
            kind.insert(kind.end(), columns.begin(), columns.end());
            if (row.added) {
                Statement& st = statement(kind, [&] {
                    const QStringList names = columnNames(columns);
                    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(storage::QuoteIdentifier(table), names.join(u','),
                             QStringList(names.size(), QStringLiteral("?")).join(u','));
                });
                for (int k = 0; k < int(columns.size()); ++k)
                    st.bind(k + 1, value(r, columns[k]));
                st.step();
                newKeys.push_back({r, table, connection.lastInsertRowid()});
            } else {
                Statement& st = statement(kind, [&] {
                    return QStringLiteral("UPDATE %1 SET %2=? WHERE PKey=?")
                        .arg(storage::QuoteIdentifier(table), columnNames(columns).join(QStringLiteral("=?,")));
                });
                for (int k = 0; k < int(columns.size()); ++k)
                    st.bind(k + 1, value(r, columns[k]));
                // The key is bound after the values, at position count plus one.
                st.bind(int(columns.size()) + 1, keyOf(r, table));
                st.step();
                requireOneRow(table);
            }
        }
    }
    prepared.clear();
    tx.commit();

    // Written: the rows take their new keys and lose their pending marks; deleted rows go.
    for (const NewKey& k : newKeys) {
        // New keys go into visible key fields and hidden key columns, so a later update of the row
        // finds it.
        for (int i = 0; i < fields.size(); ++i)
            if (fields[i].isKey && fields[i].table.compare(k.table, Qt::CaseInsensitive) == 0)
                valueToChange(k.row, i) = integerVariant(k.key);
        const int h = indexOfTable(hiddenTables, k.table);
        if (h >= 0)
            hiddenKey(k.row, h) = k.key;
    }
    // Rows are compacted: a written row that was deleted is dropped, a written row loses its added
    // and changed marks, and each kept row moves its width cells and its hidden keys with it.
    // newIndex maps old row numbers to new ones, with -1 for dropped rows.
    std::vector<int> newIndex(rows.size(), -1);
    std::vector<RecordRow> kept;
    RecordValues& own = ownCells();
    RecordValues keptCells;
    std::vector<qint64> keptKeys;
    const size_t width = size_t(fields.size()), keys = size_t(hiddenTables.size());
    const bool wroteAll = !currentOnly;
    for (size_t i = 0; i < rows.size(); ++i) {
        // When only the current row was written, which holds just that row.
        const bool written = wroteAll || int(i) == which.front();
        if (written && rows[i].deleted)
            continue;
        if (written) {
            rows[i].added = false;
            rows[i].changed.reset();
        }
        newIndex[i] = int(kept.size());
        kept.push_back(std::move(rows[i]));
        std::move(own.begin() + static_cast<std::ptrdiff_t>(i * width),
                  own.begin() + static_cast<std::ptrdiff_t>((i + 1) * width), std::back_inserter(keptCells));
        keptKeys.insert(keptKeys.end(), hiddenKeys.begin() + i * keys, hiddenKeys.begin() + (i + 1) * keys);
    }
    own = std::move(keptCells);
    hiddenKeys = std::move(keptKeys);
    // When rows went, the order keeps its sort with the dropped rows left out, and pos counts the
    // kept entries before the old position. With order [2, 0, 1], pos 1 and row 2 dropped, the new
    // order is [0, 1] and pos 0, still on old row 0; a current row that was dropped leaves pos on
    // the row after it.
    if (kept.size() != rows.size()) {
        std::vector<int> newOrder;
        int newPos = 0;
        for (int p = 0; p < int(order.size()); ++p) {
            if (newIndex[order[p]] < 0)
                continue;
            if (p < pos)
                ++newPos;
            newOrder.push_back(newIndex[order[p]]);
        }
        rows = std::move(kept);
        order = std::move(newOrder);
        // A current-row write can leave other deleted rows unwritten, so the count is taken again.
        deleted = 0;
        for (const RecordRow& row : rows)
            deleted += row.deleted ? 1 : 0;
        pos = std::min(newPos, int(order.size()));
        // Cached blob bytes belong to the current row, whose number may have changed, so the cache
        // goes.
        blobCache.clear();
    } else {
        rows = std::move(kept);
    }
    // The next AppendChunk on any field starts a new value.
    appended.clear();
}

// Matches the trimmed name without regard to case; an unknown name throws errNotFound.
int Recordset::Impl::field(const QString& name) const {
    const QString wanted = name.trimmed();
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    raise(storage::errNotFound, QStringLiteral("Item %1 cannot be found in the collection.").arg(name));
}

// pos indexes order, which holds row numbers; the result is a row number into rows and the cells.
int Recordset::Impl::currentRowIndex() const {
    if (!open)
        raise(storage::errClosed, QStringLiteral("The recordset is closed."));
    if (pos < 0 || pos >= int(order.size()))
        raise(storage::errNoCurrentRow, QStringLiteral("There is no current row (BOF or EOF)."));
    return order[pos];
}

RecordRow& Recordset::Impl::current() {
    return rows[currentRowIndex()];
}
const RecordRow& Recordset::Impl::current() const {
    return rows[currentRowIndex()];
}

// Read offsets, appended fields and cached blob bytes all belong to the current row, so every move
// drops them.
void Recordset::Impl::moveTo(int position) {
    pos = position;
    readOffset.clear();
    appended.clear();
    blobCache.clear();
}

// Long binary values are fetched by rowid of the base table, through the pooled connection for
// this recordset's connection string.
QVariant Recordset::Impl::read(int row, int f) const {
    const RecordCell& cell = value(row, f);
    if (!cell.isBlob())
        return cell.toVariant();
    if (auto c = blobCache.find(f); c != blobCache.end())
        return c->second;
    const FieldInfo& info = fields[f];
    // The key comes from the visible key field when there is one, else from the hidden key column.
    const qint64 key =
        info.keyField >= 0 ? value(row, info.keyField).toVariant().toLongLong() : hiddenKey(row, info.hiddenKey);
    Connection& connection = storage::PooledConnection(connectionString);
    Statement st(connection,
                 QStringLiteral("SELECT %1 FROM %2 WHERE rowid=?")
                     .arg(storage::QuoteIdentifier(info.column), storage::QuoteIdentifier(info.table)));
    st.bind(1, key);
    // No row with that key throws errRowGone.
    if (!st.step())
        raise(storage::errRowGone, QStringLiteral("The row of table %1 no longer exists.").arg(info.table));
    const QByteArray bytes = st.column(0).toByteArray();
    // Only the current row's bytes are cached, since a move empties the cache anyway.
    if (row == currentRowIndex())
        blobCache[f] = bytes;
    return bytes;
}

// The change marks are made on the first change of a row.
static void markChanged(RecordRow& row, int field, int fields) {
    // The bit array is made at the first change, and resized if the field count has changed since.
    if (!row.changed)
        row.changed = std::make_unique<QBitArray>(fields);
    else if (row.changed->size() != fields)
        row.changed->resize(fields);
    row.changed->setBit(field);
}

// ---- Recordset -----------------------------------------------------------------------------

Recordset::Recordset() : d(std::make_unique<Impl>()) {}
Recordset::~Recordset() = default;
// The moved-from recordset gets a fresh empty Impl, so d is never null.
Recordset::Recordset(Recordset&& other) noexcept : d(std::move(other.d)) {
    other.d = std::make_unique<Impl>();
}
Recordset& Recordset::operator=(Recordset&& other) noexcept {
    // Swapping, then clearing, releases this recordset's old rows and shared cells at once.
    std::swap(d, other.d);
    other.d->clear();
    return *this;
}

// 1 when open, 0 when closed.
int Recordset::State() const {
    return d->open ? 1 : 0;
}
void Recordset::Close() {
    d->clear();
}

static void requireOpen(const Recordset::Impl& d) {
    if (!d.open)
        raise(storage::errClosed, QStringLiteral("The recordset is closed."));
}

static void requireField(const Recordset::Impl& d, int field) {
    requireOpen(d);
    if (field < 0 || field >= d.fields.size())
        raise(storage::errNotFound, QStringLiteral("Item %1 cannot be found in the collection.").arg(field));
}

int Recordset::FieldCount() const {
    return d->open ? int(d->fields.size()) : 0;
}
QString Recordset::FieldName(int field) const {
    requireField(*d, field);
    return d->fields[field].name;
}
int Recordset::FieldType(int field) const {
    requireField(*d, field);
    return d->fields[field].type;
}
// Returns -1 for an unknown name or a closed recordset instead of throwing.
int Recordset::FieldIndex(const QString& name) const {
    for (int i = 0; i < FieldCount(); ++i)
        if (d->fields[i].name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
QString Recordset::BaseTable(int field) const {
    requireField(*d, field);
    return d->fields[field].table;
}
QString Recordset::BaseColumn(int field) const {
    requireField(*d, field);
    return d->fields[field].column;
}

// Rows marked deleted but not yet written are not counted; added rows are.
int Recordset::RecordCount() const {
    return d->open ? int(d->rows.size()) - d->deleted : 0;
}
// A deleted row stays current until the next move, so deleting the last remaining row does not
// put the recordset at its end: the following MoveNext does.
bool Recordset::BOF() const {
    requireOpen(*d);
    // An empty recordset is at both BOF and EOF.
    return d->pos < 0 || d->order.empty();
}
bool Recordset::EOF() const {
    requireOpen(*d);
    return d->pos >= int(d->order.size()) || d->order.empty();
}

void Recordset::MoveFirst() {
    requireOpen(*d);
    // Deleted rows are skipped; when all are deleted, p ends past the last row and EOF is true.
    int p = 0;
    while (p < int(d->order.size()) && d->rows[d->order[p]].deleted)
        ++p;
    d->moveTo(p);
}
void Recordset::MoveLast() {
    requireOpen(*d);
    // All rows deleted leaves p at -1 and BOF true.
    int p = int(d->order.size()) - 1;
    while (p >= 0 && d->rows[d->order[p]].deleted)
        --p;
    d->moveTo(p);
}
void Recordset::MoveNext() {
    if (EOF())
        raise(storage::errNoCurrentRow, QStringLiteral("There is no next row (EOF)."));
    // Can step past the last row, which makes EOF true.
    int p = d->pos + 1;
    while (p < int(d->order.size()) && d->rows[d->order[p]].deleted)
        ++p;
    d->moveTo(p);
}
void Recordset::MovePrevious() {
    if (BOF())
        raise(storage::errNoCurrentRow, QStringLiteral("There is no previous row (BOF)."));
    int p = d->pos - 1;
    while (p >= 0 && d->rows[d->order[p]].deleted)
        --p;
    d->moveTo(p);
}

// The 1-based position among rows not deleted, in the current order: with the row at order
// position 1 deleted and pos 2, the answer is 2.
int Recordset::AbsolutePosition() const {
    if (BOF() || EOF())
        return -1;
    if (d->deleted == 0)
        return d->pos + 1;
    int n = 0;
    for (int p = 0; p <= d->pos; ++p)
        n += d->rows[d->order[p]].deleted ? 0 : 1;
    return n;
}
void Recordset::SetAbsolutePosition(int position) {
    requireOpen(*d);
    // Ranges from 1 to RecordCount; deleted rows are skipped in the count.
    if (position < 1 || position > RecordCount())
        raise(storage::errNoCurrentRow, QStringLiteral("Row %1 does not exist.").arg(position));
    if (d->deleted == 0) {
        d->moveTo(position - 1);
        return;
    }
    int n = 0;
    for (int p = 0; p < int(d->order.size()); ++p)
        if (!d->rows[d->order[p]].deleted && ++n == position) {
            d->moveTo(p);
            return;
        }
}

QVariant Recordset::Value(int field) const {
    requireField(*d, field);
    // Goes through read, so a long binary value is fetched from the database.
    return d->read(d->currentRowIndex(), field);
}
QVariant Recordset::Value(const QString& field) const {
    requireOpen(*d);
    return Value(d->field(field));
}
void Recordset::SetValue(int field, const QVariant& value) {
    requireField(*d, field);
    RecordRow& row = d->current();
    if (row.deleted)
        raise(storage::errNoCurrentRow, QStringLiteral("The current row has been deleted."));
    // The value is converted to the field's type first, so a mismatch throws before the row is
    // marked changed.
    d->valueToChange(d->currentRowIndex(), field) = convertForField(d->fields[field], value);
    markChanged(row, field, int(d->fields.size()));
    // Drops cached bytes for the field so the old value is not read back.
    d->blobCache.erase(field);
}
void Recordset::SetValue(const QString& field, const QVariant& value) {
    requireOpen(*d);
    SetValue(d->field(field), value);
}

// Sizes in bytes without fetching: a long binary value from its stored size, bytes as they are,
// text as UTF-8 ("é" is 2), Null 0.
qsizetype Recordset::ActualSize(const QString& field) const {
    requireOpen(*d);
    const int f = d->field(field);
    const RecordCell& cell = d->value(d->currentRowIndex(), f);
    if (cell.isBlob())
        return cell.blobSize();
    const QVariant v = cell.toVariant();
    if (v.metaType().id() == QMetaType::QByteArray)
        return v.toByteArray().size();
    return v.isValid() ? v.toString().toUtf8().size() : 0;
}

QByteArray Recordset::GetChunk(const QString& field, qsizetype bytes) {
    requireOpen(*d);
    const int f = d->field(field);
    // Each call reads the whole value and returns the next piece, cached after the first fetch;
    // the offset is per field and reset by any move, and past the end the piece is empty.
    const QVariant v = d->read(d->currentRowIndex(), f);
    const QByteArray all =
        v.metaType().id() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
    qsizetype& offset = d->readOffset[f];
    const QByteArray piece = all.mid(offset, std::max<qsizetype>(0, bytes));
    offset += piece.size();
    return piece;
}

void Recordset::AppendChunk(const QString& field, const QByteArray& bytes) {
    requireOpen(*d);
    const int f = d->field(field);
    RecordRow& row = d->current();
    if (row.deleted)
        raise(storage::errNoCurrentRow, QStringLiteral("The current row has been deleted."));
    // The first append to a field since the last move or write replaces its value; later ones add
    // to it.
    const bool first = std::find(d->appended.begin(), d->appended.end(), f) == d->appended.end();
    RecordCell& cell = d->valueToChange(d->currentRowIndex(), f);
    QByteArray value = first ? QByteArray() : cell.toVariant().toByteArray();
    value += bytes;
    // Binary fields store bytes; other fields store the bytes decoded as UTF-8 text.
    if (d->fields[f].type == adLongVarBinary)
        cell = QVariant(value);
    else
        cell = RecordCell::Text(QString::fromUtf8(value));
    markChanged(row, f, int(d->fields.size()));
    d->blobCache.erase(f);
    if (first)
        d->appended.push_back(f);
}

void Recordset::AddNew() {
    requireOpen(*d);
    RecordRow row;
    row.added = true;
    d->rows.push_back(std::move(row));
    RecordValues& cells = d->ownCells();
    // The new row gets a Null cell for every field and a zero for each hidden key, goes at the end
    // of the order whatever the sort, and becomes current.
    cells.resize(cells.size() + static_cast<size_t>(d->fields.size()));
    d->hiddenKeys.resize(d->hiddenKeys.size() + size_t(d->hiddenTables.size()));
    d->order.push_back(int(d->rows.size()) - 1);
    d->moveTo(int(d->order.size()) - 1);
}

void Recordset::Delete() {
    RecordRow& row = d->current();
    // Only marks the row, once however often it is called; it stays current until a move and
    // leaves the database at the next write.
    if (!row.deleted) {
        row.deleted = true;
        ++d->deleted;
    }
}

// Parses "Price desc, [Unit Price]" into Price descending and Unit Price ascending.
void Recordset::SetSort(const QString& sort) {
    requireOpen(*d);
    std::vector<std::pair<int, bool>> keys; // field, descending
    for (const QString& part : sort.split(u',', Qt::SkipEmptyParts)) {
        QStringList words = part.simplified().split(u' ');
        bool descending = false;
        // asc or desc is taken only from a part of two or more words, so a field named Desc alone
        // is still a field.
        if (words.size() > 1 && (words.last().compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0 ||
                                 words.last().compare(QLatin1String("asc"), Qt::CaseInsensitive) == 0)) {
            descending = words.takeLast().compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0;
        }
        QString name = words.join(u' ');
        if (name.startsWith(u'[') && name.endsWith(u']'))
            name = name.mid(1, name.size() - 2);
        // An unknown field throws before the order changes.
        keys.push_back({d->field(name), descending});
    }
    // Each sort starts from load order, and the stable sort keeps load order among equal keys; an
    // empty sort string restores load order. Deleted rows are sorted too.
    std::vector<int> order(d->rows.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    if (!keys.empty()) {
        std::stable_sort(order.begin(), order.end(), [this, &keys](int a, int b) {
            for (const auto& [f, descending] : keys) {
                const int c = RecordCell::Compare(d->value(a, f), d->value(b, f));
                if (c != 0)
                    return descending ? c > 0 : c < 0;
            }
            return false;
        });
    }
    d->order = std::move(order);
    d->sort = sort;
    // The position goes to the first row not deleted.
    MoveFirst();
}

QString Recordset::Sort() const {
    return d->sort;
}

// The view shares the cell block instead of copying it; its row list holds the row numbers in
// current order with deleted ones left out, and field i of row r is at r * width + i.
Recordset::RowsView Recordset::Rows() const {
    requireOpen(*d);
    RowsView view;
    view.cells = d->cells;
    view.width = static_cast<int>(d->fields.size());
    view.rows.reserve(d->order.size() - static_cast<size_t>(d->deleted));
    for (int r : d->order)
        if (!d->rows[static_cast<size_t>(r)].deleted)
            view.rows.push_back(r);
    return view;
}
