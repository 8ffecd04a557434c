// The client-side recordset: fields, rows in memory, pending changes and their one-batch write.
#include "StorageFixture.h"
#include "platform/AppError.h"
#include "storage/DataAccess.h"
#include "storage/Database.h"
#include "storage/Recordset.h"

#include <QDateTime>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
// Runs Recordset against a seeded test database: fields and their base tables, typed values,
// moving through rows with BOF, EOF and positions, edits that stay in memory until SaveBatch or
// SaveCurrentRow writes them, value conversion per field type, in-memory sorting, chunked long
// values and re-reading of large listings. init gives each slot a fresh StorageCase and catalogue,
// and cleanup fails the slot if any dialog message was raised. Results are checked directly
// through RawDb rather than through the recordset being checked. kComponentQuery is the join that
// lists a set's garments, and callers append the KitKey.
const QString kComponentQuery = QStringLiteral("SELECT KitSet.*,  Cloth.Cloth, Cloth.Location, Cloth.Photo  "
                                               "FROM KitSet LEFT JOIN Cloth ON KitSet.Component = "
                                               "Cloth.Pkey WHERE KitSet.KitKey = ");

// Walks from the first row to EOF, collecting one field as text. It leaves the recordset at EOF,
// which several callers then assert or move on from.
QStringList column(Recordset& rs, const QString& field) {
    QStringList values;
    for (rs.MoveFirst(); !rs.EOF(); rs.MoveNext())
        values << rs.Value(field).toString();
    return values;
}
} // namespace

class TestRecordset : public QObject {
    Q_OBJECT
    std::unique_ptr<StorageCase> c;
    // Every KitSet row in key order, compared before and after to prove that nothing was written.
    QList<QVariantList> kitSetRows() {
        return RawDb(c->db()).rows(QStringLiteral("SELECT * FROM KitSet ORDER BY PKey"));
    }

private slots:
    // A new StorageCase for each slot, so one slot's writes never reach the next.
    void init() {
        c = std::make_unique<StorageCase>();
        SeedCatalogue(c->db());
    }
    // A dialog message means an error was reported through the user interface instead of thrown.
    // The last message becomes the failure text.
    void cleanup() {
        QVERIFY2(c->dialogs.messages.isEmpty(), qPrintable(c->dialogs.lastMessage()));
        c.reset();
    }

    void fieldsNamesTypesAndBaseColumns();
    void valuesComeBackTyped();
    void movingThroughRows();
    void setRowsComeBackInTheOrderWritten();
    void changesStayInMemoryUntilSaveBatch();
    void saveBatchIsAllOrNothing();
    void saveBatchRefusesARowThatIsGone();
    void saveCurrentRowWritesOnlyThatRow();
    void rowsCopiedByPositionGetNewKeys();
    void joinedRowsWriteToTheirBaseTable();
    void valuesThatDoNotFitAFieldAreRefused_data();
    void valuesThatDoNotFitAFieldAreRefused();
    void sortInMemory_data();
    void sortInMemory();
    void longValuesInChunks();
    void longValuesAreReadWhenAskedFor();
    void closedRecordsetAndMissingFieldsThrow();
    void largeListingReadAgainFollowsEveryWrite_data();
    void largeListingReadAgainFollowsEveryWrite();
};

void TestRecordset::fieldsNamesTypesAndBaseColumns() {
    Recordset rs;
    OpenRecordset(rs, QStringLiteral("select * from Cloth"));
    QStringList names;
    QList<int> types;
    for (int i = 0; i < rs.FieldCount(); ++i) {
        names << rs.FieldName(i);
        types << rs.FieldType(i);
        // In a plain single-table select, every column maps back to the column of Cloth with the
        // same name.
        QCOMPARE(rs.BaseTable(i), QStringLiteral("Cloth"));
        QCOMPARE(rs.BaseColumn(i), rs.FieldName(i));
    }
    QCOMPARE(names, QStringList({u"PKey"_s, u"Cloth"_s, u"Category"_s, u"Location"_s, u"CategoryKey"_s,
                                 u"LocationKey"_s, u"Cost"_s, u"DateBuy"_s, u"Comments"_s, u"Photo"_s}));
    QCOMPARE(types, QList<int>({adInteger, adVarWChar, adVarWChar, adVarWChar, adInteger, adInteger, adDouble,
                                adDate, adVarWChar, adLongVarBinary}));
    // FieldIndex trims and ignores case, so " datebuy " finds DateBuy at index 7. An unknown name
    // gives -1 rather than throwing.
    QCOMPARE(rs.FieldIndex(QStringLiteral(" datebuy ")), 7);
    QCOMPARE(rs.FieldIndex(QStringLiteral("Nothing")), -1);

    // Joined and computed fields: the counts have no base column and are numbers even when all Null.
    OpenRecordset(
        rs, QStringLiteral("SELECT Cloth.Pkey, Category.Category, CountSets.CountSets FROM (Cloth LEFT JOIN "
                           "Category ON Cloth.CategoryKey = Category.PKey) LEFT JOIN CountSets ON Cloth.Pkey "
                           "= CountSets.Component where Cloth.PKey=3"));
    QCOMPARE(rs.FieldName(0), QStringLiteral("PKey"));
    QCOMPARE(rs.BaseTable(1), QStringLiteral("Category"));
    // CountSets is computed, so its field reports an empty base table.
    QCOMPARE(rs.BaseTable(2), QString());
    QVERIFY(rs.FieldType(2) <= adDouble);
    // Garment 3 is in no set, so the left join gives Null, which reads as an invalid QVariant.
    QVERIFY(!rs.Value(2).isValid());
}

void TestRecordset::valuesComeBackTyped() {
    Recordset rs;
    OpenRecordset(rs, QStringLiteral("select * from Cloth order by PKey"));
    // PKey must come back as an Int meta type. Field names match without regard to case, so
    // "cloth" reads the Cloth column.
    QCOMPARE(rs.Value(QStringLiteral("PKey")).metaType().id(), QMetaType::Int);
    QCOMPARE(rs.Value(QStringLiteral("Cost")).toDouble(), 12.5);
    QCOMPARE(rs.Value(QStringLiteral("DateBuy")).toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    QCOMPARE(rs.Value(QStringLiteral("cloth")).toString(), QStringLiteral("Blue shirt"));
    rs.MoveNext();
    // A stored time of day is kept. The first row's date shows that a midnight value comes back as
    // a QDateTime as well.
    QCOMPARE(rs.Value(QStringLiteral("DateBuy")).toDateTime(), QDateTime(QDate(2023, 11, 20), QTime(14, 30)));
    // Null Comments and a Null Photo both read as invalid QVariants.
    QVERIFY(!rs.Value(QStringLiteral("Comments")).isValid());
    QVERIFY(!rs.Value(QStringLiteral("Photo")).isValid());
}

void TestRecordset::movingThroughRows() {
    Recordset rs;
    OpenRecordset(rs, QStringLiteral("select * from Kit where PKey=-99"));
    QVERIFY(rs.IsOpen());
    // An empty result is at BOF and EOF at once, and reading a value there throws.
    QVERIFY(rs.BOF() && rs.EOF());
    QCOMPARE(rs.RecordCount(), 0);
    QVERIFY_THROWS_EXCEPTION(AppError, rs.Value(0));

    OpenRecordset(rs, QStringLiteral("select * from Kit order by PKey"));
    QCOMPARE(rs.RecordCount(), 3);
    QVERIFY(!rs.BOF() && !rs.EOF());
    QCOMPARE(rs.AbsolutePosition(), 1);
    QCOMPARE(column(rs, QStringLiteral("Kit")), QStringList({u"Work"_s, u"Evening"_s, u"Empty"_s}));
    QVERIFY(rs.EOF());
    // Moving past EOF throws rather than staying put.
    QVERIFY_THROWS_EXCEPTION(AppError, rs.MoveNext());
    rs.MoveLast();
    QCOMPARE(rs.Value(QStringLiteral("Kit")).toString(), QStringLiteral("Empty"));
    rs.MovePrevious();
    // From the third row, two steps back reach position 1. The next step leaves the first row and
    // sets BOF.
    rs.MovePrevious();
    QCOMPARE(rs.AbsolutePosition(), 1);
    rs.MovePrevious();
    QVERIFY(rs.BOF());
    // Positions count from 1, so 2 selects the second row, Evening.
    rs.SetAbsolutePosition(2);
    QCOMPARE(rs.Value(QStringLiteral("Kit")).toString(), QStringLiteral("Evening"));

    // A deleted row stays current until the next move, and moves skip it.
    rs.Delete();
    // RecordCount drops as soon as a row is deleted, before any save.
    QCOMPARE(rs.RecordCount(), 2);
    rs.MoveNext();
    QCOMPARE(rs.Value(QStringLiteral("Kit")).toString(), QStringLiteral("Empty"));
    QCOMPARE(column(rs, QStringLiteral("Kit")), QStringList({u"Work"_s, u"Empty"_s}));

    // Deleting every row from the current one on, moving on after each, ends at EOF: deleting
    // the last remaining row does not itself put the recordset at its end.
    rs.MoveFirst();
    while (!rs.EOF()) {
        rs.Delete();
        rs.MoveNext();
    }
    QCOMPARE(rs.RecordCount(), 0);
    QVERIFY(rs.EOF());
    OpenRecordset(rs, QStringLiteral("select * from Kit where PKey=1"));
    rs.Delete();
    QVERIFY(!rs.EOF());
    rs.MoveNext();
    QVERIFY(rs.EOF());
}

void TestRecordset::setRowsComeBackInTheOrderWritten() {
    // The component query has no ORDER BY: a garment appended to a set must stay last, whatever
    // its garment key, so the list does not reorder itself after a save and reload.
    RawDb db(c->db());
    // Components are inserted out of key order (3, 1, 2), so insertion order and key order differ.
    db.exec(QStringLiteral("INSERT INTO KitSet (KitKey, Component) VALUES (42, 3), (42, 1), (42, 2)"));
    Recordset rs;
    OpenRecordset(rs, kComponentQuery + QStringLiteral("42"));
    QCOMPARE(column(rs, QStringLiteral("Component")), QStringList({u"3"_s, u"1"_s, u"2"_s}));
    // The plain select on KitSet must keep the same insertion order as the join.
    OpenRecordset(rs, QStringLiteral("select * from KitSet Where KitKey=42"));
    QCOMPARE(column(rs, QStringLiteral("Component")), QStringList({u"3"_s, u"1"_s, u"2"_s}));
}

void TestRecordset::changesStayInMemoryUntilSaveBatch() {
    Recordset rs;
    OpenRecordset(rs, QStringLiteral("select * from KitSet Where KitKey=1"));
    const QList<QVariantList> before = kitSetRows();
    // Edits the first row of kit 1.
    rs.SetValue(QStringLiteral("iTop"), 111); // row 1
    rs.MoveNext();
    rs.Delete(); // row 2
    rs.AddNew();
    rs.SetValue(QStringLiteral("KitKey"), 1);
    rs.SetValue(QStringLiteral("COMPONENT"), 3);
    rs.AddNew();
    rs.SetValue(QStringLiteral("KitKey"), 1);
    rs.SetValue(QStringLiteral("Component"), 2);
    rs.AddNew(); // added and deleted again: never written
    rs.SetValue(QStringLiteral("Component"), 9);
    rs.Delete();
    // No edit, add or delete has reached the database yet.
    QCOMPARE(kitSetRows(), before);

    SaveBatch(rs);
    RawDb db(c->db());
    // Row 1 is updated and row 2 is gone. The two added rows got keys 5 and 6, after the seeded
    // maximum of 4, and their unset placement columns hold 0, not Null.
    QCOMPARE(db.rows(QStringLiteral("SELECT PKey, Component, iTop FROM KitSet WHERE KitKey=1 ORDER BY PKey")),
             QList<QVariantList>({{1, 1, 111}, {5, 3, 0}, {6, 2, 0}}));
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM KitSet WHERE Component=9")).toInt(), 0);
    // The added rows carry the keys the database gave them, and nothing is pending any more.
    QCOMPARE(rs.RecordCount(), 3);
    QCOMPARE(column(rs, QStringLiteral("PKey")), QStringList({u"1"_s, u"5"_s, u"6"_s}));
    // With nothing pending, a second save writes nothing, so the table keeps 5 rows: 4 seeded,
    // minus 1 deleted, plus 2 added.
    SaveBatch(rs);
    QCOMPARE(db.rows(QStringLiteral("SELECT COUNT(*) FROM KitSet")).first().first().toInt(), 5);
}

void TestRecordset::saveBatchIsAllOrNothing() {
    // The trigger aborts any insert of component 666, so the second added row fails partway
    // through the batch.
    RawDb(c->db()).exec(
        QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON KitSet WHEN NEW.Component = 666 "
                       "BEGIN SELECT RAISE(ABORT, 'component 666 refused'); END"));
    const QList<QVariantList> before = kitSetRows();
    Recordset rs;
    OpenRecordset(rs, QStringLiteral("select * from KitSet Where KitKey=2"));
    rs.SetValue(QStringLiteral("iLeft"), 7);
    rs.MoveNext();
    rs.Delete();
    rs.AddNew();
    rs.SetValue(QStringLiteral("KitKey"), 2);
    rs.SetValue(QStringLiteral("Component"), 2);
    rs.AddNew();
    rs.SetValue(QStringLiteral("KitKey"), 2);
    rs.SetValue(QStringLiteral("Component"), 666);
    // The batch must throw an AppError that carries the database's own message.
    try {
        SaveBatch(rs);
        QFAIL("the refused row did not fail the batch");
    } catch (const AppError& e) {
        QVERIFY2(e.description().contains(QStringLiteral("component 666 refused")),
                 qPrintable(e.description()));
    }
    // The update, the delete and the first insert are undone along with the refused row.
    QCOMPARE(kitSetRows(), before);
    // The AUTOINCREMENT counter is still 4, so the failed batch used up no keys.
    QCOMPARE(
        RawDb(c->db()).scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name='KitSet'")).toInt(),
        4);

    // The changes are still pending: mend the refused row and write again.
    rs.SetValue(QStringLiteral("Component"), 3);
    SaveBatch(rs);
    // In key order: the kept seeded row (component 1, iLeft 7), then the added components 2 and 3
    // with the default 0.
    QCOMPARE(RawDb(c->db()).rows(
                 QStringLiteral("SELECT Component, iLeft FROM KitSet WHERE KitKey=2 ORDER BY PKey")),
             QList<QVariantList>({{1, 7}, {2, 0}, {3, 0}}));
}

void TestRecordset::saveBatchRefusesARowThatIsGone() {
    Recordset rs;
    OpenRecordset(rs, QStringLiteral("select * from KitSet Where KitKey=1"));
    rs.SetValue(QStringLiteral("iTop"), 1);
    rs.MoveNext();
    rs.SetValue(QStringLiteral("iTop"), 2);
    // Row 2 is removed behind the recordset's back after both rows were edited.
    RawDb(c->db()).exec(QStringLiteral("DELETE FROM KitSet WHERE PKey=2"));
    // The batch must fail rather than update nothing for the missing row.
    QVERIFY_THROWS_EXCEPTION(AppError, SaveBatch(rs));
    // Row 1's edit was not written either, so its iTop keeps the seeded 100.
    QCOMPARE(RawDb(c->db()).scalar(QStringLiteral("SELECT iTop FROM KitSet WHERE PKey=1")).toInt(), 100);
}

void TestRecordset::saveCurrentRowWritesOnlyThatRow() {
    Recordset rs;
    OpenRecordset(rs, QStringLiteral("select * from Kit order by PKey"));
    rs.SetValue(QStringLiteral("Comments"), QStringLiteral("first"));
    rs.MoveNext();
    rs.SetValue(QStringLiteral("Comments"), QStringLiteral("second"));
    // Writes only the second kit, the current row. The first row's edit stays pending for the
    // SaveBatch that follows.
    SaveCurrentRow(rs);
    RawDb db(c->db());
    QCOMPARE(db.rows(QStringLiteral("SELECT Comments FROM Kit ORDER BY PKey")),
             QList<QVariantList>({{QVariant()}, {u"second"_s}, {QVariant()}}));
    SaveBatch(rs);
    QCOMPARE(db.rows(QStringLiteral("SELECT Comments FROM Kit ORDER BY PKey")),
             QList<QVariantList>({{u"first"_s}, {u"second"_s}, {QVariant()}}));
}

void TestRecordset::rowsCopiedByPositionGetNewKeys() {
    // The set editor's copy: fields 1 to last by position, the key left to the database.
    Recordset source, target;
    OpenRecordset(source, QStringLiteral("select * from KitSet where KitKey=1"));
    OpenRecordset(target, QStringLiteral("select * from KitSet where KitKey=3"));
    for (; !source.EOF(); source.MoveNext()) {
        target.AddNew();
        // Starting at 1 skips field 0, PKey, so the database gives the copies new keys, 5 and 6.
        for (int i = 1; i < source.FieldCount(); ++i)
            target.SetValue(i, source.Value(i));
        // The loop copied KitKey as 1, so it is overwritten here.
        target.SetValue(QStringLiteral("KitKey"), 3);
    }
    SaveBatch(target);
    // The copies keep the source rows' components and placements: 100, 200, 300, 400 for the first
    // and zeros for the second.
    QCOMPARE(RawDb(c->db()).rows(QStringLiteral(
                 "SELECT PKey, KitKey, Component, iTop, iLeft, iHeight, iWidth FROM KitSet WHERE KitKey=3")),
             QList<QVariantList>({{5, 3, 1, 100, 200, 300, 400}, {6, 3, 2, 0, 0, 0, 0}}));
}

void TestRecordset::joinedRowsWriteToTheirBaseTable() {
    Recordset rs;
    OpenRecordset(rs, kComponentQuery + QStringLiteral("1"));
    // Kit 1 has two garments, so the join yields two rows.
    QCOMPARE(rs.RecordCount(), 2);
    QCOMPARE(rs.Value(QStringLiteral("Cloth")).toString(), QStringLiteral("Blue shirt"));
    // iWidth's base table is KitSet, so the write goes to KitSet row 1 even though the query also
    // reads Cloth.
    rs.SetValue(QStringLiteral("iWidth"), 999);
    SaveBatch(rs);
    QCOMPARE(RawDb(c->db()).scalar(QStringLiteral("SELECT iWidth FROM KitSet WHERE PKey=1")).toInt(), 999);
    // A computed field has nowhere to go.
    OpenRecordset(rs, QStringLiteral("SELECT Component, CountSets FROM CountSets"));
    // SetValue accepts the computed field in memory. The failure comes only at save, where the
    // field has no base table.
    rs.SetValue(QStringLiteral("CountSets"), 5);
    QVERIFY_THROWS_EXCEPTION(AppError, SaveBatch(rs));
}

void TestRecordset::valuesThatDoNotFitAFieldAreRefused_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("stored"); // invalid: refused
    // Text that is not a number, blank text included, is refused for an integer field.
    QTest::newRow("text into integer") << "CategoryKey" << QVariant(QStringLiteral("abc")) << QVariant();
    QTest::newRow("blank into integer") << "CategoryKey" << QVariant(QStringLiteral("")) << QVariant();
    // Surrounding spaces are ignored, so " 12 " stores 12.
    QTest::newRow("number text into integer")
        << "CategoryKey" << QVariant(QStringLiteral(" 12 ")) << QVariant(12);
    // 2.5 rounds to its even neighbour, 2, not up to 3.
    QTest::newRow("half into integer, to even") << "CategoryKey" << QVariant(2.5) << QVariant(2);
    QTest::newRow("text into double") << "Cost" << QVariant(QStringLiteral("12.75")) << QVariant(12.75);
    QTest::newRow("word into double") << "Cost" << QVariant(QStringLiteral("cheap")) << QVariant();
    // Dates are stored as "yyyy-MM-dd HH:mm:ss" text, and a bare QDate gets midnight.
    QTest::newRow("date") << "DateBuy" << QVariant(QDate(2025, 1, 31))
                          << QVariant(QStringLiteral("2025-01-31 00:00:00"));
    QTest::newRow("date and time") << "DateBuy" << QVariant(QDateTime(QDate(2025, 1, 31), QTime(9, 5, 7)))
                                   << QVariant(QStringLiteral("2025-01-31 09:05:07"));
    // Text in the shown day, month-name, year form is parsed into the same stored form.
    QTest::newRow("shown date text") << "DateBuy" << QVariant(QStringLiteral("05 Mar 2024"))
                                     << QVariant(QStringLiteral("2024-03-05 00:00:00"));
    QTest::newRow("not a date") << "DateBuy" << QVariant(QStringLiteral("yesterday")) << QVariant();
    // A number written to a text field is stored as its decimal text.
    QTest::newRow("number into text") << "Comments" << QVariant(42) << QVariant(QStringLiteral("42"));
}

void TestRecordset::valuesThatDoNotFitAFieldAreRefused() {
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(QVariant, stored);
    Recordset rs;
    OpenRecordset(rs, QStringLiteral("select * from Cloth where PKey=3"));
    // A refused value must throw at SetValue, before any save is tried.
    if (!stored.isValid()) {
        QVERIFY_THROWS_EXCEPTION(AppError, rs.SetValue(field, value));
        return;
    }
    rs.SetValue(field, value);
    SaveBatch(rs);
    // The value is read back raw, so the expected QVariant is what the database holds, such as
    // date text rather than a QDateTime.
    QCOMPARE(RawDb(c->db()).scalar(QStringLiteral("SELECT %1 FROM Cloth WHERE PKey=3").arg(field)), stored);
}

void TestRecordset::sortInMemory_data() {
    QTest::addColumn<QString>("sort");
    QTest::addColumn<QStringList>("kits");
    // Kits are inserted in the order cherry, Banana, apple, Null, Ёлка, ёжик, with keys rising.
    // Ascending text ignores case and puts the Null kit first, where it reads as empty text.
    QTest::newRow("text asc, without regard to case")
        << "Kit asc" << QStringList({u""_s, u"apple"_s, u"Banana"_s, u"cherry"_s, u"ёжик"_s, u"Ёлка"_s});
    QTest::newRow("text desc") << u"Kit desc"_s
                               << QStringList(
                                      {u"Ёлка"_s, u"ёжик"_s, u"cherry"_s, u"Banana"_s, u"apple"_s, u""_s});
    QTest::newRow("no direction is asc")
        << u"kit"_s << QStringList({u""_s, u"apple"_s, u"Banana"_s, u"cherry"_s, u"ёжик"_s, u"Ёлка"_s});
    // Descending by key is the reverse of insertion order.
    QTest::newRow("number desc") << u"PKey desc"_s
                                 << QStringList(
                                        {u"ёжик"_s, u"Ёлка"_s, u""_s, u"apple"_s, u"Banana"_s, u"cherry"_s});
    // Weather 2 comes first (Banana, cherry, Ёлка by name), then weather 1 (Null, apple), then
    // weather 0.
    QTest::newRow("two keys") << "WeatherKey desc, Kit asc"
                              << QStringList(
                                     {u"Banana"_s, u"cherry"_s, u"Ёлка"_s, u""_s, u"apple"_s, u"ёжик"_s});
    // An empty sort restores the order the query returned, here the insertion order.
    QTest::newRow("query order") << u""_s
                                 << QStringList(
                                        {u"cherry"_s, u"Banana"_s, u"apple"_s, u""_s, u"Ёлка"_s, u"ёжик"_s});
}

void TestRecordset::sortInMemory() {
    QFETCH(QString, sort);
    QFETCH(QStringList, kits);
    RawDb(c->db()).exec(
        QStringLiteral("DELETE FROM Kit; INSERT INTO Kit (Kit, WeatherKey) VALUES ('cherry', 2), "
                       "('Banana', 2), ('apple', 1), (NULL, 1), ('Ёлка', 2), ('ёжик', 0)"));
    Recordset rs;
    OpenRecordset(rs, QStringLiteral("select * from Kit"));
    rs.SetSort(QStringLiteral("PKey desc")); // a sort before is replaced, not refined
    rs.SetSort(sort);
    QCOMPARE(rs.Sort(), sort);
    // Setting a sort moves the current row back to the first.
    QCOMPARE(rs.AbsolutePosition(), 1);
    QCOMPARE(column(rs, QStringLiteral("Kit")), kits);
    // A sort on an unknown field throws.
    QVERIFY_THROWS_EXCEPTION(AppError, rs.SetSort(QStringLiteral("Nothing asc")));
}

void TestRecordset::longValuesInChunks() {
    Recordset rs;
    OpenRecordset(rs, QStringLiteral("select * from Cloth order by PKey"));
    const QByteArray photo = SamplePhoto();
    // ActualSize reports the whole stored size before any chunk has been read.
    QCOMPARE(rs.ActualSize(QStringLiteral("Photo")), photo.size());
    QByteArray read;
    // GetChunk returns successive pieces of up to 1000 bytes, then an empty array once everything
    // has been read.
    for (QByteArray piece; !(piece = rs.GetChunk(QStringLiteral("Photo"), 1000)).isEmpty();)
        read += piece;
    QCOMPARE(read, photo);

    // The first chunk of an edit replaces the value, the next ones append.
    rs.AppendChunk(QStringLiteral("Photo"), QByteArray("abc"));
    rs.AppendChunk(QStringLiteral("Photo"), QByteArray("def"));
    // 3 + 3 bytes gives 6, not the photo size plus 6.
    QCOMPARE(rs.ActualSize(QStringLiteral("Photo")), 6);
    rs.MoveNext();
    // Row 2 has a Null photo, so its size is 0.
    QCOMPARE(rs.ActualSize(QStringLiteral("Photo")), 0);
    // A single chunk replaces the Null with the whole photo.
    rs.AppendChunk(QStringLiteral("Photo"), photo);
    SaveBatch(rs);
    RawDb db(c->db());
    // Row 1's photo was replaced by the chunks, not appended to.
    QCOMPARE(db.scalar(QStringLiteral("SELECT Photo FROM Cloth WHERE PKey=1")).toByteArray(),
             QByteArray("abcdef"));
    QCOMPARE(db.scalar(QStringLiteral("SELECT Photo FROM Cloth WHERE PKey=2")).toByteArray(), photo);
}

void TestRecordset::longValuesAreReadWhenAskedFor() {
    // Rows hold the size of a long value, not its bytes: they are read from the row's base table
    // when asked for, also through a join that does not select the table's key.
    const QByteArray changed = SamplePhoto().repeated(2);
    // One pass reads the plain table and one reads through the join, which selects Cloth.Photo but
    // not Cloth's key.
    for (const QString& sql :
         {QStringLiteral("select * from Cloth where PKey=1"), kComponentQuery + QStringLiteral("1")}) {
        Recordset rs;
        OpenRecordset(rs, sql);
        QCOMPARE(rs.ActualSize(QStringLiteral("Photo")), SamplePhoto().size());
        QCOMPARE(rs.Value(QStringLiteral("Photo")).toByteArray(), SamplePhoto());
        rs.MoveFirst();
        RawDb db(c->db());
        // The photo is changed in the database after the recordset was opened. The next read must
        // show the change, since the bytes are fetched on demand.
        db.exec(QStringLiteral("UPDATE Cloth SET Photo=X'%1' WHERE PKey=1")
                    .arg(QString::fromLatin1(changed.toHex())));
        QCOMPARE(rs.Value(QStringLiteral("Photo")).toByteArray(), changed);
        // Put back, so the second pass starts again from the sample photo.
        db.exec(QStringLiteral("UPDATE Cloth SET Photo=X'%1' WHERE PKey=1")
                    .arg(QString::fromLatin1(SamplePhoto().toHex())));
    }
}

void TestRecordset::closedRecordsetAndMissingFieldsThrow() {
    Recordset rs;
    // A new Recordset is closed, with State 0, and reads, moves and edits on it throw.
    QCOMPARE(rs.State(), 0);
    QVERIFY_THROWS_EXCEPTION(AppError, rs.EOF());
    QVERIFY_THROWS_EXCEPTION(AppError, rs.Value(0));
    QVERIFY_THROWS_EXCEPTION(AppError, rs.AddNew());
    OpenRecordset(rs, QStringLiteral("select * from Kit"));
    QVERIFY_THROWS_EXCEPTION(AppError, rs.Value(QStringLiteral("Nothing")));
    // Field index 99 is out of range and throws.
    QVERIFY_THROWS_EXCEPTION(AppError, rs.SetValue(99, 1));
    Recordset moved(std::move(rs));
    QVERIFY(moved.IsOpen());
    // Moving hands the open state to the new object and leaves the source closed.
    QVERIFY(!rs.IsOpen());
    moved.Close();
    QCOMPARE(moved.State(), 0);
}

void TestRecordset::largeListingReadAgainFollowsEveryWrite_data() {
    QTest::addColumn<QString>("writer");
    QTest::newRow("this program") << QStringLiteral("ours");
    QTest::newRow("another connection") << QStringLiteral("raw");
    QTest::newRow("a temporary table of ours") << QStringLiteral("temp");
}

// Listings of thousands of rows read again on unchanged data are copies of the last reading; a
// write of any kind in between must show.
void TestRecordset::largeListingReadAgainFollowsEveryWrite() {
    QFETCH(QString, writer);
    {
        // 3000 extra Weather rows, inserted in one transaction, make the listing large.
        RawDb raw(c->db());
        raw.exec(QStringLiteral("BEGIN"));
        for (int i = 0; i < 3000; ++i)
            raw.exec(QStringLiteral("INSERT INTO Weather (Weather) VALUES ('w%1')").arg(i));
        raw.exec(QStringLiteral("COMMIT"));
    }
    storage::Connection& connection = storage::PooledConnection(StandardConnectionString());
    // SQLite temp tables exist only on the connection that made them. The table is made on the
    // pooled connection, so the temp query can find it when the recordset reads through that
    // connection.
    connection.execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS Extra (PKey INTEGER)"));
    // For the temp case the listing also counts the rows of temp.Extra, so a write there changes
    // field 2.
    const QString sql = writer == u"temp"_s
                            ? QStringLiteral("SELECT Weather.PKey, Weather.Weather, (SELECT count(*) FROM "
                                             "temp.Extra) AS Extra FROM Weather ORDER BY PKey")
                            : QStringLiteral("SELECT PKey, Weather FROM Weather ORDER BY PKey");
    // Opens a new recordset on each call and returns the given field of the last row.
    auto lastValue = [&sql](int field) {
        Recordset rs;
        OpenRecordset(rs, sql);
        rs.MoveLast();
        return rs.Value(field).toString();
    };
    for (int i = 0; i < 3; ++i) // the first readings make the listing one worth keeping
        QCOMPARE(lastValue(1), QStringLiteral("w2999"));
    if (writer == u"ours"_s) {
        // UpdateValue is the program's own write path, and it must report success.
        QVERIFY(UpdateValue(QStringLiteral("Weather"), QStringLiteral("Weather"), QStringLiteral("changed"),
                            RawDb(c->db()).scalar(QStringLiteral("SELECT max(PKey) FROM Weather")).toInt()));
    } else if (writer == u"raw"_s) {
        // A write made on a separate connection.
        RawDb(c->db()).exec(QStringLiteral("UPDATE Weather SET Weather = 'changed' WHERE PKey = "
                                           "(SELECT max(PKey) FROM Weather)"));
    } else {
        // Field 2 is the count of Extra rows: 0 before the insert and 1 after it.
        QCOMPARE(lastValue(2), QStringLiteral("0"));
        connection.execute(QStringLiteral("INSERT INTO temp.Extra VALUES (1)"));
        QCOMPARE(lastValue(2), QStringLiteral("1"));
        // Returns early, because the Weather rows are unchanged in this case.
        return;
    }
    QCOMPARE(lastValue(1), QStringLiteral("changed"));
}

QTEST_MAIN(TestRecordset)
#include "tst_recordset.moc"
