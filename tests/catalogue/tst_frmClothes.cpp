// The garment list window through its real widgets: the grid and its counts, filters, sorting,
// the detail pane, deleting, picking, the photo command, the layout and the settings it keeps.
#include "catalogue/frmClothes.h"
#include "controls/FlexGrid.h"
#include "controls/ImageControl.h"
#include "core/Settings.h"
#include "platform/AppGlobals.h"
#include "platform/ModuleIni.h"
#include "platform/Twips.h"
#include "storage/Schema.h"

#include "CatalogueFixture.h"
#include "ScriptedDialogs.h"
#include "TestFolders.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>
#include <memory>

using namespace fixture;

namespace {

// Collects the visible texts of a list widget in display order, so a whole list can be compared at
// once.
QStringList listTexts(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

// Reads one grid column from row 1 down. Row 0 is skipped because it holds the header captions,
// not garments.
QStringList column(const FlexGrid* grid, int col) {
    QStringList texts;
    for (int r = 1; r < grid->Rows(); ++r)
        texts.append(grid->TextMatrix(r, col));
    return texts;
}

// Finds the grid row whose name column (1) equals the given text, or returns -1 when no row
// matches.
int rowOf(const FlexGrid* grid, const QString& name) {
    for (int r = 1; r < grid->Rows(); ++r)
        if (grid->TextMatrix(r, 1) == name)
            return r;
    return -1;
}

// The activated signal is emitted by hand after setCurrentIndex, because setCurrentIndex alone
// raises only currentIndexChanged. The window's filter handlers run on activation, as for a user's
// pick. A missing entry fails the check with the text that was sought.
void chooseEntry(QComboBox* combo, const QString& text) {
    const int index = combo->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// A press on the header of a grid column, through the header's own viewport.
void clickHeader(FlexGrid* grid, int col) {
    // The x position is the middle of the section within the header's viewport, so the click lands
    // on that column even after the columns are resized or scrolled.
    QHeaderView* header = grid->horizontalHeader();
    const int x = header->sectionViewportPosition(col) + header->sectionSize(col) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
}

// Reads a value from the settings file. A missing key yields "?", which no expected value equals.
QString ini(const char* section, const char* key) {
    return ReadIni(SettingsFilePath(), QString::fromLatin1(section), QString::fromLatin1(key),
                   QStringLiteral("?"));
}

} // namespace

// Each slot builds its own catalogue through the fixture helpers (AddGarment, AddSet, AddLookup),
// opens the window and drives it through its widgets. dialogs_ records and scripts message boxes,
// file choosers and modal dialogs.
class TestClothesWindow : public CatalogueTestCase {
    Q_OBJECT

    std::unique_ptr<frmClothes> open(bool pick = false) {
        // Pick mode is set before Load. The window is then shown and exposed, so geometry-based
        // checks such as header clicks, visual rects and layout see real sizes.
        auto window = std::make_unique<frmClothes>();
        window->pbSelect = pick;
        window->Load();
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("window not exposed");
        return window;
    }

private slots:

    // With no garments the grid still has the header plus one blank row. That row has key 0, an
    // empty name and "0" in both count columns.
    void emptyCatalogueShowsOneBlankRow() {
        const auto w = open(true);
        FlexGrid* grid = w->DataGrid1;
        QCOMPARE(grid->Rows(), 2);
        QCOMPARE(grid->Cols(), 9); // the six of the list and the three wear columns
        QCOMPARE(grid->TextMatrix(1, 0), QStringLiteral("0"));
        QCOMPARE(grid->TextMatrix(1, 1), QString());
        QCOMPARE(grid->TextMatrix(1, 4), QStringLiteral("0"));
        QCOMPARE(grid->TextMatrix(1, 5), QStringLiteral("0"));
        QCOMPARE(w->tekKey, 0);
        QVERIFY(w->lblName->text().isEmpty());
        QVERIFY(!w->picImage[0]->HasPicture());

        // With no current garment, edit and delete must do nothing: no dialog opens and no message
        // is raised.
        QTest::mouseClick(w->cmdEditC, Qt::LeftButton);
        QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
        QVERIFY(dialogs_->dialogs.isEmpty());
        QVERIFY(dialogs_->messages.isEmpty());

        // Selecting while the blank row is current still accepts and hides the window, but leaves
        // the key at 0. No record is created by any of these clicks.
        w->pbSelectKey = 0;
        QTest::mouseClick(w->cmdSelect, Qt::LeftButton);
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QVERIFY(w->isHidden());
        QCOMPARE(w->pbSelectKey, 0);
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM Cloth")), 0);
    }

    // Worked counts: Shirt is in Office (2 wear dates) and Party (1), so worn = 3 and Sets = 2.
    // Jeans is only in Office, so worn = 2 and Sets = 1. Unused shows 0 and 0. Column 4 sums wear
    // dates over every set holding the garment.
    void gridShowsCountsAndHeaders() {
        const int shirt = AddGarment(QStringLiteral("Shirt"));
        const int jeans = AddGarment(QStringLiteral("Jeans"));
        AddGarment(QStringLiteral("Unused"));
        AddSet(QStringLiteral("Office"), {shirt, jeans}, {QDate(2024, 1, 5), QDate(2024, 2, 7)});
        AddSet(QStringLiteral("Party"), {shirt}, {QDate(2024, 3, 1)});
        const auto w = open();
        FlexGrid* grid = w->DataGrid1;
        QCOMPARE(column(grid, 1),
                 QStringList({QStringLiteral("Shirt"), QStringLiteral("Jeans"), QStringLiteral("Unused")}));
        QCOMPARE(column(grid, 4),
                 QStringList({QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("0")}));
        QCOMPARE(column(grid, 5),
                 QStringList({QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("0")}));
        const QStringList headers = {QStringLiteral("No."),      QStringLiteral("Clothes"),
                                     QStringLiteral("Category"), QStringLiteral("Location"),
                                     QStringLiteral("worn"),     QStringLiteral("Sets")};
        // The first six column widths come from the stored settings. The cmdSelect button stays
        // hidden because the window is opened in browse mode.
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(grid->TextMatrix(0, i), headers.at(i));
            QCOMPARE(grid->ColWidth(i), ReadSettingLong(keys::ClothGridCol(i)));
        }
        QVERIFY(w->cmdSelect->isHidden());
        QCOMPARE(w->windowTitle(), QStringLiteral("Clothes"));
    }

    void detailPaneShowsTheSelectedGarment() {
        // The coat carries a 100×200 photo, so the fitted image is limited by height rather than
        // width.
        const int coat = AddGarment(QStringLiteral("Coat"), 0, 0, JpegBytes(100, 200));
        const int hat = AddGarment(QStringLiteral("Hat"));
        AddSet(QStringLiteral("Winter walk"), {coat, hat}, {QDate(2024, 1, 5), QDate(2024, 2, 7)});
        AddSet(QStringLiteral("Autumn"), {coat}, {QDate(2024, 2, 7), QDate(2023, 10, 1)});
        const auto w = open();
        // On opening, the first row is current, so the pane already shows the coat without any
        // selection by the test.
        QCOMPARE(w->tekKey, coat);
        QCOMPARE(w->lblName->text(), QStringLiteral("Coat"));
        // Distinct dates, newest first; set names in order.
        QCOMPARE(listTexts(w->lstDressed),
                 QStringList({QStringLiteral("07 Feb 2024"), QStringLiteral("05 Jan 2024"),
                              QStringLiteral("01 Oct 2023")}));
        QCOMPARE(listTexts(w->lstUsing),
                 QStringList({QStringLiteral("Autumn"), QStringLiteral("Winter walk")}));
        // The photo, fitted into the pane: its full height less the margins, centred across.
        ImageControl* photo = w->picImage[0];
        QVERIFY(photo->HasPicture());
        QVERIFY(photo->Stretch());
        // Pane geometry is converted to twips so it matches the units of the photo control. A
        // margin of 10 twips top and bottom gives the height check pane height − 20. The centring
        // check allows 10 twips of rounding.
        const QRect pane = platform::PixelsToTwips(w->Picture1->geometry());
        QCOMPARE(photo->Top(), 10.0);
        QCOMPARE(photo->Height(), double(pane.height() - 20));
        QVERIFY(std::abs(photo->Left() + photo->Width() / 2 - pane.width() / 2.0) <= 10);

        // Moving the grid row alone must refresh the whole pane. Hat has no photo, so the image is
        // cleared. Only Winter walk holds the hat, so only its two dates and its name remain.
        w->DataGrid1->SetRow(rowOf(w->DataGrid1, QStringLiteral("Hat")));
        QCOMPARE(w->tekKey, hat);
        QCOMPARE(w->lblName->text(), QStringLiteral("Hat"));
        QVERIFY(!photo->HasPicture());
        QCOMPARE(listTexts(w->lstDressed),
                 QStringList({QStringLiteral("07 Feb 2024"), QStringLiteral("05 Jan 2024")}));
        QCOMPARE(listTexts(w->lstUsing), QStringList({QStringLiteral("Winter walk")}));
        QVERIFY(dialogs_->messages.isEmpty());
    }

    void namesWithQuotesAndOtherScripts() {
        // The name mixes single and double quotes, a dash and non-Latin characters. It must come
        // back unchanged from storage into the grid cell, the name label and the picked
        // description.
        const QString name = QStringLiteral("O'Brien's \"best\" — Ünïcödé 日本 'x'");
        const int key = AddGarment(name);
        const auto w = open(true);
        QCOMPARE(w->DataGrid1->TextMatrix(1, 1), name);
        QCOMPARE(w->lblName->text(), name);
        QTest::mouseClick(w->cmdSelect, Qt::LeftButton);
        QCOMPARE(w->pbSelectKey, key);
        QCOMPARE(w->pbDescription, name);
    }

    void filtersCombineAndAreRemembered() {
        // AddLookup returns keys, but the combos list entries by name. Shirts and Trousers
        // therefore sit at positions 1 and 2 of the category combo, after the "All" entry at 0.
        const int shirts = AddLookup(QStringLiteral("Category"), QStringLiteral("Shirts"));
        const int trousers = AddLookup(QStringLiteral("Category"), QStringLiteral("Trousers"));
        const int wardrobe = AddLookup(QStringLiteral("Location"), QStringLiteral("Wardrobe"));
        const int drawer = AddLookup(QStringLiteral("Location"), QStringLiteral("Drawer"));
        AddGarment(QStringLiteral("White shirt"), shirts, wardrobe);
        AddGarment(QStringLiteral("Blue shirt"), shirts, drawer);
        AddGarment(QStringLiteral("Chinos"), trousers, wardrobe);
        AddGarment(QStringLiteral("Loose"), 0, 0);
        {
            const auto w = open();
            QCOMPARE(w->cmbCategory->itemText(0), QStringLiteral("   ---- All -----"));
            QCOMPARE(w->cmbCategory->currentIndex(), 0);
            // Five rows: the header plus the four garments, including the one with no category or
            // location, because "All" applies no filter.
            QCOMPARE(w->DataGrid1->Rows(), 5);
            chooseEntry(w->cmbCategory, QStringLiteral("Shirts"));
            QCOMPARE(column(w->DataGrid1, 1),
                     QStringList({QStringLiteral("White shirt"), QStringLiteral("Blue shirt")}));
            QCOMPARE(w->lblName->text(), QStringLiteral("White shirt"));
            // Filters combine: Shirts with Drawer leaves only Blue shirt.
            chooseEntry(w->cmbLocation, QStringLiteral("Drawer"));
            QCOMPARE(column(w->DataGrid1, 1), QStringList({QStringLiteral("Blue shirt")}));
            chooseEntry(w->cmbCategory, QStringLiteral("Trousers"));
            // Nothing matches: one blank row and an empty pane.
            QCOMPARE(column(w->DataGrid1, 1), QStringList({QString()}));
            QCOMPARE(w->tekKey, 0);
            QVERIFY(w->lblName->text().isEmpty());
            // Going back to "All" for location keeps the Trousers category filter in force, so
            // only Chinos shows.
            chooseEntry(w->cmbLocation, QStringLiteral("   ---- All -----"));
            QCOMPARE(column(w->DataGrid1, 1), QStringList({QStringLiteral("Chinos")}));
            w->reject();
        }
        // The list positions are stored, not keys (Drawer sorts before Wardrobe).
        QCOMPARE(ini("ClosetryCloth", "Category"), QStringLiteral("2"));
        // On closing, the positions are written: Category 2 for Trousers and Location 0 for "All".
        // Writing Location 1 then selects Drawer on the next opening, and Trousers with Drawer
        // matches nothing.
        QCOMPARE(ini("ClosetryCloth", "Location"), QStringLiteral("0"));
        WriteIni(SettingsFilePath(), QStringLiteral("ClosetryCloth"), QStringLiteral("Location"),
                 QStringLiteral("1"));
        {
            const auto w = open();
            QCOMPARE(w->cmbCategory->currentText(), QStringLiteral("Trousers"));
            QCOMPARE(w->cmbLocation->currentText(), QStringLiteral("Drawer"));
            QCOMPARE(column(w->DataGrid1, 1), QStringList({QString()}));
            w->reject();
        }
        // A position beyond the list: no selection, no filter.
        WriteIni(SettingsFilePath(), QStringLiteral("ClosetryCloth"), QStringLiteral("Category"),
                 QStringLiteral("9"));
        WriteIni(SettingsFilePath(), QStringLiteral("ClosetryCloth"), QStringLiteral("Location"),
                 QStringLiteral("9"));
        {
            const auto w = open();
            // A stored position of 9 is out of range, so both combos end at index −1. The grid
            // then lists all four garments. None is in a set, so every worn count is "0".
            QCOMPARE(w->cmbCategory->currentIndex(), -1);
            QCOMPARE(w->cmbLocation->currentIndex(), -1);
            QCOMPARE(w->DataGrid1->Rows(), 5);
            QCOMPARE(column(w->DataGrid1, 4), QStringList(4, QStringLiteral("0")));
            w->reject();
        }
        // The −1 index is written back on close rather than the 9 that was read.
        QCOMPARE(ini("ClosetryCloth", "Category"), QStringLiteral("-1"));
        // drawer is only needed to create the lookup entry; its key is never compared.
        Q_UNUSED(drawer);
    }

    void headerClicksSort() {
        // Worked counts for the descending check: Bravo is in S1 (1 date) and S2 (2 dates), so
        // worn = 3. Alpha is only in S1, so worn = 1. Charlie has no sets, so worn = 0.
        const int a = AddGarment(QStringLiteral("Bravo"));
        const int b = AddGarment(QStringLiteral("Alpha"));
        const int c = AddGarment(QStringLiteral("Charlie"));
        AddSet(QStringLiteral("S1"), {a, b}, {QDate(2024, 1, 1)});
        AddSet(QStringLiteral("S2"), {a}, {QDate(2024, 1, 2), QDate(2024, 1, 3)});
        Q_UNUSED(c);
        const auto w = open();
        FlexGrid* grid = w->DataGrid1;
        // The width is changed before the click so the check below can tell that the header click,
        // not the closing of the window, wrote the widths.
        grid->SetColWidth(2, 1234);
        clickHeader(grid, 1);
        QCOMPARE(column(grid, 1),
                 QStringList({QStringLiteral("Alpha"), QStringLiteral("Bravo"), QStringLiteral("Charlie")}));
        QVERIFY(w->pctSort->isVisible());
        QVERIFY(w->imgAsc->isVisible());
        QVERIFY(!w->imgDesc->isVisible());
        // After sorting, the current row is reset to the first data row, so the pane shows Alpha.
        QCOMPARE(grid->Row(), 1);
        // The detail pane follows the row the sort leaves selected.
        QCOMPARE(w->lblName->text(), QStringLiteral("Alpha"));
        // The widths were written when the header was clicked.
        QCOMPARE(ini("ClosetryCloth", "Grid1Col2"), QStringLiteral("1234"));
        // The indicator sits at the right end of the sorted column's header.
        const QRect indicator = w->pctSort->geometry();
        // The right edge of column 1 in window coordinates is the grid's left edge plus the
        // section's viewport position and width. The indicator's right edge (right() + 1 in QRect
        // terms) must be within 2 pixels of it.
        const int columnRight = grid->geometry().left() +
                                grid->horizontalHeader()->sectionViewportPosition(1) +
                                grid->horizontalHeader()->sectionSize(1);
        QVERIFY(std::abs(indicator.right() + 1 - columnRight) <= 2);

        // The next click, on another column, sorts that one descending.
        clickHeader(grid, 4);
        QCOMPARE(column(grid, 1),
                 QStringList({QStringLiteral("Bravo"), QStringLiteral("Alpha"), QStringLiteral("Charlie")}));
        QCOMPARE(column(grid, 4),
                 QStringList({QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("0")}));
        QVERIFY(w->imgDesc->isVisible());
        QVERIFY(!w->imgAsc->isVisible());
        // SortClause names the view column (CountUsing) behind grid column 4 and the direction.
        QCOMPARE(w->SortClause(), QStringLiteral("CountUsing desc"));

        // The sort survives a filter change.
        chooseEntry(w->cmbCategory, QStringLiteral("   ---- All -----"));
        QCOMPARE(column(grid, 1),
                 QStringList({QStringLiteral("Bravo"), QStringLiteral("Alpha"), QStringLiteral("Charlie")}));

        // A press in the data rows sorts nothing.
        clickHeader(grid, 1);
        // visualRect uses model rows, which start at the first data row. Model row 1 is therefore
        // grid row 2.
        const QRect cell = grid->visualRect(grid->model()->index(1, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(w->SortClause(), QStringLiteral("Cloth asc"));
    }

    void deletingMovesTheSelection() {
        AddGarment(QStringLiteral("One"));
        AddGarment(QStringLiteral("Two"));
        const int three = AddGarment(QStringLiteral("Three"));
        const auto w = open();
        FlexGrid* grid = w->DataGrid1;
        // Row 3 is the last data row.
        grid->SetRow(3);
        QCOMPARE(w->tekKey, three);

        // The scripted answer "No" must leave all three garments in place. The prompt, title and
        // Yes/No style are checked from the recorded message.
        dialogs_->answer(platform::vbNo);
        QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
        QCOMPARE(dialogs_->messages.size(), 1);
        QCOMPARE(dialogs_->messages.first().prompt,
                 QStringLiteral("Are you sure you want to delete this record?"));
        QCOMPARE(dialogs_->messages.first().title, QStringLiteral("Delete garment"));
        QVERIFY(dialogs_->messages.first().style & platform::vbYesNo);
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM Cloth")), 3);

        // Deleting the last row makes the new last row current.
        dialogs_->answer(platform::vbYes);
        QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM Cloth WHERE PKey=%1").arg(three)), 0);
        QCOMPARE(column(grid, 1), QStringList({QStringLiteral("One"), QStringLiteral("Two")}));
        QCOMPARE(grid->Row(), 2);
        QCOMPARE(w->lblName->text(), QStringLiteral("Two"));

        // Deleting a middle row keeps the position.
        grid->SetRow(1);
        dialogs_->answer(platform::vbYes);
        QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
        QCOMPARE(column(grid, 1), QStringList({QStringLiteral("Two")}));
        QCOMPARE(w->lblName->text(), QStringLiteral("Two"));

        // Deleting the only garment leaves the blank row.
        dialogs_->answer(platform::vbYes);
        QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM Cloth")), 0);
        QCOMPARE(grid->Rows(), 2);
        QCOMPARE(grid->TextMatrix(1, 0), QStringLiteral("0"));
        QCOMPARE(w->tekKey, 0);
        QVERIFY(w->lblName->text().isEmpty());
    }

    void deletingAGarmentThatSetsUse() {
        const int shirt = AddGarment(QStringLiteral("Shirt"));
        const int jeans = AddGarment(QStringLiteral("Jeans"));
        // The shirt twice in one set; both sets worn on 5 Jan: two sets, two days.
        const int office = AddSet(QStringLiteral("Office"), {shirt, jeans, shirt},
                                  {QDate(2024, 1, 5), QDate(2024, 2, 7)});
        AddSet(QStringLiteral("Party"), {shirt}, {QDate(2024, 1, 5)});
        const auto w = open();
        QCOMPARE(w->tekKey, shirt);

        dialogs_->answer(platform::vbNo);
        QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
        const QString prompt = dialogs_->lastMessage();
        QVERIFY2(prompt.startsWith(QLatin1String("Are you sure you want to delete this record?")), qPrintable(prompt));
        QVERIFY2(prompt.contains(QLatin1String("used in 2 clothing sets, worn on 2 days")), qPrintable(prompt));
        // Answering No leaves all four KitSet rows.
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM KitSet")), 4);

        dialogs_->answer(platform::vbYes);
        QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM Cloth WHERE PKey=%1").arg(shirt)), 0);
        // Deleting the shirt removes both of its KitSet rows in Office and the one in Party,
        // leaving only jeans in Office. The sets themselves (Kit, 2 rows) and their three wear
        // dates (KitUsing: 2 + 1) are kept.
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM KitSet WHERE Component=%1").arg(shirt)), 0);
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM KitSet WHERE KitKey=%1").arg(office)), 1);
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM Kit")), 2);
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM KitUsing")), 3);

        // A garment no set uses is asked about plainly.
        dialogs_->answer(platform::vbNo);
        QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
        QVERIFY(dialogs_->lastMessage().contains(QLatin1String("used in 1 clothing set, worn on 2 days")));
    }

    void deletingAGarmentFailsWhole() {
        const int shirt = AddGarment(QStringLiteral("Shirt"));
        AddSet(QStringLiteral("Office"), {shirt});
        // The trigger makes SQLite abort every delete on Cloth with the given text. That text must
        // reach the message box.
        Execute(QStringLiteral("CREATE TRIGGER NoDelete BEFORE DELETE ON Cloth BEGIN "
                               "SELECT raise(abort, 'the disk is full'); END"));
        const auto w = open();
        dialogs_->answer(platform::vbYes);
        QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
        QVERIFY(dialogs_->lastMessage().contains(QLatin1String("the disk is full")));
        // Nothing went: the set still holds the garment.
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM Cloth")), 1);
        QCOMPARE(Count(QStringLiteral("SELECT count(*) FROM KitSet")), 1);
    }

    void countsIgnoreRowsOfSetsThatAreGone() {
        const int shirt = AddGarment(QStringLiteral("Shirt"));
        AddSet(QStringLiteral("Office"), {shirt}, {QDate(2024, 1, 5)});
        const int gone = AddSet(QStringLiteral("Gone"), {shirt}, {QDate(2024, 2, 7), QDate(2024, 2, 8)});
        // An earlier version deleted only the set's own row, and its saved queries counted the rest.
        Execute(QStringLiteral("DELETE FROM Kit WHERE PKey=?"), {gone});
        // The replacement views count KitSet rows without checking Kit. On this data they give
        // Sets = 2 and worn = 1 + 2 = 3 for the shirt.
        Execute(QStringLiteral("DROP VIEW CountSets"));
        Execute(QStringLiteral("DROP VIEW CountUsing"));
        Execute(QStringLiteral("CREATE VIEW CountSets AS SELECT Component, COUNT(DISTINCT KitKey) AS CountSets "
                               "FROM KitSet GROUP BY Component"));
        Execute(QStringLiteral(
            "CREATE VIEW CountUsing AS SELECT KitSet.Component AS Component, COUNT(*) AS CountUsing "
            "FROM KitSet JOIN KitUsing ON KitUsing.KitKey = KitSet.KitKey GROUP BY KitSet.Component"));
        // After UpgradeSchema, the grid must show only the Office set: Sets = 1 and worn = 1. The
        // upgrade has to replace the views so that they skip rows whose set is gone.
        UpgradeSchema();
        const auto w = open();
        QCOMPARE(column(w->DataGrid1, 4), QStringList{QStringLiteral("1")});
        QCOMPARE(column(w->DataGrid1, 5), QStringList{QStringLiteral("1")});
        // The upgrade leaves a current database alone.
        const QVariant views = Scalar(QStringLiteral("SELECT group_concat(sql) FROM sqlite_master WHERE type='view'"));
        UpgradeSchema();
        QCOMPARE(Scalar(QStringLiteral("SELECT group_concat(sql) FROM sqlite_master WHERE type='view'")), views);
    }

    // Each row names one way of picking. The slot below runs once per row with the value fetched
    // as "how".
    void pickModeReturnsTheChosenGarment_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Select button") << "button";
        QTest::newRow("Enter in the grid") << "enter";
        QTest::newRow("double click") << "double";
    }
    void pickModeReturnsTheChosenGarment() {
        QFETCH(QString, how);
        AddGarment(QStringLiteral("Shirt"));
        const int jeans = AddGarment(QStringLiteral("Jeans"));
        frmClothes w;
        w.pbSelect = true;
        w.pbSelectKey = 0;
        w.pbDescription.clear();
        bool selectShown = false;
        // The callback runs when ShowModal shows the window. It drives the window while it is open
        // and returns its result only if the window has closed. Otherwise it returns −1, which
        // fails the comparison below.
        dialogs_->onDialog([&](QDialog* d) -> int {
            d->show();
            if (!QTest::qWaitForWindowExposed(d))
                return -1;
            // Recorded inside the callback because cmdSelect's visibility is only meaningful once
            // Load has run in pick mode.
            selectShown = !w.cmdSelect->isHidden();
            FlexGrid* grid = w.DataGrid1;
            grid->SetRow(rowOf(grid, QStringLiteral("Jeans")));
            if (how == QLatin1String("button")) {
                QTest::mouseClick(w.cmdSelect, Qt::LeftButton);
            } else if (how == QLatin1String("enter")) {
                grid->setFocus();
                QTest::keyClick(grid, Qt::Key_Return);
            } else {
                // Grid row minus one gives the model row, since the model has no header row.
                const QRect cell = grid->visualRect(grid->model()->index(grid->Row() - 1, 1));
                QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
            }
            return d->isHidden() ? d->result() : -1;
        });
        // ShowModal returns the value the scripted dialog handler returned, so Accepted here means
        // the window closed itself accepted.
        QCOMPARE(w.ShowModal(), int(QDialog::Accepted));
        QVERIFY(selectShown);
        QCOMPARE(w.pbSelectKey, jeans);
        QCOMPARE(w.pbDescription, QStringLiteral("Jeans"));
        // Closing writes the settings, as any close does.
        QCOMPARE(ini("ClosetryCloth", "Category"), QStringLiteral("0"));
    }

    void enterAtOpeningPicksTheHighlightedGarment() {
        AddGarment(QStringLiteral("Shirt"));
        AddGarment(QStringLiteral("Jeans"));
        frmClothes w;
        w.pbSelect = true;
        int shownKey = 0;
        QString shownName;
        bool gridFocused = false;
        dialogs_->onDialog([&](QDialog* d) -> int {
            // Any other modal dialog is answered with 0 and left alone. A dialog recorded as
            // frmEdit would mean Enter opened the editor instead of picking.
            if (d != &w)
                return 0;
            d->show();
            if (!QTest::qWaitForWindowExposed(d))
                return -1;
            // The grid must have focus when the window opens, so a bare Enter goes to it. The key
            // and name are read from whichever row is highlighted, not assumed.
            gridFocused = w.focusWidget() == w.DataGrid1;
            shownKey = w.DataGrid1->TextMatrix(w.DataGrid1->Row(), 0).toInt();
            shownName = w.DataGrid1->TextMatrix(w.DataGrid1->Row(), 1);
            QTest::keyClick(w.focusWidget(), Qt::Key_Return);
            return d->isHidden() ? d->result() : -1;
        });
        QCOMPARE(w.ShowModal(), int(QDialog::Accepted));
        QVERIFY(gridFocused);
        QVERIFY(!dialogs_->dialogs.contains(QStringLiteral("frmEdit")));
        QVERIFY(shownKey != 0);
        QCOMPARE(w.pbSelectKey, shownKey);
        QCOMPARE(w.pbDescription, shownName);
    }

    void browseModeNeitherPicksNorCloses() {
        const int shirt = AddGarment(QStringLiteral("Shirt"));
        const auto w = open(false);
        QVERIFY(w->cmdSelect->isHidden());
        FlexGrid* grid = w->DataGrid1;
        grid->setFocus();
        // In browse mode, Enter on the grid neither closes the window nor sets a key.
        QTest::keyClick(grid, Qt::Key_Return);
        QVERIFY(w->isVisible());
        QCOMPARE(w->pbSelectKey, 0);
        // A double click edits the garment instead.
        const QRect cell = grid->visualRect(grid->model()->index(0, 1));
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(dialogs_->dialogs, QStringList({QStringLiteral("frmEdit")}));
        QVERIFY(w->isVisible());
        QCOMPARE(w->pbSelectKey, 0);
        // The close command closes without picking.
        QTest::mouseClick(w->cmdSelect0, Qt::LeftButton);
        QVERIFY(w->isHidden());
        QCOMPARE(w->pbSelectKey, 0);
        Q_UNUSED(shirt);
    }

    void photoCommandOnlyShowsTheFile() {
        // The stored photo is 50×100. The chosen file is a 300×100 PNG, so the two can be told
        // apart by size.
        const QByteArray stored = JpegBytes(50, 100);
        const int key = AddGarment(QStringLiteral("Coat"), 0, 0, stored);
        AddGarment(QStringLiteral("Hat"));
        const QString file = WriteFile(DataPath + QStringLiteral("/wide.png"), PictureBytes(300, 100, "PNG"));
        const auto w = open();
        QCOMPARE(w->picImage[0]->Picture().size(), QSize(50, 100));

        dialogs_->chooseFile(file);
        QTest::mouseClick(w->cmdImage, Qt::LeftButton);
        QCOMPARE(dialogs_->fileRequests.size(), 1);
        QCOMPARE(dialogs_->fileRequests.first().title, QStringLiteral("Open"));
        QCOMPARE(w->ImageFileName(), file);
        // The wide picture is width-limited and placed at the 10-twip left margin. StoredPhoto
        // still equals the original bytes, so the command only displays the file.
        QCOMPARE(w->picImage[0]->Picture().size(), QSize(300, 100));
        QCOMPARE(w->picImage[0]->Left(), 10.0);
        QCOMPARE(StoredPhoto(key), stored);

        // A file that is no picture leaves the photo as it was, without a word.
        const QString text = WriteFile(DataPath + QStringLiteral("/notes.jpg"), "text");
        dialogs_->chooseFile(text);
        QTest::mouseClick(w->cmdImage, Qt::LeftButton);
        QCOMPARE(w->picImage[0]->Picture().size(), QSize(300, 100));
        QVERIFY(dialogs_->messages.isEmpty());

        // Cancelling forgets the file; the next selection shows the stored photo again.
        dialogs_->cancelFile();
        QTest::mouseClick(w->cmdImage, Qt::LeftButton);
        QVERIFY(w->ImageFileName().isEmpty());
        w->DataGrid1->SetRow(2);
        w->DataGrid1->SetRow(1);
        QCOMPARE(w->picImage[0]->Picture().size(), QSize(50, 100));
        QCOMPARE(StoredPhoto(key), stored);
    }

    void layoutFollowsTheWindowSize() {
        AddGarment(QStringLiteral("Shirt"));
        const auto w = open();
        // Geometry is compared in twips, the units the layout uses. Most checks allow 15 twips of
        // rounding, which is the step of the 50-twip to 45 conversion noted on the grid's left
        // edge.
        auto twips = [](const QWidget* c) { return platform::PixelsToTwips(c->geometry()); };
        QRect frame1;
        auto check = [&](int widthTwips, int heightTwips) {
            // processEvents lets the resize event and the layout handler run before the geometry
            // is read.
            w->resize(platform::TwipsToPixelsX(widthTwips), platform::TwipsToPixelsY(heightTwips));
            QCoreApplication::processEvents();
            const int innerW = platform::PixelsToTwipsX(w->width());
            const int innerH = platform::PixelsToTwipsY(w->height());
            const QRect grid = twips(w->DataGrid1);
            const QRect frame2 = twips(w->Frame2);
            frame1 = twips(w->Frame1);
            QCOMPARE(grid.left(), 45); // 50 twips snap to 3 pixels
            QVERIFY(std::abs(grid.width() - (innerW - 150)) <= 15);
            // The grid takes half of the height below its top. Frame2 starts 50 twips below the
            // grid and ends 60 twips above the window's inner bottom.
            QVERIFY(std::abs(grid.height() - (innerH - grid.top()) / 2) <= 15);
            QCOMPARE(frame2.left(), grid.left());
            QCOMPARE(frame2.width(), grid.width());
            QVERIFY(std::abs(frame2.top() - (grid.top() + grid.height() + 50)) <= 15);
            QVERIFY(std::abs(frame2.height() - (innerH - frame2.top() - 60)) <= 15);
            const QRect dressed = twips(w->lstDressed);
            const QRect using_ = twips(w->lstUsing);
            QCOMPARE(using_.top(), dressed.top());
            QCOMPARE(using_.height(), dressed.height());
            // lstUsing stretches to 200 twips short of Frame2's right side. Picture1 stops 100
            // twips above Frame2's bottom.
            QVERIFY(std::abs(using_.width() - (frame2.width() - using_.left() - 200)) <= 15);
            QVERIFY(std::abs(twips(w->Picture1).height() -
                             (frame2.height() - twips(w->Picture1).top() - 100)) <= 15);
        };
        check(14000, 9000);
        // At 14000 twips wide, Frame1 is right-aligned with a 250-twip margin.
        QVERIFY(std::abs(frame1.left() - (platform::PixelsToTwipsX(w->width()) - frame1.width() - 250)) <=
                15);
        check(7000, 6000);
        // At 7000 twips wide, Frame1 is held at 4200 rather than following the right edge.
        QCOMPARE(frame1.left(), 4200);
    }

    void windowPlacementAndWidthsAreKept() {
        const QString file = SettingsFilePath();
        const QString section = QStringLiteral("ClosetryCloth");
        // Placement and widths are stored in twips. Grid1Col3 holds a non-number to check how a
        // bad value is read.
        WriteIni(file, section, QStringLiteral("MainTop"), QStringLiteral("600"));
        WriteIni(file, section, QStringLiteral("MainLeft"), QStringLiteral("900"));
        WriteIni(file, section, QStringLiteral("MainHeight"), QStringLiteral("8100"));
        WriteIni(file, section, QStringLiteral("MainWidth"), QStringLiteral("11100"));
        WriteIni(file, section, QStringLiteral("Grid1Col1"), QStringLiteral("3000"));
        WriteIni(file, section, QStringLiteral("Grid1Col3"), QStringLiteral("abc"));
        AddGarment(QStringLiteral("Shirt"));
        {
            const auto w = open();
            QCOMPARE(platform::PixelsToTwipsX(w->width()), 11100);
            QCOMPARE(platform::PixelsToTwipsY(w->height()), 8100);
            QCOMPARE(w->DataGrid1->ColWidth(1), 3000);
            QCOMPARE(w->DataGrid1->ColWidth(3), 0); // not a number: 0
            w->DataGrid1->SetColWidth(3, 1500);
            w->resize(platform::TwipsToPixelsX(9000), platform::TwipsToPixelsY(7500));
            w->reject();
        }
        // Size and column widths changed in the window are written on close. The untouched column
        // 1 keeps 3000.
        QCOMPARE(ini("ClosetryCloth", "MainWidth"), QStringLiteral("9000"));
        QCOMPARE(ini("ClosetryCloth", "MainHeight"), QStringLiteral("7500"));
        QCOMPARE(ini("ClosetryCloth", "Grid1Col3"), QStringLiteral("1500"));
        QCOMPARE(ini("ClosetryCloth", "Grid1Col1"), QStringLiteral("3000"));

        // A maximised window keeps the stored placement; the filters are written all the same.
        WriteIni(file, section, QStringLiteral("Category"), QStringLiteral("0"));
        {
            const auto w = open();
            // QTRY_VERIFY waits for the window manager to apply the maximised state before the
            // window is closed.
            w->setWindowState(Qt::WindowMaximized);
            QTRY_VERIFY(w->windowState() & Qt::WindowMaximized);
            w->cmbCategory->setCurrentIndex(-1);
            w->reject();
        }
        // The width written earlier (9000) is still there, so a maximised window does not
        // overwrite its placement. The combo's −1 is still stored as the filter.
        QCOMPARE(ini("ClosetryCloth", "MainWidth"), QStringLiteral("9000"));
        QCOMPARE(ini("ClosetryCloth", "Category"), QStringLiteral("-1"));
    }

    void captionsReplaceTheBuiltInTexts() {
        // CaptionText entries replace built-in texts. The last one holds only spaces, and the
        // delete button must still read its built-in "&Delete".
        CaptionText[13] = QStringLiteral("Neu");
        CaptionText[25] = QStringLiteral("Kleidung");
        CaptionText[27] = QStringLiteral("Getragen");
        CaptionText[2] = QStringLiteral("  ");
        const auto w = open();
        QCOMPARE(w->cmdNew->text(), QStringLiteral("Neu"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Kleidung"));
        QCOMPARE(w->DataGrid1->TextMatrix(0, 1), QStringLiteral("Kleidung"));
        QCOMPARE(w->DataGrid1->TextMatrix(0, 4), QStringLiteral("Getragen"));
        QCOMPARE(w->cmdDelete->text(), QStringLiteral("&Delete"));
        // The captions are cleared at the end so later slots see the built-in texts.
        CaptionText.fill(QString());
    }
};

// QTEST_MAIN creates the application object the widgets need and runs every private slot in order.
// The fixture prepares each slot's catalogue.
QTEST_MAIN(TestClothesWindow)
#include "tst_frmClothes.moc"
