// The routines that fill and read widgets from the database, and the question box.
#include "StorageFixture.h"
#include "controls/FlexGrid.h"
#include "core/Boxes.h"
#include "core/FillControls.h"
#include "platform/AppError.h"
#include "storage/DataAccess.h"
#include "storage/Recordset.h"

#include <QComboBox>
#include <QDateTime>
#include <QListWidget>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

// init gives each test a fresh StorageCase seeded by SeedCatalogue, and cleanup drops it, so no
// test sees rows another one inserted.
class TestFillControls : public QObject {
    Q_OBJECT
    std::unique_ptr<StorageCase> c;

private slots:
    void init() {
        c = std::make_unique<StorageCase>();
        SeedCatalogue(c->db());
    }
    void cleanup() { c.reset(); }

    void askYesNo_data();
    void askYesNo();
    void fillLookupCombo();
    void lookupComboSortsAsTheCollation();
    void lookupComboTakesLaterEdits();
    void selectAndReadComboAndListKeys();
    void fillGrid();
    void gridKeepsItsTextsApartFromTheRecordset();
};

// Each row gives the title passed in, the answer the fixture's dialogs return, the title the box
// must show and the result; a null title is shown as "Yes or not".
void TestFillControls::askYesNo_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("shownTitle");
    QTest::addColumn<bool>("result");
    QTest::newRow("yes") << u"Delete garment"_s << int(platform::vbYes) << u"Delete garment"_s << true;
    QTest::newRow("no") << u"Delete garment"_s << int(platform::vbNo) << u"Delete garment"_s << false;
    QTest::newRow("untitled") << QString() << int(platform::vbYes) << u"Yes or not"_s << true;
}

void TestFillControls::askYesNo() {
    QFETCH(QString, title);
    QFETCH(int, answer);
    QFETCH(QString, shownTitle);
    QFETCH(bool, result);
    // The fixture is told which answer to give, and the request it recorded last is then read
    // back.
    c->dialogs.answer(answer);
    QCOMPARE(AskYesNo(u"Are you sure?"_s, title), result);
    const platform::MessageRequest& m = c->dialogs.messages.last();
    QCOMPARE(m.prompt, u"Are you sure?"_s);
    QCOMPARE(m.style, 292);
    QCOMPARE(m.title, shownTitle);
    QVERIFY(!m.helpTopic.isEmpty());
}

void TestFillControls::fillLookupCombo() {
    RawDb(c->db()).exec(
        u"INSERT INTO Destination (Destination) VALUES (''), ('   '), (NULL), (' Beach'), ('apéritif')"_s);
    QComboBox combo;
    combo.addItem(u"old"_s, 42);
    FillLookupCombo(&combo, u"Destination"_s, u"Destination"_s, u"   ---- All -----"_s, QString());
    QStringList texts;
    QList<int> keys;
    for (int i = 0; i < combo.count(); ++i) {
        texts << combo.itemText(i);
        keys << combo.itemData(i).toInt();
    }
    QCOMPARE(texts,
             QStringList({u"   ---- All -----"_s, u" Beach"_s, u"apéritif"_s, u"Office"_s, u"Party"_s}));
    QCOMPARE(keys, QList<int>({0, 6, 7, 1, 2}));

    // An empty prompt adds no prompt item, and "PKey" is given as the key field, so the two seeded
    // temperatures fill the combo alone.
    FillLookupCombo(&combo, u"Temperature"_s, u"Temperature"_s, QString(), u"PKey"_s);
    QCOMPARE(combo.count(), 2);
    QCOMPARE(combo.itemText(0), u"Warm"_s);
    QCOMPARE(combo.itemData(1).toInt(), 2);
    QVERIFY(c->dialogs.messages.isEmpty());
}

// The combo's order is the one SQLite gives "order by" with the connection's collation, also where
// letters beyond ASCII decide it.
void TestFillControls::lookupComboSortsAsTheCollation() {
    // The mix of case, accents, ß against SS, digits and punctuation covers cases where a plain
    // code-point order could differ from the collation.
    RawDb(c->db()).exec(u"INSERT INTO Destination (Destination) VALUES ('Ölberg'), ('oak'), ('Zelt'), ('éclair'), "
                        u"('Eagle'), ('ärmel'), ('Beach'), ('beacon'), ('Straße'), ('STRASSE'), ('Éa'), ('Ea'), "
                        u"('office b'), ('Officer'), ('10 km'), ('~ tilde'), ('Ä')"_s);
    Recordset rs;
    // The expected order comes from SQLite itself, so the test holds whatever collation the
    // connection uses.
    OpenRecordset(rs, u"select Destination from Destination order by Destination"_s);
    QStringList expected;
    for (; !rs.EOF(); rs.MoveNext())
        expected << rs.Value(0).toString();
    QComboBox combo;
    FillLookupCombo(&combo, u"Destination"_s, u"Destination"_s, QString(), QString());
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i)
        texts << combo.itemText(i);
    QCOMPARE(texts, expected);
}

void TestFillControls::lookupComboTakesLaterEdits() {
    QComboBox combo;
    FillLookupCombo(&combo, u"Destination"_s, u"Destination"_s, u"   ---- All -----"_s, QString());
    QCOMPARE(combo.currentIndex(), 0);
    combo.addItem(u"Typed"_s, 99);
    // After the fill the combo is [All, Office, Party]; adding Typed and inserting First makes
    // [All, First, Office, Party, Typed], which puts key 99 at index 4.
    combo.insertItem(1, u"First"_s, 98);
    QCOMPARE(combo.count(), 5);
    QCOMPARE(combo.itemText(1), u"First"_s);
    QCOMPARE(SelectComboItem(&combo, 99), 4);
    QCOMPARE(combo.currentText(), u"Typed"_s);
    QCOMPARE(ComboItemKey(&combo), 99);
    combo.setItemText(4, u"Renamed"_s);
    // With First removed the combo is [All, Office, Party, Renamed], so key 2 is now found at
    // index 2: the lookup reads the combo's current items.
    combo.removeItem(1);
    QCOMPARE(combo.itemText(3), u"Renamed"_s);
    QCOMPARE(SelectComboItem(&combo, 2), 2);
    QCOMPARE(combo.currentText(), u"Party"_s);
    // A refill replaces whatever was added.
    FillLookupCombo(&combo, u"Destination"_s, u"Destination"_s, QString(), QString());
    // The refill without a prompt leaves only Office and Party, so the hand-added key 99 is no
    // longer found.
    QCOMPARE(combo.count(), 2);
    QCOMPARE(SelectComboItem(&combo, 99), -1);
}

void TestFillControls::selectAndReadComboAndListKeys() {
    QComboBox combo;
    combo.addItem(u"   ---- All -----"_s, 0);
    combo.addItem(u"Office"_s, 1);
    combo.addItem(u"Party"_s, 2);
    QCOMPARE(SelectComboItem(&combo, 2), 2);
    QCOMPARE(ComboItemKey(&combo), 2);
    // A key given as the text "1" selects index 1 like the number would.
    QCOMPARE(SelectComboItem(&combo, u"1"_s), 1);
    QCOMPARE(SelectComboItem(&combo, 9), -1);
    // A key that is not found clears the current item, after which ComboItemKey reads 0.
    QCOMPARE(combo.currentIndex(), -1);
    QCOMPARE(ComboItemKey(&combo), 0);
    // Text that is not a number and a null value both act as key 0, selecting the prompt at index
    // 0.
    QCOMPARE(SelectComboItem(&combo, u"not a key"_s), 0); // taken as 0
    QCOMPARE(SelectComboItem(&combo, QVariant()), 0);

    // The list gives 0 when it is empty and when no row is current, and otherwise the current
    // item's Qt::UserRole data.
    QListWidget list;
    QCOMPARE(ListItemKey(&list), 0);
    for (int k : {5, 7}) {
        auto* item = new QListWidgetItem(QString::number(k), &list);
        item->setData(Qt::UserRole, k);
    }
    QCOMPARE(ListItemKey(&list), 0);
    list.setCurrentRow(1);
    QCOMPARE(ListItemKey(&list), 7);
}

void TestFillControls::fillGrid() {
    Recordset rs;
    OpenRecordset(
        rs,
        u"SELECT Cloth.Pkey, Cloth.Cloth, Cloth.Cost, Cloth.DateBuy, Category.Category, CountSets.CountSets"
        u" FROM (Cloth LEFT JOIN Category ON Cloth.CategoryKey = Category.PKey)"
        u" LEFT JOIN CountSets ON Cloth.Pkey = CountSets.Component ORDER BY Cloth.Pkey"_s);
    FlexGrid grid;
    grid.SetCols(9);
    grid.SetRows(20);
    // The 9 columns and 20 rows set beforehand do not survive: the fill sizes the grid to 3
    // records plus the header row and to the 6 fields.
    FillGrid(rs, &grid, false);
    QCOMPARE(grid.Rows(), 4);
    QCOMPARE(grid.Cols(), 6);
    QStringList header;
    QList<int> widths;
    for (int i = 0; i < grid.Cols(); ++i) {
        header << grid.TextMatrix(0, i);
        widths << grid.ColWidth(i);
    }
    QCOMPARE(header,
             QStringList({u"PKey"_s, u"Cloth"_s, u"Cost"_s, u"DateBuy"_s, u"Category"_s, u"CountSets"_s}));
    // Cloth and Category get 1700 twips; the other columns get 1200.
    QCOMPARE(widths, QList<int>({1200, 1700, 1200, 1200, 1700, 1200}));
    auto row = [&grid](int r) {
        QStringList cells;
        for (int i = 0; i < grid.Cols(); ++i)
            cells << grid.TextMatrix(r, i);
        return cells;
    };
    QCOMPARE(row(1),
             QStringList({u"1"_s, u"Blue shirt"_s, u"12.5"_s, u"05 Mar 2024"_s, u"Shirts"_s, u"2"_s}));
    // Null numbers show 0, Null text and dates show nothing.
    QCOMPARE(row(3), QStringList({u"3"_s, u"Scarf"_s, u"0"_s, QString(), QString(), u"0"_s}));

    // The true flag shows dates with their time, in a different format from the date-only cells
    // above.
    FillGrid(rs, &grid, true);
    QCOMPARE(grid.TextMatrix(2, 3), u"20-Nov-2023 14:30"_s);

    // An empty result still has its header row, and a blank added row shows 0 in number columns.
    OpenRecordset(rs, u"select * from KitUsing where KitKey=3 order by dateusing"_s);
    // The query finds no rows, so the only data row is the blank one added here: 0 in number
    // columns, nothing in text.
    rs.AddNew();
    FillGrid(rs, &grid, false);
    QCOMPARE(grid.Rows(), 2);
    QCOMPARE(row(1), QStringList({u"0"_s, QString(), u"0"_s}));
    rs.Close();
    // A closed recordset makes FillGrid throw AppError, and the check after it shows no message
    // box was shown.
    QVERIFY_THROWS_EXCEPTION(AppError, FillGrid(rs, &grid, false));
    QVERIFY(c->dialogs.messages.isEmpty());
}

// The grid shows the rows as they were filled: neither a later change of the recordset nor one of
// a cell of the grid changes the other cells.
void TestFillControls::gridKeepsItsTextsApartFromTheRecordset() {
    Recordset rs;
    OpenRecordset(rs, u"SELECT PKey, Cloth FROM Cloth ORDER BY PKey"_s);
    FlexGrid grid;
    FillGrid(rs, &grid, false);
    rs.MoveFirst();
    rs.SetValue(u"Cloth"_s, u"Changed"_s);
    // Neither the changed value nor the added record reaches the grid, which keeps its 4 rows and
    // the filled text.
    rs.AddNew();
    QCOMPARE(grid.Rows(), 4);
    QCOMPARE(grid.TextMatrix(1, 1), u"Blue shirt"_s);
    grid.SetTextMatrix(2, 1, u"Edited"_s);
    QCOMPARE(grid.TextMatrix(1, 1), u"Blue shirt"_s);
    QCOMPARE(grid.TextMatrix(2, 1), u"Edited"_s);
    QCOMPARE(grid.TextMatrix(3, 0), u"3"_s);
    // Growing to 5 rows keeps the filled texts and adds a blank row.
    grid.SetRows(5);
    QCOMPARE(grid.TextMatrix(3, 1), u"Scarf"_s);
    QCOMPARE(grid.TextMatrix(4, 1), QString());
    // The grid edit did not write back into the recordset, which still holds its own change.
    rs.MoveFirst();
    QCOMPARE(rs.Value(u"Cloth"_s).toString(), u"Changed"_s);
}

QTEST_MAIN(TestFillControls)
#include "tst_FillControls.moc"
