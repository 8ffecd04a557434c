#pragma once
// Stored positions and sizes are twips (1/1440 inch); widgets work in pixels. Convert at the edge
// with these, at the screen's logical DPI (15 twips per pixel at 96 DPI).
#include <QPoint>
#include <QRect>
#include <QSize>

namespace platform {

double TwipsPerPixelX();
double TwipsPerPixelY();
int TwipsToPixelsX(int twips);
int TwipsToPixelsY(int twips);
int PixelsToTwipsX(int pixels);
int PixelsToTwipsY(int pixels);
QRect TwipsToPixels(const QRect& twips);
QRect PixelsToTwips(const QRect& pixels);

} // namespace platform
