/*
 * Lays out the packing list as texts and tick-box pictures at twip positions, for the shared
 * preview and printing. ComposePackingPage writes the title, the wrapped set names, then each
 * garment under its location heading, moving a PageWriter's vertical cursor down the page. With a
 * sheet height, blocks that would cross a sheet's end move to the next sheet; without one the page
 * is one long strip. PackingContent gives the header lines and the tick box as its only garment
 * picture, and SetPackingPage and PrintPackingPage send the same layout to the screen and to a
 * printer.
 */
#include "insights/PackingPage.h"

#include "composition/frmPreview.h"

#include <QPainter>
#include <QPrinter>
#include <algorithm>

namespace {

// Space between the title and the sets, before the first group, and before each further group.
constexpr int TitleGap = 300;
constexpr int GroupGap = 200;
// Garment lines stand this far right of the group's name; the text follows the tick box.
constexpr int LineIndent = 300;
constexpr int BoxGap = 150;
// Added past the lowest and rightmost text when the page's extent grows to fit.
constexpr int PageMargin = 200;

// The tick box: an empty square whose dark frame is an eighth of its side, about a point printed.
QImage TickBox() {
    // The 8-wide pen is centred on a rectangle from 4 to 60, so the frame covers 0 to 8 and 56 to
    // 64: its outer edge meets the image's edge.
    QImage box(64, 64, QImage::Format_RGB32);
    box.fill(Qt::white);
    QPainter painter(&box);
    painter.setPen(QPen(Qt::black, 8, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawRect(QRectF(4, 4, 56, 56));
    return box;
}

class PageWriter {
public:
    // The step is a line and a quarter: a line height of 240 twips gives 300. Writing starts at
    // the top margin.
    PageWriter(PageLayout& layout, const PageMetrics& metrics, const TextMeasure& measure, int sheetHeight)
        : layout_(layout), metrics_(metrics), measure_(measure), sheetHeight_(sheetHeight),
          step_(measure.lineHeight + measure.lineHeight / 4), y_(metrics.top) {}

    int step() const { return step_; }
    void advance(int by) { y_ += by; }
    // A block of `height` twips that would cross a sheet's end starts on the next sheet.
    void keepTogether(int height) {
        // Without a sheet height (the screen) nothing is ever moved.
        if (sheetHeight_ <= 0)
            return;
        // Each sheet keeps the margin of its top at its bottom too.
        const int sheet = y_ / sheetHeight_;
        // With a 15000-twip sheet and a 720 top margin, sheet 0 ends at 14280; a 300-twip block at
        // 14100 moves to 15720. The quarter-sheet cap keeps a large margin from using up the
        // sheet.
        const int end = (sheet + 1) * sheetHeight_ - std::min(metrics_.top, sheetHeight_ / 4);
        if (y_ + height > end)
            y_ = (sheet + 1) * sheetHeight_ + metrics_.top;
    }
    void text(int x, const QString& s, bool bold) {
        keepTogether(measure_.lineHeight);
        layout_.texts.append(PageText{QRect(x, y_, measure_.width(s, bold), measure_.lineHeight), s, bold});
    }
    void box(int x, int side) {
        // The box is centred on the line's height at the cursor's current position.
        layout_.pictures.append(PagePicture{0, QRect(x, y_ + (measure_.lineHeight - side) / 2, side, side)});
    }

private:
    PageLayout& layout_;
    const PageMetrics& metrics_;
    const TextMeasure& measure_;
    const int sheetHeight_;
    const int step_;
    int y_;
};

QString ItemText(const PackingItem& item) {
    const QString name = item.garment.isEmpty() ? QStringLiteral("(no name)") : item.garment;
    return item.category.isEmpty() ? name : name + QStringLiteral("  (") + item.category + u')';
}

} // namespace

QString PackingGroupTitle(const QString& location) {
    // A location of only spaces counts as none.
    return location.trimmed().isEmpty() ? QStringLiteral("No location") : location;
}

PreviewContent PackingContent(const PackingPage& page) {
    PreviewContent content;
    content.setFound = true;
    content.setName = QStringLiteral("Packing list");
    content.headerLine1 = QStringLiteral("Packing list");
    content.headerLine2 = page.sets.join(QStringLiteral(", "));
    PreviewGarment box;
    box.name = QStringLiteral("tick box");
    // Boxes are added as picture 0, and the tick box is this content's first and only garment.
    box.photo = TickBox();
    content.garments.append(box);
    return content;
}

PageLayout ComposePackingPage(const PackingPage& page, const PageMetrics& metrics, const TextMeasure& measure,
                              int sheetHeight) {
    PageLayout layout;
    // The extent starts at the minimum and only grows.
    layout.extent = metrics.minimumExtent;
    PageWriter writer(layout, metrics, measure, sheetHeight);
    const int x = metrics.left;

    writer.text(x, QStringLiteral("Packing list"), true);
    writer.advance(writer.step() + TitleGap / 2);
    writer.text(x, QStringLiteral("Sets:  "), true);
    writer.advance(writer.step());
    layout.itemLines =
        WrapItemLines(page.sets, metrics.wrapWidth, [&measure](const QString& s) { return measure.width(s, false); });
    for (int i = 0; i < layout.itemLines.size(); ++i) {
        // Empty wrapped lines take no space.
        if (layout.itemLines.at(i).isEmpty())
            continue;
        writer.text(x + LineIndent, ItemLineText(layout.itemLines, i), false);
        writer.advance(writer.step());
    }
    writer.advance(TitleGap);

    if (page.items.isEmpty())
        writer.text(x, QStringLiteral("The chosen sets hold no garments."), false);
    // The box is seven tenths of a line, at least 1 twip: a 240-twip line gives 168.
    const int side = std::max(1, measure.lineHeight * 7 / 10);
    QString group;
    for (int i = 0; i < page.items.size(); ++i) {
        const PackingItem& item = page.items.at(i);
        const QString title = PackingGroupTitle(item.location);
        // Headings compare without case, so neighbouring "Drawer" and "drawer" share one heading
        // spelled as the first.
        if (i == 0 || title.compare(group, Qt::CaseInsensitive) != 0) {
            if (i > 0)
                writer.advance(GroupGap);
            // A location's name stays on the sheet of its first garment.
            writer.keepTogether(writer.step() + measure.lineHeight);
            writer.text(x, title, true);
            writer.advance(writer.step());
            group = title;
        }
        // The text goes first because its keepTogether may move the cursor to the next sheet; the
        // box then uses the moved cursor and stays on the same line.
        writer.text(x + LineIndent + side + BoxGap, ItemText(item), false);
        writer.box(x + LineIndent, side);
        writer.advance(writer.step());
    }

    const QRect used = layout.contentRect();
    // QRect's right and bottom are inclusive, hence the added 1 before the margin.
    layout.extent.setWidth(std::max(layout.extent.width(), used.right() + 1 + PageMargin));
    layout.extent.setHeight(std::max(layout.extent.height(), used.bottom() + 1 + PageMargin));
    return layout;
}

PrintOutcome PrintPackingPage(QPrinter& printer, const PackingPage& page) {
    const QFont font = PrintFont();
    printer.setCopyCount(1);
    const QSize printable = PrintableTwips(printer);
    // The printable height is the sheet height, so long lists go on to further sheets.
    const PageLayout layout =
        ComposePackingPage(page, PrintMetrics(printable), MeasureOn(font, &printer), printable.height());
    return PrintPageLayout(printer, PackingContent(page), layout, font, PageGrowth::FurtherSheets);
}

void SetPackingPage(frmPreview& preview, const PackingPage& page) {
    frmPreview::Page other;
    other.content = PackingContent(page);
    // The lambdas capture page by value, so the preview keeps its own copy. The screen layout
    // passes no sheet height.
    other.compose = [page](const PreviewContent&, const TextMeasure& measure) {
        return ComposePackingPage(page, ScreenMetrics(), measure);
    };
    other.print = [page](QPrinter& printer, const PreviewContent&) { return PrintPackingPage(printer, page); };
    preview.pbPage = other;
    preview.setWindowTitle(QStringLiteral("Packing list"));
}
