#pragma once
// Whole database files: whether a file is a sound database of this program, and copies of one that
// reach their place only complete and checked.
#include <QString>
#include <QStringList>
#include <functional>

namespace storage {

enum class FileFault {
    None,
    Missing,       // no file of that name
    Folder,        // a folder has the name
    Empty,         // zero bytes
    NotDatabase,   // not a database file at all
    NotOurs,       // a database, but not one of this program
    Damaged,       // one of ours with damaged pages
    Locked,        // another program holds it locked
    WrongPassword, // protected with another password
    Unreadable,    // the system refuses to open or read it
};

struct FileVerdict {
    FileFault fault = FileFault::None;
    QString detail; // what the engine or the check found, for the user to read
    bool ok() const { return fault == FileFault::None; }
};

enum class CheckDepth {
    // Every page the windows read at their opening: each table is checked whole (PRAGMA
    // quick_check) except a table with long binary values (photos), of which every row's other
    // values and every index are read; a photo itself is read when it is shown. Cheap enough for
    // every start, whatever the number of photos. A pass is recorded beside the file (VouchForFile
    // in Database.h) and kept up to date by the program's own writes; while the file matches that
    // record, nobody else has written it since, and opening it (header, application id, password)
    // is the whole check: a start costs the same whatever the catalogue's size.
    Opening,
    // Every page of the file, every index compared with its table (PRAGMA integrity_check).
    Thorough,
};

// Opens the file as the program's database, with the program's password, and checks it.
FileVerdict CheckDatabaseFile(const QString& path, CheckDepth depth = CheckDepth::Thorough);

// Copies the file at from to the name to through a temporary file beside it: every write is checked
// (a full disk is an error), the copy is flushed to the disk and checked thoroughly, then
// beforeReplace runs, and only then does the copy take the name to, replacing a file there in one
// rename. Throws AppError naming the file that could not be read or written, or saying what is
// wrong with the copy; the file at to is then as it was and the temporary file is gone.
void CopyDatabaseFile(const QString& from, const QString& to,
                      const std::function<void()>& beforeReplace = {});

// The same copy without the check, for a copy that must keep whatever the file holds, sound or not.
void CopyFileWhole(const QString& from, const QString& to);

// Temporary files of copies to the name to that never got that name (the program was killed or the
// power failed on the way): full paths.
QStringList LeftoverCopies(const QString& to);

} // namespace storage
