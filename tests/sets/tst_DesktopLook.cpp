// The main window on the desktop it runs on: its colours come from the desktop's palette (a dark
// scheme stays dark and every text keeps reading), and with two monitors it opens where it was
// on the screen it was closed on. The test runs on two offscreen screens side by side.
#include "SetsFixture.h"

#include "catalogue/frmEdit.h"
#include "controls/FlexGrid.h"
#include "core/Module1.h"
#include "core/Settings.h"
#include "platform/ModuleIni.h"
#include "platform/Placement.h"
#include "platform/ScreenColours.h"
#include "platform/Twips.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QTemporaryDir>
#include <QtTest>

using namespace fixture;

namespace {

constexpr int kSecondLeft = 1024;

// A dark scheme as a desktop theme hands it over.
QPalette DarkPalette() {
    QPalette dark;
    const QColor window(0x2a, 0x2e, 0x32), base(0x1b, 0x1e, 0x20), text(0xfc, 0xfc, 0xfc);
    dark.setColor(QPalette::Window, window);
    dark.setColor(QPalette::WindowText, text);
    dark.setColor(QPalette::Base, base);
    dark.setColor(QPalette::AlternateBase, QColor(0x23, 0x26, 0x29));
    dark.setColor(QPalette::Text, text);
    dark.setColor(QPalette::Button, QColor(0x31, 0x36, 0x3b));
    dark.setColor(QPalette::ButtonText, text);
    dark.setColor(QPalette::Mid, QColor(0x20, 0x23, 0x26));
    dark.setColor(QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
    dark.setColor(QPalette::HighlightedText, text);
    dark.setColor(QPalette::Link, QColor(0x1d, 0x99, 0xf3));
    dark.setColor(QPalette::PlaceholderText, QColor(0xa1, 0xa9, 0xb1));
    return dark;
}

// The colour a widget's background shows: its own when it fills it, else its parent's.
QColor ShownBackground(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w->autoFillBackground() || w->isWindow())
            return w->palette().color(w->backgroundRole());
    return widget->palette().color(QPalette::Window);
}

double Contrast(const QColor& a, const QColor& b) {
    return std::abs(a.lightnessF() - b.lightnessF());
}

// The visible texts of a window whose colour is too close to the colour behind them.
QStringList UnreadableTexts(const QWidget* window) {
    QStringList unreadable;
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || !w->isEnabled())
            continue;
        const bool showsText =
            (qobject_cast<const QLabel*>(w) && !qobject_cast<const QLabel*>(w)->text().isEmpty()) ||
            qobject_cast<const QAbstractButton*>(w);
        if (showsText && Contrast(w->palette().color(w->foregroundRole()), ShownBackground(w)) < 0.35)
            unreadable << w->objectName();
    }
    return unreadable;
}

// How many pixels of the image are (nearly) the colour.
int PixelsOf(const QImage& image, const QColor& colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                    std::abs(c.blue() - colour.blue()) <=
                24)
                ++count;
        }
    return count;
}

QString PlaceKey(const QScreen* screen) {
    return QString::fromLatin1(keys::MainPlacePrefix) +
           platform::ScreenId(screen->name(), screen->geometry());
}

} // namespace

class TestDesktopLook : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void darkPaletteIsKeptAndRead();
    void lightPaletteGetsTheProgramsAccents();
    void tintedEditorReadsOnDark_data();
    void tintedEditorReadsOnDark();

    void reopensOnTheScreenItWasClosedOn_data();
    void reopensOnTheScreenItWasClosedOn();
    void commonKeysPlaceWithoutPlacesPerScreen();

private:
    std::unique_ptr<SetsWorld> world;
    QPalette savedPalette_;
};

void TestDesktopLook::init() {
    savedPalette_ = QApplication::palette();
    world = std::make_unique<SetsWorld>();
    PrepareMainWindow(11000, 8500, 5000);
}

void TestDesktopLook::cleanup() {
    world.reset();
    QApplication::setPalette(savedPalette_);
}

// ---- palette ----

void TestDesktopLook::darkPaletteIsKeptAndRead() {
    const QPalette dark = DarkPalette();
    QApplication::setPalette(dark);
    QVERIFY(InitVisualStyles());
    QCOMPARE(QApplication::palette().color(QPalette::Window), dark.color(QPalette::Window));
    QCOMPARE(QApplication::palette().color(QPalette::Base), dark.color(QPalette::Base));

    const int set = AddSet(QStringLiteral("Evening walk"));
    AddComponent(set, AddPhotoCloth(QStringLiteral("Dark coat")), 100, 100, 1500, 1500);
    auto w = OpenMainWindow();
    QVERIFY(UnreadableTexts(w.get()).isEmpty());

    // The canvas and the set list are drawn in the palette's colours, with its text colour.
    auto* picDoc = w->findChild<QWidget*>(QStringLiteral("picDoc"));
    QVERIFY(picDoc);
    QCOMPARE(ShownBackground(picDoc), dark.color(QPalette::Base));
    const QImage canvas = picDoc->grab().toImage();
    QCOMPARE(canvas.pixelColor(canvas.width() - 3, canvas.height() - 3), dark.color(QPalette::Base));
    auto* picture1 = w->findChild<QWidget*>(QStringLiteral("Picture1"));
    QCOMPARE(ShownBackground(picture1), dark.color(QPalette::Mid));

    auto* grid = w->findChild<FlexGrid*>(QStringLiteral("DataGrid1"));
    QVERIFY(grid);
    const QRect cell = grid->visualRect(grid->model()->index(0, 1));
    QVERIFY(!cell.isEmpty());
    const QImage cellImage = grid->viewport()->grab(cell).toImage();
    QVERIFY2(PixelsOf(cellImage, dark.color(QPalette::Text)) > 5 ||
                 PixelsOf(cellImage, dark.color(QPalette::HighlightedText)) > 5,
             "no text in the palette's text colour");
    // Behind the text, one of the palette's cell colours, never a light background of its own.
    const QList<QColor> cellColours = {dark.color(QPalette::Base), dark.color(QPalette::AlternateBase),
                                       dark.color(QPalette::Highlight)};
    int behind = 0;
    for (const QColor& colour : cellColours)
        behind += PixelsOf(cellImage, colour);
    QVERIFY2(behind > cellImage.width() * cellImage.height() / 2, "the cell is not in the palette's colours");

    auto* link = w->findChild<QLabel*>(QStringLiteral("Label10"));
    QVERIFY(link);
    QCOMPARE(link->palette().color(link->foregroundRole()), dark.color(QPalette::Link));
}

// With no dark scheme from the desktop, the program keeps its own highlight and link colours.
void TestDesktopLook::lightPaletteGetsTheProgramsAccents() {
    QApplication::setPalette(QApplication::style()->standardPalette());
    QVERIFY(InitVisualStyles());
    QVERIFY(!platform::IsDarkPalette(QApplication::palette()));
    QCOMPARE(QApplication::palette().color(QPalette::Highlight), QColor(0x2f, 0x7d, 0xb8));
    auto w = OpenMainWindow();
    QVERIFY(UnreadableTexts(w.get()).isEmpty());
    const QImage canvas = w->findChild<QWidget*>(QStringLiteral("picDoc"))->grab().toImage();
    QCOMPARE(canvas.pixelColor(canvas.width() - 3, canvas.height() - 3),
             QApplication::palette().color(QPalette::Base));
}

// The lookup editor tints its window per list; on a dark desktop the tint must leave the texts
// readable.
void TestDesktopLook::tintedEditorReadsOnDark_data() {
    QTest::addColumn<QString>("regim");
    QTest::newRow("category") << QStringLiteral("Category");
    QTest::newRow("location") << QStringLiteral("Location");
}

void TestDesktopLook::tintedEditorReadsOnDark() {
    QFETCH(QString, regim);
    QApplication::setPalette(DarkPalette());
    frmEdit editor;
    editor.pbRegim = regim;
    editor.Load();
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QVERIFY(platform::IsDarkPalette(editor.palette()));
    QVERIFY(editor.palette().color(QPalette::Window) != QApplication::palette().color(QPalette::Window));
    QCOMPARE(UnreadableTexts(&editor), QStringList());
}

// ---- placement per screen ----

// The window closed in the normal state on one of the two screens opens there again; closed
// maximised on the second screen, it opens maximised there.
void TestDesktopLook::reopensOnTheScreenItWasClosedOn_data() {
    QTest::addColumn<int>("screen");
    QTest::addColumn<bool>("maximised");
    QTest::newRow("first screen") << 0 << false;
    QTest::newRow("second screen") << 1 << false;
    QTest::newRow("second screen, maximised") << 1 << true;
}

void TestDesktopLook::reopensOnTheScreenItWasClosedOn() {
    QFETCH(int, screen);
    QFETCH(bool, maximised);
    const QList<QScreen*> screens = QGuiApplication::screens();
    QCOMPARE(screens.size(), 2);
    const QPoint place = screens[screen]->availableGeometry().topLeft() + QPoint(60, 40);
    {
        auto w = OpenMainWindow();
        w->move(place);
        if (maximised)
            w->setWindowState(Qt::WindowMaximized);
        QTRY_COMPARE(w->screen(), screens[screen]);
        w->close();
    }
    QVERIFY(!ReadIni(SettingsFilePath(), QStringLiteral("ClosetryMain"), PlaceKey(screens[screen]), QString())
                 .isEmpty());
    auto w = OpenMainWindow();
    QTRY_COMPARE(w->screen(), screens[screen]);
    QCOMPARE(w->isMaximized(), maximised);
    if (!maximised)
        QCOMPARE(w->pos(), place);
}

// With one screen the common keys, as older versions wrote them and as a user may edit them,
// place the window; a place kept for a screen that is gone does not override them.
void TestDesktopLook::commonKeysPlaceWithoutPlacesPerScreen() {
    const QList<platform::ScreenArea> one = {
        {QStringLiteral("only@800x600+0+0"), QRect(0, 0, 800, 600), QRect(0, 0, 800, 600)}};
    QCOMPARE(platform::ChooseStoredScreen(QStringLiteral("only@800x600+0+0"), one,
                                          [](const QString&) { return true; }),
             QString());

    // Two screens here: the file names the first screen as the last one but has no place for it
    // yet (an older file), so the common keys place the window.
    const QScreen* first = QGuiApplication::screens().front();
    WriteSetting(keys::MainScreen, platform::ScreenId(first->name(), first->geometry()));
    WriteSetting(keys::MainLeft, platform::PixelsToTwipsX(kSecondLeft + 100));
    WriteSetting(keys::MainTop, platform::PixelsToTwipsY(50));
    auto w = OpenMainWindow();
    QCOMPARE(w->pos(), QPoint(kSecondLeft + 100, 50));
}

// Two screens side by side, 1024 x 768 each, set up before the application starts.
int main(int argc, char** argv) {
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(QStringLiteral(R"({"screens": [
        {"name": "Left", "x": 0, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96, "dpr": 1},
        {"name": "Right", "x": %1, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96, "dpr": 1}]})")
                   .arg(kSecondLeft)
                   .toUtf8());
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    QApplication app(argc, argv);
    TestDesktopLook test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_DesktopLook.moc"
