/*
 * Keeps the twips rectangle last set on a widget as a dynamic property and places the widget on
 * the pixels that rectangle rounds to. Reading returns the kept rectangle only while the widget
 * still stands on exactly those pixels; otherwise it converts the pixel geometry. Each single-edge
 * setter reads the current rectangle, changes one value and goes through SetTwipsRect, which
 * refuses out-of-range rectangles.
 */
#include "composition/TwipsGeometry.h"

#include "platform/Twips.h"

#include <QVariant>
#include <QWidget>
#include <cmath>

namespace {

const char* const kTwipsProperty = "bzeTwipsRect";

int edgeX(int twips) {
    return int(std::lround(twips / platform::TwipsPerPixelX()));
}
int edgeY(int twips) {
    return int(std::lround(twips / platform::TwipsPerPixelY()));
}

} // namespace

QRect PixelRectOfTwips(const QRect& t) {
    const int x = edgeX(t.x());
    const int y = edgeY(t.y());
    // Edges are rounded, not sizes. At 15 twips a pixel, left 100 and width 100 give edges 7 and
    // 13, so a width of 6, and a neighbour starting at 200 begins at pixel 13.
    return QRect(x, y, edgeX(t.x() + t.width()) - x, edgeY(t.y() + t.height()) - y);
}

QRect TwipsRect(const QWidget* widget) {
    const QVariant kept = widget->property(kTwipsProperty);
    if (kept.isValid()) {
        const QRect twips = kept.toRect();
        // A widget moved in pixels since the last set no longer matches, so the kept twips are
        // dropped.
        if (PixelRectOfTwips(twips) == widget->geometry())
            return twips;
    }
    return platform::PixelsToTwips(widget->geometry());
}

int TwipsLeft(const QWidget* widget) {
    return TwipsRect(widget).x();
}
int TwipsTop(const QWidget* widget) {
    return TwipsRect(widget).y();
}
int TwipsWidth(const QWidget* widget) {
    return TwipsRect(widget).width();
}
int TwipsHeight(const QWidget* widget) {
    return TwipsRect(widget).height();
}

namespace {

// No place on any screen lies this far out (about a million pixels at 96 DPI). A rectangle that
// reaches past it is refused, which also keeps the edge sums below far from overflowing.
constexpr qint64 kTwipsLimit = qint64(1) << 24;

// The values are taken as qint64 so that left + width cannot overflow int.
bool Placeable(qint64 left, qint64 top, qint64 width, qint64 height) {
    return width >= 0 && height >= 0 && left >= -kTwipsLimit && top >= -kTwipsLimit &&
           left + width <= kTwipsLimit && top + height <= kTwipsLimit;
}

} // namespace

bool SetTwipsRect(QWidget* widget, int left, int top, int width, int height) {
    if (!Placeable(left, top, width, height))
        return false;
    const QRect twips(left, top, width, height);
    widget->setProperty(kTwipsProperty, twips);
    widget->setGeometry(PixelRectOfTwips(twips));
    return true;
}

bool SetTwipsRect(QWidget* widget, const QRect& twips) {
    return SetTwipsRect(widget, twips.x(), twips.y(), twips.width(), twips.height());
}

bool SetTwipsLeft(QWidget* widget, int left) {
    const QRect r = TwipsRect(widget);
    return SetTwipsRect(widget, left, r.y(), r.width(), r.height());
}
bool SetTwipsTop(QWidget* widget, int top) {
    const QRect r = TwipsRect(widget);
    return SetTwipsRect(widget, r.x(), top, r.width(), r.height());
}
bool SetTwipsWidth(QWidget* widget, int width) {
    const QRect r = TwipsRect(widget);
    return SetTwipsRect(widget, r.x(), r.y(), width, r.height());
}
bool SetTwipsHeight(QWidget* widget, int height) {
    const QRect r = TwipsRect(widget);
    return SetTwipsRect(widget, r.x(), r.y(), r.width(), height);
}
