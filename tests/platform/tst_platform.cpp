/*
 * Tests the platform helpers. They cover the one registry value answered from XDG_DATA_HOME and
 * the default answers of message boxes. They also cover the ScriptedDialogs seam that scripts and
 * records boxes, file dialogs, modal dialogs and waits, and the rules that keep a stored window
 * place usable. UsableWindowRect, ChooseStoredScreen and ScreenIdOf are fed made-up screen
 * geometries. Other tests use the real primary screen, which storedPlacementMadeUsable asserts is
 * 800 by 800. Window places round-trip through a comma-separated text, and twips convert to pixels
 * and back.
 */
#include "platform/AppGlobals.h"
#include "platform/Dialogs.h"
#include "platform/Placement.h"
#include "platform/Twips.h"

#include "ScriptedDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QtTest>
#include <limits>

using namespace platform;

class TestPlatform : public QObject {
    Q_OBJECT
private slots:
    void registryAnswersAppDataOnly() {
        // An absolute XDG_DATA_HOME is returned unchanged for the AppData lookup.
        qputenv("XDG_DATA_HOME", "/tmp/xdg-home-test");
        QCOMPARE(ReadRegistryValue(QStringLiteral(
                     "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders\\AppData")),
                 QStringLiteral("/tmp/xdg-home-test"));
        // Any other registry path gives an empty string.
        QCOMPARE(ReadRegistryValue(QStringLiteral("HKEY_CURRENT_USER\\Software\\Other")), QString());
        // A relative XDG_DATA_HOME is refused, and the data folder falls back to .local/share
        // under the home folder.
        qputenv("XDG_DATA_HOME", "relative/not/allowed");
        QCOMPARE(XdgDataHome(), QDir::homePath() + QStringLiteral("/.local/share"));
    }

    void defaultAnswers_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("answer");
        QTest::newRow("ok only") << int(vbOKOnly) << int(vbOK);
        // With or without a default-button flag, a yes/no box answers No when no user is there,
        // and OK/Cancel answers Cancel; only an OK-only box answers OK.
        QTest::newRow("yes/no question, no default") << int(vbYesNo | vbQuestion | vbDefaultButton2) << int(vbNo);
        QTest::newRow("yes/no without default flag") << int(vbYesNo) << int(vbNo);
        QTest::newRow("ok/cancel") << int(vbOKCancel) << int(vbCancel);
    }
    void defaultAnswers() {
        QFETCH(int, style);
        QFETCH(int, answer);
        QCOMPARE(DefaultAnswer(style), answer);
    }

    void seamAnswersAndRecords() {
        ScriptedDialogs d;
        // One answer is queued; the first box uses it up and the second, with none left, returns
        // vbNo.
        d.answer(vbYes);
        QCOMPARE(MsgBox(QStringLiteral("Sure?"), 292, QString()), int(vbYes));
        QCOMPARE(MsgBox(QStringLiteral("Again?"), 292, QStringLiteral("T")), int(vbNo));
        QCOMPARE(d.messages.size(), 2);
        // A box given an empty title shows the application's title instead.
        QCOMPARE(d.messages[0].title, AppTitle());
        QCOMPARE(d.messages[1].title, QStringLiteral("T"));
        // Likewise one chosen file is used up by the first file dialog, and the second returns no
        // files.
        d.chooseFile(QStringLiteral("/tmp/a.bkp"));
        QCOMPARE(FileDialog({}).files, QStringList{QStringLiteral("/tmp/a.bkp")});
        QVERIFY(FileDialog({}).files.isEmpty());
        QDialog dialog;
        dialog.setObjectName(QStringLiteral("frmTest"));
        // The handler stands in for the user: it accepts the dialog and returns its result, while
        // the seam records the dialog's object name.
        d.onDialog([](QDialog* dlg) {
            dlg->accept();
            return dlg->result();
        });
        QCOMPARE(ExecDialog(&dialog), int(QDialog::Accepted));
        QCOMPARE(d.dialogs, QStringList{QStringLiteral("frmTest")});
        // The wait's length in seconds is recorded in waits.
        WaitSeconds(1);
        QCOMPARE(d.waits, QList<int>{1});
    }

    void windowsStayReachable_data() {
        QTest::addColumn<QPoint>("stored");
        QTest::addColumn<bool>("moved");
        QTest::newRow("on screen") << QPoint(30, 40) << false;
        QTest::newRow("monitor gone to the left") << QPoint(-5000, 100) << true;
        QTest::newRow("far below") << QPoint(100, 90000) << true;
        QTest::newRow("title bar above the screen") << QPoint(100, -600) << true;
    }
    void windowsStayReachable() {
        QFETCH(QPoint, stored);
        QFETCH(bool, moved);
        QWidget w;
        w.resize(300, 200);
        w.move(stored);
        KeepOnScreen(&w);
        QCOMPARE(w.pos() != stored, moved);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // A 300 by 40 band at the window's top-left must overlap the available area, so the top of
        // the window can still be reached after KeepOnScreen.
        QVERIFY(area.intersects(QRect(w.pos(), QSize(300, 40))));
    }

    // Whatever a settings file holds, the window gets a place where its title bar shows and a
    // size it can be worked in. The offscreen screen is 800 x 800.
    void storedPlacementMadeUsable_data() {
        QTest::addColumn<QPoint>("place");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("expected");
        // The extremes row feeds the largest and smallest int to check the result still falls back
        // to the default rectangle.
        const int big = std::numeric_limits<int>::max();
        const int small = std::numeric_limits<int>::min();
        QTest::newRow("as stored") << QPoint(20, 30) << QSize(700, 500) << QRect(20, 30, 700, 500);
        // A width or height that is zero, negative or below the least size of 640 by 480 replaces
        // the whole size with the fallback's 719 by 533, while the place is kept.
        QTest::newRow("width 0: default size") << QPoint(20, 30) << QSize(0, 500) << QRect(20, 30, 719, 533);
        QTest::newRow("negative height") << QPoint(20, 30) << QSize(700, -5) << QRect(20, 30, 719, 533);
        QTest::newRow("below the least size") << QPoint(20, 30) << QSize(639, 500) << QRect(20, 30, 719, 533);
        // A place that puts the window's top out of reach takes the fallback's top-left, 33,33,
        // and keeps the stored size.
        QTest::newRow("top far above the screen: default place")
            << QPoint(20, -2000) << QSize(700, 500) << QRect(33, 33, 700, 500);
        QTest::newRow("left far right") << QPoint(99999, 30) << QSize(700, 500) << QRect(33, 33, 700, 500);
        // 1066 by 933 is larger than the 800 by 800 screen, so the size is cut to the screen.
        QTest::newRow("larger than the screen: cut to it")
            << QPoint(0, 0) << QSize(1066, 933) << QRect(0, 0, 800, 800);
        QTest::newRow("huge") << QPoint(0, 0) << QSize(big / 15, big / 15) << QRect(0, 0, 800, 800);
        // Only the right part hangs off the screen; the top-left is on it, so the rect stays as
        // stored.
        QTest::newRow("partly off the screen, title bar on it")
            << QPoint(650, 100) << QSize(700, 480) << QRect(650, 100, 700, 480);
        QTest::newRow("extremes") << QPoint(small, big) << QSize(big, small) << QRect(33, 33, 719, 533);
    }
    void storedPlacementMadeUsable() {
        QFETCH(QPoint, place);
        QFETCH(QSize, size);
        QFETCH(QRect, expected);
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 800, 800));
        // With no screen list passed, the results follow the 800 by 800 primary screen checked
        // just above.
        QCOMPARE(UsableWindowRect(place, size, QRect(33, 33, 719, 533), QSize(640, 480)), expected);
    }

    // Two monitors side by side, the laptop's the primary; the settings file keeps places for
    // some screens. The window opens with the place of the screen it was closed on while that
    // screen is there, else with one of a screen that is left; "" means the common keys.
    void placeChosenPerScreen_data() {
        QTest::addColumn<QList<int>>("present"); // indexes into the known screens, primary first
        QTest::addColumn<QString>("last");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("expected");
        // ScreenId joins the name with the geometry, so the same HDMI-1 output at a smaller
        // resolution gets a different id.
        const QString laptop = ScreenId(QStringLiteral("eDP-1"), QRect(0, 0, 1920, 1200));
        const QString monitor = ScreenId(QStringLiteral("HDMI-1"), QRect(1920, 0, 2560, 1440));
        const QString resized = ScreenId(QStringLiteral("HDMI-1"), QRect(1920, 0, 1920, 1080));
        QTest::newRow("one screen, no per-screen keys yet") << QList<int>{0} << QString() << QStringList() << QString();
        QTest::newRow("one screen, closed on it") << QList<int>{0} << laptop << QStringList{laptop} << QString();
        QTest::newRow("two screens, closed on the monitor")
            << QList<int>{0, 1} << monitor << QStringList{laptop, monitor} << monitor;
        QTest::newRow("two screens, closed on the laptop")
            << QList<int>{0, 1} << laptop << QStringList{laptop, monitor} << laptop;
        QTest::newRow("monitor unplugged: where it was on the laptop")
            << QList<int>{0} << monitor << QStringList{laptop, monitor} << laptop;
        QTest::newRow("monitor unplugged, never closed on the laptop")
            << QList<int>{0} << monitor << QStringList{monitor} << QString();
        // Index 2 is HDMI-1 at another size, so the monitor's stored place does not apply and the
        // laptop's is chosen.
        QTest::newRow("monitor at another resolution is another screen")
            << QList<int>{0, 2} << monitor << QStringList{laptop, monitor} << laptop;
        QTest::newRow("two screens, file from before the places per screen")
            << QList<int>{0, 1} << QString() << QStringList() << QString();
        // With no last screen recorded, the stored place of a screen that is present is still
        // used.
        QTest::newRow("two screens, closed on the monitor before: its place")
            << QList<int>{0, 1} << QString() << QStringList{monitor} << monitor;
    }
    void placeChosenPerScreen() {
        QFETCH(QList<int>, present);
        QFETCH(QString, last);
        QFETCH(QStringList, stored);
        QFETCH(QString, expected);
        const QList<QRect> known = {QRect(0, 0, 1920, 1200), QRect(1920, 0, 2560, 1440), QRect(1920, 0, 1920, 1080)};
        const QStringList names = {QStringLiteral("eDP-1"), QStringLiteral("HDMI-1"), QStringLiteral("HDMI-1")};
        QList<ScreenArea> screens;
        for (int i : present)
            screens.append({ScreenId(names[i], known[i]), known[i], known[i].adjusted(0, 32, 0, 0)});
        // hasPlace tells ChooseStoredScreen which screen ids already have keys stored.
        const auto hasPlace = [&stored](const QString& id) { return stored.contains(id); };
        QCOMPARE(ChooseStoredScreen(last, screens, hasPlace), expected);
    }

    // The window is counted on the screen that shows most of it, and a stored place on the second
    // screen stays there while that screen is present.
    void windowOnTheSecondScreen() {
        const QRect laptop(0, 0, 1920, 1200);
        const QRect monitor(1920, 0, 2560, 1440);
        const QList<ScreenArea> screens = {{ScreenId(QStringLiteral("eDP-1"), laptop), laptop, laptop},
                                           {ScreenId(QStringLiteral("HDMI-1"), monitor), monitor, monitor}};
        // The window spans x 1700 to 2700: 220 pixels lie on the laptop and 780 on the monitor, so
        // the monitor's id is returned.
        QCOMPARE(ScreenIdOf(QRect(1700, 100, 1000, 700), screens), screens[1].id);
        QCOMPARE(ScreenIdOf(QRect(100, 100, 1000, 700), screens), screens[0].id);
        // A window on no screen gives an empty id.
        QCOMPARE(ScreenIdOf(QRect(-5000, 100, 1000, 700), screens), QString());
        const QRect fallback(33, 33, 719, 533);
        // With the monitor listed, x 2500 lies on it, so the stored rect is kept whole.
        QCOMPARE(UsableWindowRect(QPoint(2500, 200), QSize(1000, 700), fallback, QSize(640, 480), {laptop, monitor}),
                 QRect(2500, 200, 1000, 700));
        // The same place with the monitor gone falls back onto the laptop's screen.
        QCOMPARE(UsableWindowRect(QPoint(2500, 200), QSize(1000, 700), fallback, QSize(640, 480), {laptop}),
                 QRect(33, 33, 1000, 700));
    }

    void screenIdsAreKeys() {
        // An id is name@WxH followed by signed x and y offsets; blanks, brackets and '=' in the
        // name become underscores, and a missing name becomes 'screen'.
        QCOMPARE(ScreenId(QStringLiteral("HDMI-1"), QRect(1920, 0, 2560, 1440)), QStringLiteral("HDMI-1@2560x1440+1920+0"));
        QCOMPARE(ScreenId(QStringLiteral("Dell [U2720]=x"), QRect(-1920, -10, 1920, 1080)),
                 QStringLiteral("Dell__U2720__x@1920x1080-1920-10"));
        QCOMPARE(ScreenId(QString(), QRect(0, 0, 800, 600)), QStringLiteral("screen@800x600+0+0"));
    }

    void placeTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // A text made by WindowPlaceText must parse back.
        QTest::newRow("written") << WindowPlaceText({QRect(-300, 45, 10780, 8000), 2}) << true;
        // Blanks around the five comma-separated numbers are allowed; four numbers, a non-number
        // or a zero width are refused.
        QTest::newRow("blanks") << QStringLiteral(" 1, 2 ,3,4, 0") << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("four numbers") << QStringLiteral("1,2,3,4") << false;
        QTest::newRow("not a number") << QStringLiteral("1,2,x,4,0") << false;
        QTest::newRow("no width") << QStringLiteral("1,2,0,4,0") << false;
    }
    void placeTexts() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const auto place = ParseWindowPlace(text);
        QCOMPARE(place.has_value(), valid);
        if (valid)
            QCOMPARE(ParseWindowPlace(WindowPlaceText(*place))->frame, place->frame);
    }

    // The size matches the single 800 by 800 test screen.
    void largestScreen() { QCOMPARE(LargestScreenSize(), QSize(800, 800)); }

    void twipsRoundTrip() {
        // Converting 1500 twips to pixels and back must give 1500 exactly.
        QCOMPARE(PixelsToTwipsX(TwipsToPixelsX(1500)), 1500);
        QVERIFY(TwipsPerPixelX() > 0);
    }
};

QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"
