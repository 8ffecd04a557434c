// The encoder's behaviour seen from its file: segments, tables, layouts, comments, results and errors.
#include "JpegFixture.h"
#include "jpeg/Huffman.h"
#include "jpeg/JpegTables.h"
#include "jpeg/PictureSurface.h"
#include "jpeg/Scan.h"
#include "jpeg/cJpeg.h"

#include <QFile>
#include <QPicture>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <random>
#include <set>

using namespace jpeg;
using namespace jpegtest;

namespace {

// A surface of one grey that records the size of every stretch or copy asked of it.
class RecordingSurface : public DrawingSurface {
public:
    // Records each requested size, fills rowCount rows of destWidth pixels with grey, and points
    // rows[] into the scratch buffer; it reports failure only when fail is set, which lets a test
    // make sampling fail.
    bool Blit(const SourceRect&, int destWidth, int destHeight, int, int rowCount, Pixel* scratch,
              const Pixel** rows) override {
        sizes.insert({destWidth, destHeight});
        std::fill(scratch, scratch + static_cast<std::ptrdiff_t>(rowCount) * destWidth, Pixel{0x808080});
        for (int r = 0; r < rowCount; ++r)
            rows[r] = scratch + static_cast<std::ptrdiff_t>(r) * destWidth;
        return !fail;
    }
    // A set, so a size requested many times counts once; the tests compare only the distinct
    // sizes.
    std::set<std::pair<int, int>> sizes;
    bool fail = false;
};

// Returns the payload of the nth segment (counting from 0) with that marker; nth goes down only on
// matches, and the result is empty when there are too few.
QByteArray Payload(const JpegFile& file, int marker, int nth = 0) {
    for (const Segment& s : file.segments)
        if (s.marker == marker && nth-- == 0)
            return s.payload;
    return {};
}

// Builds byte strings from int literals, avoiding escape sequences for values above 0x7F.
QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray bytes;
    for (int v : values)
        bytes.append(static_cast<char>(v));
    return bytes;
}

// Runs `call` and returns the JpegError it raised (number -1 when none was raised).
template <class F> JpegError RaisedBy(F call) {
    try {
        call();
    } catch (const JpegError& e) {
        return e;
    }
    // Exceptions of other types still propagate; −1 marks a call that raised nothing.
    return JpegError(-1, "none");
}

} // namespace

class TestJpeg : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString Path(const QString& name) const { return dir_.filePath(name); }

    // Encodes `picture` with the encoder as set up and returns the parsed file.
    JpegFile Encode(cJpeg& encoder, const QImage& picture) {
        // A new file name for each call during the whole run, since SaveFile refuses a path that
        // already exists.
        static int serial = 0;
        const QString path = Path(QStringLiteral("out%1.jpg").arg(++serial));
        SampleHDC(encoder, picture, picture.width(), picture.height(), 0, 0);
        // On a non-zero result this returns an empty JpegFile with an empty error and no segments,
        // so the payload checks that follow are what fail.
        if (SaveFile(encoder, path) != 0)
            return {};
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return ParseJpeg(file.readAll());
    }

private slots:
    void defaultsAtCreation() {
        cJpeg encoder;
        QCOMPARE(encoder.Quality(), 75);
        QVERIFY(encoder.Comment().empty());
        const JpegFile file = Encode(encoder, SyntheticPhoto(40, 30));
        QVERIFY2(file.error.isEmpty(), qPrintable(file.error));
        // 2 x 2, 1 x 1, 1 x 1 with tables 0, 1, 1; quality 75 scales by 50.
        QCOMPARE(Payload(file, 0xC0), Bytes({8, 0, 30, 0, 40, 3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1}));
        // Table byte 0 (8-bit entries, table 0) followed by the first three entries in zigzag
        // order.
        QCOMPARE(Payload(file, 0xDB).left(4), Bytes({0, 8, 6, 6}));
    }

    void segmentsInOrder() {
        cJpeg encoder;
        encoder.Comment("Blue linen shirt");
        const JpegFile file = Encode(encoder, SyntheticPhoto(21, 13));
        QVERIFY2(file.error.isEmpty(), qPrintable(file.error));
        QCOMPARE(Markers(file),
                 (QList<int>{0xD8, 0xE0, 0xFE, 0xFE, 0xDB, 0xDB, 0xC0, 0xC4, 0xC4, 0xC4, 0xC4, 0xDA, 0xD9}));
        // The explicit length 14 keeps the bytes after the first zero, which a C string literal
        // would cut off.
        QCOMPARE(Payload(file, 0xE0), QByteArray("JFIF\0\1\1\0\0\1\0\1\0\0", 14));
        QCOMPARE(Payload(file, 0xFE, 0), QByteArray("Blue linen shirt"));
        const QByteArray credit = Payload(file, 0xFE, 1);
        // The second comment has three lines joined by CRLF and no line break at the end.
        QCOMPARE(credit.count("\r\n"), 2);
        QVERIFY(!credit.endsWith('\n') && !credit.contains("\n\r") && credit.split('\n').size() == 3);
        // One precision/id byte plus 64 one-byte entries.
        QCOMPARE(Payload(file, 0xDB, 0).size(), 65);
        QCOMPARE(Payload(file, 0xDB, 0).at(0), '\0');
        QCOMPARE(Payload(file, 0xDB, 1).at(0), '\1');
        // DC 0, AC 0, DC 1, AC 1.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(int(Payload(file, 0xC4, i).at(0)), QList<int>({0x00, 0x10, 0x01, 0x11})[i]);
        // Three components with DC<<4|AC table pairs, then spectral range 0–63 and approximation
        // 0: a single full-band scan.
        QCOMPARE(Payload(file, 0xDA), Bytes({3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0}));
    }

    void greyscaleLayout() {
        cJpeg encoder;
        encoder.SetSamplingFrequencies(2, 2, 0, 0, 0, 0);
        const JpegFile file = Encode(encoder, SyntheticPhoto(19, 11));
        QVERIFY2(file.error.isEmpty(), qPrintable(file.error));
        QCOMPARE(Markers(file), (QList<int>{0xD8, 0xE0, 0xFE, 0xDB, 0xC0, 0xC4, 0xC4, 0xDA, 0xD9}));
        // With a single component the 2×2 request is written as 0x11, and only table 0 is used.
        QCOMPARE(Payload(file, 0xC0), Bytes({8, 0, 11, 0, 19, 1, 1, 0x11, 0}));
        QCOMPARE(int(Payload(file, 0xC4, 0).at(0)), 0x00);
        QCOMPARE(int(Payload(file, 0xC4, 1).at(0)), 0x10);
        QCOMPARE(Payload(file, 0xDA), Bytes({1, 1, 0x00, 0, 63, 0}));
    }

    void qualityScalesTables_data() {
        QTest::addColumn<int>("quality");
        QTest::addColumn<QList<int>>("luminance");   // first six entries, zigzag order
        QTest::addColumn<QList<int>>("chrominance"); // first six and the last
        // Halves go to the even neighbour: 2.5 -> 2, 8.5 -> 8, 11.5 -> 12, 21.5 -> 22.
        QTest::newRow("90: scale 20")
            << 90 << QList<int>{4, 3, 3, 3, 3, 2} << QList<int>{4, 4, 4, 5, 5, 5, 20};
        QTest::newRow("75: scale 50")
            << 75 << QList<int>{8, 6, 6, 8, 6, 6} << QList<int>{9, 10, 10, 12, 11, 12, 50};
        QTest::newRow("50: scale 100")
            << 50 << QList<int>{16, 12, 12, 14, 12, 10} << QList<int>{18, 18, 18, 24, 22, 24, 100};
        // 5000 / 16 = 312.5 rounds to 312.
        QTest::newRow("16: scale 312")
            << 16 << QList<int>{50, 35, 38, 44, 38, 32} << QList<int>{54, 57, 57, 75, 66, 75, 255};
        QTest::newRow("1: all 255") << 1 << QList<int>{255, 255, 255, 255, 255, 255}
                                    << QList<int>{255, 255, 255, 255, 255, 255, 255};
        QTest::newRow("100: all 1") << 100 << QList<int>{1, 1, 1, 1, 1, 1} << QList<int>{1, 1, 1, 1, 1, 1, 1};
    }
    void qualityScalesTables() {
        QFETCH(int, quality);
        QFETCH(QList<int>, luminance);
        QFETCH(QList<int>, chrominance);
        cJpeg encoder;
        encoder.Quality(quality);
        QCOMPARE(encoder.Quality(), quality);
        const JpegFile file = Encode(encoder, SyntheticPhoto(16, 16));
        const QByteArray t0 = Payload(file, 0xDB, 0), t1 = Payload(file, 0xDB, 1);
        QCOMPARE(t0.size(), 65);
        QCOMPARE(t1.size(), 65);
        QList<int> first, second;
        // Skips the id byte: entries 1–6 are the first six values, and entry 64 is the last.
        for (int i = 1; i <= 6; ++i) {
            first.append(quint8(t0.at(i)));
            second.append(quint8(t1.at(i)));
        }
        second.append(quint8(t1.at(64)));
        QCOMPARE(first, luminance);
        QCOMPARE(second, chrominance);
    }

    void qualityOutOfRangeIgnored() {
        cJpeg encoder;
        encoder.Quality(90);
        const QByteArray tables = Payload(Encode(encoder, SyntheticPhoto(8, 8)), 0xDB);
        for (int bad : {0, 101, -5}) {
            encoder.Quality(bad);
            QCOMPARE(encoder.Quality(), 90);
        }
        // Refused qualities leave the tables unchanged byte for byte.
        QCOMPARE(Payload(Encode(encoder, SyntheticPhoto(8, 8)), 0xDB), tables);
    }

    void samplingLayouts_data() {
        QTest::addColumn<QList<int>>("factors");
        QTest::addColumn<QByteArray>("components"); // SOF bytes after the count
        // For 17×33 the sizes are rounded up: factor 1 of 2 gives ceil(17/2) × ceil(33/2) = 9×17,
        // and 1 of 4 across gives 5. The largest factor always samples at full size.
        QTest::addColumn<QList<QSize>>("sizes");    // what each component asks of the surface (17 x 33)
        QTest::newRow("2x2 1x1 1x1") << QList<int>{2, 2, 1, 1, 1, 1}
                                     << Bytes({1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1})
                                     << QList<QSize>{{17, 33}, {9, 17}};
        QTest::newRow("1x1 each") << QList<int>{1, 1, 1, 1, 1, 1}
                                  << Bytes({1, 0x11, 0, 2, 0x11, 1, 3, 0x11, 1}) << QList<QSize>{{17, 33}};
        QTest::newRow("4x1 1x1 2x1") << QList<int>{4, 1, 1, 1, 2, 1}
                                     << Bytes({1, 0x41, 0, 2, 0x11, 1, 3, 0x21, 1})
                                     << QList<QSize>{{17, 33}, {5, 33}, {9, 33}};
        QTest::newRow("3x1 1x1 3x1") << QList<int>{3, 1, 1, 1, 3, 1}
                                     << Bytes({1, 0x31, 0, 2, 0x11, 1, 3, 0x31, 1})
                                     << QList<QSize>{{17, 33}, {6, 33}};
        // 4·2 + 1 + 1 = 10 blocks in each unit.
        QTest::newRow("4x2 1x1 1x1, ten blocks")
            << QList<int>{4, 2, 1, 1, 1, 1} << Bytes({1, 0x42, 0, 2, 0x11, 1, 3, 0x11, 1})
            << QList<QSize>{{17, 33}, {5, 17}};
        QTest::newRow("luminance below chrominance")
            << QList<int>{1, 1, 2, 2, 2, 2} << Bytes({1, 0x11, 0, 2, 0x22, 1, 3, 0x22, 1})
            << QList<QSize>{{9, 17}, {17, 33}};
        QTest::newRow("grey ignores H1 V1")
            << QList<int>{3, 4, 0, 0, 0, 0} << Bytes({1, 0x11, 0}) << QList<QSize>{{17, 33}};
    }
    void samplingLayouts() {
        QFETCH(QList<int>, factors);
        QFETCH(QByteArray, components);
        QFETCH(QList<QSize>, sizes);
        cJpeg encoder;
        encoder.SetSamplingFrequencies(factors[0], factors[1], factors[2], factors[3], factors[4],
                                       factors[5]);
        RecordingSurface surface;
        encoder.SampleHDC(surface, 17, 33, 0, 0);
        std::set<std::pair<int, int>> expected;
        for (const QSize& s : sizes)
            expected.insert({s.width(), s.height()});
        QVERIFY(surface.sizes == expected);
        const QString path = Path(QStringLiteral("layout.jpg"));
        // The file is removed first, because SaveFile returns 2 for a path that already exists.
        QFile::remove(path);
        QCOMPARE(encoder.SaveFile(path.toStdString()), 0);
        QFile out(path);
        QVERIFY(out.open(QIODevice::ReadOnly));
        const JpegFile file = ParseJpeg(out.readAll());
        QVERIFY2(file.error.isEmpty(), qPrintable(file.error));
        // mid(6) skips the precision, height, width and component count.
        QCOMPARE(Payload(file, 0xC0).mid(6), components);
    }

    void invalidSamplingRaisesAndKeepsLayout_data() {
        QTest::addColumn<QList<int>>("factors");
        QTest::newRow("H1 0") << QList<int>{0, 1, 1, 1, 1, 1};
        QTest::newRow("V1 5") << QList<int>{1, 5, 1, 1, 1, 1};
        QTest::newRow("grey with V1 0") << QList<int>{1, 0, 0, 0, 0, 0};
        QTest::newRow("some chrominance 0") << QList<int>{2, 2, 0, 1, 1, 1};
        QTest::newRow("V3 5") << QList<int>{2, 2, 1, 1, 1, 5};
        QTest::newRow("negative") << QList<int>{2, 2, 1, -1, 1, 1};
        // 18 blocks in a unit: more than any decoder takes.
        QTest::newRow("4x4 1x1 1x1") << QList<int>{4, 4, 1, 1, 1, 1};
        // Factors that do not divide the largest: decoders cannot enlarge such components.
        QTest::newRow("3x1 2x1 3x1") << QList<int>{3, 1, 2, 1, 3, 1};
        QTest::newRow("4x1 3x1 1x1") << QList<int>{4, 1, 3, 1, 1, 1};
        QTest::newRow("1x3 1x2 1x1") << QList<int>{1, 3, 1, 2, 1, 1};
        QTest::newRow("2x2 2x2 3x1") << QList<int>{2, 2, 2, 2, 3, 1};
    }
    void invalidSamplingRaisesAndKeepsLayout() {
        QFETCH(QList<int>, factors);
        cJpeg encoder;
        // A known 1×2 layout set first shows, through 0x12 below, that the refused call changed
        // nothing.
        encoder.SetSamplingFrequencies(1, 2, 1, 1, 1, 1);
        const JpegError e = RaisedBy([&] {
            encoder.SetSamplingFrequencies(factors[0], factors[1], factors[2], factors[3], factors[4],
                                           factors[5]);
        });
        QCOMPARE(e.Number(), 1);
        QCOMPARE(QString::fromLatin1(e.what()), QStringLiteral("Invalid Sampling Value"));
        QCOMPARE(Payload(Encode(encoder, SyntheticPhoto(9, 9)), 0xC0).mid(6),
                 Bytes({1, 0x12, 0, 2, 0x11, 1, 3, 0x11, 1}));
    }

    void commentLengths() {
        cJpeg encoder;
        // 65533 bytes plus the 2-byte length field gives 65535, the largest value the 16-bit field
        // can hold.
        const std::string longest(65533, 'x');
        encoder.Comment(longest);
        const JpegFile file = Encode(encoder, SyntheticPhoto(8, 8));
        QVERIFY2(file.error.isEmpty(), qPrintable(file.error));
        QCOMPARE(Payload(file, 0xFE).size(), 65533);
        // One more does not fit a segment: refused, and the old comment stays.
        for (std::size_t length : {65534u, 65535u, 70000u}) {
            const JpegError e = RaisedBy([&] { encoder.Comment(std::string(length, 'y')); });
            QCOMPARE(e.Number(), 1);
            QCOMPARE(QString::fromLatin1(e.what()), QStringLiteral("Illegal Comment Length"));
            QVERIFY(encoder.Comment() == longest);
        }
        encoder.Comment("");
        // An empty comment drops the user segment; the second comment stays.
        QCOMPARE(Markers(Encode(encoder, SyntheticPhoto(8, 8))).count(0xFE), 1);
    }

    void saveFileResults() {
        cJpeg encoder;
        SampleHDC(encoder, SyntheticPhoto(24, 24), 24, 24);
        // An empty path gives 1. An existing file or folder gives 2 and is left untouched. A new
        // path, even with a space and a non-ASCII letter, gives 0.
        QCOMPARE(encoder.SaveFile(""), 1);
        QCOMPARE(SaveFile(encoder, QString()), 1);

        const QString existing = Path(QStringLiteral("existing.jpg"));
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("keep me");
        file.close();
        QCOMPARE(SaveFile(encoder, existing), 2);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("keep me"));
        file.close();
        QCOMPARE(SaveFile(encoder, dir_.path()), 2); // a folder of that name

        const QString fresh = Path(QStringLiteral("fresh photo é.jpg"));
        QCOMPARE(SaveFile(encoder, fresh), 0);
        QVERIFY(DecodeWithQt(fresh).size() == QSize(24, 24));

        // A failed write is never reported as success.
        const JpegError e =
            RaisedBy([&] { SaveFile(encoder, Path(QStringLiteral("no such folder/photo.jpg"))); });
        // A write that fails raises instead of returning: number above 1, and a message naming the
        // path.
        QVERIFY(e.Number() > 1);
        QVERIFY(QString::fromLocal8Bit(e.what()).contains(QStringLiteral("no such folder")));
    }

    void nothingSampledRaises() {
        const QString path = Path(QStringLiteral("nothing.jpg"));
        cJpeg fresh;
        // Saving without any sample raises number 1.
        QCOMPARE(RaisedBy([&] { fresh.SaveFile(path.toStdString()); }).Number(), 1);

        cJpeg encoder;
        RecordingSurface failing;
        failing.fail = true;
        encoder.SampleHDC(failing, 10, 10, 0, 0);
        const JpegError e = RaisedBy([&] { encoder.SaveFile(path.toStdString()); });
        QCOMPARE(e.Number(), 1);
        QCOMPARE(QString::fromLatin1(e.what()), QStringLiteral("No picture sampled"));

        RecordingSurface surface;
        // Zero, negative and 65536 widths or heights are refused; 65536 does not fit SOF's 16-bit
        // size fields.
        for (QSize size : {QSize(0, 10), QSize(10, -1), QSize(65536, 8)}) {
            encoder.SampleHDC(surface, size.width(), size.height(), 0, 0);
            QCOMPARE(RaisedBy([&] { encoder.SaveFile(path.toStdString()); }).Number(), 1);
        }
        // Changing the layout, or the quality, drops what was sampled for the old one; setting the
        // same quality again or one out of range keeps it.
        encoder.SampleHDC(surface, 10, 10, 0, 0);
        encoder.SetSamplingFrequencies(1, 1, 1, 1, 1, 1);
        QCOMPARE(RaisedBy([&] { encoder.SaveFile(path.toStdString()); }).Number(), 1);
        QVERIFY(!QFile::exists(path));
        encoder.SampleHDC(surface, 10, 10, 0, 0);
        encoder.Quality(encoder.Quality());
        encoder.Quality(0);
        // Re-setting the same quality and passing 0 both keep the sample; choosing 91 or 90,
        // whichever differs, forces a real change that drops it.
        encoder.Quality(encoder.Quality() == 90 ? 91 : 90);
        QCOMPARE(RaisedBy([&] { encoder.SaveFile(path.toStdString()); }).Number(), 1);
        QVERIFY(!QFile::exists(path));
        encoder.SampleHDC(surface, 10, 10, 0, 0);
        encoder.Quality(encoder.Quality());
        // Only a same-value or out-of-range quality follows this sample, so it survives and the
        // save returns 0.
        encoder.Quality(101);
        QCOMPARE(encoder.SaveFile(path.toStdString()), 0);
        QFile::remove(path);

        // A paint device without pixels gives nothing either.
        QPicture recording;
        // A QPicture only records drawing commands and has no pixels to read.
        PictureSurface empty(&recording);
        encoder.SampleHDC(empty, 10, 10, 0, 0);
        QCOMPARE(RaisedBy([&] { encoder.SaveFile(path.toStdString()); }).Number(), 1);
    }

    void stuffingOnNoise() {
        cJpeg encoder;
        // Quality 100 without subsampling, on noise, puts many FF bytes in the coded data;
        // requiring more than 20 makes the stuffing check meaningful.
        encoder.Quality(100);
        encoder.SetSamplingFrequencies(1, 1, 1, 1, 1, 1);
        const JpegFile file = Encode(encoder, NoisePicture(64, 64));
        QVERIFY2(file.error.isEmpty(), qPrintable(file.error));
        QVERIFY(file.scanData.count("\xFF") > 20);
        QVERIFY(StuffingSound(file.scanData));
    }

    // The scaled float DCT with its factors folded into divisors of 1 is the plain 2-D DCT.
    void dctMatchesDefinition() {
        // Dividing by c[u]·c[v] cancels the scaled DCT's factors, so the output should equal the
        // exact DCT to within rounding (0.5) plus float error.
        const auto c = AanScaleFactors();
        float divisors[64];
        for (int n = 0; n < 64; ++n)
            divisors[n] = static_cast<float>(c[n / 8] * c[n % 8]);
        std::mt19937 random(7);
        std::uniform_int_distribution<int> sample(-128, 127);
        const double pi = std::acos(-1.0);
        for (int trial = 0; trial < 50; ++trial) {
            // Rows 10 apart test that the stride is used; the two extra samples in each row are
            // random and must not leak into the result.
            std::int16_t block[8 * 10]; // rows 10 apart
            for (auto& s : block)
                s = static_cast<std::int16_t>(sample(random));
            std::int16_t out[64];
            ForwardDctQuantise(block, 10, divisors, out);
            for (int u = 0; u < 8; ++u) {
                for (int v = 0; v < 8; ++v) {
                    double sum = 0;
                    for (int y = 0; y < 8; ++y)
                        for (int x = 0; x < 8; ++x)
                            sum += block[y * 10 + x] * std::cos((2 * y + 1) * u * pi / 16) *
                                   std::cos((2 * x + 1) * v * pi / 16);
                    const double cu = u == 0 ? std::sqrt(0.5) : 1, cv = v == 0 ? std::sqrt(0.5) : 1;
                    // F(u, v) = ¼·C(u)·C(v)·Σ f(y, x)·cos((2y+1)uπ/16)·cos((2x+1)vπ/16), with u
                    // taken down the rows and C(0) = √½.
                    const double exact = sum * cu * cv / 4;
                    QVERIFY2(std::abs(out[u * 8 + v] - exact) <= 0.5 + 1e-3,
                             qPrintable(QStringLiteral("F(%1,%2) = %3, exact %4")
                                            .arg(u)
                                            .arg(v)
                                            .arg(out[u * 8 + v])
                                            .arg(exact)));
                }
            }
        }
    }

    void zigzagWalksAntiDiagonals() {
        const auto zigzag = MakeZigzag();
        // Natural positions of zigzag indexes 0..9 and 63.
        const int natural[] = {0, 1, 8, 16, 9, 2, 3, 10, 17, 24};
        for (int z = 0; z < 10; ++z)
            QCOMPARE(int(zigzag[static_cast<std::size_t>(natural[z])]), z);
        QCOMPARE(int(zigzag[63]), 63);
        QCOMPARE(int(zigzag[56]), 35);
        // 64 distinct values show the table is a permutation.
        QCOMPARE(std::set<int>(zigzag.begin(), zigzag.end()).size(), std::size_t{64});
    }

    // Skewed counts make the merge produce codes longer than 16 bits (here longer than 32), which
    // must be limited.
    void huffmanLengthsLimited() {
        SymbolFrequencies freq{};
        for (std::size_t s = 0; s < 40; ++s)
            freq[s] = std::uint64_t{1} << s; // each merge takes the tree built so far: depth 40
        const HuffmanTable table = OptimalTable(freq);
        QCOMPARE(table.values.size(), std::size_t{40});
        double kraft = 0;
        int count = 0;
        for (int length = 1; length <= 16; ++length) {
            kraft += table.bits[static_cast<std::size_t>(length)] / std::pow(2.0, length);
            count += table.bits[static_cast<std::size_t>(length)];
        }
        QCOMPARE(count, 40);
        // A Kraft sum below 1 leaves the all-ones code of the longest length unused.
        QVERIFY(kraft < 1.0); // room left: no code is all ones
        const HuffmanCode codes = MakeCodes(table);
        for (std::size_t s = 0; s < 40; ++s) {
            QVERIFY(codes.size[s] >= 1 && codes.size[s] <= 16);
            QVERIFY(codes.code[s] != (1u << codes.size[s]) - 1);
        }
        // Symbol 0, the least frequent, gets the longest allowed code.
        QCOMPARE(int(codes.size[0]), 16);
    }

    void inconsistentHuffmanTableRaises() {
        HuffmanTable table;
        table.bits[1] = 3; // three codes of one bit
        table.values = {1, 2, 3};
        const JpegError e = RaisedBy([&] { MakeCodes(table); });
        QCOMPARE(e.Number(), 1);
        QCOMPARE(QString::fromLatin1(e.what()), QStringLiteral("Bad Huffman Table"));
        // Two one-bit codes fill the space, so the second would be the all-ones code 1; this is
        // refused as well.
        table.bits[1] = 2; // two one-bit codes: the second is all ones
        table.values = {1, 2};
        QCOMPARE(RaisedBy([&] { MakeCodes(table); }).Number(), 1);
    }
};

// No widgets are used here, so QTEST_GUILESS_MAIN runs the tests with a core application only.
QTEST_GUILESS_MAIN(TestJpeg)
#include "tst_jpeg.moc"
