#pragma once
// Shared by the storage tests: a private data folder with a copy of the pristine database, direct
// SQLite access to it beside the layer under test, and a small known catalogue.
#include "ScriptedDialogs.h"
#include "TestFolders.h"

#include <QString>
#include <QVariant>
#include <memory>

struct sqlite3;

// Direct access to a database file through SQLite's C API (no translation, no password check).
class RawDb {
public:
    explicit RawDb(const QString& path);
    ~RawDb();
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;
    void exec(const QString& sql);
    QVariant scalar(const QString& sql);
    QList<QVariantList> rows(const QString& sql);
    sqlite3* handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

// One per test case: folders, answered dialogs, the database path.
struct StorageCase {
    StorageCase();
    TestFolders folders;
    ScriptedDialogs dialogs;
    QString db() const { return folders.databasePath(); }
    // The prompts of the message boxes shown so far.
    QStringList prompts() const;
};

// Lookup rows, three garments (one with a photo), three sets, components and wear dates:
//   Cloth 1 "Blue shirt" (Shirts, Wardrobe, photo), 2 "Black shoes" (Shoes), 3 "Scarf" (category 99, gone)
//   Kit 1 "Work" = {1, 2} worn 2 times; Kit 2 "Evening" = {1, 1} worn once; Kit 3 "Empty".
void SeedCatalogue(const QString& databasePath);
QByteArray SamplePhoto();
// Turns the database into the older layout: KitSet without the four placement columns.
void MakeOlderLayout(const QString& databasePath);
