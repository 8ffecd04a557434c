// The layout of the set panels inside their frame and the two dividers between them, dragged with
// the mouse: their thresholds, what follows on release, and the scroll bar refitted to the
// viewport.
#include "PanelsFixture.h"
#include "TestFolders.h"
#include "composition/ComponentsPanel.h"
#include "composition/CompositionCanvas.h"
#include "composition/SetPanels.h"
#include "composition/TwipsGeometry.h"
#include "composition/WearLog.h"
#include "controls/FlexGrid.h"
#include "controls/isButton.h"
#include "platform/Twips.h"

#include <QHeaderView>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <limits>
#include <memory>

using namespace panels_fixture;

namespace {

// The panels laid out in a frame of 12000 x 11000 with the given pane sizes and an empty wear log.
void LayOut(PanelHost& host, int grid2Width, int picture1Height) {
    // The pane sizes are stored first; the wear log is then shown, and LayoutPanels places
    // everything from those sizes.
    host.panels->SetPaneSizes(grid2Width, picture1Height);
    host.panels->ShowWearLog(0);
    host.panels->LayoutPanels();
}

} // namespace

class TestPanelLayout : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void layoutPass();
    void narrowFrameKeepsWidths();
    void lowFrameCanvasYieldsFirst_data();
    void lowFrameCanvasYieldsFirst();
    void tinyFrameKeepsTheCanvasStrip();
    void narrowFrameListYieldsToWearLog_data();
    void narrowFrameListYieldsToWearLog();
    void dragsStopAtTheLeastSizes();
    void junkSizesRefused_data();
    void junkSizesRefused();
    void junkPaneSizesKeepThePrevious();
    void horizontalDivider_data();
    void horizontalDivider();
    void horizontalDividerRefitsScrollBar();
    void verticalDivider_data();
    void verticalDivider();
    void movesWithoutPressDoNothing();

private:
    std::unique_ptr<TestFolders> folders_;
};

void TestPanelLayout::initTestCase() {
    QCOMPARE(platform::TwipsPerPixelX(), 15.0);
}
void TestPanelLayout::init() {
    folders_ = std::make_unique<TestFolders>();
}
void TestPanelLayout::cleanup() {
    folders_.reset();
}

void TestPanelLayout::layoutPass() {
    // The host frame is 12000 wide and 11000 high, in twips.
    PanelHost host(12000, 11000);
    SetPanels* p = host.panels;
    LayOut(host, 3000, 5000);

    const QRect viewport = TwipsRect(p->canvas->Picture1);
    QCOMPARE(viewport.x(), 40);
    // The viewport starts 40 in and is 140 narrower than the frame.
    QCOMPARE(viewport.width(), 12000 - 140);
    QCOMPARE(viewport.height(), 5000);
    // The horizontal divider lies right under the 5000 high viewport and is just as wide.
    QCOMPARE(TwipsRect(p->picDivider2),
             QRect(40, viewport.y() + 5000, viewport.width(), TwipsHeight(p->picDivider2)));
    const QRect list = TwipsRect(p->components->lstComponents);
    QCOMPARE(list.y(), TwipsTop(p->picDivider2) + TwipsHeight(p->picDivider2));
    QCOMPARE(list.width(), 3000);
    // The list ends 50 above the frame's bottom and is the stored 3000 wide.
    QCOMPARE(list.y() + list.height(), 11000 - 50);
    QCOMPARE(TwipsRect(p->picDivider3),
             QRect(list.x() + 3000, list.y(), TwipsWidth(p->picDivider3), list.height()));
    const QRect log = TwipsRect(p->wearLog->DataGrid3);
    QCOMPARE(log.x(), TwipsLeft(p->picDivider3) + TwipsWidth(p->picDivider3));
    QCOMPARE(log.y(), list.y());
    QCOMPARE(log.height(), list.height());
    // The wear log fills from the divider to 50 short of the frame's right edge, and its column 1
    // is 50 narrower than the grid.
    QCOMPARE(log.x() + log.width(), 12000 - 50);
    QCOMPARE(p->wearLog->DataGrid3->ColWidth(1), log.width() - 50);
    // The scroll bar lies inside the viewport along its right edge and is as tall as the viewport.
    QCOMPARE(TwipsRect(p->canvas->vs), QRect(40 + viewport.width() - TwipsWidth(p->canvas->vs), viewport.y(),
                                             TwipsWidth(p->canvas->vs), 5000));
    QCOMPARE(TwipsRect(p->canvas->picDoc).topLeft(), QPoint(0, 0));
    QCOMPARE(p->canvas->CanvasWidth(), viewport.width());
    // The command row sits above the viewport.
    QVERIFY(TwipsTop(p->components->btnAddComp) + TwipsHeight(p->components->btnAddComp) <= viewport.y());
    // The stored pane sizes come back as they were set.
    QCOMPARE(p->Grid2Width(), 3000);
    QCOMPARE(p->Picture1Height(), 5000);
}

void TestPanelLayout::narrowFrameKeepsWidths() {
    PanelHost host(12000, 11000);
    SetPanels* p = host.panels;
    const int viewportWidth = p->canvas->ViewportWidth();
    // Too narrow for the viewport beside the scroll bar: it keeps its width.
    host.layoutTo(40 + TwipsWidth(p->canvas->vs) + 150, 11000);
    QCOMPARE(p->canvas->ViewportWidth(), viewportWidth);
}

void TestPanelLayout::lowFrameCanvasYieldsFirst_data() {
    QTest::addColumn<int>("frameHeight"); // 0: just the canvas's strip and the list's least height
    QTest::newRow("room for all") << 11000;
    QTest::newRow("canvas a little lower") << 8000;
    QTest::newRow("canvas much lower") << 4500;
    QTest::newRow("canvas down to its strip") << 0;
}

// However low the frame, the list and the wear log keep their least height and stay inside it;
// the canvas gives up its height first, down to a strip, and takes the height chosen for it back
// when the frame grows again.
void TestPanelLayout::lowFrameCanvasYieldsFirst() {
    QFETCH(int, frameHeight);
    PanelHost host(12000, 11000);
    SetPanels* p = host.panels;
    LayOut(host, 2500, 6000);
    // The least height the list and wear log may take, as LeastBottomHeight reports it.
    const int least = p->LeastBottomHeight();
    // Everything above the list that is not the canvas: the viewport's top, the divider's height
    // and the 50 margin at the bottom.
    const int above = TwipsTop(p->canvas->Picture1) + TwipsHeight(p->picDivider2) + 50;
    if (frameHeight == 0)
        frameHeight = above + 450 + least;

    host.layoutTo(12000, frameHeight);
    const QRect list = TwipsRect(p->components->lstComponents);
    const QRect log = TwipsRect(p->wearLog->DataGrid3);
    QCOMPARE(list.y() + list.height(), frameHeight - 50);
    QVERIFY2(list.height() >= least, qPrintable(QString::number(list.height())));
    QCOMPARE(log.y(), list.y());
    QCOMPARE(log.height(), list.height());
    // The wear log shows its header and at least three rows.
    FlexGrid* grid = p->wearLog->DataGrid3;
    QVERIFY(grid->viewport()->height() >= 3 * grid->verticalHeader()->defaultSectionSize());
    const int viewport = p->canvas->ViewportHeight();
    // The viewport takes what is left after the least list height, at most the chosen 6000 and at
    // least the 450 strip.
    QCOMPARE(viewport, std::max(450, std::min(6000, frameHeight - above - least)));
    QCOMPARE(TwipsTop(p->picDivider2), TwipsTop(p->canvas->Picture1) + viewport);
    QCOMPARE(p->Picture1Height(), 6000); // what the settings file keeps

    // At full height again the canvas takes back its 6000, and the list fills down to 50 above the
    // bottom.
    host.layoutTo(12000, 11000);
    QCOMPARE(p->canvas->ViewportHeight(), 6000);
    QCOMPARE(TwipsHeight(p->components->lstComponents), 11000 - 50 - TwipsTop(p->components->lstComponents));
}

// Below that, the canvas keeps its strip and the list takes what is left, still inside the frame.
void TestPanelLayout::tinyFrameKeepsTheCanvasStrip() {
    PanelHost host(12000, 11000);
    SetPanels* p = host.panels;
    LayOut(host, 2500, 6000);
    // After the 450 strip and the divider, only 600 are left for the list and the bottom margin.
    const int frameHeight = TwipsTop(p->canvas->Picture1) + 450 + TwipsHeight(p->picDivider2) + 600;
    host.layoutTo(12000, frameHeight);
    QCOMPARE(p->canvas->ViewportHeight(), 450);
    const QRect list = TwipsRect(p->components->lstComponents);
    // However low the frame, the list still ends 50 above its bottom.
    QCOMPARE(list.y() + list.height(), frameHeight - 50);
}

void TestPanelLayout::narrowFrameListYieldsToWearLog_data() {
    QTest::addColumn<int>("frameWidth");
    QTest::addColumn<int>("listWidth");
    // list left 40, divider 90, wear log at least 1800, 50 to the edge
    QTest::newRow("room for both") << 12000 << 2500;
    // Here 4000 - 50 - 1800 - 90 - 40 = 2020.
    QTest::newRow("list narrower") << 4000 << 4000 - 50 - 1800 - 90 - 40;
    // At 2500 the list is not narrowed below 1200, its least width.
    QTest::newRow("list down to its least") << 2500 << 1200;
}

void TestPanelLayout::narrowFrameListYieldsToWearLog() {
    QFETCH(int, frameWidth);
    QFETCH(int, listWidth);
    PanelHost host(12000, 11000);
    SetPanels* p = host.panels;
    LayOut(host, 2500, 5000);
    host.layoutTo(frameWidth, 11000);
    QCOMPARE(TwipsWidth(p->components->lstComponents), listWidth);
    const QRect log = TwipsRect(p->wearLog->DataGrid3);
    QCOMPARE(log.x(), 40 + listWidth + TwipsWidth(p->picDivider3));
    // Only a frame at least LeastWidth wide has room for the log's 1800 and the right margin;
    // below that just the log's left edge is checked.
    if (frameWidth >= p->LeastWidth()) {
        QVERIFY(log.width() >= 1800);
        QCOMPARE(log.x() + log.width(), frameWidth - 50);
    }
    // Narrowing by the frame leaves the stored list width as it was.
    QCOMPARE(p->Grid2Width(), 2500);
}

// A drag never takes the panes below or beside the divider under their least size.
void TestPanelLayout::dragsStopAtTheLeastSizes() {
    PanelHost host(12000, 8000);
    SetPanels* p = host.panels;
    LayOut(host, 2500, 4000);
    // 1000 pixels down are 15000 twips, far past the frame; the list stops at its least height,
    // still ending 50 above the bottom.
    Drag(p->picDivider2, QPoint(100, 2), QPoint(100, 2 + 1000));
    QCOMPARE(TwipsHeight(p->components->lstComponents), p->LeastBottomHeight());
    QCOMPARE(TwipsTop(p->components->lstComponents) + p->LeastBottomHeight(), 8000 - 50);
    // After a drag the stored canvas height follows what the viewport was given.
    QCOMPARE(p->Picture1Height(), p->canvas->ViewportHeight());
    // 1000 pixels right would push the wear log out of the frame; it stops at its least width of
    // 1800, and the stored list width follows.
    Drag(p->picDivider3, QPoint(3, 50), QPoint(3 + 1000, 50));
    QCOMPARE(TwipsWidth(p->wearLog->DataGrid3), 1800);
    QCOMPARE(p->Grid2Width(), TwipsWidth(p->components->lstComponents));
}

// Sizes from a damaged settings file never reach the widgets as sums that overflow.
void TestPanelLayout::junkSizesRefused_data() {
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("placed");
    const int big = std::numeric_limits<int>::max();
    const int small = std::numeric_limits<int>::min();
    // 150, 300, 1500 and 900 twips are whole pixels (10, 20, 100, 60) and are placed.
    QTest::newRow("ordinary") << 150 << 300 << 1500 << 900 << true;
    QTest::newRow("width of the least int") << 0 << 0 << small << 900 << false;
    QTest::newRow("width of the largest int") << 0 << 0 << big << 900 << false;
    QTest::newRow("left of the largest int") << big << 0 << 1500 << 900 << false;
    QTest::newRow("top of the least int") << 0 << small << 1500 << 900 << false;
    QTest::newRow("height of the least int") << 0 << 0 << 1500 << small << false;
}

void TestPanelLayout::junkSizesRefused() {
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, placed);
    QWidget widget;
    // A known place in twips (1, 2, 10 and 20 pixels) that a refused call must leave untouched.
    QVERIFY(SetTwipsRect(&widget, 15, 30, 150, 300));
    const QRect before = widget.geometry();
    // SetTwipsRect reports whether it placed the widget; each junk row must be refused with the
    // geometry unchanged.
    QCOMPARE(SetTwipsRect(&widget, left, top, width, height), placed);
    if (!placed) {
        QCOMPARE(widget.geometry(), before);
        QCOMPARE(TwipsRect(&widget), QRect(15, 30, 150, 300));
    }
}

void TestPanelLayout::junkPaneSizesKeepThePrevious() {
    PanelHost host(12000, 11000);
    SetPanels* p = host.panels;
    LayOut(host, 2600, 5000);
    QWidget* list = p->components->lstComponents;
    const QRect before = TwipsRect(list);
    // Each single-edge setter refuses an extreme value and reports false; the list keeps its
    // rectangle.
    QVERIFY(!SetTwipsWidth(list, std::numeric_limits<int>::min()));
    QVERIFY(!SetTwipsHeight(list, std::numeric_limits<int>::max()));
    QVERIFY(!SetTwipsLeft(list, std::numeric_limits<int>::max()));
    QVERIFY(!SetTwipsTop(list, std::numeric_limits<int>::min()));
    QCOMPARE(TwipsRect(list), before);
    // Extreme pane sizes are not stored; the previous 2600 and 5000 remain and are laid out again.
    p->SetPaneSizes(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    QCOMPARE(p->Grid2Width(), 2600);
    QCOMPARE(p->Picture1Height(), 5000);
    p->LayoutPanels();
    QCOMPARE(TwipsWidth(p->components->lstComponents), 2600);
    QCOMPARE(p->canvas->ViewportHeight(), 5000);
}

void TestPanelLayout::horizontalDivider_data() {
    QTest::addColumn<int>("pixels"); // the drag, down positive
    QTest::addColumn<bool>("applied");
    QTest::newRow("down") << 40 << true;
    QTest::newRow("up") << -100 << true;
    QTest::newRow("above the frame's top: ignored") << -1000 << false;
}

void TestPanelLayout::horizontalDivider() {
    QFETCH(int, pixels);
    QFETCH(bool, applied);
    PanelHost host(12000, 11000);
    SetPanels* p = host.panels;
    LayOut(host, 2500, 4500);
    WearLog* log = p->wearLog;
    // Choosing a cell of the wear log shows its edit button, which the release must hide.
    log->DataGrid3->SetCol(1);
    log->DataGrid3->SetRow(1);
    QVERIFY(log->cmdEditWhen->isVisible());
    const int viewportTop = TwipsTop(p->canvas->Picture1);
    const int before = TwipsHeight(p->canvas->Picture1);

    const QPoint grip(100, 2);
    MousePress(p->picDivider2, grip);
    QVERIFY(host.drag.Dragging);
    // The press is 2 pixels into the divider, which is 30 twips.
    QCOMPARE(host.drag.DragStart, 30);
    MouseMove(p->picDivider2, grip + QPoint(0, pixels));
    // Each pixel of drag is 15 twips; a drag of -1000 pixels would put the divider above the
    // frame's top and is ignored.
    const int expected = applied ? before + pixels * 15 : before;
    QCOMPARE(TwipsHeight(p->canvas->Picture1), expected);
    QCOMPARE(TwipsTop(p->picDivider2), viewportTop + expected);
    // Until the release the list stays where it was.
    const int listTop = TwipsTop(p->components->lstComponents);
    QCOMPARE(listTop, viewportTop + before + TwipsHeight(p->picDivider2));
    MouseRelease(p->picDivider2, grip + QPoint(0, pixels));

    // On release the list, the wear log and the vertical divider are laid out under the new
    // divider, and the list still ends 50 above the bottom.
    QVERIFY(!host.drag.Dragging);
    const QRect list = TwipsRect(p->components->lstComponents);
    QCOMPARE(list.y(), viewportTop + expected + TwipsHeight(p->picDivider2));
    QCOMPARE(list.y() + list.height(), 11000 - 50);
    QCOMPARE(TwipsTop(log->DataGrid3), list.y());
    QCOMPARE(TwipsHeight(log->DataGrid3), list.height());
    QCOMPARE(TwipsTop(p->picDivider3), list.y());
    QCOMPARE(TwipsHeight(p->picDivider3), list.height());
    QVERIFY(log->cmdEditWhen->isHidden());
    QVERIFY(log->cmdDeleteWhen->isHidden());
    // The height reached by the drag becomes the stored canvas height.
    QCOMPARE(p->Picture1Height(), expected);
}

void TestPanelLayout::horizontalDividerRefitsScrollBar() {
    const int set = preview_fixture::AddSet(QStringLiteral("Tall"));
    const int garment = AddPhotoGarment(QStringLiteral("Coat"));
    preview_fixture::Place(set, garment, 3000, 100, 1000, 1000); // bottom at 4000
    PanelHost host(12000, 11000);
    SetPanels* p = host.panels;
    LayOut(host, 2500, 5000);
    host.selectSet(set);
    QScrollBar* vs = p->canvas->vs;
    QVERIFY(vs->isHidden());
    // The picture ends at 4000, inside the 5000 viewport, so there is no bar and the canvas is as
    // high as the viewport.
    QCOMPARE(p->canvas->CanvasHeight(), 5000);

    // Shrunk below the picture's bottom: the scroll bar appears over the new viewport.
    Drag(p->picDivider2, QPoint(100, 2), QPoint(100, 2 - 100)); // 1500 twips up
    // 100 pixels up are 1500 twips: 5000 - 1500 = 3500, above the picture's bottom at 4000.
    QCOMPARE(p->canvas->ViewportHeight(), 3500);
    QVERIFY(vs->isVisible());
    QCOMPARE(TwipsHeight(vs), 3500);
    // The bar's maximum is again the canvas height plus 500, and the view starts at the top.
    QCOMPARE(vs->maximum(), p->canvas->CanvasHeight() + 500);
    QCOMPARE(vs->value(), 0);

    // Grown again past the canvas: the canvas takes the viewport's height, no scroll bar.
    Drag(p->picDivider2, QPoint(100, 2), QPoint(100, 2 + 200));
    QCOMPARE(p->canvas->ViewportHeight(), 6500);
    QCOMPARE(p->canvas->CanvasHeight(), 6500);
    QVERIFY(vs->isHidden());
}

void TestPanelLayout::verticalDivider_data() {
    QTest::addColumn<int>("toTwips");   // where the divider is dragged, in the frame
    QTest::addColumn<int>("listWidth"); // the list's width afterwards
    // The list starts at 40 and is 2500 wide.
    QTest::newRow("wider") << 4040 << 4000;
    QTest::newRow("narrower") << 1040 << 1000;
    // At 125 the list would be 125 - 40 = 85 wide; that is not applied, and it stays 2500.
    QTest::newRow("at 125: a list of 85 is not applied") << 125 << 2500;
    QTest::newRow("at 110: ignored") << 110 << 2500;
}

void TestPanelLayout::verticalDivider() {
    QFETCH(int, toTwips);
    QFETCH(int, listWidth);
    PanelHost host(12000, 11000);
    SetPanels* p = host.panels;
    LayOut(host, 2500, 5000);
    const int start = TwipsLeft(p->picDivider3);
    // The divider starts right of the list: 40 + 2500 = 2540.
    QCOMPARE(start, 2540);

    const QPoint grip(3, 50);
    // The twips distance is turned into pixels: 4040 - 2540 = 1500 twips, 100 pixels.
    const QPoint to = grip + QPoint((toTwips - start) / 15, 0);
    MousePress(p->picDivider3, grip);
    MouseMove(p->picDivider3, to);
    QCOMPARE(TwipsWidth(p->components->lstComponents), listWidth);
    QCOMPARE(TwipsLeft(p->picDivider3), 40 + listWidth);
    // During the move only the list and the divider follow; the log's left is noted before the
    // release.
    const int logLeft = TwipsLeft(p->wearLog->DataGrid3);
    MouseRelease(p->picDivider3, to);

    QCOMPARE(TwipsLeft(p->wearLog->DataGrid3), 40 + listWidth + TwipsWidth(p->picDivider3));
    // The release lays the log out again, so it moves whenever the list width changed.
    QVERIFY(listWidth == 2500 || logLeft != TwipsLeft(p->wearLog->DataGrid3));
    QCOMPARE(TwipsLeft(p->wearLog->DataGrid3) + TwipsWidth(p->wearLog->DataGrid3), 12000 - 50);
    // The log still ends 50 from the frame's right edge, and its column 1 is 50 narrower than the
    // grid.
    QCOMPARE(p->wearLog->DataGrid3->ColWidth(1), TwipsWidth(p->wearLog->DataGrid3) - 50);
    QCOMPARE(p->Grid2Width(), listWidth);
}

void TestPanelLayout::movesWithoutPressDoNothing() {
    PanelHost host(12000, 11000);
    SetPanels* p = host.panels;
    const QRect list = TwipsRect(p->components->lstComponents);
    const QRect viewport = TwipsRect(p->canvas->Picture1);
    // Moves with the button held but no press on a divider first must change no pane.
    MouseMove(p->picDivider3, QPoint(40, 5), Qt::LeftButton);
    MouseMove(p->picDivider2, QPoint(5, 40), Qt::LeftButton);
    QCOMPARE(TwipsRect(p->components->lstComponents), list);
    QCOMPARE(TwipsRect(p->canvas->Picture1), viewport);
}

QTEST_MAIN(TestPanelLayout)
#include "tst_PanelLayout.moc"
