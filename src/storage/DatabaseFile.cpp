/*
 * Decides whether a file is a sound database of the program, and copies files so that the target
 * name only ever holds a complete copy. CheckDatabaseFile first answers from the file system
 * (missing, folder, empty). It then opens the file through a Connection and runs either the full
 * integrity check or the cheaper opening check, turning any AppError into a FileFault through
 * faultOf. Copies go through copyThroughTemporary: the bytes land in a temporary file beside the
 * target and are flushed, optionally checked with CheckDatabaseFile, and renamed over the target
 * only after the caller's beforeReplace hook. LeftoverCopies finds temporary files of copies that
 * never reached the rename.
 */
#include "storage/DatabaseFile.h"

#include "platform/AppError.h"
#include "platform/FileWrite.h"
#include "storage/DataAccess.h"
#include "storage/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <sqlite3.h>

namespace storage {
namespace {

// Error numbers of the file commands.
enum : int { errFileIO = 75, errFileNotFound = 53 };

// Bytes read per step of copyBytes: 1,048,576, so a 3.5 MiB file takes four reads.
constexpr qint64 kChunk = 1 << 20;

// The program's own error numbers are matched whole before the low byte is looked at, so they are
// never read as engine codes.
FileFault faultOf(const AppError& e) {
    switch (e.number()) {
    case errFileMissing:
        return FileFault::Missing;
    case errNotOurDatabase:
        return FileFault::NotOurs;
    case errBadPassword:
        return FileFault::WrongPassword;
    default:
        break;
    }
    // Engine errors carry extended result codes whose low 8 bits are the primary code, so
    // SQLITE_BUSY_RECOVERY masks to SQLITE_BUSY and gives Locked.
    switch (e.number() & 0xFF) {
    case SQLITE_NOTADB:
        return FileFault::NotDatabase;
    case SQLITE_CORRUPT:
        return FileFault::Damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return FileFault::Locked;
    default:
        // Any other failure, such as a refused open or an I/O error, is reported as unreadable.
        return FileFault::Unreadable;
    }
}

// The lines of a check statement other than "ok".
QStringList problemsOf(const Connection& connection, const QString& check) {
    // A check that finds nothing returns the single row "ok", which gives an empty list.
    Statement statement(connection, check);
    QStringList problems;
    while (statement.step()) {
        const QString line = statement.column(0).toString();
        if (line != QLatin1String("ok"))
            problems << line;
    }
    return problems;
}

QStringList firstColumn(const Connection& connection, const QString& sql) {
    Statement statement(connection, sql);
    QStringList values;
    while (statement.step())
        values << statement.column(0).toString();
    return values;
}

// Reads every row of the statement; a damaged page on the way throws.
void readAll(const Connection& connection, const QString& sql) {
    // The rows themselves are thrown away; only the page reads that stepping forces matter.
    Statement statement(connection, sql);
    while (statement.step()) {
    }
}

// A table without a BLOB column gets its own quick_check, whose problem lines are collected. A
// table with one has its other columns and each of its indexes read instead, so the pages of the
// long values are never read. Damage met on those reads throws rather than adding a line, and
// CheckDatabaseFile's catch turns it into a fault through faultOf.
QStringList problemsAtOpening(const Connection& connection) {
    QStringList problems;
    for (const QString& table :
         firstColumn(connection, QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'table'"))) {
        const QString quoted = QuoteIdentifier(table);
        Statement columns(connection, QStringLiteral("PRAGMA table_info(%1)").arg(quoted));
        QStringList shortValues;
        bool longValues = false;
        while (columns.step()) {
            // The whole declared type is compared, so only a column declared exactly BLOB, in any
            // case, marks the table.
            if (columns.column(2).toString().compare(QLatin1String("BLOB"), Qt::CaseInsensitive) == 0)
                longValues = true;
            else
                shortValues << QuoteIdentifier(columns.column(1).toString());
        }
        if (!longValues) {
            problems << problemsOf(connection, QStringLiteral("PRAGMA quick_check(%1)").arg(quoted));
            continue;
        }
        // The long values live in pages of their own that only their row points to.
        const QString values =
            shortValues.isEmpty() ? QStringLiteral("count(*)") : shortValues.join(QLatin1Char(','));
        // A table with columns PKey INTEGER and Photo BLOB is read as a select of the quoted PKey
        // alone; a table of BLOB columns only is read as count(*).
        readAll(connection, QStringLiteral("SELECT %1 FROM %2").arg(values, quoted));
        Statement indexes(
            connection,
            QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'index' AND tbl_name = ?"));
        indexes.bind(1, table);
        // Counting through INDEXED BY makes the engine walk that index's pages, one statement per
        // index of the table.
        while (indexes.step())
            readAll(connection, QStringLiteral("SELECT count(*) FROM %1 INDEXED BY %2")
                                    .arg(quoted, QuoteIdentifier(indexes.column(0).toString())));
    }
    return problems;
}

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Always throws errFileIO, with a text saying the file at the target name is as it was.
[[noreturn]] void cannotWrite(const QString& to, const QString& why) {
    throw AppError(errFileIO, QStringLiteral("The file \"%1\" could not be written (%2). Nothing was put "
                                             "in its place: a file of that name is as it was.")
                                  .arg(shown(to), why));
}

// Copies every byte of source into target, each write checked.
void copyBytes(QFile& source, QFileDevice& target, const QString& to) {
    // Each chunk goes to WriteAll, whose failure reason becomes the error text; the flush at the
    // end puts the bytes on the disk before the caller checks or renames the copy.
    QString why;
    while (!source.atEnd()) {
        const QByteArray bytes = source.read(kChunk);
        // An empty read is an error only when the device reports one.
        if (bytes.isEmpty() && source.error() != QFileDevice::NoError)
            throw AppError(errFileIO, QStringLiteral("The file \"%1\" cannot be read: %2")
                                          .arg(shown(source.fileName()), source.errorString()));
        if (!platform::WriteAll(target, bytes, &why))
            cannotWrite(to, why);
    }
    if (!platform::SyncToDisk(target, &why))
        cannotWrite(to, why);
}

// Why a copy that fails its check is not put in place: the original was already unsound, or the
// copy came out different from it.
[[noreturn]] void refuseCopy(const QString& from, const QString& to, const FileVerdict& copy) {
    // The source gets the default thorough check, so the message blames the source when it is
    // itself unsound and the copy otherwise; either way this throws.
    const FileVerdict original = CheckDatabaseFile(from);
    if (!original.ok())
        throw AppError(errFileIO, QStringLiteral("The file \"%1\" is not a sound data file of this program "
                                                 "(%2), so no copy of it was made: a file named \"%3\" is as "
                                                 "it was.")
                                      .arg(shown(from), original.detail, shown(to)));
    throw AppError(errFileIO,
                   QStringLiteral("The copy written for \"%1\" did not read back sound (%2), so it "
                                  "was not put in place: a file of that name is as it was.")
                       .arg(shown(to), copy.detail));
}

} // namespace

// Cheap file-system answers come first, with fixed texts, then the engine is asked. A pass at
// opening depth is recorded with VouchForFile; while the file still matches that record, a later
// opening check returns as soon as the connection is open. A thorough pass records nothing.
FileVerdict CheckDatabaseFile(const QString& path, CheckDepth depth) {
    // Whole-file work: no handle of the program may stay open on the file.
    ClosePooledConnection();
    const QFileInfo info(path);
    if (!info.exists())
        return {FileFault::Missing, QStringLiteral("The file does not exist.")};
    if (info.isDir())
        return {FileFault::Folder, QStringLiteral("A folder has the name of the file.")};
    if (info.size() == 0)
        return {FileFault::Empty, QStringLiteral("The file is empty.")};
    try {
        Connection connection(
            BuildConnectionString(QStringLiteral("1"), path, QString(), QString(), QString()));
        // Opening the connection has read the header, the application id and the password record.
        if (depth == CheckDepth::Opening && FileUnchangedSinceVouched(path))
            return {};
        // Thorough depth runs integrity_check over the whole file; opening depth runs
        // problemsAtOpening.
        const QStringList problems = depth == CheckDepth::Thorough
                                         ? problemsOf(connection, QStringLiteral("PRAGMA integrity_check"))
                                         : problemsAtOpening(connection);
        // Only the first problem line goes into the detail, however many the check returned.
        if (!problems.isEmpty())
            return {FileFault::Damaged,
                    QStringLiteral("The database file is damaged: %1").arg(problems.first())};
        if (depth == CheckDepth::Opening)
            VouchForFile(path);
        return {};
    } catch (const AppError& e) {
        // Any error from opening or checking becomes a verdict instead of escaping, so a file the
        // engine reports as SQLITE_NOTADB gives NotDatabase.
        return {faultOf(e), e.description()};
    }
}

namespace {

// The copy through a temporary file beside to; verify: check the copy before it takes the name.
void copyThroughTemporary(const QString& from, const QString& to, bool verify,
                          const std::function<void()>& beforeReplace) {
    // The source is opened before the temporary file is made, so an unreadable source leaves
    // nothing behind; this failure carries errFileNotFound whatever the system's reason.
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        throw AppError(
            errFileNotFound,
            QStringLiteral("The file \"%1\" cannot be read: %2").arg(shown(from), source.errorString()));
    QTemporaryFile copy(to + QStringLiteral(".XXXXXX.part"));
    if (!copy.open())
        cannotWrite(to, copy.errorString());
    // The copy takes the permissions of the file it replaces before any byte is written.
    platform::TakePermissionsOf(copy, to);
    copyBytes(source, copy, to);
    // Closed before the check so CheckDatabaseFile can open it by name; QTemporaryFile keeps the
    // file until it is destroyed.
    copy.close();

    if (verify) {
        const FileVerdict verdict = CheckDatabaseFile(copy.fileName());
        if (!verdict.ok())
            refuseCopy(from, to, verdict);
    }
    // The hook runs only after the copy has passed its check, right before the replace.
    if (beforeReplace)
        beforeReplace();
    QString why;
    if (!platform::ReplaceFile(copy.fileName(), to, &why))
        cannotWrite(to, why);
    // Auto-removal is turned off only after a successful replace, so every throw before it leaves
    // the destructor to delete the temporary file.
    copy.setAutoRemove(false);
}

} // namespace

void CopyDatabaseFile(const QString& from, const QString& to, const std::function<void()>& beforeReplace) {
    // Whole-file work: no handle of the program may stay open on the file.
    ClosePooledConnection();
    // Verified: a copy that fails the thorough check never takes the name.
    copyThroughTemporary(from, to, true, beforeReplace);
}

void CopyFileWhole(const QString& from, const QString& to) {
    // Whole-file work: no handle of the program may stay open on the file.
    ClosePooledConnection();
    // Unverified and without a hook, so a damaged source is still copied byte for byte.
    copyThroughTemporary(from, to, false, {});
}

QStringList LeftoverCopies(const QString& to) {
    const QFileInfo target(to);
    QStringList paths;
    const QDir folder = target.absoluteDir();
    for (const QString& name :
         folder.entryList({target.fileName() + QStringLiteral(".??????.part")}, QDir::Files | QDir::Hidden))
        paths << folder.filePath(name);
    return paths;
}

} // namespace storage
