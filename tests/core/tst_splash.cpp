/*
 * Qt Test cases for the start-up splash window and the About box, driven through a temporary
 * TestFolders layout. The splash texts depend on the captions file that LoadCaptions reads into
 * global state before each window is built. The closing cases rely on the global SplashClosed
 * flag, which the splash sets as it goes, and on a QPointer that turns null once the splash has
 * destroyed itself. ScriptedDialogs stands in for desktop and message calls so that the About
 * box's link can be checked without leaving the test.
 */
#include "core/Captions.h"
#include "core/HelpViewer.h"
#include "core/Module1.h"
#include "core/frmAbout.h"
#include "core/frmSplash.h"
#include "platform/AppGlobals.h"

#include "CoreFixtures.h"
#include "ScriptedDialogs.h"
#include "TestFolders.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestSplashAndAbout : public QObject {
    Q_OBJECT
private slots:
    // Each row writes Name35 and Name36 into the captions file. A Name35 equal to the built-in
    // product name, even with padding blanks, or a blank one, leaves lblTransName empty and keeps
    // the built-in introduction. Only a different name shows up as a translation.
    void splashTexts_data() {
        QTest::addColumn<QString>("name35");
        QTest::addColumn<QString>("name36");
        QTest::addColumn<QString>("transName");
        QTest::addColumn<QString>("introduction"); // "" : the built-in one
        QTest::newRow("no captions") << u""_s << u""_s << u""_s << u""_s;
        QTest::newRow("pristine captions")
            << u"Brisken's Zuzaror Ezezezeru"_s << u"Introduction"_s << u""_s << u""_s;
        QTest::newRow("blank entries") << u"   "_s << u"  "_s << u""_s << u""_s;
        QTest::newRow("translation") << u"Garderobe für Anlässe"_s
                                     << u"Kleidung katalogisieren und kombinieren."_s
                                     << u"Garderobe für Anlässe"_s
                                     << u"Kleidung katalogisieren und kombinieren."_s;
        QTest::newRow("product name with blanks")
            << u"  Brisken's Zuzaror Ezezezeru "_s << u"Introduction"_s << u""_s << u""_s;
    }
    void splashTexts() {
        QFETCH(QString, name35);
        QFETCH(QString, name36);
        QFETCH(QString, transName);
        QFETCH(QString, introduction);
        TestFolders folders(false);
        // The "no captions" row writes no file at all, so LoadCaptions finds nothing to read.
        if (!name35.isEmpty())
            writeFile(
                folders.captionsPath(),
                QStringLiteral("[Captions]\nName35=\"%1\"\nName36=\"%2\"\n").arg(name35, name36).toUtf8());
        LoadCaptions();
        frmSplash splash;
        // The product name label keeps the built-in name in every row; only lblTransName carries a
        // translated name.
        QCOMPARE(splash.lblProductName->text(), QStringLiteral("Brisken's Zuzaror Ezezezeru"));
        QCOMPARE(splash.lblVersion->text(), QStringLiteral("Version %1.%2.%3")
                                                .arg(BZE_VERSION_MAJOR)
                                                .arg(BZE_VERSION_MINOR)
                                                .arg(BZE_VERSION_PATCH));
        QCOMPARE(splash.lblTransName->text(), transName);
        QCOMPARE(splash.lblCompanyProduct->text(),
                 introduction.isEmpty() ? frmSplash::BuiltInIntroduction() : introduction);
        QCOMPARE(splash.lblWarning->text(), QStringLiteral("Loading...."));

        // The About box follows the same translated product name.
        frmAbout about;
        // An empty translated name falls back to the About box's own built-in description.
        QCOMPARE(about.lblDescription->text(),
                 transName.isEmpty() ? frmAbout::BuiltInDescription() : transName);
    }

    void splashCloses_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("click on the window") << u"window"_s;
        QTest::newRow("click on the frame") << u"Frame1"_s;
        QTest::newRow("click on the logo") << u"imgLogo"_s;
        QTest::newRow("click on a label") << u"lblCompanyProduct"_s;
        QTest::newRow("right click on a label") << u"lblVersion right"_s;
        QTest::newRow("key") << u"key"_s;
        QTest::newRow("timer") << u"timer"_s;
    }
    void splashCloses() {
        QFETCH(QString, how);
        TestFolders folders(false);
        // SplashClosed is global and outlives each row, so it is reset before every new splash.
        SplashClosed = false;
        QPointer<frmSplash> splash = new frmSplash;
        splash->show();
        QVERIFY(QTest::qWaitForWindowExposed(splash));
        QVERIFY(splash->Timer1->isActive());
        // The 5000 ms timeout is checked first, because the timer row shortens it and would
        // otherwise hide a wrong default.
        QCOMPARE(splash->Timer1->interval(), 5000);
        QVERIFY(!SplashClosed);

        if (how == QLatin1String("window")) {
            QTest::mouseClick(splash, Qt::LeftButton);
        } else if (how == QLatin1String("key")) {
            QTest::keyClick(splash, Qt::Key_Space);
        } else if (how == QLatin1String("timer")) {
            // Restarting at 10 ms lets the timeout close the splash without a five-second wait.
            // QTRY_VERIFY polls because the timer fires only from the event loop.
            splash->Timer1->start(10);
            QTRY_VERIFY(SplashClosed);
        } else {
            // A row such as "lblVersion right" splits into the child's object name and a second
            // word. Any second word selects the right button, so a right click must close the
            // splash as well.
            const QStringList parts = how.split(QLatin1Char(' '));
            auto* child = splash->findChild<QWidget*>(parts.first());
            QVERIFY(child);
            QTest::mouseClick(child, parts.size() > 1 ? Qt::RightButton : Qt::LeftButton);
        }
        QVERIFY(SplashClosed);
        // The splash deletes itself after closing. The QPointer becomes null only once that
        // deletion has run in the event loop, so the check polls.
        QTRY_VERIFY(!splash);
    }

    // Checks that the help viewer is not owned by the splash: closing and destroying the splash
    // must leave the viewer open.
    void helpOpenedOverTheSplashOutlivesIt() {
        TestFolders folders(false);
        InstallHelpViewer();
        QPointer<frmSplash> splash = new frmSplash;
        splash->show();
        QVERIFY(QTest::qWaitForWindowActive(splash));
        QTest::keyClick(splash, Qt::Key_F1);
        QPointer<HelpViewer> viewer = HelpViewer::instance();
        QVERIFY(viewer);
        QVERIFY(viewer->isVisible());
        QVERIFY(splash); // F1 opens the help without closing the splash
        splash->close();
        QTRY_VERIFY(!splash);
        QVERIFY(viewer);
        QVERIFY(viewer->isVisible());
        // The viewer is a separate window, so the test deletes it itself to leave nothing for the
        // next case.
        delete viewer;
    }

    void aboutBox() {
        TestFolders folders(false);
        ScriptedDialogs dialogs;
        frmAbout about;
        QCOMPARE(about.windowTitle(), QStringLiteral("About ") + platform::AppTitle());
        QCOMPARE(about.lblTitle->text(), platform::AppTitle());
        QCOMPARE(about.lblVersion->text(), QStringLiteral("Version ") + platform::VersionText());
        QVERIFY(!about.picIcon->pixmap().isNull());
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));

        // The link opens its address with the desktop; a failure is ignored and the box stays.
        dialogs.openResult = false;
        QTest::mouseClick(about.Label1, Qt::LeftButton);
        QCOMPARE(dialogs.opened, QStringList{about.Label1->text()});
        QVERIFY(about.Label1->text().startsWith(QLatin1String("https://")));
        QVERIFY(dialogs.messages.isEmpty());
        QVERIFY(about.isVisible());

        QTest::mouseClick(about.cmdOK, Qt::LeftButton);
        QVERIFY(!about.isVisible());
        QCOMPARE(about.result(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(TestSplashAndAbout)
#include "tst_splash.moc"
