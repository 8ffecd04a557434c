#include "sets/BackupRestore.h"

#include "core/CommonDlg.h"
#include "core/Settings.h"
#include "platform/AppError.h"
#include "platform/AppGlobals.h"
#include "platform/Dialogs.h"
#include "storage/DataAccess.h"
#include "storage/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace backup {
namespace {

// Error numbers of the file commands.
enum : int { errFileIO = 75, errFileNotFound = 53 };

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

void Rename(const QString& from, const QString& to) {
    QFile file(from);
    if (!file.rename(to))
        throw AppError(errFileIO, QStringLiteral("The file \"%1\" cannot be renamed to \"%2\": %3")
                                      .arg(from, to, file.errorString()));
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

bool IsProgramDatabase(const QString& path, QString* why) {
    try {
        storage::Connection probe(
            BuildConnectionString(QStringLiteral("1"), path, QString(), QString(), QString()));
        return true;
    } catch (const AppError& e) {
        if (why)
            *why = e.description();
        return false;
    }
}

void CopyFileBytes(const QString& from, const QString& to) {
    Settle(from);
    ClearPlaceFor(to);
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        throw AppError(errFileNotFound,
                       QStringLiteral("The file \"%1\" cannot be read: %2").arg(from, source.errorString()));
    QSaveFile target(to);
    target.setDirectWriteFallback(true);
    if (!target.open(QIODevice::WriteOnly))
        throw AppError(errFileIO,
                       QStringLiteral("The file \"%1\" cannot be written: %2").arg(to, target.errorString()));
    constexpr qint64 kChunk = 1 << 20;
    while (!source.atEnd()) {
        const QByteArray bytes = source.read(kChunk);
        if (bytes.isEmpty() && source.error() != QFileDevice::NoError)
            throw AppError(
                errFileIO,
                QStringLiteral("The file \"%1\" cannot be read: %2").arg(from, source.errorString()));
        if (target.write(bytes) != bytes.size())
            break;
    }
    if (!target.commit())
        throw AppError(errFileIO,
                       QStringLiteral("The file \"%1\" cannot be written: %2").arg(to, target.errorString()));
}

void ReplaceDatabase(const QString& backupFile, const QString& databaseFile, const QString& safetyCopy) {
    // Choosing the database file itself restores what is now the safety copy.
    const bool sameFile =
        QFileInfo(backupFile).canonicalFilePath() == QFileInfo(databaseFile).canonicalFilePath();
    // Both files whole before anything moves: the safety copy needs no journal, and none is left
    // under the database's name to be applied to the restored file.
    Settle(backupFile);
    Settle(databaseFile);
    ClearPlaceFor(safetyCopy);
    Rename(databaseFile, safetyCopy);
    platform::WaitSeconds(1);
    try {
        CopyFileBytes(sameFile ? safetyCopy : backupFile, databaseFile);
    } catch (const AppError&) {
        QFile::remove(databaseFile);
        Rename(safetyCopy, databaseFile);
        throw;
    }
}

} // namespace backup
