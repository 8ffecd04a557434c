// Printing the page of a set, checked in the printed file itself: the page is printed to a PDF
// file and read back with poppler's pdftotext, pdfinfo, pdfimages and pdftoppm.
#include "PanelsFixture.h"
#include "PreviewFixture.h"
#include "ScriptedDialogs.h"
#include "TestFolders.h"

#include "composition/PreviewPrint.h"
#include "composition/frmPreview.h"

#include <QAbstractButton>
#include <QPainter>
#include <QDir>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace preview_fixture;

namespace {

QString runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(QStandardPaths::findExecutable(program), arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of a page (0 = all pages), lines with their blanks made single.
QStringList pdfLines(const QString& pdf, int page = 0) {
    QStringList args;
    // -f and -l name the first and last page, so page 2 passes -f 2 -l 2; with page 0 neither is
    // passed and every page is read.
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    // The output name "-" makes pdftotext write to standard output, which runTool collects.
    args << pdf << QStringLiteral("-");
    QStringList lines;
    // simplified() folds each run of whitespace into one space, so "Clothing set:  Autumn walk"
    // compares as "Clothing set: Autumn walk"; lines that are empty after that are dropped.
    for (const QString& line : runTool(QStringLiteral("pdftotext"), args).split(QLatin1Char('\n')))
        if (!line.simplified().isEmpty())
            lines.append(line.simplified());
    return lines;
}

// Takes the count from pdfinfo's "Pages:" line; with no match the captured text is empty and
// toInt() gives 0.
int pdfPages(const QString& pdf) {
    const QString info = runTool(QStringLiteral("pdfinfo"), {pdf});
    return QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info).captured(1).toInt();
}

// Width and height of a page in points.
QSizeF pdfPageSize(const QString& pdf, int page) {
    // With -f and -l pdfinfo prints a "Page N size: W x H pts" line for each page, and the pattern
    // picks this page's line (A4 is about 595.28 x 841.89 points); no match gives 0 for both.
    const QString info = runTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QString::number(page),
                                                             QStringLiteral("-l"), QString::number(page), pdf});
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Page\\s+%1 size:\\s+([\\d.]+) x ([\\d.]+) pts").arg(page)).match(info);
    return QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
}

// A page rendered at 72 dots per inch (one pixel per point).
QImage pdfPageImage(const QString& pdf, int page, const QString& folder) {
    // The page number in the prefix keeps renders of page 1 and page 2 apart in the same folder;
    // -singlefile drops pdftoppm's own page suffix, so the file is exactly prefix.png, and if the
    // tool fails the QImage is null.
    const QString prefix = folder + QStringLiteral("/page%1").arg(page);
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), QStringLiteral("-f"), QString::number(page),
                                         QStringLiteral("-l"), QString::number(page), pdf, prefix});
    return QImage(prefix + QStringLiteral(".png"));
}

// An image of the file as pdfimages lists it: a picture or the soft mask of one (its transparency).
struct PdfImage {
    // The kind as pdfimages names it: "image" for a picture, "smask" or "mask" for a transparency.
    QString type;
    int width = 0;
    int height = 0;
    // Horizontal pixels per inch as the image is placed on the page, which shows how sharp it
    // prints.
    int xPpi = 0;
};

QList<PdfImage> pdfImages(const QString& pdf) {
    QList<PdfImage> images;
    const QStringList lines = runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(QLatin1Char('\n'));
    // Two lines of header; then page, num, type, width, height, color, comp, bpc, enc, interp,
    // object, ID, x-ppi, y-ppi, size, ratio.
    for (qsizetype i = 2; i < lines.size(); ++i) {
        // simplified() turns the column padding into single spaces, so field 2 is the type, 3 and
        // 4 width and height, and 12 the x-ppi; lines with fewer than 14 fields, such as the
        // trailing empty one, are skipped.
        const QStringList f = lines[i].simplified().split(QLatin1Char(' '));
        if (f.size() >= 14)
            images.append(PdfImage{f[2], f[3].toInt(), f[4].toInt(), f[12].toInt()});
    }
    return images;
}

// True when each of red, green and blue differs by less than 50, which allows for anti-aliasing
// and JPEG loss; alpha is not compared.
bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) < 50 && std::abs(a.green() - b.green()) < 50 &&
           std::abs(a.blue() - b.blue()) < 50;
}

std::unique_ptr<QPrinter> pdfPrinter(const QString& file) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(file);
    printer->setPageSize(QPageSize(QPageSize::A4));
    // A4 with 36-point (half-inch) margins all round: the printable area starts 36 points from the
    // sheet's corner and is about 523.28 x 769.89 points, roughly 10466 x 15398 twips.
    printer->setPageMargins(QMarginsF(36, 36, 36, 36), QPageLayout::Point);
    return printer;
}

QImage solid(const QColor& colour) {
    // One opaque colour throughout, so any pixel inside its printed place should show that colour.
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

PreviewContent sampleSet() {
    PreviewContent content;
    content.setFound = true;
    content.setName = QStringLiteral("Autumn walk");
    content.headerLine1 = QStringLiteral("Clothing set:  Autumn walk  for Destination:  Forest");
    content.headerLine2 = QStringLiteral("Weather:  Windy  Temperature:  5-10");
    // Fourteen names, enough for the item list to wrap onto the three or more lines that
    // printsHeaderItemsAndPictures requires.
    for (int i = 1; i <= 14; ++i) {
        PreviewGarment g;
        g.name = QStringLiteral("Woollen jumper %1").arg(i);
        content.garments.append(g);
    }
    // Only the first two garments get pictures, red and blue; places and sizes are in twips (1440
    // to the inch), with top measured from the top of the picture area.
    content.garments[0].photo = solid(Qt::red);
    content.garments[0].top = 0;
    content.garments[0].left = 300;
    content.garments[0].height = 1440;
    content.garments[0].width = 1440;
    content.garments[1].photo = solid(Qt::blue);
    content.garments[1].top = 400;
    content.garments[1].left = 3000;
    content.garments[1].height = 1440;
    content.garments[1].width = 2880;
    return content;
}

// Where a point of the page (twips from the printable area's corner) lands in a 72-dpi image of the sheet.
QPoint sheetPixel(const QPrinter& printer, const QPoint& twips) {
    const QRectF paint = printer.pageLayout().paintRect(QPageLayout::Point);
    // Twips divided by 20 give points, which are pixels at 72 dpi, plus the printable area's
    // offset: twips (1020, 720) land on pixel (36 + 51, 36 + 36) = (87, 72).
    return QPoint(int(paint.x() + twips.x() / 20.0), int(paint.y() + twips.y() / 20.0));
}

void clickPrint(frmPreview& form) {
    // The form's print button is its child named isButton1.
    QTest::mouseClick(form.findChild<QAbstractButton*>(QStringLiteral("isButton1")), Qt::LeftButton);
}

} // namespace

class TestPreviewPrint : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void printsHeaderItemsAndPictures();
    void pictureBeyondThePageEnlargesIt();
    void pictureBeyondThePageContinuesOnAFurtherSheet();
    void printButtonUsesTheDefaultPrinter();
    void noPrinterOffersAPdfFile();
    void noPrinterAndNoPdfWritesNothing();
    void keyMatchingNoSetPrintsAnEmptyPage();
    void failedPrintIsReported();
    void printedFromTheCopySharp_data();
    void printedFromTheCopySharp();

private:
    std::unique_ptr<frmPreview> openSet(int key);

    // Made afresh in init() and dropped in cleanup() around each test function, so no test sees
    // another's folders, scripted answers or output files.
    std::unique_ptr<TestFolders> folders_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<QTemporaryDir> out_;
};

void TestPreviewPrint::initTestCase() {
    // The printed file is read back with poppler-utils, which scripts/deps.sh installs.
    for (const char* tool : {"pdftotext", "pdfinfo", "pdftoppm", "pdfimages"})
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(),
                 qPrintable(QStringLiteral("%1 is missing: install poppler-utils (scripts/deps.sh)")
                                .arg(QString::fromLatin1(tool))));
}

void TestPreviewPrint::init() {
    folders_ = std::make_unique<TestFolders>();
    dialogs_ = std::make_unique<ScriptedDialogs>();
    // Each test writes its PDF and rendered pages into this new temporary folder, which is removed
    // when out_ is reset.
    out_ = std::make_unique<QTemporaryDir>();
}

void TestPreviewPrint::cleanup() {
    // The printer source is reset first, since tests install sources that capture a path inside
    // out_, and out_ is removed just after.
    preview::testing::SetDefaultPrinterSource({});
    dialogs_.reset();
    folders_.reset();
    out_.reset();
}

std::unique_ptr<frmPreview> TestPreviewPrint::openSet(int key) {
    auto form = std::make_unique<frmPreview>();
    // The key is assigned before show(); key 0 is used as a key that matches no set.
    form->pbKitKey = key;
    form->show();
    return form;
}

void TestPreviewPrint::printsHeaderItemsAndPictures() {
    const QString pdf = out_->filePath(QStringLiteral("set.pdf"));
    const auto printer = pdfPrinter(pdf);
    const PreviewContent content = sampleSet();
    // Printed directly, without the form; the sample fits one sheet, so nothing is enlarged.
    const PrintOutcome outcome = PrintPreviewPage(*printer, content);
    QVERIFY(outcome.ok);
    QCOMPARE(outcome.sheets, 1);
    QVERIFY(!outcome.pageEnlarged);
    QCOMPARE(pdfPages(pdf), 1);

    // The same layout as printed: 12-point text, names wrapped at 7000 twips.
    const PageLayout layout = ComposePage(content, PrintMetrics(QSize(10000, 14000)), MeasureOn(PrintFont(), printer.get()));
    // On failure the message shows the wrapped lines joined by '|'.
    QVERIFY2(layout.itemLines.size() >= 3, qPrintable(layout.itemLines.join(QLatin1Char('|'))));
    // The expected text is the two header lines, the "Items:" heading and each non-empty item line
    // as ItemLineText gives it, all simplified just as pdfLines does.
    QStringList expected{content.headerLine1.simplified(), content.headerLine2.simplified(), QStringLiteral("Items:")};
    for (int i = 0; i < layout.itemLines.size(); ++i)
        if (!layout.itemLines.at(i).isEmpty())
            expected.append(ItemLineText(layout.itemLines, i).simplified());
    QCOMPARE(pdfLines(pdf), expected);

    const QImage sheet = pdfPageImage(pdf, 1, out_->path());
    QVERIFY(!sheet.isNull());
    // Picture places are relative to the top of the picture area, so pictureTop is added to each
    // y.
    const int y0 = layout.pictureTop;
    // Red is checked at the centre of its 1440-twip square, blue at the centre of its 2880 x 1440
    // rectangle, and white at x 2300, between red's right edge at 1740 and blue's left edge at
    // 3000.
    QVERIFY(near(sheet.pixelColor(sheetPixel(*printer, QPoint(300 + 720, y0 + 720))), Qt::red));
    QVERIFY(near(sheet.pixelColor(sheetPixel(*printer, QPoint(3000 + 1440, y0 + 400 + 720))), Qt::blue));
    QVERIFY(near(sheet.pixelColor(sheetPixel(*printer, QPoint(2300, y0 + 720))), Qt::white));
    // The header begins 700 twips from the printable area's corner.
    const QRectF paint = printer->pageLayout().paintRect(QPageLayout::Point);
    bool inkNearHeader = false;
    // 700 twips are 35 points, so a 60 x 14 pixel box from (35, 35) inside the printable area is
    // searched for any pixel with lightness below 128.
    for (int x = 0; x < 60 && !inkNearHeader; ++x)
        for (int y = 0; y < 14 && !inkNearHeader; ++y)
            inkNearHeader = sheet.pixelColor(int(paint.x() + 35 + x), int(paint.y() + 35 + y)).lightness() < 128;
    QVERIFY(inkNearHeader);
}

void TestPreviewPrint::pictureBeyondThePageEnlargesIt() {
    const QString pdf = out_->filePath(QStringLiteral("large.pdf"));
    const auto printer = pdfPrinter(pdf);
    // The sheet's full A4 size, which the enlarged page must exceed in both directions.
    const QSizeF a4 = printer->pageLayout().fullRect(QPageLayout::Point).size();
    PreviewContent content = sampleSet();
    // Beyond the printable area of about 10466 x 15398 twips in both directions.
    content.garments[1].left = 14000;
    content.garments[1].top = 18000;
    const PrintOutcome outcome = PrintPreviewPage(*printer, content);
    QVERIFY(outcome.ok);
    QVERIFY(outcome.pageEnlarged);
    QCOMPARE(outcome.sheets, 1);
    QCOMPARE(pdfPages(pdf), 1);

    // Only the far picture's rectangle is taken from this layout.
    const PageLayout layout = ComposePage(content, PrintMetrics(QSize(1, 1)), MeasureOn(PrintFont(), printer.get()));
    const QRect far = layout.pictures.at(1).rect;
    const QSizeF size = pdfPageSize(pdf, 1);
    QVERIFY(size.width() > a4.width() && size.height() > a4.height());
    // The printable area reaches 200 twips beyond the picture.
    QCOMPARE(qRound(size.width()), qRound((far.x() + far.width() + 200) / 20.0 + 72));
    QCOMPARE(qRound(size.height()), qRound((far.y() + far.height() + 200) / 20.0 + 72));
    const QImage sheet = pdfPageImage(pdf, 1, out_->path());
    QVERIFY(near(sheet.pixelColor(sheetPixel(*printer, far.center())), Qt::blue));
    // The header is still the first text, so the enlarged sheet holds the whole page, not the
    // picture alone.
    QCOMPARE(pdfLines(pdf).first(), content.headerLine1.simplified());
}

void TestPreviewPrint::pictureBeyondThePageContinuesOnAFurtherSheet() {
    const QString pdf = out_->filePath(QStringLiteral("sheets.pdf"));
    const auto printer = pdfPrinter(pdf);
    const QRectF paint = printer->pageLayout().paintRect(QPageLayout::Point);
    // Points times 20 give twips, about 10466 x 15398 for A4 with these margins.
    const QSize printable(qRound(paint.width() * 20), qRound(paint.height() * 20));
    PreviewContent content = sampleSet();
    // Composed before the change only to learn pictureTop, from which the blue picture's top is
    // measured.
    const PageLayout before = ComposePage(content, PrintMetrics(printable), MeasureOn(PrintFont(), printer.get()));
    // The blue picture lies wholly on the piece right of and below the first one.
    content.garments[1].left = printable.width() + 500;
    // Subtracting pictureTop puts the picture's top 500 twips below the first piece's bottom edge,
    // because picture tops count from the picture area.
    content.garments[1].top = printable.height() + 500 - before.pictureTop;

    // FurtherSheets splits the oversized page into sheet-sized pieces instead of enlarging one
    // sheet.
    const PrintOutcome outcome = PrintPreviewPage(*printer, content, PageGrowth::FurtherSheets);
    QVERIFY(outcome.ok);
    QVERIFY(!outcome.pageEnlarged);
    // Two of the four pieces hold something: the first and the one with the picture.
    QCOMPARE(outcome.sheets, 2);
    QCOMPARE(pdfPages(pdf), 2);
    // The further sheet keeps the first sheet's size, and the header text stays on sheet 1 only.
    QCOMPARE(pdfPageSize(pdf, 2), pdfPageSize(pdf, 1));
    QCOMPARE(pdfLines(pdf, 1).first(), content.headerLine1.simplified());
    QVERIFY(pdfLines(pdf, 2).isEmpty());

    const QImage first = pdfPageImage(pdf, 1, out_->path());
    QVERIFY(near(first.pixelColor(sheetPixel(*printer, QPoint(300 + 720, before.pictureTop + 720))), Qt::red));
    const QImage second = pdfPageImage(pdf, 2, out_->path());
    // On the second sheet its piece's corner is the origin, so blue's centre lies at (500 + 1440,
    // 500 + 720), while (200, 200), above and left of the picture, stays white.
    QVERIFY(near(second.pixelColor(sheetPixel(*printer, QPoint(500 + 1440, 500 + 720))), Qt::blue));
    QVERIFY(near(second.pixelColor(sheetPixel(*printer, QPoint(200, 200))), Qt::white));
}

void TestPreviewPrint::printButtonUsesTheDefaultPrinter() {
    // A set with destination Work; the Blazer gets a picture and a place, the Trousers only a
    // name.
    const int set = AddSet(QStringLiteral("Meeting"), AddLookup(QStringLiteral("Destination"), QStringLiteral("Work")));
    Place(set, AddGarment(QStringLiteral("Blazer"), SolidJpeg(Qt::red)), 0, 0, 1000, 1000);
    Place(set, AddGarment(QStringLiteral("Trousers")));
    const QString pdf = out_->filePath(QStringLiteral("default.pdf"));
    // The form takes its printer from this source; here it is the PDF printer, so Print writes
    // default.pdf.
    preview::testing::SetDefaultPrinterSource([pdf] { return pdfPrinter(pdf); });
    const auto form = openSet(set);
    clickPrint(*form);
    // No message box and no file dialog: with a printer available the page prints without asking.
    QVERIFY(dialogs_->messages.isEmpty());
    QVERIFY(dialogs_->fileRequests.isEmpty());
    // Empty weather and temperature leave only their labels; the item names are joined by commas
    // and end with a full stop.
    QCOMPARE(pdfLines(pdf), (QStringList{QStringLiteral("Clothing set: Meeting for Destination: Work"),
                                         QStringLiteral("Weather: Temperature:"), QStringLiteral("Items:"),
                                         QStringLiteral("Blazer, Trousers.")}));
}

void TestPreviewPrint::noPrinterOffersAPdfFile() {
    const int set = AddSet(QStringLiteral("Beach day"));
    Place(set, AddGarment(QStringLiteral("Sun hat"), SolidJpeg(Qt::green)), 0, 0, 1000, 1000);
    // A source returning no printer stands for a machine with no printer installed.
    preview::testing::SetDefaultPrinterSource([] { return std::unique_ptr<QPrinter>(); });
    const QString pdf = out_->filePath(QStringLiteral("chosen.pdf"));
    // The scripted answers are queued before the click: Yes to the question, then this path for
    // the file dialog.
    dialogs_->answer(platform::vbYes);
    dialogs_->chooseFile(pdf);
    const auto form = openSet(set);
    clickPrint(*form);

    QCOMPARE(dialogs_->messages.size(), 1);
    QVERIFY(dialogs_->messages.first().prompt.contains(QStringLiteral("No printer is installed")));
    QVERIFY(dialogs_->messages.first().prompt.contains(QStringLiteral("PDF")));
    // The low three bits of a message box style choose its buttons, so masking with 7 checks for
    // Yes and No whatever icon bits are set.
    QCOMPARE(dialogs_->messages.first().style & 7, int(platform::vbYesNo));
    QCOMPARE(dialogs_->fileRequests.size(), 1);
    const platform::FileDialogRequest& request = dialogs_->fileRequests.first();
    QCOMPARE(request.mode, platform::FileDialogRequest::Save);
    QVERIFY(request.nameFilters.join(QLatin1Char(' ')).contains(QStringLiteral("*.pdf")));
    // The suggested file name is the set's name with .pdf added.
    QVERIFY(request.fileName.endsWith(QStringLiteral("/Beach day.pdf")));
    QCOMPARE(pdfLines(pdf).first(), QStringLiteral("Clothing set: Beach day for Destination:"));
    QCOMPARE(pdfLines(pdf).last(), QStringLiteral("Sun hat."));
}

void TestPreviewPrint::noPrinterAndNoPdfWritesNothing() {
    const int set = AddSet(QStringLiteral("Nothing"));
    preview::testing::SetDefaultPrinterSource([] { return std::unique_ptr<QPrinter>(); });
    dialogs_->answer(platform::vbNo);
    const auto form = openSet(set);
    clickPrint(*form);
    QCOMPARE(dialogs_->messages.size(), 1);
    // Answering No ends the print before any file dialog is shown.
    QVERIFY(dialogs_->fileRequests.isEmpty());

    // Yes, then the file dialog cancelled: nothing either.
    dialogs_->answer(platform::vbYes);
    dialogs_->cancelFile();
    // The same form is clicked again; messages and fileRequests keep counting from the first
    // click.
    clickPrint(*form);
    QCOMPARE(dialogs_->messages.size(), 2);
    QCOMPARE(dialogs_->fileRequests.size(), 1);
    // The output folder is still empty, so neither answer wrote a file.
    QVERIFY(QDir(out_->path()).isEmpty());
}

void TestPreviewPrint::keyMatchingNoSetPrintsAnEmptyPage() {
    const QString pdf = out_->filePath(QStringLiteral("empty.pdf"));
    preview::testing::SetDefaultPrinterSource([pdf] { return pdfPrinter(pdf); });
    // Key 0 matches no set, yet a sheet is still printed, with no text on it.
    const auto form = openSet(0);
    clickPrint(*form);
    QCOMPARE(pdfPages(pdf), 1);
    QVERIFY(pdfLines(pdf).isEmpty());
}

void TestPreviewPrint::failedPrintIsReported() {
    // The folder in this path does not exist, so the PDF cannot be written and printing fails.
    const QString pdf = out_->filePath(QStringLiteral("no such folder/set.pdf"));
    preview::testing::SetDefaultPrinterSource([pdf] { return pdfPrinter(pdf); });
    const auto form = openSet(AddSet(QStringLiteral("Lost")));
    clickPrint(*form);
    QCOMPARE(dialogs_->messages.size(), 1);
    QVERIFY(dialogs_->lastMessage().contains(QStringLiteral("could not be saved")));
    // The message names the path that could not be written.
    QVERIFY(dialogs_->lastMessage().contains(pdf));
}

void TestPreviewPrint::printedFromTheCopySharp_data() {
    QTest::addColumn<bool>("cutOut");
    QTest::newRow("photo") << false;
    QTest::newRow("cut-out") << true;
}

void TestPreviewPrint::printedFromTheCopySharp() {
    QFETCH(bool, cutOut);
    // A 1600 x 1200 photo, or a garment cut out of it: blue on red, or blue on transparency.
    QImage photo(1600, 1200, cutOut ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    photo.fill(cutOut ? QColor(Qt::transparent) : QColor(Qt::red));
    QPainter(&photo).fillRect(400, 300, 800, 600, Qt::blue);
    const int set = AddSet(QStringLiteral("Sharp"));
    // Printed 10 cm wide: the photo takes the whole width of the stored picture.
    constexpr int kTenCentimetres = 5669;
    Place(set, panels_fixture::AddGarmentWithCopy(QStringLiteral("Coat"), photo, cutOut), 0, 300, 6400,
          kTenCentimetres);
    const QString pdf = out_->filePath(QStringLiteral("sharp.pdf"));
    const auto printer = pdfPrinter(pdf);
    // The set is loaded back as stored, with its garment picture, and printed directly.
    const PreviewContent content = LoadPreviewContent(set);
    QVERIFY(PrintPreviewPage(*printer, content).ok);

    // The widest picture in the file is taken as the garment's and its ppi checked; the whole 1600
    // pixels across 3.937 inches would be about 406 ppi.
    int widest = 0, ppi = 0;
    bool mask = false;
    for (const PdfImage& image : pdfImages(pdf)) {
        // A picture's transparency: a soft mask, or a plain one where it is wholly in or out.
        mask = mask || image.type == QStringLiteral("smask") || image.type == QStringLiteral("mask");
        if (image.type == QStringLiteral("image") && image.width > widest) {
            widest = image.width;
            ppi = image.xPpi;
        }
    }
    // At least 150 dots per inch (the stored picture, 239 pixels wide, would give 61).
    QVERIFY2(ppi >= 150 && widest > 239, qPrintable(QStringLiteral("%1 pixels, %2 ppi").arg(widest).arg(ppi)));
    QCOMPARE(mask, cutOut);

    // On the sheet: the garment blue, around it the photo's red, or for a cut-out the white paper.
    const QImage sheet = pdfPageImage(pdf, 1, out_->path());
    // The same 10000 x 14000 layout as in printsHeaderItemsAndPictures, used only to find where
    // the picture lands.
    const PageLayout layout = ComposePage(content, PrintMetrics(QSize(10000, 14000)), MeasureOn(PrintFont(), printer.get()));
    const QRect place = layout.pictures.first().rect;
    QVERIFY(near(sheet.pixelColor(sheetPixel(*printer, place.center())), Qt::blue));
    // Three eighths of the width left of the centre is one eighth of the width in from the left
    // edge, outside the blue, which spans the middle half.
    const QPoint beside = place.center() - QPoint(place.width() * 3 / 8, 0);
    QVERIFY(near(sheet.pixelColor(sheetPixel(*printer, beside)), cutOut ? Qt::white : Qt::red));
}

QTEST_MAIN(TestPreviewPrint)
#include "tst_preview_print.moc"
