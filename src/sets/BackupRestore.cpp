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

// The files the engine may keep beside a database: they belong to it and travel with it.
const QStringList& Companions() {
    static const QStringList suffixes = {QStringLiteral("-journal"), QStringLiteral("-wal"),
                                         QStringLiteral("-shm")};
    return suffixes;
}

void RenameWithCompanions(const QString& from, const QString& to) {
    QFile file(from);
    if (!file.rename(to))
        throw AppError(errFileIO, QStringLiteral("The file \"%1\" cannot be renamed to \"%2\": %3")
                                      .arg(from, to, file.errorString()));
    for (const QString& suffix : Companions())
        if (QFileInfo::exists(from + suffix))
            QFile::rename(from + suffix, to + suffix);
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
    RenameWithCompanions(databaseFile, safetyCopy);
    platform::WaitSeconds(1);
    try {
        CopyFileBytes(sameFile ? safetyCopy : backupFile, databaseFile);
    } catch (const AppError&) {
        QFile::remove(databaseFile);
        RenameWithCompanions(safetyCopy, databaseFile);
        throw;
    }
}

} // namespace backup
