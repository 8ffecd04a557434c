// Pictures of garments: the high-resolution copy (size, aspect, EXIF orientation), the photo column
// upright too, the cut-out (algorithm, approval, refusal, restore), photos imported several at once
// (files, a folder, drops, the clipboard, the command line, a broken file among them, Cancel), the
// full-size viewer, and several garments picked at once.
#include "catalogue/CutOut.h"
#include "catalogue/GarmentStore.h"
#include "catalogue/GarmentImageStore.h"
#include "catalogue/PhotoImporter.h"
#include "catalogue/PictureCopy.h"
#include "catalogue/PictureView.h"
#include "catalogue/frmClothes.h"
#include "catalogue/frmCutOut.h"
#include "catalogue/frmEdit.h"
#include "catalogue/frmPictureViewer.h"
#include "controls/FlexGrid.h"
#include "controls/ImageControl.h"
#include "platform/AppError.h"
#include "platform/AppGlobals.h"
#include "storage/Schema.h"

#include "CatalogueFixture.h"
#include "ScriptedDialogs.h"
#include "SyntheticPhotos.h"
#include "TestFolders.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <QComboBox>
#include <QLabel>
#include <functional>

using namespace fixture;

namespace {

// Quadrants: red top left, green top right, blue bottom left, yellow bottom right.
QImage Quadrants(int width, int height) {
    // The right and bottom fills take width - width / 2 and height - height / 2, so odd sizes
    // leave no pixel unpainted: width 5 gives 2 columns on the left and 3 on the right.
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height / 2, Qt::red);
    painter.fillRect(width / 2, 0, width - width / 2, height / 2, Qt::green);
    painter.fillRect(0, height / 2, width / 2, height - height / 2, Qt::blue);
    painter.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, Qt::yellow);
    return image;
}

// Saves the image as JPEG into memory, at quality 92 unless another quality is given.
QByteArray JpegOf(const QImage& image, int quality = 92) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", quality);
    return bytes;
}

// The JPEG with an EXIF segment (big-endian TIFF, one entry: Orientation) after its JFIF segment.
QByteArray WithOrientation(QByteArray jpeg, int orientation) {
    QByteArray exif("Exif\0\0MM\0\x2A\0\0\0\x08", 14);
    exif.append("\0\x01", 2);                                     // one entry
    exif.append("\x01\x12\0\x03\0\0\0\x01", 8);                   // Orientation, SHORT, 1 value
    // A SHORT value sits big-endian in the first two of the four value bytes, so a zero byte comes
    // before the orientation.
    exif.append(char(0)).append(char(orientation)).append("\0\0", 2);
    exif.append("\0\0\0\0", 4);                                   // no next directory
    QByteArray segment("\xFF\xE1", 2);
    // A segment's length counts its own two length bytes but not the marker: 14 + 2 + 8 + 4 + 4 =
    // 32 bytes of body give 34.
    const int length = static_cast<int>(exif.size()) + 2;
    segment.append(char(length >> 8)).append(char(length & 0xFF)).append(exif);
    // By default the segment goes right after the two-byte start marker. If bytes 2 and 3 open the
    // JFIF segment, it goes after that segment instead, at 4 plus the big-endian length held in
    // bytes 4 and 5.
    int at = 2;
    if (static_cast<unsigned char>(jpeg[2]) == 0xFF && static_cast<unsigned char>(jpeg[3]) == 0xE0)
        at = 4 + ((static_cast<unsigned char>(jpeg[4]) << 8) | static_cast<unsigned char>(jpeg[5]));
    jpeg.insert(at, segment);
    return jpeg;
}

// Sums the absolute channel differences. On a tie the colour earlier in the list wins, since only
// a strictly smaller distance replaces the best so far.
QColor Near(QRgb pixel) {
    // The named colour closest to the pixel among the quadrants' and white.
    const QList<QColor> named = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::white};
    QColor best;
    int bestDistance = INT_MAX;
    for (const QColor& c : named) {
        const int d = std::abs(c.red() - qRed(pixel)) + std::abs(c.green() - qGreen(pixel)) +
                      std::abs(c.blue() - qBlue(pixel));
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    return best;
}

// A missing copy comes back as a default GarmentImage, so tests can compare without checking
// first.
GarmentImage StoredCopy(int key) {
    const std::optional<GarmentImage> copy = GarmentImageStore::Load(key);
    return copy ? *copy : GarmentImage();
}

int GarmentCount() {
    return Count(QStringLiteral("SELECT count(*) FROM Cloth"));
}

QStringList GarmentNames() {
    QStringList names;
    // Walks the keys from 1 to the largest. Keys with no row give an invalid variant and are
    // skipped, so the names come in key order.
    for (int key = 1; key <= Count(QStringLiteral("SELECT max(PKey) FROM Cloth")); ++key) {
        const QVariant name = Scalar(QStringLiteral("SELECT Cloth FROM Cloth WHERE PKey=%1").arg(key));
        if (name.isValid())
            names << name.toString();
    }
    return names;
}

// Answers the next modal window of type Window with the given steps, on the shown window.
template <typename Window> void drive(ScriptedDialogs& dialogs, std::function<int(Window*)> steps) {
    // The handler answers only a window of the wanted type and rejects any other. It shows the
    // window so that clicks reach it, and the steps' return value becomes its answer. It must be
    // installed before the click that opens the window.
    dialogs.onDialog([steps](QDialog* dialog) {
        auto* window = qobject_cast<Window*>(dialog);
        if (!window)
            return int(QDialog::Rejected);
        window->show();
        return steps(window);
    });
}

} // namespace

class TestPictures : public CatalogueTestCase {
    Q_OBJECT

    QString file(const QString& name, const QByteArray& bytes) {
        return WriteFile(DataPath + QLatin1Char('/') + name, bytes);
    }

    // A garment imported from a garment photo, with its high-resolution copy.
    int importedShirt(int width = 800, int height = 600) {
        // The photo is a synthetic garment, saved as JPEG and imported as a single file; the new
        // garment's key is returned.
        const QString path = file(QStringLiteral("shirt.jpg"), JpegOf(synthetic::Garment(width, height).photo));
        return PhotoImporter().ImportFile(path);
    }

    std::unique_ptr<frmEdit> openEditor(int key) {
        auto editor = std::make_unique<frmEdit>();
        // The mode, the not-new flag and the key are set before Load and show.
        editor->pbRegim = QStringLiteral("Cloth");
        editor->pbNew = false;
        editor->pbKey = key;
        editor->Load();
        editor->show();
        return editor;
    }

private slots:
    void orientationIsHonoured_data() {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<bool>("storedAsIs"); // the photo column takes the file byte for byte
        QTest::addColumn<QColor>("topLeft");
        QTest::addColumn<QColor>("topRight");
        QTest::addColumn<bool>("turned"); // width and height swap
        // For each EXIF orientation, these are the colours expected at the upright copy's top left
        // and top right, and whether width and height swap, as they do for 5 to 8. Orientation 6,
        // for example, brings blue from the bottom left to the top left and red to the top right.
        const struct {
            int orientation;
            QColor topLeft, topRight;
            bool turned;
        } cases[] = {{1, Qt::red, Qt::green, false},   {2, Qt::green, Qt::red, false},
                     {3, Qt::yellow, Qt::blue, false}, {4, Qt::blue, Qt::yellow, false},
                     {5, Qt::red, Qt::blue, true},     {6, Qt::blue, Qt::red, true},
                     {7, Qt::yellow, Qt::green, true}, {8, Qt::green, Qt::yellow, true}};
        for (const auto& c : cases) {
            // Each orientation runs through both storage routes.
            for (const bool asIs : {true, false})
                QTest::addRow("%d, %s", c.orientation, asIs ? "small jpg" : "re-encoded")
                    << c.orientation << asIs << c.topLeft << c.topRight << c.turned;
        }
    }
    void orientationIsHonoured() {
        QFETCH(int, orientation);
        QFETCH(bool, storedAsIs);
        QFETCH(QColor, topLeft);
        QFETCH(QColor, topRight);
        QFETCH(bool, turned);
        // A ".jpeg" name is always re-encoded; a small ".jpg" is stored as it is.
        const QString path = file(storedAsIs ? QStringLiteral("phone.jpg") : QStringLiteral("phone.jpeg"),
                                  WithOrientation(JpegOf(Quadrants(96, 48)), orientation));
        const int key = PhotoImporter().ImportFile(path);
        // The photo column holds the file's own bytes only on the stored-as-is route.
        QCOMPARE(StoredPhoto(key) == ReadFile(path), storedAsIs);

        const GarmentImage copy = StoredCopy(key);
        const QImage high = DecodeGarmentImage(copy);
        // The high-resolution copy is upright, so the turned orientations give 48 x 96.
        QCOMPARE(high.size(), turned ? QSize(48, 96) : QSize(96, 48));
        // The recorded width and height match what the bytes decode to.
        QCOMPARE(QSize(copy.width, copy.height), high.size());
        QCOMPARE(Near(high.pixel(4, 4)), topLeft);
        QCOMPARE(Near(high.pixel(high.width() - 5, 4)), topRight);

        // The photo column's picture stands the same way (bars of white around a re-encoded one).
        const QImage part = ImageControl::ReadPictureData(StoredPhoto(key));
        QVERIFY(!part.isNull());
        // A stored-as-is photo is the whole picture. A re-encoded one holds the upright picture
        // scaled into the part with its aspect kept and centred by the offset, so the corner
        // samples fall inside the picture, not in the white bars.
        const QRect content = storedAsIs ? part.rect()
                                         : QRect(QPoint(0, 0), high.size().scaled(part.size(), Qt::KeepAspectRatio));
        const QPoint offset((part.width() - content.width()) / 2, (part.height() - content.height()) / 2);
        QCOMPARE(Near(part.pixel(offset + QPoint(4, 4))), topLeft);
        QCOMPARE(Near(part.pixel(offset + QPoint(content.width() - 5, 4))), topRight);
    }

    void copySizeAndAspect_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("expected");
        // The longer side is capped at 1600 and the aspect kept: 4000 x 3000 becomes 1600 x 1200,
        // and 1200 x 3000 becomes 640 x 1600.
        QTest::newRow("landscape 12 MP") << JpegOf(Quadrants(4000, 3000), 80) << QSize(1600, 1200);
        QTest::newRow("portrait") << JpegOf(Quadrants(1200, 3000), 80) << QSize(640, 1600);
        QTest::newRow("exactly the limit") << JpegOf(Quadrants(1600, 900)) << QSize(1600, 900);
        // A picture under the cap keeps its size.
        QTest::newRow("tiny, never enlarged") << JpegOf(Quadrants(40, 30)) << QSize(40, 30);
        QTest::newRow("png") << PictureBytes(2000, 500, "PNG") << QSize(1600, 400);
        QTest::newRow("huge, 30000 x 30000") << HugeUniformJpeg(30000, 30000) << QSize(1600, 1600);
    }
    void copySizeAndAspect() {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, expected);
        // Every row is saved under the same ".pic" name, whatever its format.
        const int key = PhotoImporter().ImportFile(file(QStringLiteral("photo.pic"), bytes));
        const GarmentImage copy = StoredCopy(key);
        // A plain import is not marked as cut out.
        QVERIFY(!copy.cutOut);
        QCOMPARE(QSize(copy.width, copy.height), expected);
        // Our encoder's JPEG, read by an independent decoder.
        QVERIFY(copy.bytes.startsWith("\xFF\xD8"));
        QImage decoded;
        QVERIFY(decoded.loadFromData(copy.bytes, "JPG"));
        QCOMPARE(decoded.size(), expected);
        // The whole picture, no bars: the edges carry the picture's own colours.
        if (!bytes.startsWith("\xFF\xD8\xFF\xDB")) { // not the uniform grey one
            QVERIFY(Near(decoded.pixel(1, decoded.height() - 2)) != QColor(Qt::white));
            QVERIFY(Near(decoded.pixel(decoded.width() - 2, 1)) != QColor(Qt::white));
        }
    }

    void cutOutSeparatesAGarmentFromAPlainBackground_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("landscape") << QSize(800, 600);
        QTest::newRow("portrait") << QSize(600, 900);
        QTest::newRow("smaller than the work size") << QSize(240, 180);
    }
    void cutOutSeparatesAGarmentFromAPlainBackground() {
        QFETCH(QSize, size);
        const synthetic::GarmentPhoto shirt = synthetic::Garment(size.width(), size.height());
        // RemoveBackground keeps the size and adds an alpha channel; Score compares the result
        // with the synthetic garment's mask.
        const QImage cut = RemoveBackground(shirt.photo);
        QCOMPARE(cut.size(), size);
        QVERIFY(cut.hasAlphaChannel());
        const synthetic::CutOutScore score = synthetic::Score(cut, shirt.mask);
        // At least 95 per cent of the garment must stay and 95 per cent of the background must go;
        // the failing score is the message.
        QVERIFY2(score.garmentKept > 0.95, qPrintable(QString::number(score.garmentKept)));
        QVERIFY2(score.backgroundRemoved > 0.95, qPrintable(QString::number(score.backgroundRemoved)));
    }

    void cutOutOfAPictureWithNoGarmentIsRefused() {
        QImage plain(300, 200, QImage::Format_RGB32);
        plain.fill(QColor(120, 130, 140));
        // A uniform picture holds no garment to separate, and RemoveBackground throws AppError.
        QVERIFY_THROWS_EXCEPTION(AppError, RemoveBackground(plain));
    }

    void acceptedCutOutIsStoredAndTheOriginalRestored() {
        const int key = importedShirt();
        const GarmentImage original = StoredCopy(key);
        const QByteArray photoBefore = StoredPhoto(key);
        {
            const auto editor = openEditor(key);
            QVERIFY(editor->cmdCutOut->isEnabled());
            QVERIFY(!editor->cmdRestore->isEnabled());
            QImage shown;
            // The handler is installed before the click that opens the dialog; it captures the
            // picture shown and accepts.
            drive<frmCutOut>(*dialogs_, [&shown](frmCutOut* dialog) {
                shown = dialog->picView->Picture();
                QTest::mouseClick(dialog->cmdAccept, Qt::LeftButton);
                return dialog->result();
            });
            QTest::mouseClick(editor->cmdCutOut, Qt::LeftButton);
            QVERIFY(dialogs_->dialogs.contains(QStringLiteral("frmCutOut")));
            // The dialog shows the cut-out at the copy's full 800 x 600.
            QCOMPARE(shown.size(), QSize(800, 600));
            // Restore becomes available as soon as a cut-out is accepted, before OK.
            QVERIFY(editor->cmdRestore->isEnabled());
            // Nothing is stored before OK.
            QCOMPARE(StoredCopy(key).bytes, original.bytes);
            QTest::mouseClick(editor->OKButton, Qt::LeftButton);
            QVERIFY(editor->pbOk);
        }
        const GarmentImage cut = StoredCopy(key);
        QVERIFY(cut.cutOut);
        // After OK the copy is a PNG marked as cut out, and the copy from before the cut is kept
        // as the original.
        QVERIFY(cut.bytes.startsWith("\x89PNG"));
        const QImage cutPicture = DecodeGarmentImage(cut);
        QCOMPARE(cutPicture.size(), QSize(800, 600));
        // A corner of the synthetic photo is background and is now transparent; the centre is
        // garment and is fully opaque.
        QCOMPARE(qAlpha(cutPicture.pixel(5, 5)), 0);
        QCOMPARE(qAlpha(cutPicture.pixel(400, 400)), 255);
        QCOMPARE(GarmentImageStore::LoadOriginal(key)->bytes, original.bytes);
        // The photo column shows the cut-out too, on white.
        QVERIFY(StoredPhoto(key) != photoBefore);
        const QImage part = ImageControl::ReadPictureData(StoredPhoto(key));
        // The photo column's top centre is white, the background the cut-out is placed on.
        QCOMPARE(Near(part.pixel(part.width() / 2, 10)), QColor(Qt::white));

        {
            const auto editor = openEditor(key);
            QVERIFY(editor->cmdRestore->isEnabled());
            // Restore disables itself at once.
            QTest::mouseClick(editor->cmdRestore, Qt::LeftButton);
            QVERIFY(!editor->cmdRestore->isEnabled());
            QTest::mouseClick(editor->OKButton, Qt::LeftButton);
            QVERIFY(editor->pbOk);
        }
        const GarmentImage restored = StoredCopy(key);
        QVERIFY(!restored.cutOut);
        // Restoring brings back the original's exact bytes and leaves no original behind.
        QCOMPARE(restored.bytes, original.bytes);
        QVERIFY(!GarmentImageStore::LoadOriginal(key));
    }

    void refusedCutOutLeavesThePhotoUnchanged_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel") << false;
        QTest::newRow("Escape") << true;
    }
    // Cancel and Escape both refuse. The shown picture, Restore, the stored copy, its flag and the
    // photo column all stay as they were, even after OK.
    void refusedCutOutLeavesThePhotoUnchanged() {
        QFETCH(bool, escape);
        const int key = importedShirt();
        const GarmentImage before = StoredCopy(key);
        const QByteArray photoBefore = StoredPhoto(key);
        const auto editor = openEditor(key);
        const QImage shownBefore = editor->Image1->Picture();
        drive<frmCutOut>(*dialogs_, [escape](frmCutOut* dialog) {
            if (escape)
                QTest::keyClick(dialog, Qt::Key_Escape);
            else
                QTest::mouseClick(dialog->cmdCancel, Qt::LeftButton);
            return dialog->result();
        });
        QTest::mouseClick(editor->cmdCutOut, Qt::LeftButton);
        QCOMPARE(editor->Image1->Picture(), shownBefore);
        QVERIFY(!editor->cmdRestore->isEnabled());
        QTest::mouseClick(editor->OKButton, Qt::LeftButton);
        QVERIFY(editor->pbOk);
        QCOMPARE(StoredCopy(key).bytes, before.bytes);
        QVERIFY(!StoredCopy(key).cutOut);
        QCOMPARE(StoredPhoto(key), photoBefore);
    }

    void cutOutOfANewPhotoInTheEditor() {
        // A garment from before high-resolution copies gets one with its new photo, cut out.
        const int key = AddGarment(QStringLiteral("Old shirt"), 0, 0, JpegBytes(40, 30));
        const QString path = file(QStringLiteral("new.png"),
                                  [] {
                                      QByteArray bytes;
                                      QBuffer buffer(&bytes);
                                      buffer.open(QIODevice::WriteOnly);
                                      synthetic::Garment(640, 480).photo.save(&buffer, "PNG");
                                      return bytes;
                                  }());
        const auto editor = openEditor(key);
        // The file dialog is scripted to answer with the PNG when cmdImage asks for a file.
        dialogs_->chooseFile(path);
        QTest::mouseClick(editor->cmdImage, Qt::LeftButton);
        drive<frmCutOut>(*dialogs_, [](frmCutOut* dialog) {
            QTest::mouseClick(dialog->cmdAccept, Qt::LeftButton);
            return dialog->result();
        });
        QTest::mouseClick(editor->cmdCutOut, Qt::LeftButton);
        QTest::mouseClick(editor->OKButton, Qt::LeftButton);
        QVERIFY(editor->pbOk);
        QVERIFY(StoredCopy(key).cutOut);
        const std::optional<GarmentImage> original = GarmentImageStore::LoadOriginal(key);
        QVERIFY(original);
        // The original kept is the new photo at 640 x 480, not the garment's old 40 x 30 JPEG.
        QCOMPARE(QSize(original->width, original->height), QSize(640, 480));
    }

    void newPhotoReplacesTheCopyAndDropsAnOldCutOut() {
        const int key = importedShirt();
        // Gives the garment a stored cut-out, with its current copy passed as the original.
        GarmentImageStore::Save(key, MakeCutOutCopy(RemoveBackground(synthetic::Garment(800, 600).photo)),
                                StoredCopy(key));
        const QString path = file(QStringLiteral("other.jpg"), JpegOf(Quadrants(300, 200)));
        const auto editor = openEditor(key);
        dialogs_->chooseFile(path);
        QTest::mouseClick(editor->cmdImage, Qt::LeftButton);
        // A new photo makes Restore unavailable at once.
        QVERIFY(!editor->cmdRestore->isEnabled());
        QTest::mouseClick(editor->OKButton, Qt::LeftButton);
        QVERIFY(editor->pbOk);
        const GarmentImage copy = StoredCopy(key);
        QVERIFY(!copy.cutOut);
        // After OK the copy is the new 300 x 200 photo, not cut out, and no original is left.
        QCOMPARE(QSize(copy.width, copy.height), QSize(300, 200));
        QVERIFY(!GarmentImageStore::LoadOriginal(key));
    }

    void importWithABrokenFileInTheMiddle() {
        const QString good1 = file(QStringLiteral("blue shirt.jpg"), JpegOf(Quadrants(400, 300)));
        QByteArray truncated = JpegOf(Quadrants(400, 300));
        truncated.truncate(truncated.size() / 2);
        const QString broken = file(QStringLiteral("broken.jpg"), truncated);
        const QString text = file(QStringLiteral("notes.jpg"), QByteArray("not a picture"));
        const QString good2 = file(QStringLiteral("red skirt.png"), PictureBytes(500, 200, "PNG"));
        // Two good files surround a half-length JPEG and a text file named as a JPEG; the import
        // goes on past each refusal.
        const PhotoImporter::Outcome outcome = PhotoImporter().ImportFiles({good1, broken, text, good2});
        QCOMPARE(outcome.keys.size(), 2);
        QCOMPARE(outcome.refused.size(), 2);
        // Each refusal starts with the file's native path and ": ", in the order the files were
        // given.
        QVERIFY(outcome.refused.at(0).startsWith(QDir::toNativeSeparators(broken) + QLatin1String(": ")));
        QVERIFY(outcome.refused.at(1).startsWith(QDir::toNativeSeparators(text) + QLatin1String(": ")));
        // The names are the file names without their suffix.
        QCOMPARE(GarmentNames(), QStringList({QStringLiteral("blue shirt"), QStringLiteral("red skirt")}));
        for (const int key : outcome.keys) {
            QVERIFY(!ImageControl::ReadPictureData(StoredPhoto(key)).isNull());
            QVERIFY(!DecodeGarmentImage(StoredCopy(key)).isNull());
        }
        // A refused file leaves nothing behind.
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM ClothImage")), 2);
    }

    // The exit status is 0 when everything is imported, 1 when something is refused and 2 when no
    // path is given. Each refusal, and the missing arguments, write one line.
    void commandLineImport_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("garments");
        QTest::addColumn<int>("errorLines");
        QTest::newRow("all imported") << QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.png")} << 0 << 2 << 0;
        QTest::newRow("one refused") << QStringList{QStringLiteral("a.jpg"), QStringLiteral("missing.jpg"), QStringLiteral("b.png")} << 1 << 2 << 1;
        // A folder imports its three JPEGs and skips readme.txt.
        QTest::newRow("a folder") << QStringList{QStringLiteral("folder")} << 0 << 3 << 0;
        QTest::newRow("nothing given") << QStringList{} << 2 << 0 << 1;
    }
    void commandLineImport() {
        QFETCH(QStringList, names);
        QFETCH(int, status);
        QFETCH(int, garments);
        QFETCH(int, errorLines);
        file(QStringLiteral("a.jpg"), JpegOf(Quadrants(64, 48)));
        file(QStringLiteral("b.png"), PictureBytes(64, 48, "PNG"));
        const QString folder = DataPath + QStringLiteral("/folder");
        QDir().mkpath(folder);
        // The names are created out of order, so the folder import has to sort them.
        for (const char* name : {"photo 10.jpg", "photo 2.jpg", "photo 1.jpg"})
            WriteFile(folder + QLatin1Char('/') + QLatin1String(name), JpegOf(Quadrants(64, 48)));
        WriteFile(folder + QStringLiteral("/readme.txt"), "text");
        QStringList paths;
        for (const QString& name : names)
            paths << DataPath + QLatin1Char('/') + name;
        // Errors go into a string through a QTextStream and are counted by their newlines.
        QString errors;
        QTextStream err(&errors);
        QCOMPARE(ImportPhotosFromCommandLine(paths, err), status);
        QCOMPARE(GarmentCount(), garments);
        QCOMPARE(errors.count(QLatin1Char('\n')), errorLines);
        if (names.contains(QStringLiteral("missing.jpg")))
            QVERIFY(errors.contains(QStringLiteral("missing.jpg: no such file")));
        // Folder files are taken in numeric order, so "photo 10" comes after "photo 2".
        if (names == QStringList{QStringLiteral("folder")})
            QCOMPARE(GarmentNames(), QStringList({QStringLiteral("photo 1"), QStringLiteral("photo 2"), QStringLiteral("photo 10")}));
    }

    void listImportsSeveralFilesAndReportsTheRefused() {
        // Three files chosen at once; the middle one is only three bytes long and is refused.
        const QStringList files = {file(QStringLiteral("coat.jpg"), JpegOf(Quadrants(200, 300))),
                                   file(QStringLiteral("bad.jpg"), QByteArray("\xFF\xD8\xFF")),
                                   file(QStringLiteral("hat.png"), PictureBytes(100, 100, "PNG"))};
        const int category = AddLookup(QStringLiteral("Category"), QStringLiteral("Outerwear"));
        frmClothes w;
        w.Load();
        w.show();
        // The list's category filter is set before importing, and the new garments must take it.
        w.cmbCategory->setCurrentIndex(w.cmbCategory->findData(category));
        dialogs_->chooseFiles(files);
        w.mnuPhotoFiles->trigger();
        QCOMPARE(dialogs_->fileRequests.size(), 1);
        // One multi-select file dialog serves all three files.
        QVERIFY(dialogs_->fileRequests.first().multiSelect);
        QCOMPARE(GarmentNames(), QStringList({QStringLiteral("coat"), QStringLiteral("hat")}));
        // The new garments take the list's filter.
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM Cloth WHERE CategoryKey=%1").arg(category)), 2);
        QCOMPARE(Scalar(QStringLiteral("SELECT Category FROM Cloth WHERE Cloth='hat'")).toString(),
                 QStringLiteral("Outerwear"));
        QVERIFY(dialogs_->lastMessage().contains(QStringLiteral("bad.jpg")));
        // The summary message counts the imported photos against those chosen and names the
        // refused file.
        QVERIFY(dialogs_->lastMessage().startsWith(QStringLiteral("2 of 3 photos were imported.")));
        // The last of them is shown.
        QCOMPARE(w.lblName->text(), QStringLiteral("hat"));
        QCOMPARE(w.DataGrid1->Rows(), 3);
    }

    void cancelKeepsWhatWasImported() {
        QStringList files;
        for (int i = 1; i <= 6; ++i)
            files << file(QStringLiteral("photo %1.jpg").arg(i), JpegOf(Quadrants(300, 200)));
        frmClothes w;
        w.Load();
        w.show();
        QTimer canceller;
        // With interval 0 the timer fires whenever the event loop gets control during the import,
        // and it cancels once the progress value reaches 2.
        QObject::connect(&canceller, &QTimer::timeout, [&w] {
            auto* progress = w.findChild<QProgressDialog*>(QStringLiteral("importProgress"));
            if (progress && progress->value() >= 2)
                progress->cancel();
        });
        canceller.start(0);
        dialogs_->chooseFiles(files);
        w.mnuPhotoFiles->trigger();
        canceller.stop();
        // The two photos imported before Cancel stay, each with its copy; nothing after them is
        // imported.
        QCOMPARE(GarmentNames(), QStringList({QStringLiteral("photo 1"), QStringLiteral("photo 2")}));
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM ClothImage")), 2);
        QCOMPARE(w.DataGrid1->Rows(), 3);
    }

    // Three routes to a single photo; each must open the editor exactly once.
    void oneFileOpensTheEditorWithIt_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("file dialog") << "files";
        QTest::newRow("folder holding one photo") << "folder";
        QTest::newRow("clipboard picture") << "paste";
    }
    void oneFileOpensTheEditorWithIt() {
        QFETCH(QString, how);
        const QString folder = DataPath + QStringLiteral("/one");
        QDir().mkpath(folder);
        const QString path = WriteFile(folder + QStringLiteral("/linen shirt.jpg"), JpegOf(Quadrants(900, 600)));
        frmClothes w;
        w.Load();
        w.show();
        QString name;
        bool photoShown = false;
        // Records the name and whether a photo is shown, then confirms with OK.
        drive<frmEdit>(*dialogs_, [&](frmEdit* editor) {
            name = editor->Text1->text();
            photoShown = editor->Image1->HasPicture();
            QTest::mouseClick(editor->OKButton, Qt::LeftButton);
            return editor->result();
        });
        if (how == QLatin1String("files")) {
            dialogs_->chooseFiles({path});
            w.mnuPhotoFiles->trigger();
        } else if (how == QLatin1String("folder")) {
            dialogs_->chooseFile(folder);
            w.mnuPhotoFolder->trigger();
            QCOMPARE(dialogs_->fileRequests.last().mode, platform::FileDialogRequest::Folder);
        } else {
            // A pasted picture has no file, so its garment is named "Pasted picture".
            QApplication::clipboard()->setImage(Quadrants(900, 600));
            w.mnuPastePicture->trigger();
        }
        QCOMPARE(dialogs_->dialogs.count(QStringLiteral("frmEdit")), 1);
        QVERIFY(photoShown);
        QCOMPARE(name, how == QLatin1String("paste") ? QStringLiteral("Pasted picture") : QStringLiteral("linen shirt"));
        QCOMPARE(GarmentNames(), QStringList{name});
        const GarmentImage copy = StoredCopy(Count(QStringLiteral("SELECT max(PKey) FROM Cloth")));
        // 900 x 600 is below the 1600 cap, so the copy keeps its full size.
        QCOMPARE(QSize(copy.width, copy.height), QSize(900, 600));
    }

    void droppedFilesAreImported() {
        const QStringList files = {file(QStringLiteral("one.jpg"), JpegOf(Quadrants(120, 80))),
                                   file(QStringLiteral("two.jpg"), JpegOf(Quadrants(120, 80)))};
        frmClothes w;
        w.Load();
        w.show();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(files.at(0)), QUrl::fromLocalFile(files.at(1))});
        const QPoint at = w.rect().center();
        // The window must accept the drag when it enters before the drop is sent.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &drop);
        // QTRY_COMPARE keeps processing events up to its timeout, so the import need not finish
        // within sendEvent.
        QTRY_COMPARE(GarmentCount(), 2);
        QCOMPARE(GarmentNames(), QStringList({QStringLiteral("one"), QStringLiteral("two")}));
    }

    void photoDoubleClickOpensTheViewer() {
        // 2400 x 1800 gives a 1600 x 1200 high-resolution copy.
        const int key = importedShirt(2400, 1800);
        frmClothes w;
        w.Load();
        w.show();
        // The new garment is the current one after Load, so its photo is the one double-clicked.
        QCOMPARE(w.tekKey, key);
        QSize shown;
        bool fitted = false, zoomed = false, closed = false;
        drive<frmPictureViewer>(*dialogs_, [&](frmPictureViewer* viewer) {
            shown = viewer->picView->Picture().size();
            // The viewer opens fitted at less than full size. cmdActual switches to zoom 1, the 0
            // key returns to fitted, and Escape closes it.
            fitted = viewer->picView->Fitted() && viewer->picView->Zoom() < 1.0;
            QTest::mouseClick(viewer->cmdActual, Qt::LeftButton);
            zoomed = !viewer->picView->Fitted() && qFuzzyCompare(viewer->picView->Zoom(), 1.0);
            QTest::keyClick(viewer->picView, Qt::Key_0);
            fitted = fitted && viewer->picView->Fitted();
            QTest::keyClick(viewer, Qt::Key_Escape);
            closed = viewer->isHidden();
            return viewer->result();
        });
        // Double-clicking the first picture of the list opens the viewer through the handler
        // installed above.
        QTest::mouseDClick(w.picImage[0], Qt::LeftButton);
        QCOMPARE(dialogs_->dialogs, QStringList{QStringLiteral("frmPictureViewer")});
        QCOMPARE(shown, QSize(1600, 1200)); // the high-resolution copy, not the 239 x 268 photo
        QVERIFY(fitted);
        QVERIFY(zoomed);
        QVERIFY(closed);
    }

    void viewerFallsBackToThePhotoColumn() {
        const int key = AddGarment(QStringLiteral("Old"), 0, 0, JpegBytes(120, 90));
        // Without a high-resolution copy the viewer takes the photo column's 120 x 90 picture;
        // with no photo at all there is nothing to show.
        QCOMPARE(FullSizePicture(key).size(), QSize(120, 90));
        QVERIFY(FullSizePicture(AddGarment(QStringLiteral("No photo"))).isNull());
        // Key 0 opens no viewer.
        QVERIFY(!ShowPictureViewer(nullptr, 0));
        QVERIFY(dialogs_->dialogs.isEmpty());
    }

    void pickModeTakesSeveralGarments_data() {
        QTest::addColumn<Qt::KeyboardModifier>("modifier");
        QTest::addColumn<QStringList>("picked");
        // Rows 1 and 3 are clicked: Ctrl picks just those two, Shift picks the range 1 to 3, and
        // no modifier keeps only the last.
        QTest::newRow("Ctrl") << Qt::ControlModifier << QStringList{QStringLiteral("Shirt"), QStringLiteral("Scarf")};
        QTest::newRow("Shift") << Qt::ShiftModifier << QStringList{QStringLiteral("Shirt"), QStringLiteral("Jeans"), QStringLiteral("Scarf")};
        QTest::newRow("one") << Qt::NoModifier << QStringList{QStringLiteral("Scarf")};
    }
    void pickModeTakesSeveralGarments() {
        QFETCH(Qt::KeyboardModifier, modifier);
        QFETCH(QStringList, picked);
        QList<int> keys;
        // The garments are added in this order, so rows 1 to 3 are Shirt, Jeans and Scarf.
        for (const char* name : {"Shirt", "Jeans", "Scarf"})
            keys << AddGarment(QString::fromLatin1(name));
        frmClothes w;
        w.pbSelect = true;
        dialogs_->onDialog([&](QDialog* d) -> int {
            d->show();
            FlexGrid* grid = w.DataGrid1;
            // Rows count from 1; the click lands at the centre of that row's cell in column index
            // 1.
            const auto rowCentre = [grid](int row) { return grid->visualRect(grid->model()->index(row - 1, 1)).center(); };
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rowCentre(1));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifier, rowCentre(3));
            QTest::mouseClick(w.cmdSelect, Qt::LeftButton);
            return d->result();
        });
        // ShowModal runs the handler above and returns Accepted after cmdSelect is clicked.
        QCOMPARE(w.ShowModal(), int(QDialog::Accepted));
        QCOMPARE(w.pbSelectNames, picked);
        QCOMPARE(w.pbSelectKeys.size(), picked.size());
        // The single key and the description follow the last garment picked.
        QCOMPARE(w.pbSelectKeys.last(), keys.last());
        QCOMPARE(w.pbSelectKey, keys.last());
        QCOMPARE(w.pbDescription, QStringLiteral("Scarf"));
    }

    void upgradeMakesTheTableOfOriginals() {
        // Without the table of originals, UpgradeSchema must create it before a cut-out can keep
        // its original.
        Execute(QStringLiteral("DROP TABLE ClothImageOriginal"));
        UpgradeSchema();
        const int key = importedShirt();
        GarmentImageStore::Save(key, MakeCutOutCopy(RemoveBackground(synthetic::Garment(800, 600).photo)),
                                StoredCopy(key));
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM ClothImageOriginal")), 1);
    }

    void deletingAGarmentTakesItsPictures() {
        const int key = importedShirt();
        GarmentImageStore::Save(key, MakeCutOutCopy(RemoveBackground(synthetic::Garment(800, 600).photo)),
                                StoredCopy(key));
        // Removing the garment deletes its copy and its original too.
        GarmentStore::Remove(key);
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM ClothImage")), 0);
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM ClothImageOriginal")), 0);
    }
};

QTEST_MAIN(TestPictures)
#include "tst_Pictures.moc"
