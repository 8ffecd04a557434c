// bench_pictures [PHOTO.jpg ...]
//
// Pictures of garments, on a fresh copy of the pristine catalogue:
//   import 12 MP:  one 4000 x 3000 photo file made a garment (decoded upright, the photo column's
//                  picture and the 1600 px copy encoded, both stored), median of 7;
//   import 100:    100 phone photos (4032 x 3024) imported through the garment list's path with its
//                  progress dialog, and the longest time the window went without handling events;
//   cut-out:       the background removed from 1600 px photos: a synthetic striped shirt on a wall
//                  (with how much of the garment is kept and of the background removed), and each
//                  photo given on the command line (the nature photos of /usr/share/backgrounds/mate
//                  when none is given and they are installed), median of 3 each.
// Targets: import 12 MP under 150 ms, import 100 under 20 s, cut-out under 1.5 s.
#include "BenchSupport.h"
#include "SyntheticPhotos.h"
#include "catalogue/CutOut.h"
#include "catalogue/PhotoImporter.h"
#include "catalogue/PictureCopy.h"
#include "platform/AppGlobals.h"
#include "storage/DataAccess.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

using bench::Stats;
using bench::Summarise;

double Milliseconds(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// The processor time this process has used, in milliseconds: on a machine shared with other work the
// wall-clock times above it are longer, this is what the code itself costs.
double CpuMilliseconds() {
    return static_cast<double>(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
}

QString WritePhoto(const QImage& picture, const QString& path) {
    picture.save(path, "JPG", 92);
    return path;
}

// A garment photo of the given size as a camera file.
QString CameraPhoto(int width, int height, quint32 seed, const QString& folder) {
    return WritePhoto(synthetic::Garment(width, height, seed).photo,
                      folder + QStringLiteral("/IMG_%1.jpg").arg(seed, 4, 10, QLatin1Char('0')));
}

void TimeCutOut(const char* what, const QImage& photo, const QImage& mask = {}) {
    const QImage picture = photo.scaled(HighResolutionSide, HighResolutionSide, Qt::KeepAspectRatio,
                                        Qt::SmoothTransformation);
    std::vector<double> times, cpu;
    QImage cut;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = CpuMilliseconds();
        try {
            cut = RemoveBackground(picture);
        } catch (const std::exception& e) {
            std::printf("cut-out  %-28s refused: %s\n", what, e.what());
            return;
        }
        times.push_back(Milliseconds(timer));
        cpu.push_back(CpuMilliseconds() - cpuStart);
    }
    std::printf("cut-out  %-26s %4d x %-4d median %7.1f ms (processor %7.1f ms)", what, picture.width(),
                picture.height(), Summarise(times).median, Summarise(cpu).median);
    if (!mask.isNull()) {
        const synthetic::CutOutScore score = synthetic::Score(cut, mask);
        std::printf("  garment kept %.1f %%, background removed %.1f %%", 100 * score.garmentKept,
                    100 * score.backgroundRemoved);
    }
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    DataPath = folder.path();
    if (!QFile::copy(QStringLiteral(BZE_PRISTINE_DB), DatabasePath())) {
        std::fprintf(stderr, "bench_pictures: no pristine catalogue at %s\n", BZE_PRISTINE_DB);
        return 1;
    }
    QFile::setPermissions(DatabasePath(), QFile::permissions(DatabasePath()) | QFileDevice::WriteOwner);
    const QString photos = folder.filePath(QStringLiteral("photos"));
    QDir().mkpath(photos);

    // One 12-megapixel photo.
    const QString big = CameraPhoto(4000, 3000, 1, photos);
    std::printf("12 MP photo: %lld bytes\n", static_cast<long long>(QFileInfo(big).size()));
    const PhotoImporter importer;
    std::vector<double> importTimes, importCpu;
    for (int i = 0; i < 7; ++i) {
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = CpuMilliseconds();
        importer.ImportFile(big);
        importTimes.push_back(Milliseconds(timer));
        importCpu.push_back(CpuMilliseconds() - cpuStart);
    }
    const Stats one = Summarise(importTimes);
    std::printf("import 12 MP             median %7.1f ms  mean %7.1f ms (processor median %.1f ms)\n", one.median,
                one.mean, Summarise(importCpu).median);
    {
        // Where the time goes.
        QElapsedTimer timer;
        timer.start();
        const QImage upright = ReadUprightPhoto(big);
        const double read = Milliseconds(timer);
        timer.restart();
        PartPhotoBytes(big, upright);
        const double part = Milliseconds(timer);
        timer.restart();
        MakeHighResolutionCopy(upright);
        const double copy = Milliseconds(timer);
        std::printf("  of which: read upright %.1f ms, photo column %.1f ms, 1600 px copy %.1f ms\n", read, part,
                    copy);
    }

    // 100 phone photos through the progress dialog, over a shown window.
    QStringList files;
    for (quint32 seed = 10; seed < 20; ++seed)
        files << CameraPhoto(4032, 3024, seed, photos);
    QStringList hundred;
    for (int i = 0; i < 100; ++i)
        hundred << files.at(i % files.size());
    QWidget window;
    window.resize(800, 600);
    window.show();
    QElapsedTimer sinceEvent;
    double longestGap = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, Milliseconds(sinceEvent));
        sinceEvent.restart();
    });
    tick.start(0);
    sinceEvent.start();
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = CpuMilliseconds();
    const PhotoImporter::Outcome outcome = importer.ImportFilesShowingProgress(hundred, &window);
    const double all = Milliseconds(timer);
    const double allCpu = CpuMilliseconds() - cpuStart;
    tick.stop();
    std::printf("import 100 phone photos  %7.2f s (processor %.2f s, %lld imported), longest time without events "
                "%.0f ms\n",
                all / 1000, allCpu / 1000, static_cast<long long>(outcome.keys.size()), longestGap);

    // Cut-outs.
    const synthetic::GarmentPhoto shirt = synthetic::Garment(1600, 1200, 3);
    TimeCutOut("synthetic shirt", shirt.photo, shirt.mask);
    const synthetic::GarmentPhoto portrait = synthetic::Garment(1200, 1600, 4);
    TimeCutOut("synthetic shirt, portrait", portrait.photo, portrait.mask);
    QStringList real = app.arguments().mid(1);
    if (real.isEmpty()) {
        const QDir mate(QStringLiteral("/usr/share/backgrounds/mate/nature"));
        for (const QString& name : mate.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name))
            real << mate.filePath(name);
    }
    for (const QString& file : real)
        TimeCutOut(QFileInfo(file).fileName().toLocal8Bit().constData(), ReadUprightPhoto(file));

    std::printf("targets: import 12 MP under 150 ms, import 100 under 20 s, cut-out under 1.5 s\n");
    return 0;
}
