#include "platform/Placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace platform {

void KeepOnScreen(QWidget* window) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (!window || screens.isEmpty())
        return;
    // The part a user needs to grab the window: the top strip where its title bar is.
    const QRect frame(window->pos(), window->size());
    const QRect grip(frame.left(), frame.top(), frame.width(), std::min(frame.height(), 40));
    for (const QScreen* s : screens) {
        const QRect seen = s->availableGeometry().intersected(grip);
        if (seen.width() >= std::min(grip.width(), 80) && seen.height() >= std::min(grip.height(), 20))
            return;
    }
    const QScreen* nearest = QGuiApplication::screenAt(frame.center());
    if (!nearest) {
        int best = -1;
        for (const QScreen* s : screens) {
            const QPoint d = s->availableGeometry().center() - frame.center();
            const int dist = d.manhattanLength();
            if (best < 0 || dist < best) {
                best = dist;
                nearest = s;
            }
        }
    }
    const QRect area = nearest->availableGeometry();
    const int left = std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() - frame.width() + 1));
    const int top = std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() - frame.height() + 1));
    window->move(left, top);
}

} // namespace platform
