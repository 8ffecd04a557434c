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
        qputenv("XDG_DATA_HOME", "/tmp/xdg-home-test");
        QCOMPARE(ReadRegistryValue(QStringLiteral(
                     "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders\\AppData")),
                 QStringLiteral("/tmp/xdg-home-test"));
        QCOMPARE(ReadRegistryValue(QStringLiteral("HKEY_CURRENT_USER\\Software\\Other")), QString());
        qputenv("XDG_DATA_HOME", "relative/not/allowed");
        QCOMPARE(XdgDataHome(), QDir::homePath() + QStringLiteral("/.local/share"));
    }

    void defaultAnswers_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("answer");
        QTest::newRow("ok only") << int(vbOKOnly) << int(vbOK);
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
        d.answer(vbYes);
        QCOMPARE(MsgBox(QStringLiteral("Sure?"), 292, QString()), int(vbYes));
        QCOMPARE(MsgBox(QStringLiteral("Again?"), 292, QStringLiteral("T")), int(vbNo));
        QCOMPARE(d.messages.size(), 2);
        QCOMPARE(d.messages[0].title, AppTitle());
        QCOMPARE(d.messages[1].title, QStringLiteral("T"));
        d.chooseFile(QStringLiteral("/tmp/a.bkp"));
        QCOMPARE(FileDialog({}).files, QStringList{QStringLiteral("/tmp/a.bkp")});
        QVERIFY(FileDialog({}).files.isEmpty());
        QDialog dialog;
        dialog.setObjectName(QStringLiteral("frmTest"));
        d.onDialog([](QDialog* dlg) {
            dlg->accept();
            return dlg->result();
        });
        QCOMPARE(ExecDialog(&dialog), int(QDialog::Accepted));
        QCOMPARE(d.dialogs, QStringList{QStringLiteral("frmTest")});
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
        QVERIFY(area.intersects(QRect(w.pos(), QSize(300, 40))));
    }

    // Whatever a settings file holds, the window gets a place where its title bar shows and a
    // size it can be worked in. The offscreen screen is 800 x 800.
    void storedPlacementMadeUsable_data() {
        QTest::addColumn<QPoint>("place");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("expected");
        const int big = std::numeric_limits<int>::max();
        const int small = std::numeric_limits<int>::min();
        QTest::newRow("as stored") << QPoint(20, 30) << QSize(700, 500) << QRect(20, 30, 700, 500);
        QTest::newRow("width 0: default size") << QPoint(20, 30) << QSize(0, 500) << QRect(20, 30, 719, 533);
        QTest::newRow("negative height") << QPoint(20, 30) << QSize(700, -5) << QRect(20, 30, 719, 533);
        QTest::newRow("below the least size") << QPoint(20, 30) << QSize(639, 500) << QRect(20, 30, 719, 533);
        QTest::newRow("top far above the screen: default place")
            << QPoint(20, -2000) << QSize(700, 500) << QRect(33, 33, 700, 500);
        QTest::newRow("left far right") << QPoint(99999, 30) << QSize(700, 500) << QRect(33, 33, 700, 500);
        QTest::newRow("larger than the screen: cut to it")
            << QPoint(0, 0) << QSize(1066, 933) << QRect(0, 0, 800, 800);
        QTest::newRow("huge") << QPoint(0, 0) << QSize(big / 15, big / 15) << QRect(0, 0, 800, 800);
        QTest::newRow("partly off the screen, title bar on it")
            << QPoint(650, 100) << QSize(700, 480) << QRect(650, 100, 700, 480);
        QTest::newRow("extremes") << QPoint(small, big) << QSize(big, small) << QRect(33, 33, 719, 533);
    }
    void storedPlacementMadeUsable() {
        QFETCH(QPoint, place);
        QFETCH(QSize, size);
        QFETCH(QRect, expected);
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 800, 800));
        QCOMPARE(UsableWindowRect(place, size, QRect(33, 33, 719, 533), QSize(640, 480)), expected);
    }

    void largestScreen() { QCOMPARE(LargestScreenSize(), QSize(800, 800)); }

    void twipsRoundTrip() {
        QCOMPARE(PixelsToTwipsX(TwipsToPixelsX(1500)), 1500);
        QVERIFY(TwipsPerPixelX() > 0);
    }
};

QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"
