#pragma once
// The routines every window uses to reach the database, over the pooled connection. Routines that
// fail report the error through the error sink (storage/ErrorSink.h: a message box in the program,
// standard error on the command line) and return a failure value, except SaveBatch, which throws
// AppError for the caller's handler.
#include <QString>
#include <QVariant>
#include <functional>

class Recordset;
namespace storage {
class Statement;
}

// The connection string of the last routine that wrote.
extern QString ConnectionString;

// DataPath + "/closetry.mdb".
QString DatabasePath();

// The connection string of the data file in use (DataPath's closetry.mdb).
QString StandardConnectionString();

QString BuildConnectionString(const QString& kind, const QString& database, const QString& user,
                              const QString& password, const QString& server);

// Opens the recordset for the SQL text; on failure shows "Error connect: " + sql + " " + description
// and leaves the recordset closed.
void OpenRecordset(Recordset& rs, const QString& sql);
// The same for the stores: a failure throws (AppError) instead of being reported.
void LoadRecordset(Recordset& rs, const QString& sql);
// Runs the query and hands each row to the callback, for a list that keeps the values in a form of
// its own (a combo's entries, say) rather than in a recordset; on failure reports the error as
// OpenRecordset does and returns false.
bool ForEachRow(const QString& sql, const std::function<void(const storage::Statement& row)>& take);
// Writes every pending change of the recordset in one transaction: all or nothing. Throws AppError.
void SaveBatch(Recordset& rs);
// Writes only the current row's pending change. Throws AppError.
void SaveCurrentRow(Recordset& rs);

int InsertValue(const QString& table, const QString& column, const QVariant& value);
bool UpdateValue(const QString& table, const QString& column, const QVariant& value, int key);
bool DeleteRecord(const QString& table, int key);
int FindKey(const QString& table, const QString& column, const QVariant& value);

QVariant NzText(const QVariant& value);
QVariant NzNumber(const QVariant& value);
QString QuoteSql(const QVariant& value);
double ToDouble(const QVariant& value);
int ToLong(const QVariant& value);
bool IsNull(const QVariant& value);

// Makes the database file complete on its own before it is copied or replaced (backup, restore):
// a journal left beside it by an interrupted write is rolled back into it, so it can never be
// applied to another file put in its place. True when no journal remains.
bool SettleDatabaseFile(const QString& path);
