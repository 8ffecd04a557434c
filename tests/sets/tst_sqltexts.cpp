// Every SQL text the program issues, through the translator, against the pristine schema; the
// stores' texts are taken from the stores.
#include "StorageFixture.h"
#include "sets/SetStore.h"
#include "storage/DataAccess.h"
#include "storage/Database.h"
#include "storage/Recordset.h"
#include "storage/SqlTranslator.h"

#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
// The garment list's select with no filter or order; rows add their own WHERE and ORDER BY after
// it. CountSets and CountUsing are left-joined on Component, so a garment matched in neither gets
// null counts, as Scarf does below.
const QString kGarmentList =
    u"SELECT Cloth.Pkey, Cloth.Cloth, Category.Category, Location.Location, "
    u"CountUsing.CountUsing, CountSets.CountSets"
    u" FROM (((Cloth LEFT JOIN Location ON Cloth.LocationKey = Location.PKey) LEFT JOIN "
    u"Category ON Cloth.CategoryKey = Category.PKey)"
    u" LEFT JOIN CountSets ON Cloth.Pkey = CountSets.Component) LEFT JOIN CountUsing ON "
    u"Cloth.Pkey = CountUsing.Component "_s;
// Ends at "COMPONENT =", so a garment key is appended directly, for example "12" or "1".
const QString kWearDates =
    u"SELECT distinct  KitUsing.DateUsing  FROM KitSet righT JOIN KitUsing ON KitSet.KitKey = "
    u"KitUsing.KitKey Where KitSet.COMPONENT ="_s;

// The rows of a query straight through SQLite, sorted when the query does not order them itself.
QList<QVariantList> RowsOf(RawDb& db, const QString& sql) {
    QList<QVariantList> rows = db.rows(sql);
    // A query with its own order keeps that order, so the order itself is tested. Any "order by"
    // in the text, even inside a quoted value, counts as ordered.
    if (!sql.contains(u"order by"_s, Qt::CaseInsensitive))
        std::sort(rows.begin(), rows.end(), [](const QVariantList& a, const QVariantList& b) {
            // Rows compare as their values joined with '|' as text, so 10 sorts before 2 and null
            // becomes empty. This only needs to give both result sets the same order, not a
            // numeric one.
            return QStringList(QVariant(a).toStringList()).join(u'|') <
                   QStringList(QVariant(b).toStringList()).join(u'|');
        });
    return rows;
}
} // namespace

class TestSqlTexts : public QObject {
    Q_OBJECT
    std::unique_ptr<StorageCase> c;

private slots:
    // init runs before every data row, so each row gets a new StorageCase seeded again, and the
    // insert, update and delete rows never see each other's changes.
    void init() {
        c = std::make_unique<StorageCase>();
        SeedCatalogue(c->db());
    }
    void cleanup() { c.reset(); }

    void translation_data();
    void translation();
    void programQueries_data();
    void programQueries();
    void programStatements_data();
    void programStatements();
    void upgradeStatementsOnTheOlderLayout();
    void rightJoinTurnedGivesTheSameRows_data();
    void rightJoinTurnedGivesTheSameRows();
    void listsReadTheIndexes_data();
    void listsReadTheIndexes();
};

void TestSqlTexts::translation_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("expected");
    // TOP n is removed and LIMIT n is added at the very end, after ORDER BY.
    QTest::newRow("top 1") << u"select top 1 PKey from Cloth order by PKey desc"_s
                           << QStringList{u"select PKey from Cloth order by PKey desc LIMIT 1"_s};
    QTest::newRow("top star") << u"SELECT TOP 1 * from KitSet"_s
                              << QStringList{u"SELECT * from KitSet LIMIT 1"_s};
    // The trailing semicolon is dropped, but the double space left by removing TOP stays.
    QTest::newRow("top n, trailing semicolon")
        << u"select  top 25 Kit from Kit ;"_s << QStringList{u"select  Kit from Kit LIMIT 25"_s};
    // A multi-column ADD becomes one ADD COLUMN statement per column. Each column's own text and
    // casing are kept, and only the ALTER TABLE and ADD COLUMN words are rewritten.
    QTest::newRow("alter with four columns")
        << u"Alter table [KitSet] Add iTop int Default 0 Not Null,iLeft int DEFAULT 0 NOT NULL, iHeight int "
           u"Default 0 "
           u"Not Null, iWidth int DEFAULT 0 NOT NULL"_s
        << QStringList{u"ALTER TABLE [KitSet] ADD COLUMN iTop int Default 0 Not Null"_s,
                       u"ALTER TABLE [KitSet] ADD COLUMN iLeft int DEFAULT 0 NOT NULL"_s,
                       u"ALTER TABLE [KitSet] ADD COLUMN iHeight int Default 0 Not Null"_s,
                       u"ALTER TABLE [KitSet] ADD COLUMN iWidth int DEFAULT 0 NOT NULL"_s};
    // The comma inside decimal(10,2) does not split, so only commas outside parentheses separate
    // columns.
    QTest::newRow("alter, comma inside a type")
        << u"alter table T add a decimal(10,2), b text"_s
        << QStringList{u"ALTER TABLE T ADD COLUMN a decimal(10,2)"_s, u"ALTER TABLE T ADD COLUMN b text"_s};
    // Text inside quotes is never rewritten, even when it reads like SQL.
    QTest::newRow("top inside a value stays")
        << u"Select PKey from Kit where Kit='select top 1 x'"_s
        << QStringList{u"Select PKey from Kit where Kit='select top 1 x'"_s};
    // A right join with no ON clause passes through unchanged.
    QTest::newRow("right join passes")
        << u"SELECT distinct  KitUsing.DateUsing  FROM KitSet righT JOIN KitUsing"_s
        << QStringList{u"SELECT distinct  KitUsing.DateUsing  FROM KitSet righT JOIN KitUsing"_s};
    // With an ON clause, the two tables swap places and the join becomes LEFT JOIN. The ON
    // condition, WHERE and ORDER BY stay exactly as written.
    QTest::newRow("garment wear dates: right join turned")
        << kWearDates + u"12 order by dateusing desc"_s
        << QStringList{
               u"SELECT distinct  KitUsing.DateUsing  FROM KitUsing LEFT JOIN KitSet ON KitSet.KitKey = "
               u"KitUsing.KitKey Where KitSet.COMPONENT =12 order by dateusing desc"_s};
    QTest::newRow("right outer join, bracketed names, qualified star")
        << u"select [A B].*, T.x from [A B] RIGHT OUTER JOIN T on T.k=[A B].k"_s
        << QStringList{u"select [A B].*, T.x from T LEFT JOIN [A B] on T.k=[A B].k"_s};
    // Both rewrites can apply to one text, and LIMIT still goes last.
    QTest::newRow("right join with top")
        << u"select top 1 T.x from A right join T on T.k=A.k order by T.x"_s
        << QStringList{u"select T.x from T LEFT JOIN A on T.k=A.k order by T.x LIMIT 1"_s};
    // A bare star is left alone because swapping the tables would change the order of the columns
    // it returns.
    QTest::newRow("bare star stays (column order)")
        << u"select * from A right join T on T.k=A.k"_s
        << QStringList{u"select * from A right join T on T.k=A.k"_s};
    QTest::newRow("third table stays")
        << u"select T.x from A right join T on T.k=A.k left join U on U.k=T.k"_s
        << QStringList{u"select T.x from A right join T on T.k=A.k left join U on U.k=T.k"_s};
    QTest::newRow("alias stays") << u"select t.x from A right join T t on t.k=A.k"_s
                                 << QStringList{u"select t.x from A right join T t on t.k=A.k"_s};
    QTest::newRow("right in a value only") << u"update Kit set Kit='Alright' where PKey=3"_s
                                           << QStringList{u"update Kit set Kit='Alright' where PKey=3"_s};
}

void TestSqlTexts::translation() {
    QFETCH(QString, sql);
    QFETCH(QStringList, expected);
    // The whole list of statements must match, including how many statements there are.
    QCOMPARE(TranslateSql(sql), expected);
}

// The expected values follow SeedCatalogue's rows. For example, "newest key" is 2 because two
// categories are seeded.
void TestSqlTexts::programQueries_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("values"); // the field's values, in the query's order
    const QString key = u"PKey"_s;
    QTest::newRow("newest key") << u"select top 1 PKey from Category order by PKey desc"_s << key
                                << QStringList{u"2"_s};
    QTest::newRow("newest garment") << u"select top 1 PKey from Cloth order by PKey desc"_s << key
                                    << QStringList{u"3"_s};
    QTest::newRow("columns of a table") << u"select top 1 * from KitSet"_s << key << QStringList{u"1"_s};
    // The lowercase 'shoes' is expected to find 'Shoes', so this lookup ignores case.
    QTest::newRow("find key") << u"Select PKey from Category where Category='shoes'"_s << key
                              << QStringList{u"2"_s};
    QTest::newRow("lookup list") << u"select * from Destination order by Destination"_s << u"Destination"_s
                                 << QStringList{u"Office"_s, u"Party"_s};
    // By key, Warm comes before Cold, which is the reverse of alphabetical order, so this row
    // shows the ORDER BY takes effect.
    QTest::newRow("lookup list by key") << u"select * from Temperature order by PKey"_s << u"Temperature"_s
                                        << QStringList{u"Warm"_s, u"Cold"_s};
    // The set list's texts come from its store, as the main window builds them.
    QTest::newRow("set list") << SetStore::ListQuery({}) << u"Weather"_s
                              << QStringList{u"Rain"_s, QString(), QString()};
    // Evening is the only set seeded with keys 2, 0, 2.
    QTest::newRow("set list filtered") << SetStore::ListQuery({2, 0, 2, QString()}) << u"Kit"_s
                                       << QStringList{u"Evening"_s};
    // "EVEN" is expected to find "Evening", so the search ignores case.
    QTest::newRow("set list searched") << SetStore::ListQuery({0, 0, 0, u"EVEN"_s}) << u"Kit"_s
                                       << QStringList{u"Evening"_s};
    QTest::newRow("preview set") << SetStore::BaseQuery() + u" where Kit.PKey=1"_s << u"Temperature"_s
                                 << QStringList{u"Warm"_s};
    QTest::newRow("set editor row") << u"Select * from Kit where PKey=2"_s << u"Kit"_s
                                    << QStringList{u"Evening"_s};
    QTest::newRow("set name check") << u"select * from Kit where Kit='WORK'"_s << key << QStringList{u"1"_s};
    // Set 2 is seeded with garment 1 twice, and both rows come back.
    QTest::newRow("set rows") << u"select * from KitSet where KitKey=2"_s << u"Component"_s
                              << QStringList{u"1"_s, u"1"_s};
    QTest::newRow("set rows to save")
        << u"select * from KitSet Where KitKey=1"_s << u"iTop"_s << QStringList{u"100"_s, u"0"_s};
    QTest::newRow("components")
        << u"SELECT KitSet.*,  Cloth.Cloth, Cloth.Location, Cloth.Photo  FROM KitSet LEFT JOIN Cloth ON "
           u"KitSet.Component = Cloth.Pkey WHERE KitSet.KitKey = 1"_s
        << u"Cloth"_s << QStringList{u"Blue shirt"_s, u"Black shoes"_s};
    // Garment 2 has no photo, and its null reads back as an empty string.
    QTest::newRow("photo") << u"select Photo from cloth where PKey=2"_s << u"Photo"_s
                           << QStringList{QString()};
    QTest::newRow("name and photo") << u"select Cloth,Photo from cloth where PKey=1"_s << u"Cloth"_s
                                    << QStringList{u"Blue shirt"_s};
    // Set 1 was worn on 01-02 (PKey 1) and on 01-01 (PKey 2), so the ascending date order gives 2
    // and then 1.
    QTest::newRow("wear log") << u"select * from KitUsing where KitKey=1 order by dateusing"_s << key
                              << QStringList{u"2"_s, u"1"_s};
    QTest::newRow("wear log to save")
        << u"select * from KitUsing Where KitKey=2"_s << u"KitKey"_s << QStringList{u"2"_s};
    // Scarf's CategoryKey is 99, which matches no category, so its category is null.
    QTest::newRow("garments")
        << u"SELECT Cloth.Pkey, Cloth.Cloth, Category.Category, Location.Location FROM (Cloth "
           u"LEFT JOIN Location ON Cloth.LocationKey = Location.PKey) LEFT JOIN Category ON "
           u"Cloth.CategoryKey = Category.PKey"_s
        << u"Category"_s << QStringList{u"Shirts"_s, u"Shoes"_s, QString()};
    QTest::newRow("garments with counts") << kGarmentList + u" ORDER BY Cloth.Pkey"_s << u"CountUsing"_s
                                          << QStringList{u"3"_s, u"2"_s, QString()};
    QTest::newRow("garments filtered")
        << kGarmentList + u" where CategoryKey=1 AND LocationKey=1 ORDER BY Cloth.Pkey"_s << u"CountSets"_s
        << QStringList{u"2"_s};
    QTest::newRow("garment") << u"Select * from Cloth where PKey=1"_s << u"Comments"_s
                             << QStringList{u"cotton"_s};
    // Garment 1 is in sets 1 and 2. Set 1 was worn on 01-02 and 01-01, and set 2 on 01-01, so
    // DISTINCT keeps two dates, newest first.
    QTest::newRow("garment wear dates")
        << u"SELECT distinct  KitUsing.DateUsing  FROM KitSet righT JOIN KitUsing ON KitSet.KitKey = "
           u"KitUsing.KitKey "
           u"Where KitSet.COMPONENT =1 order by dateusing desc"_s
        << u"DateUsing"_s << QStringList{u"2024-01-02T00:00:00.000"_s, u"2024-01-01T00:00:00.000"_s};
    // Garment 1 is in Work and Evening, listed by name.
    QTest::newRow("garment sets")
        << u"SELECT distinct Kit.Kit FROM KitSet LEFT JOIN Kit ON KitSet.KitKey = Kit.PKey "
           u"Where KitSet.COMPONENT = 1 order by KIt"_s
        << u"Kit"_s << QStringList{u"Evening"_s, u"Work"_s};
    // Key -99 matches nothing. The recordset must still open, with no rows.
    QTest::newRow("new garment") << u"select * from cloth where PKey=-99"_s << key << QStringList{};
    QTest::newRow("garment editor") << u"select * from cloth where PKey=3"_s << u"Cloth"_s
                                    << QStringList{u"Scarf"_s};
}

void TestSqlTexts::programQueries() {
    QFETCH(QString, sql);
    QFETCH(QString, field);
    QFETCH(QStringList, values);
    Recordset rs;
    // Opens through the program's storage path, translator included; on failure, the message its
    // dialogs recorded explains why.
    OpenRecordset(rs, sql);
    QVERIFY2(rs.IsOpen(), qPrintable(c->dialogs.lastMessage()));
    QStringList got;
    for (; !rs.EOF(); rs.MoveNext()) {
        const QVariant v = rs.Value(field);
        // Date-times are written as ISO text with milliseconds, so a stored '2024-01-02 00:00:00'
        // compares as '2024-01-02T00:00:00.000'. Every other value uses toString.
        got << (v.metaType().id() == QMetaType::QDateTime ? v.toDateTime().toString(Qt::ISODateWithMs)
                                                          : v.toString());
    }
    QCOMPARE(got, values);
}

void TestSqlTexts::programStatements_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QVariant>("expected");
    // The doubled quote stores a single quote. The row is expected at PKey 2, after the one seeded
    // weather.
    QTest::newRow("insert") << u"insert into Weather(Weather) values('Sun''s out')"_s
                            << u"SELECT Weather FROM Weather WHERE PKey=2"_s << QVariant(u"Sun's out"_s);
    QTest::newRow("update") << u"update Kit set Kit='Office' where PKey=3"_s
                            << u"SELECT Kit FROM Kit WHERE PKey=3"_s << QVariant(u"Office"_s);
    // Deleting the third set, Empty, leaves 2 of the 3 seeded sets.
    QTest::newRow("delete") << u"delete from Kit  where PKey=3"_s << u"SELECT COUNT(*) FROM Kit"_s
                            << QVariant(2);
}

void TestSqlTexts::programStatements() {
    QFETCH(QString, sql);
    QFETCH(QString, check);
    QFETCH(QVariant, expected);
    // The statement runs through the program's connection, and the check reads through a separate
    // RawDb connection.
    storage::Connection connection(BuildConnectionString(u"1"_s, c->db(), {}, {}, {}));
    connection.execute(sql);
    QCOMPARE(RawDb(c->db()).scalar(check), expected);
}

void TestSqlTexts::upgradeStatementsOnTheOlderLayout() {
    // After the older layout, the one-line ALTER has to be split into four ADD COLUMN statements,
    // as in the translation rows. Otherwise the select below cannot find the columns.
    MakeOlderLayout(c->db());
    storage::Connection connection(BuildConnectionString(u"1"_s, c->db(), {}, {}, {}));
    connection.execute(
        u"Alter table [KitSet] Add iTop int Default 0 Not Null,iLeft int DEFAULT 0 NOT NULL, iHeight "
        u"int Default 0 Not Null, iWidth int DEFAULT 0 NOT NULL"_s);
    for (const QString& column : {u"iTop"_s, u"iLeft"_s, u"iHeight"_s, u"iWidth"_s})
        connection.execute(u"Update KitSet set %1=0 Where %1 is NULL "_s.arg(column));
    // Row 1 was seeded with 100, 200, 300 and 400 before its columns were dropped, and now reads
    // the defaults 0.
    QCOMPARE(RawDb(c->db()).rows(u"SELECT iTop, iLeft, iHeight, iWidth FROM KitSet WHERE PKey=1"_s),
             QList<QVariantList>({{0, 0, 0, 0}}));
}

void TestSqlTexts::rightJoinTurnedGivesTheSameRows_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("count"); // rows of the untranslated text on the fixture
    const QString all =
        u"SELECT KitSet.PKey, KitSet.KitKey, KitSet.Component, KitUsing.PKey, KitUsing.DateUsing, "
        u"KitUsing.KitKey FROM KitSet RIGHT JOIN KitUsing ON KitSet.KitKey = KitUsing.KitKey"_s;
    // Kit 1 has two dates and two garment rows, giving 4. Kit 2 has two dates and three garment
    // rows, giving 6. The unmatched dates of kits 3 and 0 add 2, for 12 in all. Kit 7 was never
    // worn, so it drops out.
    QTest::newRow("every row, unmatched ones too") << all << 12;
    QTest::newRow("unmatched rows only") << all + u" WHERE KitSet.PKey IS NULL"_s << 2;
    // With the condition in ON, kits 1 and 2 each match one component-2 row per date, giving 2 +
    // 2. The two unmatched dates stay, making 6, and all of them fall before June.
    QTest::newRow("condition on both sides")
        << all + u" AND KitSet.Component = 2 WHERE KitUsing.DateUsing < '2024-06-01'"_s << 6;
    // Garments 1 and 2 sit in kits 1 and 2, whose dates are 01-01 and 01-02, giving 2 each.
    // Garment 3 is only in kit 7, which was never worn, and garment 99 is in no set.
    const QList<std::pair<int, int>> garments{{1, 2}, {2, 2}, {3, 0}, {99, 0}};
    for (const auto& [key, dates] : garments)
        QTest::addRow("wear dates of garment %d", key)
            << kWearDates + u"%1 order by dateusing desc"_s.arg(key) << dates;
}

void TestSqlTexts::rightJoinTurnedGivesTheSameRows() {
    QFETCH(QString, sql);
    QFETCH(int, count);
    RawDb db(c->db());
    // Wear dates of a set without garments and of no set; garments of a set never worn.
    db.exec(u"INSERT INTO KitUsing (DateUsing, KitKey) VALUES ('2024-02-01 00:00:00', 3), "
            u"('2024-03-01 00:00:00', 0), ('2024-01-02 00:00:00', 2);"
            u"INSERT INTO KitSet (KitKey, Component) VALUES (7, 3), (2, 2)"_s);
    const QStringList translated = TranslateSql(sql);
    QCOMPARE(translated.size(), 1);
    // An unchanged text would compare with itself and prove nothing.
    QVERIFY(translated.first() != sql);
    // The expected rows come from SQLite running the right join itself, and their count checks the
    // fixture against the figures above.
    const QList<QVariantList> expected = RowsOf(db, sql);
    QCOMPARE(expected.size(), count);
    QCOMPARE(RowsOf(db, translated.first()), expected);
}

// The garment list reads its garments from an index (a row's first page holds most of its photo)
// and each garment's wear dates through the indexes, never by scanning the tables.
void TestSqlTexts::listsReadTheIndexes_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("forbidden"); // no step of the plan may match it
    // "^SCAN" forbids every full scan step in this plan.
    QTest::newRow("wear dates") << kWearDates + u"1 order by dateusing desc"_s << u"^SCAN"_s;
    // Anchored at both ends, this forbids only a plain scan of Cloth. A step such as "SCAN Cloth
    // USING INDEX …" still passes.
    const QString clothRows = u"^SCAN Cloth$"_s;
    QTest::newRow("plain garment list")
        << u"SELECT Cloth.Pkey, Cloth.Cloth, Category.Category, Location.Location FROM (Cloth "
           u"LEFT JOIN Location ON Cloth.LocationKey = Location.PKey) LEFT JOIN Category ON "
           u"Cloth.CategoryKey = Category.PKey"_s
        << clothRows;
    QTest::newRow("garment list") << kGarmentList + u" ORDER BY Cloth.Pkey"_s << clothRows;
    QTest::newRow("garment list filtered")
        << kGarmentList + u" where CategoryKey=1 AND LocationKey=1 ORDER BY Cloth.Pkey"_s << clothRows;
}

void TestSqlTexts::listsReadTheIndexes() {
    QFETCH(QString, sql);
    QFETCH(QString, forbidden);
    // Only the first translated statement is planned. The last column of each plan row holds its
    // text.
    const auto plan = RawDb(c->db()).rows(u"EXPLAIN QUERY PLAN "_s + TranslateSql(sql).first());
    // An empty plan would pass the loop without any check.
    QVERIFY(!plan.isEmpty());
    for (const QVariantList& step : plan)
        QVERIFY2(!QRegularExpression(forbidden).match(step.last().toString()).hasMatch(),
                 qPrintable(step.last().toString()));
}

QTEST_MAIN(TestSqlTexts)
#include "tst_sqltexts.moc"
