/*
 * Draws one picture over a checkerboard, either fitted to the widget or at a held zoom, and offset
 * by a pan from the centred position. While fitted_ is set, the zoom is worked out again from the
 * widget's size on each call. Origin() turns the zoom and pan_ into the point where the picture's
 * corner is drawn. ZoomAbout keeps one screen point over the same picture pixel, and ClampPan then
 * keeps the picture against the window's edges. The wheel, a drag and the keys feed zoom_ and pan_
 * through these, and each change ends with update().
 */
#include "catalogue/PictureView.h"

#include "platform/ScreenColours.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {
// Light and a little darker squares on a light palette, dark and a little lighter on a dark one.
QBrush Checkerboard(const QPalette& palette) {
    const QColor base = palette.color(QPalette::Base);
    // The second colour is one fifth of the way from the base colour toward the text colour, so it
    // contrasts in either light or dark palettes.
    const QColor other = platform::Mix(base, palette.color(QPalette::Text), 0.2);
    QPixmap tile(16, 16);
    tile.fill(base);
    QPainter painter(&tile);
    // Filling the top-left and bottom-right 8x8 quarters of the 16x16 tile makes a checkerboard
    // once the brush repeats the tile.
    painter.fillRect(0, 0, 8, 8, other);
    painter.fillRect(8, 8, 8, 8, other);
    return QBrush(tile);
}
} // namespace

PictureView::PictureView(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(120, 120);
    setCursor(Qt::OpenHandCursor);
}

void PictureView::SetPicture(const QImage& picture) {
    picture_ = picture;
    Fit();
}

double PictureView::FitZoom() const {
    // With no picture or a zero-sized widget there is no ratio to take, so 1.0 stands in and no
    // division by zero happens.
    if (picture_.isNull() || width() <= 0 || height() <= 0)
        return 1.0;
    // The smaller of the two ratios makes the whole picture fit: a 400x300 widget and an 800x400
    // picture give min(0.5, 0.75) = 0.5.
    return std::min(static_cast<double>(width()) / picture_.width(),
                    static_cast<double>(height()) / picture_.height());
}

double PictureView::Zoom() const {
    // While fitted, the zoom follows every resize, because it is computed from width() and
    // height() on each call.
    return fitted_ ? FitZoom() : zoom_;
}

void PictureView::Fit() {
    fitted_ = true;
    pan_ = QPointF();
    update();
}

void PictureView::SetZoom(double zoom) {
    ZoomAbout(zoom, QPointF(width() / 2.0, height() / 2.0));
}

void PictureView::ZoomBy(double factor) {
    SetZoom(Zoom() * factor);
}

void PictureView::ZoomAbout(double zoom, const QPointF& anchor) {
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    const double old = Zoom();
    // The picture point under the anchor stays under it.
    const QPointF picturePoint = (anchor - Origin()) / old;
    // fitted_ goes false first so that Zoom() returns zoom_. pan_ is zeroed so that Origin() gives
    // the centred corner at the new zoom, from which the pan that holds the anchor is derived.
    fitted_ = false;
    zoom_ = zoom;
    pan_ = QPointF();
    pan_ = anchor - picturePoint * zoom - Origin();
    ClampPan();
    update();
}

QPointF PictureView::Origin() const {
    const double zoom = Zoom();
    return QPointF((width() - picture_.width() * zoom) / 2.0, (height() - picture_.height() * zoom) / 2.0) + pan_;
}

void PictureView::ClampPan() {
    // A picture larger than the window may be moved until its edge meets the window's; a smaller
    // one stays centred.
    const double zoom = Zoom();
    // The spare room is half the overhang: a picture 1000 pixels wide at zoom 1 in a 600-pixel
    // widget gives 200, so pan x stays within -200..200. A narrower picture gives 0 and stays
    // centred.
    const double spareX = std::max(0.0, (picture_.width() * zoom - width()) / 2.0);
    const double spareY = std::max(0.0, (picture_.height() * zoom - height()) / 2.0);
    pan_.setX(std::clamp(pan_.x(), -spareX, spareX));
    pan_.setY(std::clamp(pan_.y(), -spareY, spareY));
}

void PictureView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Dark));
    if (picture_.isNull())
        return;
    const double zoom = Zoom();
    const QRectF target(Origin(), QSizeF(picture_.width() * zoom, picture_.height() * zoom));
    painter.fillRect(target, Checkerboard(palette()));
    // Smooth scaling is used only below 2x, so enlarged pixels stay sharp, as squares.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, zoom < 2.0);
    painter.drawImage(target, picture_);
}

void PictureView::wheelEvent(QWheelEvent* event) {
    // One wheel notch is 120 units, so one notch zooms by 1.25 and two notches back zoom by
    // 1.25^-2 = 0.64. A purely horizontal scroll gives 0 and changes nothing.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps != 0)
        ZoomAbout(Zoom() * std::pow(1.25, steps), event->position());
    event->accept();
}

void PictureView::mousePressEvent(QMouseEvent* event) {
    dragFrom_ = event->position();
    setCursor(Qt::ClosedHandCursor);
}

void PictureView::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton))
        return;
    if (fitted_) {
        // A drag out of the fitted view freezes the current fit zoom in zoom_, so a later resize
        // no longer rescales the picture.
        zoom_ = FitZoom();
        fitted_ = false;
    }
    // The pan moves by the pointer's step since the last event, and dragFrom_ then advances, so
    // the steps add up to the whole drag.
    pan_ += event->position() - dragFrom_;
    dragFrom_ = event->position();
    ClampPan();
    update();
}

void PictureView::mouseReleaseEvent(QMouseEvent*) {
    setCursor(Qt::OpenHandCursor);
}

void PictureView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        ZoomBy(1.25);
        break;
    case Qt::Key_Minus:
        ZoomBy(0.8);
        break;
    case Qt::Key_0:
        Fit();
        break;
    case Qt::Key_1:
        SetZoom(1.0);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}
