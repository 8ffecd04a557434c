/*
 * Builds and draws the page of one clothing set for the preview and the printer.
 * LoadPreviewContent reads the header fields and every component garment once, with each picture
 * decoded for the screen. ComposePage turns that content into twip rectangles for texts and
 * pictures and grows the page to hold them. PaintPage draws a composed layout on any painter. A
 * layout's pictures index the content's garment list, so layout and content must come from the
 * same load.
 */
#include "composition/PreviewPage.h"

#include "composition/PictureCache.h"
#include "composition/PictureStore.h"
#include "controls/ImageControl.h"
#include "core/Settings.h"
#include "platform/Twips.h"
#include "storage/DataAccess.h"
#include "core/PhotoStore.h"
#include "storage/Recordset.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <cmath>

namespace {

// Offsets below the first header line: second header line, "Items:  ", first line of names.
constexpr int SecondHeaderOffset = 300;
constexpr int ItemsLabelOffset = 600;
constexpr int FirstLineOffset = 900;
// Space between the last line of names and the pictures, and beyond a picture that enlarges the page.
constexpr int PictureGap = 300;
// Added beyond the farthest text or picture whenever the page is enlarged, so nothing touches the
// page's edge.
constexpr int PageMargin = 200;

QString text(Recordset& rs, const QString& field) {
    return NzText(rs.Value(field)).toString();
}

// Placement is read only for a garment that has something to draw. The others keep zero placement,
// and a garment whose photo stays null is left off the page anyway.
PreviewGarment readGarment(Recordset& rs, ImageControl& buffer, bool hasCopy) {
    PreviewGarment g;
    g.name = text(rs, QStringLiteral("Cloth"));
    const bool stored = ShowPhoto(&buffer, rs, QStringLiteral("Photo"));
    if (stored) {
        g.photo = buffer.Picture();
        g.sizes.stored = g.photo.size();
    }
    if (stored || hasCopy) {
        g.top = ToLong(rs.Value(QStringLiteral("iTop")));
        g.left = ToLong(rs.Value(QStringLiteral("iLeft")));
        g.height = ToLong(rs.Value(QStringLiteral("iHeight")));
        g.width = ToLong(rs.Value(QStringLiteral("iWidth")));
    }
    return g;
}

// The garment's copy decoded at the size the screen shows it; one that cannot be read or decoded
// leaves the stored picture in its place.
void readCopy(PreviewGarment& g, int garmentKey, PictureMode mode) {
    const std::optional<GarmentImage> copy = PictureStore::ReadCopy(garmentKey);
    if (!copy || copy->width <= 0 || copy->height <= 0)
        return;
    // The sizes are copied and written back only after decoding succeeds, so photo and sizes keep
    // describing the same image. A stored photo paired with a copy size would be placed as if it
    // were the copy.
    PictureSizes sizes = g.sizes;
    sizes.copy = QSize(copy->width, copy->height);
    sizes.cutOut = copy->cutOut;
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // Gives the frame's size in screen pixels. For example, a frame that TwipsToPixelsX makes
    // 150.2 pixels wide at ratio 2 needs ceil(300.4) = 301 pixels, so the decode never falls short
    // by a fraction.
    const QSize framePixels(int(std::ceil(platform::TwipsToPixelsX(g.width) * ratio)),
                            int(std::ceil(platform::TwipsToPixelsY(g.height) * ratio)));
    // Decodes only as many pixels as the mode draws for this frame, not the whole copy.
    const QImage decoded = DecodeCopy(copy->bytes, sizes.copy, PicturePixelsNeeded(framePixels, sizes, mode));
    if (decoded.isNull())
        return;
    g.photo = decoded;
    g.sizes = sizes;
    // The bytes are kept so that printing can decode the copy again at the printer's resolution.
    g.copyBytes = copy->bytes;
}

} // namespace

PreviewContent LoadPreviewContent(int kitKey) {
    PreviewContent content;
    const QString key = QString::number(kitKey);

    Recordset set;
    OpenRecordset(set, QStringLiteral("SELECT Kit.PKey, Kit.Kit, Destination.Destination, Weather.Weather, "
                                      "Temperature.Temperature") +
                           QStringLiteral(
                               " FROM ((Kit LEFT JOIN Destination ON Kit.DestinationKey = Destination.PKey) "
                               "LEFT JOIN Weather ON Kit.WeatherKey = Weather.PKey) LEFT JOIN Temperature ON "
                               "Kit.TemperatureKey = Temperature.PKey where Kit.PKey=") +
                           key);
    // When no set matches, setFound stays false and both header lines stay empty. ComposePage then
    // draws no header but still lists the garments.
    if (set.IsOpen() && !set.EOF()) {
        content.setFound = true;
        content.setName = text(set, QStringLiteral("Kit"));
        content.headerLine1 = QStringLiteral("Clothing set:  ") + content.setName +
                              QStringLiteral("  for Destination:  ") +
                              text(set, QStringLiteral("Destination"));
        content.headerLine2 = QStringLiteral("Weather:  ") + text(set, QStringLiteral("Weather")) +
                              QStringLiteral("  Temperature:  ") + text(set, QStringLiteral("Temperature"));
    }

    Recordset components;
    OpenRecordset(components,
                  QStringLiteral("SELECT KitSet.*,  Cloth.Cloth, Cloth.Location, Cloth.Photo ") +
                      QStringLiteral(" FROM KitSet LEFT JOIN Cloth ON KitSet.Component = Cloth.Pkey "
                                     "WHERE KitSet.KitKey = ") +
                      key);
    // The mode is read once and used both for decoding and for drawing, so each picture matches
    // the mode it was decoded for.
    content.mode = ReadSettingLong(keys::KeepPictureProportions) != 0 ? PictureMode::KeepProportions
                                                                      : PictureMode::FillFrame;
    if (components.IsOpen()) {
        // The copy lengths tell which garments have a copy before any copy is read.
        const QHash<int, qint64> copies = PictureStore::OfSet(kitKey).copyLengths;
        // The buffer image every photo is loaded into before it is kept for painting.
        ImageControl buffer;
        // Every component becomes a garment, with or without a picture, so its name still appears
        // among the items.
        for (; !components.EOF(); components.MoveNext()) {
            const int garmentKey = ToLong(NzNumber(components.Value(QStringLiteral("Component"))));
            PreviewGarment g = readGarment(components, buffer, copies.contains(garmentKey));
            if (copies.contains(garmentKey))
                readCopy(g, garmentKey, content.mode);
            content.garments.append(g);
        }
    }
    return content;
}

PageMetrics ScreenMetrics() {
    return PageMetrics{};
}

// Text starts 700 twips in and wraps at 7000. The page starts as the printable area, so it grows
// only where content goes beyond it.
PageMetrics PrintMetrics(const QSize& printable) {
    PageMetrics m;
    m.left = 700;
    m.top = 700;
    m.wrapWidth = 7000;
    m.minimumExtent = printable;
    return m;
}

TextMeasure MeasureOn(const QFont& font, const QPaintDevice* device) {
    QFont bold = font;
    bold.setBold(true);
    const QFontMetricsF normalMetrics(font, device);
    const QFontMetricsF boldMetrics(bold, device);
    // Device units are converted to twips at 1440 per inch. For example, on a 600 dpi printer one
    // unit is 2.4 twips, so a text 1000 units wide measures 2400.
    const double twipsPerUnitX = 1440.0 / device->logicalDpiX();
    const double twipsPerUnitY = 1440.0 / device->logicalDpiY();
    TextMeasure m;
    m.width = [normalMetrics, boldMetrics, twipsPerUnitX](const QString& s, bool isBold) {
        const QFontMetricsF& fm = isBold ? boldMetrics : normalMetrics;
        return int(std::lround(fm.horizontalAdvance(s) * twipsPerUnitX));
    };
    // The line height is the full height of the normal face's metrics.
    m.lineHeight = int(std::lround(normalMetrics.height() * twipsPerUnitY));
    return m;
}

QStringList WrapItemLines(const QStringList& names, int wrapWidth,
                          const std::function<int(const QString&)>& width) {
    QStringList lines{QString()};
    for (const QString& name : names) {
        QString& line = lines.last();
        if (!line.isEmpty())
            line += QStringLiteral(", ");
        // For example, with wrapWidth 6000, if "Coat, Hat" measures 6500 the line keeps both names
        // and a new empty line opens. After the last name this leaves a trailing empty line.
        line += name;
        // The name that made the line too wide stays on it.
        if (width(line) > wrapWidth)
            lines.append(QString());
    }
    return lines;
}

QString ItemLineText(const QStringList& lines, int index) {
    // The trailing empty line that WrapItemLines can leave counts as no next line, so the last
    // real line ends with ".". index must lie within lines.
    const bool more = index + 1 < lines.size() && !lines.at(index + 1).isEmpty();
    return lines.at(index) + (more ? QStringLiteral(",") : QStringLiteral("."));
}

// A default QRect is null, and a union with a null rect gives the other rect, so an empty layout
// yields a null rect.
QRect PageLayout::contentRect() const {
    QRect r;
    for (const PageText& t : texts)
        r |= t.rect;
    for (const PagePicture& p : pictures)
        r |= p.rect;
    return r;
}

PageLayout ComposePage(const PreviewContent& content, const PageMetrics& metrics,
                       const TextMeasure& measure) {
    PageLayout layout;
    layout.extent = metrics.minimumExtent;
    const int lineHeight = measure.lineHeight;
    auto addText = [&](int y, const QString& s, bool bold) {
        layout.texts.append(PageText{QRect(metrics.left, y, measure.width(s, bold), lineHeight), s, bold});
    };

    if (content.setFound) {
        addText(metrics.top, content.headerLine1, true);
        addText(metrics.top + SecondHeaderOffset, content.headerLine2, true);
    }
    if (content.garments.isEmpty())
        return layout;

    addText(metrics.top + ItemsLabelOffset, QStringLiteral("Items:  "), true);
    QStringList names;
    for (const PreviewGarment& g : content.garments)
        names.append(g.name);
    layout.itemLines = WrapItemLines(names, metrics.wrapWidth,
                                     [&measure](const QString& s) { return measure.width(s, false); });
    const int firstLineY = metrics.top + FirstLineOffset;
    // Empty lines get no text but keep their slot, so line i sits at firstLineY plus i line
    // heights.
    for (int i = 0; i < layout.itemLines.size(); ++i)
        if (!layout.itemLines.at(i).isEmpty())
            addText(firstLineY + lineHeight * i, ItemLineText(layout.itemLines, i), false);
    const int lastLineY = firstLineY + lineHeight * int(layout.itemLines.size() - 1);
    // For example, with top 200, line height 240 and two lines, the first line is at 1100 and the
    // last at 1340, and pictures are shifted down by 1340 + 240 + 300 = 1880.
    layout.pictureTop = lastLineY + lineHeight + PictureGap;

    for (int i = 0; i < content.garments.size(); ++i) {
        const PreviewGarment& g = content.garments.at(i);
        // A garment with no decodable picture takes no place and does not enlarge the page. The
        // index i is kept so that PaintPage finds the garment in content.garments.
        if (g.photo.isNull())
            continue;
        const int bottom = g.top + layout.pictureTop + g.height;
        // For example, a picture reaching y 15000 on a page 14000 high makes the page 15200 high.
        if (bottom > layout.extent.height())
            layout.extent.setHeight(bottom + PageMargin);
        const int right = g.left + g.width;
        if (right > layout.extent.width())
            layout.extent.setWidth(right + PageMargin);
        layout.pictures.append(PagePicture{i, QRect(g.left, g.top + layout.pictureTop, g.width, g.height)});
    }
    // A set with a great many garments, or a very long name, must not run off the page either.
    for (const PageText& t : layout.texts) {
        if (t.rect.x() + t.rect.width() > layout.extent.width())
            layout.extent.setWidth(t.rect.x() + t.rect.width() + PageMargin);
        if (t.rect.y() + t.rect.height() > layout.extent.height())
            layout.extent.setHeight(t.rect.y() + t.rect.height() + PageMargin);
    }
    return layout;
}

QImage PrintPicture(const PreviewGarment& garment, const QSize& printedTwips) {
    if (garment.copyBytes.isEmpty() || !garment.sizes.HasCopy())
        return garment.photo;
    // Converts twips to printer dots at PrintDotsPerInch. For example, a picture printed 2880
    // twips (2 inches) wide asks for 600 dots.
    const QSize dots(int(std::ceil(printedTwips.width() * PrintDotsPerInch / 1440.0)),
                     int(std::ceil(printedTwips.height() * PrintDotsPerInch / 1440.0)));
    const QImage copy = DecodeCopy(garment.copyBytes, garment.sizes.copy, dots);
    return copy.isNull() ? garment.photo : copy;
}

void PaintPage(QPainter& painter, const PreviewContent& content, const PageLayout& layout, const QFont& font,
               double devicePerTwipX, double devicePerTwipY,
               const std::function<QImage(int garment, const QSize& twips)>& pictureOf) {
    auto toDevice = [devicePerTwipX, devicePerTwipY](const QRect& twips) {
        return QRectF(twips.x() * devicePerTwipX, twips.y() * devicePerTwipY, twips.width() * devicePerTwipX,
                      twips.height() * devicePerTwipY);
    };
    // The painter is saved and restored around all drawing, so the caller's pen, font and render
    // hints come back unchanged.
    painter.save();
    QFont bold = font;
    bold.setBold(true);
    painter.setPen(Qt::black);
    for (const PageText& t : layout.texts) {
        painter.setFont(t.bold ? bold : font);
        const QRectF r = toDevice(t.rect);
        // Texts are placed by their top; the painter draws from the baseline.
        painter.drawText(QPointF(r.x(), r.y() + painter.fontMetrics().ascent()), t.text);
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const PagePicture& p : layout.pictures) {
        // Skips zero-size frames, which ComposePage keeps for a garment whose stored width or
        // height is zero.
        if (p.rect.width() <= 0 || p.rect.height() <= 0)
            continue;
        const PreviewGarment& g = content.garments.at(p.garment);
        // pictureOf is called once per picture as it is drawn, so a printing caller can decode
        // each copy just in time. Without it the screen photo is used.
        const QImage image = pictureOf ? pictureOf(p.garment, p.rect.size()) : g.photo;
        DrawPicture(painter, toDevice(p.rect), image, g.sizes, content.mode);
    }
    painter.restore();
}
