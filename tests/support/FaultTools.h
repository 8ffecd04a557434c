#pragma once
// Faults made real for tests: a database file with one page overwritten by garbage, and a child
// process that stops at a chosen point and is killed there (or keeps holding what it took).
#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
#include <QString>
#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace faults {

// The page size a database file's header records.
inline int PageSize(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray header = f.read(100);
    if (header.size() < 100)
        return 0;
    const int size = (static_cast<unsigned char>(header[16]) << 8) | static_cast<unsigned char>(header[17]);
    return size == 1 ? 65536 : size;
}

inline int PageCount(const QString& path) {
    const int size = PageSize(path);
    return size > 0 ? static_cast<int>(QFile(path).size() / size) : 0;
}

// Writes garbage over the whole of one page (numbered from 1, as the engine numbers them).
inline bool OverwritePage(const QString& path, int page) {
    const int size = PageSize(path);
    QFile f(path);
    if (size <= 0 || page < 1 || !f.open(QIODevice::ReadWrite) || !f.seek(qint64(page - 1) * size))
        return false;
    QByteArray garbage(size, Qt::Uninitialized);
    QRandomGenerator random(static_cast<quint32>(page));
    for (char& b : garbage)
        b = static_cast<char>(random.bounded(256));
    return f.write(garbage) == size;
}

// Runs work in a child process. The work calls stop() where it is to be halted: the child tells the
// parent and waits there to be killed. waitStopped() is false when the child ended without stopping.
class ChildProcess {
public:
    explicit ChildProcess(const std::function<void(const std::function<void()>& stop)>& work) {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            const int fd = fds[1];
            work([fd] {
                const char c = 's';
                [[maybe_unused]] const ssize_t n = ::write(fd, &c, 1);
                for (;;)
                    ::pause();
            });
            ::_exit(0);
        }
        ::close(fds[1]);
        readFd_ = fds[0];
    }
    ~ChildProcess() {
        kill();
        if (readFd_ >= 0)
            ::close(readFd_);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    qint64 pid() const { return pid_; }
    bool waitStopped() {
        char c = 0;
        return pid_ > 0 && ::read(readFd_, &c, 1) == 1;
    }
    // kill -9, as a crash or a power failure ends a process: nothing of its own is cleaned up.
    void kill() {
        if (pid_ <= 0)
            return;
        ::kill(static_cast<pid_t>(pid_), SIGKILL);
        int status = 0;
        ::waitpid(static_cast<pid_t>(pid_), &status, 0);
        pid_ = 0;
    }

private:
    qint64 pid_ = 0;
    int readFd_ = -1;
};

} // namespace faults
