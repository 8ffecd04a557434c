/*
 * Qt Test cases for program start-up: naming and creating the data folder, copying pristine files
 * from the installation folder without overwriting, reading captions, locking the data folder
 * against a second copy, and ending with one message when the database is unusable. Most cases
 * call Main with a factory for the main window, and a false result means start-up ended before any
 * window. Globals such as DataPath, CaptionText, SplashClosed and the data folder lock carry state
 * between steps and between cases. For this reason, ReleaseLockAtEnd is declared after
 * TestFolders, so that its destructor runs first and gives up the lock before the folders are
 * removed. Faults are made on disk with SQLite, FaultTools and child processes.
 */
#include "core/Captions.h"
#include "core/Module1.h"
#include "core/frmSplash.h"
#include "platform/AppGlobals.h"
#include "platform/SingleInstance.h"
#include "storage/Database.h"

#include "CoreFixtures.h"
#include "FaultTools.h"
#include "ScriptedDialogs.h"
#include "TestFolders.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>
#include <utime.h>

using namespace Qt::StringLiterals;

namespace {
// Opens an existing file read-write, without creating one, and fails the test if the statement
// does not return SQLITE_OK.
void runSql(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    QCOMPARE(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close_v2(db);
}

// A database of the program with a few hundred rows, so that it has pages beyond the schema's.
void fillDatabase(const QString& path, const char* name) {
    // The recursive CTE counts i from 1 to 300 and inserts Kit names such as "set1" … "set300".
    // Each comment is 200 copies of 'c', so about 60 000 bytes of comments are spread over many
    // pages. VACUUM then rewrites the file compactly. Because the Kit names carry the name given,
    // files filled with different names have different bytes.
    const QByteArray sql = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                           "INSERT INTO Kit (Kit, Comments) SELECT '" +
                           QByteArray(name) + "' || i, printf('%.200c', 'c') FROM n; VACUUM;";
    runSql(path, sql.constData());
}

// Gives up the data folder's lock before the test's folders go, as the program does when it ends.
struct ReleaseLockAtEnd {
    // Releases the data folder lock even when a check fails part-way and returns early from the
    // test.
    ~ReleaseLockAtEnd() { platform::UnlockDataFolder(); }
};

// Runs start-up and checks that it ended before any window: no main window made, no splash, and
// one message box with the icon given.
void expectStartupToEnd(const ScriptedDialogs& dialogs, int icon) {
    bool created = false;
    // The factory only records that it was called. A start-up that ends must return false before
    // it reaches the factory.
    QVERIFY(!Main([&] {
        created = true;
        return new QWidget;
    }));
    QVERIFY(!created);
    QVERIFY(!topLevel(QStringLiteral("frmSplash")));
    QCOMPARE(dialogs.messages.size(), 1);
    // Masking with 0x70 keeps only the icon bits of a message-box style. For example, vbCritical
    // (16) plus any button bits compares equal to 16.
    QCOMPARE(dialogs.messages[0].style & 0x70, icon);
}

// Closes what a successful start-up showed.
void closeStartupWindows(QWidget* mainWindow) {
    // The main window may be null when start-up ended. Deleting a null pointer does nothing, so
    // both paths can share this helper.
    delete topLevel(QStringLiteral("frmSplash"));
    delete mainWindow;
}
} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void lastPathPart_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("part");
        QTest::newRow("slashes") << u"/opt/brisken-zuzaror-ezezezeru"_s << u"brisken-zuzaror-ezezezeru"_s;
        // Both separators count, so Windows-style paths yield their last part on any platform.
        QTest::newRow("backslashes") << u"C:\\Program Files\\Brisken Zuzaror"_s << u"Brisken Zuzaror"_s;
        QTest::newRow("mixed") << u"C:\\a/b\\last one"_s << u"last one"_s;
        // A path ending in a separator yields an empty part rather than the folder before it.
        QTest::newRow("trailing separator") << u"/opt/app/"_s << u""_s;
        QTest::newRow("no separator") << u"app"_s << u"app"_s;
        QTest::newRow("empty") << u""_s << u""_s;
    }
    void lastPathPart() {
        QFETCH(QString, path);
        QFETCH(QString, part);
        QCOMPARE(LastPathPart(path), part);
    }

    void dataFolderIsNamedAfterTheInstallationFolder_data() {
        QTest::addColumn<QString>("installName"); // "" : the installation path ends with a separator
        QTest::addColumn<QString>("folderName");
        QTest::newRow("named") << u"brisken-zuzaror-ezezezeru"_s << u"brisken-zuzaror-ezezezeru"_s;
        QTest::newRow("name with blanks") << u"My Wardrobe"_s << u"My Wardrobe"_s;
        QTest::newRow("blank name") << u"   "_s << u"Brisken Zuzaror Ezezezeru"_s;
        QTest::newRow("trailing separator") << u""_s << u"Brisken Zuzaror Ezezezeru"_s;
    }
    void dataFolderIsNamedAfterTheInstallationFolder() {
        QFETCH(QString, installName);
        QFETCH(QString, folderName);
        TestFolders folders(false);
        // The data home may not exist yet on a new account.
        const QString home = folders.dataHome() + QStringLiteral("/new/home");
        qputenv("XDG_DATA_HOME", home.toUtf8());
        const QString install = folders.installFolder() + QLatin1Char('/') + installName;
        QDir().mkpath(install);
        // The empty-name row passes the installation path with a trailing separator, which makes
        // the last part empty.
        platform::SetInstallFolder(installName.isEmpty() ? install + QLatin1Char('/') : install);

        // A blank or empty installation name falls back to the fixed folder name "Brisken Zuzaror
        // Ezezezeru". Names with inner blanks are kept as they are.
        const QString expected = home + QLatin1Char('/') + folderName;
        QCOMPARE(DataFolder(), expected);
        QVERIFY(QFileInfo(expected).isDir());
        // A second start finds the folder and keeps it.
        writeFile(expected + QStringLiteral("/keep.txt"), "x");
        QCOMPARE(DataFolder(), expected);
        QVERIFY(QFile::exists(expected + QStringLiteral("/keep.txt")));
    }

    void firstRunCopiesNeverOverwrite_data() {
        QTest::addColumn<QStringList>("installed"); // pristine files in the installation folder
        QTest::addColumn<QStringList>("present");   // files the data folder already has
        QTest::addColumn<QString>("databaseFrom");  // the pristine file the database is copied from, "" none
        // What ScriptedDialogs must have recorded in its waits list for the row, compared as a
        // whole.
        QTest::addColumn<QList<int>>("waits");
        const QStringList all{u"closetry.mdb"_s, u"closetry.ddb"_s, u"closetry.ini"_s, u"captions.ini"_s};
        QTest::newRow("first run") << all << QStringList() << u"closetry.mdb"_s << QList<int>{1, 1};
        // With only closetry.ddb installed, the database is still created under the closetry.mdb
        // name from the .ddb file.
        QTest::newRow("only the .ddb")
            << QStringList{u"closetry.ddb"_s} << QStringList() << u"closetry.ddb"_s << QList<int>{1};
        QTest::newRow("nothing installed") << QStringList() << QStringList() << u""_s << QList<int>{};
        QTest::newRow("everything present")
            << all << QStringList{u"closetry.mdb"_s, u"closetry.ini"_s, u"captions.ini"_s} << u""_s
            << QList<int>{};
        // With the database already present, only the two ini files are copied, and the user's
        // database stays untouched.
        QTest::newRow("database present") << all << QStringList{u"closetry.mdb"_s} << u""_s << QList<int>{1};
    }
    void firstRunCopiesNeverOverwrite() {
        QFETCH(QStringList, installed);
        QFETCH(QStringList, present);
        QFETCH(QString, databaseFrom);
        QFETCH(QList<int>, waits);
        TestFolders folders(false);
        ScriptedDialogs dialogs;
        for (const QString& name : installed) {
            const QString path = folders.installFolder() + QLatin1Char('/') + name;
            writeFile(path, "pristine " + name.toUtf8());
            // An installed original is read-only; the user's copy must still be writable.
            QFile::setPermissions(path,
                                  QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        }
        for (const QString& name : present)
            writeFile(folders.dataPath() + QLatin1Char('/') + name, "users " + name.toUtf8());

        // Copies whatever pristine files the data folder lacks. The checks below show that a file
        // already present is never replaced.
        CopyPristineFiles();

        const QByteArray database = readFile(folders.databasePath());
        // Three outcomes for the database: the user's own file stays, nothing is made when nothing
        // was installed, or a copy of the source named in the row appears.
        if (present.contains(QStringLiteral("closetry.mdb")))
            QCOMPARE(database, QByteArray("users closetry.mdb"));
        else if (databaseFrom.isEmpty())
            QVERIFY(!QFile::exists(folders.databasePath()));
        else
            QCOMPARE(database, "pristine " + databaseFrom.toUtf8());
        for (const QString& name : {QStringLiteral("closetry.ini"), QStringLiteral("captions.ini")}) {
            const QByteArray bytes = readFile(folders.dataPath() + QLatin1Char('/') + name);
            if (present.contains(name))
                QCOMPARE(bytes, "users " + name.toUtf8());
            else if (installed.contains(name))
                QCOMPARE(bytes, "pristine " + name.toUtf8());
            else
                QVERIFY(bytes.isEmpty());
        }
        // The .ddb file is only a source for the database and is never copied under its own name.
        QVERIFY(!QFile::exists(folders.dataPath() + QStringLiteral("/closetry.ddb")));
        for (const QString& name : {QStringLiteral("closetry.mdb"), QStringLiteral("closetry.ini")})
            if (QFile::exists(folders.dataPath() + QLatin1Char('/') + name))
                QVERIFY(QFileInfo(folders.dataPath() + QLatin1Char('/') + name).isWritable());
        QCOMPARE(dialogs.waits, waits);
    }

    void captionsAreCopiedOnceThenTheDataCopyIsRead() {
        TestFolders folders(false);
        ScriptedDialogs dialogs;
        const QString pristine = folders.installFolder() + QStringLiteral("/captions.ini");
        // The first copy brings entries 0 and 40 into the data folder. Everything after it changes
        // either the installation or the data copy.
        writeCaptions(pristine, {{0, QStringLiteral("Neues Set")}, {40, QStringLiteral("vierzig")}});
        CopyPristineFiles();
        writeCaptions(pristine, {{0, QStringLiteral("changed in the installation")}});
        writeCaptions(folders.captionsPath(), {{1, QStringLiteral("Bearbeiten")}});
        // The second call must leave the data copy alone: entry 0 keeps "Neues Set" instead of the
        // installation's changed text.
        CopyPristineFiles();
        LoadCaptions();
        QCOMPARE(CaptionText[0], QStringLiteral("Neues Set"));
        QCOMPARE(CaptionText[1], QStringLiteral("Bearbeiten"));
        QCOMPARE(CaptionText[40], QStringLiteral("vierzig"));
        QVERIFY(dialogs.waits.isEmpty());
    }

    void captionsReadNameZeroToForty() {
        TestFolders folders(false);
        // A leftover value shows that LoadCaptions clears every entry even when it finds no file.
        CaptionText[7] = QStringLiteral("left over");
        LoadCaptions(); // no captions file: every entry empty
        for (const QString& entry : CaptionText)
            QVERIFY(entry.isEmpty());

        // Keys are read by their own number only: Name41 and above never land anywhere.
        writeFile(folders.captionsPath(), "[Captions]\nName41=forty-one\nName400=x\nName040=padded\n"
                                          "Name4=Hilfe\nName39=  thirty-nine  \n[Other]\nName5=not ours\n");
        LoadCaptions();
        QCOMPARE(CaptionText[4], QStringLiteral("Hilfe"));
        // Values are trimmed of surrounding blanks.
        QCOMPARE(CaptionText[39], QStringLiteral("thirty-nine"));
        QCOMPARE(CaptionText[40], QString());
        QCOMPARE(CaptionText[5], QString());
        // Caption falls back to the built-in text for an empty entry, so entry 5 gives "Show only
        // for" while entry 4 gives the loaded one.
        QCOMPARE(Caption(5), QStringLiteral("Show only for"));
        QCOMPARE(Caption(4), QStringLiteral("Hilfe"));
    }

    void mainRunsStartupThenShowsSplashAndMainWindow() {
        TestFolders folders(false);
        ScriptedDialogs dialogs;
        const ReleaseLockAtEnd releaseLock;
        // Removing the data folder and clearing DataPath makes Main rebuild both from scratch,
        // with the first-run copies taken from the installation folder.
        QDir(folders.dataPath()).removeRecursively();
        DataPath.clear();
        for (const char* name : {"closetry.mdb", "closetry.ini", "captions.ini"})
            QFile::copy(TestFolders::pristineFolder() + QLatin1Char('/') + QLatin1String(name),
                        folders.installFolder() + QLatin1Char('/') + QLatin1String(name));
        // Entry 35 is the translated name, which later must appear on the splash.
        writeCaptions(folders.installFolder() + QStringLiteral("/captions.ini"),
                      {{35, QStringLiteral("Kleiderschrank")}});

        QPointer<QWidget> mainWindow;
        QString dataPathSeenByMainWindow;
        Main([&] {
            // Recording DataPath inside the factory shows that start-up set it before the main
            // window was made.
            dataPathSeenByMainWindow = DataPath;
            mainWindow = new QWidget;
            // With WA_DeleteOnClose, closing the window destroys it, and the QPointer then shows
            // that it is gone.
            mainWindow->setAttribute(Qt::WA_DeleteOnClose);
            return mainWindow.data();
        });

        QCOMPARE(DataPath, folders.dataPath());
        QCOMPARE(dataPathSeenByMainWindow, folders.dataPath());
        QVERIFY(QFile::exists(folders.iniPath()));
        QCOMPARE(CaptionText[35], QStringLiteral("Kleiderschrank"));
        QVERIFY(mainWindow && mainWindow->isVisible());
        QPointer<QWidget> splash = topLevel(QStringLiteral("frmSplash"));
        QVERIFY(splash && splash->isVisible());
        // The splash stays on top of the main window and holds keyboard focus. This is why the key
        // below can reach it through activeWindow.
        QVERIFY(splash->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!SplashClosed);
        QCOMPARE(splash->findChild<QLabel*>(QStringLiteral("lblTransName"))->text(),
                 QStringLiteral("Kleiderschrank"));
        QVERIFY(dialogs.messages.isEmpty());

        // The splash has the keyboard: any key closes it.
        QTRY_COMPARE(QApplication::activeWindow(), splash.data());
        QTest::keyClick(QApplication::activeWindow(), Qt::Key_A);
        QVERIFY(SplashClosed);
        QTRY_VERIFY(!splash);
        mainWindow->close();
        QTRY_VERIFY(!mainWindow);
    }

    void mainWithoutFactoryShowsPlainWindow() {
        TestFolders folders;
        ScriptedDialogs dialogs;
        const ReleaseLockAtEnd releaseLock;
        // Without a factory, Main makes its own window named MainForm, titled with the application
        // title.
        Main();
        QWidget* window = topLevel(QStringLiteral("MainForm"));
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->windowTitle(), platform::AppTitle());
        QPointer<QWidget> splash = topLevel(QStringLiteral("frmSplash"));
        QVERIFY(splash);
        QTest::keyClick(splash, Qt::Key_Escape);
        QVERIFY(SplashClosed);
        window->close();
        QTRY_VERIFY(!topLevel(QStringLiteral("MainForm")));
    }

    void dataFolderThatCannotBeMadeEndsStartup() {
        TestFolders folders(false);
        ScriptedDialogs dialogs;
        QTemporaryDir home;
        // A file stands where the data folder belongs.
        writeFile(home.path() + QLatin1Char('/') + QFileInfo(folders.installFolder()).fileName(),
                  "not a folder");
        qputenv("XDG_DATA_HOME", home.path().toUtf8());
        expectStartupToEnd(dialogs, platform::vbCritical);
        QVERIFY(dialogs.lastMessage().contains(QStringLiteral("cannot be created")));
    }

    void badDatabaseEndsStartupWithOneMessage_data();
    void badDatabaseEndsStartupWithOneMessage();
    void secondCopyOnTheSameDataFolderEnds();
    void missingDatabaseOffersTheNewestSafetyCopy_data();
    void missingDatabaseOffersTheNewestSafetyCopy();
    void copiesLeftByAnInterruptionAreRemoved();
};

void TestStartup::badDatabaseEndsStartupWithOneMessage_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("cause"); // what the message says about the file
    QTest::newRow("missing, nothing to start from") << u"missing"_s << u"does not exist"_s;
    QTest::newRow("a folder") << u"folder"_s << u"A folder has the name"_s;
    QTest::newRow("empty") << u"empty"_s << u"The file is empty"_s;
    QTest::newRow("not a database") << u"text"_s << u"is not a database."_s;
    QTest::newRow("another program's database") << u"foreign"_s << u"not a database of this program"_s;
    QTest::newRow("one page damaged") << u"damaged"_s << u"The file is damaged"_s;
    QTest::newRow("locked by another program") << u"locked"_s << u"Another program has locked the file"_s;
    QTest::newRow("wrong password") << u"password"_s << u"another password"_s;
}

void TestStartup::badDatabaseEndsStartupWithOneMessage() {
    QFETCH(QString, fault);
    QFETCH(QString, cause);
    TestFolders folders;
    ScriptedDialogs dialogs;
    const ReleaseLockAtEnd releaseLock;
    const QString database = folders.databasePath();
    // Holds the child process of the "locked" row for the whole case, so that its exclusive lock
    // lasts until the end of the test.
    std::unique_ptr<faults::ChildProcess> holder;
    if (fault == u"missing"_s) {
        QFile::remove(database);
        // The pristine database is removed too, so start-up has nothing to copy and must report
        // the missing file.
        QFile::remove(folders.installFolder() + QStringLiteral("/closetry.mdb"));
    } else if (fault == u"folder"_s) {
        QFile::remove(database);
        QDir().mkpath(database);
    } else if (fault == u"empty"_s) {
        writeFile(database, QByteArray());
    } else if (fault == u"text"_s) {
        // Sixteen bytes repeated 400 times gives 6 400 bytes of plain text, enough to be mistaken
        // for no empty file.
        writeFile(database, QByteArray("my wardrobe notes\n").repeated(400));
    } else if (fault == u"foreign"_s) {
        // Clearing application_id keeps the file a valid SQLite database, but one the program must
        // refuse as another program's.
        runSql(database, "PRAGMA application_id = 0");
    } else if (fault == u"damaged"_s) {
        fillDatabase(database, "set");
        // Filling first gives the file enough pages that the middle page holds data rather than
        // schema.
        QVERIFY(faults::OverwritePage(database, faults::PageCount(database) / 2));
    } else if (fault == u"locked"_s) {
        // The child takes an exclusive transaction and then calls stop. Waiting for it to stop
        // below ensures that the lock is already held when Main opens the file.
        holder = std::make_unique<faults::ChildProcess>([database](const std::function<void()>& stop) {
            sqlite3* db = nullptr;
            sqlite3_open_v2(database.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
            sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
            stop();
        });
        QVERIFY(holder->waitStopped());
    } else if (fault == u"password"_s) {
        const QByteArray sql =
            "UPDATE DbLock SET Password = '" + storage::PasswordDigest(u"another"_s).toLatin1() + "'";
        runSql(database, sql.constData());
    }
    // Bytes taken before start-up let the end of the case show that nothing wrote to the file. A
    // missing file or a folder gives empty bytes here.
    const QByteArray before = QFileInfo(database).isFile() ? readFile(database) : QByteArray();

    expectStartupToEnd(dialogs, platform::vbCritical);
    const QString prompt = dialogs.lastMessage();
    // Every message names the file in native separators and states its cause, so the user knows
    // which file failed and why.
    QVERIFY2(prompt.contains(QDir::toNativeSeparators(database)), qPrintable(prompt));
    QVERIFY2(prompt.contains(cause), qPrintable(prompt));
    QVERIFY2(prompt.contains(u"The program ends now"_s), qPrintable(prompt));
    // Nothing was put in the file's place or changed in it.
    if (fault == u"missing"_s)
        QVERIFY(!QFile::exists(database));
    else if (fault == u"folder"_s)
        QVERIFY(QFileInfo(database).isDir());
    else
        QCOMPARE(readFile(database), before);
}

void TestStartup::secondCopyOnTheSameDataFolderEnds() {
    TestFolders folders;
    ScriptedDialogs dialogs;
    const ReleaseLockAtEnd releaseLock;
    // The child must not inherit a lock of this process: it would give it up, file and all.
    platform::UnlockDataFolder();
    const QString dataPath = folders.dataPath();
    // The child takes the data folder lock itself and stops only once the lock is held, so it
    // stands for a first running copy.
    faults::ChildProcess first([dataPath](const std::function<void()>& stop) {
        if (platform::LockDataFolder(dataPath).held)
            stop();
    });
    QVERIFY(first.waitStopped());
    const QString lockFile = dataPath + QLatin1Char('/') + platform::LockFileName();
    QVERIFY(QFile::exists(lockFile));

    expectStartupToEnd(dialogs, platform::vbExclamation);
    QVERIFY2(dialogs.lastMessage().contains(u"already running"_s), qPrintable(dialogs.lastMessage()));
    // The message names the process id of the copy that holds the lock.
    QVERIFY(dialogs.lastMessage().contains(QString::number(first.pid())));

    // However long the first copy has been running, its lock holds.
    const qint64 twoDaysAgo = QDateTime::currentSecsSinceEpoch() - 2 * 24 * 3600;
    const utimbuf times{twoDaysAgo, twoDaysAgo};
    QCOMPARE(utime(lockFile.toLocal8Bit().constData(), &times), 0);
    dialogs.messages.clear();
    expectStartupToEnd(dialogs, platform::vbExclamation);

    // A copy that was killed leaves its lock file behind; the next start takes it over.
    first.kill();
    QVERIFY(QFile::exists(lockFile));
    dialogs.messages.clear();
    QWidget* window = nullptr;
    // Start-up succeeds over the stale lock file without any message.
    QVERIFY(Main([&] { return window = new QWidget; }));
    QVERIFY(window);
    QVERIFY(dialogs.messages.isEmpty());
    closeStartupWindows(window);
}

void TestStartup::missingDatabaseOffersTheNewestSafetyCopy_data() {
    QTest::addColumn<int>("answer");
    // Copies are damaged from the end of the list, the last name counting as the newest.
    QTest::addColumn<int>("damaged");      // how many of the copies are damaged, newest first
    QTest::addColumn<QString>("offered");  // the copy the question names
    QTest::addColumn<QString>("expected"); // where the database comes from: a copy's name, "pristine", "none"
    QTest::newRow("yes") << int(platform::vbYes) << 0 << u"closetry_261207142233_2.mdb"_s
                         << u"closetry_261207142233_2.mdb"_s;
    QTest::newRow("no: an empty catalogue")
        << int(platform::vbNo) << 0 << u"closetry_261207142233_2.mdb"_s << u"pristine"_s;
    QTest::newRow("newest damaged: the one before")
        << int(platform::vbYes) << 1 << u"closetry_261207142233.mdb"_s << u"closetry_261207142233.mdb"_s;
    // When every copy is damaged, the question still names the newest copy and says none is sound.
    // Answering yes then starts from the pristine database.
    QTest::newRow("all damaged: start empty")
        << int(platform::vbYes) << 3 << u"closetry_261207142233_2.mdb"_s << u"pristine"_s;
    QTest::newRow("all damaged: end")
        << int(platform::vbNo) << 3 << u"closetry_261207142233_2.mdb"_s << u"none"_s;
}

// A restore of an earlier version was killed between moving the database aside and copying the
// backup in: the safety copies are there, the database is not.
void TestStartup::missingDatabaseOffersTheNewestSafetyCopy() {
    QFETCH(int, answer);
    QFETCH(int, damaged);
    QFETCH(QString, offered);
    QFETCH(QString, expected);
    TestFolders folders;
    ScriptedDialogs dialogs;
    const ReleaseLockAtEnd releaseLock;
    const QString database = folders.databasePath();
    const QStringList copies{u"closetry_250101120000.mdb"_s, u"closetry_261207142233.mdb"_s,
                             u"closetry_261207142233_2.mdb"_s};
    for (const QString& name : copies) {
        const QString path = folders.dataPath() + QLatin1Char('/') + name;
        QVERIFY(QFile::copy(database, path));
        // Filling each copy with its own name makes its bytes unique, so the database afterwards
        // shows which copy it came from.
        fillDatabase(path, name.toLatin1().constData());
    }
    for (int i = 0; i < damaged; ++i)
        QVERIFY(
            faults::OverwritePage(folders.dataPath() + QLatin1Char('/') + copies[copies.size() - 1 - i], 3));
    QMap<QString, QByteArray> copyBytes;
    for (const QString& name : copies)
        copyBytes[name] = readFile(folders.dataPath() + QLatin1Char('/') + name);
    QVERIFY(QFile::remove(database));

    dialogs.answer(answer);
    QWidget* window = nullptr;
    // Main succeeds unless the row expects no database at all, which happens after a no with every
    // copy damaged.
    QCOMPARE(Main([&] { return window = new QWidget; }), expected != u"none"_s);
    QCOMPARE(window != nullptr, expected != u"none"_s);
    QCOMPARE(dialogs.messages.size(), 1);
    const QString prompt = dialogs.lastMessage();
    QVERIFY2(prompt.contains(QDir::toNativeSeparators(database)), qPrintable(prompt));
    QVERIFY2(prompt.contains(offered), qPrintable(prompt));
    QCOMPARE(prompt.contains(u"None of them is sound"_s), damaged == copies.size());
    // Masking with 7 keeps the button bits of the style: the question is always asked with Yes and
    // No.
    QCOMPARE(dialogs.messages[0].style & 7, int(platform::vbYesNo));
    if (expected == u"none"_s)
        QVERIFY(!QFile::exists(database));
    else if (expected == u"pristine"_s)
        QCOMPARE(readFile(database),
                 readFile(TestFolders::pristineFolder() + QStringLiteral("/closetry.mdb")));
    else
        QCOMPARE(readFile(database), copyBytes[expected]);
    // The safety copies stay as they were.
    for (const QString& name : copies)
        QCOMPARE(readFile(folders.dataPath() + QLatin1Char('/') + name), copyBytes[name]);
    closeStartupWindows(window);
}

void TestStartup::copiesLeftByAnInterruptionAreRemoved() {
    TestFolders folders;
    ScriptedDialogs dialogs;
    const ReleaseLockAtEnd releaseLock;
    // A half-written copy named after the database with a .part ending is removed at start-up. A
    // .part file with another name, such as the user's notes, stays.
    const QString leftover = folders.databasePath() + QStringLiteral(".Ab12Cd.part");
    writeFile(leftover, "half a copy");
    const QString usersOwn = folders.dataPath() + QStringLiteral("/notes.part");
    writeFile(usersOwn, "mine");
    // Killed between naming the database as a safety copy and renaming the restored copy over it:
    // the "safety copy" is the database itself, and would change with it.
    const QString secondName = folders.dataPath() + QStringLiteral("/closetry_261207142233.mdb");
    // A hard link gives the database a second name that looks like a safety copy but shares its
    // data. Start-up must remove that name and keep the database as it is.
    QCOMPARE(link(QFile::encodeName(folders.databasePath()).constData(),
                  QFile::encodeName(secondName).constData()),
             0);
    const QString realCopy = folders.dataPath() + QStringLiteral("/closetry_261206101010.mdb");
    // A real, separate copy with a safety-copy name must survive.
    QVERIFY(QFile::copy(folders.databasePath(), realCopy));
    const QByteArray database = readFile(folders.databasePath());
    QWidget* window = nullptr;
    QVERIFY(Main([&] { return window = new QWidget; }));
    QVERIFY(!QFile::exists(leftover));
    QVERIFY(QFile::exists(usersOwn));
    QVERIFY(!QFile::exists(secondName));
    QVERIFY(QFile::exists(realCopy));
    QCOMPARE(readFile(folders.databasePath()), database);
    QVERIFY(dialogs.messages.isEmpty());
    closeStartupWindows(window);
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
