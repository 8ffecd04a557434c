#include "platform/Placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace platform {
namespace {

// The part a user needs to grab a window: the top strip where its title bar is.
QRect Grip(const QRect& frame) {
    return QRect(frame.left(), frame.top(), frame.width(), std::min(frame.height(), 40));
}

bool ShowsGrip(const QRect& frame) {
    const QRect grip = Grip(frame);
    for (const QScreen* s : QGuiApplication::screens()) {
        const QRect seen = s->availableGeometry().intersected(grip);
        if (seen.width() >= std::min(grip.width(), 80) && seen.height() >= std::min(grip.height(), 20))
            return true;
    }
    return false;
}

// The screen under the frame's centre, else the one whose centre is closest to it.
const QScreen* NearestScreen(const QRect& frame) {
    if (const QScreen* under = QGuiApplication::screenAt(frame.center()))
        return under;
    const QScreen* nearest = nullptr;
    int best = -1;
    for (const QScreen* s : QGuiApplication::screens()) {
        const int dist = (s->availableGeometry().center() - frame.center()).manhattanLength();
        if (best < 0 || dist < best) {
            best = dist;
            nearest = s;
        }
    }
    return nearest;
}

// The frame moved just far enough to lie inside the screen's free area where it fits.
QPoint PlaceOn(const QScreen* screen, const QRect& frame) {
    const QRect area = screen->availableGeometry();
    const int left =
        std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() - frame.width() + 1));
    const int top =
        std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() - frame.height() + 1));
    return QPoint(left, top);
}

// A point of the desktop, however far out the stored numbers put it, that QRect can hold.
QPoint Bounded(const QPoint& p) {
    constexpr int kFar = 1 << 20;
    return QPoint(std::clamp(p.x(), -kFar, kFar), std::clamp(p.y(), -kFar, kFar));
}

} // namespace

void KeepOnScreen(QWidget* window) {
    if (!window || QGuiApplication::screens().isEmpty())
        return;
    const QRect frame(Bounded(window->pos()), window->size());
    if (!ShowsGrip(frame))
        window->move(PlaceOn(NearestScreen(frame), frame));
}

QRect UsableWindowRect(const QPoint& storedPlace, const QSize& storedSize, const QRect& fallback,
                       const QSize& minimum) {
    QSize size = storedSize;
    if (size.width() < minimum.width() || size.height() < minimum.height())
        size = fallback.size();
    QRect frame(Bounded(storedPlace), size.boundedTo(QSize(1 << 20, 1 << 20)));
    if (QGuiApplication::screens().isEmpty())
        return frame;
    if (!ShowsGrip(frame)) {
        frame.moveTopLeft(fallback.topLeft());
        if (!ShowsGrip(frame))
            frame.moveTopLeft(PlaceOn(NearestScreen(frame), frame));
    }
    const QScreen* screen = NearestScreen(Grip(frame));
    frame.setSize(frame.size().boundedTo(screen->availableGeometry().size()));
    if (!ShowsGrip(frame))
        frame.moveTopLeft(PlaceOn(screen, frame));
    return frame;
}

QSize LargestScreenSize() {
    QSize largest;
    for (const QScreen* s : QGuiApplication::screens()) {
        const QSize area = s->availableGeometry().size();
        if (area.width() * area.height() > largest.width() * largest.height())
            largest = area;
    }
    return largest.isEmpty() ? QSize(800, 600) : largest;
}

} // namespace platform
