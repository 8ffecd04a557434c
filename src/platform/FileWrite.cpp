/*
 * Carries out writes and renames that fail as a whole instead of in part. WriteAll counts a short
 * write as a failure, SyncToDisk pushes data through Qt's buffer and the system to the disk, and
 * renames and links also sync the folder that holds the new name. A test limit, kept in one static
 * function, can cut any write short.
 */
#include "platform/FileWrite.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

std::function<qint64(const QString&, qint64)>& writeLimit() {
    static std::function<qint64(const QString&, qint64)> limit;
    return limit;
}

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

void setWhy(QString* why, const QString& text) {
    if (why)
        *why = text;
}

// A rename or a new name lasts through a power failure only once the folder that holds it is
// written to the disk as well.
void syncFolderOf(const QString& path) {
    const int fd =
        ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Runs a system call that gives the file at from the name to (rename, link), then makes the name last.
bool applyName(int (*call)(const char*, const char*), const QString& from, const QString& to, QString* why) {
    if (call(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        setWhy(why, systemError(errno));
        return false;
    }
    // A failed folder sync is not reported, because the rename itself has already succeeded.
    syncFolderOf(to);
    return true;
}

} // namespace

QString ShortWriteText(qint64 written, qint64 size) {
    return QStringLiteral("the disk is full: only %1 of %2 bytes could be written").arg(written).arg(size);
}

bool WriteAll(QFileDevice& file, const QByteArray& bytes, QString* why) {
    const qint64 size = bytes.size();
    qint64 allowed = size;
    if (writeLimit())
        allowed = qMin(writeLimit()(file.fileName(), size), size);
    // A limit of -1 makes the write fail with the system's I/O error text; a limit above size is
    // capped to size.
    if (allowed < 0) {
        setWhy(why, systemError(EIO));
        return false;
    }
    const qint64 written = file.write(bytes.constData(), allowed);
    const bool flushed = file.flush();
    // With a limit of 100 on 250 bytes, 100 are written without any error, so the size check still
    // fails and why reads "only 100 of 250 bytes".
    if (written == size && flushed && file.error() == QFileDevice::NoError)
        return true;
    // Qt's own error text comes first; otherwise the write was short, and a -1 from write is shown
    // as 0 bytes.
    if (file.error() != QFileDevice::NoError)
        setWhy(why, file.errorString());
    else
        setWhy(why, ShortWriteText(qMax<qint64>(written, 0), size));
    return false;
}

bool SyncToDisk(QFileDevice& file, QString* why) {
    if (!file.flush()) {
        setWhy(why, file.errorString());
        return false;
    }
    // A device with no system handle (-1) skips fsync and still counts as synced.
    const int fd = file.handle();
    if (fd >= 0 && ::fsync(fd) != 0) {
        setWhy(why, systemError(errno));
        return false;
    }
    return true;
}

bool ReplaceFile(const QString& from, const QString& to, QString* why) {
    return applyName(::rename, from, to, why);
}

bool LinkFile(const QString& existing, const QString& newName, QString* why) {
    return applyName(::link, existing, newName, why);
}

bool TakePermissionsOf(QFileDevice& file, const QString& replaced) {
    struct stat info {};
    mode_t mode = 0;
    if (::stat(QFile::encodeName(replaced).constData(), &info) == 0) {
        // The mask 07777 keeps the permission, setuid, setgid and sticky bits and drops the file
        // type.
        mode = info.st_mode & 07777;
    } else {
        // umask can be read only by setting it, so it is set to 0 and put back at once; a mask of
        // 022 gives 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    return file.handle() >= 0 && ::fchmod(file.handle(), mode) == 0;
}

bool IsSameFile(const QString& a, const QString& b) {
    struct stat first {};
    struct stat second {};
    // Equal device and inode numbers mean one file; a name that cannot be stat'ed makes the answer
    // false.
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

namespace testing {
void SetWriteLimit(std::function<qint64(const QString&, qint64)> limit) {
    writeLimit() = std::move(limit);
}
} // namespace testing

} // namespace platform
