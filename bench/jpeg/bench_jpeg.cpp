// Usage: bench_jpeg [--runs N] [--picture FILE] [--write-picture FILE] [--ours-only] [WIDTHxHEIGHT ...]
// Encodes each size (default 240x270, 1600x1200, 4000x3000; photo-like pictures, or FILE scaled)
// with our encoder at quality 90, 2x2 sampling (sampling from a QImage and saving the file) and
// with cjpeg -sample 2x2 -optimize -dct float (reading a PPM file), once with -quality 90 and once
// with our own quantisation tables (-qtables: equal size and quality). Reports the median time of
// several runs, the bytes and the PSNR of the decoded file (djpeg) against the source.
// Times are wall-clock and CPU (user + system) milliseconds; CPU time is the steadier figure on a
// busy machine. cjpeg's time includes starting the process; the start-up line measures that on an
// 8x8 picture.
#include "JpegFixture.h"
#include "jpeg/JpegTables.h"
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

double Ms(const timeval& t) {
    return t.tv_sec * 1e3 + t.tv_usec / 1e3;
}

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

QStringList CjpegArguments(const QString& out, const QString& in, const QString& qtables = {}) {
    QStringList arguments{QStringLiteral("-sample"),
                          QStringLiteral("2x2"),
                          QStringLiteral("-optimize"),
                          QStringLiteral("-dct"),
                          QStringLiteral("float"),
                          QStringLiteral("-outfile"),
                          out};
    if (qtables.isEmpty())
        arguments << QStringLiteral("-quality") << QStringLiteral("90");
    else
        arguments << QStringLiteral("-qtables") << qtables;
    return arguments << in;
}

// Our file's quantisation tables in cjpeg's -qtables form (natural order).
bool WriteTables(const QString& jpegPath, const QString& tablesPath) {
    QFile in(jpegPath);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const auto zigzag = jpeg::MakeZigzag();
    QByteArray text;
    for (const jpegtest::Segment& s : jpegtest::ParseJpeg(in.readAll()).segments) {
        if (s.marker != 0xDB)
            continue;
        for (std::size_t n = 0; n < 64; ++n)
            text += QByteArray::number(quint8(s.payload.at(1 + zigzag[n]))) + (n % 8 == 7 ? "\n" : " ");
    }
    QFile out(tablesPath);
    return out.open(QIODevice::WriteOnly) && out.write(text) == text.size();
}

void PrintRow(const char* size, const char* encoder, Timing t, qint64 bytes, double psnr) {
    std::printf("%-10s %-22s %9.2f %9.2f %10lld %8.2f\n", size, encoder, t.wallMs, t.cpuMs,
                static_cast<long long>(bytes), psnr);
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
    const QString tinyPpm = dir.filePath(QStringLiteral("tiny.ppm"));
    jpegtest::SyntheticPhoto(8, 8).convertToFormat(QImage::Format_RGB888).save(tinyPpm, "PPM");

    std::printf("%-10s %-22s %9s %9s %10s %8s\n", "size", "encoder", "wall ms", "CPU ms", "bytes", "PSNR dB");
    for (const QSize& size : sizes) {
        const QImage picture = source.isNull()
                                   ? jpegtest::SyntheticPhoto(size.width(), size.height())
                                   : source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (!writePicture.isEmpty())
            picture.save(writePicture);
        const int n = runs > 0 ? runs : (size.width() * size.height() > 4000000 ? 7 : 21);
        const QByteArray label = QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toLatin1();

        const QString ours = dir.filePath(QStringLiteral("ours.jpg"));
        std::vector<Timing> times;
        std::vector<double> sampleMs(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            times.push_back(EncodeOurs(picture, ours, &sampleMs[static_cast<std::size_t>(i)]));
        const Timing oursTime = Median(times);
        PrintRow(label.constData(), "ours", oursTime, QFileInfo(ours).size(),
                 jpegtest::Psnr(jpegtest::DecodeWithDjpeg(ours), picture));
        std::printf("%-10s %-22s %9s %9.2f\n", "", "  of which SampleHDC", "", Median(sampleMs));
        if (oursOnly)
            continue;

        const QString ppm = dir.filePath(QStringLiteral("source.ppm"));
        const QString tables = dir.filePath(QStringLiteral("tables.txt"));
        picture.convertToFormat(QImage::Format_RGB888).save(ppm, "PPM");
        WriteTables(ours, tables);
        for (const QString& qtables : {QString(), tables}) {
            const QString theirs = dir.filePath(QStringLiteral("cjpeg.jpg"));
            times.clear();
            for (int i = 0; i < n; ++i)
                times.push_back(RunProcess(cjpeg, CjpegArguments(theirs, ppm, qtables)));
            const Timing t = Median(times);
            PrintRow("", qtables.isEmpty() ? "cjpeg -quality 90" : "cjpeg, our tables", t,
                     QFileInfo(theirs).size(), jpegtest::Psnr(jpegtest::DecodeWithDjpeg(theirs), picture));
            std::printf("%-10s %-22s %8.2fx\n", "", "  CPU time / ours", t.cpuMs / oursTime.cpuMs);
        }
    }
    if (!oursOnly) {
        std::vector<Timing> t;
        for (int i = 0; i < 21; ++i)
            t.push_back(RunProcess(cjpeg, CjpegArguments(dir.filePath(QStringLiteral("tiny.jpg")), tinyPpm)));
        const Timing startup = Median(t);
        std::printf(
            "cjpeg's times include starting the process: %.2f ms wall, %.2f ms CPU for an 8x8 picture.\n",
            startup.wallMs, startup.cpuMs);
    }
    return 0;
}
