// The command-line front end: pictures in, JPEG files out, one-line errors and no overwriting.
#include "JpegFixture.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace jpegtest;

class TestJpegenc : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // The same synthetic photo is written as PNG and as binary PPM, so every test can feed jpegenc
    // either reader.
    QString photoPng_, photoPpm_;

    struct Result {
        // The default of -1 makes a run that timed out or crashed fail both the == 0 and the > 0
        // checks.
        int exitCode = -1;
        QByteArray err;
    };
    // Runs jpegenc from the directory given in BZE_APP_DIR and waits up to 60 seconds; a default
    // Result comes back when the process does not finish or exits abnormally.
    Result Run(const QStringList& arguments) {
        QProcess process;
        process.start(qEnvironmentVariable("BZE_APP_DIR") + QStringLiteral("/jpegenc"), arguments);
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
            return {};
        return {process.exitCode(), process.readAllStandardError()};
    }
    QString Out(const QString& name) const { return dir_.filePath(name); }

private slots:
    void initTestCase() {
        const QImage photo = SyntheticPhoto(90, 70, 4);
        photoPng_ = dir_.filePath(QStringLiteral("photo.png"));
        photoPpm_ = dir_.filePath(QStringLiteral("photo.ppm"));
        QVERIFY(photo.save(photoPng_));
        // PPM here holds 8 bits per channel, so the photo is converted to RGB888 first.
        QVERIFY(photo.convertToFormat(QImage::Format_RGB888).save(photoPpm_, "PPM"));
    }

    void encodesWithOptions_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("frame"); // SOF bytes from the component count on
        QTest::addColumn<int>("firstLuminanceEntry");
        QTest::newRow("defaults") << QStringList{} << QByteArray("\3\1\x22\0\2\x11\1\3\x11\1", 10) << 8;
        QTest::newRow("quality 90 2x2")
            << QStringList{QStringLiteral("--quality"), QStringLiteral("90"), QStringLiteral("--sampling"),
                           QStringLiteral("2x2,1x1,1x1")}
            << QByteArray("\3\1\x22\0\2\x11\1\3\x11\1", 10) << 4;
        QTest::newRow("2x1") << QStringList{QStringLiteral("--sampling"), QStringLiteral("2x1,1x1,1x1")}
                             << QByteArray("\3\1\x21\0\2\x11\1\3\x11\1", 10) << 8;
        QTest::newRow("grey") << QStringList{QStringLiteral("--grey"), QStringLiteral("--quality"),
                                             QStringLiteral("100")}
                              << QByteArray("\1\1\x11\0", 4) << 1;
    }
    void encodesWithOptions() {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, frame);
        QFETCH(int, firstLuminanceEntry);
        // Static, so output names keep counting across data rows and both inputs; a reused name
        // would make jpegenc refuse to write.
        static int serial = 0;
        for (const QString& input : {photoPng_, photoPpm_}) {
            const QString out = Out(QStringLiteral("out%1.jpg").arg(++serial));
            const Result r = Run(options + QStringList{input, out});
            QCOMPARE(r.exitCode, 0);
            QVERIFY(r.err.isEmpty());
            QFile file(out);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const JpegFile jpeg = ParseJpeg(file.readAll());
            QVERIFY2(jpeg.error.isEmpty(), qPrintable(jpeg.error));
            for (const Segment& s : jpeg.segments) {
                if (s.marker == 0xC0)
                    QCOMPARE(s.payload.mid(5), frame);
                // DQT byte 0 is precision and table number (0 means 8-bit table 0), and byte 1 is
                // that table's first zigzag entry, the DC step: 4 at quality 90 and 1 at quality
                // 100 in these rows.
                if (s.marker == 0xDB && s.payload.at(0) == 0)
                    QCOMPARE(int(quint8(s.payload.at(1))), firstLuminanceEntry);
            }
            QCOMPARE(DecodeWithDjpeg(out).size(), QSize(90, 70));
        }
    }

    // PGM and PPM files go through jpegenc's own reader: the same file as the same picture read by Qt.
    void pnmReadLikeQt_data() {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<bool>("grey");
        QTest::addColumn<QString>("sampling");
        const QString usual = QStringLiteral("2x2,1x1,1x1");
        QTest::newRow("PPM") << QByteArray("P6\n90 70\n255\n") << false << usual;
        QTest::newRow("PPM, comments and tabs")
            << QByteArray("P6 # made by hand\n90\t70 # size\n255\r") << false << usual;
        QTest::newRow("PGM") << QByteArray("P5\n90 70\n255\n") << true << usual;
        // Rows of units of 24 and 8 pixels; components shrunk across only.
        QTest::newRow("PPM, 1x3") << QByteArray("P6\n90 70\n255\n") << false << QStringLiteral("1x3,1x1,1x1");
        QTest::newRow("PPM, 4x1 1x1 2x1") << QByteArray("P6\n90 70\n255\n") << false
                                          << QStringLiteral("4x1,1x1,2x1");
    }
    void pnmReadLikeQt() {
        QFETCH(QByteArray, header);
        QFETCH(bool, grey);
        QFETCH(QString, sampling);
        // The picture is converted to the exact format the hand-written file holds, so the PNG
        // that Qt reads and the PNM carry the same samples.
        const QImage photo = SyntheticPhoto(90, 70, 4).convertToFormat(grey ? QImage::Format_Grayscale8
                                                                             : QImage::Format_RGB888);
        QByteArray bytes = header;
        // QImage pads each scan line: a 90-pixel RGB888 line is 270 bytes stored in 272, and only
        // the first 270 go into the file.
        for (int y = 0; y < photo.height(); ++y)
            bytes.append(reinterpret_cast<const char*>(photo.constScanLine(y)), photo.width() * (grey ? 1 : 3));
        // The hash of the data tag gives each row its own file names.
        const QString tag = QString::number(qHash(QByteArray(QTest::currentDataTag())));
        const QString pnm = Out(QStringLiteral("own%1.pnm").arg(tag));
        const QString png = Out(QStringLiteral("qt%1.png").arg(tag));
        QFile file(pnm);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        QVERIFY(photo.save(png));
        // encoded[0] comes from the PNM through jpegenc's reader and encoded[1] from the PNG
        // through Qt's; with equal options the two files must be byte-identical.
        QByteArray encoded[2];
        for (int i = 0; i < 2; ++i) {
            const QString out = Out(QStringLiteral("%1-%2.jpg").arg(tag).arg(i));
            QCOMPARE(Run({QStringLiteral("--quality"), QStringLiteral("90"), QStringLiteral("--sampling"), sampling,
                          i == 0 ? pnm : png, out})
                         .exitCode,
                     0);
            QFile jpeg(out);
            QVERIFY(jpeg.open(QIODevice::ReadOnly));
            encoded[i] = jpeg.readAll();
        }
        // Without this check, two empty reads would pass as equal.
        QVERIFY(!encoded[0].isEmpty());
        QVERIFY(encoded[0] == encoded[1]);
    }

    void writesComment() {
        const QString out = Out(QStringLiteral("comment.jpg"));
        QCOMPARE(
            Run({QStringLiteral("--comment"), QStringLiteral("Wool coat, grey"), photoPng_, out}).exitCode,
            0);
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The text must come back unchanged, commas and spaces included, as the payload of the
        // third segment ParseJpeg lists.
        QCOMPARE(ParseJpeg(file.readAll()).segments.at(2).payload, QByteArray("Wool coat, grey"));
    }

    void refusesWithOneLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("mentions");
        // Every refusing row that names an output uses this one path, and refusesWithOneLine
        // checks that it was never created.
        const QString out = dir_.filePath(QStringLiteral("refused.jpg"));
        // A file with a .png name that exists but cannot be decoded as a picture.
        const QString text = dir_.filePath(QStringLiteral("notes.png"));
        QFile notes(text);
        notes.open(QIODevice::WriteOnly);
        notes.write("not a picture");
        const QString truncated = dir_.filePath(QStringLiteral("truncated.ppm"));
        QFile cut(truncated);
        cut.open(QIODevice::WriteOnly);
        // The file is one row short: 90 × 69 × 3 = 18630 pixel bytes where the header promises
        // 18900.
        cut.write(QByteArray("P6\n90 70\n255\n") + QByteArray(90 * 69 * 3, 'x'));
        cut.close();
        QTest::newRow("truncated PPM") << QStringList{truncated, out} << QStringLiteral("truncated.ppm");
        QTest::newRow("missing input")
            << QStringList{dir_.filePath(QStringLiteral("absent.png")), out} << QStringLiteral("absent.png");
        QTest::newRow("unreadable input") << QStringList{text, out} << QStringLiteral("notes.png");
        // Too few or too many file arguments must both produce the usage line.
        QTest::newRow("no output") << QStringList{photoPng_} << QStringLiteral("usage");
        QTest::newRow("extra file") << QStringList{photoPng_, out, out} << QStringLiteral("usage");
        QTest::newRow("quality 0") << QStringList{QStringLiteral("--quality"), QStringLiteral("0"), photoPng_,
                                                  out}
                                   << QStringLiteral("--quality");
        QTest::newRow("quality text")
            << QStringList{QStringLiteral("--quality"), QStringLiteral("high"), photoPng_, out}
            << QStringLiteral("--quality");
        QTest::newRow("sampling form")
            << QStringList{QStringLiteral("--sampling"), QStringLiteral("2x2"), photoPng_, out}
            << QStringLiteral("--sampling");
        QTest::newRow("sampling factor 5")
            << QStringList{QStringLiteral("--sampling"), QStringLiteral("5x1,1x1,1x1"), photoPng_, out}
            << QStringLiteral("Invalid Sampling Value");
        QTest::newRow("sampling not whole ratios")
            << QStringList{QStringLiteral("--sampling"), QStringLiteral("3x1,2x1,3x1"), photoPng_, out}
            << QStringLiteral("Invalid Sampling Value");
        QTest::newRow("sampling and grey")
            << QStringList{QStringLiteral("--grey"), QStringLiteral("--sampling"),
                           QStringLiteral("1x1,1x1,1x1"), photoPng_, out}
            << QStringLiteral("--grey");
        QTest::newRow("unknown option")
            << QStringList{QStringLiteral("--fast"), photoPng_, out} << QStringLiteral("--fast");
        // 70000 characters exceed a comment segment, whose two-byte length counts itself and so
        // leaves at most 65533 bytes of text.
        QTest::newRow("comment too long")
            << QStringList{QStringLiteral("--comment"), QString(70000, u'c'), photoPng_, out}
            << QStringLiteral("Illegal Comment Length");
    }
    void refusesWithOneLine() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, mentions);
        const Result r = Run(arguments);
        // A positive code is required, so the -1 from a crash or timeout does not count as a
        // refusal.
        QVERIFY(r.exitCode > 0);
        // Exactly one newline on standard error, so the message is a single line.
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY2(QString::fromLocal8Bit(r.err).contains(mentions), r.err.constData());
        QVERIFY(!QFile::exists(dir_.filePath(QStringLiteral("refused.jpg"))));
    }

    void neverOverwrites() {
        const QString out = Out(QStringLiteral("existing.jpg"));
        QFile file(out);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("precious");
        file.close();
        const Result r = Run({photoPng_, out});
        QVERIFY(r.exitCode > 0);
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The existing content must survive byte for byte even though the run reported an error.
        QCOMPARE(file.readAll(), QByteArray("precious"));
    }
};

// A core application is enough here: these tests use QImage, QFile and QProcess, but no pixmaps or
// painters.
QTEST_GUILESS_MAIN(TestJpegenc)
#include "tst_jpegenc.moc"
