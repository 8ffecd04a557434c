#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace platform {

// Brings a window whose stored place is (nearly) off every screen back onto the nearest one, so a
// position saved on a monitor that is gone never opens a window the user cannot see. A window
// that shows at least a grip of its top edge on some screen is left where it is.
void KeepOnScreen(QWidget* window);

// The place and size (pixels) for a window from the ones stored in the settings file, whatever
// the file holds:
// - a size smaller than minimum falls back to fallback's size, and a size larger than the screen
//   the window lands on is cut to that screen's free area;
// - a place that would not show a grip of the window's top edge on any screen falls back to
//   fallback's place, and when that one is off every screen too, the window goes onto the nearest.
QRect UsableWindowRect(const QPoint& storedPlace, const QSize& storedSize, const QRect& fallback,
                       const QSize& minimum);

// The free area (without panels and docks) of the largest screen, in pixels; 800 x 600 when the
// system reports no screen.
QSize LargestScreenSize();

} // namespace platform
