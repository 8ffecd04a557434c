// The composition canvas through the real widgets: placement of a set's pictures on load, moving
// a picture by dragging it and resizing it by a handle (the saved rows follow), adding a picture,
// the scroll bar, and the placement coming back unchanged after a restart.
#include "PanelsFixture.h"
#include "ScriptedDialogs.h"
#include "TestFolders.h"
#include "catalogue/frmClothes.h"
#include "catalogue/frmEdit.h"
#include "composition/CanvasPicture.h"
#include "composition/ComponentsPanel.h"
#include "composition/CompositionCanvas.h"
#include "composition/PictureFrame.h"
#include "composition/SetPanels.h"
#include "composition/TwipsGeometry.h"
#include "controls/ImageControl.h"
#include "controls/isButton.h"
#include "platform/Twips.h"

#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <memory>

using namespace panels_fixture;
using preview_fixture::AddSet;
using preview_fixture::Place;

Q_DECLARE_METATYPE(QList<QRect>)

namespace {

// Builds the frame's rectangle in twips from its Left, Top, Width and Height accessors, so it can
// be compared directly with the QRect placements used for storing and expecting positions.
QRect FrameRect(const PictureFrame* frame) {
    return QRect(frame->Left(), frame->Top(), frame->Width(), frame->Height());
}

// A set whose garments have photos and the given stored placements (left, top, width, height).
int SetWithPlacements(const QList<QRect>& places, QList<int>* garments = nullptr) {
    // Every garment gets a photo and its own row in this one set; a default-constructed QRect
    // stores a zero placement, which the load step treats as unplaced.
    const int set = AddSet(QStringLiteral("Set"));
    for (int i = 0; i < places.size(); ++i) {
        const int garment = AddPhotoGarment(QStringLiteral("Garment %1").arg(i));
        const QRect& r = places[i];
        // Place takes top, left, height and width in that order, so the QRect's y, x, height and
        // width are passed in that order.
        Place(set, garment, r.y(), r.x(), r.height(), r.width());
        // The keys come back in the same order as the placements, so index i matches picImg[i] and
        // list row i after loading.
        if (garments)
            garments->append(garment);
    }
    return set;
}

// Picks this garment in the garment list opened by the add button.
void PickGarment(ScriptedDialogs& dialogs, int key, const QString& name) {
    // The handler answers the next dialog. Any dialog that is not a frmClothes, or whose pbSelect
    // is unset, is rejected, so nothing is added by mistake.
    dialogs.onDialog([key, name](QDialog* dialog) {
        auto* clothes = qobject_cast<frmClothes*>(dialog);
        if (!clothes || !clothes->pbSelect)
            return int(QDialog::Rejected);
        // The key and name are set as if the user had picked that row; accepting then hands them
        // to the add button's code.
        clothes->pbSelectKey = key;
        clothes->pbDescription = name;
        return int(QDialog::Accepted);
    });
}

} // namespace

class TestCompositionCanvas : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void placementOnLoad_data();
    void placementOnLoad();
    void garmentsWithoutPicture();
    void clickSelectsPictureAndListRow();
    void dragMovesPictureAndSavedRow();
    void handleResizesPictureAndSavedRow_data();
    void handleResizesPictureAndSavedRow();
    void placementSurvivesRestart();
    void addedPictureSizeAndPlace_data();
    void addedPictureSizeAndPlace();
    void scrollBarFollowsCanvas();
    void doubleClickOpensGarment();

private:
    // Created in init and reset in cleanup, so each test function starts with a fresh TestFolders
    // of its own.
    std::unique_ptr<TestFolders> folders_;
};

void TestCompositionCanvas::initTestCase() {
    // The expectations below count 15 twips to the pixel.
    QCOMPARE(platform::TwipsPerPixelX(), 15.0);
    QCOMPARE(platform::TwipsPerPixelY(), 15.0);
}

void TestCompositionCanvas::init() {
    folders_ = std::make_unique<TestFolders>();
}
void TestCompositionCanvas::cleanup() {
    folders_.reset();
}

// Each row gives the placements stored per garment and the frame rectangles expected after the set
// is shown.
void TestCompositionCanvas::placementOnLoad_data() {
    QTest::addColumn<QList<QRect>>("stored");
    QTest::addColumn<QList<QRect>>("expected");
    // The host's canvas is 3600 twips wide: three 1000-wide pictures fit in a row.
    QTest::newRow("no stored placement") << QList<QRect>{{}, {}, {}, {}, {}}
                                         << QList<QRect>{{20, 20, 1000, 1000},
                                                         {1020, 20, 1000, 1000},
                                                         {2020, 20, 1000, 1000},
                                                         {20, 1030, 1000, 1000},
                                                         {1020, 1030, 1000, 1000}};
    // Placements that are positive and large enough are shown exactly as stored.
    QTest::newRow("stored positions and sizes")
        << QList<QRect>{{300, 400, 1500, 900}, {2000, 100, 800, 1200}}
        << QList<QRect>{{300, 400, 1500, 900}, {2000, 100, 800, 1200}};
    // The first bottom is 19500 + 500 = 20000 and stays. The second reaches 20100 and is moved to
    // top 500. The third, 12000 high, is moved to top 500 and cut to 8000 high.
    QTest::newRow("bottom beyond 20000")
        << QList<QRect>{{100, 19500, 800, 500}, {1000, 19500, 800, 600}, {2000, 15000, 900, 12000}}
        << QList<QRect>{{100, 19500, 800, 500}, {1000, 500, 800, 600}, {2000, 500, 900, 8000}};
    // The first two have a negative left and top and are laid out from the corner like unplaced
    // pictures: 20, then 20 + 1200 = 1220. The third has only a negative left and keeps its place.
    QTest::newRow("negative positions")
        << QList<QRect>{{-300, -200, 1200, 800}, {-50, -60, 700, 700}, {-40, 300, 600, 600}}
        << QList<QRect>{{20, 20, 1200, 800}, {1220, 20, 700, 700}, {-40, 300, 600, 600}};
    // A width of 10 and a height of 5 are both too small, so the picture gets the 1000 x 1000
    // default and keeps its stored position.
    QTest::newRow("sizes of 10 or less")
        << QList<QRect>{{500, 600, 10, 5}} << QList<QRect>{{500, 600, 1000, 1000}};
}

void TestCompositionCanvas::placementOnLoad() {
    QFETCH(QList<QRect>, stored);
    QFETCH(QList<QRect>, expected);
    QList<int> garments;
    const int set = SetWithPlacements(stored, &garments);
    // A host 3740 wide gives a canvas 140 less, 3600 wide. So 20 + 3 x 1000 fits in one row, and
    // the fourth picture wraps to 1030.
    PanelHost host(3740, 11000);
    CompositionCanvas* canvas = host.panels->canvas;
    QCOMPARE(canvas->CanvasWidth(), 3600);
    host.selectSet(set);

    QListWidget* list = host.panels->components->lstComponents;
    QCOMPARE(list->count(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(list->item(i)->text(), QStringLiteral("Garment %1").arg(i));
        // Frame slots are indexed like the list rows, so slot i holds garment i.
        PictureFrame* frame = canvas->picImg[i];
        QCOMPARE(FrameRect(frame), expected[i]);
        QVERIFY(frame->isVisible());
        // The frame's Tag carries the garment key as a string, which ties a picture back to its
        // row.
        QCOMPARE(frame->Tag, QString::number(garments[i]));
        // The photo fills its frame.
        QCOMPARE(frame->imgPicture->geometry(), QRect(QPoint(0, 0), frame->size()));
        QVERIFY(frame->imgPicture->Stretch());
    }
    // Loading a set selects no row, so there is nothing to remove yet.
    QVERIFY(!host.panels->components->btnRemove->isEnabled());
}

void TestCompositionCanvas::garmentsWithoutPicture() {
    const int set = AddSet(QStringLiteral("Set"));
    const int withPhoto = AddPhotoGarment(QStringLiteral("Coat"));
    const int withoutPhoto = preview_fixture::AddGarment(QStringLiteral("Scarf"));
    Place(set, withPhoto, 300, 400, 900, 1500);
    Place(set, withoutPhoto, 700, 800, 500, 600);
    Place(set, 9999, 100, 100, 500, 500); // a garment deleted since
    // A smaller set shown before leaves spare slots behind.
    PanelHost host;
    host.selectSet(set);

    // The deleted garment's row is not shown.
    QListWidget* list = host.panels->components->lstComponents;
    // The set has three stored rows, but only the two garments that still exist are listed.
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(1)->text(), QStringLiteral("Scarf"));
    CompositionCanvas* canvas = host.panels->canvas;
    QVERIFY(canvas->picImg[0]->isVisible());
    // The scarf has no photo, so its frame slot is hidden and carries the Tag "-99", like the
    // spare slots checked at the end.
    QVERIFY(canvas->picImg[1]->isHidden());
    QCOMPARE(canvas->picImg[1]->Tag, QStringLiteral("-99"));

    // Selecting a row without a picture selects no picture.
    list->setCurrentRow(1);
    QVERIFY(canvas->picSelect[0]->isHidden());
    QVERIFY(host.panels->components->btnRemove->isEnabled());

    // Saved, the rows stay; the deleted garment's row is dropped.
    host.state.ComponentsChanged = true;
    host.selectSet(0);
    const QList<KitSetRow> rows = KitSetRows(set);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].component, withPhoto);
    // Stored with Place(300, 400, 900, 1500) as top, left, height and width; read back as the
    // rectangle left 400, top 300, width 1500, height 900.
    QCOMPARE(rows[0].place, QRect(400, 300, 1500, 900));
    QCOMPARE(rows[1].component, withoutPhoto);

    // The spare slots of a larger set are hidden when a smaller one is shown.
    const int small = SetWithPlacements({{100, 100, 500, 500}});
    host.selectSet(small);
    // Slots are kept after a larger set was shown, so there are still two; the unused second slot
    // is hidden and marked again.
    QCOMPARE(canvas->picImg.size(), 2);
    QVERIFY(canvas->picImg[1]->isHidden());
    QCOMPARE(canvas->picImg[1]->Tag, QStringLiteral("-99"));
}

void TestCompositionCanvas::clickSelectsPictureAndListRow() {
    const int set = SetWithPlacements({{100, 200, 1500, 900}, {3000, 300, 1200, 1500}});
    PanelHost host;
    host.selectSet(set);
    CompositionCanvas* canvas = host.panels->canvas;
    // A click inside picture 1's image, 5 pixels from its corner, selects that picture.
    QTest::mouseClick(canvas->imgPicture[1], Qt::LeftButton, {}, QPoint(5, 5));

    QCOMPARE(canvas->SelectedFrame, canvas->picImg[1]);
    QCOMPARE(host.panels->components->lstComponents->currentRow(), 1);
    QVERIFY(host.panels->components->btnRemove->isEnabled());
    // Handles of 150 twips (10 pixels at 96 dots per inch) around the frame at (3000, 300), 1200 x 1500.
    QCOMPARE(CompositionCanvas::HandleSize(), 150);
    // The handles are 150 squares outside the frame, in the order top-left, top, top-right,
    // bottom-right, bottom, bottom-left. Left 3000 - 150 = 2850, middle 3000 + 600 - 75 = 3525,
    // right 3000 + 1200 = 4200; top 300 - 150 = 150, bottom 300 + 1500 = 1800.
    const QList<QPoint> places = {{2850, 150},  {3525, 150},  {4200, 150},
                                  {4200, 1800}, {3525, 1800}, {2850, 1800}};
    for (int k = 0; k < 6; ++k) {
        QVERIFY(canvas->picSelect[size_t(k)]->isVisible());
        QCOMPARE(TwipsRect(canvas->picSelect[size_t(k)]), QRect(places[k], QSize(150, 150)));
        // 150 twips are 10 pixels, so each handle is expected to stay at least 8 pixels wide and
        // high to be grabbed.
        QVERIFY(canvas->picSelect[size_t(k)]->width() >= 8 && canvas->picSelect[size_t(k)]->height() >= 8);
    }
    QCOMPARE(canvas->picImg[1]->cursor().shape(), Qt::SizeAllCursor);
    // A click selects; it changes nothing.
    QVERIFY(!host.state.ComponentsChanged);

    // Selecting the other list row moves the handles to its picture.
    host.panels->components->lstComponents->setCurrentRow(0);
    QCOMPARE(canvas->SelectedFrame, canvas->picImg[0]);
    // Picture 0 sits at (100, 200), so its top-left handle is at (100 - 150, 200 - 150) = (-50,
    // 50).
    QCOMPARE(TwipsRect(canvas->picSelect[0]), QRect(-50, 50, 150, 150));
}

void TestCompositionCanvas::dragMovesPictureAndSavedRow() {
    const int set = SetWithPlacements({{100, 200, 1500, 900}, {3000, 300, 1200, 1500}});
    const int other = AddSet(QStringLiteral("Other"));
    PanelHost host;
    host.selectSet(set);
    CompositionCanvas* canvas = host.panels->canvas;

    // The frame follows the mouse while the button is held.
    ImageControl* image = canvas->imgPicture[1];
    // The press is at (10, 10) and the move to (40, 30): 30 and 20 pixels, which is 450 and 300
    // twips. The frame goes from (3000, 300) to (3450, 600), size unchanged.
    MousePress(image, QPoint(10, 10));
    MouseMove(image, QPoint(40, 30));
    QCOMPARE(FrameRect(canvas->picImg[1]), QRect(3450, 600, 1200, 1500));
    // The handles are hidden while the frame is dragged.
    QVERIFY(canvas->picSelect[0]->isHidden());
    // In total the drag is now -30 and +40 pixels from the press: 3000 - 450 = 2550 and 300 + 600
    // = 900.
    MouseMove(image, QPoint(-20, 50));
    QCOMPARE(FrameRect(canvas->picImg[1]), QRect(2550, 900, 1200, 1500));
    MouseRelease(image, QPoint(-20, 50));

    QVERIFY(host.state.ComponentsChanged);
    QCOMPARE(canvas->SelectedFrame, canvas->picImg[1]);
    QVERIFY(canvas->picSelect[0]->isVisible());
    // On release the handles come back around the new place: (2550 - 150, 900 - 150) = (2400,
    // 750).
    QCOMPARE(TwipsRect(canvas->picSelect[0]).topLeft(), QPoint(2400, 750));
    // After the release the mouse moves nothing.
    MouseMove(image, QPoint(0, 0), Qt::NoButton);
    QCOMPARE(FrameRect(canvas->picImg[1]), QRect(2550, 900, 1200, 1500));

    // Switching to another set saves the changed rows of this one: the moved row gets its new
    // place, the other keeps its stored one, and the flag is cleared.
    host.selectSet(other);
    const QList<KitSetRow> rows = KitSetRows(set);
    QCOMPARE(rows[0].place, QRect(100, 200, 1500, 900));
    QCOMPARE(rows[1].place, QRect(2550, 900, 1200, 1500));
    QVERIFY(!host.state.ComponentsChanged);
}

// Each row names a handle index (0 top-left, then clockwise to 5 bottom-left), the mouse movement
// in pixels, and the frame expected afterwards in twips.
void TestCompositionCanvas::handleResizesPictureAndSavedRow_data() {
    QTest::addColumn<int>("handle");
    QTest::addColumn<QPoint>("pixels");
    QTest::addColumn<QRect>("expected");
    // The frame starts at (3000, 300), 1200 x 1500; 10 pixels are 150 twips.
    QTest::newRow("top-left") << 0 << QPoint(10, 20) << QRect(3150, 600, 1050, 1200);
    // The top handle ignores the horizontal move; -300 twips move the top to 0 and make the height
    // 1800.
    QTest::newRow("top") << 1 << QPoint(10, -20) << QRect(3000, 0, 1200, 1800);
    QTest::newRow("top-right") << 2 << QPoint(10, 20) << QRect(3000, 600, 1350, 1200);
    // The bottom-right handle moves only the right and bottom edges: the width 1200 - 150 = 1050,
    // the height 1500 + 450 = 1950.
    QTest::newRow("bottom-right") << 3 << QPoint(-10, 30) << QRect(3000, 300, 1050, 1950);
    QTest::newRow("bottom") << 4 << QPoint(40, 10) << QRect(3000, 300, 1200, 1650);
    // The bottom-left handle moves the left edge out by 150, to 2850 with width 1350, and pulls
    // the bottom up by 150, to height 1350.
    QTest::newRow("bottom-left") << 5 << QPoint(-10, -10) << QRect(2850, 300, 1350, 1350);
    // -3000 twips each way would give a negative size; the width and height stop at 150.
    QTest::newRow("no smaller than 150") << 3 << QPoint(-200, -200) << QRect(3000, 300, 150, 150);
    // A 4500 twips drag down would take the top past the bottom at 1800; it stops at 1800 - 150 =
    // 1650.
    QTest::newRow("top edge stops above the bottom") << 1 << QPoint(0, 300) << QRect(3000, 1650, 1200, 150);
}

void TestCompositionCanvas::handleResizesPictureAndSavedRow() {
    QFETCH(int, handle);
    QFETCH(QPoint, pixels);
    QFETCH(QRect, expected);
    const int set = SetWithPlacements({{100, 200, 1500, 900}, {3000, 300, 1200, 1500}});
    const int other = AddSet(QStringLiteral("Other"));
    PanelHost host;
    host.selectSet(set);
    CompositionCanvas* canvas = host.panels->canvas;
    // Selecting picture 1 first shows its handles, so the chosen grip can be pressed.
    QTest::mouseClick(canvas->imgPicture[1], Qt::LeftButton, {}, QPoint(5, 5));

    QWidget* grip = canvas->picSelect[size_t(handle)];
    const QPoint from(3, 3);
    MousePress(grip, from);
    // Half the move is made first, so that the resizing state and the hidden grip can be checked
    // while the drag is still going on.
    MouseMove(grip, from + pixels / 2);
    QVERIFY(canvas->FrameResizing);
    QVERIFY(grip->isHidden());
    MouseMove(grip, from + pixels);
    QCOMPARE(FrameRect(canvas->picImg[1]), expected);
    MouseRelease(grip, from + pixels);

    QVERIFY(!canvas->FrameResizing);
    QCOMPARE(canvas->SelectedFrame, canvas->picImg[1]);
    QVERIFY(grip->isVisible());
    // QRect::bottomRight is one less than the right and bottom edges, so the bottom-right handle
    // sits exactly at the frame's right and bottom edges.
    QCOMPARE(TwipsRect(canvas->picSelect[3]).topLeft(), expected.bottomRight() + QPoint(1, 1));
    // The photo fills the new size.
    QCOMPARE(canvas->imgPicture[1]->size(), canvas->picImg[1]->size());

    // Leaving the set writes the resized rectangle to the stored row.
    host.selectSet(other);
    QCOMPARE(KitSetRows(set)[1].place, expected);
}

void TestCompositionCanvas::placementSurvivesRestart() {
    // Three unplaced garments start in a row at 20, 1020 and 2020.
    const int set = SetWithPlacements({{}, {}, {}});
    const int other = AddSet(QStringLiteral("Other"));
    QList<QRect> shown;
    {
        PanelHost host;
        host.selectSet(set);
        // Odd pixel moves give twips that are not whole pixels of any other scale.
        Drag(host.panels->canvas->imgPicture[2], QPoint(7, 7), QPoint(7 + 33, 7 + 47));
        // Leaving the set after the drag saves it; coming back reloads the placements from the
        // saved rows.
        host.selectSet(other);
        host.selectSet(set);
        for (const PictureFrame* frame : host.panels->canvas->picImg)
            shown.append(FrameRect(frame));
        // 33 and 47 pixels are 495 and 705 twips, added to the default place (2020, 20).
        QCOMPARE(shown[2], QRect(2020 + 495, 20 + 705, 1000, 1000));
        // The flag is raised again so that leaving writes every row, the unmoved ones included.
        host.state.ComponentsChanged = true;
        host.selectSet(other);
    }
    // The host is gone at the end of the block; the rows read now are what it left in storage.
    const QList<KitSetRow> rows = KitSetRows(set);
    for (int i = 0; i < rows.size(); ++i)
        QCOMPARE(rows[i].place, shown[i]);

    // A new host reads the placements from storage, as after a restart, and must show the same
    // rectangles.
    PanelHost restarted;
    restarted.selectSet(set);
    for (int i = 0; i < rows.size(); ++i)
        QCOMPARE(FrameRect(restarted.panels->canvas->picImg[i]), shown[i]);
}

void TestCompositionCanvas::addedPictureSizeAndPlace_data() {
    QTest::addColumn<int>("viewportWidth");
    QTest::addColumn<QSize>("photoPixels");
    QTest::addColumn<QSize>("expected"); // twips
    // 100 x 50 pixels at 15 twips per pixel are 1500 x 750 twips and fit, so the size is kept.
    QTest::newRow("narrow photo keeps its size") << 6000 << QSize(100, 50) << QSize(1500, 750);
    // 346 pixels are 5190 twips, still narrow enough to keep the photo's own size.
    QTest::newRow("just fitting keeps its size") << 6000 << QSize(346, 100) << QSize(5190, 1500);
    // 400 x 200 pixels would be 6000 x 3000 twips; the picture is cut to 5200 wide and, keeping
    // the 2:1 ratio, to 2600 high.
    QTest::newRow("wide photo fitted, proportions kept") << 6000 << QSize(400, 200) << QSize(5200, 2600);
    // 200 x 100 pixels would be 3000 x 1500 twips; in a 1800 viewport it takes the whole width,
    // 1800, and half that height, 900.
    QTest::newRow("small viewport: its whole width") << 1800 << QSize(200, 100) << QSize(1800, 900);
}

void TestCompositionCanvas::addedPictureSizeAndPlace() {
    QFETCH(int, viewportWidth);
    QFETCH(QSize, photoPixels);
    QFETCH(QSize, expected);
    const int set = AddSet(QStringLiteral("Empty"));
    const int garment = AddPhotoGarment(QStringLiteral("Coat"), photoPixels.width(), photoPixels.height());
    PanelHost host(viewportWidth + 140, 11000);
    QCOMPARE(host.panels->canvas->ViewportWidth(), viewportWidth);
    host.selectSet(set);
    ScriptedDialogs dialogs;
    PickGarment(dialogs, garment, QStringLiteral("Coat"));
    // Clicking the add button opens the garment list, which the scripted handler answers by
    // picking this garment.
    host.panels->components->btnAddComp->click();

    CompositionCanvas* canvas = host.panels->canvas;
    QCOMPARE(host.panels->components->lstComponents->count(), 1);
    QVERIFY(host.state.ComponentsChanged);
    QCOMPARE(FrameRect(canvas->picImg[0]), QRect(QPoint(20, 20), expected));
    QVERIFY(canvas->picImg[0]->isVisible());
    QCOMPARE(canvas->picImg[0]->Tag, QString::number(garment));

    // The next one goes right of the rightmost picture when it fits, else below the lowest.
    PickGarment(dialogs, garment, QStringLiteral("Coat"));
    host.panels->components->btnAddComp->click();
    const QRect second = FrameRect(canvas->picImg[1]);
    QCOMPARE(second.size(), expected);
    // For the 1500-wide case on the 6000 canvas, 20 + 3000 fits, so the second picture goes to
    // (1520, 20); the 5200-wide one does not, and goes below to (20, 2620).
    if (20 + 2 * expected.width() <= canvas->CanvasWidth())
        QCOMPARE(second.topLeft(), QPoint(20 + expected.width(), 20));
    else
        QCOMPARE(second.topLeft(), QPoint(20, 20 + expected.height()));
    // None of the adds led to a message box.
    QVERIFY(dialogs.messages.isEmpty());
}

void TestCompositionCanvas::scrollBarFollowsCanvas() {
    // The picture's bottom is 9000 + 3000 = 12000, below the 6000 viewport set below, so the
    // canvas must scroll; the other set fits.
    const int tall = SetWithPlacements({{100, 9000, 1000, 3000}});
    const int low = SetWithPlacements({{100, 100, 1000, 1000}});
    PanelHost host;
    host.panels->SetPaneSizes(2500, 6000);
    host.panels->LayoutPanels();
    CompositionCanvas* canvas = host.panels->canvas;
    host.selectSet(tall);

    // The canvas height is the lowest bottom, 12000, plus 200.
    QCOMPARE(canvas->CanvasHeight(), 12200);
    QScrollBar* vs = canvas->vs;
    QVERIFY(vs->isVisible());
    // The maximum is the canvas height plus 500, and the single step is a tenth of that, 1270.
    QCOMPARE(vs->maximum(), 12700);
    QCOMPARE(vs->singleStep(), 1270);
    QCOMPARE(vs->value(), 0);
    // The bar lies inside the viewport along its right edge and is as tall as the viewport, 6000.
    QCOMPARE(TwipsRect(vs), QRect(TwipsLeft(canvas->Picture1) + canvas->ViewportWidth() - TwipsWidth(vs),
                                  TwipsTop(canvas->Picture1), TwipsWidth(vs), 6000));

    vs->setValue(3000);
    // Scrolling moves the document widget up by the bar's value; the exact tops for 3000, the
    // maximum and 0 are given below.
    QCOMPARE(TwipsTop(canvas->picDoc), -3000);
    vs->setValue(vs->maximum());
    QCOMPARE(TwipsTop(canvas->picDoc), -12710);
    vs->setValue(0);
    QCOMPARE(TwipsTop(canvas->picDoc), 10);

    // The low set fits, so the bar is hidden, the canvas takes the viewport's height, and the
    // document goes back to the top.
    host.selectSet(low);
    QVERIFY(vs->isHidden());
    QCOMPARE(canvas->CanvasHeight(), canvas->ViewportHeight());
    QCOMPARE(TwipsTop(canvas->picDoc), 0);
}

void TestCompositionCanvas::doubleClickOpensGarment() {
    QList<int> garments;
    const int set = SetWithPlacements({{100, 200, 1500, 900}, {3000, 300, 1200, 1500}}, &garments);
    PanelHost host;
    host.selectSet(set);
    ScriptedDialogs dialogs;
    QString regim, description;
    int key = 0;
    bool isNew = true;
    // The handler records what the garment editor was opened with, then rejects it so that nothing
    // is edited.
    dialogs.onDialog([&](QDialog* dialog) {
        auto* editor = qobject_cast<frmEdit*>(dialog);
        if (editor) {
            regim = editor->pbRegim;
            description = editor->pbDescription;
            key = editor->pbKey;
            isNew = editor->pbNew;
        }
        return int(QDialog::Rejected);
    });
    // A double click on picture 1's image opens the editor for that picture's garment.
    QTest::mouseDClick(host.panels->canvas->imgPicture[1], Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(regim, QStringLiteral("Cloth"));
    QCOMPARE(description, QStringLiteral("Garment 1"));
    QCOMPARE(key, garments[1]);
    // An existing garment is opened, not a new one.
    QVERIFY(!isNew);
    // Nothing changed in the editor: nothing to save.
    QVERIFY(!host.state.ComponentsChanged);
}

QTEST_MAIN(TestCompositionCanvas)
#include "tst_CompositionCanvas.moc"
