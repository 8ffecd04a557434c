// The main window's search box: what it finds (set names, comments, the names of the garments in a
// set, the case of every letter aside), its combination with the filter, the set shown kept
// current, Escape and Ctrl+F.
#include "SetsFixture.h"
#include "TypeText.h"

#include "catalogue/SearchBox.h"
#include "controls/FlexGrid.h"
#include "platform/AppGlobals.h"
#include "storage/DataAccess.h"
#include "storage/Database.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QtTest>

using namespace fixture;

class TestMainFormSearch : public QObject {
    Q_OBJECT
private slots:
    void init() {
        world = std::make_unique<SetsWorld>();
        PrepareMainWindow(12000, 8000, 6000);
    }
    void cleanup() {
        form.reset();
        world.reset();
    }

    void searchFindsSets_data();
    void searchFindsSets();
    void searchCombinesWithFilter();
    void shownSetStaysCurrentWhileFound();
    void escapeEmptiesTheBoxAndRestoresTheList();
    void ctrlFGoesToTheSearchBox();
    void captionNamesTheSearch();

private:
    // The window over the catalogue of addCatalogue, shown and active.
    void open();
    // Types into the search box and waits for the list to follow.
    void search(const QString& text, const QStringList& expected);

    std::unique_ptr<SetsWorld> world;
    std::unique_ptr<RecordingMainForm> form;
    int office = 0;
};

namespace {

// Sets: "Été à Paris"; "Office" (comments "Réunion du LUNDI", destination Office); "Party" with the
// garment "ПЛАТЬЕ красное"; "Beach" with "Shorts"; "O'Neil's" with comments "50% cotton"; "Gala"
// (comments Null, destination Office) with the garment "Robe d'ÉTÉ".
int addCatalogue() {
    const int officeKey = AddLookup(QStringLiteral("Destination"), QStringLiteral("Office"));
    AddSet(QStringLiteral("Été à Paris"));
    AddSet(QStringLiteral("Office"), officeKey, 0, 0, QStringLiteral("Réunion du LUNDI"));
    AddComponent(AddSet(QStringLiteral("Party")), AddCloth(QStringLiteral("ПЛАТЬЕ красное")));
    AddComponent(AddSet(QStringLiteral("Beach")), AddCloth(QStringLiteral("Shorts")));
    AddSet(QStringLiteral("O'Neil's"), 0, 0, 0, QStringLiteral("50% cotton"));
    const int gala = AddSet(QStringLiteral("Gala"), officeKey);
    storage::RunBound(storage::PooledConnection(StandardConnectionString()),
                      QStringLiteral("UPDATE Kit SET Comments=NULL WHERE PKey=?"), {gala});
    AddComponent(gala, AddCloth(QStringLiteral("Robe d'ÉTÉ")));
    return officeKey;
}

const QStringList kEverySet = {QStringLiteral("Été à Paris"), QStringLiteral("Office"),
                               QStringLiteral("Party"),       QStringLiteral("Beach"),
                               QStringLiteral("O'Neil's"),    QStringLiteral("Gala")};

} // namespace

void TestMainFormSearch::open() {
    form = std::make_unique<RecordingMainForm>();
    form->show();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
}

void TestMainFormSearch::search(const QString& text, const QStringList& expected) {
    RetypeText(form->txtSearch, text);
    QTRY_COMPARE(GridColumn(form->DataGrid1, 1), expected);
}

void TestMainFormSearch::searchFindsSets_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("accented capitals find small letters")
        << QStringLiteral("ÉTÉ") << QStringList{QStringLiteral("Été à Paris"), QStringLiteral("Gala")};
    QTest::newRow("small accented letters find capitals")
        << QStringLiteral("été") << QStringList{QStringLiteral("Été à Paris"), QStringLiteral("Gala")};
    QTest::newRow("Cyrillic small letters find a garment in capitals")
        << QStringLiteral("платье") << QStringList{QStringLiteral("Party")};
    QTest::newRow("Cyrillic capitals find small letters")
        << QStringLiteral("КРАСНОЕ") << QStringList{QStringLiteral("Party")};
    QTest::newRow("a garment's name inside a set")
        << QStringLiteral("short") << QStringList{QStringLiteral("Beach")};
    QTest::newRow("comments") << QStringLiteral("réunion du lundi") << QStringList{QStringLiteral("Office")};
    QTest::newRow("an apostrophe is text")
        << QStringLiteral("o'neil") << QStringList{QStringLiteral("O'Neil's")};
    QTest::newRow("a percent sign is text")
        << QStringLiteral("0% c") << QStringList{QStringLiteral("O'Neil's")};
    QTest::newRow("a percent sign is no wildcard") << QStringLiteral("n%") << QStringList{QString()};
    QTest::newRow("an underscore is no wildcard") << QStringLiteral("_") << QStringList{QString()};
    QTest::newRow("surrounding blanks are not looked for")
        << QStringLiteral("  party  ") << QStringList{QStringLiteral("Party")};
    QTest::newRow("nothing found: one blank row") << QStringLiteral("zzz") << QStringList{QString()};
    QTest::newRow("blanks alone search nothing") << QStringLiteral("   ") << kEverySet;
}

void TestMainFormSearch::searchFindsSets() {
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    addCatalogue();
    open();
    search(text, expected);
    QCOMPARE(form->CurrentSetKey, ToLong(form->DataGrid1->TextMatrix(1, 0)));
    // Emptying the box brings every set back.
    search(QString(), kEverySet);
}

void TestMainFormSearch::searchCombinesWithFilter() {
    office = addCatalogue();
    open();
    form->ApplyFilter(office, 0, 0);
    QCOMPARE(GridColumn(form->DataGrid1, 1), (QStringList{QStringLiteral("Office"), QStringLiteral("Gala")}));
    // Within the filter: the search finds Gala's garment, not the set "Été à Paris" outside it.
    search(QStringLiteral("été"), {QStringLiteral("Gala")});
    QVERIFY(form->SetQuery.startsWith(MainForm::BaseQuery() + QStringLiteral(" where DestinationKey=") +
                                      QString::number(office) + QStringLiteral(" AND (")));
    // Leaving the filter keeps the search.
    form->ApplyFilter(0, 0, 0);
    QCOMPARE(GridColumn(form->DataGrid1, 1),
             (QStringList{QStringLiteral("Été à Paris"), QStringLiteral("Gala")}));
    // A refresh (as after a delete) keeps both.
    form->ApplyFilter(office, 0, 0);
    form->RefreshSetList();
    QCOMPARE(GridColumn(form->DataGrid1, 1), QStringList{QStringLiteral("Gala")});
    // So does the header sort: Kit ascending over what the search found.
    search(QString(), {QStringLiteral("Office"), QStringLiteral("Gala")});
    ClickHeader(form->DataGrid1, 1);
    QCOMPARE(GridColumn(form->DataGrid1, 1), (QStringList{QStringLiteral("Gala"), QStringLiteral("Office")}));
    search(QStringLiteral("a"), {QStringLiteral("Gala")});
}

void TestMainFormSearch::shownSetStaysCurrentWhileFound() {
    addCatalogue();
    open();
    const int party = ToLong(form->DataGrid1->TextMatrix(3, 0));
    ClickRow(form->DataGrid1, 3);
    QCOMPARE(form->CurrentSetKey, party);
    form->calls.clear();
    // "a" finds Paris, Party, Beach, Gala: Party stays current and is not shown again.
    search(QStringLiteral("a"), {QStringLiteral("Été à Paris"), QStringLiteral("Party"),
                                 QStringLiteral("Beach"), QStringLiteral("Gala")});
    QCOMPARE(form->DataGrid1->Row(), 2);
    QCOMPARE(form->CurrentSetKey, party);
    QCOMPARE(form->calls, QStringList());
    // A search that hides it shows the first set found.
    search(QStringLiteral("shorts"), {QStringLiteral("Beach")});
    const int beach = ToLong(form->DataGrid1->TextMatrix(1, 0));
    QCOMPARE(form->CurrentSetKey, beach);
    QVERIFY(form->calls.contains(QStringLiteral("show:%1").arg(beach)));
    QVERIFY(form->frmSet->title().endsWith(QStringLiteral(": Beach")));
}

void TestMainFormSearch::escapeEmptiesTheBoxAndRestoresTheList() {
    addCatalogue();
    open();
    search(QStringLiteral("party"), {QStringLiteral("Party")});
    QTest::keyClick(form->txtSearch, Qt::Key_Escape);
    // At once, without the pause of typing.
    QCOMPARE(form->txtSearch->text(), QString());
    QCOMPARE(GridColumn(form->DataGrid1, 1), kEverySet);
    QVERIFY(form->isVisible());
    // A search typed and not yet applied is dropped as well.
    QTest::keyClicks(form->txtSearch, QStringLiteral("beach"));
    QTest::keyClick(form->txtSearch, Qt::Key_Escape);
    QTest::qWait(SearchBox::kDelayMs * 2);
    QCOMPARE(GridColumn(form->DataGrid1, 1), kEverySet);
    // Enter applies at once and hands the keys to the list.
    QTest::keyClicks(form->txtSearch, QStringLiteral("gala"));
    QTest::keyClick(form->txtSearch, Qt::Key_Return);
    QCOMPARE(GridColumn(form->DataGrid1, 1), QStringList{QStringLiteral("Gala")});
    QVERIFY(form->DataGrid1->hasFocus());
}

void TestMainFormSearch::ctrlFGoesToTheSearchBox() {
    addCatalogue();
    open();
    search(QStringLiteral("party"), {QStringLiteral("Party")});
    form->DataGrid1->setFocus();
    QVERIFY(form->DataGrid1->hasFocus());
    QTest::keyClick(form->DataGrid1, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(form->txtSearch->hasFocus());
    QCOMPARE(form->txtSearch->selectedText(), QStringLiteral("party"));
    // Typing replaces the selected search.
    QTest::keyClicks(form->txtSearch, QStringLiteral("beach"));
    QTRY_COMPARE(GridColumn(form->DataGrid1, 1), QStringList{QStringLiteral("Beach")});
}

void TestMainFormSearch::captionNamesTheSearch() {
    open();
    QCOMPARE(form->txtSearch->placeholderText(), QStringLiteral("Search"));
    QCOMPARE(form->mnuFind->text(), QStringLiteral("Search"));
    form.reset();
    CaptionText[39] = QStringLiteral("Поиск");
    open();
    QCOMPARE(form->txtSearch->placeholderText(), QStringLiteral("Поиск"));
    QCOMPARE(form->mnuFind->text(), QStringLiteral("Поиск"));
    QCOMPARE(form->mnuFind->shortcut(), QKeySequence(QKeySequence::Find));
}

QTEST_MAIN(TestMainFormSearch)
#include "tst_MainForm_search.moc"
