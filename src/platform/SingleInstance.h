#pragma once
// One running copy of the program per data folder. The copy that starts first holds a lock file
// in the folder for as long as it runs; a lock left behind by a copy that ended without releasing
// it (a crash, a kill, a power failure) belongs to no running process and is taken over.
#include <QString>

namespace platform {

// The name of the lock file in the data folder.
QString LockFileName();

struct FolderLock {
    bool held = false;      // this process holds the folder's lock now
    bool otherCopy = false; // another running copy holds it
    qint64 ownerPid = 0;    // that copy's process id, when known
    QString ownerHost;      // and the machine it runs on
};

// Takes the lock of the folder for this process, giving up a lock it held on another folder. When
// the lock file cannot be made at all (nothing is known to be running on the folder) the result is
// neither held nor otherCopy.
FolderLock LockDataFolder(const QString& folder);
// Gives up the lock this process holds, if any.
void UnlockDataFolder();

} // namespace platform
