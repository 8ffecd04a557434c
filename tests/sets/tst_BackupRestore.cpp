// Backup and restore through the main window's menu commands, with the file dialogs and the
// question answered through the platform seam: the copies, the setting, the safety copy, the
// refusals, and the list showing the restored data afterwards.
#include "SetsFixture.h"

#include "controls/FlexGrid.h"
#include "core/Settings.h"
#include "platform/AppError.h"
#include "sets/BackupRestore.h"
#include "storage/DataAccess.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace fixture;

namespace {
QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
QStringList SafetyCopies(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("closetry_*")}, QDir::Files, QDir::Name);
}
// Another process dies in the middle of a large write to a database file: its journal stays beside
// the file, and part of the write (a renamed set among it) has already reached the file.
void InterruptWrite(const QString& path) {
    const pid_t pid = fork();
    if (pid == 0) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db,
                     "PRAGMA cache_size=10; BEGIN; UPDATE Kit SET Kit='lost'; CREATE TABLE Filler (b);"
                     "INSERT INTO Filler WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                     "WHERE i < 20) SELECT zeroblob(100000) FROM n;",
                     nullptr, nullptr, nullptr);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    QVERIFY(QFile::exists(path + QStringLiteral("-journal")));
}
// The set names of a database file read from the file alone (nothing may lie beside it), or
// what is wrong with it.
QStringList SetNamesOf(const QString& path) {
    for (const char* companion : {"-journal", "-wal"})
        if (QFile::exists(path + QLatin1String(companion)))
            return {QStringLiteral("a journal lies beside the file")};
    sqlite3* db = nullptr;
    QStringList names;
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
    sqlite3_close_v2(db);
    return names;
}
const QString kQuestion =
    QStringLiteral("Are you sure you want to replace your database file on the old file from backup?");
} // namespace

class TestBackupRestore : public QObject {
    Q_OBJECT
private slots:
    void init() {
        world = std::make_unique<SetsWorld>();
        backup::SetClock([] { return QDateTime(QDate(2026, 12, 7), QTime(14, 22, 33)); });
    }
    void cleanup() {
        backup::SetClock({});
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

private:
    // Makes a backup of the current database at path through the menu command.
    void backupTo(MainForm& form, const QString& path) {
        world->dialogs.chooseFile(path);
        form.mnuBackup->trigger();
    }
    void restoreFrom(MainForm& form, const QString& path, int answer = platform::vbYes) {
        world->dialogs.chooseFile(path);
        world->dialogs.answer(answer);
        form.mnuRestore->trigger();
    }
    std::unique_ptr<SetsWorld> world;
    QTemporaryDir elsewhere;
};

void TestBackupRestore::backupCopiesAndRemembersPath() {
    AddSet(QStringLiteral("Kept"));
    RecordingMainForm form;
    const QString target = elsewhere.filePath(QStringLiteral("my backup")); // no extension
    backupTo(form, target);
    QCOMPARE(world->dialogs.fileRequests.size(), 1);
    const platform::FileDialogRequest& request = world->dialogs.fileRequests[0];
    QCOMPARE(request.mode, platform::FileDialogRequest::Save);
    QCOMPARE(request.title, QStringLiteral("Create backup file"));
    QCOMPARE(request.fileName, QDir::homePath() + QStringLiteral("/closetry.bkp"));
    QCOMPARE(request.nameFilters, QStringList{QStringLiteral("Zuzaror Ezezezeru backup files (*.bkp)")});
    QCOMPARE(Bytes(target), Bytes(world->folders.databasePath()));
    QVERIFY(world->dialogs.messages.isEmpty());
    QVERIFY(world->dialogs.waits.contains(1));
    QCOMPARE(ReadSetting(keys::Backup), target);

    // Both commands now propose the last backup; an existing file is replaced without a question.
    AddSet(QStringLiteral("Later"));
    backupTo(form, target);
    QCOMPARE(world->dialogs.fileRequests[1].fileName, target);
    QCOMPARE(Bytes(target), Bytes(world->folders.databasePath()));
    world->dialogs.cancelFile();
    form.mnuRestore->trigger();
    QCOMPARE(world->dialogs.fileRequests[2].fileName, target);
    QCOMPARE(world->dialogs.fileRequests[2].mode, platform::FileDialogRequest::Open);
    QCOMPARE(world->dialogs.fileRequests[2].title, QStringLiteral("Restore organizer data file"));
    QVERIFY(world->dialogs.messages.isEmpty());
    // The list was reopened after the backup.
    QCOMPARE(GridColumn(form.DataGrid1, 1), (QStringList{QStringLiteral("Kept"), QStringLiteral("Later")}));
}

void TestBackupRestore::backupCancelledDoesNothing() {
    RecordingMainForm form;
    world->dialogs.cancelFile();
    form.mnuBackup->trigger();
    QCOMPARE(ReadSetting(keys::Backup), QStringLiteral("c:\\closetry.bkp"));
    QVERIFY(world->dialogs.waits.isEmpty());
}

void TestBackupRestore::backupToUnwritablePlace() {
    AddSet(QStringLiteral("Still here"));
    RecordingMainForm form;
    backupTo(form, elsewhere.filePath(QStringLiteral("no/such/folder/x.bkp")));
    QCOMPARE(world->dialogs.messages.size(), 1);
    QCOMPARE(world->dialogs.messages[0].title, QStringLiteral("Backup"));
    QCOMPARE(world->dialogs.messages[0].style, int(platform::vbExclamation));
    QVERIFY(world->dialogs.messages[0].prompt.contains(QStringLiteral("x.bkp")));
    QCOMPARE(ReadSetting(keys::Backup), QStringLiteral("c:\\closetry.bkp"));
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
    form.ApplyFilter(office, 0, 0);
    ClickHeader(form.DataGrid1, 1);
    const QString query = form.SetQuery;
    backupTo(form, elsewhere.filePath(QStringLiteral("b.bkp")));
    QCOMPARE(form.SetQuery, query);
    QCOMPARE(GridColumn(form.DataGrid1, 1), (QStringList{QStringLiteral("a tie"), QStringLiteral("b suit")}));
}

void TestBackupRestore::restoreAbsentFile() {
    RecordingMainForm form;
    const QByteArray before = Bytes(world->folders.databasePath());
    world->dialogs.chooseFile(elsewhere.filePath(QStringLiteral("gone.bkp")));
    form.mnuRestore->trigger();
    QCOMPARE(world->dialogs.lastMessage(), QStringLiteral("File is absent"));
    QCOMPARE(world->dialogs.messages.size(), 1);
    QCOMPARE(Bytes(world->folders.databasePath()), before);
}

void TestBackupRestore::restoreRefusesForeignFile_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("text file") << QByteArray("just some notes\n");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("truncated data file") << QByteArray(); // filled in the test from the real file
}

void TestBackupRestore::restoreRefusesForeignFile() {
    QFETCH(QByteArray, content);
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
    QVERIFY(world->dialogs.messages[0].prompt.contains(QStringLiteral("is not a data file of this program")));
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
    form.RefreshSetList();
    form.DataGrid1->SetRow(2);
    QCOMPARE(form.CurrentSetKey, later);
    form.ComponentsChanged = true;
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
    QCOMPARE(SafetyCopies(world->folders.dataPath()),
             QStringList{QStringLiteral("closetry_261207142233.mdb")});
    QCOMPARE(Bytes(world->folders.databasePath()), Bytes(saved));
    // Everything shown comes from the restored file.
    QCOMPARE(GridColumn(form.DataGrid1, 1), QStringList{QStringLiteral("Old set")});
    QCOMPARE(form.CurrentSetKey, old);
    QCOMPARE(form.cmbDestination->count(), 1);
    QVERIFY(!form.ComponentsChanged);
}

void TestBackupRestore::restoreAnsweredNo() {
    AddSet(QStringLiteral("Current"));
    RecordingMainForm form;
    const QString other = elsewhere.filePath(QStringLiteral("other.bkp"));
    backupTo(form, other);
    AddSet(QStringLiteral("Second"));
    const QByteArray before = Bytes(world->folders.databasePath());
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
    restoreFrom(form, saved);
    const QByteArray firstCopy =
        Bytes(world->folders.dataPath() + QStringLiteral("/closetry_261207142233.mdb"));
    AddSet(QStringLiteral("Second change"));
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
    const QString safety = backup::SafetyCopyPath();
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
    InterruptWrite(database);
    const QString target = elsewhere.filePath(QStringLiteral("b.bkp"));
    backupTo(form, target);
    QVERIFY(world->dialogs.messages.isEmpty());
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
    InterruptWrite(database);
    restoreFrom(form, saved);
    QCOMPARE(world->dialogs.messages.size(), 1); // the question only
    QCOMPARE(SetNamesOf(world->folders.dataPath() + QStringLiteral("/closetry_261207142233.mdb")),
             (QStringList{QStringLiteral("Old"), QStringLiteral("Newer")}));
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
    InterruptWrite(saved);
    AddSet(QStringLiteral("Current"));
    const QString database = world->folders.databasePath();
    const QString safety = backup::SafetyCopyPath();
    backup::ReplaceDatabase(saved, database, safety);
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
    InterruptWrite(database);
    QVERIFY(QFile::remove(database));
    world->dialogs.chooseFile(saved);
    form.mnuRestore->trigger();
    QVERIFY(world->dialogs.messages.isEmpty());
    QCOMPARE(GridColumn(form.DataGrid1, 1), QStringList{QStringLiteral("From backup")});
    QCOMPARE(SetNamesOf(database), QStringList{QStringLiteral("From backup")});
}

QTEST_MAIN(TestBackupRestore)
#include "tst_BackupRestore.moc"
