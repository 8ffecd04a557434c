// The set panels inside the real main window, driven as a user drives them: pictures placed on
// load, moved and resized with the mouse and written when another set is selected, the set list
// loses the focus or the window closes; removals, the wear log, the three dividers with their
// thresholds and the pane sizes kept between runs; and a failing save that keeps what is shown.
#include "SetsFixture.h"

#include "catalogue/frmClothes.h"
#include "composition/ComponentsPanel.h"
#include "composition/CompositionCanvas.h"
#include "composition/PictureFrame.h"
#include "composition/SetPanels.h"
#include "composition/TwipsGeometry.h"
#include "composition/WearLog.h"
#include "controls/FlexGrid.h"
#include "controls/ImageControl.h"
#include "controls/Tarvel_DatePicker.h"
#include "controls/isButton.h"
#include "core/Settings.h"
#include "platform/AppGlobals.h"
#include "platform/Twips.h"
#include "storage/DataAccess.h"
#include "storage/Database.h"
#include "storage/Recordset.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QtTest>

using namespace fixture;

// Registers QList<QRect> with the meta-type system so the data functions can use it as a QTest
// column type.
Q_DECLARE_METATYPE(QList<QRect>)

namespace {

// A set whose garments have photos and these placements (left, top, width, height).
int AddPlacedSet(const QString& name, const QList<QRect>& places) {
    const int set = AddSet(name);
    for (int i = 0; i < places.size(); ++i) {
        const QRect& r = places[i];
        // QRect keeps left and top in x and y, and AddComponent is handed them as top, left,
        // height, width. An empty QRect stores all four as 0, which the "no stored placement" row
        // relies on.
        AddComponent(set, AddPhotoCloth(name + QString::number(i)), r.y(), r.x(), r.height(), r.width());
    }
    return set;
}

void Execute(const QString& sql) {
    // Each call opens its own connection, runs the statement and lets the connection go when it
    // leaves scope. The tests use it to add and drop a trigger that makes every later KitSet
    // update fail.
    storage::Connection db(BuildConnectionString(QStringLiteral("1"), DatabasePath(), {}, {}, {}));
    db.execute(sql);
}

// The set's KitSet placements (left, top, width, height) in key order.
QList<QRect> StoredPlaces(int set) {
    Recordset rs;
    OpenRecordset(rs, QStringLiteral("select * from KitSet where KitKey=%1 order by PKey").arg(set));
    QList<QRect> places;
    // PKey order is insertion order here, so index i matches the i-th rect handed to AddPlacedSet.
    for (; !rs.EOF(); rs.MoveNext())
        places << QRect(ToLong(rs.Value(QStringLiteral("iLeft"))), ToLong(rs.Value(QStringLiteral("iTop"))),
                        ToLong(rs.Value(QStringLiteral("iWidth"))),
                        ToLong(rs.Value(QStringLiteral("iHeight"))));
    rs.Close();
    return places;
}

QStringList StoredDates(int set) {
    return Column(QStringLiteral("select * from KitUsing where KitKey=%1 order by DateUsing").arg(set),
                  QStringLiteral("DateUsing"));
}

// One rect per list row, read in twips from the matching picImg frame. This assumes the canvas
// holds a frame for each row of lstComponents.
QList<QRect> Frames(const MainForm& w) {
    QList<QRect> rects;
    for (int i = 0; i < w.panels->components->lstComponents->count(); ++i)
        rects << TwipsRect(w.panels->canvas->picImg[i]);
    return rects;
}

// Mouse input as the desktop delivers it: moves and the release go to the widget grabbing the
// mouse, if any; points are in the pressed widget's coordinates at the press.
class Mouse {
public:
    void press(QWidget* widget, QPoint at) {
        widget_ = widget;
        // The pressed widget's global origin is kept, so every later point is measured from where
        // that widget stood at the press, even if a divider moves under the drag.
        origin_ = widget->mapToGlobal(QPoint(0, 0));
        send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    }
    void move(QPoint to) { send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton); }
    void release(QPoint at) { send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }
    void drag(QWidget* widget, QPoint from, QPoint to) {
        press(widget, from);
        move(from + (to - from) / 2);
        move(to);
        release(to);
    }

private:
    void send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        // As on the desktop, only the press goes to the remembered widget. Moves and the release
        // go to the current mouse grabber when there is one, so a drag that leaves the pressed
        // widget still reaches the control that took the mouse.
        QWidget* target = type != QEvent::MouseButtonPress && QWidget::mouseGrabber()
                              ? QWidget::mouseGrabber()
                              : widget_.data();
        // The point is turned into global coordinates and then into the target's own coordinates,
        // because the target can differ from the pressed widget.
        const QPoint global = origin_ + at;
        QMouseEvent event(type, QPointF(target->mapFromGlobal(global)), QPointF(global), button, buttons, {});
        QApplication::sendEvent(target, &event);
    }
    // A QPointer becomes null if the pressed widget is destroyed, instead of dangling.
    QPointer<QWidget> widget_;
    QPoint origin_;
};

} // namespace

// Each slot opens the real main window over a fresh SetsWorld, so no test sees another's sets,
// dialog answers or settings.
class TestMainFormComposition : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void placementOnLoad_data();
    void placementOnLoad();
    void panelControlsAtLoad();
    void dragAndResizeWrittenOnSelectingAnotherSet();
    void setListLosingFocusWritesPending();
    void closingWritesPendingAndPlacementComesBack();
    void menuCloseWritesPending();
    void removeLastAndMiddleRow();
    void sameGarmentTwiceAndDeletedGarment();
    void confirmDateInLastRowStoresAtOnce();
    void blankingThenSwitchingSets();
    void headerDoubleClickOpensNoPicker();
    void listDividerThresholds_data();
    void listDividerThresholds();
    void paneSizesKeptBetweenRuns();
    void failingSaveKeepsSetShown();

private:
    std::unique_ptr<SetsWorld> world;
};

void TestMainFormComposition::init() {
    world = std::make_unique<SetsWorld>();
    // Every test starts from the same stored window and pane sizes. The list divider test's own
    // comments give the set list as starting at 60 and 6000 twips wide.
    PrepareMainWindow(16000, 11000, 6000);
}

void TestMainFormComposition::cleanup() {
    // Destroying the world between tests drops its queued dialog answers and its program-end
    // count.
    world.reset();
}

void TestMainFormComposition::placementOnLoad_data() {
    QTest::addColumn<QList<QRect>>("stored");
    QTest::addColumn<QList<QRect>>("shown");
    // With nothing stored, the frames are laid out in a row from 20,20, each 1000 wide: the lefts
    // are 20, 1020 and 2020.
    QTest::newRow("no stored placement")
        << QList<QRect>{{}, {}, {}}
        << QList<QRect>{{20, 20, 1000, 1000}, {1020, 20, 1000, 1000}, {2020, 20, 1000, 1000}};
    QTest::newRow("stored positions and sizes")
        << QList<QRect>{{300, 400, 1500, 900}, {2000, 100, 800, 1200}}
        << QList<QRect>{{300, 400, 1500, 900}, {2000, 100, 800, 1200}};
    // A bottom edge past 20000 is pulled back. 19500+600=20100 gives top 500 with the size kept,
    // and 15000+12000=27000 gives top 500 with the height cut to 8000.
    QTest::newRow("bottom beyond 20000") << QList<QRect>{{1000, 19500, 800, 600}, {2000, 15000, 900, 12000}}
                                         << QList<QRect>{{1000, 500, 800, 600}, {2000, 500, 900, 8000}};
    // Negative positions fall back to the row layout, and the stored sizes are kept: the second
    // left is 20+1200=1220.
    QTest::newRow("negative positions") << QList<QRect>{{-300, -200, 1200, 800}, {-50, -60, 700, 700}}
                                        << QList<QRect>{{20, 20, 1200, 800}, {1220, 20, 700, 700}};
}

void TestMainFormComposition::placementOnLoad() {
    QFETCH(QList<QRect>, stored);
    QFETCH(QList<QRect>, shown);
    // Only one set exists, so it is the set the window opens on, and its frames are the ones
    // compared.
    const int set = AddPlacedSet(QStringLiteral("Placed"), stored);
    auto w = OpenMainWindow();
    QCOMPARE(w->CurrentSetKey, set);
    QCOMPARE(Frames(*w), shown);
    for (int i = 0; i < shown.size(); ++i)
        QVERIFY(w->panels->canvas->picImg[i]->isVisible());
}

void TestMainFormComposition::panelControlsAtLoad() {
    // The captions are replaced before the window is built, so the buttons must read them at load.
    CaptionText[1] = QStringLiteral("Bearbeiten");
    CaptionText[10] = QStringLiteral("Hinzu");
    CaptionText[11] = QStringLiteral("Weg");
    AddCloth(QStringLiteral("Scarf"));
    auto w = OpenMainWindow();
    ComponentsPanel* panel = w->panels->components;
    QCOMPARE(panel->btnEditComp->text(), QStringLiteral("Bearbeiten"));
    QCOMPARE(panel->btnAddComp->text(), QStringLiteral("Hinzu"));
    QCOMPARE(panel->btnRemove->text(), QStringLiteral("Weg"));
    // The garment combo holds a blank entry first, then the one garment added.
    QCOMPARE(panel->cmbClothes->count(), 2);
    QCOMPARE(panel->cmbClothes->itemText(0), QStringLiteral("     "));
    QCOMPARE(panel->cmbClothes->itemText(1), QStringLiteral("Scarf"));
    QCOMPARE(w->panels->wearLog->DatePicker1->DateSelected(), QDate::currentDate());
    // The panels fill the frame beside the set list.
    QVERIFY(w->frmSet->geometry().left() >= w->picDivider1->geometry().right());
    QVERIFY(TwipsTop(w->panels->components->lstComponents) > TwipsTop(w->panels->canvas->Picture1));
}

void TestMainFormComposition::dragAndResizeWrittenOnSelectingAnotherSet() {
    const int first = AddPlacedSet(QStringLiteral("A"), {{300, 400, 1500, 900}, {2500, 300, 1200, 1500}});
    const int second = AddPlacedSet(QStringLiteral("B"), {{100, 100, 1000, 1000}});
    auto w = OpenMainWindow();
    CompositionCanvas* canvas = w->panels->canvas;
    Mouse mouse;
    // 20 by 10 pixels is 300 by 150 twips at 15 twips a pixel, moving the first frame from 300,400
    // to 600,550.
    mouse.drag(canvas->imgPicture[0], QPoint(5, 5), QPoint(5 + 20, 5 + 10));
    QVERIFY(w->ComponentsChanged);
    // Handle 3 grows the width and the height: 10 and 30 pixels add 150 and 450 twips, giving 1650
    // by 1350.
    mouse.drag(canvas->picSelect[3], QPoint(2, 2), QPoint(2 + 10, 2 + 30));
    const QList<QRect> expected = {{600, 550, 1650, 1350}, {2500, 300, 1200, 1500}};
    QCOMPARE(Frames(*w), expected);

    // Row 2 of the set list is the second set. Selecting it writes the first set's pending
    // placements before the other set is shown.
    ClickRow(w->DataGrid1, 2);
    QCOMPARE(w->CurrentSetKey, second);
    QVERIFY(!w->ComponentsChanged);
    QCOMPARE(StoredPlaces(first), expected);

    // A resize alone is written too.
    ClickRow(w->DataGrid1, 1);
    // A click without movement only selects the second frame, so nothing is pending yet.
    QTest::mouseClick(canvas->imgPicture[1], Qt::LeftButton, {}, QPoint(3, 3));
    QVERIFY(!w->ComponentsChanged);
    // Handle 1 moves the top edge: 10 pixels up lowers the top by 150 twips, 300 to 150, and the
    // height rises from 1500 to 1650.
    mouse.drag(canvas->picSelect[1], QPoint(2, 2), QPoint(2, 2 - 10));
    ClickRow(w->DataGrid1, 2);
    QCOMPARE(StoredPlaces(first)[1], QRect(2500, 150, 1200, 1650));
}

void TestMainFormComposition::setListLosingFocusWritesPending() {
    const int set = AddPlacedSet(QStringLiteral("A"), {{300, 400, 1500, 900}});
    AddWearDate(set, QDate(2024, 5, 1));
    auto w = OpenMainWindow();
    Mouse mouse;
    mouse.drag(w->panels->canvas->imgPicture[0], QPoint(5, 5), QPoint(5 + 20, 5));
    FlexGrid* log = w->panels->wearLog->DataGrid3;
    log->SetCol(1);
    log->SetRow(1);
    w->panels->wearLog->cmdDeleteWhen->click();
    // The set list must hold the focus first, so that moving the focus to the destination combo is
    // a real loss of focus for it.
    w->DataGrid1->setFocus();
    QVERIFY(w->DataGrid1->hasFocus());
    w->cmbDestination->setFocus();
    QVERIFY(!w->ComponentsChanged);
    QVERIFY(!w->WearLogChanged);
    QCOMPARE(StoredPlaces(set), (QList<QRect>{{600, 400, 1500, 900}}));
    QVERIFY(StoredDates(set).isEmpty());
    QCOMPARE(w->CurrentSetKey, set);
}

void TestMainFormComposition::closingWritesPendingAndPlacementComesBack() {
    const int set = AddPlacedSet(QStringLiteral("A"), {{}, {}});
    AddWearDate(set, QDate(2024, 5, 1));
    QList<QRect> shown;
    {
        auto w = OpenMainWindow();
        Mouse mouse;
        // Odd numbers of pixels: twips that are not whole pixels of other scales.
        mouse.drag(w->panels->canvas->imgPicture[1], QPoint(4, 4), QPoint(4 + 37, 4 + 53));
        // Handle 4 changes only the height: 13 pixels are 195 twips, so 1000 becomes 1195.
        mouse.drag(w->panels->canvas->picSelect[4], QPoint(2, 2), QPoint(2, 2 + 13));
        FlexGrid* log = w->panels->wearLog->DataGrid3;
        log->SetCol(1);
        log->SetRow(1);
        w->panels->wearLog->cmdDeleteWhen->click();
        QVERIFY(w->ComponentsChanged && w->WearLogChanged);
        shown = Frames(*w);
        w->close();
    }
    // close must end the program exactly once and write both the placements and the wear log on
    // the way.
    QCOMPARE(world->programEnds, 1);
    QCOMPARE(StoredPlaces(set), shown);
    // The second frame starts at the default 1020,20, and the drag adds 37 and 53 pixels, which
    // are 555 and 795 twips.
    QCOMPARE(shown[1], QRect(1020 + 555, 20 + 795, 1000, 1195));
    QVERIFY(StoredDates(set).isEmpty());

    // A second window over the same database must show exactly what the first one wrote.
    auto again = OpenMainWindow();
    QCOMPARE(again->CurrentSetKey, set);
    QCOMPARE(Frames(*again), shown);
}

void TestMainFormComposition::menuCloseWritesPending() {
    const int set = AddPlacedSet(QStringLiteral("A"), {{300, 400, 1500, 900}});
    AddWearDate(set, QDate(2024, 3, 5));
    AddWearDate(set, QDate(2024, 4, 6));
    auto w = OpenMainWindow();
    Mouse mouse;
    mouse.drag(w->panels->canvas->imgPicture[0], QPoint(5, 5), QPoint(5 + 20, 5));
    FlexGrid* log = w->panels->wearLog->DataGrid3;
    log->SetCol(1);
    log->SetRow(1);
    w->panels->wearLog->cmdDeleteWhen->click();
    QVERIFY(w->ComponentsChanged && w->WearLogChanged);

    // A failing write asks first; No keeps the program running with the changes pending.
    Execute(QStringLiteral("create trigger NoMore before update on KitSet begin "
                           "select raise(abort, 'the disk is full'); end"));
    // The answers are queued in the order the dialogs appear: OK to the failed write, then No to
    // the Close question.
    world->dialogs.answer(platform::vbOK);
    world->dialogs.answer(platform::vbNo);
    w->mnuClose->trigger();
    QCOMPARE(world->programEnds, 0);
    QCOMPARE(world->dialogs.messages.last().title, QStringLiteral("Close"));
    QVERIFY(w->ComponentsChanged);

    // Once the trigger is gone the same menu command can write, so the second close goes through.
    Execute(QStringLiteral("drop trigger NoMore"));
    const int widthBefore = ReadSettingLong(keys::MainWidth);
    w->resize(w->width() + 40, w->height());
    w->mnuClose->trigger();
    QCOMPARE(world->programEnds, 1);
    QCOMPARE(StoredPlaces(set), (QList<QRect>{{600, 400, 1500, 900}}));
    // Row 1 held the earlier date, 2024-03-05, so only the later one stays stored.
    QCOMPARE(StoredDates(set), QStringList{QStringLiteral("2024-04-06T00:00:00.000")});
    // The other closing steps do not run: the window's size is not written.
    QCOMPARE(ReadSettingLong(keys::MainWidth), widthBefore);
}

void TestMainFormComposition::removeLastAndMiddleRow() {
    const int set = AddPlacedSet(
        QStringLiteral("A"),
        {{100, 100, 900, 900}, {1100, 100, 900, 900}, {2100, 100, 900, 900}, {3100, 100, 900, 900}});
    auto w = OpenMainWindow();
    ComponentsPanel* panel = w->panels->components;
    // The last row, with the Delete key.
    panel->lstComponents->setCurrentRow(3);
    panel->lstComponents->setFocus();
    // The Yes answer is queued before the key, because the removal asks for confirmation first.
    world->dialogs.answer(platform::vbYes);
    QTest::keyClick(panel->lstComponents, Qt::Key_Delete);
    QCOMPARE(panel->lstComponents->count(), 3);
    // After the last row is removed no row is current, so the Remove button is disabled.
    QCOMPARE(panel->lstComponents->currentRow(), -1);
    QVERIFY(!panel->btnRemove->isEnabled());
    QCOMPARE(StoredPlaces(set).size(), 3);

    // A middle row, with the button: the next garment takes its place and is selected.
    panel->lstComponents->setCurrentRow(1);
    // The garments are named A0 to A3. After A3 and then A1 are removed, A2 sits in row 1.
    world->dialogs.answer(platform::vbYes);
    QTest::mouseClick(panel->btnRemove, Qt::LeftButton);
    QCOMPARE(panel->lstComponents->count(), 2);
    QCOMPARE(panel->lstComponents->currentRow(), 1);
    QCOMPARE(panel->lstComponents->item(1)->text(), QStringLiteral("A2"));
    QCOMPARE(w->panels->canvas->SelectedFrame, w->panels->canvas->picImg[1]);
    QVERIFY(w->panels->canvas->picSelect[0]->isVisible());
    QCOMPARE(StoredPlaces(set), (QList<QRect>{{100, 100, 900, 900}, {2100, 100, 900, 900}}));
    // Two removals give two confirmation messages, and no other message is shown.
    QCOMPARE(world->dialogs.messages.size(), 2);
    QCOMPARE(world->dialogs.messages[0].title, QStringLiteral("Remove garment"));
}

void TestMainFormComposition::sameGarmentTwiceAndDeletedGarment() {
    const int set = AddSet(QStringLiteral("Twice"));
    const int other = AddSet(QStringLiteral("Other"));
    const int scarf = AddPhotoCloth(QStringLiteral("Scarf"));
    AddComponent(set, 9999, 100, 100, 500, 500); // a garment deleted since
    auto w = OpenMainWindow();
    QCOMPARE(w->CurrentSetKey, set);
    for (int i = 0; i < 2; ++i) {
        // Each click on the add button opens frmClothes. The handler fills in the scarf, so the
        // same garment is added twice.
        OnDialog<frmClothes>(world->dialogs, [scarf](frmClothes* clothes) {
            clothes->pbSelectKey = scarf;
            clothes->pbDescription = QStringLiteral("Scarf");
        });
        QTest::mouseClick(w->panels->components->btnAddComp, Qt::LeftButton);
    }
    // The row of the deleted garment is not shown, and the set's save drops it.
    QListWidget* list = w->panels->components->lstComponents;
    QCOMPARE(list->count(), 2);
    // No row of the list has the text "0".
    QVERIFY(list->findItems(QStringLiteral("0"), Qt::MatchExactly).isEmpty());
    // Going to the other set and back saves this set and reloads it from the database.
    ClickRow(w->DataGrid1, 2);
    QCOMPARE(w->CurrentSetKey, other);
    ClickRow(w->DataGrid1, 1);
    QCOMPARE(list->count(), 2);
    const QStringList stored =
        Column(QStringLiteral("select * from KitSet where KitKey=%1").arg(set), QStringLiteral("Component"));
    // Only the two scarf rows remain stored. The placement of the deleted garment was dropped by
    // the save.
    QCOMPARE(stored, (QStringList{QString::number(scarf), QString::number(scarf)}));
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(list->item(i)->data(Qt::UserRole).toInt(), scarf);
        QVERIFY(w->panels->canvas->picImg[i]->isVisible());
    }
}

void TestMainFormComposition::confirmDateInLastRowStoresAtOnce() {
    const int set = AddSet(QStringLiteral("Worn"));
    AddWearDate(set, QDate(2024, 3, 5));
    auto w = OpenMainWindow();
    WearLog* log = w->panels->wearLog;
    FlexGrid* grid = log->DataGrid3;
    // With one stored date the grid has three rows, so row 2 is its last row.
    QCOMPARE(grid->Rows(), 3);
    grid->SetCol(1);
    grid->SetRow(2);
    QTest::mouseClick(log->cmdEditWhen, Qt::LeftButton);
    QVERIFY(log->DatePicker1->isVisible());
    log->DatePicker1->SetDateSelected(QDate(2024, 6, 7));
    QTest::mouseClick(log->cmdSaveWhen, Qt::LeftButton);
    // Saving a date in the last row stores it at once and adds another row, so nothing is left
    // pending.
    QCOMPARE(grid->TextMatrix(2, 1), QStringLiteral("07 Jun 2024"));
    QCOMPARE(grid->Rows(), 4);
    QVERIFY(!w->WearLogChanged);
    QCOMPARE(StoredDates(set).size(), 2);
}

void TestMainFormComposition::blankingThenSwitchingSets() {
    const int set = AddSet(QStringLiteral("Worn"));
    AddSet(QStringLiteral("Other"));
    AddWearDate(set, QDate(2024, 3, 5));
    AddWearDate(set, QDate(2024, 4, 6));
    auto w = OpenMainWindow();
    FlexGrid* grid = w->panels->wearLog->DataGrid3;
    grid->SetCol(1);
    grid->SetRow(1);
    QTest::mouseClick(w->panels->wearLog->cmdDeleteWhen, Qt::LeftButton);
    QVERIFY(w->WearLogChanged);
    // Selecting another set writes the blanked date, leaving one of the two stored.
    ClickRow(w->DataGrid1, 2);
    QCOMPARE(StoredDates(set).size(), 1);
    ClickRow(w->DataGrid1, 1);
    // Coming back reloads the log: the remaining date moves up to row 1.
    QCOMPARE(grid->Rows(), 3);
    QCOMPARE(grid->TextMatrix(1, 1), QStringLiteral("06 Apr 2024"));
}

void TestMainFormComposition::headerDoubleClickOpensNoPicker() {
    const int set = AddSet(QStringLiteral("Worn"));
    AddWearDate(set, QDate(2024, 3, 5));
    auto w = OpenMainWindow();
    FlexGrid* grid = w->panels->wearLog->DataGrid3;
    grid->SetCol(1);
    grid->SetRow(1);
    QHeaderView* header = grid->horizontalHeader();
    // The point lies 10 pixels inside column 1's heading, halfway down the header.
    const QPoint onHeader(header->sectionViewportPosition(1) + 10, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, onHeader);
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, onHeader);
    QVERIFY(w->panels->wearLog->DatePicker1->isHidden());
}

void TestMainFormComposition::listDividerThresholds_data() {
    QTest::addColumn<int>("toTwips"); // where the divider is dragged
    QTest::addColumn<int>("gridWidth");
    // The list starts at 60 and is 6000 wide; its divider is at 6060.
    QTest::newRow("narrower") << 3060 << 3000;
    QTest::newRow("at 120: a list of 60") << 120 << 60;
    // At 105 the move is ignored. At 120 it is applied, so there is a threshold between these two
    // points.
    QTest::newRow("at 105: ignored") << 105 << 6000;
}

void TestMainFormComposition::listDividerThresholds() {
    QFETCH(int, toTwips);
    QFETCH(int, gridWidth);
    auto w = OpenMainWindow();
    QCOMPARE(TwipsLeft(w->DataGrid1), 60);
    QCOMPARE(TwipsLeft(w->picDivider1), 6060);
    const QPoint grip(2, 100);
    Mouse mouse;
    mouse.press(w->picDivider1, grip);
    QVERIFY(w->Dragging);
    // The pixel offset is the twip offset over 15, truncated toward zero. For 3060 that is -200
    // pixels, for 120 it is -396, and for 105 it is -397.
    mouse.move(grip + QPoint((toTwips - 6060) / 15, 0));
    QCOMPARE(TwipsWidth(w->DataGrid1), gridWidth);
    QCOMPARE(w->Frame1->width(), w->DataGrid1->width());
    QCOMPARE(TwipsLeft(w->picDivider1), 60 + gridWidth);
    mouse.release(grip + QPoint((toTwips - 6060) / 15, 0));
    QVERIFY(!w->Dragging);
    QCOMPARE(TwipsLeft(w->frmSet), 60 + gridWidth + TwipsWidth(w->picDivider1));
    // After the release the set frame fills the rest of the central widget, ending 100 twips short
    // of its right edge.
    QCOMPARE(TwipsLeft(w->frmSet) + TwipsWidth(w->frmSet),
             platform::PixelsToTwipsX(w->centralWidget()->width()) - 100);
}

// Pane sizes written before the window opens must be read at load, changed by dragging the three
// dividers, and written again on close.
void TestMainFormComposition::paneSizesKeptBetweenRuns() {
    WriteSetting(keys::Grid2Width, 2600);
    WriteSetting(keys::Picture1Height, 4000);
    {
        auto w = OpenMainWindow();
        SetPanels* p = w->panels;
        QCOMPARE(p->Grid2Width(), 2600);
        QCOMPARE(p->Picture1Height(), 4000);
        Mouse mouse;
        mouse.drag(p->picDivider2, QPoint(50, 2), QPoint(50, 2 + 20));  // 300 twips down
        mouse.drag(p->picDivider3, QPoint(2, 50), QPoint(2 + 40, 50));  // 600 twips right
        mouse.drag(w->picDivider1, QPoint(2, 50), QPoint(2 - 100, 50)); // 1500 twips left
        // 4000+300, 2600+600 and 6000-1500 give the three new sizes.
        QCOMPARE(p->Picture1Height(), 4300);
        QCOMPARE(p->Grid2Width(), 3200);
        QCOMPARE(TwipsWidth(w->DataGrid1), 4500);
        w->close();
    }
    QCOMPARE(ReadSetting(keys::Picture1Height), QStringLiteral("4300"));
    QCOMPARE(ReadSetting(keys::Grid2Width), QStringLiteral("3200"));
    QCOMPARE(ReadSetting(keys::Grid1Width), QStringLiteral("4500"));
    auto again = OpenMainWindow();
    QCOMPARE(again->panels->Picture1Height(), 4300);
    QCOMPARE(again->panels->Grid2Width(), 3200);
    QCOMPARE(TwipsWidth(again->DataGrid1), 4500);
}

void TestMainFormComposition::failingSaveKeepsSetShown() {
    const int first = AddPlacedSet(QStringLiteral("A"), {{300, 400, 1500, 900}});
    AddPlacedSet(QStringLiteral("B"), {{100, 100, 1000, 1000}});
    auto w = OpenMainWindow();
    // The trigger is in place before the drag, so the first save attempt is the one that fails.
    Execute(QStringLiteral("create trigger NoMore before update on KitSet begin "
                           "select raise(abort, 'the disk is full'); end"));
    Mouse mouse;
    mouse.drag(w->panels->canvas->imgPicture[0], QPoint(5, 5), QPoint(5 + 20, 5));
    const QString title = w->frmSet->title();

    // The failed save shows one message holding the database's error text and leaves the first set
    // selected, titled and pending.
    ClickRow(w->DataGrid1, 2);
    QCOMPARE(world->dialogs.messages.size(), 1);
    QVERIFY(world->dialogs.messages[0].prompt.contains(QLatin1String("the disk is full")));
    QCOMPARE(w->CurrentSetKey, first);
    QCOMPARE(w->DataGrid1->Row(), 1);
    QCOMPARE(w->frmSet->title(), title);
    QVERIFY(w->ComponentsChanged);
    QCOMPARE(Frames(*w), (QList<QRect>{{600, 400, 1500, 900}}));

    // Closing asks first; staying keeps the window and the changes.
    world->dialogs.answer(platform::vbNo);
    w->close();
    QCOMPARE(world->programEnds, 0);
    QVERIFY(w->isVisible());
    QCOMPARE(world->dialogs.messages.last().title, QStringLiteral("Close"));

    // With the trigger dropped, the second close can write the pending placement and end the
    // program.
    Execute(QStringLiteral("drop trigger NoMore"));
    w->close();
    QCOMPARE(world->programEnds, 1);
    QCOMPARE(StoredPlaces(first), (QList<QRect>{{600, 400, 1500, 900}}));
}

QTEST_MAIN(TestMainFormComposition)
#include "tst_MainForm_composition.moc"
