#pragma once
// Widgets placed in twips. The twips last set are kept with the widget, so reading them back gives
// exactly what was set (a stored canvas placement comes back unchanged), while the widget itself
// sits on whole pixels. A widget that other code has moved or resized in pixels reads back as its
// pixel geometry converted to twips.
#include <QRect>

class QWidget;

// Left, top, width and height of the widget in its parent, in twips.
QRect TwipsRect(const QWidget* widget);
int TwipsLeft(const QWidget* widget);
int TwipsTop(const QWidget* widget);
int TwipsWidth(const QWidget* widget);
int TwipsHeight(const QWidget* widget);

// Places the widget; a negative width or height, or a place far beyond any screen, places nothing
// and returns false.
bool SetTwipsRect(QWidget* widget, const QRect& twips);
bool SetTwipsRect(QWidget* widget, int left, int top, int width, int height);
bool SetTwipsLeft(QWidget* widget, int left);
bool SetTwipsTop(QWidget* widget, int top);
bool SetTwipsWidth(QWidget* widget, int width);
bool SetTwipsHeight(QWidget* widget, int height);

// The pixel rectangle of a twips rectangle, converted edge by edge so that neighbouring rectangles
// meet without a gap.
QRect PixelRectOfTwips(const QRect& twips);
