#include "storage/Database.h"

#include "storage/SqlTranslator.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <sqlite3.h>
#include <optional>
#include <sys/stat.h>
#include <utility>

namespace storage {
namespace {

// Compares the ASCII letters at the start of two texts (UTF-8 bytes or UTF-16 units) with their
// case folded, up to the first other character in either; sets at to where that one stands (the
// shorter length when there is none) and returns the comparison when the prefix decides it.
template <typename Unit>
std::optional<int> compareAsciiPrefix(const Unit* a, qsizetype na, const Unit* b, qsizetype nb, qsizetype& at) {
    const qsizetype n = std::min(na, nb);
    for (at = 0; at < n; ++at) {
        const auto ca = static_cast<unsigned>(a[at]), cb = static_cast<unsigned>(b[at]);
        if ((ca | cb) >= 0x80)
            return std::nullopt;
        const int la = static_cast<int>((ca >= 'A' && ca <= 'Z') ? ca + 32 : ca);
        const int lb = static_cast<int>((cb >= 'A' && cb <= 'Z') ? cb + 32 : cb);
        if (la != lb)
            return la - lb;
    }
    return na < nb ? -1 : na > nb ? 1 : 0;
}

// Text columns compare without regard to case. SQLite's own NOCASE folds ASCII letters only;
// this one folds every letter, and keeps a fast path for ASCII text.
int compareNoCase(void*, int n1, const void* p1, int n2, const void* p2) {
    const auto* a = static_cast<const unsigned char*>(p1);
    const auto* b = static_cast<const unsigned char*>(p2);
    qsizetype i = 0;
    if (const std::optional<int> decided = compareAsciiPrefix(a, n1, b, n2, i))
        return *decided;
    // The prefixes so far are ASCII on both sides, so i starts a character in both: Qt folds the rest.
    const QString ra = QString::fromUtf8(reinterpret_cast<const char*>(a + i), n1 - i);
    const QString rb = QString::fromUtf8(reinterpret_cast<const char*>(b + i), n2 - i);
    return QString::compare(ra, rb, Qt::CaseInsensitive);
}

// ContainsNoCase(text, part): 1 when the text holds the part, letters compared without regard to
// case as the NOCASE collation compares them (every letter, not ASCII alone); 0 for a Null text or
// part. An empty part is in every text.
void containsNoCase(sqlite3_context* context, int, sqlite3_value** values) {
    const unsigned char* text = sqlite3_value_text(values[0]);
    const int textBytes = sqlite3_value_bytes(values[0]);
    const unsigned char* part = sqlite3_value_text(values[1]);
    const int partBytes = sqlite3_value_bytes(values[1]);
    if (text == nullptr || part == nullptr) {
        sqlite3_result_int(context, 0);
        return;
    }
    const QString haystack = QString::fromUtf8(reinterpret_cast<const char*>(text), textBytes);
    const QString needle = QString::fromUtf8(reinterpret_cast<const char*>(part), partBytes);
    sqlite3_result_int(context, haystack.contains(needle, Qt::CaseInsensitive) ? 1 : 0);
}

// A value after "Key=": up to the next ";" that begins another "Name=" segment, so that a path
// with a semicolon survives; surrounding blanks and apostrophes are dropped.
QString segmentValue(const QString& text, const QRegularExpression& keyPattern) {
    static const QRegularExpression nextKey(QStringLiteral(R"(;\s*[A-Za-z][A-Za-z0-9 :']*=)"));
    const QRegularExpressionMatch m = keyPattern.match(text);
    if (!m.hasMatch())
        return QString();
    const int start = m.capturedEnd(0);
    const QRegularExpressionMatch next = nextKey.match(text, start);
    int end = next.hasMatch() ? next.capturedStart(0) : text.size();
    QString value = text.mid(start, end - start).trimmed();
    if (!next.hasMatch() && value.endsWith(u';'))
        value.chop(1);
    value = value.trimmed();
    if (value.size() >= 2 && value.startsWith(u'\'') && value.endsWith(u'\''))
        value = value.mid(1, value.size() - 2);
    return value;
}

QString describe(int code, const QString& message, const QString& path) {
    switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("The database file is in use by another program (%1): %2").arg(message, path);
    case SQLITE_NOTADB:
        return QStringLiteral("The file is not a database (%1): %2").arg(message, path);
    case SQLITE_CORRUPT:
        return QStringLiteral("The database file is damaged (%1): %2").arg(message, path);
    case SQLITE_CANTOPEN:
        return QStringLiteral("The database file cannot be opened (%1): %2").arg(message, path);
    default:
        return message;
    }
}

} // namespace

ConnectionSettings ParseConnectionString(const QString& connectionString) {
    // Every routine builds the same string: remember the last one read.
    static QString lastText;
    static ConnectionSettings last;
    if (connectionString == lastText && !lastText.isEmpty())
        return last;
    ConnectionSettings s;
    static const QRegularExpression dataSource(QStringLiteral(R"((?:^|;)\s*Data Source\s*=)"),
                                               QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression password(QStringLiteral(R"((?:^|;)\s*Jet OLEDB:Database Password\s*=)"),
                                             QRegularExpression::CaseInsensitiveOption);
    s.dataSource = segmentValue(connectionString, dataSource);
    s.password = segmentValue(connectionString, password);
    if (s.password == QStringLiteral("''"))
        s.password.clear();
    lastText = connectionString;
    last = s;
    return s;
}

QString PasswordDigest(const QString& password) {
    static QString lastPassword, lastDigest;
    if (lastDigest.isEmpty() || password != lastPassword) {
        lastDigest = QString::fromLatin1(
            QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256).toHex());
        lastPassword = password;
    }
    return lastDigest;
}

int CompareNoCase(QStringView a, QStringView b) {
    qsizetype i = 0;
    if (const std::optional<int> decided = compareAsciiPrefix(a.utf16(), a.size(), b.utf16(), b.size(), i))
        return *decided;
    return a.mid(i).compare(b.mid(i), Qt::CaseInsensitive);
}

QString QuoteIdentifier(const QString& name) {
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString SearchLiteral(const QString& search) {
    // A NUL would end the statement's text early.
    QString text = search;
    text = text.remove(QChar(u'\0')).trimmed();
    if (text.isEmpty())
        return QString();
    text.replace(u'\'', QStringLiteral("''"));
    return u'\'' + text + u'\'';
}

bool SettleFile(const QString& path) {
    ClosePooledConnection();
    const QString journal = path + QStringLiteral("-journal");
    const QString wal = path + QStringLiteral("-wal");
    if (QFileInfo(path).isFile() && (QFileInfo::exists(journal) || QFileInfo::exists(wal))) {
        sqlite3* db = nullptr;
        // Any read makes SQLite roll a hot journal back into the file it belongs to; closing the
        // last connection writes a write-ahead log's committed pages into the file and removes it.
        if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                            nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(db, kBusyTimeoutMs);
            sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
            // An empty journal is not hot: SQLite ignores it and leaves it there. Under the write
            // lock no writer can be just starting one, so an empty journal then is a leftover.
            if (QFileInfo::exists(journal) && QFileInfo(journal).size() == 0 &&
                sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
                if (QFileInfo(journal).size() == 0)
                    QFile::remove(journal);
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            }
        }
        sqlite3_close_v2(db);
    }
    return !QFileInfo::exists(journal) && !QFileInfo::exists(wal);
}

struct Connection::PreparedCache {
    static constexpr qsizetype kKeptAtMost = 64;
    QHash<QString, sqlite3_stmt*> idle;
    void Clear() {
        for (sqlite3_stmt* stmt : std::as_const(idle))
            sqlite3_finalize(stmt);
        idle.clear();
    }
    ~PreparedCache() { Clear(); }
};

Connection::Connection(const QString& connectionString) {
    static quint64 lastSerial = 0;
    serial_ = ++lastSerial;
    const ConnectionSettings s = ParseConnectionString(connectionString);
    path_ = s.dataSource;
    if (path_.isEmpty())
        throw AppError(errNoDataSource, QStringLiteral("The connection names no database file."));
    const QFileInfo info(path_);
    if (!info.exists())
        throw AppError(errFileMissing, QStringLiteral("The database file does not exist: %1").arg(path_));
    if (info.isDir())
        throw AppError(errFileMissing,
                       QStringLiteral("A folder stands where the database file belongs: %1").arg(path_));
    if (info.size() == 0)
        throw AppError(errNotOurDatabase, QStringLiteral("The database file is empty: %1").arg(path_));
    // Read-write without create: a missing file must never become an empty database.
    // One thread per connection: no mutex needed around each call.
    const int rc = sqlite3_open_v2(path_.toUtf8().constData(), &db_,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const QString message =
            db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory");
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw AppError(rc, describe(rc, message, path_));
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    sqlite3_create_collation_v2(db_, "NOCASE", SQLITE_UTF8, nullptr, compareNoCase, nullptr);
    sqlite3_create_function_v2(db_, "ContainsNoCase", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               containsNoCase, nullptr, nullptr, nullptr);
    try {
        verify(s.password);
    } catch (...) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw;
    }
    prepared_ = std::make_shared<PreparedCache>();
}

QByteArray Connection::DataStamp() const {
    // A read of the header notices another connection's commit; the pagers' data versions then
    // count every change of the main and the temporary database.
    Statement other(*this, QStringLiteral("PRAGMA data_version"));
    const qint64 others = other.step() ? other.column(0).toLongLong() : -1;
    unsigned int mainVersion = 0, tempVersion = 0;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_DATA_VERSION, &mainVersion);
    sqlite3_file_control(db_, "temp", SQLITE_FCNTL_DATA_VERSION, &tempVersion);
    return QByteArray::number(serial_) + ':' + QByteArray::number(others) + ':' +
           QByteArray::number(mainVersion) + ':' + QByteArray::number(tempVersion);
}

Connection::~Connection() {
    prepared_.reset(); // the statements kept are finalized before the handle closes
    if (db_)
        sqlite3_close_v2(db_);
}

// The password is a lock, as the original files had it: the database records a digest of it,
// and a connection that brings another password is refused.
void Connection::verify(const QString& password) {
    {
        Statement id(*this, QStringLiteral("PRAGMA application_id"));
        if (!id.step() || id.column(0).toInt() != kApplicationId)
            throw AppError(errNotOurDatabase,
                           QStringLiteral("The file is not a database of this program: %1").arg(path_));
    }
    std::unique_ptr<Statement> lock;
    try {
        lock = std::make_unique<Statement>(*this, QStringLiteral("SELECT Password FROM DbLock"));
    } catch (const AppError& e) {
        if ((e.number() & 0xFF) != SQLITE_ERROR)
            throw;
        throw AppError(errNotOurDatabase,
                       QStringLiteral("The database file lacks its password record: %1").arg(path_));
    }
    const bool locked = lock->step();
    const QString recorded = lock->column(0).toString();
    if (locked && recorded.compare(PasswordDigest(password), Qt::CaseInsensitive) != 0)
        throw AppError(errBadPassword, QStringLiteral("Not a valid password."));
}

void Connection::execute(const QString& sql) {
    const QStringList statements = TranslateSql(sql);
    if (statements.size() == 1) {
        Statement st(*this, statements.first());
        while (st.step()) {
        }
        return;
    }
    Transaction tx(*this);
    for (const QString& text : statements) {
        Statement st(*this, text);
        while (st.step()) {
        }
    }
    tx.commit();
}

qint64 Connection::lastInsertRowid() const {
    return sqlite3_last_insert_rowid(db_);
}
int Connection::changes() const {
    return sqlite3_changes(db_);
}

void Connection::fail(int code) const {
    throw AppError(code, describe(code, QString::fromUtf8(sqlite3_errmsg(db_)), path_));
}

Statement::Statement(const Connection& connection, const QString& sql) : connection_(connection), sql_(sql) {
    if (connection.prepared_) {
        cache_ = connection.prepared_;
        if (auto it = connection.prepared_->idle.find(sql); it != connection.prepared_->idle.end()) {
            stmt_ = it.value();
            connection.prepared_->idle.erase(it);
            return;
        }
    }
    const QByteArray text = sql.toUtf8();
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(connection.handle(), text.constData(), int(text.size()), &stmt_, &tail);
    if (rc != SQLITE_OK)
        connection.fail(rc);
    if (!stmt_)
        throw AppError(SQLITE_MISUSE, QStringLiteral("The SQL text holds no statement: %1").arg(sql));
    for (const char* p = tail; p && *p; ++p)
        if (*p != ';' && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n') {
            sqlite3_finalize(stmt_);
            throw AppError(SQLITE_MISUSE, QStringLiteral("Only one SQL statement is allowed: %1").arg(sql));
        }
}

Statement::~Statement() {
    const std::shared_ptr<Connection::PreparedCache> cache = cache_.lock();
    if (!cache || cache->idle.contains(sql_)) {
        sqlite3_finalize(stmt_);
        return;
    }
    // Texts with keys written in are often run once: when the cache is full, it starts afresh, so
    // the statements run again and again soon come back while the others go.
    if (cache->idle.size() >= Connection::PreparedCache::kKeptAtMost)
        cache->Clear();
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    cache->idle.insert(sql_, stmt_);
}

bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    connection_.fail(rc);
}

void Statement::reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

void Statement::bind(int index, const QVariant& value) {
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(stmt_, index);
    } else {
        switch (value.metaType().id()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::Bool:
            rc = sqlite3_bind_int64(stmt_, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt_, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            rc = sqlite3_bind_blob64(stmt_, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                     SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDateTime:
            rc = sqlite3_bind_text(
                stmt_, index, value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8(), -1,
                SQLITE_TRANSIENT);
            break;
        case QMetaType::QDate:
            rc = sqlite3_bind_text(stmt_, index,
                                   value.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toUtf8(),
                                   -1, SQLITE_TRANSIENT);
            break;
        default: {
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text64(stmt_, index, text.constData(), sqlite3_uint64(text.size()),
                                     SQLITE_TRANSIENT, SQLITE_UTF8);
        }
        }
    }
    if (rc != SQLITE_OK)
        connection_.fail(rc);
}

QString Statement::columnText(int index) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(stmt_, index)) : QString();
}

qint64 Statement::columnInteger(int index) const {
    return sqlite3_column_int64(stmt_, index);
}

int Statement::columnCount() const {
    return sqlite3_column_count(stmt_);
}

QVariant Statement::column(int index) const {
    switch (sqlite3_column_type(stmt_, index)) {
    case SQLITE_INTEGER: {
        const qint64 v = sqlite3_column_int64(stmt_, index);
        return v == qint64(int(v)) ? QVariant(int(v)) : QVariant(v);
    }
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt_, index);
    case SQLITE_TEXT: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
        return QString::fromUtf8(p, sqlite3_column_bytes(stmt_, index));
    }
    case SQLITE_BLOB: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, index));
        return QByteArray(p, sqlite3_column_bytes(stmt_, index));
    }
    default:
        return QVariant();
    }
}

namespace {

struct Pooled {
    std::unique_ptr<Connection> connection;
    QString connectionString;
    QByteArray fileIdentity;
    // The file vouched for in this run (by path and identity): its record follows our own writes.
    QString vouchedPath;
    QByteArray vouchedIdentity;
    // PRAGMA data_version when the connection opened: it changes when another connection commits.
    qint64 versionAtOpen = -1;
    Pooled() = default;
    Pooled(const Pooled&) = delete;
    Pooled& operator=(const Pooled&) = delete;
    ~Pooled() { close(); }
    void close();
};

Pooled& Pool() {
    static Pooled pool;
    return pool;
}

// Device and inode of the file, and whether it is empty: what a replaced or removed file changes.
QByteArray FileIdentity(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino)) + ':' +
           (st.st_size == 0 ? '0' : '1') + (S_ISDIR(st.st_mode) ? 'd' : 'f');
}

// PRAGMA data_version of the connection; -1 when it cannot be read.
qint64 DataVersion(const Connection& connection) {
    try {
        Statement version(connection, QStringLiteral("PRAGMA data_version"));
        return version.step() ? version.column(0).toLongLong() : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

QString RecordPath(const QString& path) {
    const QFileInfo info(path);
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".checked");
}

// What any change of the file changes: identity, size, modification and change times to the
// nanosecond, and the SQLite header (its change counter, page count and schema cookie); "" when
// the file cannot be read or a journal beside it is still to be rolled back.
QByteArray FileState(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    if (QFileInfo::exists(path + QStringLiteral("-journal")) || QFileInfo::exists(path + QStringLiteral("-wal")))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray header = file.read(100);
    if (header.size() != 100)
        return {};
    auto number = [](auto v) { return QByteArray::number(static_cast<qint64>(v)); };
    return number(st.st_dev) + ':' + number(st.st_ino) + ':' + number(st.st_size) + ':' +
           number(st.st_mtim.tv_sec) + '.' + number(st.st_mtim.tv_nsec) + ':' + number(st.st_ctim.tv_sec) +
           '.' + number(st.st_ctim.tv_nsec) + ':' + header.toHex();
}

// A record that cannot be written only costs the next start a whole check.
void WriteRecord(const QString& path) {
    const QByteArray state = FileState(path);
    QFile record(RecordPath(path));
    if (state.isEmpty()) {
        record.remove();
        return;
    }
    if (record.open(QIODevice::WriteOnly | QIODevice::Truncate))
        record.write(state);
}

} // namespace

void VouchForFile(const QString& path) {
    Pooled& pool = Pool();
    pool.vouchedPath = QFileInfo(path).absoluteFilePath();
    pool.vouchedIdentity = FileIdentity(path);
    WriteRecord(path);
}

bool FileUnchangedSinceVouched(const QString& path) {
    QFile record(RecordPath(path));
    if (!record.open(QIODevice::ReadOnly))
        return false;
    const QByteArray state = FileState(path);
    if (state.isEmpty() || record.readAll() != state)
        return false;
    // File times tick coarsely: a write in the tick the record was made in could leave them as
    // recorded. Only a file last written in an earlier tick than its record is vouched for.
    struct stat file {}, made {};
    if (::stat(QFile::encodeName(path).constData(), &file) != 0 ||
        ::stat(QFile::encodeName(record.fileName()).constData(), &made) != 0)
        return false;
    return std::make_pair(file.st_mtim.tv_sec, file.st_mtim.tv_nsec) <
           std::make_pair(made.st_mtim.tv_sec, made.st_mtim.tv_nsec);
}

Connection& PooledConnection(const QString& connectionString) {
    Pooled& pool = Pool();
    if (pool.connection) {
        const QByteArray identity = FileIdentity(pool.connection->path());
        if (pool.connectionString == connectionString && !identity.isEmpty() && identity == pool.fileIdentity)
            return *pool.connection;
        ClosePooledConnection();
    }
    auto connection = std::make_unique<Connection>(connectionString);
    pool.fileIdentity = FileIdentity(connection->path());
    pool.versionAtOpen = DataVersion(*connection);
    pool.connectionString = connectionString;
    pool.connection = std::move(connection);
    return *pool.connection;
}

void Pooled::close() {
    if (!connection)
        return;
    const QString path = QFileInfo(connection->path()).absoluteFilePath();
    const bool othersWrote = versionAtOpen < 0 || DataVersion(*connection) != versionAtOpen;
    connection.reset();
    connectionString.clear();
    fileIdentity.clear();
    if (vouchedPath.isEmpty() || path != vouchedPath)
        return;
    // Only our own writes since the check: the file vouched for, in the state we leave it. Another
    // process's commit meanwhile was never checked, so the next start checks the whole file.
    if (othersWrote)
        QFile::remove(RecordPath(path));
    else if (FileIdentity(path) == vouchedIdentity)
        WriteRecord(path);
}

void ClosePooledConnection() {
    Pool().close();
}

QVariant RunBound(const Connection& connection, const QString& sql, const QVariantList& values) {
    Statement st(connection, sql);
    for (int i = 0; i < values.size(); ++i)
        st.bind(i + 1, values[i]);
    return st.step() ? st.column(0) : QVariant();
}

Transaction::Transaction(Connection& connection)
    : connection_(connection), nested_(sqlite3_get_autocommit(connection.handle()) == 0) {
    connection_.execute(nested_ ? QStringLiteral("SAVEPOINT nested") : QStringLiteral("BEGIN IMMEDIATE"));
}

Transaction::~Transaction() {
    if (done_)
        return;
    if (nested_)
        sqlite3_exec(connection_.handle(), "ROLLBACK TO nested; RELEASE nested", nullptr, nullptr, nullptr);
    else
        sqlite3_exec(connection_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit() {
    connection_.execute(nested_ ? QStringLiteral("RELEASE nested") : QStringLiteral("COMMIT"));
    done_ = true;
}

} // namespace storage
