// The single-statement routines, the conversions, the question box and the widget fillers.
#include "StorageFixture.h"
#include "controls/FlexGrid.h"
#include "platform/AppError.h"
#include "storage/DataAccess.h"
#include "storage/Recordset.h"

#include <QComboBox>
#include <QDateTime>
#include <QListWidget>
#include <QLocale>
#include <QScopeGuard>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

// Each test case gets a fresh data folder with the catalogue seeded in init, so the expected keys
// and counts below hold. Results are read back through RawDb, which goes around the layer under
// test.
class TestDataAccess : public QObject {
    Q_OBJECT
    std::unique_ptr<StorageCase> c;

private slots:
    void init() {
        c = std::make_unique<StorageCase>();
        SeedCatalogue(c->db());
    }
    void cleanup() { c.reset(); }

    void awkwardValuesRoundTrip_data();
    void awkwardValuesRoundTrip();
    void findKeyComparesWithoutRegardToCase_data();
    void findKeyComparesWithoutRegardToCase();
    void deleteRecordDeletesOnlyItsRow();
    void failuresShowTheirOwnBox();
    void conversions_data();
    void conversions();
    void askYesNo_data();
    void askYesNo();
    void fillLookupCombo();
    void selectAndReadComboAndListKeys();
    void fillGrid();
};

// The rows cover apostrophes, double quotes, a text shaped like a second statement, non-Latin
// scripts, leading and trailing blanks, and one very long text.
void TestDataAccess::awkwardValuesRoundTrip_data() {
    QTest::addColumn<QString>("value");
    QTest::newRow("apostrophe") << u"Friday's dress"_s;
    QTest::newRow("only apostrophes") << u"''' '"_s;
    QTest::newRow("double quotes") << u"the \"good\" coat"_s;
    QTest::newRow("semicolon and statement") << u"x'); DROP TABLE Kit; --"_s;
    QTest::newRow("non-Latin") << u"Платье «лето» 夏のドレス Ελληνικά"_s;
    QTest::newRow("blanks kept") << u"  two  blanks  "_s;
    QString big;
    // The loop appends numbered lines until the text is at least 100,000 characters long.
    // left(100000) then cuts it to exactly that length.
    for (int i = 0; big.size() < 100000; ++i)
        big += QStringLiteral("line %1 it's \"quoted\"; ünï\n").arg(i);
    QTest::newRow("100,000 characters") << big.left(100000);
}

// Each value is inserted, read back directly to prove it was stored unchanged, then renamed by
// appending "'s". That sends a further apostrophe through the update path as well.
void TestDataAccess::awkwardValuesRoundTrip() {
    QFETCH(QString, value);
    const int key = InsertValue(u"Category"_s, u"Category"_s, value);
    // The seeded catalogue already holds Category keys 1 and 2, so the first insert gets 3.
    QCOMPARE(key, 3);
    RawDb db(c->db());
    QCOMPARE(db.scalar(u"SELECT Category FROM Category WHERE PKey=3"_s).toString(), value);
    QCOMPARE(FindKey(u"Category"_s, u"Category"_s, value), key);

    const QString renamed = value + u"'s"_s;
    QVERIFY(UpdateValue(u"Category"_s, u"Category"_s, renamed, key));
    QCOMPARE(db.scalar(u"SELECT Category FROM Category WHERE PKey=3"_s).toString(), renamed);
    QCOMPARE(FindKey(u"Category"_s, u"Category"_s, renamed), key);
    // FindKey answers -1 when no row matches, which keeps "not found" apart from the 0 it returns
    // on failure.
    QCOMPARE(FindKey(u"Category"_s, u"Category"_s, value), -1);
    // Kit still holds its three seeded rows, so the row shaped like "DROP TABLE Kit" was stored as
    // text and not run.
    QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM Kit"_s).toInt(), 3);
    QVERIFY(c->dialogs.messages.isEmpty());
}

// Matching ignores letter case in accented, Cyrillic and Greek text as well as ASCII. Any other
// difference, including a trailing blank, is not trimmed away and makes no match.
void TestDataAccess::findKeyComparesWithoutRegardToCase_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("found");
    QTest::newRow("ascii") << u"Friday's DRESS"_s << u"friday's dress"_s << true;
    QTest::newRow("accents") << u"ÉTÉ d'or"_s << u"été D'OR"_s << true;
    QTest::newRow("cyrillic") << u"ПЛАТЬЕ"_s << u"платье"_s << true;
    QTest::newRow("greek") << u"Χειμώνας"_s << u"ΧΕΙΜΏΝΑΣ"_s << true;
    QTest::newRow("other text") << u"Coat"_s << u"Coats"_s << false;
    QTest::newRow("trailing blank counts") << u"Coat"_s << u"Coat "_s << false;
}

void TestDataAccess::findKeyComparesWithoutRegardToCase() {
    QFETCH(QString, stored);
    QFETCH(QString, asked);
    QFETCH(bool, found);
    const int key = InsertValue(u"Location"_s, u"Location"_s, stored);
    QCOMPARE(FindKey(u"Location"_s, u"Location"_s, asked), found ? key : -1);
    QVERIFY(c->dialogs.messages.isEmpty());
}

// Deleting Kit 2 leaves Kits 1 and 3 and also its two KitSet rows, so the delete does not reach
// into component rows.
void TestDataAccess::deleteRecordDeletesOnlyItsRow() {
    QVERIFY(DeleteRecord(u"Kit"_s, 2));
    RawDb db(c->db());
    QCOMPARE(db.rows(u"SELECT PKey FROM Kit ORDER BY PKey"_s), QList<QVariantList>({{1}, {3}}));
    QCOMPARE(db.scalar(u"SELECT COUNT(*) FROM KitSet WHERE KitKey=2"_s).toInt(), 2);
    // A key with no row still returns true and shows no box.
    QVERIFY(DeleteRecord(u"Kit"_s, 77)); // no such row: nothing to do, no error
    // Keys keep growing after a delete.
    QVERIFY(DeleteRecord(u"Temperature"_s, 2));
    QCOMPARE(InsertValue(u"Temperature"_s, u"Temperature"_s, u"Hot"_s), 3);
    QVERIFY(c->dialogs.messages.isEmpty());
}

// Each routine shows its own OK-only box on failure. InsertValue shows the database's description
// alone and returns 0. UpdateValue and DeleteRecord show fixed texts and return false. FindKey
// shows a connect error with its statement, then "Error find in database", and returns 0.
void TestDataAccess::failuresShowTheirOwnBox() {
    QCOMPARE(InsertValue(u"Nowhere"_s, u"Nowhere"_s, u"x"_s), 0);
    QCOMPARE(c->dialogs.lastMessage(), u"no such table: Nowhere"_s); // the description alone
    QVERIFY(!UpdateValue(u"Category"_s, u"Missing"_s, u"x"_s, 1));
    QCOMPARE(c->dialogs.lastMessage(), u"Error update"_s);
    QVERIFY(!DeleteRecord(u"Nowhere"_s, 1));
    QCOMPARE(c->dialogs.lastMessage(), u"Error delete"_s);
    QCOMPARE(FindKey(u"Category"_s, u"Missing"_s, u"x"_s), 0);
    // The first three prompts belong to the insert, update and delete failures. The remaining two
    // both come from the single FindKey call.
    QCOMPARE(
        c->prompts().mid(3),
        QStringList({u"Error connect: Select PKey from Category where Missing='x' no such column: Missing"_s,
                     u"Error find in database"_s}));
    for (const platform::MessageRequest& m : c->dialogs.messages)
        QCOMPARE(m.style, int(platform::vbOKOnly));
    // A second statement smuggled into a text is refused, not run.
    Recordset rs;
    // The text holds a second statement after the semicolon. The recordset stays closed and the
    // Kit rows survive, so neither statement ran.
    OpenRecordset(rs, u"select * from Kit; delete from Kit"_s);
    QVERIFY(!rs.IsOpen());
    QCOMPARE(RawDb(c->db()).scalar(u"SELECT COUNT(*) FROM Kit"_s).toInt(), 3);
}

// Null becomes empty text for NzText and 0 for NzNumber, while text passes through NzNumber
// unchanged. QuoteSql doubles each apostrophe, so "''" becomes four. ToLong rounds exact halves to
// even: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2 and "7.5" gives 8, but 2.51 gives 3. Number text
// with surrounding blanks still parses.
void TestDataAccess::conversions_data() {
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("nzText");
    QTest::addColumn<QVariant>("nzNumber");
    QTest::addColumn<QString>("quoted");
    QTest::addColumn<double>("asDouble");
    QTest::addColumn<int>("asLong");
    const QVariant null;
    QTest::newRow("null") << null << QVariant(QString()) << QVariant(0) << QString() << 0.0 << 0;
    QTest::newRow("text") << QVariant(u"It's"_s) << QVariant(u"It's"_s) << QVariant(u"It's"_s) << u"It''s"_s
                          << 0.0 << 0;
    QTest::newRow("two apostrophes") << QVariant(u"''"_s) << QVariant(u"''"_s) << QVariant(u"''"_s)
                                     << u"''''"_s << 0.0 << 0;
    QTest::newRow("number text") << QVariant(u" 12.5 "_s) << QVariant(u" 12.5 "_s) << QVariant(u" 12.5 "_s)
                                 << u" 12.5 "_s << 12.5 << 12;
    QTest::newRow("half down to even")
        << QVariant(2.5) << QVariant(2.5) << QVariant(2.5) << u"2.5"_s << 2.5 << 2;
    QTest::newRow("half up to even") << QVariant(3.5) << QVariant(3.5) << QVariant(3.5) << u"3.5"_s << 3.5
                                     << 4;
    QTest::newRow("negative half") << QVariant(-2.5) << QVariant(-2.5) << QVariant(-2.5) << u"-2.5"_s << -2.5
                                   << -2;
    QTest::newRow("text half") << QVariant(u"7.5"_s) << QVariant(u"7.5"_s) << QVariant(u"7.5"_s) << u"7.5"_s
                               << 7.5 << 8;
    QTest::newRow("above one half") << QVariant(2.51) << QVariant(2.51) << QVariant(2.51) << u"2.51"_s << 2.51
                                    << 3;
    QTest::newRow("integer") << QVariant(42) << QVariant(42) << QVariant(42) << u"42"_s << 42.0 << 42;
    QTest::newRow("blank") << QVariant(u""_s) << QVariant(u""_s) << QVariant(u""_s) << u""_s << 0.0 << 0;
    QTest::newRow("too large for a key")
        << QVariant(1e12) << QVariant(1e12) << QVariant(1e12) << u"1e+12"_s << 1e12 << 0;
}

void TestDataAccess::conversions() {
    QFETCH(QVariant, value);
    QFETCH(QVariant, nzText);
    QFETCH(QVariant, nzNumber);
    QFETCH(QString, quoted);
    QFETCH(double, asDouble);
    QFETCH(int, asLong);
    QCOMPARE(NzText(value), nzText);
    QCOMPARE(NzNumber(value), nzNumber);
    QCOMPARE(QuoteSql(value), quoted);
    QCOMPARE(ToDouble(value), asDouble);
    QCOMPARE(ToLong(value), asLong);
}

// Only a scripted vbYes makes AskYesNo return true. An empty title is replaced by "Yes or not" in
// the box.
void TestDataAccess::askYesNo_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("shownTitle");
    QTest::addColumn<bool>("result");
    QTest::newRow("yes") << u"Delete garment"_s << int(platform::vbYes) << u"Delete garment"_s << true;
    QTest::newRow("no") << u"Delete garment"_s << int(platform::vbNo) << u"Delete garment"_s << false;
    QTest::newRow("untitled") << QString() << int(platform::vbYes) << u"Yes or not"_s << true;
}

void TestDataAccess::askYesNo() {
    QFETCH(QString, title);
    QFETCH(int, answer);
    QFETCH(QString, shownTitle);
    QFETCH(bool, result);
    c->dialogs.answer(answer);
    QCOMPARE(AskYesNo(u"Are you sure?"_s, title), result);
    const platform::MessageRequest& m = c->dialogs.messages.last();
    QCOMPARE(m.prompt, u"Are you sure?"_s);
    QCOMPARE(m.style, 292);
    QCOMPARE(m.title, shownTitle);
    QVERIFY(!m.helpTopic.isEmpty());
}

// Five Destination rows are added after the two seeded ones, so they take keys 3 to 7. The empty,
// blank-only and NULL texts are left out of the combo. " Beach" keeps its leading blank and has
// key 6; "apéritif" has key 7.
void TestDataAccess::fillLookupCombo() {
    RawDb(c->db()).exec(
        u"INSERT INTO Destination (Destination) VALUES (''), ('   '), (NULL), (' Beach'), ('apéritif')"_s);
    QComboBox combo;
    combo.addItem(u"old"_s, 42);
    // The earlier "old" item is cleared. The given first text becomes an entry with key 0 at the
    // top.
    FillLookupCombo(&combo, u"Destination"_s, u"Destination"_s, u"   ---- All -----"_s, QString());
    QStringList texts;
    QList<int> keys;
    for (int i = 0; i < combo.count(); ++i) {
        texts << combo.itemText(i);
        keys << combo.itemData(i).toInt();
    }
    // "apéritif" sorts before "Office", which plain byte order would not do, since lowercase
    // letters follow uppercase ones there.
    QCOMPARE(texts,
             QStringList({u"   ---- All -----"_s, u" Beach"_s, u"apéritif"_s, u"Office"_s, u"Party"_s}));
    QCOMPARE(keys, QList<int>({0, 6, 7, 1, 2}));

    // With no first-item text no extra entry is added, and ordering by PKey puts key 1, "Warm",
    // first.
    FillLookupCombo(&combo, u"Temperature"_s, u"Temperature"_s, QString(), u"PKey"_s);
    QCOMPARE(combo.count(), 2);
    QCOMPARE(combo.itemText(0), u"Warm"_s);
    QCOMPARE(combo.itemData(1).toInt(), 2);
    QVERIFY(c->dialogs.messages.isEmpty());
}

// SelectComboItem finds the item whose data equals the key, given as a number or as text, and
// returns its index. An unknown key clears the selection to -1, after which ComboItemKey answers
// 0. Non-numeric text and null are both taken as key 0, which selects the "All" item at index 0.
void TestDataAccess::selectAndReadComboAndListKeys() {
    QComboBox combo;
    combo.addItem(u"   ---- All -----"_s, 0);
    combo.addItem(u"Office"_s, 1);
    combo.addItem(u"Party"_s, 2);
    QCOMPARE(SelectComboItem(&combo, 2), 2);
    QCOMPARE(ComboItemKey(&combo), 2);
    QCOMPARE(SelectComboItem(&combo, u"1"_s), 1);
    QCOMPARE(SelectComboItem(&combo, 9), -1);
    QCOMPARE(combo.currentIndex(), -1);
    QCOMPARE(ComboItemKey(&combo), 0);
    QCOMPARE(SelectComboItem(&combo, u"not a key"_s), 0); // taken as 0
    QCOMPARE(SelectComboItem(&combo, QVariant()), 0);

    QListWidget list;
    // ListItemKey answers 0 both for an empty list and for items with none current. Once a row is
    // current it returns that row's UserRole data.
    QCOMPARE(ListItemKey(&list), 0);
    for (int k : {5, 7}) {
        auto* item = new QListWidgetItem(QString::number(k), &list);
        item->setData(Qt::UserRole, k);
    }
    QCOMPARE(ListItemKey(&list), 0);
    list.setCurrentRow(1);
    QCOMPARE(ListItemKey(&list), 7);
}

// The grid's preset 9 columns and 20 rows are replaced by the result's shape: one header row plus
// three data rows, and six columns.
void TestDataAccess::fillGrid() {
    Recordset rs;
    OpenRecordset(
        rs,
        u"SELECT Cloth.Pkey, Cloth.Cloth, Cloth.Cost, Cloth.DateBuy, Category.Category, CountSets.CountSets"
        u" FROM (Cloth LEFT JOIN Category ON Cloth.CategoryKey = Category.PKey)"
        u" LEFT JOIN CountSets ON Cloth.Pkey = CountSets.Component ORDER BY Cloth.Pkey"_s);
    FlexGrid grid;
    grid.SetCols(9);
    grid.SetRows(20);
    FillGrid(rs, &grid, false);
    QCOMPARE(grid.Rows(), 4);
    QCOMPARE(grid.Cols(), 6);
    QStringList header;
    QList<int> widths;
    for (int i = 0; i < grid.Cols(); ++i) {
        header << grid.TextMatrix(0, i);
        widths << grid.ColWidth(i);
    }
    // The header spells PKey although the query writes Cloth.Pkey.
    QCOMPARE(header,
             QStringList({u"PKey"_s, u"Cloth"_s, u"Cost"_s, u"DateBuy"_s, u"Category"_s, u"CountSets"_s}));
    // Text columns get width 1700 and the others 1200.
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

    // With the last argument true, dates are shown with their time in a different format.
    FillGrid(rs, &grid, true);
    QCOMPARE(grid.TextMatrix(2, 3), u"20-Nov-2023 14:30"_s);

    // An empty result still has its header row, and a blank added row shows 0 in number columns.
    OpenRecordset(rs, u"select * from KitUsing where KitKey=3 order by dateusing"_s);
    rs.AddNew();
    FillGrid(rs, &grid, false);
    QCOMPARE(grid.Rows(), 2);
    QCOMPARE(row(1), QStringList({u"0"_s, QString(), u"0"_s}));
    rs.Close();
    // A closed recordset makes FillGrid throw AppError instead of showing a box, so no message was
    // recorded.
    QVERIFY_THROWS_EXCEPTION(AppError, FillGrid(rs, &grid, false));
    QVERIFY(c->dialogs.messages.isEmpty());
}

QTEST_MAIN(TestDataAccess)
#include "tst_dataaccess.moc"
