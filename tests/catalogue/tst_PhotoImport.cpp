// Photo import: which files are stored as they are, the encoding surface, the re-encoded file.
#include "catalogue/PhotoImport.h"
#include "controls/ImageControl.h"
#include "platform/AppError.h"
#include "platform/AppGlobals.h"
#include "platform/Twips.h"

#include "CatalogueFixture.h"
#include "ScriptedDialogs.h"
#include "TestFolders.h"

#include <QFile>
#include <QImageReader>
#include <QtTest>
#include <memory>

using namespace fixture;

namespace {
// Chooses the format from the bytes rather than the file's suffix, so the checks below test what
// was actually written, whatever the stored file is named.
QImage decode(const QString& file) {
    QImageReader reader(file);
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

// Compares only red, green and blue, each within the tolerance; alpha is ignored. The default of
// 40 leaves room for the colour drift of lossy JPEG.
bool near(QRgb a, QColor b, int tolerance = 40) {
    return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance &&
           std::abs(qBlue(a) - b.blue()) <= tolerance;
}
} // namespace

class TestPhotoImport : public CatalogueTestCase {
    Q_OBJECT

    QString file(const QString& name, const QByteArray& bytes) {
        return WriteFile(DataPath + QLatin1Char('/') + name, bytes);
    }

private slots:

    // Only a ".jpg" of at most 100000 bytes, in any letter case, is kept as it is; ".jpeg",
    // bitmaps, PNGs and anything larger are re-encoded.
    void whichFilesAreReencoded_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("reencoded");
        QTest::newRow("JPEG of exactly 100000 bytes") << "a.jpg" << qint64(100000) << false;
        QTest::newRow("JPEG of 100001 bytes") << "a.jpg" << qint64(100001) << true;
        QTest::newRow("small, upper case") << "B.JPG" << qint64(5000) << false;
        QTest::newRow("small, mixed case") << "c.JpG" << qint64(5000) << false;
        QTest::newRow("jpeg extension") << "d.jpeg" << qint64(5000) << true;
        QTest::newRow("bitmap") << "e.bmp" << qint64(5000) << true;
        QTest::newRow("png") << "f.png" << qint64(5000) << true;
    }
    void whichFilesAreReencoded() {
        QFETCH(QString, name);
        QFETCH(qint64, size);
        QFETCH(bool, reencoded);
        const QString path = file(name, JpegOfSize(40, 30, size));
        // Checks that JpegOfSize hit the exact byte count, so the 100000 and 100001 rows really
        // fall on either side of the limit.
        QCOMPARE(QFileInfo(path).size(), size);
        QCOMPARE(PhotoNeedsEncoding(path), reencoded);
        // The name is trimmed before the test.
        QCOMPARE(PhotoNeedsEncoding(QStringLiteral("  ") + path + QStringLiteral(" ")), reencoded);
    }

    void smallJpegIsStoredByteForByte() {
        const QByteArray bytes = JpegOfSize(60, 40, 100000);
        const QString path = file(QStringLiteral("exact.jpg"), bytes);
        const QString stored = PreparePhotoFile(path, ImageControl::ReadPicture(path));
        QCOMPARE(stored, path);
        QCOMPARE(ReadFile(stored), bytes);
        // No temporary image means the stored-as-is path wrote nothing.
        QVERIFY(!QFile::exists(TempImagePath()));
    }

    void encodingSurfaceSize() {
        // The surface's pixel size depends on twips per pixel, so the 15 that 239 x 268 assumes is
        // checked first.
        QCOMPARE(platform::TwipsPerPixelX(), 15.0);
        QCOMPARE(platform::TwipsPerPixelY(), 15.0);
        QCOMPARE(EncodingSurfacePixels(EncodingSurfaceWidth, EncodingSurfaceHeight), QSize(239, 268));
    }

    void reencodedFileIsTheWholePictureFitted_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        // 478 x 268 is twice the surface's width at its height, so fitting halves it to 239 x 134;
        // 100001 bytes puts the JPEG over the limit.
        QTest::newRow("JPEG of 100001 bytes") << "big.jpg" << JpegOfSize(478, 268, 100001);
        QTest::newRow("jpeg extension") << "small.jpeg" << JpegBytes(478, 268);
        QTest::newRow("bitmap") << "p.bmp" << PictureBytes(478, 268, "BMP");
        QTest::newRow("png") << "p.png" << PictureBytes(478, 268, "PNG");
    }
    void reencodedFileIsTheWholePictureFitted() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        const QString path = file(name, bytes);
        // A leftover of an earlier import is replaced.
        WriteFile(TempImagePath(), "old");
        const QString stored = PreparePhotoFile(path, ImageControl::ReadPicture(path));
        QCOMPARE(stored, TempImagePath());
        const QByteArray written = ReadFile(stored);
        // Every source, bitmaps and PNGs included, must come out with these same leading bytes.
        QVERIFY(written.startsWith("\xFF\xD8\xFF\xE0"));
        const QImage image = decode(stored);
        QCOMPARE(image.size(), QSize(239, 268));
        // The 478 x 268 picture (red left half, blue right half) is fitted to the width: 239 x 134,
        // centred between white bands above and below.
        QVERIFY(near(image.pixel(5, 5), Qt::white));
        QVERIFY(near(image.pixel(234, 262), Qt::white));
        QVERIFY(near(image.pixel(30, 134), Qt::red));
        QVERIFY(near(image.pixel(209, 134), Qt::blue));
        // The picture fills rows 67 to 200, since (268 - 134) / 2 = 67. Rows 75 and 192 lie just
        // inside it, and columns 109 and 129 sit 10 pixels either side of the 119 midline, so the
        // red and blue halves meet at the centre.
        QVERIFY(near(image.pixel(119 - 10, 75), Qt::red));
        QVERIFY(near(image.pixel(119 + 10, 192), Qt::blue));
    }

    void tallPictureIsFittedToTheHeight() {
        // Scaling by 268 / 536 = 0.5 gives 50 x 268, placed from column (239 - 50) / 2 = 94 to
        // 143: red up to 118, blue from 119. The white bands must be exact (tolerance 0), and row
        // 1 shows the picture reaches the top.
        const QImage surface = MakeEncodingSurface(TestPicture(100, 536), QSize(239, 268));
        QCOMPARE(surface.size(), QSize(239, 268));
        // 100 x 536 fits as 50 x 268, centred: white at both sides, picture in the middle column.
        QVERIFY(near(surface.pixel(10, 134), Qt::white, 0));
        QVERIFY(near(surface.pixel(228, 134), Qt::white, 0));
        QVERIFY(near(surface.pixel(100, 134), Qt::red, 30));
        QVERIFY(near(surface.pixel(138, 134), Qt::blue, 30));
        QVERIFY(near(surface.pixel(100, 1), Qt::red, 30));
    }

    void unreadableFileIsNeverStored_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("text named jpg") << "text.jpg" << QByteArray("not a picture");
        QTest::newRow("zero bytes named jpg") << "zero.jpg" << QByteArray();
        QTest::newRow("header of a JPEG") << "cut.jpg" << JpegBytes(50, 50).left(100);
        QTest::newRow("text named bmp") << "text.bmp" << QByteArray("not a picture");
    }
    void unreadableFileIsNeverStored() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        const QString path = file(name, bytes);
        QVERIFY(ImageControl::ReadPicture(path).isNull());
        // With no decoded picture, PreparePhotoFile throws AppError instead of storing anything.
        QVERIFY_THROWS_EXCEPTION(AppError, PreparePhotoFile(path, QImage()));
    }

    void choosingAFileUsesTheOpenDialog() {
        dialogs_->chooseFile(QStringLiteral("/some/where/photo.JPG"));
        QCOMPARE(ChoosePictureFile(nullptr), QStringLiteral("/some/where/photo.JPG"));
        QCOMPARE(dialogs_->fileRequests.size(), 1);
        const platform::FileDialogRequest& request = dialogs_->fileRequests.first();
        QCOMPARE(request.title, QStringLiteral("Open"));
        QCOMPARE(request.mode, platform::FileDialogRequest::Open);
        QVERIFY(request.defaultSuffix.isEmpty());
        QVERIFY(!request.nameFilters.isEmpty());
        // The first name filter must list every pattern; a missing pattern is named in the failure
        // message.
        for (const char* pattern : {"*.bmp", "*.gif", "*.jpg", "*.wmf", "*.ico", "*.jpeg", "*.png"})
            QVERIFY2(request.nameFilters.first().contains(QLatin1String(pattern)), pattern);

        dialogs_->cancelFile();
        // A cancelled dialog yields an empty string.
        QCOMPARE(ChoosePictureFile(nullptr), QString());
    }
};

QTEST_MAIN(TestPhotoImport)
#include "tst_PhotoImport.moc"
