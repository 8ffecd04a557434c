// The pristine database's schema, its saved queries, FieldIndex and the upgrade of older files.
#include "StorageFixture.h"
#include "storage/DataAccess.h"
#include "storage/Recordset.h"
#include "storage/Schema.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

class TestSchema : public QObject {
    Q_OBJECT
    std::unique_ptr<StorageCase> c;

    // The text of every schema object plus every KitSet row, gathered into one value to compare
    // before and after an upgrade.
    QList<QVariantList> everything() {
        RawDb db(c->db());
        QList<QVariantList> all = db.rows(u"SELECT type, name, sql FROM sqlite_master ORDER BY name"_s);
        all += db.rows(u"SELECT * FROM KitSet ORDER BY PKey"_s);
        return all;
    }

private slots:
    void init() { c = std::make_unique<StorageCase>(); }
    void cleanup() { c.reset(); }

    void tablesAndColumns_data();
    void tablesAndColumns();
    void keysOnlyGrow();
    void savedQueriesCountSetsAndWearDates();
    void fieldIndex_data();
    void fieldIndex();
    void upgradeAddsPlacementColumnsToAnOlderFile();
    void upgradeLeavesACurrentFileAlone();
    void upgradeIsSilentWithoutADatabase();
};

void TestSchema::tablesAndColumns_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns"); // "name TYPE" in order; "+" marks COLLATE NOCASE
    QTest::newRow("Cloth") << u"Cloth"_s << QStringList{u"PKey INTEGER"_s,        u"Cloth TEXT+"_s,
                                                        u"Category TEXT+"_s,      u"Location TEXT+"_s,
                                                        u"CategoryKey INTEGER"_s, u"LocationKey INTEGER"_s,
                                                        u"Cost DOUBLE"_s,         u"DateBuy DATETIME"_s,
                                                        u"Comments TEXT+"_s,      u"Photo BLOB"_s};
    QTest::newRow("Kit") << u"Kit"_s << QStringList{u"PKey INTEGER"_s,           u"Kit TEXT+"_s,
                                                    u"DestinationKey INTEGER"_s, u"WeatherKey INTEGER"_s,
                                                    u"TemperatureKey INTEGER"_s, u"Comments TEXT+"_s};
    QTest::newRow("KitSet") << u"KitSet"_s
                            << QStringList{u"PKey INTEGER"_s,  u"KitKey INTEGER"_s, u"Component INTEGER"_s,
                                           u"iTop INTEGER"_s,  u"iLeft INTEGER"_s,  u"iHeight INTEGER"_s,
                                           u"iWidth INTEGER"_s};
    QTest::newRow("KitUsing") << u"KitUsing"_s
                              << QStringList{u"PKey INTEGER"_s, u"DateUsing DATETIME"_s, u"KitKey INTEGER"_s};
    // The five lookup tables share one shape: a key and one text column named after the table.
    for (const QString& lookup :
         {u"Category"_s, u"Location"_s, u"Destination"_s, u"Weather"_s, u"Temperature"_s})
        QTest::newRow(qPrintable(lookup)) << lookup << QStringList{u"PKey INTEGER"_s, lookup + u" TEXT+"_s};
}

void TestSchema::tablesAndColumns() {
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    RawDb db(c->db());
    const QString sql =
        db.scalar(u"SELECT sql FROM sqlite_master WHERE type='table' AND name='%1'"_s.arg(table)).toString();
    // Every table's key is AUTOINCREMENT, so keys are never reused.
    QVERIFY2(sql.contains(u"PKey INTEGER PRIMARY KEY AUTOINCREMENT"_s), qPrintable(sql));
    QStringList got;
    for (const QVariantList& info : db.rows(u"PRAGMA table_info(%1)"_s.arg(table))) {
        const QString name = info[1].toString();
        // table_info does not report collation, so NOCASE is looked for in the CREATE text: the
        // column name, a type word, then COLLATE NOCASE.
        const bool nocase =
            QRegularExpression(u"\\b%1\\s+\\w+\\s+COLLATE NOCASE"_s.arg(name)).match(sql).hasMatch();
        got << name + u' ' + info[2].toString() + (nocase ? u"+"_s : QString());
    }
    QCOMPARE(got, columns);
}

void TestSchema::keysOnlyGrow() {
    for (int i = 1; i <= 3; ++i)
        QCOMPARE(InsertValue(u"Weather"_s, u"Weather"_s, u"w%1"_s.arg(i)), i);
    QVERIFY(DeleteRecord(u"Weather"_s, 3));
    // After key 3 is deleted, the next key is 4, not 3 again.
    QCOMPARE(InsertValue(u"Weather"_s, u"Weather"_s, u"again"_s), 4);
    // The indexes the lists and counts rely on are there.
    QCOMPARE(
        RawDb(c->db()).rows(
            u"SELECT name FROM sqlite_master WHERE type='index' AND name NOT LIKE 'sqlite%' ORDER BY name"_s),
        QList<QVariantList>(
            {{u"ClothCost"_s}, {u"ClothList"_s}, {u"KitSetComponent"_s}, {u"KitSetKitKey"_s},
             {u"KitUsingKitKeyDate"_s}}));
}

void TestSchema::savedQueriesCountSetsAndWearDates() {
    SeedCatalogue(c->db());
    Recordset rs;
    OpenRecordset(rs, u"select * from CountSets order by Component"_s);
    QCOMPARE(rs.FieldName(0), u"Component"_s);
    QCOMPARE(rs.FieldName(1), u"CountSets"_s);
    QList<QVariantList> got;
    for (; !rs.EOF(); rs.MoveNext())
        got << QVariantList{rs.Value(0), rs.Value(1)};
    // Garment 1 is in sets 1 and 2 (twice in set 2), garment 2 in set 1; garment 3 in none.
    QCOMPARE(got, QList<QVariantList>({{1, 2}, {2, 1}}));

    OpenRecordset(rs, u"select * from CountUsing order by Component"_s);
    got.clear();
    for (; !rs.EOF(); rs.MoveNext())
        got << QVariantList{rs.Value(u"Component"_s), rs.Value(u"CountUsing"_s)};
    // Set 1 was worn twice and set 2 once: garment 1 has 3 entries, garment 2 has 2.
    QCOMPARE(got, QList<QVariantList>({{1, 3}, {2, 2}}));

    // A set whose rows are gone does not count; a wear date of a set without rows neither.
    RawDb(c->db()).exec(
        u"DELETE FROM KitSet WHERE KitKey=2; INSERT INTO KitUsing (DateUsing, KitKey) VALUES ('2024-02-01 00:00:00', 3)"_s);
    OpenRecordset(rs, u"select * from CountUsing order by Component"_s);
    // The first row, garment 1, now counts only set 1's two wear dates.
    QCOMPARE(rs.Value(u"CountUsing"_s), QVariant(2));
}

void TestSchema::fieldIndex_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("box");
    QTest::newRow("first column") << u"KitSet"_s << u"PKey"_s << 0 << false;
    QTest::newRow("placement") << u"KitSet"_s << u"iTop"_s << 3 << false;
    // FieldIndex trims and ignores case, so "  IWIDTH " is column 6.
    QTest::newRow("trimmed, any case") << u"KitSet"_s << u"  IWIDTH "_s << 6 << false;
    QTest::newRow("empty table still has columns") << u"KitUsing"_s << u"DateUsing"_s << 1 << false;
    QTest::newRow("absent") << u"KitSet"_s << u"iDepth"_s << -1 << false;
    QTest::newRow("blank name") << u"KitSet"_s << u"  "_s << -1 << false;
    // A missing table returns -1 like a missing column does, but it also reports one dialog.
    QTest::newRow("no such table") << u"Nowhere"_s << u"PKey"_s << -1 << true;
}

void TestSchema::fieldIndex() {
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(int, index);
    QFETCH(bool, box);
    QCOMPARE(FieldIndex(table, column), index);
    QCOMPARE(c->dialogs.messages.size(), box ? 1 : 0);
    if (box)
        QVERIFY(c->dialogs.lastMessage().startsWith(u"Error connect: select top 1 * from Nowhere "_s));
}

void TestSchema::upgradeAddsPlacementColumnsToAnOlderFile() {
    SeedCatalogue(c->db());
    // After this the placement columns and the ClothImage table are gone, as the next checks
    // confirm.
    MakeOlderLayout(c->db());
    QCOMPARE(FieldIndex(u"KitSet"_s, u"iTop"_s), -1);
    const auto hasPictureTable = [this] {
        return RawDb(c->db()).rows(u"SELECT name FROM sqlite_master WHERE name='ClothImage'"_s).size() == 1;
    };
    QVERIFY(!hasPictureTable());
    // A file of an earlier version has fewer indexes.
    RawDb(c->db()).exec(u"DROP INDEX ClothCost"_s);
    RawDb(c->db()).exec(u"DROP INDEX ClothList"_s);
    UpgradeSchema();
    QVERIFY(hasPictureTable());
    // The upgrade recreates both dropped indexes.
    QCOMPARE(RawDb(c->db()).rows(u"SELECT name FROM sqlite_master WHERE type='index' AND name LIKE 'Cloth%' "
                                 "ORDER BY name"_s),
             QList<QVariantList>({{u"ClothCost"_s}, {u"ClothList"_s}}));
    // The table of high-resolution pictures is made, empty.
    QCOMPARE(FieldIndex(u"ClothImage"_s, u"ClothKey"_s), 1);
    // The four placement columns are added in order at indexes 3 to 6.
    for (const QString& name : {u"iTop"_s, u"iLeft"_s, u"iHeight"_s, u"iWidth"_s})
        QCOMPARE(FieldIndex(u"KitSet"_s, name),
                 3 + int(QStringList({u"iTop"_s, u"iLeft"_s, u"iHeight"_s, u"iWidth"_s}).indexOf(name)));
    RawDb db(c->db());
    // Existing rows get 0 in every new column.
    QCOMPARE(
        db.rows(u"SELECT PKey, KitKey, Component, iTop, iLeft, iHeight, iWidth FROM KitSet ORDER BY PKey"_s),
        QList<QVariantList>(
            {{1, 1, 1, 0, 0, 0, 0}, {2, 1, 2, 0, 0, 0, 0}, {3, 2, 1, 0, 0, 0, 0}, {4, 2, 1, 0, 0, 0, 0}}));
    // The rows can be written through the program's own path afterwards, and a second run changes nothing.
    Recordset rs;
    OpenRecordset(rs, u"select * from KitSet Where KitKey=1"_s);
    rs.SetValue(u"iLeft"_s, 15);
    SaveBatch(rs);
    // Taken after a real write, so the second run is compared against data it could disturb.
    const QList<QVariantList> before = everything();
    UpgradeSchema();
    QCOMPARE(everything(), before);
    QVERIFY(c->dialogs.messages.isEmpty());
}

void TestSchema::upgradeLeavesACurrentFileAlone() {
    SeedCatalogue(c->db());
    const QList<QVariantList> before = everything();
    UpgradeSchema();
    // An already current file must come out identical.
    QCOMPARE(everything(), before);
    QVERIFY(c->dialogs.messages.isEmpty());
}

void TestSchema::upgradeIsSilentWithoutADatabase() {
    QFile::remove(c->db());
    UpgradeSchema();
    QVERIFY(c->dialogs.messages.isEmpty());
    // With no file the upgrade does nothing: no message, and no file created.
    QVERIFY(!QFile::exists(c->db()));
    // A file locked with another password is left as it is, silently.
    QFile::copy(c->folders.pristineFolder() + u"/closetry.mdb"_s, c->db());
    QFile::setPermissions(c->db(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    MakeOlderLayout(c->db());
    RawDb(c->db()).exec(u"UPDATE DbLock SET Password='other'"_s);
    UpgradeSchema();
    QVERIFY(c->dialogs.messages.isEmpty());
    // KitSet still has its 3 older columns, so the upgrade did not touch it.
    QCOMPARE(RawDb(c->db()).rows(u"PRAGMA table_info(KitSet)"_s).size(), 3);
}

QTEST_MAIN(TestSchema)
#include "tst_schema.moc"
