#pragma once
// The file work of the main window's Backup and Restore commands: byte copies of the database
// file, the file dialogs, the time-stamped safety copy kept by a restore, and the check that a
// chosen file is a data file of this program. Failures throw AppError with a description for a message box.
#include <QDateTime>
#include <QString>
#include <functional>

class QWidget;

namespace backup {

// The path the dialogs propose for the setting's value: a drive-letter or backslash path (the
// stored default "c:\\closetry.bkp") becomes the same file name in the home folder.
QString ProposedBackupPath(const QString& setting);

// The file dialogs' filter.
QString Filter();

// Asks for the file to write a backup to, or to restore from, proposing the last backup's path
// (setting "Backup"); "" when the dialog was not confirmed.
QString ChooseFile(QWidget* owner, bool forRestore);

// The clock the safety copy is named after; tests set their own ({} restores the system clock).
void SetClock(std::function<QDateTime()> clock);

// DataPath + "/closetry_" + yymmddhhnnss + ".mdb" for the clock's time. When a file of that name
// already exists (a second restore within the same second), "_2", "_3", ... is added before
// ".mdb", so no earlier safety copy is ever replaced.
QString SafetyCopyPath();

// True when the file opens as a database of this program; otherwise false and why says what
// the engine found.
bool IsProgramDatabase(const QString& path, QString* why);

// Writes a byte copy of from to to, replacing it. The target is written under a temporary name
// and renamed over the old file only when complete, so a failed copy leaves it as it was.
// A journal left by an interrupted write beside from is rolled back into it first, so the copy is
// whole on its own; the file at to is settled the same way, and a journal beside the name to with
// no file of its own is removed, so that no journal is ever applied to the new file.
void CopyFileBytes(const QString& from, const QString& to);

// Restore over an existing database file: settles the backup and the database file (as
// CopyFileBytes does), renames the database file to safetyCopy, waits one second, and copies
// the backup to the database's name. When the copy fails the renamed file is put back before
// the error is thrown; when a file cannot be settled nothing has moved.
void ReplaceDatabase(const QString& backupFile, const QString& databaseFile, const QString& safetyCopy);

} // namespace backup
