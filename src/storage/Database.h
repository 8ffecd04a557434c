#pragma once
// The SQLite layer under the access routines: connections opened from a connection string,
// prepared statements and transactions. Everything here throws AppError (number = SQLite's
// result code, or one of ours below) with a description fit for a message box. sqlite3.h stays
// out of every public header.
#include "platform/AppError.h"

#include <QString>
#include <QVariant>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace storage {

// Error numbers of our own, above SQLite's result codes.
enum ErrorNumber : int {
    errNoDataSource = 3706,
    errFileMissing = 3024,
    errNotOurDatabase = 3343,
    errBadPassword = 3031,
    errTypeMismatch = 13,
    errNoCurrentRow = 3021,
    errNotFound = 3265,
    errClosed = 3704,
    errRowGone = 3197,
    errNotUpdatable = 3251,
};

// The identity of our database files (PRAGMA application_id): "BZE1".
constexpr int kApplicationId = 0x425A4531;
// How long a statement waits for another program's lock before it gives up.
constexpr int kBusyTimeoutMs = 2000;

struct ConnectionSettings {
    QString dataSource;
    QString password;
};
// Reads "Data Source" and the database password out of a connection string of any kind.
ConnectionSettings ParseConnectionString(const QString& connectionString);
// The text the database records for its password.
QString PasswordDigest(const QString& password);

class Statement;

class Connection {
public:
    // Opens the database the connection string names, checks that it is one of ours and that
    // the password fits. Never creates a file. Its SQL knows the collation NOCASE and the function
    // ContainsNoCase(text, part), both folding the case of every letter (SQLite's own fold ASCII).
    explicit Connection(const QString& connectionString);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const { return db_; }
    const QString& path() const { return path_; }
    // What changes whenever the data this connection reads change, by its own writes (temporary
    // tables included) or another connection's: equal stamps of one connection, equal data.
    QByteArray DataStamp() const;
    // Runs a text of the program (translated first; several statements when it translates so).
    void execute(const QString& sql);
    qint64 lastInsertRowid() const;
    int changes() const;
    // An AppError from the connection's last failure.
    [[noreturn]] void fail(int code) const;

    // Statements of this connection that finished, kept by their text for the next Statement of
    // that text (preparing costs more than running a short query). Statements never outlive it.
    struct PreparedCache;

private:
    friend class Statement;
    void verify(const QString& password);
    sqlite3* db_ = nullptr;
    std::shared_ptr<PreparedCache> prepared_;
    QString path_;
    quint64 serial_ = 0; // tells connections apart in stamps, even at one address
};

class Statement {
public:
    // Prepares one statement; text after it (other than blanks and semicolons) is refused.
    Statement(const Connection& connection, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* handle() const { return stmt_; }
    // True while a row is ready.
    bool step();
    void reset();
    void bind(int index, const QVariant& value); // 1-based
    int columnCount() const;
    QVariant column(int index) const; // plain value by storage class
    // A column's value as text (UTF-8 decoded; "" for Null) and as a whole number (0 for Null).
    QString columnText(int index) const;
    qint64 columnInteger(int index) const;

private:
    const Connection& connection_;
    sqlite3_stmt* stmt_ = nullptr;
    QString sql_;
    std::weak_ptr<Connection::PreparedCache> cache_; // where it goes back when done
};

// BEGIN IMMEDIATE ... COMMIT; rolls back in its destructor unless committed. Inside another
// transaction on the same connection it is a savepoint of it: its commit keeps its work for the
// outer one to commit, and its rollback undoes only its own, so a store can build one transaction
// from routines that each keep their own.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Connection& connection_;
    bool nested_ = false;
    bool done_ = false;
};

// The connection of a data source, opened at its first use and kept for the next (as the original
// platform pooled its sessions): one connection, for the last connection string asked for; another
// string closes it and opens its own. When the file under the kept connection was replaced,
// removed or emptied since, it is opened again, so a missing or foreign file is reported as on a
// first opening. Throws as the Connection constructor does.
Connection& PooledConnection(const QString& connectionString);
// Closes the kept connection: before a backup, a restore or a check touches the file as a whole.
// The next PooledConnection opens it again.
void ClosePooledConnection();

// The record of a data file found sound, kept beside it ("closetry.mdb" has "closetry.checked"):
// the file's identity, size, times and SQLite header as they were when the check passed, and again
// each time this program's kept connection to that same file closes (also at the program's end),
// since the program's own writes keep a sound file sound. A file that matches its record has not
// been touched by anyone else since.
void VouchForFile(const QString& path);
bool FileUnchangedSinceVouched(const QString& path);

// Runs one statement with the values bound to its parameters in order; returns the first column
// of its first row (Null when it yields none). Values are never pasted into the SQL text.
QVariant RunBound(const Connection& connection, const QString& sql, const QVariantList& values = {});

// Rolls a journal left by an interrupted write back into its own file and removes an empty one left
// over; true when none remains.
bool SettleFile(const QString& path);

// The order of the connections' NOCASE collation: negative, 0 or positive as a sorts before, with
// or after b (every letter folded; ASCII text compared byte by byte).
int CompareNoCase(QStringView a, QStringView b);

// Quotes an identifier for SQL ("name" with inner quotes doubled).
QString QuoteIdentifier(const QString& name);

// A search box's text as the part argument of ContainsNoCase: without its surrounding blanks, as a
// quoted SQL literal ('text' with inner apostrophes doubled); "" when nothing is left to look for.
QString SearchLiteral(const QString& search);

} // namespace storage
