// Connection strings, and what happens when the database cannot be opened.
#include "StorageFixture.h"
#include "platform/AppError.h"
#include "platform/AppGlobals.h"
#include "storage/DataAccess.h"
#include "storage/Database.h"
#include "storage/DatabaseFile.h"
#include "FaultTools.h"
#include "storage/Recordset.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QtTest>
#include <memory>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Another process runs the statements on the database file and dies without closing it.
void EndWithoutClosing(const QString& path, const char* sql) {
    const pid_t pid = fork();
    if (pid == 0) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
}
} // namespace

class TestConnection : public QObject {
    Q_OBJECT
    std::unique_ptr<StorageCase> c;

private slots:
    void init() { c = std::make_unique<StorageCase>(); }
    void cleanup() { c.reset(); }
    void fileChangedAfterAPassingCheckIsCheckedAgain();
    void anotherWriterWhileOpenCostsTheRecord();

    void buildConnectionString_data();
    void buildConnectionString();
    void parsesDataSourceAndPassword_data();
    void parsesDataSourceAndPassword();
    void unusableFileEndsInErrorConnect_data();
    void unusableFileEndsInErrorConnect();
    void lockedFileEndsInErrorConnectWithinSeconds();
    void wrongPasswordIsRefused();
    void onlyTheKeptConnectionHoldsTheFile();
    void keptConnectionFollowsAReplacedFile();
    void interruptedWriteIsRolledBackBeforeACopy();
    void writeAheadLogIsFoldedInBeforeACopy();
    void emptyLeftoverJournalIsRemovedBeforeACopy();
};

void TestConnection::buildConnectionString_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected");
    const QString jet = QStringLiteral(
        "Provider=Microsoft.Jet.OLEDB.4.0;Password=;User ID=Admin;Data Source=/d/closetry.mdb;"
        "Mode=Share Deny None;Extended Properties='';Jet OLEDB:System database=;Jet OLEDB:Registry Path='';"
        "Jet OLEDB:Database Password=qmw47;Jet OLEDB:Engine Type=5;Jet OLEDB:Database Locking Mode=1;"
        "Jet OLEDB:Global Partial Bulk Ops=2;Jet OLEDB:Global Bulk Transactions=1;"
        "Jet OLEDB:New Database Password='';Jet OLEDB:Create System Database=False;"
        "Jet OLEDB:Encrypt Database=False;Jet OLEDB:Don't Copy Locale on Compact=False;"
        "Jet OLEDB:Compact Without Replica Repair=False;Jet OLEDB:SFP=False");
    QTest::newRow("0") << "0" << jet;
    QTest::newRow("1") << "1" << jet;
    QTest::newRow("2 sql server")
        << "2"
        << "Provider= 'sqloledb.1' ;Persist Security Info=True;User ID= 'u';Password= 'p';"
           "Initial Catalog= '/d/closetry.mdb';Data Source=srv;Connect Timeout=0";
    QTest::newRow("3 odbc") << "3"
                            << "Provider= 'MSDASQL.1';Persist Security Info=False;Data Source= 'srv';"
                               "Connect Timeout=0;Initial Catalog= '/d/closetry.mdb'";
    QTest::newRow("4 odbc login")
        << "4"
        << "Provider= 'MSDASQL.1';Password= 'p';Persist Security Info=True;User ID= 'u';"
           "Data Source= 'srv';Connect Timeout=0;Initial Catalog= '/d/closetry.mdb'";
    QTest::newRow("5 jet without password")
        << "5"
        << "Provider= 'Microsoft.Jet.OLEDB.4.0';Persist Security Info=False;Data Source= '/d/closetry.mdb'";
    QTest::newRow("other") << "7"
                           << "";
    QTest::newRow("blank") << ""
                           << "";
}

void TestConnection::buildConnectionString() {
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    QCOMPARE(BuildConnectionString(kind, QStringLiteral("/d/closetry.mdb"), QStringLiteral("u"),
                                   QStringLiteral("p"), QStringLiteral("srv")),
             expected);
}

void TestConnection::parsesDataSourceAndPassword_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("password");
    QTest::newRow("jet") << "1"
                         << "/home/a b/closetry.mdb"
                         << "qmw47";
    QTest::newRow("semicolon in path") << "1"
                                       << "/home/x;y/closetry.mdb"
                                       << "qmw47";
    QTest::newRow("apostrophe in path") << "1"
                                        << "/home/o'neil/closetry.mdb"
                                        << "qmw47";
    QTest::newRow("jet without password") << "5"
                                          << "/tmp/c.mdb"
                                          << "";
}

void TestConnection::parsesDataSourceAndPassword() {
    QFETCH(QString, kind);
    QFETCH(QString, path);
    QFETCH(QString, password);
    const storage::ConnectionSettings s =
        storage::ParseConnectionString(BuildConnectionString(kind, path, QString(), QString(), QString()));
    QCOMPARE(s.dataSource, path);
    QCOMPARE(s.password, password);
}

void TestConnection::unusableFileEndsInErrorConnect_data() {
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("description");
    QTest::newRow("missing") << "missing"
                             << "does not exist";
    QTest::newRow("zero bytes") << "empty"
                                << "is empty";
    QTest::newRow("random bytes") << "random"
                                  << "not a database";
    QTest::newRow("another program's database") << "foreign"
                                                << "not a database of this program";
    QTest::newRow("a folder") << "folder"
                              << "a folder stands where the database file belongs";
}

void TestConnection::unusableFileEndsInErrorConnect() {
    QFETCH(QString, damage);
    QFETCH(QString, description);
    const QString path = c->db();
    QFile::remove(path);
    if (damage == QLatin1String("empty")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else if (damage == QLatin1String("random")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QByteArray bytes(64 * 1024, Qt::Uninitialized);
        QRandomGenerator rng(7);
        for (char& b : bytes)
            b = char(rng.bounded(256));
        f.write(bytes);
    } else if (damage == QLatin1String("foreign")) {
        QFile::copy(c->folders.pristineFolder() + QStringLiteral("/closetry.mdb"), path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        RawDb(path).exec(QStringLiteral("PRAGMA application_id = 0"));
    } else if (damage == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
    }
    const QByteArray before = QFile::exists(path) && !QFileInfo(path).isDir() ? [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }() : QByteArray();

    QElapsedTimer timer;
    timer.start();
    Recordset rs;
    OpenRecordset(rs, QStringLiteral("select * from Kit"));
    QVERIFY(timer.elapsed() < 5000);
    QVERIFY(!rs.IsOpen());
    QCOMPARE(c->dialogs.messages.size(), 1);
    QCOMPARE(c->dialogs.messages[0].style, int(platform::vbOKOnly));
    const QString prompt = c->dialogs.lastMessage();
    QVERIFY2(prompt.startsWith(QStringLiteral("Error connect: select * from Kit ")), qPrintable(prompt));
    QVERIFY2(prompt.contains(description, Qt::CaseInsensitive), qPrintable(prompt));

    // Nothing was created or changed on the way.
    if (damage == QLatin1String("missing"))
        QVERIFY(!QFile::exists(path));
    else if (!before.isEmpty() || damage == QLatin1String("empty")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }
    // The other routines answer with their own failure values.
    QCOMPARE(InsertValue(QStringLiteral("Category"), QStringLiteral("Category"), QStringLiteral("x")), 0);
    QVERIFY(!UpdateValue(QStringLiteral("Category"), QStringLiteral("Category"), QStringLiteral("x"), 1));
    QVERIFY(!DeleteRecord(QStringLiteral("Category"), 1));
    QCOMPARE(FindKey(QStringLiteral("Category"), QStringLiteral("Category"), QStringLiteral("x")), 0);
    const QStringList p = c->prompts();
    QCOMPARE(p.mid(2, 2), QStringList({QStringLiteral("Error update"), QStringLiteral("Error delete")}));
    QVERIFY(p[4].startsWith(QStringLiteral("Error connect: Select PKey from Category where Category='x' ")));
    QCOMPARE(p[5], QStringLiteral("Error find in database"));
    Recordset other;
    QVERIFY_THROWS_EXCEPTION(AppError, SaveBatch(other));
}

void TestConnection::lockedFileEndsInErrorConnectWithinSeconds() {
    SeedCatalogue(c->db());
    auto holder = std::make_unique<RawDb>(c->db());
    holder->exec(QStringLiteral("BEGIN EXCLUSIVE"));

    QElapsedTimer timer;
    timer.start();
    Recordset rs;
    OpenRecordset(rs, QStringLiteral("select * from Kit"));
    QVERIFY(!rs.IsOpen());
    QVERIFY(timer.elapsed() < 5000);
    QVERIFY2(c->dialogs.lastMessage().startsWith(QStringLiteral("Error connect: select * from Kit ")),
             qPrintable(c->dialogs.lastMessage()));
    QVERIFY(c->dialogs.lastMessage().contains(QStringLiteral("in use by another program")));

    // Once the other program lets go, the same call works.
    holder->exec(QStringLiteral("ROLLBACK"));
    holder.reset();
    OpenRecordset(rs, QStringLiteral("select * from Kit"));
    QVERIFY(rs.IsOpen());
    QCOMPARE(rs.RecordCount(), 3);
}

void TestConnection::wrongPasswordIsRefused() {
    // The pristine file records the program's password; a file locked with another one is refused.
    QVERIFY(storage::Connection(BuildConnectionString(QStringLiteral("1"), c->db(), {}, {}, {})).handle());
    QVERIFY_THROWS_EXCEPTION(
        AppError, storage::Connection(BuildConnectionString(QStringLiteral("5"), c->db(), {}, {}, {})));
    RawDb(c->db()).exec(QStringLiteral("UPDATE DbLock SET Password='%1'")
                            .arg(storage::PasswordDigest(QStringLiteral("other"))));
    Recordset rs;
    OpenRecordset(rs, QStringLiteral("select * from Kit"));
    QVERIFY(!rs.IsOpen());
    QCOMPARE(c->dialogs.lastMessage(),
             QStringLiteral("Error connect: select * from Kit Not a valid password."));
}

void TestConnection::onlyTheKeptConnectionHoldsTheFile() {
    SeedCatalogue(c->db());
    Recordset rs;
    OpenRecordset(rs, QStringLiteral("select * from KitSet where KitKey=1"));
    rs.SetValue(QStringLiteral("iTop"), 5);
    SaveBatch(rs);
    InsertValue(QStringLiteral("Weather"), QStringLiteral("Weather"), QStringLiteral("Snow"));
    FindKey(QStringLiteral("Weather"), QStringLiteral("Weather"), QStringLiteral("Snow"));
    QVERIFY(rs.IsOpen());
    // The routines share one kept connection, and the open recordset holds no file handle of its
    // own; once the kept connection is closed (as backup and restore do) nothing holds the file, and
    // no journal is left beside it: the file alone is the whole database.
    const QString target = QFileInfo(c->db()).canonicalFilePath();
    const auto handles = [&target] {
        int n = 0;
        for (const QFileInfo& fd :
             QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files))
            n += fd.symLinkTarget() == target ? 1 : 0;
        return n;
    };
    QCOMPARE(handles(), 1);
    storage::ClosePooledConnection();
    QCOMPARE(handles(), 0);
    QCOMPARE(QDir(c->folders.dataPath()).entryList({QStringLiteral("closetry.mdb*")}, QDir::Files),
             QStringList{QStringLiteral("closetry.mdb")});
    QVERIFY(c->dialogs.messages.isEmpty());
}

void TestConnection::keptConnectionFollowsAReplacedFile() {
    QCOMPARE(InsertValue(QStringLiteral("Weather"), QStringLiteral("Weather"), QStringLiteral("Snow")), 1);
    // Another file takes the database's name (as a restore does): the next routine reads it.
    const QString other = c->folders.dataPath() + QStringLiteral("/other.mdb");
    QVERIFY(QFile::copy(c->db(), other));
    RawDb(other).exec(QStringLiteral("UPDATE Weather SET Weather='Rain'"));
    QVERIFY(QFile::remove(c->db()));
    QVERIFY(QFile::rename(other, c->db()));
    QCOMPARE(FindKey(QStringLiteral("Weather"), QStringLiteral("Weather"), QStringLiteral("Rain")), 1);
    // A file that is gone is reported as at a first opening, never written to in its place.
    QVERIFY(QFile::remove(c->db()));
    QCOMPARE(InsertValue(QStringLiteral("Weather"), QStringLiteral("Weather"), QStringLiteral("Hail")), 0);
    QVERIFY(c->dialogs.lastMessage().contains(QLatin1String("does not exist")));
    QVERIFY(!QFile::exists(c->db()));
}

void TestConnection::interruptedWriteIsRolledBackBeforeACopy() {
    SeedCatalogue(c->db());
    const QString all = QStringLiteral("SELECT * FROM Cloth ORDER BY PKey");
    const QList<QVariantList> before = RawDb(c->db()).rows(all);
    // Another process dies in the middle of a large write: its journal stays beside the file and
    // part of the write has already reached the file.
    EndWithoutClosing(c->db(),
                      "PRAGMA cache_size=10; BEGIN; UPDATE Cloth SET Photo=zeroblob(400000), Cloth='lost';");
    const QString journal = c->db() + QStringLiteral("-journal");
    QVERIFY(QFile::exists(journal));

    QVERIFY(SettleDatabaseFile(c->db()));
    QVERIFY(!QFile::exists(journal));
    QCOMPARE(RawDb(c->db()).rows(all), before);
    QVERIFY(SettleDatabaseFile(c->db())); // nothing to do
}

// A file written in write-ahead-log mode by a process that ended without closing it: the committed
// change is only in the log beside the file until it is folded in.
void TestConnection::writeAheadLogIsFoldedInBeforeACopy() {
    SeedCatalogue(c->db());
    EndWithoutClosing(c->db(), "PRAGMA journal_mode=WAL; INSERT INTO Weather (Weather) VALUES ('Hail');");
    const QString wal = c->db() + QStringLiteral("-wal");
    QVERIFY(QFile::exists(wal));

    QVERIFY(SettleDatabaseFile(c->db()));
    QVERIFY(!QFile::exists(wal));
    // The file alone now holds the change.
    const QString copy = c->folders.dataPath() + QStringLiteral("/copy.mdb");
    QVERIFY(QFile::copy(c->db(), copy));
    QCOMPARE(RawDb(copy).scalar(QStringLiteral("SELECT COUNT(*) FROM Weather WHERE Weather='Hail'")),
             QVariant(1));
}

// An empty journal (a write that died before it saved its first page) is not hot: reading leaves
// it, so it is removed; one beside a write still under way stays.
void TestConnection::emptyLeftoverJournalIsRemovedBeforeACopy() {
    SeedCatalogue(c->db());
    const QString journal = c->db() + QStringLiteral("-journal");
    const auto leaveEmptyJournal = [&journal] {
        QFile file(journal);
        QVERIFY(file.open(QIODevice::WriteOnly));
    };
    leaveEmptyJournal();
    QVERIFY(SettleDatabaseFile(c->db()));
    QVERIFY(!QFile::exists(journal));
    QCOMPARE(RawDb(c->db()).scalar(QStringLiteral("SELECT COUNT(*) FROM Cloth")), QVariant(3));

    RawDb writer(c->db());
    writer.exec(QStringLiteral("BEGIN; INSERT INTO Weather (Weather) VALUES ('Fog')"));
    QVERIFY(QFileInfo(journal).size() > 0);
    QVERIFY(!SettleDatabaseFile(c->db()));
    QVERIFY(QFileInfo(journal).size() > 0);
    writer.exec(QStringLiteral("ROLLBACK; BEGIN IMMEDIATE"));
    leaveEmptyJournal();
    QVERIFY(!SettleDatabaseFile(c->db()));
    QVERIFY(QFile::exists(journal));
    writer.exec(QStringLiteral("ROLLBACK"));
    QVERIFY(SettleDatabaseFile(c->db()));
    QVERIFY(!QFile::exists(journal));
}


// The start-up check trusts a file that its last passing check, and this program's writes since,
// left as it is; a page overwritten by anyone else right after is found all the same.
void TestConnection::fileChangedAfterAPassingCheckIsCheckedAgain() {
    {
        RawDb raw(c->db());
        raw.exec(QStringLiteral("BEGIN"));
        for (int i = 0; i < 3000; ++i)
            raw.exec(QStringLiteral("INSERT INTO KitUsing (KitKey, DateUsing) VALUES (%1, '2024-01-01')").arg(i));
        raw.exec(QStringLiteral("COMMIT"));
    }
    QVERIFY(storage::CheckDatabaseFile(c->db(), storage::CheckDepth::Opening).ok());
    InsertValue(QStringLiteral("Weather"), QStringLiteral("Weather"), QStringLiteral("Snow"));
    storage::ClosePooledConnection(); // records the file as this program leaves it
    QVERIFY(faults::OverwritePage(c->db(), faults::PageCount(c->db()) / 2));
    const storage::FileVerdict verdict = storage::CheckDatabaseFile(c->db(), storage::CheckDepth::Opening);
    QCOMPARE(verdict.fault, storage::FileFault::Damaged);
}

// A commit of another connection while this program's connection is open was never checked: the
// record of the last pass goes when the connection closes, so the next start checks the whole file.
void TestConnection::anotherWriterWhileOpenCostsTheRecord() {
    const QString record = QFileInfo(c->db()).absolutePath() + QStringLiteral("/closetry.checked");
    QVERIFY(storage::CheckDatabaseFile(c->db(), storage::CheckDepth::Opening).ok());
    InsertValue(QStringLiteral("Weather"), QStringLiteral("Weather"), QStringLiteral("Snow"));
    storage::ClosePooledConnection();
    QVERIFY(QFile::exists(record)); // our own writes keep it

    InsertValue(QStringLiteral("Weather"), QStringLiteral("Weather"), QStringLiteral("Hail"));
    RawDb(c->db()).exec(QStringLiteral("INSERT INTO Weather (Weather) VALUES ('Fog')"));
    storage::ClosePooledConnection();
    QVERIFY(!QFile::exists(record));
}

QTEST_MAIN(TestConnection)
#include "tst_connection.moc"
