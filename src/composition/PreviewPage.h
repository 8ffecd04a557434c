#pragma once
// The page of one clothing set, as the preview shows it and the printer prints it: a bold header
// with the set's name, destination, weather and temperature, the garments' names wrapped into
// lines, and the garments' photos at their stored canvas places, shifted down below the text.
//
// The page is composed in twips, apart from any device: ComposePage takes the text positions
// (PageMetrics) and a way to measure text (TextMeasure), and yields where every text and photo
// goes and how large the page is. PaintPage then draws that layout on any paint device at a
// given scale, so the screen and the printer share one composition.
//
// A garment's picture is drawn as the canvas draws it (PictureLayout.h), in the canvas's mode:
// from its high-resolution copy where it has one. The screen gets the copy decoded at the size the
// page shows it; the printer gets it at up to PrintDotsPerInch, at most the whole copy.
#include "composition/PictureLayout.h"

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

class QPainter;
class QPaintDevice;

// One garment of the set, in the order the component query returns them.
struct PreviewGarment {
    QString name;         // the garment's name; "" when the garment no longer exists
    QImage photo;         // null when the garment has no photo or it cannot be read
    PictureSizes sizes;   // what photo is drawn by: with the copy's size when photo is the copy
    QByteArray copyBytes; // the copy, for printing it at a printer's resolution
    int top = 0;          // stored canvas placement, twips
    int left = 0;
    int height = 0;
    int width = 0;
};

// What the page shows, read once when the window opens.
struct PreviewContent {
    bool setFound = false;
    QString setName;     // the set's name ("" when not found)
    QString headerLine1; // "Clothing set:  " + name + "  for Destination:  " + destination
    QString headerLine2; // "Weather:  " + weather + "  Temperature:  " + temperature
    QList<PreviewGarment> garments;
    PictureMode mode = PictureMode::FillFrame;
};

// The resolution a picture is printed at, when its copy has that many pixels.
inline constexpr int PrintDotsPerInch = 300;

// Reads the set with key kitKey and its garments (with their photos) from the database. A key
// that matches no set yields setFound false.
PreviewContent LoadPreviewContent(int kitKey);

// Where the text of a page goes, in twips.
struct PageMetrics {
    int left = 200;       // x of every text line
    int top = 200;        // y of the first header line; the second is 300 below, "Items:  " 600 below,
                          // and the first line of names 900 below
    int wrapWidth = 6000; // a line of names wider than this ends after the name that made it so
    QSize minimumExtent{10000, 14000}; // the page before anything enlarges it
};
// The preview window's page.
PageMetrics ScreenMetrics();
// A printed page whose printable area is printable (twips).
PageMetrics PrintMetrics(const QSize& printable);

// Measures text in twips: the width of a text in the bold or the normal face, and the line height
// (the height of "S" in the normal face).
struct TextMeasure {
    std::function<int(const QString& text, bool bold)> width;
    int lineHeight = 0;
};
// Measures with font (normal face; the bold face is the same font made bold) as drawn on device.
TextMeasure MeasureOn(const QFont& font, const QPaintDevice* device);

struct PageText {
    QRect rect; // where the text goes: its top-left, measured width and the line height, twips
    QString text;
    bool bold = false;
};

struct PagePicture {
    int garment = 0; // index into PreviewContent::garments
    QRect rect;      // twips
};

struct PageLayout {
    QList<PageText> texts;
    QStringList itemLines; // the lines of names as built, without their endings ("" for an empty line)
    int pictureTop = 0;    // the y the stored canvas tops are shifted by; 0 when there are no garments
    QList<PagePicture> pictures;
    QSize extent; // the page's width and height, twips
    // The bounding box of everything drawn (texts and pictures), twips.
    QRect contentRect() const;
};

// Composes the page of content with the given text positions and measure.
PageLayout ComposePage(const PreviewContent& content, const PageMetrics& metrics, const TextMeasure& measure);

// Builds the lines of names: each name joins the current line after ", " (none at the start of a
// line); a line wider than wrapWidth after a name ends there and a new, empty line begins.
QStringList WrapItemLines(const QStringList& names, int wrapWidth,
                          const std::function<int(const QString&)>& width);
// The line as printed: followed by "," when it is not the last line and the next line is not
// empty, else by ".".
QString ItemLineText(const QStringList& lines, int index);

// The picture of a garment as printed: its copy decoded for PrintDotsPerInch at the size the layout
// prints it (twips), or the picture shown when it has no copy.
QImage PrintPicture(const PreviewGarment& garment, const QSize& printedTwips);

// Draws the layout with font (normal face) on painter, whose device has devicePerTwip device units
// per twip along each axis. The painter's transform places twip (0, 0). pictureOf gives the image
// of garment i at the printed size (twips); without it each garment's photo is drawn.
void PaintPage(QPainter& painter, const PreviewContent& content, const PageLayout& layout, const QFont& font,
               double devicePerTwipX, double devicePerTwipY,
               const std::function<QImage(int garment, const QSize& twips)>& pictureOf = {});
