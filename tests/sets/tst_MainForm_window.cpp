// The main window as a person meets it: F1 on each of its parts, the hand-over from the splash
// window, the panes at small and large window sizes, the sort arrow beside the heading text, and
// a settings file full of junk. The offscreen screen is 800 x 800 pixels (12000 x 12000 twips).
#include "SetsFixture.h"

#include "composition/ComponentsPanel.h"
#include "composition/CompositionCanvas.h"
#include "composition/PictureFrame.h"
#include "composition/SetPanels.h"
#include "composition/TwipsGeometry.h"
#include "composition/WearLog.h"
#include "controls/FlexGrid.h"
#include "controls/Tarvel_DatePicker.h"
#include "controls/isButton.h"
#include "core/HelpViewer.h"
#include "core/Settings.h"
#include "core/frmSplash.h"
#include "platform/AppGlobals.h"
#include "platform/ModuleIni.h"
#include "platform/Twips.h"
#include "storage/DataAccess.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

using namespace fixture;
using namespace Qt::StringLiterals;
using platform::PixelsToTwipsX;
using platform::PixelsToTwipsY;

namespace {

// A control of the window by object name, from the window or its panels.
QWidget* Control(MainForm& w, const QString& name) {
    if (name == QLatin1String("picImg"))
        return w.panels->canvas->picImg.value(0);
    return w.findChild<QWidget*>(name);
}

// The build's help pages into the test's installation folder.
void InstallHelpPages(const TestFolders& folders) {
    const QDir source(TestFolders::pristineFolder() + QStringLiteral("/help"));
    QDir(folders.installFolder()).mkpath(QStringLiteral("help"));
    for (const QString& page : source.entryList(QDir::Files))
        QFile::copy(source.filePath(page), folders.installFolder() + QStringLiteral("/help/") + page);
}

QString ShownTopic() {
    return HelpViewer::instance() ? HelpViewer::instance()->currentTopic() : QString();
}

// The part of an image inside a rectangle, for comparing two renderings.
QImage Part(const QImage& image, const QRect& rect) {
    return image.copy(rect).convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestMainFormWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void f1OpensThePageOfTheFocusedPart_data();
    void f1OpensThePageOfTheFocusedPart();
    void helpButtonAndMenuKeepTheWindowsPage();

    void splashClosingByItselfLeavesTheSetListWithTheKeys();

    void bottomPanesKeepAUsableHeight_data();
    void bottomPanesKeepAUsableHeight();

    void sortArrowNeverCoversTheHeading_data();
    void sortArrowNeverCoversTheHeading();
    void sortArrowFollowsItsColumn();

    void junkInTheSettingsFile_data();
    void junkInTheSettingsFile();
    void hugeSettingsLinesStillRead();

private:
    std::unique_ptr<SetsWorld> world;
};

void TestMainFormWindow::initTestCase() {
    InstallHelpViewer();
}

void TestMainFormWindow::init() {
    world = std::make_unique<SetsWorld>();
    PrepareMainWindow(11000, 8500, 5000);
}

void TestMainFormWindow::cleanup() {
    delete HelpViewer::instance();
    world.reset();
}

// ---- F1 ----

void TestMainFormWindow::f1OpensThePageOfTheFocusedPart_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("topic");
    QTest::newRow("set list") << u"DataGrid1"_s << u"main.html"_s;
    QTest::newRow("lookup list of the left pane") << u"cmbWeather"_s << u"main.html"_s;
    QTest::newRow("picture on the canvas") << u"picImg"_s << u"canvas.html"_s;
    QTest::newRow("components list") << u"lstComponents"_s << u"components.html"_s;
    QTest::newRow("garment list of the components") << u"cmbClothes"_s << u"components.html"_s;
    QTest::newRow("wear log") << u"DataGrid3"_s << u"wearlog.html"_s;
}

// Help > Content has F1 as its shortcut; the key still opens the page of the focused part.
void TestMainFormWindow::f1OpensThePageOfTheFocusedPart() {
    QFETCH(QString, control);
    QFETCH(QString, topic);
    InstallHelpPages(world->folders);
    const int set = AddSet(QStringLiteral("Walk"));
    AddComponent(set, AddPhotoCloth(QStringLiteral("Coat")), 100, 100, 1000, 1000);
    auto w = OpenMainWindow();
    QCOMPARE(w->mnuContent->shortcut(), QKeySequence(Qt::Key_F1));
    QWidget* target = Control(*w, control);
    QVERIFY2(target, qPrintable(control));
    target->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(target->hasFocus() || target->isAncestorOf(QApplication::focusWidget()));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    QVERIFY(HelpViewer::instance());
    QVERIFY(HelpViewer::instance()->isVisible());
    QCOMPARE(ShownTopic(), topic);
}

void TestMainFormWindow::helpButtonAndMenuKeepTheWindowsPage() {
    InstallHelpPages(world->folders);
    auto w = OpenMainWindow();
    w->panels->wearLog->DataGrid3->setFocus();
    w->cmdHelp->click();
    QCOMPARE(ShownTopic(), QStringLiteral("main.html"));
    HelpViewer::instance()->showTopic(QStringLiteral("index.html"));
    w->mnuContent->trigger();
    QCOMPARE(ShownTopic(), QStringLiteral("main.html"));
}

// ---- the splash ----

// The splash closes on its timer while it has the keyboard: the main window takes it over with
// the set list focused, so Enter does not start a new set.
void TestMainFormWindow::splashClosingByItselfLeavesTheSetListWithTheKeys() {
    AddSet(QStringLiteral("Office"));
    SplashClosed = false;
    QPointer<frmSplash> splash = new frmSplash;
    splash->show();
    MainForm w;
    w.show();
    splash->raise();
    splash->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(splash));

    splash->Timer1->start(1);
    QTRY_VERIFY(SplashClosed);
    QTRY_VERIFY(w.isActiveWindow());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.DataGrid1));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    QVERIFY2(world->dialogs.dialogs.isEmpty(), qPrintable(world->dialogs.dialogs.join(u',')));
    QCOMPARE(CountRows(QStringLiteral("select * from Kit")), 1);
}

// ---- the panes at every window size ----

void TestMainFormWindow::bottomPanesKeepAUsableHeight_data() {
    QTest::addColumn<QSize>("window"); // pixels; an empty size: maximised
    QTest::addColumn<int>("picture1Height");
    QTest::addColumn<int>("grid1Width");
    QTest::newRow("640 x 480, canvas as at first run") << QSize(640, 480) << 6000 << 8000;
    QTest::newRow("640 x 480, tall canvas, wide list") << QSize(640, 480) << 8800 << 11000;
    QTest::newRow("700 x 520") << QSize(700, 520) << 6000 << 8000;
    QTest::newRow("720 x 540, low canvas") << QSize(720, 540) << 1500 << 4000;
    QTest::newRow("800 x 600") << QSize(800, 600) << 6000 << 8000;
    QTest::newRow("maximised, tall canvas") << QSize() << 11000 << 8000;
    QTest::newRow("maximised") << QSize() << 6000 << 8000;
}

// The components list and the wear log keep a usable height inside the window: the wear log
// shows its header and three rows, both sit wholly inside the set's frame and the frame inside
// the window; the canvas gives up its height first, and gets it back in a larger window.
void TestMainFormWindow::bottomPanesKeepAUsableHeight() {
    QFETCH(QSize, window);
    QFETCH(int, picture1Height);
    QFETCH(int, grid1Width);
    WriteSetting(keys::Picture1Height, picture1Height);
    WriteSetting(keys::Grid1Width, grid1Width);
    auto w = OpenMainWindow();
    if (window.isEmpty()) {
        w->showMaximized();
        QTRY_VERIFY(w->isMaximized());
    } else {
        w->resize(window);
    }
    if (!window.isEmpty())
        QTRY_COMPARE(w->size(), window);
    SetPanels* p = w->panels;
    QWidget* list = p->components->lstComponents;
    FlexGrid* log = p->wearLog->DataGrid3;

    const QRect frame = w->frmSet->geometry();
    QVERIFY(w->centralWidget()->rect().contains(frame));
    QVERIFY(frame.width() >= platform::TwipsToPixelsX(p->LeastWidth()));
    for (QWidget* pane : {list, static_cast<QWidget*>(log)}) {
        QVERIFY2(w->frmSet->rect().contains(pane->geometry()), pane->objectName().toLatin1());
        QVERIFY(TwipsHeight(pane) >= p->LeastBottomHeight());
    }
    QVERIFY(log->viewport()->height() >= 3 * log->verticalHeader()->defaultSectionSize());
    QVERIFY(log->width() >= platform::TwipsToPixelsX(1800));
    QVERIFY(list->width() >= platform::TwipsToPixelsX(1200));
    // The canvas took what was left, and never more than the height chosen for it.
    QVERIFY(p->canvas->ViewportHeight() <= picture1Height);
    QVERIFY(p->canvas->ViewportHeight() >= std::min(picture1Height, 450));
    QCOMPARE(TwipsTop(list), TwipsTop(p->picDivider2) + TwipsHeight(p->picDivider2));
    // The set list pane and the frame meet at the divider, inside the window.
    QCOMPARE(w->frmSet->x(), w->picDivider1->x() + w->picDivider1->width());
    QVERIFY(w->DataGrid1->width() > 0);

    // What the user chose is what the settings file keeps.
    w->close();
    QCOMPARE(ReadSetting(keys::Picture1Height).toInt(), picture1Height);
    QCOMPARE(ReadSetting(keys::Grid1Width).toInt(), grid1Width);

    // A larger window gives the canvas the height chosen for it again.
    if (picture1Height <= 6000) {
        WriteSetting(keys::MainState, 0);
        auto large = OpenMainWindow();
        large->resize(800, 800);
        QTRY_COMPARE(large->panels->canvas->ViewportHeight(), picture1Height);
    }
}

// ---- the sort arrow ----

void TestMainFormWindow::sortArrowNeverCoversTheHeading_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("width");     // twips
    QTest::addColumn<int>("paneWidth"); // twips; the columns take 7800 at their default widths
    QTest::newRow("Temperature, default width") << 4 << 1500 << 9000;
    QTest::newRow("Temperature, just the word") << 4 << 1200 << 9000;
    QTest::newRow("Temperature, narrow") << 4 << 600 << 9000;
    QTest::newRow("Temperature, narrower than the arrow") << 4 << 200 << 9000;
    QTest::newRow("Clothing set, wide") << 1 << 4000 << 9000;
    QTest::newRow("No., default") << 0 << 700 << 9000;
    QTest::newRow("Weather, its end out of view") << 3 << 1700 << 5000;
    QTest::newRow("Temperature, out of view") << 4 << 1500 << 5000;
}

// Wherever the arrow sits (at the right end of the sorted heading, or at the header's edge while
// that end is scrolled out of view), the heading's text is drawn clear of it: the header drawn
// with and without its text is the same under the arrow.
void TestMainFormWindow::sortArrowNeverCoversTheHeading() {
    QFETCH(int, column);
    QFETCH(int, width);
    QFETCH(int, paneWidth);
    AddSet(QStringLiteral("Office"));
    CaptionText[8] = QStringLiteral("Temperature range in degrees");
    WriteSetting(keys::MainGridCol(column), width);
    WriteSetting(keys::MainWidth, 12000);
    WriteSetting(keys::Grid1Width, paneWidth);
    auto w = OpenMainWindow();
    FlexGrid* grid = w->DataGrid1;
    QCOMPARE(grid->ColWidth(column), width);
    ClickHeader(grid, column);
    QCOMPARE(w->SortDirection, QStringLiteral("asc"));
    QVERIFY(!w->imgAsc->isHidden());
    QHeaderView* header = grid->horizontalHeader();
    const int sectionLeft = header->sectionViewportPosition(column);
    const int sectionRight = sectionLeft + header->sectionSize(column);
    if (sectionLeft >= header->width()) {
        QVERIFY(!w->pctSort->isVisible());
        return;
    }
    QVERIFY(w->pctSort->isVisible());
    const QPoint headerOrigin = header->mapTo(w->centralWidget(), QPoint(0, 0));
    const QRect arrow = w->pctSort->geometry().translated(-headerOrigin);
    QCOMPARE(arrow.x() + arrow.width(), std::min(sectionRight, header->width()));

    const QRect under = arrow.intersected(header->rect());
    QVERIFY(!under.isEmpty());
    const QImage withText = header->grab().toImage();
    const QString text = grid->TextMatrix(0, column);
    grid->SetTextMatrix(0, column, QString());
    const QImage without = header->grab().toImage();
    grid->SetTextMatrix(0, column, text);
    QCOMPARE(Part(withText, under), Part(without, under));
    // The text is shown where there is room for it.
    if (arrow.x() - std::max(0, sectionLeft) >= 60)
        QVERIFY(Part(withText, QRect(0, 0, arrow.x(), header->height())) !=
                Part(without, QRect(0, 0, arrow.x(), header->height())));
}

void TestMainFormWindow::sortArrowFollowsItsColumn() {
    AddSet(QStringLiteral("Office"));
    WriteSetting(keys::MainWidth, 12000);
    WriteSetting(keys::Grid1Width, 9000);
    auto w = OpenMainWindow();
    FlexGrid* grid = w->DataGrid1;
    ClickHeader(grid, 2);
    const int before = w->pctSort->x();
    grid->horizontalHeader()->resizeSection(1, grid->horizontalHeader()->sectionSize(1) + 40);
    QCOMPARE(w->pctSort->x(), before + 40);
    grid->horizontalHeader()->resizeSection(2, grid->horizontalHeader()->sectionSize(2) - 20);
    QCOMPARE(w->pctSort->x(), before + 20);
    // The second click sorts descending, whatever the column.
    ClickHeader(grid, 4);
    QCOMPARE(w->SortDirection, QStringLiteral("desc"));
    QVERIFY(!w->imgDesc->isHidden());
    QVERIFY(w->imgAsc->isHidden());
}

// ---- junk in the settings file ----

void TestMainFormWindow::junkInTheSettingsFile_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QRect>("placed"); // the window, pixels
    // Stored otherwise: top 0, left 0, 11000 x 8500 twips; the default is 500, 500, 10780 x 8000.
    const QRect stored(0, 0, 733, 567);
    const QRect defaultSize(0, 0, 719, 533);
    const QRect defaultPlace(33, 33, 733, 567);
    QTest::newRow("MainWidth=0") << u"MainWidth"_s << u"0"_s << defaultSize;
    QTest::newRow("MainHeight negative") << u"MainHeight"_s << u"-8000"_s << defaultSize;
    QTest::newRow("MainWidth below the least window") << u"MainWidth"_s << u"3000"_s << defaultSize;
    QTest::newRow("MainWidth huge: the screen's")
        << u"MainWidth"_s << u"2147483647"_s << QRect(0, 0, 800, 567);
    QTest::newRow("MainTop=-30000") << u"MainTop"_s << u"-30000"_s << defaultPlace;
    QTest::newRow("MainLeft far right") << u"MainLeft"_s << u"99999999"_s << defaultPlace;
    QTest::newRow("MainTop not a number: 0") << u"MainTop"_s << u"up there"_s << stored;
    QTest::newRow("MainState junk: normal") << u"MainState"_s << u"7"_s << stored;
    QTest::newRow("Grid1Width=0") << u"Grid1Width"_s << u"0"_s << stored;
    QTest::newRow("Grid1Width huge") << u"Grid1Width"_s << u"2147483647"_s << stored;
    QTest::newRow("Grid2Width least int") << u"Grid2Width"_s << u"-2147483648"_s << stored;
    QTest::newRow("Picture1Height huge") << u"Picture1Height"_s << u"999999999"_s << stored;
    QTest::newRow("Picture1Height negative") << u"Picture1Height"_s << u"-1"_s << stored;
    QTest::newRow("Grid1Col2 negative") << u"Grid1Col2"_s << u"-7"_s << stored;
    QTest::newRow("Grid1Col1=0") << u"Grid1Col1"_s << u"0"_s << stored;
    QTest::newRow("Grid1Col4 huge") << u"Grid1Col4"_s << u"2147483647"_s << stored;
}

// Whatever a key holds, the window opens visible, on the screen and no smaller than it is meant
// to work in; the junk value stands as its default, and closing writes good values, never the
// junk back.
void TestMainFormWindow::junkInTheSettingsFile() {
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QRect, placed);
    WriteSetting(keys::Grid2Width, 2600);
    WriteSetting(keys::Picture1Height, 4000);
    QVERIFY(WriteIni(SettingsFilePath(), QStringLiteral("ClosetryMain"), key, value));
    auto w = OpenMainWindow();
    QVERIFY(w->isVisible());
    QVERIFY(!w->isMaximized());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame(w->pos(), w->size());
    QVERIFY2(screen.contains(frame.topLeft()),
             qPrintable(QStringLiteral("%1,%2").arg(frame.x()).arg(frame.y())));
    QVERIFY(w->width() >= 640 && w->height() >= 480);
    QVERIFY(w->width() <= screen.width() && w->height() <= screen.height());

    QCOMPARE(frame, placed);
    // The pane or column the junk was meant for shows its default.
    if (key == QLatin1String("Grid1Width"))
        QCOMPARE(w->DataGrid1->width(), std::min(platform::TwipsToPixelsX(8000), w->Frame1->width()));
    if (key == QLatin1String("Grid2Width"))
        QCOMPARE(w->panels->Grid2Width(), 2500);
    if (key == QLatin1String("Picture1Height"))
        QCOMPARE(w->panels->Picture1Height(), 6000);
    if (key.startsWith(QLatin1String("Grid1Col"))) {
        const int column = key.right(1).toInt();
        QCOMPARE(w->DataGrid1->ColWidth(column),
                 ToLong(QString::fromLatin1(keys::MainGridCol(column).defaultValue)));
    }

    w->close();
    const QString written = ReadIni(SettingsFilePath(), QStringLiteral("ClosetryMain"), key, QString());
    QVERIFY2(written != value, qPrintable(written));
    for (const SettingKey& k : {keys::MainWidth, keys::MainHeight})
        QVERIFY(ReadSettingLong(k) >= PixelsToTwipsX(480));
    QVERIFY(ReadSettingLong(keys::Grid1Width) > 0);
    QCOMPARE(ReadSettingLong(keys::Grid2Width), key == QLatin1String("Grid2Width") ? 2500 : 2600);
    QCOMPARE(ReadSettingLong(keys::Picture1Height), key == QLatin1String("Picture1Height") ? 6000 : 4000);
}

// A 10 MB line and a key after a great many lines are read like any other (how fast is for the
// benchmark); the window opens with the values stored behind them.
void TestMainFormWindow::hugeSettingsLinesStillRead() {
    QFile ini(SettingsFilePath());
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[ClosetryMain]\r\nMainState=0\r\nJunk=");
    ini.write(QByteArray(10 * 1024 * 1024, 'x'));
    ini.write("\r\nMainTop=");
    ini.write(QByteArray(1024 * 1024, '7'));
    ini.write("\r\n");
    for (int i = 0; i < 100000; ++i)
        ini.write("Junk" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\r\n");
    ini.write("MainLeft=600\r\nMainWidth=10500\r\nMainHeight=7800\r\nGrid2Width=2700\r\n");
    ini.close();
    MainForm w;
    // A number of a million digits is no number the window can use: it reads as 0.
    QCOMPARE(w.pos(), QPoint(platform::TwipsToPixelsX(600), 0));
    QCOMPARE(w.size(), QSize(platform::TwipsToPixelsX(10500), platform::TwipsToPixelsY(7800)));
    QCOMPARE(w.panels->Grid2Width(), 2700);
}

QTEST_MAIN(TestMainFormWindow)
#include "tst_MainForm_window.moc"
