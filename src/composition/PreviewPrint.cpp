/*
 * Prints a composed preview page on a QPrinter, split over sheets the size of the printable area.
 * PrintPreviewPage measures text on the printer and composes the layout. PrintPageLayout may first
 * enlarge the paper when the layout is wider or taller than the printable area. It then prints
 * each sheet-sized piece of the page that holds content, decoding pictures at print resolution.
 * DefaultPrinter picks the printer, unless a source set through SetDefaultPrinterSource supplies
 * one.
 */
#include "composition/PreviewPrint.h"

#include <QApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>

namespace {

std::function<std::unique_ptr<QPrinter>()>& printerSource() {
    // Empty until SetDefaultPrinterSource sets it; once set, DefaultPrinter asks it instead of the
    // system.
    static std::function<std::unique_ptr<QPrinter>()> source;
    return source;
}

// Twips per point.
constexpr double TwipsPerPoint = 20.0;

// Makes the printer's paper larger so that its printable area holds extent (twips); true when
// the printable area grew.
bool enlargePage(QPrinter& printer, const QSize& extent) {
    const QSize before = PrintableTwips(printer);
    const QPageLayout layout = printer.pageLayout();
    QSizeF paper = layout.fullRect(QPageLayout::Point).size();
    // Only the shortfall is added, converted from twips to points. For example, an extent 16000
    // high on a printable height of 15000 adds 1000 twips, which is 50 points. The paper never
    // shrinks.
    paper.rwidth() += std::max(0, extent.width() - before.width()) / TwipsPerPoint;
    paper.rheight() += std::max(0, extent.height() - before.height()) / TwipsPerPoint;
    // A page size is given upright; the layout turns it for landscape.
    if (layout.orientation() == QPageLayout::Landscape)
        paper.transpose();
    const QPageSize size(paper, QPageSize::Point, QStringLiteral("Custom"), QPageSize::ExactMatch);
    if (!printer.setPageSize(size))
        return false;
    const QSize after = PrintableTwips(printer);
    // Success is judged by the printable area itself, since a new paper size may still leave that
    // area no larger.
    return after.width() > before.width() || after.height() > before.height();
}

// The top-left corners (twips) of the pieces, each the size of the printable area, that hold
// part of the page; the first piece always, for the header.
QList<QPoint> piecesToPrint(const PageLayout& layout, const QSize& printable) {
    const QRect content = layout.contentRect();
    // content.right() is the last twip column inside the content. With a printable width of 10000,
    // a right of 9999 gives one column and a right of 10000 gives two. An empty layout's null rect
    // has right -1 and so gives one column.
    const int columns = std::max(1, (content.right() + printable.width()) / printable.width());
    const int rows = std::max(1, (content.bottom() + printable.height()) / printable.height());
    QList<QPoint> pieces;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const QRect piece(c * printable.width(), r * printable.height(), printable.width(),
                              printable.height());
            // The first piece is kept even when it holds nothing, so the header's sheet is always
            // printed. A zero-size picture never causes a sheet.
            bool holds = r == 0 && c == 0;
            for (const PageText& t : layout.texts)
                holds = holds || piece.intersects(t.rect);
            for (const PagePicture& p : layout.pictures)
                holds = holds || (!p.rect.isEmpty() && piece.intersects(p.rect));
            if (holds)
                pieces.append(piece.topLeft());
        }
    }
    return pieces;
}

} // namespace

QFont PrintFont() {
    QFont font = QApplication::font();
    font.setPointSize(12);
    return font;
}

bool PrinterTakesCustomSizes(const QPrinter& printer) {
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return true;
    // PDF output takes any paper size; for other output the printer's reported capability decides.
    return QPrinterInfo::printerInfo(printer.printerName()).supportsCustomPageSizes();
}

QSize PrintableTwips(const QPrinter& printer) {
    const QRectF points = printer.pageLayout().paintRect(QPageLayout::Point);
    return QSize(int(std::lround(points.width() * TwipsPerPoint)),
                 int(std::lround(points.height() * TwipsPerPoint)));
}

PrintOutcome PrintPreviewPage(QPrinter& printer, const PreviewContent& content, PageGrowth growth) {
    const QFont font = PrintFont();
    printer.setCopyCount(1);
    // Text is measured on the printer itself, so widths and line height match what is printed.
    const TextMeasure measure = MeasureOn(font, &printer);
    const PageLayout layout = ComposePage(content, PrintMetrics(PrintableTwips(printer)), measure);
    return PrintPageLayout(printer, content, layout, font, growth);
}

PrintOutcome PrintPageLayout(QPrinter& printer, const PreviewContent& content, const PageLayout& layout,
                             const QFont& font, PageGrowth growth) {
    PrintOutcome outcome;
    const QSize printable = PrintableTwips(printer);
    const bool beyond = layout.extent.width() > printable.width() || layout.extent.height() > printable.height();
    const bool mayEnlarge = growth == PageGrowth::Enlarge ||
                            (growth == PageGrowth::Auto && PrinterTakesCustomSizes(printer));
    if (beyond && mayEnlarge)
        outcome.pageEnlarged = enlargePage(printer, layout.extent);

    QPainter painter;
    if (!painter.begin(&printer))
        return outcome;
    const double perTwipX = printer.logicalDpiX() / 1440.0;
    const double perTwipY = printer.logicalDpiY() / 1440.0;
    // The printable area is read again after enlargePage, which may have changed it. Pieces and
    // clipping must use the new size.
    const QSize sheet = PrintableTwips(printer);
    const QList<QPoint> pieces = piecesToPrint(layout, sheet);
    for (const QPoint& origin : pieces) {
        // Every piece after the first starts a new sheet. If the printer refuses one, printing
        // stops and ok comes out false.
        if (outcome.sheets > 0 && !printer.newPage())
            break;
        painter.save();
        // The clip is set before the translation, so it is in sheet coordinates and cuts off
        // content that belongs to neighbouring pieces.
        painter.setClipRect(QRectF(0, 0, sheet.width() * perTwipX, sheet.height() * perTwipY));
        painter.translate(-origin.x() * perTwipX, -origin.y() * perTwipY);
        // Pictures at the printer's resolution, decoded one at a time as they are drawn.
        PaintPage(painter, content, layout, font, perTwipX, perTwipY,
                  [&content](int garment, const QSize& twips) {
                      return PrintPicture(content.garments.at(garment), twips);
                  });
        painter.restore();
        ++outcome.sheets;
    }
    // ok requires both that the painter finished and that every piece got its sheet.
    outcome.ok = painter.end() && outcome.sheets == pieces.size();
    return outcome;
}

std::unique_ptr<QPrinter> DefaultPrinter() {
    if (printerSource())
        return printerSource()();
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    // With no default printer, the first installed printer is used; with none installed, the
    // result is nullptr.
    if (info.isNull()) {
        const QList<QPrinterInfo> installed = QPrinterInfo::availablePrinters();
        if (installed.isEmpty())
            return nullptr;
        info = installed.first();
    }
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

namespace preview::testing {
void SetDefaultPrinterSource(std::function<std::unique_ptr<QPrinter>()> source) {
    printerSource() = std::move(source);
}
} // namespace preview::testing
