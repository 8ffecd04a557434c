/*
 * Derives colours from a palette: Mix blends two colours per channel into an opaque result,
 * IsDarkPalette compares window and text lightness, and TintFor and SymbolColour combine the two.
 */
#include "platform/ScreenColours.h"

namespace platform {
namespace {

// Gives the text role drawn on a background role; any role but Base or Button falls back to
// WindowText.
QPalette::ColorRole TextRoleOn(QPalette::ColorRole role) {
    switch (role) {
    case QPalette::Base:
        return QPalette::Text;
    case QPalette::Button:
        return QPalette::ButtonText;
    default:
        return QPalette::WindowText;
    }
}

} // namespace

// Linear per channel: share 0 gives a, share 1 gives b; red 1.0 into 0.0 at share 0.2 gives 0.8.
QColor Mix(const QColor& a, const QColor& b, double share) {
    return QColor::fromRgbF(static_cast<float>(a.redF() * (1 - share) + b.redF() * share),
                            static_cast<float>(a.greenF() * (1 - share) + b.greenF() * share),
                            static_cast<float>(a.blueF() * (1 - share) + b.blueF() * share));
}

bool IsDarkPalette(const QPalette& palette) {
    return palette.color(QPalette::Window).lightnessF() < palette.color(QPalette::WindowText).lightnessF();
}

QColor TintFor(const QPalette& palette, const QColor& lightTint) {
    if (!IsDarkPalette(palette))
        return lightTint;
    // 82% window colour, so the result stays as dark as the palette.
    return Mix(palette.color(QPalette::Window), lightTint, 0.18);
}

QColor SymbolColour(const QPalette& palette, QPalette::ColorRole onRole) {
    // Mostly text colour, softened a little towards the background, as the stock symbols are.
    return Mix(palette.color(TextRoleOn(onRole)), palette.color(onRole), 0.2);
}

} // namespace platform
