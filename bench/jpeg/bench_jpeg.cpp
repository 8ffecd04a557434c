// Usage: bench_jpeg [--runs N] [--photo FILE]... [--no-instructions] [WIDTHxHEIGHT ...]
//
// Our encoder against libjpeg-turbo's default mode (what plain `cjpeg -quality 90 -sample 2x2`
// does: standard tables, one pass), both at quality 90 with 2x2 sampling, on three pictures per size
// (default 240x270, 1600x1200, 4000x3000) made from real photographs: each photo scaled down, or a
// mosaic of four where the size is larger than the photos (the photos default to those of Debian's
// mate-backgrounds package). Reports, with runs interleaved and medians taken:
//   - in-process encoding, picture in memory to file on disk: ours (cJpeg through the picture
//     surface) and libjpeg-turbo (linked into this benchmark only) from the same pixels;
//   - whole processes on a PPM file: jpegenc against cjpeg, and their peak memory;
//   - the extra memory one in-process encoding takes (peak RSS above the RSS before it);
//   - instructions per pixel of one encoding, counted by callgrind (when valgrind is installed);
// and closes with the ratios against their targets. Times are CPU milliseconds (user + system;
// the steadier figure on a busy machine), with the wall-clock milliseconds beside them.
#include "JpegFixture.h"
#include "jpeg/PictureSurface.h"
#include "jpeg/cJpeg.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <ctime>
#include <jpeglib.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kQuality = 90;

// Real photographs (mate-backgrounds); each size is timed on three pictures made from them.
const char* const kDefaultPhotos[] = {
    "/usr/share/backgrounds/mate/nature/LadyBird.jpg",  "/usr/share/backgrounds/mate/nature/Garden.jpg",
    "/usr/share/backgrounds/mate/nature/Wood.jpg",      "/usr/share/backgrounds/mate/nature/GreenMeadow.jpg",
    "/usr/share/backgrounds/mate/nature/YellowFlower.jpg"};

struct Timing {
    double wallMs = -1;
    double cpuMs = -1;
    long peakKb = 0; // peak resident set of a process
};

double Median(std::vector<double> values) {
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Series {
    std::vector<double> wall, cpu;
    long peakKb = 0;
    bool failed = false;
    void Add(const Timing& t) {
        failed = failed || t.cpuMs < 0;
        wall.push_back(t.wallMs);
        cpu.push_back(t.cpuMs);
        peakKb = std::max(peakKb, t.peakKb);
    }
    double Cpu() const { return failed ? -1 : Median(cpu); }
    double Wall() const { return failed ? -1 : Median(wall); }
};

double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double Ms(const timeval& t) {
    return t.tv_sec * 1e3 + t.tv_usec / 1e3;
}

// Processes are started by a small helper forked at the very start: a process started from the
// benchmark itself would report the benchmark's own (large) peak memory as its own.
class Spawner {
public:
    Spawner() {
        int requests[2], replies[2];
        if (pipe(requests) != 0 || pipe(replies) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(requests[1]);
            close(replies[0]);
            Serve(requests[0], replies[1]);
            _exit(0);
        }
        close(requests[0]);
        close(replies[1]);
        to_ = requests[1];
        from_ = replies[0];
    }
    ~Spawner() {
        if (pid_ > 0) {
            close(to_);
            close(from_);
            waitpid(pid_, nullptr, 0);
        }
    }

    Timing Run(const QString& program, const QStringList& arguments) {
        QByteArray request = QFile::encodeName(program) + '\0';
        for (const QString& a : arguments)
            request += QFile::encodeName(a) + '\0';
        const quint32 length = static_cast<quint32>(request.size());
        Timing t;
        if (pid_ <= 0 || !WriteAll(to_, &length, sizeof length) || !WriteAll(to_, request.constData(), length) ||
            !ReadAll(from_, &t, sizeof t))
            return {};
        return t;
    }

private:
    static bool WriteAll(int fd, const void* data, std::size_t size) {
        return write(fd, data, size) == static_cast<ssize_t>(size);
    }
    static bool ReadAll(int fd, void* data, std::size_t size) {
        auto* bytes = static_cast<char*>(data);
        while (size > 0) {
            const ssize_t n = read(fd, bytes, size);
            if (n <= 0)
                return false;
            bytes += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }
    static void Serve(int in, int out) {
        quint32 length = 0;
        while (ReadAll(in, &length, sizeof length)) {
            std::vector<char> request(length);
            if (!ReadAll(in, request.data(), length))
                return;
            std::vector<char*> argv;
            for (std::size_t at = 0; at < length; at += std::strlen(request.data() + at) + 1)
                argv.push_back(request.data() + at);
            argv.push_back(nullptr);
            timespec start{}, end{};
            clock_gettime(CLOCK_MONOTONIC, &start);
            Timing t;
            pid_t pid = 0;
            if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0) {
                int status = 0;
                rusage usage{};
                wait4(pid, &status, 0, &usage);
                clock_gettime(CLOCK_MONOTONIC, &end);
                if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
                    t = {(end.tv_sec - start.tv_sec) * 1e3 + (end.tv_nsec - start.tv_nsec) / 1e6,
                         Ms(usage.ru_utime) + Ms(usage.ru_stime), usage.ru_maxrss};
            }
            if (!WriteAll(out, &t, sizeof t))
                return;
        }
    }

    pid_t pid_ = -1;
    int to_ = -1, from_ = -1;
};

// --- The two encoders in this process: the picture in memory to a file.

// Ours, as the program calls it. Kept out of line so callgrind can count just this call.
__attribute__((noinline)) bool EncodeOurs(const QImage& picture, const QString& path) {
    jpeg::cJpeg encoder;
    encoder.Quality(kQuality);
    encoder.SetSamplingFrequencies(2, 2, 1, 1, 1, 1);
    jpeg::PictureSurface surface(picture);
    encoder.SampleHDC(surface, picture.width(), picture.height(), 0, 0);
    return jpeg::SaveFile(encoder, path) == 0;
}

// libjpeg-turbo's default mode from the same 32-bit pixels: what cjpeg -quality 90 -sample 2x2
// does after reading its file.
__attribute__((noinline)) bool EncodeTurbo(const QImage& picture, const QString& path) {
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (file == nullptr)
        return false;
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(picture.width());
    info.image_height = static_cast<JDIMENSION>(picture.height());
    info.input_components = 4;
    info.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, kQuality, TRUE);
    info.comp_info[0].h_samp_factor = 2;
    info.comp_info[0].v_samp_factor = 2;
    jpeg_start_compress(&info, TRUE);
    JSAMPROW rows[16];
    while (info.next_scanline < info.image_height) {
        const int count = std::min<int>(16, static_cast<int>(info.image_height - info.next_scanline));
        for (int r = 0; r < count; ++r)
            rows[r] = const_cast<JSAMPROW>(picture.constScanLine(static_cast<int>(info.next_scanline) + r));
        jpeg_write_scanlines(&info, rows, static_cast<JDIMENSION>(count));
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(file) == 0;
}

Timing TimeInProcess(bool ours, const QImage& picture, const QString& path) {
    QFile::remove(path);
    QElapsedTimer timer;
    timer.start();
    const double cpu = ProcessCpuMs();
    const bool written = ours ? EncodeOurs(picture, path) : EncodeTurbo(picture, path);
    const Timing t{timer.nsecsElapsed() / 1e6, ProcessCpuMs() - cpu};
    return written ? t : Timing{};
}

QImage LoadPicture(const QString& path) {
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

// Photo `first` scaled to `size`; a size larger than the photos is filled with a 2 x 2 mosaic of
// four of them, so that no picture is an enlargement (much smoother, and easier, than a photo).
QImage PhotoPicture(const QList<QImage>& photos, int first, QSize size) {
    const QImage& photo = photos[first % photos.size()];
    if (size.width() <= photo.width() && size.height() <= photo.height())
        return photo.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage mosaic(size, QImage::Format_RGB32);
    QPainter painter(&mosaic);
    const int halfWidth = size.width() / 2, halfHeight = size.height() / 2;
    for (int i = 0; i < 4; ++i) {
        const QRect part(i % 2 * halfWidth, i / 2 * halfHeight, i % 2 ? size.width() - halfWidth : halfWidth,
                         i / 2 ? size.height() - halfHeight : halfHeight);
        painter.drawImage(part.topLeft(), photos[(first + i) % photos.size()].scaled(
                                              part.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    return mosaic;
}

// A field of /proc/self/status in KB ("VmRSS", "VmHWM").
long StatusKb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(QByteArray(field) + ':'))
            return line.mid(static_cast<int>(std::strlen(field)) + 1).trimmed().split(' ').first().toLong();
    return -1;
}

// Child modes, run in a fresh process with ours|turbo PPM OUT: "--count" encodes once (for
// callgrind), "--memory" prints the peak RSS above the RSS before the encoding, in KB, and
// "--profile" encodes 30 times (for a profiler).
int RunChild(const QString& mode, const QString& encoder, const QString& ppm, const QString& out) {
    const QImage picture = LoadPicture(ppm);
    if (picture.isNull())
        return 1;
    const bool ours = encoder == QLatin1String("ours");
    if (mode == QLatin1String("--profile")) {
        for (int i = 0; i < 30; ++i) {
            QFile::remove(out);
            if (!(ours ? EncodeOurs(picture, out) : EncodeTurbo(picture, out)))
                return 1;
        }
        return 0;
    }
    // Start the peak anew at what is resident now (the picture loaded, its file read).
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (!clearRefs.open(QIODevice::WriteOnly) || clearRefs.write("5") != 1)
        return 1;
    clearRefs.close();
    const long before = StatusKb("VmRSS");
    const bool written = ours ? EncodeOurs(picture, out) : EncodeTurbo(picture, out);
    if (mode == QLatin1String("--memory"))
        std::printf("%ld\n", StatusKb("VmHWM") - before);
    return written ? 0 : 1;
}

// Instructions of one encoding, counted by callgrind in a child; -1 when it cannot be counted.
double CountInstructions(const QString& valgrind, const QString& encoder, const QString& ppm, const QString& out) {
    QFile::remove(out);
    QProcess process;
    const QString function = encoder == QLatin1String("ours") ? QStringLiteral("*EncodeOurs*")
                                                              : QStringLiteral("*EncodeTurbo*");
    process.start(valgrind, {QStringLiteral("--tool=callgrind"), QStringLiteral("--callgrind-out-file=/dev/null"),
                             QStringLiteral("--toggle-collect=") + function, QCoreApplication::applicationFilePath(),
                             QStringLiteral("--count"), encoder, ppm, out});
    if (!process.waitForFinished(600000) || process.exitCode() != 0) {
        std::fprintf(stderr, "callgrind failed: %s\n", process.readAllStandardError().right(2000).constData());
        return -1;
    }
    const QRegularExpression collected(QStringLiteral("Collected : (\\d+)"));
    const QRegularExpressionMatch match = collected.match(QString::fromLocal8Bit(process.readAllStandardError()));
    return match.hasMatch() ? match.captured(1).toDouble() : -1;
}

long ChildMemoryKb(const QString& encoder, const QString& ppm, const QString& out) {
    QFile::remove(out);
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memory"), encoder, ppm, out});
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return -1;
    return process.readAllStandardOutput().trimmed().toLong();
}

double Ratio(double ours, double theirs) {
    return ours > 0 && theirs > 0 ? ours / theirs : -1;
}

struct Target {
    QString what;
    double limit;
    double measured;
    QString unit;
};

void PrintRow(const char* label, const Series& s, qint64 bytes, double psnr = -1) {
    std::printf("  %-26s %9.2f %9.2f %10lld", label, s.Cpu(), s.Wall(), static_cast<long long>(bytes));
    if (psnr >= 0)
        std::printf(" %8.2f", psnr);
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && (std::strcmp(argv[1], "--count") == 0 || std::strcmp(argv[1], "--memory") == 0 ||
                      std::strcmp(argv[1], "--profile") == 0)) {
        QCoreApplication app(argc, argv);
        const QStringList args = app.arguments();
        return RunChild(args[1], args[2], args[3], args[4]);
    }
    Spawner spawner; // while this process is still small
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);

    int runs = 0;
    bool instructions = true;
    QStringList photos;
    QList<QSize> sizes;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            runs = args[++i].toInt();
        else if (args[i] == QLatin1String("--photo") && i + 1 < args.size())
            photos << args[++i];
        else if (args[i] == QLatin1String("--no-instructions"))
            instructions = false;
        else if (const QStringList wh = args[i].split(QLatin1Char('x')); wh.size() == 2)
            sizes.append(QSize(wh[0].toInt(), wh[1].toInt()));
    }
    if (sizes.isEmpty())
        sizes = {QSize(240, 270), QSize(1600, 1200), QSize(4000, 3000)};
    for (const char* photo : kDefaultPhotos)
        if (args.indexOf(QLatin1String("--photo")) < 0 && QFileInfo::exists(QString::fromLatin1(photo)))
            photos << QString::fromLatin1(photo);
    QList<QImage> photoImages;
    for (const QString& p : photos)
        if (const QImage image = LoadPicture(p); !image.isNull())
            photoImages << image;
    if (photoImages.isEmpty()) {
        std::fprintf(stderr, "no photographs: install mate-backgrounds or give --photo FILE\n");
        return 1;
    }
    const QString cjpeg = QStandardPaths::findExecutable(QStringLiteral("cjpeg"));
    const QString jpegenc = QStringLiteral(BZE_JPEGENC);
    const QString valgrind = instructions ? QStandardPaths::findExecutable(QStringLiteral("valgrind")) : QString();
    if (cjpeg.isEmpty())
        std::fprintf(stderr, "cjpeg not found (libjpeg-turbo-progs): whole-process times left out\n");

    QTemporaryDir dir;
    const QString ours = dir.filePath(QStringLiteral("ours.jpg"));
    const QString theirs = dir.filePath(QStringLiteral("turbo.jpg"));
    std::printf("Photos:");
    for (const QString& p : photos)
        std::printf(" %s", qPrintable(QFileInfo(p).fileName()));
    std::printf("\nQuality %d, 2x2 sampling; times are the sums over the photos, medians of interleaved runs.\n\n",
                kQuality);
    std::printf("  %-26s %9s %9s %10s %8s\n", "", "CPU ms", "wall ms", "bytes", "PSNR dB");

    QList<Target> targets;
    for (const QSize& size : sizes) {
        const QString label = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        std::printf("%s\n", qPrintable(label));
        QList<QImage> pictures;
        QStringList ppms;
        for (int i = 0; i < 3; ++i) {
            pictures << PhotoPicture(photoImages, i, size);
            ppms << dir.filePath(QStringLiteral("photo%1.ppm").arg(i));
            pictures.last().convertToFormat(QImage::Format_RGB888).save(ppms.last(), "PPM");
        }
        const long pixels = static_cast<long>(size.width()) * size.height();
        const int n = runs > 0 ? runs : (pixels > 4000000 ? 7 : pixels > 1000000 ? 15 : 61);

        // In process, interleaved.
        Series oursIn, turboIn;
        for (int r = 0; r < n; ++r) {
            Timing a{0, 0}, b{0, 0};
            for (const QImage& picture : pictures) {
                const Timing t1 = TimeInProcess(true, picture, ours);
                const Timing t2 = TimeInProcess(false, picture, theirs);
                a = {a.wallMs + t1.wallMs, t1.cpuMs < 0 ? -1e9 : a.cpuMs + t1.cpuMs};
                b = {b.wallMs + t2.wallMs, t2.cpuMs < 0 ? -1e9 : b.cpuMs + t2.cpuMs};
            }
            oursIn.Add(a);
            turboIn.Add(b);
        }
        // Bytes and PSNR of the last photo.
        const QImage& last = pictures.last();
        PrintRow("ours, in process", oursIn, QFileInfo(ours).size(),
                 jpegtest::Psnr(jpegtest::DecodeWithDjpeg(ours), last));
        PrintRow("libjpeg-turbo, in process", turboIn, QFileInfo(theirs).size(),
                 jpegtest::Psnr(jpegtest::DecodeWithDjpeg(theirs), last));
        const double inRatio = Ratio(oursIn.Cpu(), turboIn.Cpu());
        std::printf("  %-26s %8.2fx (wall %.2fx)\n", "ours / libjpeg-turbo", inRatio,
                    Ratio(oursIn.Wall(), turboIn.Wall()));
        targets << Target{QStringLiteral("in-process time, ") + label, pixels < 100000 ? 1.3 : 1.0, inRatio,
                          QStringLiteral("x")};

        // Whole processes on the PPM files, interleaved.
        if (!cjpeg.isEmpty()) {
            Series oursProc, cjpegProc;
            for (int r = 0; r < n; ++r) {
                Timing a{0, 0}, b{0, 0};
                for (const QString& ppm : ppms) {
                    QFile::remove(ours);
                    const Timing t1 = spawner.Run(jpegenc, {QStringLiteral("--quality"), QString::number(kQuality),
                                                           QStringLiteral("--sampling"), QStringLiteral("2x2,1x1,1x1"),
                                                           ppm, ours});
                    const Timing t2 = spawner.Run(cjpeg, {QStringLiteral("-quality"), QString::number(kQuality),
                                                         QStringLiteral("-sample"), QStringLiteral("2x2"),
                                                         QStringLiteral("-outfile"), theirs, ppm});
                    a = {a.wallMs + t1.wallMs, t1.cpuMs < 0 ? -1e9 : a.cpuMs + t1.cpuMs, t1.peakKb};
                    b = {b.wallMs + t2.wallMs, t2.cpuMs < 0 ? -1e9 : b.cpuMs + t2.cpuMs, t2.peakKb};
                }
                oursProc.Add(a);
                cjpegProc.Add(b);
            }
            PrintRow("jpegenc, whole process", oursProc, QFileInfo(ours).size());
            PrintRow("cjpeg, whole process", cjpegProc, QFileInfo(theirs).size());
            const double procRatio = Ratio(oursProc.Cpu(), cjpegProc.Cpu());
            std::printf("  %-26s %8.2fx (wall %.2fx)\n", "jpegenc / cjpeg", procRatio,
                        Ratio(oursProc.Wall(), cjpegProc.Wall()));
            std::printf("  %-26s %6.1f MB jpegenc, %.1f MB cjpeg\n", "peak RSS", oursProc.peakKb / 1024.0,
                        cjpegProc.peakKb / 1024.0);
            if (pixels < 100000 || pixels > 4000000)
                targets << Target{QStringLiteral("jpegenc process time, ") + label, pixels < 100000 ? 2.0 : 1.2,
                                  procRatio, QStringLiteral("x")};
        }

        const long oursExtra = ChildMemoryKb(QStringLiteral("ours"), ppms.first(), ours);
        const long turboExtra = ChildMemoryKb(QStringLiteral("turbo"), ppms.first(), theirs);
        std::printf("  %-26s %6.1f MB ours, %.1f MB libjpeg-turbo\n", "extra memory of encoding", oursExtra / 1024.0,
                    turboExtra / 1024.0);
        if (pixels > 4000000)
            targets << Target{QStringLiteral("extra memory, ") + label, 40, oursExtra / 1024.0, QStringLiteral(" MB")};

        if (!valgrind.isEmpty() && pixels > 4000000) {
            const double oursCount = CountInstructions(valgrind, QStringLiteral("ours"), ppms.first(), ours);
            const double turboCount = CountInstructions(valgrind, QStringLiteral("turbo"), ppms.first(), theirs);
            std::printf("  %-26s %6.1f ours, %.1f libjpeg-turbo (callgrind, %s)\n", "instructions per pixel",
                        oursCount / pixels, turboCount / pixels, "the first picture");
            targets << Target{QStringLiteral("instructions per pixel, ") + label, 27, oursCount / pixels,
                              QString()};
        }
    }

    std::printf("\n%-44s %8s %10s\n", "against the targets", "target", "measured");
    for (const Target& t : targets)
        std::printf("%-44s %7s%.1f %9.2f%s  %s\n", qPrintable(t.what), "<= ", t.limit, t.measured,
                    qPrintable(t.unit), t.measured >= 0 && t.measured <= t.limit ? "met" : "NOT MET");
    return 0;
}
