/*
 * Provides the shared helpers for the encoder tests: deterministic pictures, a JPEG segment
 * reader, decoding and encoding through external tools, and picture comparison. Both pictures are
 * computed from an integer hash of the pixel coordinates and a seed, so the same arguments always
 * give the same pixels. ParseJpeg walks the length-prefixed segments from SOI to the first SOS,
 * then reads the coded data and expects EOI to close the file. It reports the first problem it
 * finds in an error string and keeps the segments read up to that point. djpeg and cjpeg are
 * looked up on PATH and run through temporary files; when a tool is missing or fails, the caller
 * gets a null image or false.
 */
#include "JpegFixture.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <limits>

namespace jpegtest {

namespace {

// Mixes the two coordinates and the seed with multiplies and xors into 32 bits; the xor-shifts
// fold high bits into low ones, so the low 24 bits that Unit keeps change with every input.
quint32 Hash(qint64 x, qint64 y, quint32 seed) {
    auto h = static_cast<quint32>(x * 374761393 + y * 668265263) ^ (seed * 2246822519u);
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}
// Keeps the low 24 bits and divides by 2^24, giving values in [0, 1) in steps of 2^-24; 0x800000
// gives 0.5.
double Unit(quint32 h) {
    return (h & 0xFFFFFF) / double(0x1000000);
}
// Smoothstep 3t² − 2t³: 0 at 0, 1 at 1 and flat at both ends, so neighbouring lattice cells join
// without creases; t = 0.5 gives 0.5.
double Smooth(double t) {
    return t * t * (3 - 2 * t);
}

// Value noise with a lattice `period` pixels apart, in [0, 1).
double ValueNoise(double x, double y, double period, quint32 seed) {
    // std::floor rather than truncation keeps negative coordinates in the right cell; with period
    // 4 and x = 6, fx = 1.5, ix = 1 and tx = Smooth(0.5) = 0.5.
    const double fx = x / period, fy = y / period;
    const auto ix = static_cast<qint64>(std::floor(fx)), iy = static_cast<qint64>(std::floor(fy));
    const double tx = Smooth(fx - ix), ty = Smooth(fy - iy);
    const double a = Unit(Hash(ix, iy, seed)), b = Unit(Hash(ix + 1, iy, seed));
    const double c = Unit(Hash(ix, iy + 1, seed)), d = Unit(Hash(ix + 1, iy + 1, seed));
    // Bilinear blend of the four hashed corner values, first along x and then along y, so the
    // result stays in [0, 1).
    return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

// Adds octaves that each halve the period and the weight, with a different seed per octave, and
// stops once the period drops below 1.5 pixels. Period 8 with 6 octaves runs only periods 8, 4 and
// 2 (total weight 0.875). Dividing by the weight actually used keeps the result in [0, 1); when no
// octave runs it returns the midpoint 0.5.
double Fbm(double x, double y, double period, int octaves, quint32 seed) {
    double sum = 0, amplitude = 0.5, total = 0;
    for (int o = 0; o < octaves && period >= 1.5; ++o, period /= 2, amplitude *= 0.5) {
        sum += amplitude * ValueNoise(x, y, period, seed + static_cast<quint32>(o) * 101);
        total += amplitude;
    }
    return total > 0 ? sum / total : 0.5;
}

int Clamp255(double v) {
    // Rounds to the nearest integer before clamping: −3.2 gives 0 and 255.6 gives 256, which is
    // clamped to 255.
    return std::clamp(static_cast<int>(std::lround(v)), 0, 255);
}

// An ellipse with centre (cx, cy) and radii rx, ry in pixels, plus the base colour it paints.
struct Shape {
    double cx, cy, rx, ry;
    double r, g, b;
};

QString Executable(const char* name) {
    // Returns an empty string when the tool is not on PATH; Run treats that as a failure.
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// Succeeds only if the process ends within 120 s, exits normally and returns code 0; a timeout,
// crash or missing program all give false.
bool Run(const QString& program, const QStringList& arguments) {
    if (program.isEmpty())
        return false;
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

} // namespace

QImage SyntheticPhoto(int width, int height, quint32 seed) {
    QImage image(width, height, QImage::Format_RGB32);
    // Using the longer side as the scale makes the shape sizes and noise periods follow the size
    // of the picture.
    const double scale = std::max(width, height);
    std::vector<Shape> shapes;
    for (int i = 0; i < 7; ++i) {
        const quint32 s = seed * 31 + static_cast<quint32>(i);
        // Each of the seven shapes gets its own hash seed: centre anywhere across the width and
        // between 35% and 95% of the height, radii 4%–16% of the scale, and channels 40–240.
        shapes.push_back({Unit(Hash(i, 1, s)) * width, (0.35 + 0.6 * Unit(Hash(i, 2, s))) * height,
                          (0.04 + 0.12 * Unit(Hash(i, 3, s))) * scale,
                          (0.04 + 0.12 * Unit(Hash(i, 4, s))) * scale, 40 + 200 * Unit(Hash(i, 5, s)),
                          40 + 200 * Unit(Hash(i, 6, s)), 40 + 200 * Unit(Hash(i, 7, s))});
    }
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Depends only on x, so the horizon is a wavy line between 35% and 50% of the height.
            const double horizon = height * (0.35 + 0.15 * Fbm(x, 0, scale / 3, 4, seed + 7));
            double r, g, b;
            if (y < horizon) {
                // t runs from 0 at the top towards 1 at the horizon; the max with 1 stops a
                // division by zero when the horizon is below one pixel.
                const double t = y / std::max(1.0, horizon);
                // Only noise above 0.45 counts, stretched by 2.2, which leaves separate cloud
                // patches: a noise value of 0.7 gives 0.55.
                const double cloud = std::max(0.0, Fbm(x, y, scale / 4, 6, seed + 11) - 0.45) * 2.2;
                r = 70 + 110 * t + 150 * cloud;
                g = 120 + 85 * t + 120 * cloud;
                b = 200 + 35 * t + 60 * cloud;
            } else {
                const double n1 = Fbm(x, y, scale / 5, 6, seed + 13);
                const double n2 = Fbm(x, y, scale / 12, 5, seed + 17);
                // Centred on zero with a 3-pixel lattice, so it adds grain of both signs to the
                // ground.
                const double fine = ValueNoise(x, y, 3.0, seed + 19) - 0.5;
                const double light = 0.55 + 0.7 * n2;
                r = (60 + 90 * n1) * light + 40 * fine;
                g = (110 - 10 * n1) * light + 40 * fine;
                b = (40 + 40 * n1) * light + 30 * fine;
            }
            // Shapes are blended in order, so a later shape covers an earlier one where they
            // overlap.
            for (const Shape& s : shapes) {
                const double dx = (x - s.cx) / s.rx, dy = (y - s.cy) / s.ry;
                const double d = std::sqrt(dx * dx + dy * dy);
                // (1 − d) times the smaller radius is roughly the distance inside the rim in
                // pixels, so the edge fades over about 1.2 pixels; with radius 10 and d = 0.95,
                // (0.05·10)/1.2 ≈ 0.42.
                const double edge = std::clamp((1 - d) * std::min(s.rx, s.ry) / 1.2, 0.0, 1.0);
                if (edge <= 0)
                    continue;
                // Brighter towards the upper left, where dx + dy is negative; at the centre the
                // shade is about 1.1 before the small noise term.
                const double shade =
                    0.6 + 0.5 * (1 - (dx + dy) / 2.8) + 0.15 * (ValueNoise(x, y, 5, seed) - 0.5);
                r = r + (s.r * shade - r) * edge;
                g = g + (s.g * shade - g) * edge;
                b = b + (s.b * shade - b) * edge;
            }
            // The sum of two uniforms minus 1 is triangular on (−1, 1), so every channel moves by
            // the same amount, at most ±7 levels.
            const double noise = (Unit(Hash(x, y, seed + 23)) + Unit(Hash(x, y, seed + 29)) - 1) * 7;
            line[x] = qRgb(Clamp255(r + noise), Clamp255(g + noise), Clamp255(b + noise));
        }
    }
    return image;
}

QImage NoisePicture(int width, int height, quint32 seed) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const quint32 h = Hash(x, y, seed);
            // The three low bytes of the hash become R, G and B, so each channel is spread across
            // 0–255.
            line[x] = qRgb(h & 0xFF, (h >> 8) & 0xFF, (h >> 16) & 0xFF);
        }
    }
    return image;
}

JpegFile ParseJpeg(const QByteArray& bytes) {
    JpegFile file;
    // Casts to unsigned so bytes compare correctly against 0xFF and 0xD8.
    const auto at = [&](qsizetype i) { return static_cast<quint8>(bytes.at(i)); };
    qsizetype i = 0;
    if (bytes.size() < 4 || at(0) != 0xFF || at(1) != 0xD8) {
        file.error = QStringLiteral("no SOI");
        return file;
    }
    // SOI and EOI are stored as segments with empty payloads, so Markers lists the file from start
    // to end.
    file.segments.append(Segment{0xD8, {}});
    i = 2;
    // Each step needs four bytes: two for the marker and two for the length.
    while (i + 4 <= bytes.size()) {
        if (at(i) != 0xFF) {
            file.error = QStringLiteral("no marker at %1").arg(i);
            return file;
        }
        const int marker = at(i + 1);
        // The big-endian length counts itself but not the marker: length 16 at i = 2 gives a
        // 14-byte payload, and the next marker is at 20.
        const int length = at(i + 2) << 8 | at(i + 3);
        // A length below 2 cannot even cover the length field; a segment that runs past the end
        // stops parsing too.
        if (length < 2 || i + 2 + length > bytes.size()) {
            file.error = QStringLiteral("bad length at %1").arg(i);
            return file;
        }
        file.segments.append(Segment{marker, bytes.mid(i + 4, length - 2)});
        i += 2 + length;
        if (marker == 0xDA) {
            // The coded data runs to the first marker that is not a stuffed FF 00.
            qsizetype end = i;
            // An FF 00 pair is skipped as a whole; the first FF followed by any other byte ends
            // the coded data.
            while (end + 1 < bytes.size() && !(at(end) == 0xFF && at(end + 1) != 0x00))
                end += at(end) == 0xFF ? 2 : 1;
            file.scanData = bytes.mid(i, end - i);
            // EOI must be exactly the last two bytes; trailing bytes, another marker, or running
            // out of data are all errors. When end + 2 differs from the size, at(end + 1) is never
            // read.
            if (end + 2 != bytes.size() || at(end + 1) != 0xD9) {
                file.error = QStringLiteral("scan not followed by EOI at the end");
                return file;
            }
            file.segments.append(Segment{0xD9, {}});
            return file;
        }
    }
    // Reached when no SOS appears before fewer than four bytes remain.
    file.error = QStringLiteral("no scan");
    return file;
}

QList<int> Markers(const JpegFile& file) {
    QList<int> markers;
    for (const Segment& s : file.segments)
        markers.append(s.marker);
    return markers;
}

bool StuffingSound(const QByteArray& scanData) {
    // An FF as the very last byte also counts as unsound, since no 00 follows it.
    for (qsizetype i = 0; i < scanData.size(); ++i)
        if (static_cast<quint8>(scanData.at(i)) == 0xFF &&
            (i + 1 >= scanData.size() || scanData.at(i + 1) != 0))
            return false;
    return true;
}

QImage DecodeWithQt(const QString& path) {
    QImage image(path);
    // Converted to RGB32 so Psnr and MaxDifference can read every scan line as QRgb values.
    return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
}

// The decoded PPM is read back before the temporary folder, and the file in it, goes away when the
// function returns.
QImage DecodeWithDjpeg(const QString& path) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("decoded.ppm"));
    if (!Run(Executable("djpeg"), {QStringLiteral("-ppm"), QStringLiteral("-outfile"), out, path}))
        return {};
    return DecodeWithQt(out);
}

bool EncodeWithCjpeg(const QImage& picture, int quality, const QString& path, const QString& qtables) {
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("source.ppm"));
    // Converted to RGB888 before saving, so the PPM holds plain 8-bit RGB.
    if (!picture.convertToFormat(QImage::Format_RGB888).save(in, "PPM"))
        return false;
    QStringList arguments{QStringLiteral("-sample"),
                          QStringLiteral("2x2"),
                          QStringLiteral("-optimize"),
                          QStringLiteral("-dct"),
                          QStringLiteral("float"),
                          QStringLiteral("-outfile"),
                          path};
    // A quality of zero or below adds no -quality option, leaving cjpeg's own default.
    if (quality > 0)
        arguments << QStringLiteral("-quality") << QString::number(quality);
    if (!qtables.isEmpty())
        arguments << QStringLiteral("-qtables") << qtables;
    // The input path goes last, after all the options.
    return Run(Executable("cjpeg"), arguments << in);
}

// Averages the squared error over all three channels of every pixel, then returns
// 10·log10(255²/mse); an MSE of 1 gives about 48.13 dB.
double Psnr(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.isNull())
        return -1;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int dr = qRed(la[x]) - qRed(lb[x]), dg = qGreen(la[x]) - qGreen(lb[x]),
                      db = qBlue(la[x]) - qBlue(lb[x]);
            sum += dr * dr + dg * dg + db * db;
        }
    }
    const double mse = sum / (3.0 * a.width() * a.height());
    return mse == 0 ? std::numeric_limits<double>::infinity() : 10 * std::log10(255.0 * 255.0 / mse);
}

int MaxDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return 256;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            worst =
                std::max({worst, std::abs(qRed(la[x]) - qRed(lb[x])), std::abs(qGreen(la[x]) - qGreen(lb[x])),
                          std::abs(qBlue(la[x]) - qBlue(lb[x]))});
    }
    return worst;
}

} // namespace jpegtest
