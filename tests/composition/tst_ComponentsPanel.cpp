// The components panel through the real widgets: the rows written back (reused in order, appended,
// surplus deleted), adding through the garment list, removing after the question (also with the
// Delete key), editing a garment without losing pending changes, the garment combo's buttons, and
// a failing save that keeps what is on screen.
#include "PanelsFixture.h"
#include "ScriptedDialogs.h"
#include "TestFolders.h"
#include "catalogue/frmClothes.h"
#include "catalogue/frmEdit.h"
#include "composition/ComponentsPanel.h"
#include "composition/CompositionCanvas.h"
#include "composition/PictureFrame.h"
#include "composition/SetPanels.h"
#include "composition/TwipsGeometry.h"
#include "composition/WearLog.h"
#include "controls/ImageControl.h"
#include "controls/Tarvel_DatePicker.h"
#include "controls/isButton.h"
#include "platform/AppGlobals.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <memory>

using namespace panels_fixture;
using preview_fixture::AddSet;
using preview_fixture::Place;

namespace {

// The answer for the next garment list. It accepts only a list opened for choosing (pbSelect) that
// holds no earlier choice, with key 0 and an empty description, and then fills in key and name as
// if the user had picked them. Any other dialog is rejected.
void PickGarment(ScriptedDialogs& dialogs, int key, const QString& name) {
    dialogs.onDialog([key, name](QDialog* dialog) {
        auto* clothes = qobject_cast<frmClothes*>(dialog);
        if (!clothes || !clothes->pbSelect || clothes->pbSelectKey != 0 || !clothes->pbDescription.isEmpty())
            return int(QDialog::Rejected);
        clothes->pbSelectKey = key;
        clothes->pbDescription = name;
        return int(QDialog::Accepted);
    });
}

// Row texts of a list in display order, for comparing what the panel shows.
QStringList ListTexts(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Garment keys of the stored rows in order, to check what each row holds.
QList<int> Components(const QList<KitSetRow>& rows) {
    QList<int> keys;
    for (const KitSetRow& row : rows)
        keys << row.component;
    return keys;
}

// Primary keys of the stored rows in order. They show whether a save reused existing rows or
// inserted new ones.
QList<int> Keys(const QList<KitSetRow>& rows) {
    QList<int> keys;
    for (const KitSetRow& row : rows)
        keys << row.pkey;
    return keys;
}

} // namespace

class TestComponentsPanel : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void saveReusesRowsAppendsAndDeletes();
    void addingThroughGarmentList();
    void sameGarmentTwice();
    void removeQuestion_data();
    void removeQuestion();
    void removeSelectsFollowingRow_data();
    void removeSelectsFollowingRow();
    void removeOnlyGarment();
    void deleteKeyRemovesOnceSplashClosed();
    void editSavesPendingBeforeReload();
    void editWithoutChangeKeepsPanel();
    void failingSaveKeepsScreen();
    void garmentComboButtons();

private:
    // A set of three garments with photos, placed side by side.
    int ThreeGarmentSet();
    // Adds a new garment "Added" to the set shown, through the garment list; returns its key.
    static int AddThroughList(PanelHost& host, ScriptedDialogs& dialogs);
    // Fresh folders and database for each test, released in cleanup.
    std::unique_ptr<TestFolders> folders_;
    // Keys made by ThreeGarmentSet, in list order. Cleared after each test.
    QList<int> garments_;
};

void TestComponentsPanel::init() {
    folders_ = std::make_unique<TestFolders>();
    // Captions are cleared so that each test sees the built-in texts unless it sets its own.
    // SplashClosed is set because the Delete key does nothing while it is false.
    CaptionText.fill(QString());
    SplashClosed = true;
}

void TestComponentsPanel::cleanup() {
    folders_.reset();
    garments_.clear();
}

// Each garment is 1200 twips wide and 1000 high at top 100, with lefts 100, 1600 and 3100.
int TestComponentsPanel::ThreeGarmentSet() {
    const int set = AddSet(QStringLiteral("Weekend"));
    for (int i = 0; i < 3; ++i) {
        garments_ << AddPhotoGarment(QStringLiteral("Garment %1").arg(i));
        Place(set, garments_.last(), 100, 100 + 1500 * i, 1000, 1200);
    }
    return set;
}

// The answer must be scripted before the click, since the garment list opens during it.
int TestComponentsPanel::AddThroughList(PanelHost& host, ScriptedDialogs& dialogs) {
    const int added = AddPhotoGarment(QStringLiteral("Added"));
    PickGarment(dialogs, added, QStringLiteral("Added"));
    host.panels->components->btnAddComp->click();
    return added;
}

// The three keys the set's rows have before any save.
void TestComponentsPanel::saveReusesRowsAppendsAndDeletes() {
    const int set = ThreeGarmentSet();
    const int other = AddSet(QStringLiteral("Other"));
    const QList<int> stored = Keys(KitSetRows(set));
    PanelHost host;
    host.selectSet(set);
    ScriptedDialogs dialogs;
    const int extra = AddThroughList(host, dialogs);
    const QRect added = TwipsRect(host.panels->canvas->picImg[3]);
    // Leaving the set writes the pending addition.
    host.selectSet(other);

    QList<KitSetRow> rows = KitSetRows(set);
    QCOMPARE(Components(rows), (QList<int>{garments_[0], garments_[1], garments_[2], extra}));
    // The first three rows keep their keys and the new one is appended with a larger key.
    QCOMPARE(Keys(rows).mid(0, 3), stored);
    QVERIFY(rows[3].pkey > stored.last());
    QCOMPARE(rows[3].place, added);

    // Removing the second garment: the first two rows are reused in order, the surplus one goes.
    host.selectSet(set);
    // Removing writes the set at once, without leaving it.
    host.panels->components->lstComponents->setCurrentRow(1);
    dialogs.answer(platform::vbYes);
    host.panels->components->btnRemove->click();
    rows = KitSetRows(set);
    QCOMPARE(Components(rows), (QList<int>{garments_[0], garments_[2], extra}));
    // The rows are rewritten in list order onto the existing keys. stored[1] now holds garment 2
    // and stored[2] the added garment, and the surplus fourth row is deleted.
    QCOMPARE(Keys(rows), (QList<int>{stored[0], stored[1], stored[2]}));
    // Left 3100, top 100, width 1200, height 1000: the third garment's original place moved into
    // row 1.
    QCOMPARE(rows[1].place, QRect(3100, 100, 1200, 1000)); // the third garment's placement came along
    QCOMPARE(
        ListTexts(host.panels->components->lstComponents),
        (QStringList{QStringLiteral("Garment 0"), QStringLiteral("Garment 2"), QStringLiteral("Added")}));
}

void TestComponentsPanel::addingThroughGarmentList() {
    const int set = ThreeGarmentSet();
    PanelHost host;
    host.selectSet(set);
    ScriptedDialogs dialogs;
    // Closed without a choice: nothing is added.
    dialogs.onDialog([](QDialog*) { return int(QDialog::Rejected); });
    host.panels->components->btnAddComp->click();
    // Exactly one dialog, the garment list, was opened.
    QCOMPARE(dialogs.dialogs, QStringList{QStringLiteral("frmClothes")});
    QCOMPARE(host.panels->components->lstComponents->count(), 3);
    // A rejected list marks nothing as changed.
    QVERIFY(!host.state.ComponentsChanged);

    const int coat = AddPhotoGarment(QStringLiteral("Coat"));
    PickGarment(dialogs, coat, QStringLiteral("Coat"));
    host.panels->components->btnAddComp->click();
    QListWidget* list = host.panels->components->lstComponents;
    QCOMPARE(list->count(), 4);
    QCOMPARE(list->item(3)->text(), QStringLiteral("Coat"));
    QCOMPARE(list->item(3)->data(Qt::UserRole).toInt(), coat);
    // The addition is pending: it is shown and flagged, but not yet in the database.
    QVERIFY(host.state.ComponentsChanged);
    QVERIFY(host.panels->canvas->picImg[3]->isVisible());
    // Not written until the panel is told to save.
    QCOMPARE(KitSetRows(set).size(), 3);
}

void TestComponentsPanel::sameGarmentTwice() {
    const int set = AddSet(QStringLiteral("Twice"));
    const int other = AddSet(QStringLiteral("Other"));
    const int scarf = AddPhotoGarment(QStringLiteral("Scarf"));
    PanelHost host;
    host.selectSet(set);
    ScriptedDialogs dialogs;
    for (int i = 0; i < 2; ++i) {
        // Each click needs its own scripted answer, because PickGarment rejects a list that
        // already has a choice.
        PickGarment(dialogs, scarf, QStringLiteral("Scarf"));
        host.panels->components->btnAddComp->click();
    }
    host.selectSet(other);
    host.selectSet(set);
    // The same garment twice stays two rows, both on screen and after being written and read back.
    QCOMPARE(ListTexts(host.panels->components->lstComponents),
             (QStringList{QStringLiteral("Scarf"), QStringLiteral("Scarf")}));
    QCOMPARE(Components(KitSetRows(set)), (QList<int>{scarf, scarf}));
    CompositionCanvas* canvas = host.panels->canvas;
    QVERIFY(canvas->picImg[0]->isVisible() && canvas->picImg[1]->isVisible());
    // The second picture is placed directly to the right of the first.
    QCOMPARE(canvas->picImg[1]->Left(), canvas->picImg[0]->Right());
}

void TestComponentsPanel::removeQuestion_data() {
    QTest::addColumn<QString>("caption38");
    QTest::addColumn<QString>("caption11");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("title");
    // The caption of only spaces counts as missing, like the empty one, and the built-in texts are
    // used.
    QTest::newRow("built-in texts") << QString() << QStringLiteral("   ")
                                    << QStringLiteral("Are you sure you want to exclude this garment?")
                                    << QStringLiteral("Remove garment");
    QTest::newRow("captions") << QStringLiteral("Weg damit?") << QStringLiteral("Entfernen")
                              << QStringLiteral("Weg damit?") << QStringLiteral("Entfernen");
}

void TestComponentsPanel::removeQuestion() {
    QFETCH(QString, caption38);
    QFETCH(QString, caption11);
    QFETCH(QString, prompt);
    QFETCH(QString, title);
    // Caption 38 gives the question's prompt and caption 11 its title.
    CaptionText[38] = caption38;
    CaptionText[11] = caption11;
    const int set = ThreeGarmentSet();
    PanelHost host;
    host.selectSet(set);
    ScriptedDialogs dialogs;
    // No row selected: no question.
    host.panels->components->btnRemove_Click();
    QVERIFY(dialogs.messages.isEmpty());

    host.panels->components->lstComponents->setCurrentRow(0);
    dialogs.answer(platform::vbNo);
    host.panels->components->btnRemove->click();
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages[0].prompt, prompt);
    QCOMPARE(dialogs.messages[0].title, title);
    // A Yes/No question with the question icon and No as the default button.
    QCOMPARE(dialogs.messages[0].style,
             platform::vbYesNo | platform::vbQuestion | platform::vbDefaultButton2);
    // Answered No: nothing changes.
    QCOMPARE(host.panels->components->lstComponents->count(), 3);
    QCOMPARE(KitSetRows(set).size(), 3);
    QVERIFY(!host.state.ComponentsChanged);
}

// Removing row 1 of three moves the next garment into row 1. Removing the last row leaves nothing
// selected.
void TestComponentsPanel::removeSelectsFollowingRow_data() {
    QTest::addColumn<int>("removed");
    QTest::addColumn<int>("selectedAfter");
    QTest::newRow("middle row: the next one moves into its place") << 1 << 1;
    QTest::newRow("last row: none selected") << 2 << -1;
}

void TestComponentsPanel::removeSelectsFollowingRow() {
    QFETCH(int, removed);
    QFETCH(int, selectedAfter);
    const int set = ThreeGarmentSet();
    PanelHost host;
    host.selectSet(set);
    ComponentsPanel* panel = host.panels->components;
    panel->lstComponents->setCurrentRow(removed);
    ScriptedDialogs dialogs;
    dialogs.answer(platform::vbYes);
    panel->btnRemove->click();

    QList<int> left = garments_;
    left.removeAt(removed);
    // Written at once.
    QCOMPARE(Components(KitSetRows(set)), left);
    QCOMPARE(panel->lstComponents->count(), 2);
    QCOMPARE(panel->lstComponents->currentRow(), selectedAfter);
    CompositionCanvas* canvas = host.panels->canvas;
    // The selection grips show, Remove is enabled and the selected frame is tagged with the
    // garment key only while a row is selected.
    QCOMPARE(canvas->picSelect[0]->isVisible(), selectedAfter >= 0);
    QCOMPARE(panel->btnRemove->isEnabled(), selectedAfter >= 0);
    if (selectedAfter >= 0)
        QCOMPARE(canvas->SelectedFrame->Tag, QString::number(left[selectedAfter]));
    // Only two frames remain in use, so the third is hidden.
    QVERIFY(canvas->picImg[2]->isHidden());
}

void TestComponentsPanel::removeOnlyGarment() {
    const int set = AddSet(QStringLiteral("Single"));
    Place(set, AddPhotoGarment(QStringLiteral("Coat")), 100, 100, 1000, 1000);
    PanelHost host;
    host.selectSet(set);
    host.panels->components->lstComponents->setCurrentRow(0);
    ScriptedDialogs dialogs;
    dialogs.answer(platform::vbYes);
    host.panels->components->btnRemove->click();
    QCOMPARE(dialogs.messages.size(), 1);
    // Removing the only garment leaves no stored rows, an empty list and a hidden first frame.
    QVERIFY(KitSetRows(set).isEmpty());
    QCOMPARE(host.panels->components->lstComponents->count(), 0);
    QVERIFY(host.panels->canvas->picImg[0]->isHidden());
    QVERIFY(host.panels->canvas->vs->isHidden());
}

void TestComponentsPanel::deleteKeyRemovesOnceSplashClosed() {
    const int set = ThreeGarmentSet();
    PanelHost host;
    host.selectSet(set);
    ComponentsPanel* panel = host.panels->components;
    panel->lstComponents->setCurrentRow(0);
    panel->lstComponents->setFocus();
    ScriptedDialogs dialogs;

    // Before the splash screen is closed, Delete asks nothing and removes nothing.
    SplashClosed = false;
    QTest::keyClick(panel->lstComponents, Qt::Key_Delete);
    QVERIFY(dialogs.messages.isEmpty());

    SplashClosed = true;
    // Typing in a text field: Delete edits the text.
    host.panels->wearLog->DatePicker1->show();
    host.panels->wearLog->DatePicker1->lineEdit()->setFocus();
    QTest::keyClick(host.panels->wearLog->DatePicker1->lineEdit(), Qt::Key_Delete);
    QVERIFY(dialogs.messages.isEmpty());

    panel->lstComponents->setFocus();
    dialogs.answer(platform::vbYes);
    // With the list focused and the splash closed, Delete asks the question and, after Yes,
    // removes row 0 and writes at once.
    QTest::keyClick(panel->lstComponents, Qt::Key_Delete);
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(Components(KitSetRows(set)), garments_.mid(1));

    // Without a selected row the key does nothing.
    panel->lstComponents->setCurrentRow(-1);
    // With no row selected the key asks nothing, so the count stays 1.
    QTest::keyClick(panel->lstComponents, Qt::Key_Delete);
    QCOMPARE(dialogs.messages.size(), 1);
}

void TestComponentsPanel::editSavesPendingBeforeReload() {
    const int set = ThreeGarmentSet();
    PanelHost host;
    host.selectSet(set);
    ComponentsPanel* panel = host.panels->components;
    ScriptedDialogs dialogs;
    const int added = AddThroughList(host, dialogs);
    // A move not saved yet either.
    Drag(host.panels->canvas->imgPicture[0], QPoint(5, 5), QPoint(25, 35));
    const QRect moved = TwipsRect(host.panels->canvas->picImg[0]);

    panel->lstComponents->setCurrentRow(1);
    int editedKey = 0;
    // Accepts only the garment editor opened on an existing Cloth, not a new one. It records which
    // key it was opened for and reports a change, so the panel reloads the garment names.
    dialogs.onDialog([&editedKey](QDialog* dialog) {
        auto* editor = qobject_cast<frmEdit*>(dialog);
        if (!editor || editor->pbRegim != QLatin1String("Cloth") || editor->pbNew)
            return int(QDialog::Rejected);
        editedKey = editor->pbKey;
        editor->pbChanged = true;
        return int(QDialog::Accepted);
    });
    // The rename goes into the database before the editor opens, so only a reload can show
    // "Renamed".
    preview_fixture::Insert(QStringLiteral("update Cloth set Cloth = 'Renamed' where PKey = ?"),
                            {garments_[1]});
    panel->btnEditComp->click();

    QCOMPARE(editedKey, garments_[1]);
    // The pending addition and move survive the reload because they are written before the list is
    // read again, and the selection stays on row 1.
    QCOMPARE(ListTexts(panel->lstComponents),
             (QStringList{QStringLiteral("Garment 0"), QStringLiteral("Renamed"), QStringLiteral("Garment 2"),
                          QStringLiteral("Added")}));
    QCOMPARE(panel->lstComponents->currentRow(), 1);
    const QList<KitSetRow> rows = KitSetRows(set);
    QCOMPARE(Components(rows), (QList<int>{garments_[0], garments_[1], garments_[2], added}));
    QCOMPARE(rows[0].place, moved);
    QCOMPARE(TwipsRect(host.panels->canvas->picImg[0]), moved);
}

void TestComponentsPanel::editWithoutChangeKeepsPanel() {
    const int set = ThreeGarmentSet();
    PanelHost host;
    host.selectSet(set);
    ComponentsPanel* panel = host.panels->components;
    ScriptedDialogs dialogs;
    AddThroughList(host, dialogs);
    // No row selected: no editor.
    panel->lstComponents->setCurrentRow(-1);
    panel->btnEditComp->click();
    // Still only the garment list that AddThroughList opened: with no row selected the edit button
    // opens no editor.
    QCOMPARE(dialogs.dialogs.size(), 1);

    dialogs.onDialog([](QDialog*) { return int(QDialog::Rejected); });
    const QPoint first = panel->lstComponents->visualItemRect(panel->lstComponents->item(0)).center();
    // A click selects row 0 and the double click opens its editor, which is rejected without
    // change.
    QTest::mouseClick(panel->lstComponents->viewport(), Qt::LeftButton, {}, first);
    QTest::mouseDClick(panel->lstComponents->viewport(), Qt::LeftButton, {}, first);
    QCOMPARE(dialogs.dialogs.size(), 2);
    // Without a change the panel keeps its unsaved addition listed and flagged, and nothing is
    // written.
    QCOMPARE(panel->lstComponents->count(), 4);
    QVERIFY(host.state.ComponentsChanged);
    QCOMPARE(KitSetRows(set).size(), 3);
}

void TestComponentsPanel::failingSaveKeepsScreen() {
    const int set = ThreeGarmentSet();
    const int other = AddSet(QStringLiteral("Other"));
    PanelHost host;
    host.selectSet(set);
    ScriptedDialogs dialogs;
    const int added = AddThroughList(host, dialogs);
    // Any insert or update on KitSet now aborts with this text, so every write of the set fails.
    for (const char* change : {"insert", "update"})
        Execute(QStringLiteral("create trigger NoMore%1 before %1 on KitSet begin "
                               "select raise(abort, 'the disk is full'); end")
                    .arg(QLatin1String(change)));

    // The failed write shows the database's message once, and the panel stays on the set with its
    // four rows still pending.
    host.selectSet(other);
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY(dialogs.messages[0].prompt.contains(QLatin1String("the disk is full")));
    QCOMPARE(host.state.CurrentSetKey, set);
    QVERIFY(host.state.ComponentsChanged);
    QCOMPARE(host.panels->components->lstComponents->count(), 4);
    QCOMPARE(KitSetRows(set).size(), 3);

    // Removing also writes at once: when that fails the garment stays listed.
    host.panels->components->lstComponents->setCurrentRow(0);
    dialogs.answer(platform::vbYes);
    // The removal writes at once. When that fails, the row stays listed and the stored rows are
    // unchanged.
    host.panels->components->btnRemove->click();
    QCOMPARE(host.panels->components->lstComponents->item(0)->text(), QStringLiteral("Garment 0"));
    QCOMPARE(KitSetRows(set).size(), 3);

    // Three messages: the failed save, the removal question and the failed removal.
    QCOMPARE(dialogs.messages.size(), 3);
    Execute(QStringLiteral("drop trigger NoMoreinsert"));
    Execute(QStringLiteral("drop trigger NoMoreupdate"));
    // With the triggers gone, leaving the set writes all four rows and the switch goes through.
    host.selectSet(other);
    QCOMPARE(host.state.CurrentSetKey, other);
    QCOMPARE(Components(KitSetRows(set)), (QList<int>{garments_[0], garments_[1], garments_[2], added}));
}

void TestComponentsPanel::garmentComboButtons() {
    AddPhotoGarment(QStringLiteral("Coat"));
    PanelHost host;
    ComponentsPanel* panel = host.panels->components;
    panel->FillClothesCombo();
    // The first entry is a blank of five spaces, before the garments.
    QCOMPARE(panel->cmbClothes->itemText(0), QStringLiteral("     "));
    QCOMPARE(panel->cmbClothes->itemText(1), QStringLiteral("Coat"));
    panel->cmbClothes->setCurrentIndex(0);

    panel->cmbClothes->setFocus();
    // Focus on the combo shows cmdCloth directly to its right at the same top. QTRY waits in case
    // the button is shown later.
    QTRY_VERIFY(panel->cmdCloth->isVisible());
    const QRect combo = TwipsRect(panel->cmbClothes);
    QCOMPARE(TwipsLeft(panel->cmdCloth), combo.x() + combo.width());
    QCOMPARE(TwipsTop(panel->cmdCloth), combo.y());
    // While the blank entry is chosen there is no erase button.
    QVERIFY(panel->cmdErase->isHidden());

    panel->cmbClothes->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, so the signal a user's choice sends is emitted by
    // hand.
    emit panel->cmbClothes->activated(1);
    QVERIFY(panel->cmdErase->isVisible());
    // The erase button sits directly to the left of the combo.
    QCOMPARE(TwipsLeft(panel->cmdErase), combo.x() - TwipsWidth(panel->cmdErase));

    // Selecting key 0, no set, hides both buttons.
    host.selectSet(0);
    QVERIFY(panel->cmdCloth->isHidden());
    QVERIFY(panel->cmdErase->isHidden());
}

QTEST_MAIN(TestComponentsPanel)
#include "tst_ComponentsPanel.moc"
