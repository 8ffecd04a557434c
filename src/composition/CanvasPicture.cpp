/*
 * An ImageControl that caches its drawing. paintEvent renders the picture once into rendered_ at
 * the widget's device-pixel size through RenderPicture, and reuses it until SetArt, SetMode or a
 * size change makes it stale.
 */
#include "composition/CanvasPicture.h"

#include <QPainter>
#include <cmath>

CanvasPicture::CanvasPicture(QWidget* parent) : ImageControl(parent) {
    SetStretch(true);
}

void CanvasPicture::SetArt(const QImage& image, const PictureSizes& sizes) {
    sizes_ = sizes;
    renderedCurrent_ = false;
    SetPicture(image);
}

void CanvasPicture::ClearArt() {
    SetArt(QImage(), PictureSizes());
}

void CanvasPicture::SetMode(PictureMode mode) {
    if (mode == mode_)
        return;
    mode_ = mode;
    renderedCurrent_ = false;
    update();
}

void CanvasPicture::paintEvent(QPaintEvent*) {
    if (!HasPicture() || width() <= 0 || height() <= 0)
        return;
    const qreal ratio = devicePixelRatioF();
    // Size in device pixels: for example, a 200×150 widget at ratio 1.5 renders 300×225.
    const QSize pixels(int(std::lround(width() * ratio)), int(std::lround(height() * ratio)));
    if (!renderedCurrent_ || rendered_.size() != pixels) {
        rendered_ = RenderPicture(pixels, Picture(), sizes_, mode_);
        // The ratio lets the painter draw the device-pixel image at the widget's logical size.
        rendered_.setDevicePixelRatio(ratio);
        renderedCurrent_ = true;
    }
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), rendered_);
}
