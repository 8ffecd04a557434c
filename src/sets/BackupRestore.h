#pragma once
// The file work of the main window's Backup and Restore commands: byte copies of the database
// file, the file dialogs, the time-stamped safety copy kept by a restore, and the check that a
// chosen file is a sound data file of this program. Failures throw AppError with a description
// for a message box.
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

// "" when the file is a sound data file of this program (every page read and checked); otherwise
// the message that refuses to restore it, naming the file and what is wrong with it.
QString RefusalOf(const QString& path);

// Copies the data file from to the name to. The copy is written under a temporary name beside to,
// every write checked, then read back and checked as a sound data file of this program, and only
// then renamed over the old file, so a failed copy (a full disk, a damaged original) leaves it as it
// was. A journal left by an interrupted write beside from is rolled back into it first, so the copy
// is whole on its own; the file at to is settled the same way, and a journal beside the name to
// with no file of its own is removed, so that no journal is ever applied to the new file.
void CopyDataFile(const QString& from, const QString& to);

// Restore over an existing database file: settles the backup and the database file (as
// CopyDataFile does), writes and checks a copy of the backup beside the database, waits one
// second, keeps the database under the name safetyCopy as well, and renames the copy over the
// database. The database's name never stands empty: an interruption leaves the old or the restored
// file there. On failure nothing has changed (no safety copy either).
void ReplaceDatabase(const QString& backupFile, const QString& databaseFile, const QString& safetyCopy);

} // namespace backup
