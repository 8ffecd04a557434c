// Backup and restore through the main window's menu commands, with the file dialogs and the
// question answered through the platform seam: the copies, the setting, the safety copy, the
// refusals, and the list showing the restored data afterwards.
#include "SetsFixture.h"

#include "FaultTools.h"
#include "SmallDisk.h"

#include "composition/SetPanels.h"
#include "controls/FlexGrid.h"
#include "core/Module1.h"
#include "core/Settings.h"
#include "platform/AppError.h"
#include "platform/FileWrite.h"
#include "platform/SingleInstance.h"
#include "sets/BackupRestore.h"
#include "storage/DataAccess.h"
#include "storage/DatabaseFile.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace fixture;

namespace {
// Reads the whole file, or gives an empty array when it cannot be opened, so an absent file
// compares equal to an empty one in the byte comparisons below.
QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// WriteOnly truncates an existing file, so each call replaces the content entirely; a failed open
// ends only this helper through QVERIFY, and the calling test goes on.
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
// Keeps only the nine permission bits of st_mode, so a regular file with mode 0100640 gives 0640;
// a path stat cannot reach gives 0.
mode_t Mode(const QString& path) {
    struct stat info {};
    return stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
}
// Lists by name the files in the data folder whose names start with closetry_;
// twoRestoresInOneSecondKeepBothCopies expects the plain stamped name to come before the one
// ending in _2.
QStringList SafetyCopies(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("closetry_*")}, QDir::Files, QDir::Name);
}
// Another process dies in the middle of a large write to a database file: its journal stays beside
// the file, and part of the write (a renamed set among it) has already reached the file.
void InterruptWrite(const QString& path) {
    // The child process does the writes and dies; the parent only waits for it and checks the
    // result.
    const pid_t pid = fork();
    if (pid == 0) {
        sqlite3* db = nullptr;
        // The cache of ten pages is far smaller than the twenty rows of 100000 bytes each (about 2
        // MB), so SQLite has to spill changed pages into the database file before the transaction
        // ends; the journal keeps the pages they replaced.
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db,
                     "PRAGMA cache_size=10; BEGIN; UPDATE Kit SET Kit='lost'; CREATE TABLE Filler (b);"
                     "INSERT INTO Filler WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                     "WHERE i < 20) SELECT zeroblob(100000) FROM n;",
                     nullptr, nullptr, nullptr);
        // _exit ends the child without COMMIT, without closing the connection and without running
        // the exit handlers it inherited from the test process, so the transaction stays open and
        // its journal stays on disk.
        _exit(0);
    }
    int status = 0;
    // Waiting first means the child has really finished before the journal is looked for.
    waitpid(pid, &status, 0);
    // Without the journal, the tests that call this would not be testing an interrupted write at
    // all.
    QVERIFY(QFile::exists(path + QStringLiteral("-journal")));
}
// The set names of a database file read from the file alone (nothing may lie beside it), or
// what is wrong with it.
QStringList SetNamesOf(const QString& path) {
    // Opening the file while a journal or WAL file lies beside it would let SQLite use that file,
    // so the names would no longer be those of the file alone; instead a one-entry list comes back
    // that matches no expected set names.
    for (const char* companion : {"-journal", "-wal"})
        if (QFile::exists(path + QLatin1String(companion)))
            return {QStringLiteral("a journal lies beside the file")};
    sqlite3* db = nullptr;
    QStringList names;
    // If the open fails, the list stays empty; otherwise "damaged" is put before the names when
    // integrity_check does not answer exactly "ok", so a damaged file can never equal a list of
    // set names.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* check = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
        if (sqlite3_step(check) != SQLITE_ROW ||
            qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok") != 0)
            names << QStringLiteral("damaged");
        sqlite3_finalize(check);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT Kit FROM Kit ORDER BY PKey", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    // Closes the handle in both cases, since sqlite3_open_v2 can hand back a handle even when it
    // fails; a null handle is a harmless no-op here.
    sqlite3_close_v2(db);
    return names;
}
// Sets with long comments, so that the database has many pages beyond its schema's, and no free
// page (garbage over a free page would harm nothing).
void AddManySets(const QString& prefix, int count) {
    // Forty sets with 300-character comments add about 12 KB of row data, spread over many pages.
    for (int i = 1; i <= count; ++i)
        AddSet(prefix + QString::number(i), 0, 0, 0, QString(300, QLatin1Char('c')));
    sqlite3* db = nullptr;
    // A separate connection runs VACUUM on the file, which rebuilds it without free pages, so
    // every page after the first holds live data.
    sqlite3_open_v2(DatabasePath().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "VACUUM", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
}
// Files a copy wrote under a temporary name beside its target and left there.
QStringList LeftoverParts(const QString& folder) {
    // Hidden is included so that dot-named temporary files are found too; only the .part suffix is
    // matched.
    return QDir(folder).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden);
}
// Lets the writes to files whose name begins with target store only part of their bytes.
void ShortWritesTo(const QString& target, const QString& reaching) {
    // The hook gets the name being written and the byte count asked for, and returns how many
    // bytes to let through: other files get everything, "nothing" gives 0, "error" gives -1, and
    // any other value gives half, so a write of 4096 bytes stores 2048.
    platform::testing::SetWriteLimit([target, reaching](const QString& name, qint64 size) -> qint64 {
        // startsWith limits the target itself and any name that extends it.
        if (!name.startsWith(target))
            return size;
        if (reaching == QLatin1String("nothing"))
            return 0;
        return reaching == QLatin1String("error") ? -1 : size / 2;
    });
}
// Compared with the prompt text exactly, so this has to stay word for word as the program shows
// it.
const QString kQuestion =
    QStringLiteral("Are you sure you want to replace your database file on the old file from backup?");
} // namespace

class TestBackupRestore : public QObject {
    Q_OBJECT
private slots:
    // Each test gets a fresh SetsWorld, and the fixed clock makes the stamp in safety copy names
    // the same on every run, which the expected names below rely on.
    void init() {
        world = std::make_unique<SetsWorld>();
        backup::SetClock([] { return QDateTime(QDate(2026, 12, 7), QTime(14, 22, 33)); });
    }
    // Both hooks are cleared so that a limit or clock set by one test, even a failing one, cannot
    // reach the next test.
    void cleanup() {
        backup::SetClock({});
        platform::testing::SetWriteLimit({});
        world.reset();
    }

    void backupCopiesAndRemembersPath();
    void backupCancelledDoesNothing();
    void backupToUnwritablePlace();
    void backupKeepsFilterAndSort();
    void restoreAbsentFile();
    void restoreRefusesForeignFile_data();
    void restoreRefusesForeignFile();
    void restoreAcceptedShowsRestoredData();
    void restoreAnsweredNo();
    void twoRestoresInOneSecondKeepBothCopies();
    void restoreWithoutDatabase();
    void failedCopyPutsDatabaseBack();
    void backupOfAnInterruptedWriteIsWhole();
    void restoreOverAnInterruptedWrite();
    void restoreFromABackupLeftWithAJournal();
    void journalOfAVanishedDatabaseIsNotApplied();
    void backupToAFullDiskKeepsTheOldBackup_data();
    void backupToAFullDiskKeepsTheOldBackup();
    void backupOnARealFullDisk();
    void restoreOnAFullDiskKeepsTheDatabase_data();
    void restoreOnAFullDiskKeepsTheDatabase();
    void restoreRefusesABackupWithAnyPageDamaged();
    void backupOfADamagedDatabaseKeepsTheOldBackup();
    void restoreKilledAtAnyStepLeavesAWholeDatabase_data();
    void restoreKilledAtAnyStepLeavesAWholeDatabase();

private:
    // Makes a backup of the current database at path through the menu command.
    void backupTo(MainForm& form, const QString& path) {
        world->dialogs.chooseFile(path);
        form.mnuBackup->trigger();
    }
    // The file choice and the answer are queued before the menu command runs; the answer is used
    // only if a question is actually asked, and it defaults to yes.
    void restoreFrom(MainForm& form, const QString& path, int answer = platform::vbYes) {
        world->dialogs.chooseFile(path);
        world->dialogs.answer(answer);
        form.mnuRestore->trigger();
    }
    // world is rebuilt for every test, but elsewhere lives as long as the test object, so files
    // written there by earlier tests stay, and LeftoverParts checks the whole folder.
    std::unique_ptr<SetsWorld> world;
    QTemporaryDir elsewhere;
};

void TestBackupRestore::backupCopiesAndRemembersPath() {
    AddSet(QStringLiteral("Kept"));
    RecordingMainForm form;
    // The backup must be written under exactly this name, since Bytes(target) below reads that
    // name.
    const QString target = elsewhere.filePath(QStringLiteral("my backup")); // no extension
    backupTo(form, target);
    QCOMPARE(world->dialogs.fileRequests.size(), 1);
    const platform::FileDialogRequest& request = world->dialogs.fileRequests[0];
    QCOMPARE(request.mode, platform::FileDialogRequest::Save);
    QCOMPARE(request.title, QStringLiteral("Create backup file"));
    QCOMPARE(request.fileName, QDir::homePath() + QStringLiteral("/closetry.bkp"));
    QCOMPARE(request.nameFilters, QStringList{QStringLiteral("Zuzaror Ezezezeru backup files (*.bkp)")});
    // The backup is a byte-for-byte copy of the database file.
    QCOMPARE(Bytes(target), Bytes(world->folders.databasePath()));
    QVERIFY(world->dialogs.messages.isEmpty());
    QVERIFY(world->dialogs.waits.contains(1));
    // Only a finished backup stores its path in the setting; the failing tests check that the old
    // value stays.
    QCOMPARE(ReadSetting(keys::Backup), target);
    // A new file gets the permissions the user's file-creation mask gives; a replaced one keeps its own.
    const mode_t mask = umask(0);
    umask(mask);
    // With a mask of 022, for example, the new file must have 0666 & ~022 = 0644.
    QCOMPARE(Mode(target), 0666 & ~mask);
    // Setting 0640 here lets the second backup show that a replaced file keeps its own mode rather
    // than getting a new one.
    QCOMPARE(chmod(QFile::encodeName(target).constData(), 0640), 0);

    // Both commands now propose the last backup; an existing file is replaced without a question.
    AddSet(QStringLiteral("Later"));
    backupTo(form, target);
    QCOMPARE(world->dialogs.fileRequests[1].fileName, target);
    QCOMPARE(Bytes(target), Bytes(world->folders.databasePath()));
    QCOMPARE(Mode(target), 0640u);
    // Cancelling the open dialog makes the restore command stop after its request is recorded, so
    // only the name it proposes is checked.
    world->dialogs.cancelFile();
    form.mnuRestore->trigger();
    QCOMPARE(world->dialogs.fileRequests[2].fileName, target);
    QCOMPARE(world->dialogs.fileRequests[2].mode, platform::FileDialogRequest::Open);
    QCOMPARE(world->dialogs.fileRequests[2].title, QStringLiteral("Restore organizer data file"));
    QVERIFY(world->dialogs.messages.isEmpty());
    // The list was reopened after the backup.
    QCOMPARE(GridColumn(form.DataGrid1, 1), (QStringList{QStringLiteral("Kept"), QStringLiteral("Later")}));
}

// Cancelling leaves the setting at the fixture's initial value and records no wait.
void TestBackupRestore::backupCancelledDoesNothing() {
    RecordingMainForm form;
    world->dialogs.cancelFile();
    form.mnuBackup->trigger();
    // The fixture starts the setting at this value, so the failure cases can check that it was
    // left alone.
    QCOMPARE(ReadSetting(keys::Backup), QStringLiteral("c:\\closetry.bkp"));
    QVERIFY(world->dialogs.waits.isEmpty());
}

// The folder does not exist, so the copy fails with one exclamation message that names the file.
void TestBackupRestore::backupToUnwritablePlace() {
    AddSet(QStringLiteral("Still here"));
    RecordingMainForm form;
    backupTo(form, elsewhere.filePath(QStringLiteral("no/such/folder/x.bkp")));
    QCOMPARE(world->dialogs.messages.size(), 1);
    QCOMPARE(world->dialogs.messages[0].title, QStringLiteral("Backup"));
    QCOMPARE(world->dialogs.messages[0].style, int(platform::vbExclamation));
    QVERIFY(world->dialogs.messages[0].prompt.contains(QStringLiteral("x.bkp")));
    QCOMPARE(ReadSetting(keys::Backup), QStringLiteral("c:\\closetry.bkp"));
    // The set list is still shown after the failure.
    QCOMPARE(GridColumn(form.DataGrid1, 1), QStringList{QStringLiteral("Still here")});
}

void TestBackupRestore::backupKeepsFilterAndSort() {
    const int office = AddLookup(QStringLiteral("Destination"), QStringLiteral("Office"));
    AddSet(QStringLiteral("b suit"), office);
    AddSet(QStringLiteral("a tie"), office);
    AddSet(QStringLiteral("shorts"));
    RecordingMainForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The filter keeps only the two Office sets, and the header click sorts them by name.
    form.ApplyFilter(office, 0, 0);
    ClickHeader(form.DataGrid1, 1);
    const QString query = form.SetQuery;
    backupTo(form, elsewhere.filePath(QStringLiteral("b.bkp")));
    // The backup rebuilds the list with the same query, so the filter and the sort survive it, as
    // the order a tie, b suit shows.
    QCOMPARE(form.SetQuery, query);
    QCOMPARE(GridColumn(form.DataGrid1, 1), (QStringList{QStringLiteral("a tie"), QStringLiteral("b suit")}));
}

void TestBackupRestore::restoreAbsentFile() {
    RecordingMainForm form;
    const QByteArray before = Bytes(world->folders.databasePath());
    // The restore is refused before any question: the only message is the absence notice, and the
    // database bytes stay the same.
    world->dialogs.chooseFile(elsewhere.filePath(QStringLiteral("gone.bkp")));
    form.mnuRestore->trigger();
    QCOMPARE(world->dialogs.lastMessage(), QStringLiteral("File is absent"));
    QCOMPARE(world->dialogs.messages.size(), 1);
    QCOMPARE(Bytes(world->folders.databasePath()), before);
}

void TestBackupRestore::restoreRefusesForeignFile_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("what");
    const QString foreign = QStringLiteral("is not a data file of this program");
    // Each row gives the backup's content and a phrase the refusal must contain.
    QTest::newRow("text file") << QByteArray("just some notes\n") << foreign;
    QTest::newRow("empty file") << QByteArray() << foreign;
    // filled in the test from the real file
    QTest::newRow("truncated data file") << QByteArray() << QStringLiteral("is damaged");
}

void TestBackupRestore::restoreRefusesForeignFile() {
    QFETCH(QByteArray, content);
    QFETCH(QString, what);
    AddSet(QStringLiteral("Mine"));
    RecordingMainForm form;
    const QByteArray before = Bytes(world->folders.databasePath());
    if (QByteArray(QTest::currentDataTag()) == "truncated data file")
        content = before.left(1024);
    const QString foreign = elsewhere.filePath(QStringLiteral("foreign.bkp"));
    WriteBytes(foreign, content);
    restoreFrom(form, foreign);
    QCOMPARE(world->dialogs.messages.size(), 1); // the refusal, before any question
    QCOMPARE(world->dialogs.messages[0].title, QStringLiteral("Restore"));
    QVERIFY2(world->dialogs.messages[0].prompt.contains(what), qPrintable(world->dialogs.messages[0].prompt));
    // A refused file leaves no safety copy behind.
    QVERIFY(SafetyCopies(world->folders.dataPath()).isEmpty());
    QCOMPARE(Bytes(world->folders.databasePath()), before);
    QCOMPARE(GridColumn(form.DataGrid1, 1), QStringList{QStringLiteral("Mine")});
}

void TestBackupRestore::restoreAcceptedShowsRestoredData() {
    const int old = AddSet(QStringLiteral("Old set"));
    RecordingMainForm form;
    const QString saved = elsewhere.filePath(QStringLiteral("saved.bkp"));
    backupTo(form, saved);
    // Work done after the backup: a destination and a set.
    AddLookup(QStringLiteral("Destination"), QStringLiteral("Added later"));
    const int later = AddSet(QStringLiteral("Later set"));
    AddCloth(QStringLiteral("Later coat"));
    // The garment combo is refilled with the cloth added after the backup, so its absence after
    // the restore shows that the combo was refilled from the restored file.
    auto* garments = form.findChild<QComboBox*>(QStringLiteral("cmbClothes"));
    QVERIFY(garments);
    form.panels->RefillGarmentCombo();
    QVERIFY(garments->findText(QStringLiteral("Later coat")) >= 0);
    form.RefreshSetList();
    // The second row is the set added after the backup.
    form.DataGrid1->SetRow(2);
    QCOMPARE(form.CurrentSetKey, later);
    // Marks pending component changes, which the restore must save first and then clear.
    form.ComponentsChanged = true;
    // The recorders are cleared so that only what the restore does is checked.
    form.calls.clear();
    world->dialogs.waits.clear();

    restoreFrom(form, saved);
    QCOMPARE(world->dialogs.messages.size(), 1);
    QCOMPARE(world->dialogs.messages[0].prompt, kQuestion);
    QCOMPARE(world->dialogs.messages[0].title, QStringLiteral("Yes or not"));
    QCOMPARE(world->dialogs.messages[0].style & 0xFFF, 292);
    QVERIFY(world->dialogs.waits.contains(1));
    // The pending changes went into the file that is kept aside, before it was replaced.
    QCOMPARE(form.calls,
             (QStringList{QStringLiteral("save:%1").arg(later), QStringLiteral("show:%1").arg(old),
                          QStringLiteral("showlog:%1").arg(old)}));
    // One safety copy is kept, named with the fixed clock's stamp.
    QCOMPARE(SafetyCopies(world->folders.dataPath()),
             QStringList{QStringLiteral("closetry_261207142233.mdb")});
    // The database now equals the backup byte for byte.
    QCOMPARE(Bytes(world->folders.databasePath()), Bytes(saved));
    // Everything shown comes from the restored file.
    QCOMPARE(GridColumn(form.DataGrid1, 1), QStringList{QStringLiteral("Old set")});
    QCOMPARE(form.CurrentSetKey, old);
    // The destination added after the backup is gone from the combo.
    QCOMPARE(form.cmbDestination->count(), 1);
    QCOMPARE(garments->findText(QStringLiteral("Later coat")), -1);
    QVERIFY(!form.ComponentsChanged);
}

void TestBackupRestore::restoreAnsweredNo() {
    AddSet(QStringLiteral("Current"));
    RecordingMainForm form;
    const QString other = elsewhere.filePath(QStringLiteral("other.bkp"));
    backupTo(form, other);
    AddSet(QStringLiteral("Second"));
    const QByteArray before = Bytes(world->folders.databasePath());
    // Answering no leaves the database bytes as they were, makes no safety copy, and keeps both
    // sets in the list.
    restoreFrom(form, other, platform::vbNo);
    QCOMPARE(world->dialogs.lastMessage(), kQuestion);
    QCOMPARE(Bytes(world->folders.databasePath()), before);
    QVERIFY(SafetyCopies(world->folders.dataPath()).isEmpty());
    QCOMPARE(GridColumn(form.DataGrid1, 1),
             (QStringList{QStringLiteral("Current"), QStringLiteral("Second")}));
}

void TestBackupRestore::twoRestoresInOneSecondKeepBothCopies() {
    AddSet(QStringLiteral("Base"));
    RecordingMainForm form;
    const QString saved = elsewhere.filePath(QStringLiteral("saved.bkp"));
    backupTo(form, saved);
    AddSet(QStringLiteral("First change"));
    // The first restore makes the stamped safety copy, which holds Base and First change.
    restoreFrom(form, saved);
    const QByteArray firstCopy =
        Bytes(world->folders.dataPath() + QStringLiteral("/closetry_261207142233.mdb"));
    AddSet(QStringLiteral("Second change"));
    // The clock has not moved, so the second safety copy gets the _2 suffix instead of replacing
    // the first one, whose bytes are compared below.
    restoreFrom(form, saved);
    QCOMPARE(SafetyCopies(world->folders.dataPath()),
             (QStringList{QStringLiteral("closetry_261207142233.mdb"),
                          QStringLiteral("closetry_261207142233_2.mdb")}));
    QCOMPARE(Bytes(world->folders.dataPath() + QStringLiteral("/closetry_261207142233.mdb")), firstCopy);
    QCOMPARE(world->dialogs.messages.size(), 2); // the two questions, no error
    QCOMPARE(GridColumn(form.DataGrid1, 1), QStringList{QStringLiteral("Base")});
}

void TestBackupRestore::restoreWithoutDatabase() {
    AddSet(QStringLiteral("From backup"));
    RecordingMainForm form;
    const QString saved = elsewhere.filePath(QStringLiteral("saved.bkp"));
    backupTo(form, saved);
    // Without a database file there is nothing to replace: the restore copies the backup without
    // asking, with exactly one wait recorded.
    QVERIFY(QFile::remove(world->folders.databasePath()));
    world->dialogs.waits.clear();
    world->dialogs.chooseFile(saved);
    form.mnuRestore->trigger();
    QVERIFY(world->dialogs.messages.isEmpty()); // no question without a file to replace
    QCOMPARE(world->dialogs.waits, QList<int>{1});
    QCOMPARE(Bytes(world->folders.databasePath()), Bytes(saved));
    QCOMPARE(GridColumn(form.DataGrid1, 1), QStringList{QStringLiteral("From backup")});
}

void TestBackupRestore::failedCopyPutsDatabaseBack() {
    AddSet(QStringLiteral("Precious"));
    const QString database = world->folders.databasePath();
    const QByteArray before = Bytes(database);
    // The path is taken before the call, from the fixed clock.
    const QString safety = backup::SafetyCopyPath();
    // ReplaceDatabase is called directly with a source that does not exist: it throws AppError,
    // the database bytes stay the same, and no file is left at the safety path.
    QVERIFY_THROWS_EXCEPTION(
        AppError,
        backup::ReplaceDatabase(elsewhere.filePath(QStringLiteral("vanished.bkp")), database, safety));
    QCOMPARE(Bytes(database), before);
    QVERIFY(!QFile::exists(safety));
}

// The backup holds the database as it was before the write that never finished.
void TestBackupRestore::backupOfAnInterruptedWriteIsWhole() {
    AddSet(QStringLiteral("Kept"));
    RecordingMainForm form;
    const QString database = world->folders.databasePath();
    // The database now has a journal and a partly written "lost" rename.
    InterruptWrite(database);
    const QString target = elsewhere.filePath(QStringLiteral("b.bkp"));
    backupTo(form, target);
    QVERIFY(world->dialogs.messages.isEmpty());
    // The backup holds Kept, not the half-written rename, and neither file has a journal beside
    // it, as SetNamesOf requires.
    QCOMPARE(SetNamesOf(target), QStringList{QStringLiteral("Kept")});
    QCOMPARE(SetNamesOf(database), QStringList{QStringLiteral("Kept")});
    QCOMPARE(ReadSetting(keys::Backup), target);
}

// The safety copy is the replaced database whole on its own, and the restored file gets no
// journal of the file it replaces.
void TestBackupRestore::restoreOverAnInterruptedWrite() {
    AddSet(QStringLiteral("Old"));
    RecordingMainForm form;
    const QString saved = elsewhere.filePath(QStringLiteral("saved.bkp"));
    backupTo(form, saved);
    AddSet(QStringLiteral("Newer"));
    const QString database = world->folders.databasePath();
    // The interrupted write leaves the database with a journal just before it is replaced.
    InterruptWrite(database);
    restoreFrom(form, saved);
    QCOMPARE(world->dialogs.messages.size(), 1); // the question only
    // The safety copy has been rolled back to both committed sets, with no journal of its own.
    QCOMPARE(SetNamesOf(world->folders.dataPath() + QStringLiteral("/closetry_261207142233.mdb")),
             (QStringList{QStringLiteral("Old"), QStringLiteral("Newer")}));
    // The restored file equals the backup and has no journal beside it.
    QCOMPARE(Bytes(database), Bytes(saved));
    QCOMPARE(SetNamesOf(database), QStringList{QStringLiteral("Old")});
    QCOMPARE(GridColumn(form.DataGrid1, 1), QStringList{QStringLiteral("Old")});
}

// A backup file that was itself left in the middle of a write is rolled back before it is copied.
void TestBackupRestore::restoreFromABackupLeftWithAJournal() {
    AddSet(QStringLiteral("Saved"));
    RecordingMainForm form;
    const QString saved = elsewhere.filePath(QStringLiteral("saved.bkp"));
    backupTo(form, saved);
    // The backup file itself now has a journal and partly written changes.
    InterruptWrite(saved);
    AddSet(QStringLiteral("Current"));
    const QString database = world->folders.databasePath();
    const QString safety = backup::SafetyCopyPath();
    backup::ReplaceDatabase(saved, database, safety);
    // The source backup is rolled back in place, the database gets its committed content, and the
    // safety copy holds the two sets of the replaced database.
    QCOMPARE(SetNamesOf(saved), QStringList{QStringLiteral("Saved")});
    QCOMPARE(SetNamesOf(database), QStringList{QStringLiteral("Saved")});
    QCOMPARE(SetNamesOf(safety), (QStringList{QStringLiteral("Saved"), QStringLiteral("Current")}));
}

// The database file is gone but the journal of its last, unfinished write is still there: it
// belongs to no file and must not be applied to the one restored under that name.
void TestBackupRestore::journalOfAVanishedDatabaseIsNotApplied() {
    AddSet(QStringLiteral("From backup"));
    RecordingMainForm form;
    const QString saved = elsewhere.filePath(QStringLiteral("saved.bkp"));
    backupTo(form, saved);
    AddSet(QStringLiteral("Gone"));
    const QString database = world->folders.databasePath();
    // The journal of the interrupted write stays after the database file is removed.
    InterruptWrite(database);
    QVERIFY(QFile::remove(database));
    world->dialogs.chooseFile(saved);
    form.mnuRestore->trigger();
    // With no database file there is no question, and the restored file shows only the backup's
    // set, with no journal left beside it.
    QVERIFY(world->dialogs.messages.isEmpty());
    QCOMPARE(GridColumn(form.DataGrid1, 1), QStringList{QStringLiteral("From backup")});
    QCOMPARE(SetNamesOf(database), QStringList{QStringLiteral("From backup")});
}

void TestBackupRestore::backupToAFullDiskKeepsTheOldBackup_data() {
    // Each row makes every write to the target store nothing, half of its bytes, or fail.
    QTest::addColumn<QString>("reaching"); // what of each write reaches the disk
    QTest::newRow("nothing") << QStringLiteral("nothing");
    QTest::newRow("half") << QStringLiteral("half");
    QTest::newRow("the write fails") << QStringLiteral("error");
}

void TestBackupRestore::backupToAFullDiskKeepsTheOldBackup() {
    QFETCH(QString, reaching);
    AddSet(QStringLiteral("First"));
    RecordingMainForm form;
    const QString target = elsewhere.filePath(QStringLiteral("full.bkp"));
    backupTo(form, target);
    const QByteArray oldBackup = Bytes(target);
    // A different value is written here so the test can see that the failed backup does not write
    // the setting.
    WriteSetting(keys::Backup, QStringLiteral("/somewhere/else.bkp"));
    AddSet(QStringLiteral("Second"));

    // Only writes to names starting with the target are cut, so reading the database is not
    // affected.
    ShortWritesTo(target, reaching);
    backupTo(form, target);
    QCOMPARE(world->dialogs.messages.size(), 1);
    QCOMPARE(world->dialogs.messages[0].title, QStringLiteral("Backup"));
    // The one Backup message names the target.
    QVERIFY2(world->dialogs.lastMessage().contains(target), qPrintable(world->dialogs.lastMessage()));
    // The old backup keeps its bytes, and no .part file is left in the folder.
    QCOMPARE(Bytes(target), oldBackup);
    QVERIFY(LeftoverParts(elsewhere.path()).isEmpty());
    QCOMPARE(ReadSetting(keys::Backup), QStringLiteral("/somewhere/else.bkp"));
    QCOMPARE(GridColumn(form.DataGrid1, 1), (QStringList{QStringLiteral("First"), QStringLiteral("Second")}));
}

// The same on a real disk that has room for one backup but not for a second beside it.
void TestBackupRestore::backupOnARealFullDisk() {
    // Forty sets with long comments give a database of many pages.
    AddManySets(QStringLiteral("set "), 40);
    const qint64 size = QFileInfo(world->folders.databasePath()).size();
    // The disk holds one and a half database sizes: a database of 100 KB gets a 150 KB disk, room
    // for one backup but not for a second full copy beside it.
    SmallDisk disk(size + size / 2);
    // Without a mounted small file system the test is skipped rather than failed.
    if (!disk.mounted())
        QSKIP("No small file system can be mounted here.");
    RecordingMainForm form;
    const QString target = disk.filePath(QStringLiteral("closetry.bkp"));
    backupTo(form, target);
    QVERIFY(world->dialogs.messages.isEmpty());
    const QByteArray oldBackup = Bytes(target);
    QCOMPARE(oldBackup, Bytes(world->folders.databasePath()));
    AddSet(QStringLiteral("after the first backup"));
    backupTo(form, target);
    QCOMPARE(world->dialogs.messages.size(), 1);
    QCOMPARE(world->dialogs.messages[0].title, QStringLiteral("Backup"));
    QVERIFY(world->dialogs.lastMessage().contains(target));
    QCOMPARE(Bytes(target), oldBackup);
    QVERIFY(LeftoverParts(disk.path()).isEmpty());
}

void TestBackupRestore::restoreOnAFullDiskKeepsTheDatabase_data() {
    // The same three ways of cutting writes are used for the restore.
    backupToAFullDiskKeepsTheOldBackup_data();
}

void TestBackupRestore::restoreOnAFullDiskKeepsTheDatabase() {
    QFETCH(QString, reaching);
    AddSet(QStringLiteral("Saved"));
    RecordingMainForm form;
    const QString saved = elsewhere.filePath(QStringLiteral("saved.bkp"));
    backupTo(form, saved);
    AddSet(QStringLiteral("Current"));
    const QString database = world->folders.databasePath();
    const QByteArray before = Bytes(database);

    // Writes to the database path, and to names that extend it, are cut.
    ShortWritesTo(database, reaching);
    restoreFrom(form, saved);
    // The question comes first, then one Restore failure that names the database.
    QCOMPARE(world->dialogs.messages.size(), 2); // the question, then the failure
    QCOMPARE(world->dialogs.messages[1].title, QStringLiteral("Restore"));
    QVERIFY2(world->dialogs.lastMessage().contains(database), qPrintable(world->dialogs.lastMessage()));
    QCOMPARE(Bytes(database), before);
    // The database keeps its bytes, and no safety copy or .part file is left in the data folder.
    QVERIFY(SafetyCopies(world->folders.dataPath()).isEmpty());
    QVERIFY(LeftoverParts(world->folders.dataPath()).isEmpty());
    QCOMPARE(GridColumn(form.DataGrid1, 1),
             (QStringList{QStringLiteral("Saved"), QStringLiteral("Current")}));
}

// Garbage over any one page of a backup (beyond the first, which says what the file is) is found
// before anything is asked or moved.
void TestBackupRestore::restoreRefusesABackupWithAnyPageDamaged() {
    AddManySets(QStringLiteral("saved "), 40);
    RecordingMainForm form;
    const QString saved = elsewhere.filePath(QStringLiteral("saved.bkp"));
    backupTo(form, saved);
    const QByteArray sound = Bytes(saved);
    AddSet(QStringLiteral("Current"));
    const QString database = world->folders.databasePath();
    const QByteArray before = Bytes(database);
    const int pages = faults::PageCount(saved);
    // At least ten pages, so the loop covers many pages beyond the first.
    QVERIFY(pages >= 10);
    // Each pass writes the sound backup back first, so only one page is ever damaged at a time.
    for (int page = 2; page <= pages; ++page) {
        WriteBytes(saved, sound);
        QVERIFY(faults::OverwritePage(saved, page));
        // Messages are cleared each pass, so exactly one refusal must come per damaged page and no
        // question.
        world->dialogs.messages.clear();
        world->dialogs.chooseFile(saved);
        form.mnuRestore->trigger();
        const QString where = QStringLiteral("page %1 of %2").arg(page).arg(pages);
        QVERIFY2(world->dialogs.messages.size() == 1, qPrintable(where));
        QCOMPARE(world->dialogs.messages[0].title, QStringLiteral("Restore"));
        const QString prompt = world->dialogs.lastMessage();
        QVERIFY2(prompt.contains(QStringLiteral("is damaged")) && prompt.contains(saved),
                 qPrintable(where + QStringLiteral(": ") + prompt));
        // Every refusal must leave the database bytes as they were.
        QVERIFY2(Bytes(database) == before, qPrintable(where));
    }
    QVERIFY(SafetyCopies(world->folders.dataPath()).isEmpty());
}

// A backup checks its copy before it takes the place of an older backup.
void TestBackupRestore::backupOfADamagedDatabaseKeepsTheOldBackup() {
    AddManySets(QStringLiteral("set "), 40);
    RecordingMainForm form;
    const QString target = elsewhere.filePath(QStringLiteral("b.bkp"));
    backupTo(form, target);
    const QByteArray oldBackup = Bytes(target);
    const QString database = world->folders.databasePath();
    // Damages the second-to-last page of the live database.
    QVERIFY(faults::OverwritePage(database, faults::PageCount(database) - 1));
    world->dialogs.messages.clear();
    // A different value is written here so the test can see that the refused backup does not write
    // the setting.
    WriteSetting(keys::Backup, QStringLiteral("/earlier.bkp"));

    backupTo(form, target);
    QStringList backupMessages;
    // Only messages titled Backup are counted; messages with other titles do not count.
    for (const platform::MessageRequest& m : world->dialogs.messages)
        if (m.title == QStringLiteral("Backup"))
            backupMessages << m.prompt;
    QCOMPARE(backupMessages.size(), 1);
    QVERIFY2(backupMessages[0].contains(database) &&
                 backupMessages[0].contains(QStringLiteral("not a sound")),
             qPrintable(backupMessages[0]));
    // The old backup keeps its bytes, no .part file remains, and the setting keeps its value.
    QCOMPARE(Bytes(target), oldBackup);
    QVERIFY(LeftoverParts(elsewhere.path()).isEmpty());
    QCOMPARE(ReadSetting(keys::Backup), QStringLiteral("/earlier.bkp"));
}

void TestBackupRestore::restoreKilledAtAnyStepLeavesAWholeDatabase_data() {
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("expected"); // the sets the database holds afterwards
    // A kill while copying, or with the checked copy waiting, must leave the current data; a kill
    // after the restore must leave the saved data.
    QTest::newRow("while copying the backup") << QStringLiteral("copying") << QStringLiteral("current");
    QTest::newRow("with the copy checked") << QStringLiteral("waiting") << QStringLiteral("current");
    QTest::newRow("after the restore") << QStringLiteral("done") << QStringLiteral("saved");
}

// kill -9 at any step of a restore leaves a whole database under its name, and the next start
// shows it without a question or an error.
void TestBackupRestore::restoreKilledAtAnyStepLeavesAWholeDatabase() {
    QFETCH(QString, step);
    QFETCH(QString, expected);
    AddSet(QStringLiteral("Saved"));
    {
        // The form exists only for the backup and is destroyed at the closing brace, before the
        // restore starts.
        RecordingMainForm form;
        backupTo(form, elsewhere.filePath(QStringLiteral("saved.bkp")));
    }
    AddSet(QStringLiteral("Current"));
    const QString saved = elsewhere.filePath(QStringLiteral("saved.bkp"));
    const QString database = world->folders.databasePath();
    const QString safety = backup::SafetyCopyPath();
    // The child must not inherit a lock of this process: it would give it up, file and all.
    platform::UnlockDataFolder();
    // The child stops at the step this row names; stop is also called after ReplaceDatabase
    // returns, so the "done" row stops after a finished restore.
    faults::ChildProcess restore([&](const std::function<void()>& stop) {
        if (step == QLatin1String("copying"))
            platform::testing::SetWriteLimit([stop](const QString& name, qint64 size) {
                if (name.endsWith(QLatin1String(".part")))
                    stop();
                return size;
            });
        else if (step == QLatin1String("waiting"))
            platform::testing::SetWaitHandler([stop](int) { stop(); });
        // Errors are swallowed so the call to stop after the restore is always reached.
        try {
            backup::ReplaceDatabase(saved, database, safety);
        } catch (...) {
        }
        stop();
    });
    QVERIFY(restore.waitStopped());
    // The child is killed where it stopped and gets no chance to clean up.
    restore.kill();

    const QStringList names = expected == QLatin1String("saved")
                                  ? QStringList{QStringLiteral("Saved")}
                                  : QStringList{QStringLiteral("Saved"), QStringLiteral("Current")};
    QCOMPARE(SetNamesOf(database), names);
    // A safety copy exists only when the restore was allowed to finish, and it then holds both
    // sets.
    QCOMPARE(QFile::exists(safety), step == QLatin1String("done"));
    if (QFile::exists(safety))
        QCOMPARE(SetNamesOf(safety), (QStringList{QStringLiteral("Saved"), QStringLiteral("Current")}));

    world->dialogs.messages.clear();
    RecordingMainForm* form = nullptr;
    // A new start of the program must open the database without any message and without .part
    // files in the data folder.
    QVERIFY(Main([&] { return form = new RecordingMainForm; }));
    QVERIFY(world->dialogs.messages.isEmpty());
    QVERIFY(LeftoverParts(world->folders.dataPath()).isEmpty());
    QCOMPARE(GridColumn(form->DataGrid1, 1), names);
    // Splash windows left over from the start are deleted with the form.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmSplash"))
            delete w;
    delete form;
    // The data folder is unlocked again, as it was before the child started.
    platform::UnlockDataFolder();
}

QTEST_MAIN(TestBackupRestore)
#include "tst_BackupRestore.moc"
