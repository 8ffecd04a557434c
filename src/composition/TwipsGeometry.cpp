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
    return QRect(x, y, edgeX(t.x() + t.width()) - x, edgeY(t.y() + t.height()) - y);
}

QRect TwipsRect(const QWidget* widget) {
    const QVariant kept = widget->property(kTwipsProperty);
    if (kept.isValid()) {
        const QRect twips = kept.toRect();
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

bool SetTwipsRect(QWidget* widget, const QRect& twips) {
    if (twips.width() < 0 || twips.height() < 0)
        return false;
    widget->setProperty(kTwipsProperty, twips);
    widget->setGeometry(PixelRectOfTwips(twips));
    return true;
}

bool SetTwipsRect(QWidget* widget, int left, int top, int width, int height) {
    return SetTwipsRect(widget, QRect(left, top, width, height));
}

namespace {

template <class Change> bool changeTwips(QWidget* widget, Change change) {
    QRect r = TwipsRect(widget);
    change(r);
    return SetTwipsRect(widget, r);
}

} // namespace

bool SetTwipsLeft(QWidget* widget, int left) {
    return changeTwips(widget, [left](QRect& r) { r.moveLeft(left); });
}
bool SetTwipsTop(QWidget* widget, int top) {
    return changeTwips(widget, [top](QRect& r) { r.moveTop(top); });
}
bool SetTwipsWidth(QWidget* widget, int width) {
    return changeTwips(widget, [width](QRect& r) { r.setWidth(width); });
}
bool SetTwipsHeight(QWidget* widget, int height) {
    return changeTwips(widget, [height](QRect& r) { r.setHeight(height); });
}
