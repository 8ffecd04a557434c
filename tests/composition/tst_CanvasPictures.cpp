// The canvas's pictures through the real widgets: drawn from the high-resolution copy they show
// what the stored picture shows, only sharp; keeping proportions they are undistorted on
// transparency; cut-outs keep their transparency; Shift keeps the proportions in a resize; copies
// are decoded at the size the frames need and kept for a set shown again; a copy that cannot be
// decoded leaves the stored picture in its place.
#include "PanelsFixture.h"
#include "TestFolders.h"
#include "catalogue/GarmentImageStore.h"
#include "composition/CanvasPicture.h"
#include "composition/CompositionCanvas.h"
#include "composition/PictureFrame.h"
#include "composition/SetPanels.h"
#include "composition/TwipsGeometry.h"
#include "controls/ImageControl.h"
#include "core/Settings.h"
#include "platform/Twips.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace panels_fixture;
using preview_fixture::AddSet;
using preview_fixture::Place;

namespace {

// A photo with a sharp edge: red left half, blue right half, a green band along the bottom.
QImage TwoColourPhoto(const QSize& size) {
    QImage photo(size, QImage::Format_RGB32);
    QPainter painter(&photo);
    painter.fillRect(0, 0, size.width() / 2, size.height(), Qt::red);
    painter.fillRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height(), Qt::blue);
    painter.fillRect(0, size.height() * 3 / 4, size.width(), size.height() - size.height() * 3 / 4,
                     Qt::green);
    return photo;
}

// A garment cut out of its background: an opaque green disc on transparency.
QImage CutOutPhoto(int side) {
    QImage photo(side, side, QImage::Format_ARGB32);
    photo.fill(Qt::transparent);
    QPainter painter(&photo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::darkGreen);
    painter.drawEllipse(QRectF(side * 0.2, side * 0.2, side * 0.6, side * 0.6));
    return photo;
}

int Difference(QRgb a, QRgb b) {
    return std::max(
        {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

bool Near(QRgb a, const QColor& b, int tolerance = 60) {
    return Difference(a, b.rgb()) <= tolerance && qAlpha(a) == 255;
}

// Pixels along a row between its red and its blue part that are neither: how wide the edge
// between them is drawn.
int EdgeWidth(const QImage& image, int y) {
    int lastRed = -1;
    int firstBlue = image.width();
    for (int x = 0; x < image.width(); ++x) {
        if (Near(image.pixel(x, y), Qt::red, 40))
            lastRed = x;
        if (Near(image.pixel(x, y), Qt::blue, 40) && x < firstBlue)
            firstBlue = x;
    }
    return firstBlue - lastRed - 1;
}

// A set of one garment imported from photo, its picture placed at place (twips).
int SetOfOne(const QImage& photo, const QRect& place, int* garment = nullptr) {
    const int set = AddSet(QStringLiteral("Set"));
    const int key = AddGarmentWithCopy(QStringLiteral("Coat"), photo);
    Place(set, key, place.y(), place.x(), place.height(), place.width());
    if (garment)
        *garment = key;
    return set;
}

// The frame the stored picture alone makes: stretched to the frame's size.
QImage StoredStretched(int garment, const QSize& size) {
    storage::Connection connection = preview_fixture::Connect();
    storage::Statement st(connection, QStringLiteral("select Photo from Cloth where PKey=?"));
    st.bind(1, garment);
    st.step();
    const QImage stored = ImageControl::DecodePicture(st.column(0).toByteArray());
    return stored.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TestCanvasPictures : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void copyShowsTheStoredPictureSharp_data();
    void copyShowsTheStoredPictureSharp();
    void keepProportionsLeavesTheBarsTransparent();
    void cutOutKeepsItsTransparency_data();
    void cutOutKeepsItsTransparency();
    void shiftResizeKeepsProportions_data();
    void shiftResizeKeepsProportions();
    void decodedAtTheSizeTheFrameNeeds();
    void storedPictureDecodedAtTheSizeTheFrameNeeds();
    void setShownAgainTakesItsPicturesFromTheCache();
    void copyThatCannotBeDecodedLeavesTheStoredPicture();
    void doubleClickNamesTheGarment();

private:
    std::unique_ptr<TestFolders> folders_;
};

void TestCanvasPictures::initTestCase() {
    QCOMPARE(platform::TwipsPerPixelX(), 15.0);
}

void TestCanvasPictures::init() {
    folders_ = std::make_unique<TestFolders>();
}

void TestCanvasPictures::cleanup() {
    folders_.reset();
}

void TestCanvasPictures::copyShowsTheStoredPictureSharp_data() {
    QTest::addColumn<QSize>("photo");
    QTest::addColumn<QSize>("frame"); // pixels
    // Frames larger than the stored picture, where its softness shows.
    QTest::newRow("landscape, bars above and below") << QSize(800, 400) << QSize(600, 450);
    QTest::newRow("portrait, bars left and right") << QSize(600, 1200) << QSize(450, 600);
    QTest::newRow("frame of other proportions") << QSize(1600, 1200) << QSize(720, 300);
}

void TestCanvasPictures::copyShowsTheStoredPictureSharp() {
    QFETCH(QSize, photo);
    QFETCH(QSize, frame);
    int garment = 0;
    const int set =
        SetOfOne(TwoColourPhoto(photo), QRect(300, 300, frame.width() * 15, frame.height() * 15), &garment);
    PanelHost host;
    host.selectSet(set);
    CompositionCanvas* canvas = host.panels->canvas;
    QVERIFY(PicturesShown(canvas));
    CanvasPicture* image = canvas->picImg[0]->imgPicture;
    QVERIFY(image->Sizes().HasCopy());
    QCOMPARE(image->size(), frame);

    // Pixel for pixel the stored picture's frame: white bars where it has them, the photo's
    // colours where it has the photo.
    const QImage shown = Painted(image).convertToFormat(QImage::Format_ARGB32);
    const QImage stored = StoredStretched(garment, frame);
    qint64 total = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            total += Difference(shown.pixel(x, y), stored.pixel(x, y));
    const double mean = double(total) / (frame.width() * frame.height());
    QVERIFY2(mean < 8, qPrintable(QStringLiteral("mean difference %1").arg(mean)));
    // The stored picture's corner is always in one of its bars.
    QVERIFY(Near(shown.pixel(2, 2), Qt::white));

    // Only sharp: the edge between red and blue is narrower than the stretched stored picture's.
    const int row = frame.height() / 2;
    const int sharp = EdgeWidth(shown, row);
    const int soft = EdgeWidth(stored, row);
    QVERIFY2(sharp <= 3 && sharp < soft,
             qPrintable(QStringLiteral("edge %1 against %2").arg(sharp).arg(soft)));
}

void TestCanvasPictures::keepProportionsLeavesTheBarsTransparent() {
    const int set = AddSet(QStringLiteral("Set"));
    Place(set, AddGarmentWithCopy(QStringLiteral("Coat"), TwoColourPhoto(QSize(800, 400))), 300, 300, 4500,
          6000);
    Place(set, AddPhotoGarment(QStringLiteral("Scarf"), 40, 30), 300, 6500, 3000, 3000);
    {
        PanelHost host;
        host.selectSet(set);
        CompositionCanvas* canvas = host.panels->canvas;
        QVERIFY(!canvas->KeepProportions());
        QVERIFY(PicturesShown(canvas));
        canvas->SetKeepProportions(true);
        QVERIFY(PicturesShown(canvas));
        QCOMPARE(ReadSettingLong(keys::KeepPictureProportions), 1);

        // The copy (2:1) in a 400 x 300 frame: 400 x 200 in the middle, 50 rows free above and below.
        const QImage coat = Painted(canvas->imgPicture[0]);
        QCOMPARE(qAlpha(coat.pixel(200, 20)), 0);
        QCOMPARE(qAlpha(coat.pixel(200, 280)), 0);
        QVERIFY(Near(coat.pixel(100, 60), Qt::red));
        QVERIFY(Near(coat.pixel(300, 60), Qt::blue));
        QVERIFY(Near(coat.pixel(200, 230), Qt::green));
        // Without a copy, the stored picture (4:3) in a 200 x 200 frame: 200 x 150, 25 rows free.
        const QImage scarf = Painted(canvas->imgPicture[1]);
        QCOMPARE(qAlpha(scarf.pixel(100, 10)), 0);
        QVERIFY(Near(scarf.pixel(100, 100), Qt::darkCyan));

        canvas->SetKeepProportions(false);
        QVERIFY(PicturesShown(canvas));
        QVERIFY(Near(Painted(canvas->imgPicture[1]).pixel(100, 10), Qt::darkCyan));
        canvas->SetKeepProportions(true);
    }
    // The choice is the next start's.
    PanelHost restarted;
    QVERIFY(restarted.panels->canvas->KeepProportions());
}

void TestCanvasPictures::cutOutKeepsItsTransparency_data() {
    QTest::addColumn<bool>("keepProportions");
    QTest::newRow("filling the frame") << false;
    QTest::newRow("keeping proportions") << true;
}

void TestCanvasPictures::cutOutKeepsItsTransparency() {
    QFETCH(bool, keepProportions);
    const int set = AddSet(QStringLiteral("Collage"));
    const int under = AddPhotoGarment(QStringLiteral("Coat"), 40, 30);
    const int cutOut = AddGarmentWithCopy(QStringLiteral("Hat"), CutOutPhoto(400), true);
    Place(set, under, 300, 300, 3000, 3000);
    Place(set, cutOut, 300, 300, 3000, 3000);
    PanelHost host;
    host.panels->canvas->SetKeepProportions(keepProportions);
    host.selectSet(set);
    CompositionCanvas* canvas = host.panels->canvas;
    QVERIFY(PicturesShown(canvas));
    QVERIFY(canvas->imgPicture[1]->Sizes().cutOut);

    const QImage hat = Painted(canvas->imgPicture[1]);
    // Bars and background transparent, the garment opaque.
    QCOMPARE(qAlpha(hat.pixel(3, 3)), 0);
    QCOMPARE(qAlpha(hat.pixel(100, 10)), 0);
    QVERIFY(Near(hat.pixel(100, 100), Qt::darkGreen));
    // On the canvas the garment below shows through around it.
    const QImage canvasShot = canvas->picDoc->grab().toImage();
    const QPoint corner = canvas->picImg[1]->geometry().topLeft() + QPoint(3, 100);
    const QPoint middle = canvas->picImg[1]->geometry().center();
    QVERIFY(Near(canvasShot.pixel(corner), Qt::darkCyan));
    QVERIFY(Near(canvasShot.pixel(middle), Qt::darkGreen));
}

void TestCanvasPictures::shiftResizeKeepsProportions_data() {
    QTest::addColumn<bool>("keepProportions");
    QTest::addColumn<int>("handle");
    QTest::addColumn<QPoint>("pixels");
    QTest::addColumn<QRect>("expected");
    // The frame starts at (3000, 300), 1200 x 1500. Filling the frame the proportions are the
    // stored picture's (300 x 150: the photo on the encoding surface, 239 x 268); keeping them,
    // the copy's (2:1). 10 pixels are 150 twips.
    QTest::newRow("corner, width dragged further")
        << false << 3 << QPoint(40, 10) << QRect(3000, 300, 1800, 2018);
    QTest::newRow("corner, height dragged further")
        << false << 0 << QPoint(10, 20) << QRect(3130, 600, 1070, 1200);
    QTest::newRow("bottom edge, about the middle")
        << false << 4 << QPoint(40, 10) << QRect(2865, 300, 1471, 1650);
    QTest::newRow("keeping proportions, the copy's")
        << true << 3 << QPoint(40, 10) << QRect(3000, 300, 1800, 900);
    QTest::newRow("keeping proportions, top-left")
        << true << 0 << QPoint(-10, -40) << QRect(0, -300, 4200, 2100);
}

void TestCanvasPictures::shiftResizeKeepsProportions() {
    QFETCH(bool, keepProportions);
    QFETCH(int, handle);
    QFETCH(QPoint, pixels);
    QFETCH(QRect, expected);
    const int set = AddSet(QStringLiteral("Set"));
    Place(set, AddGarmentWithCopy(QStringLiteral("Coat"), TwoColourPhoto(QSize(300, 150))), 300, 3000, 1500,
          1200);
    const int other = AddSet(QStringLiteral("Other"));
    PanelHost host;
    host.panels->canvas->SetKeepProportions(keepProportions);
    host.selectSet(set);
    CompositionCanvas* canvas = host.panels->canvas;
    QVERIFY(PicturesShown(canvas));
    QTest::mouseClick(canvas->imgPicture[0], Qt::LeftButton, {}, QPoint(5, 5));

    QWidget* grip = canvas->picSelect[size_t(handle)];
    const QPoint from(3, 3);
    MousePress(grip, from);
    // Moves with Shift held.
    for (const QPoint& step : {from + pixels / 2, from + pixels}) {
        QWidget* target = QWidget::mouseGrabber() ? QWidget::mouseGrabber() : grip;
        const QPoint global = grip->mapToGlobal(from) - from + step;
        QMouseEvent move(QEvent::MouseMove, QPointF(target->mapFromGlobal(global)), QPointF(global),
                         Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
        QApplication::sendEvent(target, &move);
    }
    MouseRelease(grip, from + pixels);
    QCOMPARE(TwipsRect(canvas->picImg[0]), expected);

    host.selectSet(other);
    QCOMPARE(KitSetRows(set)[0].place, expected);
}

void TestCanvasPictures::decodedAtTheSizeTheFrameNeeds() {
    const int set = SetOfOne(TwoColourPhoto(QSize(1600, 1200)), QRect(300, 300, 1000, 1000));
    PanelHost host;
    host.selectSet(set);
    CompositionCanvas* canvas = host.panels->canvas;
    QVERIFY(PicturesShown(canvas));
    // A frame of 67 pixels: the copy reduced eightfold while it is decoded.
    QCOMPARE(canvas->imgPicture[0]->Picture().size(), QSize(200, 150));

    // Made larger, it is decoded again, large enough for the frame.
    QTest::mouseClick(canvas->imgPicture[0], Qt::LeftButton, {}, QPoint(5, 5));
    Drag(canvas->picSelect[3], QPoint(3, 3), QPoint(3 + 500, 3 + 500));
    QVERIFY(PicturesShown(canvas));
    const QSize frame = canvas->imgPicture[0]->size();
    const QSize decoded = canvas->imgPicture[0]->Picture().size();
    QVERIFY(decoded.width() >= frame.width() && decoded.width() <= 1600);
    QVERIFY(decoded.width() < 1600 || frame.width() > 1400);
}

void TestCanvasPictures::storedPictureDecodedAtTheSizeTheFrameNeeds() {
    // A garment with a stored picture only, three times the frame's size: held at the frame's.
    QByteArray photo;
    {
        QBuffer buffer(&photo);
        buffer.open(QIODevice::WriteOnly);
        TwoColourPhoto(QSize(360, 480)).save(&buffer, "JPEG", 90);
    }
    const int set = AddSet(QStringLiteral("Stored"));
    Place(set, preview_fixture::AddGarment(QStringLiteral("Shirt"), photo), 300, 300, 1600, 1200);
    PanelHost host;
    host.selectSet(set);
    CompositionCanvas* canvas = host.panels->canvas;
    QVERIFY(PicturesShown(canvas));
    const QSize small = canvas->imgPicture[0]->Picture().size();
    const QSize frame = canvas->imgPicture[0]->size() * canvas->imgPicture[0]->devicePixelRatioF();
    QVERIFY2(small.width() < 360 && small.width() >= frame.width() && small.height() >= frame.height(),
             qPrintable(QStringLiteral("%1x%2 for a frame of %3x%4")
                            .arg(small.width())
                            .arg(small.height())
                            .arg(frame.width())
                            .arg(frame.height())));

    // Made larger, it is decoded again, up to the whole picture.
    QTest::mouseClick(canvas->imgPicture[0], Qt::LeftButton, {}, QPoint(5, 5));
    Drag(canvas->picSelect[3], QPoint(3, 3), QPoint(3 + 400, 3 + 400));
    QVERIFY(PicturesShown(canvas));
    const QSize larger = canvas->imgPicture[0]->Picture().size();
    const QSize grown = canvas->imgPicture[0]->size() * canvas->imgPicture[0]->devicePixelRatioF();
    QVERIFY(larger.width() > small.width());
    QVERIFY(larger.width() >= std::min(grown.width(), 360) && larger.height() >= std::min(grown.height(), 480));
    QVERIFY(larger.width() <= 360);
}

void TestCanvasPictures::setShownAgainTakesItsPicturesFromTheCache() {
    const int first = AddSet(QStringLiteral("First"));
    const int second = AddSet(QStringLiteral("Second"));
    for (int i = 0; i < 3; ++i) {
        Place(first, AddGarmentWithCopy(QStringLiteral("A%1").arg(i), TwoColourPhoto(QSize(800, 600))), 0, 0,
              1500, 1500);
        Place(second, AddGarmentWithCopy(QStringLiteral("B%1").arg(i), TwoColourPhoto(QSize(600, 800))), 0, 0,
              1500, 1500);
    }
    PanelHost host;
    CompositionCanvas* canvas = host.panels->canvas;
    host.selectSet(first);
    QVERIFY(canvas->PicturesPending() > 0);
    QVERIFY(PicturesShown(canvas));
    host.selectSet(second);
    QVERIFY(PicturesShown(canvas));
    host.selectSet(first);
    // Nothing to decode: every picture is there at once.
    QCOMPARE(canvas->PicturesPending(), 0);
    for (int i = 0; i < 3; ++i) {
        QVERIFY(canvas->imgPicture[i]->HasPicture());
        QVERIFY(canvas->imgPicture[i]->Sizes().HasCopy());
    }
}

void TestCanvasPictures::copyThatCannotBeDecodedLeavesTheStoredPicture() {
    const int set = AddSet(QStringLiteral("Set"));
    const int garment = AddPhotoGarment(QStringLiteral("Coat"), 40, 30);
    GarmentImageStore::Save(garment, GarmentImage{QByteArray(5000, 'x'), 800, 600, false});
    Place(set, garment, 300, 300, 1500, 1500);
    PanelHost host;
    host.selectSet(set);
    CompositionCanvas* canvas = host.panels->canvas;
    QVERIFY(PicturesShown(canvas));
    QVERIFY(canvas->picImg[0]->isVisible());
    QVERIFY(canvas->imgPicture[0]->HasPicture());
    QVERIFY(!canvas->imgPicture[0]->Sizes().HasCopy());
    QVERIFY(Near(Painted(canvas->imgPicture[0]).pixel(50, 50), Qt::darkCyan));
}

void TestCanvasPictures::doubleClickNamesTheGarment() {
    int garment = 0;
    const int set = SetOfOne(TwoColourPhoto(QSize(800, 600)), QRect(300, 300, 1500, 1500), &garment);
    PanelHost host;
    host.selectSet(set);
    CompositionCanvas* canvas = host.panels->canvas;
    // The garment editor the components panel opens on a double click is answered at once.
    QObject::disconnect(canvas, &CompositionCanvas::ImageDblClick, nullptr, nullptr);
    QSignalSpy spy(canvas, &CompositionCanvas::PictureDblClick);
    QTest::mouseDClick(canvas->imgPicture[0], Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.first().first().toInt(), garment);
}

QTEST_MAIN(TestCanvasPictures)
#include "tst_CanvasPictures.moc"
