// Photos between the database, temporary files and image controls; the fit rule.
#include "controls/ImageControl.h"
#include "platform/AppGlobals.h"
#include "platform/Twips.h"
#include "storage/DataAccess.h"
#include "core/PhotoStore.h"
#include "storage/Recordset.h"

#include "CatalogueFixture.h"
#include "ScriptedDialogs.h"
#include "TestFolders.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QtTest>
#include <memory>
#include <cmath>
#include <utility>

using namespace fixture;

namespace {

// The two temporary file names the photo code may use in the data folder; they differ only in one
// digit.
QString tempName(int digit) {
    return DataPath + QStringLiteral("/tmp") + QString::number(digit) + QStringLiteral("2341KLZX.dat");
}

// True only when neither temporary name exists; tests call it after showing a photo to check that
// nothing is left behind.
bool noTempFiles() {
    return !QFile::exists(tempName(0)) && !QFile::exists(tempName(1));
}

// A recordset on one garment's row, as the windows open it.
void openGarment(Recordset& rs, int key) {
    OpenRecordset(rs, QStringLiteral("select * from cloth where PKey=") + QString::number(key));
}

// An image control holding a picture of the given pixel size, at a position that shows change.
std::unique_ptr<ImageControl> controlWith(int width, int height) {
    auto image = std::make_unique<ImageControl>();
    image->SetPicture(TestPicture(width, height));
    // These four distinct values let a test see whether a refused call moved or resized the
    // control.
    image->Move(777, 888, 999, 1111);
    return image;
}

// A minimal Windows metafile: placeable header, standard header and the end record.
QByteArray minimalWmf() {
    QByteArray wmf;
    // Appends v as a 16-bit word, low byte first.
    auto word = [&wmf](int v) {
        wmf.append(char(v & 0xFF));
        wmf.append(char((v >> 8) & 0xFF));
    };
    word(0xCDD7);
    word(0x9AC6); // placeable key
    word(0);      // handle
    word(0);
    word(0);
    word(1000);
    word(1000); // bounds
    word(1440); // units per inch
    word(0);
    word(0); // reserved
    word(0); // checksum
    word(1);
    word(9);
    word(0x0300); // type, header size, version
    word(12);
    word(0); // size in words
    word(0); // objects
    word(3);
    word(0); // largest record
    word(0); // parameters
    word(3);
    word(0);
    word(0); // end record
    return wmf;
}

} // namespace

class TestPhotoStore : public CatalogueTestCase {
    Q_OBJECT

private slots:

    // The columns give the picture in pixels, then the box height before its width, then the
    // expected left, top, width and height in twips. The natural size is pixels times 15 twips,
    // and 10 twips stay free on each side, so a 3020 box leaves 3000. First row: 1500 x 3000 is
    // taller than the area, so height 3000 fixes width 1500, and left is (3000 - 1500) / 2 + 10 =
    // 760.
    void fitRule_data() {
        QTest::addColumn<int>("pixelsWide");
        QTest::addColumn<int>("pixelsHigh");
        QTest::addColumn<double>("boxHeight");
        QTest::addColumn<double>("boxWidth");
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        // Natural sizes are the pixels at the screen's twips per pixel; the boxes are chosen from them.
        QTest::newRow("twice as tall as wide, square box")
            << 100 << 200 << 3020.0 << 3020.0 << 760.0 << 10.0 << 1500.0 << 3000.0;
        QTest::newRow("twice as wide as tall, square box")
            << 200 << 100 << 3020.0 << 3020.0 << 10.0 << 760.0 << 3000.0 << 1500.0;
        // A square picture in a square box takes the width branch; either branch would give 3000 x
        // 3000 here.
        QTest::newRow("equal ratios fit by width")
            << 100 << 100 << 3020.0 << 3020.0 << 10.0 << 10.0 << 3000.0 << 3000.0;
        // 10 x 20 pixels is only 150 x 300 twips, yet it is stretched to the same 1500 x 3000 as
        // the first row.
        QTest::newRow("small picture is enlarged")
            << 10 << 20 << 3020.0 << 3020.0 << 760.0 << 10.0 << 1500.0 << 3000.0;
        // 6000 x 1500 twips goes into an area 2000 wide and 1000 high. The picture is relatively
        // wider, so width 2000 fixes height 500, and top is (1000 - 500) / 2 + 10 = 260.
        QTest::newRow("large picture is reduced")
            << 400 << 100 << 1020.0 << 2020.0 << 10.0 << 260.0 << 2000.0 << 500.0;
        // Left: 1001 - 500.5 rounded, integer-divided by 2, + 10.
        QTest::newRow("a fraction of a twip to spare")
            << 2 << 4 << 1021.0 << 1021.0 << 260.0 << 10.0 << 500.5 << 1001.0;
    }
    void fitRule() {
        QFETCH(int, pixelsWide);
        QFETCH(int, pixelsHigh);
        QFETCH(double, boxHeight);
        QFETCH(double, boxWidth);
        QFETCH(double, left);
        QFETCH(double, top);
        QFETCH(double, width);
        QFETCH(double, height);
        // The figures are worked out at 15 twips per pixel, the test screen's.
        QCOMPARE(platform::TwipsPerPixelX(), 15.0);
        QCOMPARE(platform::TwipsPerPixelY(), 15.0);
        const auto image = controlWith(pixelsWide, pixelsHigh);
        // Stretching is turned off and the control hidden beforehand, so the checks below show
        // that FitPicture turns stretching on and shows the control.
        image->SetStretch(false);
        image->hide();
        // FitPicture takes the box height before its width, as the data columns do.
        QVERIFY(FitPicture(image.get(), boxHeight, boxWidth));
        QVERIFY(image->Stretch());
        QVERIFY(!image->isHidden());
        QCOMPARE(image->Left(), left);
        QCOMPARE(image->Top(), top);
        QCOMPARE(image->Width(), width);
        QCOMPARE(image->Height(), height);
    }

    // A side of 20 twips or less leaves nothing inside the margins and is refused, negative sizes
    // included.
    void boxOfTwentyOrLessIsRefused_data() {
        QTest::addColumn<double>("boxHeight");
        QTest::addColumn<double>("boxWidth");
        QTest::newRow("height 20") << 20.0 << 3000.0;
        QTest::newRow("width 20") << 3000.0 << 20.0;
        QTest::newRow("negative") << -5.0 << 3000.0;
    }
    void boxOfTwentyOrLessIsRefused() {
        QFETCH(double, boxHeight);
        QFETCH(double, boxWidth);
        const auto image = controlWith(100, 50);
        // A readable PNG, so the refusal can only come from the box.
        const QString file = WriteFile(DataPath + QStringLiteral("/p.png"), PictureBytes(30, 30, "PNG"));
        QVERIFY(!LoadPictureFit(image.get(), file, boxHeight, boxWidth));
        QVERIFY(!FitPicture(image.get(), boxHeight, boxWidth));
        // The picture, position and size stay as controlWith set them.
        QCOMPARE(image->Picture().size(), QSize(100, 50));
        QCOMPARE(image->Left(), 777.0);
        QCOMPARE(image->Width(), 999.0);
    }

    void storedPhotoReadsBackTheSameBytesAndShows() {
        const QByteArray jpeg = JpegBytes(120, 80);
        const QString file = WriteFile(DataPath + QStringLiteral("/in.jpg"), jpeg);
        {
            Recordset rs;
            // No garment has this key, so the recordset opens empty and AddNew starts a fresh row.
            OpenRecordset(rs, QStringLiteral("select * from cloth where PKey=-99"));
            rs.AddNew();
            rs.SetValue(QStringLiteral("Cloth"), QStringLiteral("Shirt"));
            QVERIFY(StorePhoto(file, rs, QStringLiteral("Photo")));
            SaveBatch(rs);
        }
        // The newest key is taken as the row just saved.
        const int key = Count(QStringLiteral("SELECT max(PKey) FROM Cloth"));
        // The column reads back exactly the JPEG bytes that were in the file.
        QCOMPARE(StoredPhoto(key), jpeg);

        Recordset rs;
        openGarment(rs, key);
        ImageControl image;
        QVERIFY(ShowPhoto(&image, rs, QStringLiteral("Photo")));
        // ShowPhoto shows at natural size without stretching: 120 pixels at 15 twips each is 1800
        // twips wide.
        QVERIFY(!image.Stretch());
        QCOMPARE(image.Picture().size(), QSize(120, 80));
        QCOMPARE(image.Width(), 120 * platform::TwipsPerPixelX());
        QVERIFY(ShowPhotoFit(&image, rs, QStringLiteral("Photo"), 3020, 3020));
        QVERIFY(image.Stretch());
        // However the photo was shown, no temporary file remains.
        QVERIFY(noTempFiles());
    }

    void storingReplacesTheOldPhoto() {
        const int key = AddGarment(QStringLiteral("Coat"), 0, 0, JpegBytes(10, 10));
        const QByteArray png = PictureBytes(40, 20, "PNG");
        const QString file = WriteFile(DataPath + QStringLiteral("/new.png"), png);
        Recordset rs;
        openGarment(rs, key);
        QVERIFY(StorePhoto(file, rs, QStringLiteral("Photo")));
        SaveBatch(rs);
        // The PNG is stored byte for byte, not converted, and it replaces the old JPEG.
        QCOMPARE(StoredPhoto(key), png);
    }

    void storingRefusesWhatCannotBeStored() {
        const int key = AddGarment(QStringLiteral("Hat"), 0, 0, JpegBytes(10, 10));
        const QByteArray before = StoredPhoto(key);
        const QString empty = WriteFile(DataPath + QStringLiteral("/empty.jpg"), QByteArray());
        const QString good = WriteFile(DataPath + QStringLiteral("/good.jpg"), JpegBytes(20, 20));
        Recordset rs;
        openGarment(rs, key);
        // An empty file, a missing file, an empty path and a folder are each refused, and after
        // SaveBatch the old photo is still there.
        QVERIFY(!StorePhoto(empty, rs, QStringLiteral("Photo")));
        QVERIFY(!StorePhoto(DataPath + QStringLiteral("/missing.jpg"), rs, QStringLiteral("Photo")));
        QVERIFY(!StorePhoto(QString(), rs, QStringLiteral("Photo")));
        QVERIFY(!StorePhoto(DataPath, rs, QStringLiteral("Photo"))); // a folder
        SaveBatch(rs);
        QCOMPARE(StoredPhoto(key), before);

        Recordset closed;
        // A recordset that was never opened is refused, and so is one opened on a key with no row
        // (at EOF).
        QVERIFY(!StorePhoto(good, closed, QStringLiteral("Photo")));
        Recordset none;
        openGarment(none, key + 100);
        QVERIFY(none.EOF());
        QVERIFY(!StorePhoto(good, none, QStringLiteral("Photo")));
    }

    // A store's photo bytes are held no larger than the box shows them, placed where the whole
    // picture would be; a photo smaller than the box is held whole.
    void photoBytesAreHeldAtTheShownSize_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("whole");
        QTest::newRow("portrait, 3x the box") << 360 << 480 << false;
        QTest::newRow("landscape, 9x the box") << 1600 << 900 << false;
        QTest::newRow("odd sizes") << 999 << 371 << false;
        QTest::newRow("smaller than the box") << 90 << 60 << true;
    }
    void photoBytesAreHeldAtTheShownSize() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, whole);
        const QByteArray jpeg = JpegBytes(width, height);
        const double boxHeight = 2400, boxWidth = 2700;
        // full fits the whole decoded photo as a reference; held is shown from the same bytes
        // through ShowPhotoFit, and the two are compared below.
        const auto full = controlWith(10, 10);
        full->SetPicture(ImageControl::ReadPictureData(jpeg));
        QVERIFY(FitPicture(full.get(), boxHeight, boxWidth));
        const auto held = controlWith(10, 10);
        QVERIFY(ShowPhotoFit(held.get(), jpeg, boxHeight, boxWidth));
        QVERIFY(held->Stretch());
        // A photo smaller than the box keeps all its 90 x 60 pixels.
        if (whole)
            QCOMPARE(held->Picture().size(), QSize(width, height));
        // The reference's fitted size in twips, converted to pixels; the held picture may exceed
        // it by at most one pixel each way, for rounding.
        const QSize shown = platform::TwipsToPixels(QRect(0, 0, int(full->Width()), int(full->Height()))).size();
        QVERIFY2(held->Picture().width() <= shown.width() + 1 && held->Picture().height() <= shown.height() + 1,
                 qPrintable(QStringLiteral("held %1x%2, shown %3x%4")
                                .arg(held->Picture().width())
                                .arg(held->Picture().height())
                                .arg(shown.width())
                                .arg(shown.height())));
        // Position and size must agree with the reference within 30 twips, which is two pixels at
        // 15 twips per pixel.
        for (const auto& [a, b] : {std::pair{held->Left(), full->Left()}, std::pair{held->Top(), full->Top()},
                                   std::pair{held->Width(), full->Width()},
                                   std::pair{held->Height(), full->Height()}})
            QVERIFY2(std::abs(a - b) <= 30, qPrintable(QStringLiteral("%1 against %2").arg(a).arg(b)));

        // Shown in two steps, the photo is shown once.
        const auto twice = controlWith(10, 10);
        // A PendingPhoto shows once: the first Show succeeds, and the second returns false and
        // leaves the cleared control empty.
        PendingPhoto pending(twice.get(), jpeg, boxHeight, boxWidth);
        QVERIFY(pending.Show(twice.get()));
        const QImage first = twice->Picture();
        twice->ClearPicture();
        QVERIFY(!pending.Show(twice.get()));
        QVERIFY(!twice->HasPicture());
        // The one-time show holds the same pixel size as ShowPhotoFit.
        QCOMPARE(first.size(), held->Picture().size());
    }

    // A null array, an empty one and two bytes are all treated as no photo.
    void noPhotoClearsThePicture_data() {
        QTest::addColumn<QByteArray>("photo");
        QTest::newRow("null") << QByteArray();
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("two bytes") << QByteArray("\xFF\xD8", 2);
    }
    void noPhotoClearsThePicture() {
        QFETCH(QByteArray, photo);
        const int key = AddGarment(QStringLiteral("Scarf"), 0, 0, photo);
        Recordset rs;
        openGarment(rs, key);
        const auto image = controlWith(50, 50);
        // Stretching is turned on first, so the checks show that ShowPhotoFit clears both the
        // picture and the stretching.
        image->SetStretch(true);
        QVERIFY(!ShowPhotoFit(image.get(), rs, QStringLiteral("Photo"), 3000, 3000));
        QVERIFY(!image->HasPicture());
        QVERIFY(!image->Stretch());
        const auto other = controlWith(50, 50);
        QVERIFY(!ShowPhoto(other.get(), rs, QStringLiteral("Photo")));
        QVERIFY(!other->HasPicture());
        QVERIFY(noTempFiles());
    }

    // Bytes that do not decode: unlike a missing photo, the control keeps its old 50 x 40 picture
    // and no message is shown.
    void unreadableStoredPhotoFailsQuietly_data() {
        QTest::addColumn<QByteArray>("photo");
        QTest::newRow("three bytes") << QByteArray("abc");
        QTest::newRow("text") << QByteArray("this is not a picture at all");
        QTest::newRow("cut JPEG") << JpegBytes(200, 100).left(150);
    }
    void unreadableStoredPhotoFailsQuietly() {
        QFETCH(QByteArray, photo);
        const int key = AddGarment(QStringLiteral("Sock"), 0, 0, photo);
        Recordset rs;
        openGarment(rs, key);
        const auto image = controlWith(50, 40);
        QVERIFY(!ShowPhotoFit(image.get(), rs, QStringLiteral("Photo"), 3000, 3000));
        QVERIFY(!ShowPhoto(image.get(), rs, QStringLiteral("Photo")));
        QCOMPARE(image->Picture().size(), QSize(50, 40));
        QVERIFY(noTempFiles());
        QVERIFY(dialogs_->messages.isEmpty());
    }

    void leftoverTemporaryFilesAreRemoved() {
        const int key = AddGarment(QStringLiteral("Belt"), 0, 0, JpegBytes(30, 30));
        Recordset rs;
        openGarment(rs, key);
        ImageControl image;
        // Either name may be chosen; after enough calls both leftovers are gone.
        WriteFile(tempName(0), "old");
        WriteFile(tempName(1), "old");
        // Each call must succeed. Sixty rounds give both names plenty of chances to be picked, and
        // the loop stops as soon as both files are gone.
        for (int i = 0; i < 60 && !noTempFiles(); ++i)
            QVERIFY(ShowPhotoFit(&image, rs, QStringLiteral("Photo"), 3000, 3000));
        QVERIFY(noTempFiles());
    }

    void recordsetWithoutCurrentRowShowsNothing() {
        Recordset closed;
        const auto image = controlWith(20, 20);
        // A recordset never opened, one on a key with no row, and a column that does not exist all
        // show nothing and leave the 20 x 20 picture in place.
        QVERIFY(!ShowPhotoFit(image.get(), closed, QStringLiteral("Photo"), 3000, 3000));
        QVERIFY(!ShowPhoto(image.get(), closed, QStringLiteral("Photo")));
        Recordset empty;
        openGarment(empty, 123456);
        QVERIFY(!ShowPhotoFit(image.get(), empty, QStringLiteral("Photo"), 3000, 3000));
        const int key = AddGarment(QStringLiteral("Tie"), 0, 0, JpegBytes(10, 10));
        Recordset rs;
        openGarment(rs, key);
        QVERIFY(!ShowPhoto(image.get(), rs, QStringLiteral("NoSuchColumn")));
        QCOMPARE(image->Picture().size(), QSize(20, 20));
        QVERIFY(noTempFiles());
    }

    void picturesTheProgramReads_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("shown");
        QTest::newRow("bmp") << PictureBytes(64, 32, "BMP") << "p.bmp" << true;
        QTest::newRow("gif") << TinyGif() << "p.gif" << true;
        QTest::newRow("jpg") << JpegBytes(64, 32) << "p.jpg" << true;
        QTest::newRow("jpeg") << JpegBytes(64, 32) << "p.jpeg" << true;
        QTest::newRow("ico") << PictureBytes(32, 32, "ICO") << "p.ico" << true;
        QTest::newRow("png") << PictureBytes(64, 32, "PNG") << "p.png" << true;
        QTest::newRow("webp") << PictureBytes(64, 32, "WEBP") << "p.webp" << true;
        QTest::newRow("tiff") << PictureBytes(64, 32, "TIFF") << "p.tif" << true;
        // The bytes decide the format, not the suffix.
        QTest::newRow("png named jpg") << PictureBytes(64, 32, "PNG") << "png.jpg" << true;
        // A JPEG that ends early decodes into grey and is refused; what follows its end is not.
        QTest::newRow("cut JPEG, first half")
            << JpegBytes(400, 200).left(JpegBytes(400, 200).size() / 2) << "half.jpg" << false;
        QTest::newRow("cut JPEG, end marker missing")
            << JpegBytes(64, 32).chopped(2) << "noend.jpg" << false;
        QTest::newRow("JPEG with a trailer") << JpegBytes(64, 32) + QByteArray("trailer") << "trail.jpg"
                                             << true;
        QTest::newRow("cut JPEG, header only") << JpegBytes(64, 32).left(100) << "cut.jpg" << false;
        QTest::newRow("zero bytes") << QByteArray() << "zero.jpg" << false;
        QTest::newRow("text named jpg") << QByteArray("just some words\n") << "text.jpg" << false;
        // The length is given because the literal holds zero bytes, which would otherwise end the
        // array early.
        QTest::newRow("garbage bmp") << QByteArray("BM\x10\x00\x00\x00garbage", 13) << "bad.bmp" << false;
        // The metafile built above is refused.
        QTest::newRow("wmf") << minimalWmf() << "p.wmf" << false;
    }
    void picturesTheProgramReads() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(bool, shown);
        const QString file = WriteFile(DataPath + QLatin1Char('/') + name, bytes);
        const auto image = controlWith(10, 10);
        // A 2020 box leaves 2000 twips; the 64 x 32 pictures fill it at 2000 wide, and so does the
        // square 32 x 32 icon.
        QCOMPARE(LoadPictureFit(image.get(), file, 2020, 2020), shown);
        if (shown) {
            QVERIFY(image->Stretch());
            QCOMPARE(image->Width(),
                     2000.0 * (image->Picture().width() >= image->Picture().height() ? 1 : 0.5));
        } else {
            // A refused file leaves the picture and position as controlWith set them.
            QCOMPARE(image->Picture().size(), QSize(10, 10));
            QCOMPARE(image->Left(), 777.0);
        }
        QVERIFY(dialogs_->messages.isEmpty());
    }

    void missingFileLeavesTheControlUnchanged() {
        const auto image = controlWith(10, 10);
        // An empty path and a missing file both return false without touching the control.
        QVERIFY(!LoadPictureFit(image.get(), QString(), 2000, 2000));
        QVERIFY(!LoadPictureFit(image.get(), DataPath + QStringLiteral("/none.jpg"), 2000, 2000));
        QCOMPARE(image->Picture().size(), QSize(10, 10));
    }

    void hugePictureIsReadScaledDown() {
        // A picture of 30000 x 30000 pixels is read scaled down to MaxPicturePixels on each side,
        // and it must load within 20 seconds.
        const QString file = WriteFile(DataPath + QStringLiteral("/huge.jpg"), HugeUniformJpeg(30000, 30000));
        const auto image = controlWith(10, 10);
        QElapsedTimer timer;
        timer.start();
        QVERIFY(LoadPictureFit(image.get(), file, 3020, 3020));
        QVERIFY2(timer.elapsed() < 20000, "a huge picture must not hang the program");
        QCOMPARE(image->Picture().size(),
                 QSize(ImageControl::MaxPicturePixels, ImageControl::MaxPicturePixels));
        // Being square, it fills the 3000 x 3000 area inside the 3020 box.
        QCOMPARE(image->Width(), 3000.0);
        QCOMPARE(image->Height(), 3000.0);

        // Stored, it shows again the same way.
        const int key = AddGarment(QStringLiteral("Tent"), 0, 0, ReadFile(file));
        Recordset rs;
        openGarment(rs, key);
        ImageControl shown;
        QVERIFY(ShowPhotoFit(&shown, rs, QStringLiteral("Photo"), 3020, 3020));
        QCOMPARE(shown.Width(), 3000.0);
    }
};

QTEST_MAIN(TestPhotoStore)
#include "tst_PhotoStore.moc"
