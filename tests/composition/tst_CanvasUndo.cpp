// Undo and redo on the composition canvas through the real widgets and keys: moves, resizes,
// an addition and a removal undone one by one with Ctrl+Z and redone with Ctrl+Shift+Z, what is
// undone written with the set; showing the same set again keeps the history, another set ends it.
#include "PanelsFixture.h"
#include "ScriptedDialogs.h"
#include "TestFolders.h"
#include "catalogue/frmClothes.h"
#include "composition/ComponentsPanel.h"
#include "composition/CompositionCanvas.h"
#include "composition/PictureFrame.h"
#include "composition/SetPanels.h"
#include "composition/TwipsGeometry.h"
#include "controls/isButton.h"

#include <QApplication>
#include <QGroupBox>
#include <QListWidget>
#include <QTest>
#include <memory>

using namespace panels_fixture;
using preview_fixture::AddSet;
using preview_fixture::Place;

namespace {

// The rows of the components list with the place of each one's picture.
struct Arrangement {
    // Entry i of garments and entry i of places describe the same row. Equality compares both
    // lists in order, so the same rows in another order, or one frame a single twip off, count as
    // a different arrangement.
    QList<int> garments;
    QList<QRect> places;
    bool operator==(const Arrangement& other) const {
        return garments == other.garments && places == other.places;
    }
};

// Pairs list row i with canvas frame picImg[i], so it relies on the frames being kept in the
// list's order. Places are read in twips through TwipsRect, the same unit KitSetRows gives.
Arrangement Shown(const PanelHost& host) {
    Arrangement a;
    const QListWidget* list = host.panels->components->lstComponents;
    for (int i = 0; i < list->count(); ++i) {
        a.garments.append(list->item(i)->data(Qt::UserRole).toInt());
        a.places.append(TwipsRect(host.panels->canvas->picImg[i]));
    }
    return a;
}

// What is actually written for the set, row by row in the order KitSetRows returns. Comparing it
// with a snapshot from Shown shows whether an undone state reached the database.
Arrangement Stored(int set) {
    Arrangement a;
    for (const KitSetRow& row : KitSetRows(set)) {
        a.garments.append(row.component);
        a.places.append(row.place);
    }
    return a;
}

// Gives "key@x,y,wxh" for each row, for example "12@300,300,1500x1500", joined by spaces. A failed
// comparison prints both arrangements this way, and the final check compares these strings.
QString Describe(const Arrangement& a) {
    QStringList parts;
    for (int i = 0; i < a.garments.size(); ++i)
        parts.append(QStringLiteral("%1@%2,%3,%4x%5")
                         .arg(a.garments[i])
                         .arg(a.places[i].x())
                         .arg(a.places[i].y())
                         .arg(a.places[i].width())
                         .arg(a.places[i].height()));
    return parts.join(QLatin1Char(' '));
}

// Ctrl+Z (or with Shift, Ctrl+Shift+Z) where the keyboard focus is in the set's panels.
void PressUndo(PanelHost& host, bool redo = false) {
    // The key goes where a user's key press would go, so the shortcut must be found from the
    // focused widget. When nothing has focus, as can happen under test, it falls back to the set's
    // form.
    QWidget* target = QApplication::focusWidget();
    if (!target)
        target = host.frmSet;
    QTest::keyClick(target, Qt::Key_Z, redo ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
}

} // namespace

class TestCanvasUndo : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void undoAndRedoAMixOfEdits();
    void historyLastsWhileTheSetIsShown();

private:
    std::unique_ptr<TestFolders> folders_;
};

void TestCanvasUndo::init() {
    folders_ = std::make_unique<TestFolders>();
}

void TestCanvasUndo::cleanup() {
    folders_.reset();
}

// states[0] is the set as first shown, and each of the four edits appends a snapshot, giving five
// states to walk back and forth through.
void TestCanvasUndo::undoAndRedoAMixOfEdits() {
    const int set = AddSet(QStringLiteral("Set"));
    QList<int> garments;
    const QList<QRect> places = {{300, 300, 1500, 1500}, {2000, 300, 1500, 1500}, {300, 2000, 1500, 1500}};
    for (int i = 0; i < 3; ++i) {
        garments.append(AddPhotoGarment(QStringLiteral("Garment %1").arg(i)));
        Place(set, garments[i], places[i].y(), places[i].x(), places[i].height(), places[i].width());
    }
    const int added = AddPhotoGarment(QStringLiteral("Added"), 30, 30);
    const int other = AddSet(QStringLiteral("Other"));
    PanelHost host;
    host.selectSet(set);
    CompositionCanvas* canvas = host.panels->canvas;
    ComponentsPanel* panel = host.panels->components;
    QList<Arrangement> states{Shown(host)};

    // A move, a resize, an addition and a removal.
    Drag(canvas->imgPicture[1], QPoint(5, 5), QPoint(5 + 20, 5 + 10));
    states.append(Shown(host));
    // 20 x 10 pixels at 15 twips per pixel move the frame by 300 x 150 twips: 2000 + 300 = 2300
    // and 300 + 150 = 450.
    QCOMPARE(states.last().places[1], QRect(2300, 450, 1500, 1500));
    QTest::mouseClick(canvas->imgPicture[2], Qt::LeftButton, {}, QPoint(5, 5));
    // Dragging grip 3 by 10 x 10 pixels adds 150 twips to width and height, 1500 to 1650, while
    // the top-left stays at (300, 2000).
    Drag(canvas->picSelect[3], QPoint(3, 3), QPoint(13, 13));
    states.append(Shown(host));
    QCOMPARE(states.last().places[2], QRect(300, 2000, 1650, 1650));
    ScriptedDialogs dialogs;
    // Fills in the added garment only on the garment list, and rejects any other dialog that the
    // addition might open.
    dialogs.onDialog([added](QDialog* dialog) {
        auto* clothes = qobject_cast<frmClothes*>(dialog);
        if (!clothes)
            return int(QDialog::Rejected);
        clothes->pbSelectKey = added;
        clothes->pbDescription = QStringLiteral("Added");
        return int(QDialog::Accepted);
    });
    panel->btnAddComp->click();
    states.append(Shown(host));
    QCOMPARE(states.last().garments.size(), 4);
    panel->lstComponents->setCurrentRow(0);
    canvas->ComponentRemoving(0);
    // Yes to the removal question that the Remove button asks.
    dialogs.answer(platform::vbYes);
    panel->btnRemove->click();
    states.append(Shown(host));
    // Row 0 gone: the other two garments and the added one stay in their order.
    QCOMPARE(states.last().garments, (QList<int>{garments[1], garments[2], added}));
    // New edits leave nothing to redo.
    QVERIFY(!canvas->UndoStack()->canRedo());

    // Back step by step, then forward again.
    for (int step = int(states.size()) - 2; step >= 0; --step) {
        // Each Ctrl+Z must give back exactly the previous snapshot, from states[3] down to
        // states[0].
        PressUndo(host);
        QVERIFY2(Shown(host) == states[step],
                 qPrintable(Describe(Shown(host)) + QStringLiteral(" / ") + Describe(states[step])));
    }
    // Four undos reach the start of the history.
    QVERIFY(!canvas->UndoStack()->canUndo());
    for (int step = 1; step < states.size(); ++step) {
        // Each Ctrl+Shift+Z must give back the next snapshot again, up to states[4].
        PressUndo(host, true);
        QVERIFY2(Shown(host) == states[step],
                 qPrintable(Describe(Shown(host)) + QStringLiteral(" / ") + Describe(states[step])));
    }
    // Undone again, the set is written as it was at first.
    for (int step = 0; step < 4; ++step)
        PressUndo(host);
    // Four undos from the fully redone state bring back states[0]. The set still counts as
    // changed, so leaving it writes this state.
    QVERIFY(host.state.ComponentsChanged);
    // Leaving the set is what writes it, so Stored can now be compared with the first snapshot.
    host.selectSet(other);
    QCOMPARE(Describe(Stored(set)), Describe(states.first()));
}

void TestCanvasUndo::historyLastsWhileTheSetIsShown() {
    const int set = AddSet(QStringLiteral("Set"));
    Place(set, AddPhotoGarment(QStringLiteral("Coat")), 300, 300, 1500, 1500);
    const int other = AddSet(QStringLiteral("Other"));
    PanelHost host;
    host.selectSet(set);
    CompositionCanvas* canvas = host.panels->canvas;
    Drag(canvas->imgPicture[0], QPoint(5, 5), QPoint(25, 5));
    // 20 pixels right is 300 twips: left 300 becomes 600.
    QCOMPARE(TwipsRect(canvas->picImg[0]).topLeft(), QPoint(600, 300));

    // Shown again (as after a garment was edited), it is the same set.
    host.panels->ShowComponents(set);
    // Showing the same set again must not clear the history.
    QVERIFY(canvas->UndoStack()->canUndo());
    PressUndo(host);
    QCOMPARE(TwipsRect(canvas->picImg[0]).topLeft(), QPoint(300, 300));
    PressUndo(host, true);
    QCOMPARE(TwipsRect(canvas->picImg[0]).topLeft(), QPoint(600, 300));

    // Going to another set and back clears the history.
    host.selectSet(other);
    host.selectSet(set);
    QVERIFY(!canvas->UndoStack()->canUndo());
    // Focus on the frame so Ctrl+Z reaches the canvas. With nothing to undo, the frame stays at
    // 600.
    canvas->picImg[0]->setFocus();
    PressUndo(host);
    QCOMPARE(TwipsRect(canvas->picImg[0]).topLeft(), QPoint(600, 300));
}

QTEST_MAIN(TestCanvasUndo)
#include "tst_CanvasUndo.moc"
