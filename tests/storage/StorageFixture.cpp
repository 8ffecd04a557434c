/*
 * Gives the storage tests their own SQLite access beside the program's storage layer, plus helpers
 * that fill and reshape a test database. RawDb holds one sqlite3 connection for its lifetime: exec
 * runs whole scripts, rows reads the first statement's result into Qt variants, and scalar takes
 * the first cell of that. exec stops the test run on any SQL error, and rows does so when it
 * cannot prepare its statement. SeedCatalogue writes the small catalogue whose values the SQL
 * tests expect row by row, and MakeOlderLayout removes the iTop, iLeft, iHeight and iWidth columns
 * and the ClothImage table so that upgrade statements have something to restore. Both helpers
 * expect the tables to exist already at the given path.
 */
#include "StorageFixture.h"

#include <QtTest>
#include <sqlite3.h>

RawDb::RawDb(const QString& path) {
    // Without a create flag, only an existing file opens; a missing path ends the run through
    // qFatal.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        qFatal("cannot open %s", qPrintable(path));
    // Waits up to 2000 ms on locks held by the program's own connection instead of failing with a
    // busy error at once.
    sqlite3_busy_timeout(db_, 2000);
}

RawDb::~RawDb() {
    sqlite3_close_v2(db_);
}

void RawDb::exec(const QString& sql) {
    char* error = nullptr;
    // sqlite3_exec runs every statement in the text, so a whole seeding script can go in one call;
    // the error text is freed before qFatal.
    if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString text = QString::fromUtf8(error);
        sqlite3_free(error);
        qFatal("%s: %s", qPrintable(sql), qPrintable(text));
    }
}

QList<QVariantList> RawDb::rows(const QString& sql) {
    sqlite3_stmt* st = nullptr;
    // Only the first statement of the text is compiled, and the rest is ignored; the step loop
    // ends quietly on completion or on any error.
    if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        qFatal("%s: %s", qPrintable(sql), sqlite3_errmsg(db_));
    QList<QVariantList> result;
    while (sqlite3_step(st) == SQLITE_ROW) {
        QVariantList row;
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            // Each cell is converted by its own stored type, so one column may mix types from row
            // to row; SQL NULL becomes an invalid QVariant.
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_INTEGER:
                row << sqlite3_column_int64(st, i);
                break;
            case SQLITE_FLOAT:
                row << sqlite3_column_double(st, i);
                break;
            case SQLITE_TEXT:
                row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                         sqlite3_column_bytes(st, i));
                break;
            case SQLITE_BLOB:
                row << QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)),
                                  sqlite3_column_bytes(st, i));
                break;
            default:
                row << QVariant();
            }
        }
        result << row;
    }
    sqlite3_finalize(st);
    return result;
}

QVariant RawDb::scalar(const QString& sql) {
    const QList<QVariantList> r = rows(sql);
    // Gives an invalid QVariant when the query returns no rows or no columns.
    return r.isEmpty() || r.first().isEmpty() ? QVariant() : r.first().first();
}

StorageCase::StorageCase() {}

QStringList StorageCase::prompts() const {
    QStringList p;
    for (const platform::MessageRequest& m : dialogs.messages)
        p << m.prompt;
    return p;
}

// 4 fixed leading bytes, 5000 generated bytes, each i*7 % 251 and so in 0..250, and 2 fixed
// trailing bytes: 5006 in all.
QByteArray SamplePhoto() {
    QByteArray bytes("\xFF\xD8\xFF\xE0", 4);
    for (int i = 0; i < 5000; ++i)
        bytes += char(i * 7 % 251);
    bytes += QByteArray("\xFF\xD9", 2);
    return bytes;
}

void SeedCatalogue(const QString& databasePath) {
    RawDb db(databasePath);
    // All inserts and the photo update go in one transaction that is committed only at the end.
    db.exec(QStringLiteral("BEGIN"));
    db.exec(QStringLiteral(
        "INSERT INTO Category (Category) VALUES ('Shirts'), ('Shoes');"
        "INSERT INTO Location (Location) VALUES ('Wardrobe');"
        "INSERT INTO Destination (Destination) VALUES ('Office'), ('Party');"
        "INSERT INTO Weather (Weather) VALUES ('Rain');"
        "INSERT INTO Temperature (Temperature) VALUES ('Warm'), ('Cold');"
        "INSERT INTO Cloth (Cloth, Category, Location, CategoryKey, LocationKey, Cost, DateBuy, Comments) "
        "VALUES"
        " ('Blue shirt', 'Shirts', 'Wardrobe', 1, 1, 12.5, '2024-03-05 00:00:00', 'cotton'),"
        " ('Black shoes', 'Shoes', NULL, 2, 0, 80, '2023-11-20 14:30:00', NULL),"
        " ('Scarf', NULL, NULL, 99, 0, NULL, NULL, NULL);"
        "INSERT INTO Kit (Kit, DestinationKey, WeatherKey, TemperatureKey) VALUES"
        " ('Work', 1, 1, 1), ('Evening', 2, 0, 2), ('Empty', 0, 0, 0);"
        "INSERT INTO KitSet (KitKey, Component, iTop, iLeft, iHeight, iWidth) VALUES"
        " (1, 1, 100, 200, 300, 400), (1, 2, 0, 0, 0, 0), (2, 1, 10, 20, 30, 40), (2, 1, 0, 0, 0, 0);"
        "INSERT INTO KitUsing (DateUsing, KitKey) VALUES"
        " ('2024-01-02 00:00:00', 1), ('2024-01-01 00:00:00', 1), ('2024-01-01 00:00:00', 2);"));
    // The photo is bound as a blob parameter rather than written into the text; SQLITE_TRANSIENT
    // makes SQLite copy the bytes.
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db.handle(), "UPDATE Cloth SET Photo=? WHERE PKey=1", -1, &st, nullptr);
    const QByteArray photo = SamplePhoto();
    sqlite3_bind_blob(st, 1, photo.constData(), int(photo.size()), SQLITE_TRANSIENT);
    sqlite3_step(st);
    sqlite3_finalize(st);
    db.exec(QStringLiteral("COMMIT"));
}

void MakeOlderLayout(const QString& databasePath) {
    RawDb db(databasePath);
    // One ALTER per column, since each DROP COLUMN names a single column.
    for (const char* column : {"iTop", "iLeft", "iHeight", "iWidth"})
        db.exec(QStringLiteral("ALTER TABLE KitSet DROP COLUMN %1").arg(QString::fromLatin1(column)));
    db.exec(QStringLiteral("DROP TABLE ClothImage"));
}
