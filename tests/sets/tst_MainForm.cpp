// The main window's set list through the real window: loading, the selection step and the panels,
// sorting by header clicks, New, Edit and Delete with their reloads, lookup editing, and closing.
#include "SetsFixture.h"

#include "catalogue/frmClothes.h"
#include "catalogue/frmEdit.h"
#include "controls/FlexGrid.h"
#include "core/Settings.h"
#include "platform/AppGlobals.h"
#include "platform/ModuleIni.h"
#include "platform/Twips.h"
#include "sets/frmSetEdit.h"
#include "storage/DataAccess.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace fixture;

namespace {
// Item 0 of every filter box, compared as exact text with its leading spaces; it carries item data
// 0, which stands for no filter.
const QString kAll = QStringLiteral("   ---- All -----");

// Reads a setting back as text, so the checks compare the stored string, such as "1999", and not a
// number.
QString Setting(const SettingKey& key) {
    return ReadSetting(key);
}
} // namespace

// Each slot builds a RecordingMainForm over the world made in init. The form records its save and
// show steps in calls, and the tests compare those steps as exact, ordered lists.
class TestMainForm : public QObject {
    Q_OBJECT
private slots:
    // Each test function, and each data row, starts from a new SetsWorld, so sets, lookups,
    // settings and scripted dialog answers from one test never reach the next.
    void init() { world = std::make_unique<SetsWorld>(); }
    // The form is a local of each test and is already destroyed when this runs.
    void cleanup() { world.reset(); }

    void emptyListShowsOneBlankRow();
    void listHeadersWidthsAndCaptions();
    void setWithDeletedLookupStillListed();
    void selectionSavesPendingThenShows();
    void headerClicksSortInMemory();
    void headerPressesThatDoNotSort_data();
    void headerPressesThatDoNotSort();
    void newSetIsSelected();
    void newSetExcludedByFilter();
    void editSetKeepsSortAndSelection();
    void deleteRows_data();
    void deleteRows();
    void deleteAnsweredNoOrOnBlankRow();
    void lookupEditFromMainWindow();
    void renamedEntryShowsInTheSetList();
    void garmentListSeesPendingChanges();
    void closingWritesSettings_data();
    void closingWritesSettings();
    void placementRestoredFromSettings();
    void menuCloseWritesOnlyPendingChanges();
    void linkLabelOpensAddress();

private:
    // Tests reach its dialogs (scripted answers, recorded messages and opened addresses), its
    // folders and its programEnds counter through this.
    std::unique_ptr<SetsWorld> world;
};

// With no sets, the grid still holds the header plus one empty data row. CurrentSetKey is 0, and
// the panel title stops right after the caption.
void TestMainForm::emptyListShowsOneBlankRow() {
    RecordingMainForm w;
    QVERIFY(w.Loaded);
    // Rows() counts the header, so 2 means one data row.
    QCOMPARE(w.DataGrid1->Rows(), 2);
    QCOMPARE(GridColumn(w.DataGrid1, 0), QStringList{QString()});
    QCOMPARE(GridColumn(w.DataGrid1, 1), QStringList{QString()});
    QCOMPARE(w.CurrentSetKey, 0);
    QCOMPARE(w.frmSet->title(), QStringLiteral("Clothing set: "));
    // The blank row is never written.
    QCOMPARE(CountRows(QStringLiteral("select * from Kit")), 0);
    // Commands on the blank row: Delete asks nothing.
    w.cmdDelete->click();
    // Delete on the blank row returns before any prompt, so no message is recorded.
    QVERIFY(world->dialogs.messages.isEmpty());
    // The lookup boxes are filled even when the list is empty.
    QCOMPARE(w.cmbDestination->itemText(0), kAll);
    QCOMPARE(w.cmbTemperature->itemData(0).toInt(), 0);
}

// Settings and CaptionText must be written before the form is built, because it reads them while
// loading. Widths are in twips: 700, 2200 and 1500 are the built-in widths of columns 0, 1 and 4,
// while column 2 takes the 2345 stored before loading.
void TestMainForm::listHeadersWidthsAndCaptions() {
    AddSet(QStringLiteral("Office"));
    WriteSetting(keys::MainGridCol(2), 2345);
    // Index 9 replaces the set caption in the column 1 header, the menu title and the panel title.
    // Index 0 replaces New on both the button and the menu. With index 7 blank, the test expects
    // "Delete Set" on the button and "Delete " on the menu.
    CaptionText[9] = QStringLiteral("Komplet");
    CaptionText[7] = QStringLiteral("  ");
    CaptionText[0] = QStringLiteral("Nowy");
    RecordingMainForm w;
    QCOMPARE(w.DataGrid1->Cols(), 5);
    const QStringList headers = {QStringLiteral("No."), QStringLiteral("Komplet"),
                                 QStringLiteral("Destination"), QStringLiteral("Weather"),
                                 QStringLiteral("Temperature")};
    for (int c = 0; c < 5; ++c)
        QCOMPARE(w.DataGrid1->TextMatrix(0, c), headers[c]);
    QCOMPARE(w.DataGrid1->ColWidth(0), 700);
    QCOMPARE(w.DataGrid1->ColWidth(1), 2200);
    QCOMPARE(w.DataGrid1->ColWidth(2), 2345);
    QCOMPARE(w.DataGrid1->ColWidth(4), 1500);
    // FieldNames holds the database column that sorting uses, not the header text: column 1 shows
    // "Komplet" but sorts on Kit.
    QCOMPARE(w.FieldNames[1], QStringLiteral("Kit"));
    QCOMPARE(w.FieldNames[4], QStringLiteral("Temperature"));
    QCOMPARE(w.cmdNew->text(), QStringLiteral("Nowy"));
    QCOMPARE(w.mnuAddNewSet->text(), QStringLiteral("Nowy"));
    QCOMPARE(w.mnuClothing->title(), QStringLiteral("Komplet"));
    QCOMPARE(w.cmdDelete->text(), QStringLiteral("Delete Set"));
    QCOMPARE(w.mnuDeleteSet->text(), QStringLiteral("Delete "));
    QCOMPARE(w.frmSet->title(), QStringLiteral("Komplet: Office"));
}

// A set whose Destination entry has been removed is still listed. Its Destination cell is empty,
// while Weather still shows Sunny.
void TestMainForm::setWithDeletedLookupStillListed() {
    const int beach = AddLookup(QStringLiteral("Destination"), QStringLiteral("Beach"));
    const int sunny = AddLookup(QStringLiteral("Weather"), QStringLiteral("Sunny"));
    AddSet(QStringLiteral("Swim"), beach, sunny, 0);
    DeleteRecord(QStringLiteral("Destination"), beach);
    RecordingMainForm w;
    QCOMPARE(GridColumn(w.DataGrid1, 1), QStringList{QStringLiteral("Swim")});
    QCOMPARE(GridColumn(w.DataGrid1, 2), QStringList{QString()});
    QCOMPARE(GridColumn(w.DataGrid1, 3), QStringList{QStringLiteral("Sunny")});
}

// A row change first writes the pending changes of the old set (components, then wear log), then
// shows both panels of the new set, and it clears both flags.
void TestMainForm::selectionSavesPendingThenShows() {
    const int first = AddSet(QStringLiteral("First"));
    const int second = AddSet(QStringLiteral("Second"));
    RecordingMainForm w;
    w.show();
    // Mouse clicks in the grid need a shown and exposed window.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.CurrentSetKey, first);
    w.ComponentsChanged = true;
    w.WearLogChanged = true;
    // Cleared so that only the steps caused by the click are compared.
    w.calls.clear();
    // Unsorted, the rows keep the order the sets were added in, so row 2 is Second.
    ClickRow(w.DataGrid1, 2);
    QCOMPARE(w.calls,
             (QStringList{QStringLiteral("save:%1").arg(first), QStringLiteral("savelog:%1").arg(first),
                          QStringLiteral("show:%1").arg(second), QStringLiteral("showlog:%1").arg(second)}));
    QVERIFY(!w.ComponentsChanged);
    QVERIFY(!w.WearLogChanged);
    QCOMPARE(w.CurrentSetKey, second);
    QCOMPARE(w.frmSet->title(), QStringLiteral("Clothing set: Second"));

    // Nothing pending: only the panels of the newly selected set are shown.
    w.calls.clear();
    // Both flags are false now, so no save step comes before the two show steps.
    ClickRow(w.DataGrid1, 1);
    QCOMPARE(w.calls,
             (QStringList{QStringLiteral("show:%1").arg(first), QStringLiteral("showlog:%1").arg(first)}));
}

// A header click re-orders the rows already read, without a new query. The text order ignores
// case, so "beta" falls between "Alpha" and "Gamma". The direction alternates with each click even
// when the column changes: this test's second click, on column 3, gives desc.
void TestMainForm::headerClicksSortInMemory() {
    const int cold = AddLookup(QStringLiteral("Weather"), QStringLiteral("Cold"));
    const int rain = AddLookup(QStringLiteral("Weather"), QStringLiteral("Rain"));
    const int warm = AddLookup(QStringLiteral("Weather"), QStringLiteral("Warm"));
    AddSet(QStringLiteral("beta"), 0, rain);
    AddSet(QStringLiteral("Alpha"), 0, warm);
    AddSet(QStringLiteral("Gamma"), 0, cold);
    RecordingMainForm w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Sorting rebuilds the grid. The dragged width is first saved under MainGridCol(3) and then
    // applied again, as the next checks show.
    w.DataGrid1->SetColWidth(3, 1999); // a width the user dragged survives the rebuild

    ClickHeader(w.DataGrid1, 1);
    QCOMPARE(w.SortDirection, QStringLiteral("asc"));
    QCOMPARE(w.SortColumn, 1);
    QCOMPARE(w.SortText, QStringLiteral("Kit asc"));
    QCOMPARE(GridColumn(w.DataGrid1, 1),
             (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("Gamma")}));
    QVERIFY(w.pctSort->isVisible());
    QVERIFY(w.imgAsc->isVisible());
    QVERIFY(!w.imgDesc->isVisible());
    QCOMPARE(Setting(keys::MainGridCol(3)), QStringLiteral("1999"));
    QCOMPARE(w.DataGrid1->ColWidth(3), 1999);
    // The arrow sits at the right end of the sorted column's header.
    const int right =
        w.DataGrid1->x() + platform::TwipsToPixelsX(w.DataGrid1->ColPos(1) + w.DataGrid1->ColWidth(1));
    QCOMPARE(w.pctSort->x() + w.pctSort->width(), right);
    QVERIFY(w.pctSort->y() >= w.DataGrid1->y());
    QVERIFY(w.pctSort->height() <= platform::TwipsToPixelsY(w.DataGrid1->RowHeight(0)));
    // Row 1 is current and the panels show it.
    QCOMPARE(w.DataGrid1->Row(), 1);
    QCOMPARE(w.frmSet->title(), QStringLiteral("Clothing set: Alpha"));

    // The sort re-orders what was read: a set written meanwhile does not appear.
    AddSet(QStringLiteral("Delta"), 0, warm);
    ClickHeader(w.DataGrid1, 3);
    QCOMPARE(w.SortDirection, QStringLiteral("desc"));
    QCOMPARE(w.SortText, QStringLiteral("Weather desc"));
    QCOMPARE(GridColumn(w.DataGrid1, 3),
             (QStringList{QStringLiteral("Warm"), QStringLiteral("Rain"), QStringLiteral("Cold")}));
    QVERIFY(!w.imgAsc->isVisible());
    QVERIFY(w.imgDesc->isVisible());

    // A requery keeps the sort.
    w.RefreshSetList();
    QCOMPARE(GridColumn(w.DataGrid1, 1), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Delta"),
                                                      QStringLiteral("beta"), QStringLiteral("Gamma")}));
}

// Two presses that must leave the order unchanged: a right click on a header, and a left click on
// a data row.
void TestMainForm::headerPressesThatDoNotSort_data() {
    QTest::addColumn<bool>("rightButton");
    QTest::newRow("right button on the header") << true;
    QTest::newRow("left button in a data row") << false;
}

void TestMainForm::headerPressesThatDoNotSort() {
    QFETCH(bool, rightButton);
    AddSet(QStringLiteral("b"));
    AddSet(QStringLiteral("a"));
    RecordingMainForm w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    if (rightButton)
        ClickHeader(w.DataGrid1, 1, Qt::RightButton);
    else
        ClickRow(w.DataGrid1, 2);
    // SortDirection stays empty and the arrow stays hidden, so the rows keep the added order b, a.
    QCOMPARE(w.SortDirection, QString());
    QVERIFY(!w.pctSort->isVisible());
    QCOMPARE(GridColumn(w.DataGrid1, 1), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
}

// New opens the editor with pbNew true and key 0. After OK the list is read again in the current
// Kit asc order, and the new row is selected: here row 3, Charlie's.
void TestMainForm::newSetIsSelected() {
    AddSet(QStringLiteral("Bravo"));
    AddSet(QStringLiteral("Alpha"));
    RecordingMainForm w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    ClickHeader(w.DataGrid1, 1); // Kit asc
    // OnDialog must be registered before the click, because the handler runs when the form opens a
    // dialog of that type.
    OnDialog<frmSetEdit>(world->dialogs, [](frmSetEdit* d) {
        QVERIFY(d->pbNew);
        QCOMPARE(d->pbKey, 0);
        d->Text1->setText(QStringLiteral("Charlie's"));
        d->OKbutton->click();
    });
    w.calls.clear();
    w.cmdNew->click();
    QCOMPARE(GridColumn(w.DataGrid1, 1),
             (QStringList{QStringLiteral("Alpha"), QStringLiteral("Bravo"), QStringLiteral("Charlie's")}));
    QCOMPARE(w.DataGrid1->Row(), 3);
    const int created =
        FirstValue(QStringLiteral("select * from Kit where Kit='Charlie''s'"), QStringLiteral("PKey"))
            .toInt();
    QCOMPARE(w.CurrentSetKey, created);
    // The last step is the wear-log display of the new key, so the panels end on the new set.
    QCOMPARE(w.calls.last(), QStringLiteral("showlog:%1").arg(created));
    QCOMPARE(w.frmSet->title(), QStringLiteral("Clothing set: Charlie's"));

    // Cancel changes nothing.
    OnDialog<frmSetEdit>(world->dialogs, [](frmSetEdit* d) {
        d->Text1->setText(QStringLiteral("Delta"));
        d->CancelButton->click();
    });
    // The menu entry goes the same way as the button. After Cancel, the table keeps 3 rows and the
    // grid keeps 3 data rows.
    w.mnuAddNewSet->trigger();
    QCOMPARE(CountRows(QStringLiteral("select * from Kit")), 3);
    QCOMPARE(w.DataGrid1->Rows(), 4);
}

// With a filter applied, a new set that does not match is stored but not listed. The selection
// then falls to the grid's row 1 (Suit), not to Tie, which was current before.
void TestMainForm::newSetExcludedByFilter() {
    const int office = AddLookup(QStringLiteral("Destination"), QStringLiteral("Office"));
    AddSet(QStringLiteral("Suit"), office);
    AddSet(QStringLiteral("Tie"), office);
    AddSet(QStringLiteral("Shorts"));
    RecordingMainForm w;
    // The zeros match the item data of the All entries, so only the destination filter applies.
    w.ApplyFilter(office, 0, 0);
    QCOMPARE(GridColumn(w.DataGrid1, 1), (QStringList{QStringLiteral("Suit"), QStringLiteral("Tie")}));
    // Setting the row in code runs the same selection step as a click, as the panel title shows.
    w.DataGrid1->SetRow(2);
    QCOMPARE(w.frmSet->title(), QStringLiteral("Clothing set: Tie"));
    OnDialog<frmSetEdit>(world->dialogs, [](frmSetEdit* d) {
        d->Text1->setText(QStringLiteral("Sandals"));
        d->OKbutton->click();
    });
    w.cmdNew->click();
    QCOMPARE(CountRows(QStringLiteral("select * from Kit")), 4);
    // The filter stays; the new set is not listed and the grid's own current row is shown.
    QCOMPARE(GridColumn(w.DataGrid1, 1), (QStringList{QStringLiteral("Suit"), QStringLiteral("Tie")}));
    QCOMPARE(w.DataGrid1->Row(), 1);
    QCOMPARE(w.frmSet->title(), QStringLiteral("Clothing set: Suit"));
}

// Edit opens the editor for the current set, with pbNew false and the name filled in. After the
// rename, the Kit asc order puts Alpha first, and the same key stays selected on row 1.
void TestMainForm::editSetKeepsSortAndSelection() {
    const int zulu = AddSet(QStringLiteral("Zulu"));
    AddSet(QStringLiteral("Mike"));
    RecordingMainForm w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    ClickHeader(w.DataGrid1, 1); // Mike, Zulu
    w.DataGrid1->SetRow(2);
    QCOMPARE(w.CurrentSetKey, zulu);
    OnDialog<frmSetEdit>(world->dialogs, [zulu](frmSetEdit* d) {
        QVERIFY(!d->pbNew);
        QCOMPARE(d->pbKey, zulu);
        QCOMPARE(d->Text1->text(), QStringLiteral("Zulu"));
        d->Text1->setText(QStringLiteral("Alpha"));
        d->OKbutton->click();
    });
    w.cmdEditSet->click();
    // The list keeps the order its arrow shows, and the edited set stays selected.
    QCOMPARE(GridColumn(w.DataGrid1, 1), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Mike")}));
    QCOMPARE(w.DataGrid1->Row(), 1);
    QCOMPARE(w.CurrentSetKey, zulu);
    QCOMPARE(w.frmSet->title(), QStringLiteral("Clothing set: Alpha"));
}

// Each row gives the number of sets, the grid row to delete, the row expected to be current
// afterwards, and the name shown there.
void TestMainForm::deleteRows_data() {
    QTest::addColumn<int>("sets");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("expectedRow"); // 0: no data row left
    QTest::addColumn<QString>("expectedShown");
    // For the first three rows: deleting the last row moves the selection to the new last row;
    // deleting a middle row keeps row 2, which now holds S3; deleting the first row leaves S2 on
    // row 1.
    QTest::newRow("last row: the new last row") << 3 << 3 << 2 << QStringLiteral("S2");
    QTest::newRow("middle row: the row that moved up") << 3 << 2 << 2 << QStringLiteral("S3");
    QTest::newRow("first row") << 3 << 1 << 1 << QStringLiteral("S2");
    // Deleting the only set leaves just the header, with no blank row, unlike an empty list at
    // load.
    QTest::newRow("only row: empty grid, no blank row") << 1 << 1 << 0 << QString();
}

void TestMainForm::deleteRows() {
    QFETCH(int, sets);
    QFETCH(int, row);
    QFETCH(int, expectedRow);
    QFETCH(QString, expectedShown);
    QList<int> keys;
    for (int i = 1; i <= sets; ++i)
        keys << AddSet(QStringLiteral("S%1").arg(i));
    RecordingMainForm w;
    w.DataGrid1->SetRow(row);
    // Grid data rows start at 1, so row r holds keys[r - 1].
    const int doomed = keys[row - 1];
    // Written straight to the database after loading: one garment and one wear date per set, so
    // sets - 1 of each must remain.
    const int cloth = AddCloth(QStringLiteral("Coat"));
    for (int key : keys) {
        AddComponent(key, cloth);
        AddWearDate(key, QDate(2024, 5, key));
    }
    QCOMPARE(w.CurrentSetKey, doomed);
    // The pending flag is set for the set about to go; the check further down expects no save step
    // for its key.
    w.ComponentsChanged = true; // changes of a set that is gone are not written
    w.calls.clear();
    // Scripts the reply to the next message box.
    world->dialogs.answer(platform::vbYes);
    w.cmdDelete->click();
    QCOMPARE(world->dialogs.messages.size(), 1);
    QCOMPARE(world->dialogs.messages[0].prompt,
             QStringLiteral("Are you sure you want to delete this clothing set?"));
    QCOMPARE(world->dialogs.messages[0].title, QStringLiteral("Delete clothing set"));
    // Only the low twelve bits of the style are compared; any flags above them are masked off.
    QCOMPARE(world->dialogs.messages[0].style & 0xFFF, 292);
    QCOMPARE(CountRows(QStringLiteral("select * from Kit where PKey=%1").arg(doomed)), 0);
    // Its garments and wear log went with it; the other sets keep theirs.
    QCOMPARE(CountRows(QStringLiteral("select * from KitSet where KitKey=%1").arg(doomed)), 0);
    QCOMPARE(CountRows(QStringLiteral("select * from KitUsing where KitKey=%1").arg(doomed)), 0);
    QCOMPARE(CountRows(QStringLiteral("select * from KitSet")), sets - 1);
    QCOMPARE(CountRows(QStringLiteral("select * from KitUsing")), sets - 1);
    // The header plus sets - 1 data rows. With 1 set, that is the header alone.
    QCOMPARE(w.DataGrid1->Rows(), sets); // one row fewer, header included
    QVERIFY(!w.calls.contains(QStringLiteral("save:%1").arg(doomed)));
    if (expectedRow == 0) {
        QCOMPARE(w.CurrentSetKey, 0);
        QCOMPARE(w.frmSet->title(), QStringLiteral("Clothing set: "));
    } else {
        QCOMPARE(w.DataGrid1->Row(), expectedRow);
        QCOMPARE(w.DataGrid1->TextMatrix(expectedRow, 1), expectedShown);
        // The current key is the one shown in column 0 of the selected row, parsed with ToLong.
        QCOMPARE(w.CurrentSetKey, ToLong(w.DataGrid1->TextMatrix(expectedRow, 0)));
        QCOMPARE(w.frmSet->title(), QStringLiteral("Clothing set: ") + expectedShown);
    }
}

// Answering No deletes nothing and leaves the list as it was. The prompt text and title come from
// CaptionText 37 and 2 when those are set.
void TestMainForm::deleteAnsweredNoOrOnBlankRow() {
    AddSet(QStringLiteral("Keep"));
    CaptionText[37] = QStringLiteral("Usunąć?");
    CaptionText[2] = QStringLiteral("Usuń");
    RecordingMainForm w;
    world->dialogs.answer(platform::vbNo);
    w.mnuDeleteSet->trigger();
    QCOMPARE(world->dialogs.lastMessage(), QStringLiteral("Usunąć?"));
    QCOMPARE(world->dialogs.messages.last().title, QStringLiteral("Usuń"));
    QCOMPARE(CountRows(QStringLiteral("select * from Kit")), 1);
    QCOMPARE(GridColumn(w.DataGrid1, 1), QStringList{QStringLiteral("Keep")});
}

// With All chosen, the editor adds an entry. The padded text is stored trimmed and becomes the
// selection. Entries keep their order: Hot and Mild come first, so Freezing lands at index 3, not
// ahead of them alphabetically.
void TestMainForm::lookupEditFromMainWindow() {
    AddLookup(QStringLiteral("Temperature"), QStringLiteral("Hot"));
    const int mild = AddLookup(QStringLiteral("Temperature"), QStringLiteral("Mild"));
    RecordingMainForm w;
    QCOMPARE(w.cmbTemperature->currentIndex(), 0);
    // With "All" chosen the editor opens in Add new.
    OnDialog<frmEdit>(world->dialogs, [](frmEdit* d) {
        QVERIFY(d->pbNew);
        QVERIFY(d->Text1->isVisibleTo(d));
        d->Text1->setText(QStringLiteral("  Freezing  "));
        d->OKButton->click();
    });
    w.cmdEditT->click();
    QCOMPARE(w.cmbTemperature->currentText(), QStringLiteral("Freezing"));
    QCOMPARE(w.cmbTemperature->itemText(0), kAll);
    // Temperatures keep their entry order.
    QCOMPARE(w.cmbTemperature->itemText(3), QStringLiteral("Freezing"));

    // Deleting the selected entry leaves "All" selected.
    w.cmbTemperature->setCurrentIndex(2);
    QCOMPARE(w.cmbTemperature->currentData().toInt(), mild);
    OnDialog<frmEdit>(world->dialogs, [](frmEdit* d) {
        QVERIFY(!d->pbNew);
        d->Option1[2]->click();
        d->OKButton->click();
    });
    w.cmdEditT->click();
    QCOMPARE(CountRows(QStringLiteral("select * from Temperature where PKey=%1").arg(mild)), 0);
    QCOMPARE(w.cmbTemperature->currentIndex(), 0);
}

// Renaming a destination through its edit button reads the set list again, so Trip's cell shows
// the new name, and the current row stays on Trip.
void TestMainForm::renamedEntryShowsInTheSetList() {
    const int beach = AddLookup(QStringLiteral("Destination"), QStringLiteral("Beach"));
    AddSet(QStringLiteral("Other"));
    const int trip = AddSet(QStringLiteral("Trip"), beach);
    RecordingMainForm w;
    w.DataGrid1->SetRow(2);
    QCOMPARE(w.CurrentSetKey, trip);
    // The entry is found by its key. The list still holds Other afterwards, so choosing it here
    // does not narrow the list.
    w.cmbDestination->setCurrentIndex(w.cmbDestination->findData(beach));
    OnDialog<frmEdit>(world->dialogs, [](frmEdit* d) {
        // Option1[1] is the choice that renames the chosen entry.
        d->Option1[1]->click();
        d->Text1->setText(QStringLiteral("Seaside"));
        d->OKButton->click();
    });
    w.cmdEdit->click();
    QCOMPARE(GridColumn(w.DataGrid1, 2), (QStringList{QString(), QStringLiteral("Seaside")}));
    // The set shown stays the current row.
    QCOMPARE(w.CurrentSetKey, trip);
    QCOMPARE(w.DataGrid1->TextMatrix(w.DataGrid1->Row(), 1), QStringLiteral("Trip"));
}

// Opening the garment list first writes both kinds of pending change for the current set.
void TestMainForm::garmentListSeesPendingChanges() {
    const int set = AddSet(QStringLiteral("Only"));
    RecordingMainForm w;
    w.ComponentsChanged = true;
    w.WearLogChanged = true;
    w.calls.clear();
    QStringList callsWhileOpen;
    // Captures by reference and copies calls at the moment the dialog is open, so only steps made
    // before it opens are counted.
    OnDialog<frmClothes>(world->dialogs, [&](frmClothes*) { callsWhileOpen = w.calls; });
    w.cmdAllCothes->click();
    QCOMPARE(callsWhileOpen,
             QStringList({QStringLiteral("save:%1").arg(set), QStringLiteral("savelog:%1").arg(set)}));
}

void TestMainForm::closingWritesSettings_data() {
    QTest::addColumn<bool>("maximised");
    QTest::newRow("normal") << false;
    QTest::newRow("maximised") << true;
}

// Closing ends the program once and writes only the pending component changes. It stores state 2
// when maximised and 0 otherwise.
void TestMainForm::closingWritesSettings() {
    QFETCH(bool, maximised);
    const int set = AddSet(QStringLiteral("Only"));
    WriteSetting(keys::MainState, 0);
    WriteSetting(keys::MainTop, 300);
    WriteSetting(keys::MainLeft, 450);
    WriteSetting(keys::MainHeight, 7500);
    WriteSetting(keys::MainWidth, 9000);
    WriteSetting(keys::Grid2Width, 2600);
    RecordingMainForm w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // When maximised, the stored placement keeps the values written before; otherwise it follows
    // the window.
    if (maximised) {
        w.showMaximized();
        QTRY_VERIFY(w.isMaximized());
    } else {
        // The window is moved and resized in twips. The saved values are checked against its
        // actual geometry, not against these requested numbers.
        w.move(platform::TwipsToPixelsX(900), platform::TwipsToPixelsY(600));
        w.resize(platform::TwipsToPixelsX(9900), platform::TwipsToPixelsY(6900));
    }
    w.DataGrid1->SetColWidth(1, 3000);
    w.cmbWeather->setCurrentIndex(-1);
    w.ComponentsChanged = true;
    w.calls.clear();
    w.close();

    QCOMPARE(world->programEnds, 1);
    QCOMPARE(w.calls, QStringList{QStringLiteral("save:%1").arg(set)});
    QCOMPARE(Setting(keys::MainState), maximised ? QStringLiteral("2") : QStringLiteral("0"));
    if (maximised) {
        QCOMPARE(Setting(keys::MainTop), QStringLiteral("300"));
        QCOMPARE(Setting(keys::MainLeft), QStringLiteral("450"));
        QCOMPARE(Setting(keys::MainHeight), QStringLiteral("7500"));
        QCOMPARE(Setting(keys::MainWidth), QStringLiteral("9000"));
    } else {
        QCOMPARE(Setting(keys::MainLeft).toInt(), platform::PixelsToTwipsX(w.x()));
        QCOMPARE(Setting(keys::MainTop).toInt(), platform::PixelsToTwipsY(w.y()));
        QCOMPARE(Setting(keys::MainWidth).toInt(), platform::PixelsToTwipsX(w.width()));
        QCOMPARE(Setting(keys::MainHeight).toInt(), platform::PixelsToTwipsY(w.height()));
    }
    // The width set on column 1 is saved under that column's key.
    QCOMPARE(Setting(keys::MainGridCol(1)), QStringLiteral("3000"));
    // The set list pane shows narrower in this window than the width chosen for it, which the
    // file keeps.
    QVERIFY(w.Frame1->width() < platform::TwipsToPixelsX(8000));
    // Grid1Width reads 8000 although this test never wrote it and the pane shows narrower, so the
    // stored width is not the pane's width on screen.
    QCOMPARE(Setting(keys::Grid1Width), QStringLiteral("8000"));
    QCOMPARE(Setting(keys::Grid2Width), QStringLiteral("2600"));
    // Destination stays on All and stores 0. The weather box, with no item chosen, stores -1.
    QCOMPARE(Setting(keys::MainDestination), QStringLiteral("0"));
    QCOMPARE(Setting(keys::MainWeather), QStringLiteral("-1"));
}

// The stored twips set the window's position and size. Grid1Width sets the pane width, and the
// grid fills the pane.
void TestMainForm::placementRestoredFromSettings() {
    WriteSetting(keys::MainState, 0);
    WriteSetting(keys::MainTop, 600);
    WriteSetting(keys::MainLeft, 750);
    WriteSetting(keys::MainHeight, 7200);
    WriteSetting(keys::MainWidth, 9600);
    WriteSetting(keys::Grid1Width, 6000);
    RecordingMainForm w;
    QVERIFY(!(w.windowState() & Qt::WindowMaximized));
    QCOMPARE(w.pos(), QPoint(platform::TwipsToPixelsX(750), platform::TwipsToPixelsY(600)));
    QCOMPARE(w.size(), QSize(platform::TwipsToPixelsX(9600), platform::TwipsToPixelsY(7200)));
    QCOMPARE(w.Frame1->width(), platform::TwipsToPixelsX(6000));
    QCOMPARE(w.DataGrid1->width(), w.Frame1->width());

    // State 2 opens the next form maximised.
    WriteSetting(keys::MainState, 2);
    RecordingMainForm maximised;
    QVERIFY(maximised.windowState() & Qt::WindowMaximized);
}

void TestMainForm::menuCloseWritesOnlyPendingChanges() {
    AddSet(QStringLiteral("Only"));
    RecordingMainForm w;
    // Reads the settings file before closing; a missing file gives an empty array both times.
    const QByteArray before = [&] {
        QFile f(world->folders.iniPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    w.ComponentsChanged = true;
    w.WearLogChanged = true;
    w.calls.clear();
    // The menu's Close writes both kinds of pending change and ends the program. The settings file
    // stays byte for byte as it was.
    w.mnuClose->trigger();
    QCOMPARE(world->programEnds, 1);
    // The set's pending changes are written; nothing else of closing runs (the settings stay).
    QCOMPARE(w.calls, QStringList({QStringLiteral("save:%1").arg(w.CurrentSetKey),
                                   QStringLiteral("savelog:%1").arg(w.CurrentSetKey)}));
    QFile after(world->folders.iniPath());
    QCOMPARE(after.open(QIODevice::ReadOnly) ? after.readAll() : QByteArray(), before);
}

// Clicking the label hands its own text to the dialogs, which record it as an opened address.
void TestMainForm::linkLabelOpensAddress() {
    RecordingMainForm w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(!w.Label10->text().isEmpty());
    QTest::mouseClick(w.Label10, Qt::LeftButton);
    QCOMPARE(world->dialogs.opened, QStringList{w.Label10->text()});
}

// QTEST_MAIN creates the application and runs each slot. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestMainForm)
#include "tst_MainForm.moc"
