// The packing list, checked in the printed PDF file: the garments of the ticked sets, each once,
// under their storage locations, a tick box before every line; through "Save as PDF" and through
// the set preview's print button, on as many sheets as it needs.
#include "InsightsFixture.h"
#include "ScriptedDialogs.h"
#include "TestFolders.h"

#include "composition/frmPreview.h"
#include "insights/frmPackingList.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace insights_fixture;

namespace {

// What the printed list of the wardrobe's Office day and Rainy party reads.
const QStringList kTwoSets{QStringLiteral("Packing list"),
                           QStringLiteral("Sets:"),
                           QStringLiteral("Office day, Rainy party."),
                           QStringLiteral("Attic"),
                           QStringLiteral("Brogues (Shoes)"),
                           QStringLiteral("Wardrobe"),
                           QStringLiteral("Linen shirt (Shirts)"),
                           QStringLiteral("No location"),
                           QStringLiteral("Scarf")};

// Writes to a PDF file on A4 at high resolution with 36-point margins. It is used both for
// printing directly and as the default printer that the preview's print button receives.
std::unique_ptr<QPrinter> PdfPrinter(const QString& file) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(file);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setPageMargins(QMarginsF(36, 36, 36, 36), QPageLayout::Point);
    return printer;
}

// Page 1 of a PDF file at 288 dots per inch: four pixels per point.
constexpr double kPixelsPerPoint = 4.0;
// Renders only page 1 with pdftoppm. The -singlefile option leaves the page number out of the
// output name, so the image is at prefix plus ".png". If nothing is written, the returned QImage
// is null, which the caller checks.
QImage FirstPage(const QString& pdf, const QString& folder) {
    const QString prefix = folder + QStringLiteral("/page");
    QProcess::execute(QStandardPaths::findExecutable(QStringLiteral("pdftoppm")),
                      {QStringLiteral("-r"), QStringLiteral("288"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                       QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf, prefix});
    return QImage(prefix + QStringLiteral(".png"));
}

} // namespace

// Each test opens frmPackingList on the fixture wardrobe and writes PDFs into a temporary
// directory that init creates and cleanup removes. The text and page count are read back with
// PdfLines and PdfPages.
class TestPackingList : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void savedPdfGroupsEachGarmentOnceByLocation();
    void previewPrintsTheSamePage();
    void everyLineHasATickBox();
    void longListContinuesOnFurtherSheetsWithoutCuttingLines();
    void noSetTickedAsksForOne();

private:
    std::unique_ptr<frmPackingList> Open(const QList<int>& sets);

    std::unique_ptr<TestFolders> folders_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<QTemporaryDir> out_;
    Wardrobe w_;
};

// Stops the run at the start when any of the three poppler tools used to read the PDFs back cannot
// be found.
void TestPackingList::initTestCase() {
    for (const char* tool : {"pdftotext", "pdfinfo", "pdftoppm"})
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(),
                 "poppler-utils is missing (scripts/deps.sh)");
}

void TestPackingList::init() {
    folders_ = std::make_unique<TestFolders>();
    dialogs_ = std::make_unique<ScriptedDialogs>();
    out_ = std::make_unique<QTemporaryDir>();
    w_ = MakeWardrobe();
}

void TestPackingList::cleanup() {
    // Clearing the printer source keeps the PDF printer installed by previewPrintsTheSamePage from
    // carrying over into later tests.
    preview::testing::SetDefaultPrinterSource({});
    dialogs_.reset();
    folders_.reset();
    out_.reset();
}

// pbSetKeys is set before Load, so the listed keys start ticked, as CheckedSets confirms in
// savedPdfGroupsEachGarmentOnceByLocation.
std::unique_ptr<frmPackingList> TestPackingList::Open(const QList<int>& sets) {
    auto form = std::make_unique<frmPackingList>();
    form->pbSetKeys = sets;
    form->Load();
    form->show();
    return form;
}

void TestPackingList::savedPdfGroupsEachGarmentOnceByLocation() {
    auto form = Open({w_.officeDay});
    QCOMPARE(form->lstSets->count(), 3);
    QCOMPARE(form->CheckedSets(), QList<int>{w_.officeDay});
    QVERIFY(form->CheckSet(w_.rainyParty, true));
    const QString pdf = out_->filePath(QStringLiteral("trip.pdf"));
    // The scripted dialogs answer the next file request with this path, so the click saves there
    // without showing a chooser.
    dialogs_->chooseFile(pdf);
    QTest::mouseClick(form->cmdPdf, Qt::LeftButton);
    QCOMPARE(dialogs_->fileRequests.size(), 1);
    QCOMPARE(dialogs_->fileRequests.first().defaultSuffix, QStringLiteral("pdf"));
    QVERIFY(dialogs_->messages.isEmpty());
    // Brogues are in both sets and the Linen shirt twice in one: each is listed once.
    QCOMPARE(PdfLines(pdf), kTwoSets);
    QCOMPARE(PdfPages(pdf), 1);
}

void TestPackingList::previewPrintsTheSamePage() {
    auto form = Open({w_.officeDay, w_.rainyParty});
    const QString pdf = out_->filePath(QStringLiteral("printed.pdf"));
    preview::testing::SetDefaultPrinterSource([pdf] { return PdfPrinter(pdf); });
    bool previewed = false;
    // For the preview, the handler checks that a page was composed with one text per expected
    // line. It then clicks the isButton1 button, which prints through the PDF printer set above,
    // and rejects the dialog. Any other dialog is answered with 0 and left alone.
    dialogs_->onDialog([&previewed](QDialog* dialog) {
        auto* preview = qobject_cast<frmPreview*>(dialog);
        if (!preview)
            return 0;
        preview->show();
        previewed = preview->pbPage.has_value() && preview->layout().texts.size() == kTwoSets.size();
        QTest::mouseClick(preview->findChild<QAbstractButton*>(QStringLiteral("isButton1")), Qt::LeftButton);
        preview->reject();
        return 0;
    });
    QTest::mouseClick(form->cmdPreview, Qt::LeftButton);
    QVERIFY(previewed);
    QCOMPARE(dialogs_->dialogs, QStringList{QStringLiteral("frmPreview")});
    QCOMPARE(PdfLines(pdf), kTwoSets);
}

void TestPackingList::everyLineHasATickBox() {
    PackingPage page;
    page.sets = {QStringLiteral("Office day"), QStringLiteral("Rainy party")};
    page.items = InsightsStore::PackingList({w_.officeDay, w_.rainyParty});
    const QString pdf = out_->filePath(QStringLiteral("boxes.pdf"));
    const auto printer = PdfPrinter(pdf);
    const QSize printable = PrintableTwips(*printer);
    // The page is composed here the same way it is printed, to learn where each tick box lies. One
    // picture per packing item is expected.
    const PageLayout layout =
        ComposePackingPage(page, PrintMetrics(printable), MeasureOn(PrintFont(), printer.get()), printable.height());
    QCOMPARE(layout.pictures.size(), page.items.size());
    QVERIFY(PrintPackingPage(*printer, page).ok);

    const QImage sheet = FirstPage(pdf, out_->path());
    QVERIFY(!sheet.isNull());
    const QRectF paint = printer->pageLayout().paintRect(QPageLayout::Point);
    // Maps a twip position inside the printable area to a pixel on the rendered page: divide by 20
    // for points, add the paint rect's top left, and multiply by 4. For example, 1440 twips is 72
    // points, which is 288 pixels past the margin.
    auto at = [&](double xTwips, double yTwips) {
        return sheet
            .pixelColor(int((paint.x() + xTwips / 20.0) * kPixelsPerPoint),
                        int((paint.y() + yTwips / 20.0) * kPixelsPerPoint))
            .lightness();
    };
    for (const PagePicture& box : layout.pictures) {
        const QRect r = box.rect;
        // A dark frame around a white inside, on the line of its garment.
        const int frame = r.width() / 16;
        QVERIFY(at(r.left() + frame, r.center().y()) < 128);
        QVERIFY(at(r.right() - frame, r.center().y()) < 128);
        QVERIFY(at(r.center().x(), r.center().y()) > 200);
    }
}

void TestPackingList::longListContinuesOnFurtherSheetsWithoutCuttingLines() {
    const int trip = AddSet(QStringLiteral("Long trip"));
    QStringList locations{QStringLiteral("Attic"), QStringLiteral("Cellar"), QStringLiteral("Wardrobe")};
    for (int i = 1; i <= 150; ++i) {
        // Every third garment, 50 in all, is stored in the Attic and the other 100 in the
        // Wardrobe.
        const int garment = AddGarment(QStringLiteral("Item %1").arg(i, 3, 10, QLatin1Char('0')), 1.0, 0,
                                       i % 3 == 0 ? w_.attic : w_.wardrobe);
        Place(trip, garment);
    }
    auto form = Open({trip});
    const QString pdf = out_->filePath(QStringLiteral("long.pdf"));
    dialogs_->chooseFile(pdf);
    QTest::mouseClick(form->cmdPdf, Qt::LeftButton);
    // 150 item lines plus headings do not fit on one A4 sheet, so at least three pages are
    // expected.
    QVERIFY(PdfPages(pdf) >= 3);
    const QStringList lines = PdfLines(pdf);
    // Every garment once and whole, Attic's fifty before Wardrobe's hundred.
    QCOMPARE(lines.count(QStringLiteral("Attic")), 1);
    QCOMPARE(lines.count(QStringLiteral("Wardrobe")), 1);
    for (int i = 1; i <= 150; ++i)
        QCOMPARE(lines.count(QStringLiteral("Item %1").arg(i, 3, 10, QLatin1Char('0'))), 1);
    // Item 150 is a multiple of 3, so it is in the Attic and must come before the Wardrobe
    // heading.
    QVERIFY(lines.indexOf(QStringLiteral("Item 150")) < lines.indexOf(QStringLiteral("Wardrobe")));
    // 3 title lines (Packing list, Sets:, and the set name) + 2 location headings + 150 items. No
    // heading repeats on later sheets, and no item line is split across a page break.
    QCOMPARE(lines.size(), 3 + 2 + 150);
}

void TestPackingList::noSetTickedAsksForOne() {
    auto form = Open({});
    QTest::mouseClick(form->cmdPdf, Qt::LeftButton);
    QTest::mouseClick(form->cmdPreview, Qt::LeftButton);
    // Both buttons report the same message, and neither opens a file chooser or a preview.
    QCOMPARE(dialogs_->messages.size(), 2);
    QVERIFY(dialogs_->lastMessage().contains(QStringLiteral("Tick one or more sets")));
    QVERIFY(dialogs_->fileRequests.isEmpty());
    QVERIFY(dialogs_->dialogs.isEmpty());
}

QTEST_MAIN(TestPackingList)
#include "tst_PackingList.moc"
