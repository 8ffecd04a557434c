#pragma once
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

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
// The same for the given free areas of screens (pixels) instead of the system's.
QRect UsableWindowRect(const QPoint& storedPlace, const QSize& storedSize, const QRect& fallback,
                       const QSize& minimum, const QList<QRect>& areas);

// The free area (without panels and docks) of the largest screen, in pixels; 800 x 600 when the
// system reports no screen.
QSize LargestScreenSize();

// ---- placement per screen ----
// With more than one monitor, a window keeps a place for each screen it was closed on, so that it
// opens where it was on that screen, and on the screens that are left when one is unplugged.

// One screen as the placement sees it.
struct ScreenArea {
    QString id;      // ScreenId of the screen
    QRect geometry;  // pixels, in desktop coordinates
    QRect available; // without panels and docks
};

// A name for a screen that a settings file can keep as part of a key: the system's name of the
// output and its geometry, "HDMI-1@1920x1080+1920+0". A screen that changes its resolution or its
// place in the desktop is another screen to the placement.
QString ScreenId(const QString& name, const QRect& geometry);
// The system's screens, the primary first.
QList<ScreenArea> CurrentScreens();
// The screen that shows the largest part of frame; "" when it is on none.
QString ScreenIdOf(const QRect& frame, const QList<ScreenArea>& screens);
// Whose stored place a window opens with: "" (the window's common keys) when there is one screen
// and it is the one the window was last closed on or none is named; else the screen it was last
// closed on when that screen is still there and a place for it is stored, else the first of
// screens with a stored place; "" when none has one.
QString ChooseStoredScreen(const QString& lastScreen, const QList<ScreenArea>& screens,
                           const std::function<bool(const QString&)>& hasPlace);

// A window's stored place on one screen: its frame (in the unit the caller stores, twips) and
// its state (0 normal, 1 minimised, 2 maximised).
struct WindowPlace {
    QRect frame;
    int state = 0;
};
// "left,top,width,height,state"
QString WindowPlaceText(const WindowPlace& place);
// nullopt for text that is not five whole numbers with a positive width and height.
std::optional<WindowPlace> ParseWindowPlace(const QString& text);

} // namespace platform
