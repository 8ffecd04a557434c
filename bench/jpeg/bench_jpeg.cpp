// Usage: bench_jpeg [--runs N] [--picture FILE] [--write-picture FILE] [--ours-only] [WIDTHxHEIGHT ...]
// Encodes each size with our encoder (sampling from a QImage and saving the file) and with cjpeg
// -quality 90 -sample 2x2 -optimize -dct float (reading a PPM file), several runs each, and reports
// the median time, the bytes and the PSNR of the decoded result (djpeg) against the source.
// Times are wall-clock and CPU (user + system) milliseconds; CPU time is the steadier figure on a
// busy machine. cjpeg's time includes starting the process; the start-up line measures that on an
// 8x8 picture.
#include "JpegFixture.h"
#include "jpeg/PictureSurface.h"
#include "jpeg/cJpeg.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

struct Timing {
    double wallMs = -1;
    double cpuMs = -1;
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

Timing Median(const std::vector<Timing>& timings) {
    std::vector<double> wall, cpu;
    for (const Timing& t : timings) {
        wall.push_back(t.wallMs);
        cpu.push_back(t.cpuMs);
    }
    return {Median(wall), Median(cpu)};
}

double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double Ms(const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; }

Timing RunProcess(const QString& program, const QStringList& arguments) {
    std::vector<QByteArray> storage{QFile::encodeName(program)};
    for (const QString& a : arguments)
        storage.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    for (QByteArray& s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return {};
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double wall = timer.nsecsElapsed() / 1e6;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return {wall, Ms(usage.ru_utime) + Ms(usage.ru_stime)};
}

// Our whole encoding; `sampleMs` gets the CPU time spent in SampleHDC.
Timing EncodeOurs(const QImage& picture, const QString& path, double* sampleMs = nullptr) {
    QFile::remove(path);
    QElapsedTimer timer;
    timer.start();
    const double cpu = ProcessCpuMs();
    jpeg::cJpeg encoder;
    encoder.Quality(90);
    encoder.SetSamplingFrequencies(2, 2, 1, 1, 1, 1);
    jpeg::PictureSurface surface(picture);
    encoder.SampleHDC(surface, picture.width(), picture.height(), 0, 0);
    if (sampleMs != nullptr)
        *sampleMs = ProcessCpuMs() - cpu;
    const int result = jpeg::SaveFile(encoder, path);
    const Timing timing{timer.nsecsElapsed() / 1e6, ProcessCpuMs() - cpu};
    return result == 0 ? timing : Timing{};
}

QStringList CjpegArguments(const QString& out, const QString& in) {
    return {QStringLiteral("-quality"), QStringLiteral("90"), QStringLiteral("-sample"), QStringLiteral("2x2"),
            QStringLiteral("-optimize"), QStringLiteral("-dct"), QStringLiteral("float"), QStringLiteral("-outfile"),
            out, in};
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int runs = 0;
    bool oursOnly = false;
    QString writePicture;
    QImage source;
    QList<QSize> sizes;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            runs = args[++i].toInt();
        else if (args[i] == QLatin1String("--picture") && i + 1 < args.size())
            source = QImage(args[++i]).convertToFormat(QImage::Format_RGB32);
        else if (args[i] == QLatin1String("--write-picture") && i + 1 < args.size())
            writePicture = args[++i];
        else if (args[i] == QLatin1String("--ours-only"))
            oursOnly = true;
        else if (const QStringList wh = args[i].split(QLatin1Char('x')); wh.size() == 2)
            sizes.append(QSize(wh[0].toInt(), wh[1].toInt()));
    }
    if (sizes.isEmpty())
        sizes = {QSize(240, 270), QSize(1600, 1200), QSize(4000, 3000)};
    const QString cjpeg = QStandardPaths::findExecutable(QStringLiteral("cjpeg"));
    if (cjpeg.isEmpty() && !oursOnly) {
        std::fprintf(stderr, "cjpeg not found\n");
        return 1;
    }
    QTemporaryDir dir;

    if (!oursOnly) {
        const QString tinyPpm = dir.filePath(QStringLiteral("tiny.ppm"));
        jpegtest::SyntheticPhoto(8, 8).convertToFormat(QImage::Format_RGB888).save(tinyPpm, "PPM");
        std::vector<Timing> t;
        for (int i = 0; i < 21; ++i)
            t.push_back(RunProcess(cjpeg, CjpegArguments(dir.filePath(QStringLiteral("tiny.jpg")), tinyPpm)));
        const Timing startup = Median(t);
        std::printf("cjpeg start-up (8x8 picture): %.2f ms wall, %.2f ms CPU\n", startup.wallMs, startup.cpuMs);
    }
    std::printf("%-10s | %17s | %17s | %6s | %9s %9s %6s | %7s %7s\n", "", "ours ms", "cjpeg ms", "time",
                "ours", "cjpeg", "", "ours", "cjpeg");
    std::printf("%-10s | %8s %8s | %8s %8s | %6s | %9s %9s %6s | %7s %7s\n", "size", "wall", "CPU", "wall", "CPU",
                "ratio", "bytes", "bytes", "diff", "dB", "dB");
    for (const QSize& size : sizes) {
        const QImage picture = source.isNull() ? jpegtest::SyntheticPhoto(size.width(), size.height())
                                               : source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (!writePicture.isEmpty())
            picture.save(writePicture);
        const int n = runs > 0 ? runs : (size.width() * size.height() > 4000000 ? 7 : 21);
        const QString ours = dir.filePath(QStringLiteral("ours.jpg"));
        std::vector<Timing> oursTimes, cjpegTimes;
        std::vector<double> sampleMs(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            oursTimes.push_back(EncodeOurs(picture, ours, &sampleMs[static_cast<std::size_t>(i)]));
        const Timing oursMedian = Median(oursTimes);
        const qint64 oursBytes = QFileInfo(ours).size();
        const double oursPsnr = jpegtest::Psnr(jpegtest::DecodeWithDjpeg(ours), picture);
        if (oursOnly) {
            std::printf("%4dx%-5d | %8.2f %8.2f | %17s | %6s | %9lld %9s %6s | %7.2f %7s   (SampleHDC %.2f ms CPU)\n",
                        size.width(), size.height(), oursMedian.wallMs, oursMedian.cpuMs, "-", "-",
                        static_cast<long long>(oursBytes), "-", "-", oursPsnr, "-", Median(sampleMs));
            continue;
        }
        const QString ppm = dir.filePath(QStringLiteral("source.ppm"));
        picture.convertToFormat(QImage::Format_RGB888).save(ppm, "PPM");
        const QString theirs = dir.filePath(QStringLiteral("cjpeg.jpg"));
        for (int i = 0; i < n; ++i)
            cjpegTimes.push_back(RunProcess(cjpeg, CjpegArguments(theirs, ppm)));
        const Timing cjpegMedian = Median(cjpegTimes);
        const qint64 cjpegBytes = QFileInfo(theirs).size();
        const double cjpegPsnr = jpegtest::Psnr(jpegtest::DecodeWithDjpeg(theirs), picture);
        std::printf("%4dx%-5d | %8.2f %8.2f | %8.2f %8.2f | %5.2fx | %9lld %9lld %+5.1f%% | %7.2f %7.2f\n",
                    size.width(), size.height(), oursMedian.wallMs, oursMedian.cpuMs, cjpegMedian.wallMs,
                    cjpegMedian.cpuMs, cjpegMedian.cpuMs / oursMedian.cpuMs, static_cast<long long>(oursBytes),
                    static_cast<long long>(cjpegBytes), 100.0 * (oursBytes - cjpegBytes) / cjpegBytes, oursPsnr,
                    cjpegPsnr);
    }
    std::printf("ratio: cjpeg's CPU time / ours (above 1: ours is faster); diff: our bytes against cjpeg's.\n");
    return 0;
}
