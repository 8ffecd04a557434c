#include "core/Captions.h"
#include "core/Module1.h"
#include "core/frmSplash.h"
#include "platform/AppGlobals.h"

#include "CoreFixtures.h"
#include "ScriptedDialogs.h"
#include "TestFolders.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void lastPathPart_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("part");
        QTest::newRow("slashes") << u"/opt/brisken-zuzaror-ezezezeru"_s << u"brisken-zuzaror-ezezezeru"_s;
        QTest::newRow("backslashes") << u"C:\\Program Files\\Brisken Zuzaror"_s << u"Brisken Zuzaror"_s;
        QTest::newRow("mixed") << u"C:\\a/b\\last one"_s << u"last one"_s;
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
        platform::SetInstallFolder(installName.isEmpty() ? install + QLatin1Char('/') : install);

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
        QTest::addColumn<QList<int>>("waits");
        const QStringList all{u"closetry.mdb"_s, u"closetry.ddb"_s, u"closetry.ini"_s, u"captions.ini"_s};
        QTest::newRow("first run") << all << QStringList() << u"closetry.mdb"_s << QList<int>{1, 1};
        QTest::newRow("only the .ddb")
            << QStringList{u"closetry.ddb"_s} << QStringList() << u"closetry.ddb"_s << QList<int>{1};
        QTest::newRow("nothing installed") << QStringList() << QStringList() << u""_s << QList<int>{};
        QTest::newRow("everything present")
            << all << QStringList{u"closetry.mdb"_s, u"closetry.ini"_s, u"captions.ini"_s} << u""_s
            << QList<int>{};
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

        CopyPristineFiles();

        const QByteArray database = readFile(folders.databasePath());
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
        writeCaptions(pristine, {{0, QStringLiteral("Neues Set")}, {40, QStringLiteral("vierzig")}});
        CopyPristineFiles();
        writeCaptions(pristine, {{0, QStringLiteral("changed in the installation")}});
        writeCaptions(folders.captionsPath(), {{1, QStringLiteral("Bearbeiten")}});
        CopyPristineFiles();
        LoadCaptions();
        QCOMPARE(CaptionText[0], QStringLiteral("Neues Set"));
        QCOMPARE(CaptionText[1], QStringLiteral("Bearbeiten"));
        QCOMPARE(CaptionText[40], QStringLiteral("vierzig"));
        QVERIFY(dialogs.waits.isEmpty());
    }

    void captionsReadNameZeroToForty() {
        TestFolders folders(false);
        CaptionText[7] = QStringLiteral("left over");
        LoadCaptions(); // no captions file: every entry empty
        for (const QString& entry : CaptionText)
            QVERIFY(entry.isEmpty());

        // Keys are read by their own number only: Name41 and above never land anywhere.
        writeFile(folders.captionsPath(), "[Captions]\nName41=forty-one\nName400=x\nName040=padded\n"
                                          "Name4=Hilfe\nName39=  thirty-nine  \n[Other]\nName5=not ours\n");
        LoadCaptions();
        QCOMPARE(CaptionText[4], QStringLiteral("Hilfe"));
        QCOMPARE(CaptionText[39], QStringLiteral("thirty-nine"));
        QCOMPARE(CaptionText[40], QString());
        QCOMPARE(CaptionText[5], QString());
        QCOMPARE(Caption(5), QStringLiteral("Show only for"));
        QCOMPARE(Caption(4), QStringLiteral("Hilfe"));
    }

    void mainRunsStartupThenShowsSplashAndMainWindow() {
        TestFolders folders(false);
        ScriptedDialogs dialogs;
        QDir(folders.dataPath()).removeRecursively();
        DataPath.clear();
        for (const char* name : {"closetry.ini", "captions.ini"})
            QFile::copy(TestFolders::pristineFolder() + QLatin1Char('/') + QLatin1String(name),
                        folders.installFolder() + QLatin1Char('/') + QLatin1String(name));
        writeCaptions(folders.installFolder() + QStringLiteral("/captions.ini"),
                      {{35, QStringLiteral("Kleiderschrank")}});

        QPointer<QWidget> mainWindow;
        QString dataPathSeenByMainWindow;
        Main([&] {
            dataPathSeenByMainWindow = DataPath;
            mainWindow = new QWidget;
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
        TestFolders folders(false);
        ScriptedDialogs dialogs;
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
        bool created = false;
        Main([&] {
            created = true;
            return new QWidget;
        });
        QVERIFY(!created);
        QVERIFY(!topLevel(QStringLiteral("frmSplash")));
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(dialogs.lastMessage().contains(QStringLiteral("cannot be created")));
        QCOMPARE(dialogs.messages[0].style & 0x70, int(platform::vbCritical));
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
