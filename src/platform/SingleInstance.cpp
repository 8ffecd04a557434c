#include "platform/SingleInstance.h"

#include <QDir>
#include <QLockFile>
#include <memory>

namespace platform {
namespace {

struct Held {
    QString folder;
    std::unique_ptr<QLockFile> lock;
};

Held& held() {
    static Held h;
    return h;
}

} // namespace

QString LockFileName() {
    return QStringLiteral("closetry.lock");
}

FolderLock LockDataFolder(const QString& folder) {
    FolderLock result;
    const QString canonical = QDir(folder).canonicalPath();
    if (held().lock && held().folder == canonical) {
        result.held = true;
        return result;
    }
    UnlockDataFolder();
    auto lock = std::make_unique<QLockFile>(folder + QLatin1Char('/') + LockFileName());
    // A lock file of a running copy is never stale, however old; one whose process is gone is stale at
    // once. The age is only a last resort for a lock made on another machine sharing the folder.
    lock->setStaleLockTime(24 * 60 * 60 * 1000);
    if (lock->tryLock(0)) {
        held() = {canonical, std::move(lock)};
        result.held = true;
        return result;
    }
    if (lock->error() == QLockFile::LockFailedError) {
        result.otherCopy = true;
        QString application;
        lock->getLockInfo(&result.ownerPid, &result.ownerHost, &application);
    }
    return result;
}

void UnlockDataFolder() {
    if (held().lock)
        held().lock->unlock();
    held() = {};
}

} // namespace platform
