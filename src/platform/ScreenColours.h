#pragma once
// Colours on screen come from the palette, which follows the desktop's light or dark scheme.
// These help where a window wants a colour of its own on top of it.
#include <QColor>
#include <QPalette>

namespace platform {

// a with share (0..1) of b mixed in.
QColor Mix(const QColor& a, const QColor& b, double share);

// A palette whose window is darker than its text: the desktop's dark scheme.
bool IsDarkPalette(const QPalette& palette);

// A background tint chosen for light windows, as it reads with the palette: the tint itself on a
// light palette; on a dark one the window colour with a little of the tint's hue, so the
// palette's text keeps reading on it.
QColor TintFor(const QPalette& palette, const QColor& lightTint);

// The colour that reads on the palette's window between its text and its window: for a drawn
// picture such as an arrow or a button symbol.
QColor SymbolColour(const QPalette& palette, QPalette::ColorRole onRole = QPalette::Window);

} // namespace platform
