#include "platform/Placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <array>

namespace platform {
namespace {

// The part a user needs to grab a window: the top strip where its title bar is.
QRect Grip(const QRect& frame) {
    return QRect(frame.left(), frame.top(), frame.width(), std::min(frame.height(), 40));
}

bool ShowsGrip(const QRect& frame, const QList<QRect>& areas) {
    const QRect grip = Grip(frame);
    for (const QRect& area : areas) {
        const QRect seen = area.intersected(grip);
        if (seen.width() >= std::min(grip.width(), 80) && seen.height() >= std::min(grip.height(), 20))
            return true;
    }
    return false;
}

// The area under the frame's centre, else the one whose centre is closest to it.
QRect NearestArea(const QRect& frame, const QList<QRect>& areas) {
    for (const QRect& area : areas)
        if (area.contains(frame.center()))
            return area;
    QRect nearest;
    int best = -1;
    for (const QRect& area : areas) {
        const int dist = (area.center() - frame.center()).manhattanLength();
        if (best < 0 || dist < best) {
            best = dist;
            nearest = area;
        }
    }
    return nearest;
}

// The frame moved just far enough to lie inside the area where it fits.
QPoint PlaceOn(const QRect& area, const QRect& frame) {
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

QList<QRect> AvailableAreas() {
    QList<QRect> areas;
    for (const QScreen* s : QGuiApplication::screens())
        areas.append(s->availableGeometry());
    return areas;
}

qint64 Area(const QRect& r) {
    return r.isEmpty() ? 0 : static_cast<qint64>(r.width()) * r.height();
}

} // namespace

void KeepOnScreen(QWidget* window) {
    const QList<QRect> areas = AvailableAreas();
    if (!window || areas.isEmpty())
        return;
    const QRect frame(Bounded(window->pos()), window->size());
    if (!ShowsGrip(frame, areas))
        window->move(PlaceOn(NearestArea(frame, areas), frame));
}

QRect UsableWindowRect(const QPoint& storedPlace, const QSize& storedSize, const QRect& fallback,
                       const QSize& minimum) {
    return UsableWindowRect(storedPlace, storedSize, fallback, minimum, AvailableAreas());
}

QRect UsableWindowRect(const QPoint& storedPlace, const QSize& storedSize, const QRect& fallback,
                       const QSize& minimum, const QList<QRect>& areas) {
    QSize size = storedSize;
    if (size.width() < minimum.width() || size.height() < minimum.height())
        size = fallback.size();
    QRect frame(Bounded(storedPlace), size.boundedTo(QSize(1 << 20, 1 << 20)));
    if (areas.isEmpty())
        return frame;
    if (!ShowsGrip(frame, areas)) {
        frame.moveTopLeft(fallback.topLeft());
        if (!ShowsGrip(frame, areas))
            frame.moveTopLeft(PlaceOn(NearestArea(frame, areas), frame));
    }
    const QRect area = NearestArea(Grip(frame), areas);
    frame.setSize(frame.size().boundedTo(area.size()));
    if (!ShowsGrip(frame, areas))
        frame.moveTopLeft(PlaceOn(area, frame));
    return frame;
}

QSize LargestScreenSize() {
    QSize largest;
    for (const QRect& area : AvailableAreas())
        if (Area(area) > Area(QRect(QPoint(), largest)))
            largest = area.size();
    return largest.isEmpty() ? QSize(800, 600) : largest;
}

// ---- placement per screen ----

QString ScreenId(const QString& name, const QRect& geometry) {
    // Only characters a settings file keeps in a key, whatever the system calls its outputs.
    QString safe;
    for (const QChar c : name.trimmed())
        safe += c.isLetterOrNumber() || c == u'-' || c == u'.' || c == u'_' ? c : QChar(u'_');
    return QStringLiteral("%1@%2x%3%4%5%6%7")
        .arg(safe.isEmpty() ? QStringLiteral("screen") : safe)
        .arg(geometry.width())
        .arg(geometry.height())
        .arg(geometry.x() < 0 ? QString() : QStringLiteral("+"))
        .arg(geometry.x())
        .arg(geometry.y() < 0 ? QString() : QStringLiteral("+"))
        .arg(geometry.y());
}

QList<ScreenArea> CurrentScreens() {
    QList<ScreenArea> screens;
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const QScreen* s : QGuiApplication::screens()) {
        const ScreenArea area{ScreenId(s->name(), s->geometry()), s->geometry(), s->availableGeometry()};
        if (s == primary)
            screens.prepend(area);
        else
            screens.append(area);
    }
    return screens;
}

QString ScreenIdOf(const QRect& frame, const QList<ScreenArea>& screens) {
    QString best;
    qint64 bestArea = 0;
    for (const ScreenArea& s : screens) {
        const qint64 shown = Area(s.geometry.intersected(frame));
        if (shown > bestArea) {
            bestArea = shown;
            best = s.id;
        }
    }
    return best;
}

QString ChooseStoredScreen(const QString& lastScreen, const QList<ScreenArea>& screens,
                           const std::function<bool(const QString&)>& hasPlace) {
    const auto present = [&screens](const QString& id) {
        return std::any_of(screens.begin(), screens.end(), [&id](const ScreenArea& s) { return s.id == id; });
    };
    // One screen, the one the window was last closed on (or a file from before the places per
    // screen): the common keys hold that place.
    if (screens.size() == 1 && (lastScreen.isEmpty() || lastScreen == screens.front().id))
        return QString();
    if (!lastScreen.isEmpty() && present(lastScreen) && hasPlace(lastScreen))
        return lastScreen;
    // The screen the window was last on is gone (or has another size): where it was on one of
    // the screens there are, the primary first.
    for (const ScreenArea& s : screens)
        if (hasPlace(s.id))
            return s.id;
    return QString();
}

QString WindowPlaceText(const WindowPlace& place) {
    const QRect& r = place.frame;
    return QStringLiteral("%1,%2,%3,%4,%5")
        .arg(r.left())
        .arg(r.top())
        .arg(r.width())
        .arg(r.height())
        .arg(place.state);
}

std::optional<WindowPlace> ParseWindowPlace(const QString& text) {
    const QStringList parts = text.split(u',');
    if (parts.size() != 5)
        return std::nullopt;
    std::array<int, 5> numbers{};
    for (size_t i = 0; i < numbers.size(); ++i) {
        bool ok = false;
        numbers[i] = parts[static_cast<qsizetype>(i)].trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (numbers[2] <= 0 || numbers[3] <= 0)
        return std::nullopt;
    return WindowPlace{QRect(numbers[0], numbers[1], numbers[2], numbers[3]), numbers[4]};
}

} // namespace platform
