// The page of a set: wrapping and endings of the item lines, where texts and pictures go and how
// large the page grows; the preview window's scroll bars, centring and stored placement.
#include "PanelsFixture.h"
#include "PreviewFixture.h"
#include "ScriptedDialogs.h"
#include "TestFolders.h"

#include "composition/PreviewPage.h"
#include "composition/frmPreview.h"
#include "core/Settings.h"
#include "platform/Twips.h"

#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>
#include <memory>

using namespace preview_fixture;
using namespace Qt::StringLiterals;

namespace {

// Every character 100 twips wide, lines 250 twips high: layout numbers that can be worked out by hand.
TextMeasure fixedMeasure() {
    TextMeasure m;
    // The bold flag is ignored, so width is the character count times 100: "abcdefgh" measures 800
    // twips and "ab, cd" measures 600.
    m.width = [](const QString& s, bool) { return int(s.size()) * 100; };
    m.lineHeight = 250;
    return m;
}

// An 8 by 8 image of one colour, enough to give a garment a photo that is not null.
QImage solidImage(const QColor& colour) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Position and size default to zero, so callers that only test the list of names can leave them
// out. The photo is set only when withPhoto is true, so a garment can be built with no picture.
PreviewGarment garment(const QString& name, bool withPhoto, int top = 0, int left = 0, int height = 0,
                       int width = 0) {
    PreviewGarment g;
    g.name = name;
    if (withPhoto)
        g.photo = solidImage(Qt::red);
    g.top = top;
    g.left = left;
    g.height = height;
    g.width = width;
    return g;
}

// The printed lines: every non-empty item line with its ending.
QStringList printedLines(const QStringList& lines) {
    QStringList out;
    // Empty entries are skipped. ItemLineText gets the whole list and the index, so a line's
    // ending can depend on the lines after it.
    for (int i = 0; i < lines.size(); ++i)
        if (!lines.at(i).isEmpty())
            out.append(ItemLineText(lines, i));
    return out;
}

// Collects the texts in layout order, headers and item lines alike, so a whole page can be
// compared as one list.
QStringList textsOf(const PageLayout& layout) {
    QStringList out;
    for (const PageText& t : layout.texts)
        out.append(t.text);
    return out;
}

QColor colourAt(const QImage& image, const QPoint& p) { return QColor(image.pixel(p)); }

// Each channel may differ by up to 39, so a pixel of (220, 15, 10) still counts as Qt::red (255,
// 0, 0).
bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
           std::abs(a.blue() - b.blue()) < 40;
}

} // namespace

// init() and cleanup() run around every test, so each test gets its own folders and its own
// scripted dialogs.
class TestPreview : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void itemLinesWrapAndEnd_data();
    void itemLinesWrapAndEnd();
    void manyGarmentsWrapAtTheLimit();
    void pageNumbers();
    void picturesBeyondThePageEnlargeIt_data();
    void picturesBeyondThePageEnlargeIt();
    void textBeyondThePageEnlargesIt();

    void loadsTheSetWithItsLookupNames();
    void missingLookupsPrintAsNothing();
    void keyMatchingNoSetGivesAnEmptyPage_data();
    void keyMatchingNoSetGivesAnEmptyPage();
    void garmentsWithoutPhotoAreListedNotPainted();
    void picturesArePaintedAtTheirStoredPlaces();
    void copiesShownAsTheCanvasShowsThem_data();
    void copiesShownAsTheCanvasShowsThem();
    void farPictureShowsScrollBarsAndScrolls();
    void smallPageIsCentred();
    void placementIsReadAndSavedInNormalState();
    void maximisedPreviewLeavesPlacementUnchanged();

private:
    // Opens a preview of the set with this key. An invalid size leaves the stored window size as
    // it is.
    std::unique_ptr<frmPreview> open(int kitKey, const QSize& size = QSize());

    // Created anew in init() and released in cleanup(); dialogs_ records messages and opened links
    // for the tests to inspect.
    std::unique_ptr<TestFolders> folders_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
};

void TestPreview::init() {
    folders_ = std::make_unique<TestFolders>();
    dialogs_ = std::make_unique<ScriptedDialogs>();
}

void TestPreview::cleanup() {
    // Released in the reverse order of creation: the dialogs before the folders.
    dialogs_.reset();
    folders_.reset();
}

std::unique_ptr<frmPreview> TestPreview::open(int kitKey, const QSize& size) {
    // The size is written as the stored preview size, in twips, before the form is built, because
    // the form takes its size from those settings.
    if (size.isValid()) {
        WriteSetting(keys::PreviewWidth, platform::PixelsToTwipsX(size.width()));
        WriteSetting(keys::PreviewHeight, platform::PixelsToTwipsY(size.height()));
    }
    auto form = std::make_unique<frmPreview>();
    // The key is set before show(). The tests read content() and layout() straight after open()
    // returns, so the set has been loaded by then.
    form->pbKitKey = kitKey;
    form->show();
    return form;
}

void TestPreview::itemLinesWrapAndEnd_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("lines");
    // Width limit 600 twips at 100 twips per character: a line longer than 6 characters ends.
    QTest::newRow("one short line") << QStringList{u"a"_s, u"b"_s} << QStringList{u"a, b."_s};
    // "ab, cd" is exactly 600 twips, which is not over the limit, so this line stays open and ends
    // only with the list.
    QTest::newRow("exactly at the limit stays open") << QStringList{u"ab"_s, u"cd"_s} << QStringList{u"ab, cd."_s};
    // After "ab, cd" at 600 twips the line is still open, so "ef" joins it; the line then measures
    // 1000 twips, and because the list ends there it takes the full stop.
    QTest::newRow("the name that overflows stays on its line")
        << QStringList{u"ab"_s, u"cd"_s, u"ef"_s} << QStringList{u"ab, cd, ef."_s};
    // "aa, bb" is 600 twips and stays open, "cc" takes the line to 1000 and ends it with a comma,
    // and "dd, ee" forms the last line.
    QTest::newRow("two lines") << QStringList{u"aa"_s, u"bb"_s, u"cc"_s, u"dd"_s, u"ee"_s}
                               << QStringList{u"aa, bb, cc,"_s, u"dd, ee."_s};
    // "abcdefgh" alone is 800 twips, already over the limit, so the line ends right after the
    // first name.
    QTest::newRow("a long name on its own") << QStringList{u"abcdefgh"_s, u"x"_s} << QStringList{u"abcdefgh,"_s, u"x."_s};
    QTest::newRow("three lines") << QStringList{u"abcdefg"_s, u"hijklmn"_s, u"o"_s}
                                 << QStringList{u"abcdefg,"_s, u"hijklmn,"_s, u"o."_s};
    // An empty name at the start of a line leaves no leading separator, so only "a." is printed.
    QTest::newRow("a nameless garment at a line start adds nothing") << QStringList{u""_s, u"a"_s} << QStringList{u"a."_s};
}

void TestPreview::itemLinesWrapAndEnd() {
    QFETCH(QStringList, names);
    QFETCH(QStringList, lines);
    // printedLines drops empty entries, so any empty entry that WrapItemLines returns does not
    // count against the expected lines.
    const QStringList built = WrapItemLines(names, 600, [](const QString& s) { return int(s.size()) * 100; });
    QCOMPARE(printedLines(built), lines);
}

void TestPreview::manyGarmentsWrapAtTheLimit() {
    // With the real font: every line but the last is wider than the limit only because of its last name.
    QWidget widget;
    // Widths come from the widget's real font, so the numbers depend on the platform; the checks
    // below assert only relations, not exact widths.
    const TextMeasure measure = MeasureOn(widget.font(), &widget);
    PreviewContent content;
    // Forty names of 17 or 18 characters each, enough to need several lines at the real wrap
    // width.
    for (int i = 1; i <= 40; ++i)
        content.garments.append(garment(QStringLiteral("Garment number %1").arg(i), false));
    const PageLayout layout = ComposePage(content, ScreenMetrics(), measure);
    const QStringList lines = layout.itemLines;
    // On failure, the lines joined with '|' show where the wrapping broke.
    QVERIFY2(lines.size() >= 4, qPrintable(lines.join(QLatin1Char('|'))));
    int named = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        // An empty entry is allowed only as the final entry of the list.
        if (line.isEmpty()) {
            QCOMPARE(i, lines.size() - 1);
            continue;
        }
        // The counts must add up to 40, so no name may be lost or repeated across the lines.
        named += int(line.count(QStringLiteral("Garment number")));
        // A line counts as the last one when it is the final entry, or when only the empty final
        // entry follows it.
        const bool last = i == lines.size() - 1 || lines.at(i + 1).isEmpty();
        QCOMPARE(ItemLineText(lines, i).right(1), last ? QStringLiteral(".") : QStringLiteral(","));
        const QString withoutLastName = line.left(line.lastIndexOf(QStringLiteral(", ")));
        if (!last || i + 1 < lines.size()) {
            // The line is over the 6000-twip limit, and without its last name it is not: the line
            // ended only after the name that overflowed.
            QVERIFY(measure.width(line, false) > 6000);
            QVERIFY(measure.width(withoutLastName, false) <= 6000);
        }
    }
    QCOMPARE(named, 40);
    // The lines are printed one line height apart from 1100 down, each ending as its place asks.
    int printed = 0;
    for (const PageText& t : layout.texts) {
        // Bold texts are skipped, so only the item lines are counted and placed.
        if (t.bold)
            continue;
        // Every item line starts at the 200-twip left margin, and the lines are one line height
        // apart.
        QCOMPARE(t.rect.x(), 200);
        QCOMPARE(t.rect.y(), 1100 + measure.lineHeight * printed);
        ++printed;
    }
    // One text per non-empty entry in itemLines.
    QCOMPARE(printed, int(lines.size()) - (lines.last().isEmpty() ? 1 : 0));
}

void TestPreview::pageNumbers() {
    PreviewContent content;
    content.setFound = true;
    content.headerLine1 = QStringLiteral("Clothing set:  S  for Destination:  D");
    content.headerLine2 = QStringLiteral("Weather:  W  Temperature:  T");
    content.garments = {garment(QStringLiteral("aa"), true, 100, 50, 1000, 800),
                        garment(QStringLiteral("bb"), false), garment(QStringLiteral("cc"), true, 0, 0, 0, 0),
                        garment(QStringLiteral("dd"), true, 20, 2000, 500, 400)};
    PageMetrics metrics = ScreenMetrics();
    // With the same 600-twip limit as in itemLinesWrapAndEnd, "aa, bb, cc" (1000 twips) ends the
    // first line and "dd." forms the second.
    metrics.wrapWidth = 600;
    const PageLayout layout = ComposePage(content, metrics, fixedMeasure());

    QCOMPARE(textsOf(layout), (QStringList{content.headerLine1, content.headerLine2, QStringLiteral("Items:  "),
                                           QStringLiteral("aa, bb, cc,"), QStringLiteral("dd.")}));
    // The headers and the label are 300 twips apart, from 200 to 800. The item lines follow at
    // 1100 and 1350, 250 apart.
    const QList<QPoint> places{{200, 200}, {200, 500}, {200, 800}, {200, 1100}, {200, 1350}};
    for (int i = 0; i < places.size(); ++i)
        QCOMPARE(layout.texts.at(i).rect.topLeft(), places.at(i));
    // The first header line and the "Items:  " label are bold; the item lines are not.
    QCOMPARE(layout.texts.at(0).bold, true);
    QCOMPARE(layout.texts.at(2).bold, true);
    QCOMPARE(layout.texts.at(3).bold, false);
    // The pictures start 300 below the last line: 1350 + 250 + 300.
    QCOMPARE(layout.pictureTop, 1900);
    // The garment without a photo is not painted; the one without stored size is, at zero size.
    QCOMPARE(layout.pictures.size(), 3);
    // garment indexes content.garments. Because "bb" has no photo, it has no picture, so the
    // pictures hold garments 0, 2 and 3.
    QCOMPARE(layout.pictures.at(0).garment, 0);
    // The picture rectangle is QRect(left, pictureTop + top, width, height): for "aa" that is (50,
    // 1900 + 100, 800, 1000).
    QCOMPARE(layout.pictures.at(0).rect, QRect(50, 2000, 800, 1000));
    QCOMPARE(layout.pictures.at(1).rect.size(), QSize(0, 0));
    // For "dd": left 2000, 1900 + 20 = 1920 from the top, width 400 and height 500.
    QCOMPARE(layout.pictures.at(2).rect, QRect(2000, 1920, 400, 500));
    // Every picture lies inside the default page of 10000 by 14000 twips, so the page keeps that
    // size.
    QCOMPARE(layout.extent, QSize(10000, 14000));
}

void TestPreview::picturesBeyondThePageEnlargeIt_data() {
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("left");
    QTest::addColumn<QSize>("extent");
    // Picture 1000 x 2000 (height x width); pictures start at 1100 + 250 + 300 = 1650.
    QTest::newRow("inside") << 0 << 0 << QSize(10000, 14000);
    // 8000 + 2000 = 10000 equals the page width, which is not beyond it, so the page keeps its
    // width.
    QTest::newRow("touching the right edge") << 0 << 8000 << QSize(10000, 14000);
    // 9000 + 2000 = 11000, plus a 200-twip margin, gives 11200.
    QTest::newRow("far right") << 0 << 9000 << QSize(11200, 14000);
    // 1650 + 12000 + 1000 = 14650, plus 200, gives 14850.
    QTest::newRow("low") << 12000 << 0 << QSize(10000, 14850);
    // Width 15000 + 2000 + 200 = 17200 and height 1650 + 20000 + 1000 + 200 = 22850; both sides
    // grow independently.
    QTest::newRow("far right and low") << 20000 << 15000 << QSize(17200, 22850);
}

void TestPreview::picturesBeyondThePageEnlargeIt() {
    QFETCH(int, top);
    QFETCH(int, left);
    QFETCH(QSize, extent);
    PreviewContent content;
    content.garments = {garment(QStringLiteral("a"), true, top, left, 1000, 2000)};
    const PageLayout layout = ComposePage(content, ScreenMetrics(), fixedMeasure());
    // With no set found there are no header lines, and a single item line at 1100 puts the
    // pictures at 1100 + 250 + 300.
    QCOMPARE(layout.pictureTop, 1650);
    QCOMPARE(layout.extent, extent);
}

void TestPreview::textBeyondThePageEnlargesIt() {
    // A set of very many garments: the list of names runs below 14000 twips, and the page holds it.
    PreviewContent content;
    // Four hundred seven-character names wrap into many 250-twip lines.
    for (int i = 0; i < 400; ++i)
        content.garments.append(garment(QStringLiteral("garment"), false));
    const PageLayout layout = ComposePage(content, ScreenMetrics(), fixedMeasure());
    const QRect bottom = layout.texts.last().rect;
    QVERIFY(bottom.bottom() > 14000);
    // bottom.y() + bottom.height() is used rather than bottom(), because QRect::bottom() is one
    // less; the page ends 200 twips below the last line.
    QCOMPARE(layout.extent.height(), bottom.y() + bottom.height() + 200);
}

void TestPreview::loadsTheSetWithItsLookupNames() {
    // The set is stored with three lookup entries, one each for destination, weather and
    // temperature.
    const int set = AddSet(QStringLiteral("Friday's walk"), AddLookup(QStringLiteral("Destination"), QStringLiteral("Park")),
                           AddLookup(QStringLiteral("Weather"), QStringLiteral("Sunny")),
                           AddLookup(QStringLiteral("Temperature"), QStringLiteral("20-25")));
    for (const char* name : {"Shirt", "Skirt", "Hat"})
        Place(set, AddGarment(QString::fromLatin1(name)));
    const auto form = open(set);
    // Each lookup's name is printed after its label, and the garments are listed in the order they
    // were placed.
    QCOMPARE(textsOf(form->layout()),
             (QStringList{QStringLiteral("Clothing set:  Friday's walk  for Destination:  Park"),
                          QStringLiteral("Weather:  Sunny  Temperature:  20-25"), QStringLiteral("Items:  "),
                          QStringLiteral("Shirt, Skirt, Hat.")}));
    // Loading a complete set shows no message.
    QVERIFY(dialogs_->messages.isEmpty());
}

void TestPreview::missingLookupsPrintAsNothing() {
    // A destination deleted after the set was made, no weather, no temperature.
    const int set = AddSet(QStringLiteral("Plain"), 777, 0, 0);
    const auto form = open(set);
    // With no garments placed, neither the "Items:  " label nor any item line appears.
    QCOMPARE(textsOf(form->layout()), (QStringList{QStringLiteral("Clothing set:  Plain  for Destination:  "),
                                                   QStringLiteral("Weather:    Temperature:  ")}));
}

void TestPreview::keyMatchingNoSetGivesAnEmptyPage_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("header row (0)") << 0;
    QTest::newRow("deleted set") << 9999;
}

void TestPreview::keyMatchingNoSetGivesAnEmptyPage() {
    QFETCH(int, key);
    // Another set exists, so the empty page comes from the key itself and not from an empty table.
    AddSet(QStringLiteral("Another"));
    const auto form = open(key);
    QVERIFY(!form->content().setFound);
    QVERIFY(form->layout().texts.isEmpty());
    QVERIFY(form->layout().pictures.isEmpty());
    // An empty page still has the default size of 10000 by 14000 twips.
    QCOMPARE(form->layout().extent, QSize(10000, 14000));
    QVERIFY(dialogs_->messages.isEmpty());
}

void TestPreview::garmentsWithoutPhotoAreListedNotPainted() {
    const int set = AddSet(QStringLiteral("Mixed"));
    // Scarf has no photo data, Broken and Tiny have bytes that are not an image, and only Coat has
    // a real JPEG.
    Place(set, AddGarment(QStringLiteral("Scarf")), 10, 10, 500, 500);
    Place(set, AddGarment(QStringLiteral("Broken"), QByteArray("not a picture at all")), 10, 10, 500, 500);
    Place(set, AddGarment(QStringLiteral("Tiny"), QByteArray("ab")), 10, 10, 500, 500);
    Place(set, AddGarment(QStringLiteral("Coat"), SolidJpeg(Qt::blue)), 10, 10, 500, 500);
    // A garment deleted from the catalogue but still in the set: listed without a name.
    Place(set, 4242, 10, 10, 500, 500);
    const auto form = open(set);
    // The four names come first, each followed by ", "; the garment with no catalogue entry adds
    // no name.
    QCOMPARE(form->layout().itemLines.first(), QStringLiteral("Scarf, Broken, Tiny, Coat, "));
    QCOMPARE(form->layout().pictures.size(), 1);
    // The picture's garment field is an index into content().garments, so the one picture painted
    // belongs to Coat.
    QCOMPARE(form->content().garments.at(form->layout().pictures.first().garment).name, QStringLiteral("Coat"));
}

void TestPreview::picturesArePaintedAtTheirStoredPlaces() {
    const int set = AddSet(QStringLiteral("Colours"));
    // Place takes top, left, height and width after the keys, as the expected rectangles below
    // show.
    Place(set, AddGarment(QStringLiteral("Red"), SolidJpeg(Qt::red)), 0, 300, 1500, 1500);
    Place(set, AddGarment(QStringLiteral("Green"), SolidJpeg(Qt::green)), 600, 3000, 1500, 3000);
    const auto form = open(set);
    const PageLayout& layout = form->layout();
    QCOMPARE(layout.pictures.at(0).rect, QRect(300, layout.pictureTop, 1500, 1500));
    QCOMPARE(layout.pictures.at(1).rect, QRect(3000, layout.pictureTop + 600, 3000, 1500));

    // picDoc is the page widget, and grab() renders it in pixels.
    QWidget* page = form->findChild<QWidget*>(QStringLiteral("picDoc"));
    QVERIFY(page);
    const QImage shot = page->grab().toImage();
    // Twips on the page are converted to pixels with the same platform conversion the page uses.
    auto pixelOf = [](int x, int y) { return QPoint(platform::TwipsToPixelsX(x), platform::TwipsToPixelsY(y)); };
    // These points are the centres of the pictures: 300 + 750 across and 750 down for red, and
    // 3000 + 1500 across and 600 + 750 down for green.
    QVERIFY(near(colourAt(shot, pixelOf(1050, layout.pictureTop + 750)), Qt::red));
    QVERIFY(near(colourAt(shot, pixelOf(4500, layout.pictureTop + 1350)), Qt::green));
    // Beside and between the pictures the page is white.
    QVERIFY(near(colourAt(shot, pixelOf(2400, layout.pictureTop + 300)), Qt::white));
    QVERIFY(near(colourAt(shot, pixelOf(9000, layout.pictureTop + 750)), Qt::white));
}

void TestPreview::copiesShownAsTheCanvasShowsThem_data() {
    QTest::addColumn<bool>("keepProportions");
    QTest::newRow("filling the frame: white bars") << false;
    QTest::newRow("keeping proportions: transparent bars") << true;
}

void TestPreview::copiesShownAsTheCanvasShowsThem() {
    QFETCH(bool, keepProportions);
    // The setting is written before the form opens, so content().mode reflects it.
    WriteSetting(keys::KeepPictureProportions, keepProportions ? 1 : 0);
    // A 2:1 photo (red left, blue right) over a green garment, both in a square of 400 pixels.
    QImage photo(800, 400, QImage::Format_RGB32);
    photo.fill(Qt::red);
    QPainter(&photo).fillRect(400, 0, 400, 400, Qt::blue);
    const int set = AddSet(QStringLiteral("Layers"));
    // Both garments share the same 6000-twip square. Coat is placed second and is painted over the
    // green one.
    Place(set, AddGarment(QStringLiteral("Green"), SolidJpeg(Qt::green)), 0, 300, 6000, 6000);
    Place(set, panels_fixture::AddGarmentWithCopy(QStringLiteral("Coat"), photo), 0, 300, 6000, 6000);
    const auto form = open(set);
    QCOMPARE(form->content().mode, keepProportions ? PictureMode::KeepProportions : PictureMode::FillFrame);
    const PreviewGarment& coat = form->content().garments.at(1);
    QVERIFY(coat.sizes.HasCopy());
    // Decoded for the screen, not at the copy's full size, and sharper than the stored picture.
    QVERIFY(coat.photo.width() >= 400 && coat.photo.width() < 800);

    const QImage shot = form->findChild<QWidget*>(QStringLiteral("picDoc"))->grab().toImage();
    const int top = form->layout().pictureTop;
    auto pixelOf = [](int x, int y) { return QPoint(platform::TwipsToPixelsX(x), platform::TwipsToPixelsY(y)); };
    // Fitted to the frame's width, the 2:1 photo is 3000 twips high, from top + 1500 to top +
    // 4500. At top + 3000, x 1800 falls in its red half and x 4800 in its blue half.
    QVERIFY(near(colourAt(shot, pixelOf(300 + 1500, top + 3000)), Qt::red));
    QVERIFY(near(colourAt(shot, pixelOf(300 + 4500, top + 3000)), Qt::blue));
    // Above the photo: the bar, white, or transparent with the green garment showing through.
    QVERIFY(near(colourAt(shot, pixelOf(300 + 3000, top + 1200)), keepProportions ? Qt::green : Qt::white));
}

void TestPreview::farPictureShowsScrollBarsAndScrolls() {
    const int set = AddSet(QStringLiteral("Wide"));
    // The picture sits 20000 down and 15000 across, well beyond a 700 by 500 pixel window.
    Place(set, AddGarment(QStringLiteral("Far"), SolidJpeg(Qt::red)), 20000, 15000, 1000, 2000);
    const auto form = open(set, QSize(700, 500));
    const PageLayout& layout = form->layout();
    // The page grows to the picture's far edges plus 200 twips.
    QCOMPARE(layout.extent, QSize(15000 + 2000 + 200, 20000 + layout.pictureTop + 1000 + 200));

    auto* hs = form->findChild<QScrollBar*>(QStringLiteral("hs"));
    auto* vs = form->findChild<QScrollBar*>(QStringLiteral("vs"));
    auto* corner = form->findChild<QPushButton*>(QStringLiteral("cmdDummy"));
    auto* container = form->findChild<QWidget*>(QStringLiteral("picCont"));
    QVERIFY(hs && vs && corner && container);
    QVERIFY(hs->isVisible() && hs->isEnabled());
    QVERIFY(vs->isVisible() && vs->isEnabled());
    QVERIFY(corner->isVisible());
    const int cw = platform::PixelsToTwipsX(container->width());
    const int ch = platform::PixelsToTwipsY(container->height());
    QCOMPARE(hs->minimum(), 0);
    // The bars count in steps of 10 twips, so the maximum is the part of the page that does not
    // fit, divided by 10.
    QCOMPARE(hs->maximum(), (layout.extent.width() - cw) / 10);
    QCOMPARE(vs->maximum(), (layout.extent.height() - ch) / 10);
    QCOMPARE(hs->singleStep(), 10);
    // One page step scrolls by a whole container height.
    QCOMPARE(vs->pageStep(), ch / 10);
    QCOMPARE(form->pageLeft(), 0);
    QCOMPARE(form->pageTop(), 0);
    // The bars sit along the container's right and bottom edges, the corner button between them.
    QCOMPARE(vs->geometry().right(), container->width() - 1);
    QCOMPARE(hs->geometry().bottom(), container->height() - 1);
    QCOMPARE(corner->geometry().topLeft(), QPoint(vs->x(), hs->y()));

    // A value of 37 moves the page 370 twips to the left.
    hs->setValue(37);
    QCOMPARE(form->pageLeft(), -370);
    vs->setValue(vs->maximum());
    // At the maximum, the page also moves by the other bar's thickness, so the strip hidden under
    // that bar comes into view.
    QCOMPARE(form->pageTop(), -10 * vs->maximum() - platform::PixelsToTwipsY(hs->height()));
    hs->setValue(hs->maximum());
    QCOMPARE(form->pageLeft(), -10 * hs->maximum() - platform::PixelsToTwipsX(vs->width()));
    // The far picture is then in view.
    QWidget* page = form->findChild<QWidget*>(QStringLiteral("picDoc"));
    // The picture's rectangle in pixels, shifted by the page's position into container
    // coordinates.
    const QRect picture = platform::TwipsToPixels(layout.pictures.first().rect).translated(page->pos());
    QVERIFY(QRect(QPoint(0, 0), container->size()).intersects(picture));
    hs->setValue(0);
    QCOMPARE(form->pageLeft(), 0);
}

void TestPreview::smallPageIsCentred() {
    const int set = AddSet(QStringLiteral("Small"));
    const auto form = open(set, QSize(1500, 1300));
    auto* hs = form->findChild<QScrollBar*>(QStringLiteral("hs"));
    auto* vs = form->findChild<QScrollBar*>(QStringLiteral("vs"));
    auto* container = form->findChild<QWidget*>(QStringLiteral("picCont"));
    QCOMPARE(form->size(), QSize(1500, 1300));
    const int cw = platform::PixelsToTwipsX(container->width());
    const int ch = platform::PixelsToTwipsY(container->height());
    // The container is larger than the page both ways, so neither bar is needed.
    QVERIFY(cw > 10000 && ch > 14000);
    QVERIFY(!hs->isVisible() && !hs->isEnabled());
    QVERIFY(!vs->isVisible() && !vs->isEnabled());
    // The page is centred in the container less the bar thickness.
    QCOMPARE(form->pageLeft(), (cw - 10000 - platform::PixelsToTwipsX(vs->width())) / 2);
    QCOMPARE(form->pageTop(), (ch - 14000 - platform::PixelsToTwipsY(hs->height())) / 2);
    QWidget* page = form->findChild<QWidget*>(QStringLiteral("picDoc"));
    // The page widget sits exactly at pageLeft and pageTop, converted to pixels.
    QCOMPARE(page->pos(), QPoint(platform::TwipsToPixelsX(form->pageLeft()), platform::TwipsToPixelsY(form->pageTop())));

    // Scrolled first, then made large: the page is centred all the same.
    form->resize(600, 500);
    QVERIFY(hs->isEnabled());
    hs->setValue(hs->maximum());
    form->resize(1500, 1300);
    QCOMPARE(form->pageLeft(), (cw - 10000 - platform::PixelsToTwipsX(vs->width())) / 2);
    QCOMPARE(page->x(), platform::TwipsToPixelsX(form->pageLeft()));
}

void TestPreview::placementIsReadAndSavedInNormalState() {
    // Placement is stored in twips and converted to pixels when the form opens.
    WriteSetting(keys::PreviewTop, 900);
    WriteSetting(keys::PreviewLeft, 1200);
    WriteSetting(keys::PreviewHeight, 6000);
    WriteSetting(keys::PreviewWidth, 9000);
    const auto form = open(AddSet(QStringLiteral("Placed")));
    QCOMPARE(form->pos(), QPoint(platform::TwipsToPixelsX(1200), platform::TwipsToPixelsY(900)));
    QCOMPARE(form->size(), QSize(platform::TwipsToPixelsX(9000), platform::TwipsToPixelsY(6000)));

    form->move(40, 60);
    form->resize(640, 480);
    // Closing stores the window's current position and size, converted back to twips.
    form->close();
    QCOMPARE(ReadSettingLong(keys::PreviewTop), platform::PixelsToTwipsY(60));
    QCOMPARE(ReadSettingLong(keys::PreviewLeft), platform::PixelsToTwipsX(40));
    QCOMPARE(ReadSettingLong(keys::PreviewHeight), platform::PixelsToTwipsY(480));
    QCOMPARE(ReadSettingLong(keys::PreviewWidth), platform::PixelsToTwipsX(640));
}

void TestPreview::maximisedPreviewLeavesPlacementUnchanged() {
    WriteSetting(keys::PreviewTop, 700);
    WriteSetting(keys::PreviewLeft, 800);
    WriteSetting(keys::PreviewHeight, 5000);
    WriteSetting(keys::PreviewWidth, 7000);
    const auto form = open(AddSet(QStringLiteral("Big")));
    // The stored placement was written before the window was maximised.
    form->showMaximized();
    QVERIFY(form->windowState() & Qt::WindowMaximized);
    // reject() hides the form; because it was maximised, the stored placement keeps its earlier
    // values.
    form->reject();
    QVERIFY(!form->isVisible());
    QCOMPARE(ReadSettingLong(keys::PreviewTop), 700);
    QCOMPARE(ReadSettingLong(keys::PreviewLeft), 800);
    QCOMPARE(ReadSettingLong(keys::PreviewHeight), 5000);
    QCOMPARE(ReadSettingLong(keys::PreviewWidth), 7000);
}

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
