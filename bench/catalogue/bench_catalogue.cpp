// bench_catalogue [--cold] [catalogue.mdb]
//
// The garment list window (default size) on a copy of the large generated catalogue (made with
// gencatalogue when no file is given: 10,000 garments with photos):
//   open:   constructing and loading the window until its grid is filled and painted;
//   select: moving the selection to another garment (name, photo through its temporary file, wear
//           dates, sets) and the repaint.
// Prints the median and the mean of each in milliseconds, and the bytes the process read per
// operation (all photos together are some 200 MB; one is about 20 KB).
// --cold drops the database file's pages from the system's file cache before each operation, as
// after a restart (other files, the program's libraries among them, stay cached).
#include "BenchSupport.h"
#include "catalogue/frmClothes.h"
#include "controls/FlexGrid.h"
#include "platform/AppGlobals.h"
#include "storage/DataAccess.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

using bench::PrepareCatalogue;
using bench::Stats;
using bench::Summarise;

// Bytes the process has read so far (read(2) and pread(2) calls, cached or not).
qint64 BytesRead() {
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

// Writes the file's pages out and asks the system to forget them.
void DropFromCache(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

void Print(const char* what, const Stats& time, const Stats& bytes) {
    std::printf("%-8s median %7.2f ms  mean %7.2f ms  read %9.0f bytes (median)\n", what, time.median,
                time.mean, bytes.median);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool cold = args.removeAll(QStringLiteral("--cold")) > 0;
    QTemporaryDir folder;
    DataPath = folder.path();
    if (!PrepareCatalogue(args.value(0), DatabasePath())) {
        std::fprintf(stderr, "bench_catalogue: no catalogue (give one: bench_catalogue <file.mdb>)\n");
        return 1;
    }
    QFile::setPermissions(DatabasePath(), QFile::permissions(DatabasePath()) | QFileDevice::WriteOwner);

    // Opening: a new window each time, as the main window opens it.
    std::vector<double> openTimes, openBytes;
    int rows = 0;
    for (int i = 0; i < 11; ++i) {
        if (cold)
            DropFromCache(DatabasePath());
        const qint64 before = BytesRead();
        QElapsedTimer timer;
        timer.start();
        auto window = std::make_unique<frmClothes>();
        window->Load();
        window->show();
        window->repaint();
        openTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
        openBytes.push_back(double(BytesRead() - before));
        rows = window->DataGrid1->Rows() - 1;
        window->reject();
        app.processEvents();
    }

    // Moving the selection among the rows in view and beyond.
    frmClothes window;
    window.Load();
    window.show();
    app.processEvents();
    std::vector<double> selectTimes, selectBytes;
    for (int i = 0; i < 60; ++i) {
        const int row = 1 + (i * 7919) % rows;
        if (cold)
            DropFromCache(DatabasePath());
        const qint64 before = BytesRead();
        QElapsedTimer timer;
        timer.start();
        window.DataGrid1->SetRow(row);
        window.repaint();
        selectTimes.push_back(double(timer.nsecsElapsed()) / 1e6);
        selectBytes.push_back(double(BytesRead() - before));
    }

    std::printf("garment list: %d garments%s\n", rows, cold ? " (database file not cached)" : "");
    Print("open", Summarise(openTimes), Summarise(openBytes));
    Print("select", Summarise(selectTimes), Summarise(selectBytes));
    std::printf("targets: open under 300 ms, select under 50 ms\n");
    return 0;
}
