/*
 * Gathers the database routines the windows call. Each routine takes the pooled connection for the
 * standard connection string and runs SQL through storage::Statement, RunBound or a recordset's
 * load or write. Most routines catch a failure, report it through the error sink and return a
 * failure value. LoadRecordset, SaveBatch and SaveCurrentRow let the exception through instead.
 * The routines that write also copy the connection string into ConnectionString. Below them sit
 * helpers that turn QVariant column values into text or whole numbers, with fixed results for Null
 * and for unreadable text.
 */
#include "storage/DataAccess.h"

#include "platform/AppGlobals.h"
#include "storage/ErrorSink.h"
#include "storage/Database.h"
#include "storage/Recordset.h"
#include "storage/RecordsetImpl.h"
#include "storage/SqlTranslator.h"

#include <QLocale>
#include <cmath>
#include <limits>
#include <optional>

// Set by SaveBatch, SaveCurrentRow, InsertValue, UpdateValue and DeleteRecord before they write.
QString ConnectionString;

QString StandardConnectionString() {
    // Every routine asks for it: built again only when the data folder changes.
    static QString dataPath, text;
    if (text.isEmpty() || DataPath != dataPath) {
        dataPath = DataPath;
        // Kind "1" takes the local-file branch of BuildConnectionString. User, password and server
        // are not used for it.
        text = BuildConnectionString(QStringLiteral("1"), DatabasePath(), QString(), QString(), QString());
    }
    return text;
}

namespace {

// The first column of the first row of a query, Null when there is none.
QVariant firstValue(storage::Connection& connection, const QString& sql) {
    // Only the first translated statement runs. A text that translates into several statements
    // runs just its first one.
    storage::Statement st(connection, TranslateSql(sql).first());
    // For example, "select top 1 PKey ..." on an empty table: step() is false and the result is
    // Null, which ToLong turns into 0.
    return st.step() ? st.column(0) : QVariant();
}

// The number a value holds, when it holds one (text is read as written, in either the C or the
// user's locale); nullopt otherwise.
std::optional<double> numberOf(const QVariant& value) {
    if (IsNull(value))
        return std::nullopt;
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toDouble();
    case QMetaType::Bool:
        return value.toBool() ? -1.0 : 0.0; // as the original language counts True
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QString text = value.toString().trimmed();
        bool ok = false;
        // The C locale is tried first, so "1.5" reads as 1.5 in any locale. Only when that fails
        // is the user's locale tried; for example, "1,5" under a decimal-comma locale gives 1.5.
        double d = text.toDouble(&ok);
        if (!ok)
            d = QLocale().toDouble(text, &ok);
        // Infinite or NaN results count as no number.
        if (ok && std::isfinite(d))
            return d;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

QString DatabasePath() {
    return DataPath + QStringLiteral("/closetry.mdb");
}

// Kinds "0" and "1" give the same fixed string for a local file, with database as its path. Kinds
// "2" to "5" fill in user, password, server and database as shown. Any other kind gives empty
// text.
QString BuildConnectionString(const QString& kind, const QString& database, const QString& user,
                              const QString& password, const QString& server) {
    const QString q = QStringLiteral("'");
    if (kind == QLatin1String("0") || kind == QLatin1String("1")) {
        return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;") +
               QStringLiteral("Password=;User ID=Admin;") + QStringLiteral("Data Source=") + database +
               QStringLiteral(";") + QStringLiteral("Mode=Share Deny None;Extended Properties=") + q + q +
               QStringLiteral(";") + QStringLiteral("Jet OLEDB:System database=") + QStringLiteral(";") +
               QStringLiteral("Jet OLEDB:Registry Path=") + q + q + QStringLiteral(";") +
               QStringLiteral("Jet OLEDB:Database Password=qmw47") + QStringLiteral(";") +
               QStringLiteral("Jet OLEDB:Engine Type=5;Jet OLEDB:Database Locking Mode=1;") +
               QStringLiteral("Jet OLEDB:Global Partial Bulk Ops=2;") +
               QStringLiteral("Jet OLEDB:Global Bulk Transactions=1;") +
               QStringLiteral("Jet OLEDB:New Database Password=") + q + q + QStringLiteral(";") +
               QStringLiteral("Jet OLEDB:Create System Database=False;") +
               QStringLiteral("Jet OLEDB:Encrypt Database=False;") +
               QStringLiteral("Jet OLEDB:Don't Copy Locale on Compact=False;") +
               QStringLiteral("Jet OLEDB:Compact Without Replica Repair=False;") +
               QStringLiteral("Jet OLEDB:SFP=False");
    }
    if (kind == QLatin1String("2"))
        return QStringLiteral("Provider= '") + QStringLiteral("sqloledb.1") + QStringLiteral("' ") +
               QStringLiteral(";Persist Security Info=True;User ID= '") + user + q +
               QStringLiteral(";Password= '") + password + q + QStringLiteral(";Initial Catalog= '") +
               database + q + QStringLiteral(";Data Source=") + server + QStringLiteral(";Connect Timeout=0");
    if (kind == QLatin1String("3"))
        return QStringLiteral("Provider= '") + QStringLiteral("MSDASQL.1") + q +
               QStringLiteral(";Persist Security Info=False;Data Source= '") + server + q +
               QStringLiteral(";Connect Timeout=0;Initial Catalog= '") + database + q;
    if (kind == QLatin1String("4"))
        return QStringLiteral("Provider= '") + QStringLiteral("MSDASQL.1") + q +
               QStringLiteral(";Password= '") + password + q +
               QStringLiteral(";Persist Security Info=True;User ID= '") + user + q +
               QStringLiteral(";Data Source= '") + server + q +
               QStringLiteral(";Connect Timeout=0;Initial Catalog= '") + database + q;
    if (kind == QLatin1String("5"))
        return QStringLiteral("Provider= '") + QStringLiteral("Microsoft.Jet.OLEDB.4.0") + q +
               QStringLiteral(";Persist Security Info=False;Data Source= '") + database + q;
    return QString();
}

void LoadRecordset(Recordset& rs, const QString& sql) {
    // An open recordset is closed first, so the new load never mixes with an earlier result.
    if (rs.IsOpen())
        rs.Close();
    try {
        const QString cs = StandardConnectionString();
        storage::Connection& connection = storage::PooledConnection(cs);
        rs.impl()->load(connection, sql, cs);
    } catch (...) {
        rs.Close();
        throw;
    }
}

namespace {

void reportReadError(const QString& sql, const std::exception& e) {
    storage::ReportError(QStringLiteral("Error connect: ") + sql + QStringLiteral(" ") + ErrorText(e));
}

} // namespace

void OpenRecordset(Recordset& rs, const QString& sql) {
    try {
        LoadRecordset(rs, sql);
    } catch (const std::exception& e) {
        // Only std::exception is turned into a report here; anything else passes on to the caller.
        rs.Close();
        reportReadError(sql, e);
    }
}

bool ForEachRow(const QString& sql, const std::function<void(const storage::Statement& row)>& take) {
    try {
        storage::Connection& connection = storage::PooledConnection(StandardConnectionString());
        const QStringList statements = TranslateSql(sql);
        // A text that translates into no statement or several statements is refused before any of
        // it runs.
        if (statements.size() != 1)
            throw AppError(storage::errNotUpdatable, QStringLiteral("The SQL text is not one query."));
        storage::Statement st(connection, statements.first());
        // The callback gets the same statement each time, positioned on the current row. It must
        // take the values then and not keep the reference.
        while (st.step())
            take(st);
        return true;
    } catch (const std::exception& e) {
        reportReadError(sql, e);
        return false;
    }
}

void SaveBatch(Recordset& rs) {
    const QString cs = StandardConnectionString();
    ConnectionString = cs;
    storage::Connection& connection = storage::PooledConnection(cs);
    // false writes every pending change; SaveCurrentRow passes true to write only the current row.
    rs.impl()->write(connection, false);
}

void SaveCurrentRow(Recordset& rs) {
    const QString cs = StandardConnectionString();
    ConnectionString = cs;
    storage::Connection& connection = storage::PooledConnection(cs);
    rs.impl()->write(connection, true);
}

int InsertValue(const QString& table, const QString& column, const QVariant& value) {
    try {
        const QString cs = StandardConnectionString();
        ConnectionString = cs;
        storage::Connection& connection = storage::PooledConnection(cs);
        // The value is bound, never pasted into the text: a NUL or quote in a name stays part of it.
        storage::RunBound(connection, QStringLiteral("insert into %1(%2) values(?)").arg(table, column), {value});
        // The new key is read back as the table's highest PKey. For example, keys 3 and 7 plus a
        // new 8 give 8.
        return ToLong(firstValue(connection, QStringLiteral("select top 1 PKey from ") + table +
                                                 QStringLiteral(" order by PKey desc")));
    } catch (const std::exception& e) {
        storage::ReportError(ErrorText(e));
        // 0 marks a failure to the caller.
        return 0;
    }
}

bool UpdateValue(const QString& table, const QString& column, const QVariant& value, int key) {
    try {
        const QString cs = StandardConnectionString();
        ConnectionString = cs;
        storage::Connection& connection = storage::PooledConnection(cs);
        storage::RunBound(connection, QStringLiteral("update %1 set %2=? where PKey=?").arg(table, column),
                          {value, key});
        return true;
    } catch (const std::exception&) {
        // The message does not include the error's own text, unlike the one InsertValue reports.
        storage::ReportError(QStringLiteral("Error update"));
        return false;
    }
}

bool DeleteRecord(const QString& table, int key) {
    try {
        const QString cs = StandardConnectionString();
        ConnectionString = cs;
        storage::Connection& connection = storage::PooledConnection(cs);
        // The key is an int written into the text as digits, so it needs no quoting.
        connection.execute(QStringLiteral("delete from ") + table + QStringLiteral("  where PKey=") +
                           QString::number(key));
        return true;
    } catch (const std::exception&) {
        storage::ReportError(QStringLiteral("Error delete"));
        return false;
    }
}

int FindKey(const QString& table, const QString& column, const QVariant& value) {
    // The value is bound, never pasted into the text: a NUL or quote in a name stays part of it.
    // The message shows the query as it reads with the value in place.
    const QString shown = QStringLiteral("Select PKey from ") + table + QStringLiteral(" where ") + column +
                          QStringLiteral("='") + QuoteSql(value) + QStringLiteral("'");
    try {
        storage::Connection& connection = storage::PooledConnection(StandardConnectionString());
        const QVariant key = storage::RunBound(
            connection, QStringLiteral("select PKey from %1 where %2=? limit 1").arg(table, column), {value});
        // Gives -1 when no row matches and 0 on failure, so a caller can tell a name that is not
        // found from a refused query.
        return IsNull(key) ? -1 : ToLong(key);
    } catch (const std::exception& e) {
        storage::ReportError(QStringLiteral("Error connect: ") + shown + QStringLiteral(" ") + ErrorText(e));
        // Two reports: first the query with its error, then a general message.
        storage::ReportError(QStringLiteral("Error find in database"));
        return 0;
    }
}

bool IsNull(const QVariant& value) {
    // Both an invalid QVariant (no value at all) and a typed null count as Null.
    return !value.isValid() || value.isNull();
}

QVariant NzText(const QVariant& value) {
    // Null becomes empty text. Any other value passes unchanged, for example 0 stays the number 0.
    return IsNull(value) ? QVariant(QString()) : value;
}

QVariant NzNumber(const QVariant& value) {
    // Null becomes 0. Any other value, text included, is returned as it is.
    return IsNull(value) ? QVariant(0) : value;
}

// Doubles each single quote for text that is placed between quotes, for example it's becomes
// it''s. Null gives empty text.
QString QuoteSql(const QVariant& value) {
    if (IsNull(value))
        return QString();
    const QString text = value.toString();
    QString quoted;
    quoted.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (c == u'\'')
            quoted += u'\'';
        quoted += c;
    }
    return quoted;
}

double ToDouble(const QVariant& value) {
    return numberOf(value).value_or(0.0);
}

int ToLong(const QVariant& value) {
    const std::optional<double> n = numberOf(value);
    if (!n)
        return 0;
    const double rounded = std::nearbyint(*n); // halves to the even neighbour
    // A value outside the int range gives 0 rather than wrapping: 3e9 gives 0, 2.5 gives 2 and 3.5
    // gives 4.
    if (rounded < double(std::numeric_limits<int>::min()) ||
        rounded > double(std::numeric_limits<int>::max()))
        return 0;
    return int(rounded);
}

bool SettleDatabaseFile(const QString& path) {
    // Passes the path to storage::SettleFile and returns its answer unchanged.
    return storage::SettleFile(path);
}
