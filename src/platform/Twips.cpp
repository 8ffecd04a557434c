/*
 * Converts twips to pixels and back at the primary screen's logical DPI, separately for each axis,
 * assuming 96 DPI when there is no screen.
 */
#include "platform/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace platform {
namespace {
double logicalDpi(bool x) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 96.0;
    const double dpi = x ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
    // A zero DPI would make the division in TwipsPerPixel infinite.
    return dpi > 0 ? dpi : 96.0;
}
int roundToInt(double v) { return int(std::lround(v)); }
} // namespace

double TwipsPerPixelX() { return 1440.0 / logicalDpi(true); }
double TwipsPerPixelY() { return 1440.0 / logicalDpi(false); }
// Rounds halves away from zero: at 96 DPI, 22 twips is 1.47 pixels and gives 1; 23 gives 2.
int TwipsToPixelsX(int twips) { return roundToInt(twips / TwipsPerPixelX()); }
int TwipsToPixelsY(int twips) { return roundToInt(twips / TwipsPerPixelY()); }
int PixelsToTwipsX(int pixels) { return roundToInt(pixels * TwipsPerPixelX()); }
int PixelsToTwipsY(int pixels) { return roundToInt(pixels * TwipsPerPixelY()); }

// Origin and size are rounded separately, so a round trip need not give back the same twips.
QRect TwipsToPixels(const QRect& t) {
    return QRect(TwipsToPixelsX(t.x()), TwipsToPixelsY(t.y()), TwipsToPixelsX(t.width()), TwipsToPixelsY(t.height()));
}
QRect PixelsToTwips(const QRect& p) {
    return QRect(PixelsToTwipsX(p.x()), PixelsToTwipsY(p.y()), PixelsToTwipsX(p.width()), PixelsToTwipsY(p.height()));
}

} // namespace platform
