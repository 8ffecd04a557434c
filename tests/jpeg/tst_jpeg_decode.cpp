// Our files decoded by independent decoders (Qt's reader, djpeg) and compared with the source, and
// measured against cjpeg on the same pictures.
#include "JpegFixture.h"
#include "jpeg/JpegTables.h"
#include "jpeg/PictureSurface.h"
#include "jpeg/cJpeg.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <array>
#include <climits>

using namespace jpeg;
using namespace jpegtest;

namespace {

using Layout = std::array<int, 6>;
// Six sampling factors, horizontal then vertical for each of three components, passed in that
// order to SetSamplingFrequencies; zeros for the last two components mean a grey file, which the
// tests detect through layout[2] == 0.
const Layout k420{2, 2, 1, 1, 1, 1};

// Reference for grey files: each pixel becomes one luma level with the 0.299/0.587/0.114 weights,
// so pure red (255, 0, 0) gives 76.245, rounded to 76, on all three channels.
QImage Grey(const QImage& picture) {
    QImage grey(picture.size(), QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            const int v = qRound(0.299 * qRed(p) + 0.587 * qGreen(p) + 0.114 * qBlue(p));
            grey.setPixel(x, y, qRgb(v, v, v));
        }
    return grey;
}

// Returns an empty array when the file cannot be opened, instead of failing the test at this
// point.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestJpegDecode : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Incremented before each use, so every Encode call and each cjpeg file in againstCjpeg gets a
    // fresh name in the one temporary directory shared by all rows.
    int serial_ = 0;

    // Returns the written path, or an empty string when SaveFile reports a nonzero result, which
    // callers test with isEmpty.
    QString Encode(const QImage& picture, int quality, const Layout& layout,
                   const std::string& comment = {}) {
        const QString path = dir_.filePath(QStringLiteral("ours%1.jpg").arg(++serial_));
        cJpeg encoder;
        encoder.Quality(quality);
        encoder.SetSamplingFrequencies(layout[0], layout[1], layout[2], layout[3], layout[4], layout[5]);
        encoder.Comment(comment);
        SampleHDC(encoder, picture, picture.width(), picture.height());
        return SaveFile(encoder, path) == 0 ? path : QString();
    }

private slots:
    // When initTestCase fails, Qt Test skips every test function, so a missing tool stops the run
    // once instead of failing each comparison.
    void initTestCase() {
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("djpeg")).isEmpty(),
                 "djpeg is missing (scripts/deps.sh installs libjpeg-turbo-progs)");
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("cjpeg")).isEmpty(), "cjpeg is missing");
    }

    void photoRoundTrip_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<Layout>("layout");
        QTest::addColumn<double>("floor"); // PSNR; coarser layouts lose more detail
        // 1x1 and sizes that are not multiples of 8 or 16, such as 7x9 and 239x268, leave partial
        // units at the right and bottom edges; 16x16 fills one 2x2 unit exactly.
        const QList<QSize> sizes{{1, 1}, {7, 9}, {17, 33}, {33, 17}, {16, 16}, {100, 75}, {239, 268}};
        struct Case {
            const char* name;
            Layout layout;
            double floor;
        };
        // The 1x1 2x2 2x2 row gives chroma twice the luminance factors, so luminance is the
        // reduced component, which is why its floor is only 16.
        const QList<Case> layouts{{"2x2 1x1 1x1", k420, 27},
                                  {"1x1 1x1 1x1", {1, 1, 1, 1, 1, 1}, 30},
                                  {"2x1 1x1 1x1", {2, 1, 1, 1, 1, 1}, 27},
                                  {"1x2 1x1 1x1", {1, 2, 1, 1, 1, 1}, 27},
                                  {"4x2 1x1 1x1", {4, 2, 1, 1, 1, 1}, 24},
                                  {"3x2 3x1 1x1", {3, 2, 3, 1, 1, 1}, 24},
                                  {"1x1 2x2 2x2", {1, 1, 2, 2, 2, 2}, 16},
                                  {"grey", {1, 1, 0, 0, 0, 0}, 30}};
        // Each size is crossed with each layout: 7 × 8 = 56 rows, named like "7x9 2x2 1x1 1x1".
        for (const QSize& size : sizes)
            for (const Case& c : layouts)
                QTest::addRow("%dx%d %s", size.width(), size.height(), c.name) << size << c.layout << c.floor;
    }
    void photoRoundTrip() {
        QFETCH(QSize, size);
        QFETCH(Layout, layout);
        QFETCH(double, floor);
        const QImage source = SyntheticPhoto(size.width(), size.height(), 3);
        const QString path = Encode(source, 90, layout);
        QVERIFY(!path.isEmpty());
        // A grey file holds only luminance, so both decoders return the luma of the source, which
        // Grey reproduces.
        const QImage expected = layout[2] == 0 ? Grey(source) : source;
        const QImage byQt = DecodeWithQt(path);
        const QImage byDjpeg = DecodeWithDjpeg(path);
        // The exact size from both decoders shows that the padding added to edge units is not
        // counted in the frame size.
        QCOMPARE(byQt.size(), size);
        QCOMPARE(byDjpeg.size(), size);
        QVERIFY2(Psnr(byDjpeg, expected) > floor, qPrintable(QString::number(Psnr(byDjpeg, expected))));
        QVERIFY2(Psnr(byQt, expected) > floor, qPrintable(QString::number(Psnr(byQt, expected))));
    }

    // Padding repeats the last column and row: a plain picture stays plain even at a coarse quality
    // (black padding would ring into the visible edge).
    void plainPictureStaysPlain_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<Layout>("layout");
        for (QSize size : {QSize(1, 1), QSize(7, 9), QSize(17, 33), QSize(31, 5)}) {
            QTest::addRow("%dx%d 2x2", size.width(), size.height()) << size << k420;
            QTest::addRow("%dx%d 4x2", size.width(), size.height()) << size << Layout{4, 2, 1, 1, 1, 1};
            QTest::addRow("%dx%d grey", size.width(), size.height()) << size << Layout{2, 2, 0, 0, 0, 0};
        }
    }
    void plainPictureStaysPlain() {
        QFETCH(QSize, size);
        QFETCH(Layout, layout);
        QImage plain(size, QImage::Format_RGB32);
        // A grey file returns one level per pixel, so the grey rows use an equal-channel fill; an
        // orange fill would decode to a single grey level far from 230/120/40.
        plain.fill(layout[2] == 0 ? qRgb(200, 200, 200) : qRgb(230, 120, 40));
        // Quality 25 gives large quantizer steps, so ringing from bad padding would exceed the
        // tolerance of 6 levels.
        const QString path = Encode(plain, 25, layout);
        QVERIFY(!path.isEmpty());
        // The coarse DC steps alone may move a channel by a few levels.
        QVERIFY2(MaxDifference(DecodeWithDjpeg(path), plain) <= 6,
                 qPrintable(QString::number(MaxDifference(DecodeWithDjpeg(path), plain))));
    }

    // Part of the rectangle beyond the picture is black, the rest is the picture's.
    void sourceRectangleOffset() {
        // A white source at quality 100 with no subsampling decodes near 255 or 0, which leaves
        // room for the thresholds of 250 and 5.
        QImage white(16, 16, QImage::Format_RGB32);
        white.fill(Qt::white);
        cJpeg encoder;
        encoder.Quality(100);
        encoder.SetSamplingFrequencies(1, 1, 1, 1, 1, 1);
        // The rectangle starts 8 columns into the source: output columns 0 to 7 take source
        // columns 8 to 15 (white), and columns 8 to 15 fall past the right edge, so (2,5) is white
        // and (13,5) black.
        SampleHDC(encoder, white, 16, 16, 8, 0);
        const QString path = dir_.filePath(QStringLiteral("offset.jpg"));
        QCOMPARE(SaveFile(encoder, path), 0);
        const QImage decoded = DecodeWithDjpeg(path);
        QVERIFY(qRed(decoded.pixel(2, 5)) >= 250);
        QVERIFY(qRed(decoded.pixel(13, 5)) <= 5);

        // Left of and above the picture as well; a rectangle off the coordinate range gives nothing.
        SampleHDC(encoder, white, 16, 16, -8, -8);
        const QString above = dir_.filePath(QStringLiteral("above.jpg"));
        QCOMPARE(SaveFile(encoder, above), 0);
        const QImage shifted = DecodeWithDjpeg(above);
        // With offset (-8,-8), output (2,12) maps to source x -6 and (12,2) to source y -6, both
        // outside and black; (12,12) maps to source (4,4), which is white.
        QVERIFY(qRed(shifted.pixel(2, 12)) <= 5 && qRed(shifted.pixel(12, 2)) <= 5);
        QVERIFY(qRed(shifted.pixel(12, 12)) >= 250);
        // INT_MAX - 4 plus the width of 16 exceeds the range of int; SampleHDC returns normally
        // here, and the JpegError is expected from SaveFile.
        SampleHDC(encoder, white, 16, 16, INT_MAX - 4, 0);
        QVERIFY_THROWS_EXCEPTION(JpegError, SaveFile(encoder, dir_.filePath(QStringLiteral("far.jpg"))));
    }

    // Every kind of picture surface gives the same pixels; see-through parts show white.
    void surfaceKinds() {
        const QImage photo = SyntheticPhoto(40, 30, 6);
        const QString fromImage = dir_.filePath(QStringLiteral("image.jpg"));
        const QString fromPixmap = dir_.filePath(QStringLiteral("pixmap.jpg"));
        const QString fromPainter = dir_.filePath(QStringLiteral("painter.jpg"));
        // The lambda leaves quality and sampling at cJpeg's defaults, so the three files can
        // differ only through the pixels their surfaces yield.
        const auto save = [](DrawingSurface& surface, const QString& path) {
            cJpeg encoder;
            encoder.SampleHDC(surface, 40, 30, 0, 0);
            return SaveFile(encoder, path);
        };
        PictureSurface image(photo);
        PictureSurface pixmap{QPixmap::fromImage(photo)};
        QImage canvas(40, 30, QImage::Format_RGB32);
        // The painter is still active while the painted surface is sampled; end() comes only after
        // the three saves.
        QPainter painter(&canvas);
        painter.drawImage(0, 0, photo);
        PictureSurface painted(painter);
        QCOMPARE(save(image, fromImage), 0);
        QCOMPARE(save(pixmap, fromPixmap), 0);
        QCOMPARE(save(painted, fromPainter), 0);
        painter.end();
        // The test compares bytes rather than PSNR, so the pixmap and painter surfaces must hand
        // over exactly the pixels the image surface does.
        QCOMPARE(ReadAll(fromPixmap), ReadAll(fromImage));
        QCOMPARE(ReadAll(fromPainter), ReadAll(fromImage));

        QImage glass(16, 16, QImage::Format_ARGB32);
        // Qt::transparent sets the colour channels to 0 too, so ignoring alpha would decode to
        // black; a red level of 250 or more at (8,8) means the picture was laid over white.
        glass.fill(Qt::transparent);
        const QString path = Encode(glass, 90, k420);
        QVERIFY(qRed(DecodeWithDjpeg(path).pixel(8, 8)) >= 250);
    }

    // The most extreme colours side by side keep every DC difference within 11 bits and every AC
    // value within 10, as baseline decoders require.
    void extremeColoursStayBaseline() {
        QImage flags(64, 64, QImage::Format_RGB32);
        const QRgb colours[] = {qRgb(0, 0, 255),   qRgb(255, 255, 0), qRgb(255, 0, 0),
                                qRgb(0, 255, 255), qRgb(0, 0, 0),     qRgb(255, 255, 255)};
        // This is a checkerboard of 8x8 blocks, one unit each at 1x1 sampling, with different
        // colour formulas for even and odd squares; at the top left, columns 0 to 7 are blue and
        // columns 8 to 15 are red, which gives large DC jumps.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                flags.setPixel(x, y,
                               ((x / 8 + y / 8) % 2 == 0) ? colours[(x / 16 + y / 8) % 6]
                                                          : colours[(x / 8 + 1) % 6]);
        const QString path = Encode(flags, 100, {1, 1, 1, 1, 1, 1});
        // In each DHT segment (0xC4), the high nibble of byte 0 is the class (0 for DC), bytes 1
        // to 16 count codes per length, and symbols start at byte 17. The loop treats each segment
        // as one table.
        for (const Segment& s : ParseJpeg(ReadAll(path)).segments) {
            if (s.marker != 0xC4)
                continue;
            const bool dc = (quint8(s.payload.at(0)) >> 4) == 0;
            for (qsizetype i = 17; i < s.payload.size(); ++i)
                QVERIFY(dc ? quint8(s.payload.at(i)) <= 11 : (quint8(s.payload.at(i)) & 0x0F) <= 10);
        }
        QVERIFY(Psnr(DecodeWithDjpeg(path), flags) > 40);
    }

    void noiseAtExtremeQualities() {
        const QImage noise = NoisePicture(96, 80, 5);
        // Quality 100 at full resolution and quality 1 at 2x2 bound the range of files, so scan
        // data at both extremes goes through StuffingSound.
        const QString finest = Encode(noise, 100, {1, 1, 1, 1, 1, 1});
        const QString coarsest = Encode(noise, 1, k420);
        const JpegFile file = ParseJpeg(ReadAll(finest));
        QVERIFY2(file.error.isEmpty(), qPrintable(file.error));
        QVERIFY(StuffingSound(file.scanData));
        QVERIFY(StuffingSound(ParseJpeg(ReadAll(coarsest)).scanData));
        QVERIFY(Psnr(DecodeWithDjpeg(finest), noise) > 38);
        QVERIFY(Psnr(DecodeWithQt(finest), noise) > 38);
        QCOMPARE(DecodeWithDjpeg(coarsest).size(), noise.size());
        // Integer division: a finest file of 100000 bytes allows a coarsest file of at most 9999
        // bytes.
        QVERIFY(QFileInfo(coarsest).size() < QFileInfo(finest).size() / 10);
    }

    void veryWidePicture() {
        // 8000 columns at 2x2 make 500 units of 16 pixels per unit row, and 24 rows are one and a
        // half unit rows, so the bottom row is padded; the comment segment is written as well.
        const QImage wide = SyntheticPhoto(8000, 24, 9);
        const QString path = Encode(wide, 90, k420, "wide");
        QVERIFY(!path.isEmpty());
        QVERIFY(Psnr(DecodeWithDjpeg(path), wide) > 30);
    }

    // At quality 90 with 2x2 sampling we stay within 0.3 dB of cjpeg and never grow more than 3 %.
    // Our tables at a quality are one step coarser than cjpeg's in about half the entries, so files
    // come out smaller; given the very same tables, size and PSNR match cjpeg within 3 % and 0.3 dB.
    void againstCjpeg_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<quint32>("seed");
        QTest::newRow("240x270") << QSize(240, 270) << 1u;
        QTest::newRow("239x268") << QSize(239, 268) << 2u;
        QTest::newRow("640x480") << QSize(640, 480) << 3u;
    }
    void againstCjpeg() {
        QFETCH(QSize, size);
        QFETCH(quint32, seed);
        const QImage photo = SyntheticPhoto(size.width(), size.height(), seed);
        const QString ours = Encode(photo, 90, k420);
        const QString theirs = dir_.filePath(QStringLiteral("cjpeg%1.jpg").arg(++serial_));
        QVERIFY(EncodeWithCjpeg(photo, 90, theirs));
        const double ourPsnr = Psnr(DecodeWithDjpeg(ours), photo);
        const double theirPsnr = Psnr(DecodeWithDjpeg(theirs), photo);
        // The sizes are kept as double so that the 1.03 factor and the ratio below are not
        // truncated.
        const double ourSize = QFileInfo(ours).size(), theirSize = QFileInfo(theirs).size();
        QVERIFY2(ourPsnr > theirPsnr - 0.3,
                 qPrintable(QStringLiteral("%1 dB vs %2 dB").arg(ourPsnr).arg(theirPsnr)));
        QVERIFY2(ourSize < theirSize * 1.03,
                 qPrintable(QStringLiteral("%1 B vs %2 B").arg(ourSize).arg(theirSize)));

        // cjpeg with our own tables (given in natural order).
        const JpegFile file = ParseJpeg(ReadAll(ours));
        // Each DQT payload holds one precision/table byte and then 64 entries in zigzag order;
        // position 1 + zigzag[n] is read for natural index n, so each table is written row by row,
        // eight numbers per line, in file order.
        const auto zigzag = MakeZigzag();
        QString tables;
        for (const Segment& s : file.segments) {
            if (s.marker != 0xDB)
                continue;
            for (int n = 0; n < 64; ++n)
                tables += QString::number(quint8(s.payload.at(1 + zigzag[n]))) + (n % 8 == 7 ? u'\n' : u' ');
        }
        // The file takes the same serial as the cjpeg file above, so each data row writes its own
        // tables and output.
        const QString tableFile = dir_.filePath(QStringLiteral("tables%1.txt").arg(serial_));
        QFile out(tableFile);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(tables.toLatin1());
        out.close();
        const QString sameTables = dir_.filePath(QStringLiteral("cjpeg-same%1.jpg").arg(serial_));
        QVERIFY(EncodeWithCjpeg(photo, 0, sameTables, tableFile));
        const double samePsnr = Psnr(DecodeWithDjpeg(sameTables), photo);
        const double sameSize = QFileInfo(sameTables).size();
        QVERIFY2(qAbs(ourPsnr - samePsnr) < 0.3,
                 qPrintable(QStringLiteral("%1 dB vs %2 dB").arg(ourPsnr).arg(samePsnr)));
        // The check is strict and goes both ways: 10300 against 10000 bytes gives exactly 0.03 and
        // fails.
        QVERIFY2(qAbs(ourSize / sameSize - 1) < 0.03,
                 qPrintable(QStringLiteral("%1 B vs %2 B").arg(ourSize).arg(sameSize)));
    }
};

// QTEST_MAIN builds a GUI application object, which the QPixmap and QPainter in surfaceKinds need.
QTEST_MAIN(TestJpegDecode)
#include "tst_jpeg_decode.moc"
