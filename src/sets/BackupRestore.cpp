#include "sets/BackupRestore.h"

#include "core/CommonDlg.h"
#include "core/Settings.h"
#include "platform/AppError.h"
#include "platform/AppGlobals.h"
#include "platform/Dialogs.h"
#include "platform/FileWrite.h"
#include "storage/DataAccess.h"
#include "storage/Database.h"
#include "storage/DatabaseFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace backup {
namespace {

// Error numbers of the file commands.
enum : int { errFileIO = 75 };

std::function<QDateTime()>& clock() {
    static std::function<QDateTime()> c;
    return c;
}

// The files the engine may keep beside a database: journals of unfinished writes and the index of
// a write-ahead log.
const QStringList& Companions() {
    static const QStringList suffixes = {QStringLiteral("-journal"), QStringLiteral("-wal"),
                                         QStringLiteral("-shm")};
    return suffixes;
}

// Makes a database file whole on its own: a journal left beside it by an interrupted write is
// rolled back into it (a file without one is left alone). Throws when a journal stays, since
// the file could then only be read correctly with that journal beside it under this very name.
void Settle(const QString& path) {
    if (!SettleDatabaseFile(path))
        throw AppError(errFileIO,
                       QStringLiteral("The data file \"%1\" has an unfinished change that cannot be "
                                      "completed: its journal stays beside it.")
                           .arg(path));
}

// Prepares the place a file is about to be written to: the file there is settled, and files of the
// engine left beside a name that has no file of its own are removed. A journal beside the name
// would otherwise be applied to the new file as if it were the one the journal was made for.
void ClearPlaceFor(const QString& path) {
    if (QFileInfo::exists(path)) {
        Settle(path);
        return;
    }
    for (const QString& suffix : Companions()) {
        QFile stale(path + suffix);
        if (stale.exists() && !stale.remove())
            throw AppError(errFileIO, QStringLiteral("The leftover file \"%1\" cannot be removed: %2")
                                          .arg(stale.fileName(), stale.errorString()));
    }
}

// Keeps the database file under the safety copy's name as well, without a moment in which the
// database's own name is free: a second name for the same file where the file system allows it,
// else a whole byte copy (the file is kept as it is, sound or not). The second name becomes a file
// of its own an instant later, when the restored copy takes the database's name; a start after an
// interruption in between drops it, since it is then the database itself.
void KeepSafetyCopy(const QString& databaseFile, const QString& safetyCopy) {
    QString why;
    if (!platform::LinkFile(databaseFile, safetyCopy, &why))
        storage::CopyFileWhole(databaseFile, safetyCopy);
}

} // namespace

QString ProposedBackupPath(const QString& setting) {
    // The stored default is a drive-letter path ("c:\closetry.bkp"), which names nothing here:
    // propose the same file name in the user's home folder instead.
    QString path = setting;
    const bool driveLetter = path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter();
    if (driveLetter || path.contains(QLatin1Char('\\'))) {
        path.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QString name = QFileInfo(path).fileName();
        return QDir::homePath() + QLatin1Char('/') + (name.isEmpty() ? QStringLiteral("closetry.bkp") : name);
    }
    return path;
}

QString Filter() {
    return QStringLiteral("Zuzaror Ezezezeru backup files|*.bkp;");
}

QString ChooseFile(QWidget* owner, bool forRestore) {
    CommonDlg dialog;
    dialog.DialogTitle =
        forRestore ? QStringLiteral("Restore organizer data file") : QStringLiteral("Create backup file");
    dialog.CancelError = false;
    dialog.Filter = Filter();
    dialog.FileName = ProposedBackupPath(ReadSetting(keys::Backup));
    dialog.FLAGS = 0;
    dialog.hOwner = owner;
    if (forRestore)
        dialog.ShowOpen();
    else
        dialog.ShowSave();
    return dialog.FileName.isEmpty() || dialog.FLAGS == 0 ? QString() : dialog.FileName;
}

void SetClock(std::function<QDateTime()> c) {
    clock() = std::move(c);
}

QString SafetyCopyPath() {
    const QDateTime now = clock() ? clock()() : QDateTime::currentDateTime();
    const QString base =
        DataPath + QStringLiteral("/closetry_") + now.toString(QStringLiteral("yyMMddhhmmss"));
    QString path = base + QStringLiteral(".mdb");
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = base + QLatin1Char('_') + QString::number(n) + QStringLiteral(".mdb");
    return path;
}

QString RefusalOf(const QString& path) {
    const storage::FileVerdict verdict = storage::CheckDatabaseFile(path);
    QString what;
    switch (verdict.fault) {
    case storage::FileFault::None:
        return QString();
    case storage::FileFault::Damaged:
        what = QStringLiteral("is damaged");
        break;
    case storage::FileFault::Locked:
        what = QStringLiteral("is in use by another program");
        break;
    case storage::FileFault::Unreadable:
        what = QStringLiteral("cannot be read");
        break;
    default:
        what = QStringLiteral("is not a data file of this program");
        break;
    }
    return QStringLiteral("The file \"%1\" %2, so nothing was restored. Your data are unchanged.\n\n%3")
        .arg(QDir::toNativeSeparators(path), what, verdict.detail);
}

void CopyDataFile(const QString& from, const QString& to) {
    Settle(from);
    ClearPlaceFor(to);
    storage::CopyDatabaseFile(from, to);
}

void ReplaceDatabase(const QString& backupFile, const QString& databaseFile, const QString& safetyCopy) {
    // Both files whole before anything moves: the safety copy needs no journal, and none is left
    // under the database's name to be applied to the restored file.
    Settle(backupFile);
    Settle(databaseFile);
    ClearPlaceFor(safetyCopy);
    bool kept = false;
    try {
        // The database keeps its name until the checked copy of the backup replaces it in one
        // rename, so an interruption at any point leaves a whole database under its name.
        storage::CopyDatabaseFile(backupFile, databaseFile, [&] {
            platform::WaitSeconds(1);
            KeepSafetyCopy(databaseFile, safetyCopy);
            kept = true;
        });
    } catch (const AppError&) {
        if (kept)
            QFile::remove(safetyCopy);
        throw;
    }
}

} // namespace backup
