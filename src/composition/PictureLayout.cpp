/*
 * Works out where a garment's picture lands inside its frame, then draws it there. With
 * KeepProportions the picture is fitted and centred. Otherwise it fills the frame, but a copy is
 * placed where it sits on the stored picture, with white bars around it unless it is cut out. The
 * same placement gives the pixels to decode, painting and off-screen rendering.
 */
#include "composition/PictureLayout.h"

#include <QPainter>
#include <cmath>

namespace {

bool Known(const QSize& size) {
    return size.isValid() && !size.isEmpty();
}

// A size of the given proportions fitted into frame and centred in it.
QRectF FitCentred(const QRectF& frame, const QSize& proportions) {
    // Proportions of 4 by 2 in a 100 by 100 frame give 100 by 50 at y 25.
    const QSizeF fitted = QSizeF(proportions).scaled(frame.size(), Qt::KeepAspectRatio);
    return QRectF(frame.x() + (frame.width() - fitted.width()) / 2,
                  frame.y() + (frame.height() - fitted.height()) / 2, fitted.width(), fitted.height());
}

// The whole pixels a rectangle covers, edges rounded to the nearest pixel boundary.
QRect Pixels(const QRectF& r) {
    // Rounding each edge rather than the size keeps neighbouring rectangles on shared boundaries:
    // left 10.4 and right 20.6 give 10 to 21, 11 pixels wide.
    const int left = int(std::lround(r.left()));
    const int top = int(std::lround(r.top()));
    return QRect(left, top, int(std::lround(r.right())) - left, int(std::lround(r.bottom())) - top);
}

} // namespace

QRect CopyPlaceOnStored(const QSize& stored, const QSize& copy) {
    // With either size unknown, the copy is taken to cover the whole stored picture.
    if (!Known(stored) || !Known(copy))
        return QRect(QPoint(0, 0), stored);
    // The same arithmetic as the import's encoding surface, so the photo lands on the same pixels.
    const QSize fitted = copy.scaled(stored, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    return QRect(QPoint((stored.width() - fitted.width()) / 2, (stored.height() - fitted.height()) / 2),
                 fitted);
}

PicturePlacement PlacePicture(const QRectF& frame, const PictureSizes& sizes, PictureMode mode) {
    PicturePlacement placement;
    placement.picture = frame;
    if (mode == PictureMode::KeepProportions) {
        const QSize proportions = PictureProportions(sizes, mode);
        if (Known(proportions))
            placement.picture = FitCentred(frame, proportions);
        return placement;
    }
    // Without a copy, or without the stored size to place it on, the picture fills the frame.
    if (!sizes.HasCopy() || !Known(sizes.stored))
        return placement;
    const QRect place = CopyPlaceOnStored(sizes.stored, sizes.copy);
    // Continuing the example, an 800 by 600 frame scales by 2 each way, putting the picture at (0,
    // 100), 800 by 400.
    const double sx = frame.width() / sizes.stored.width();
    const double sy = frame.height() / sizes.stored.height();
    placement.picture = QRectF(frame.x() + place.x() * sx, frame.y() + place.y() * sy, place.width() * sx,
                               place.height() * sy);
    placement.whiteBars = !sizes.cutOut;
    return placement;
}

QSize PictureProportions(const PictureSizes& sizes, PictureMode mode) {
    if (mode == PictureMode::KeepProportions)
        return sizes.HasCopy() ? sizes.copy : sizes.stored;
    return Known(sizes.stored) ? sizes.stored : sizes.copy;
}

QSize PicturePixelsNeeded(const QSize& framePixels, const PictureSizes& sizes, PictureMode mode) {
    const QRectF picture = PlacePicture(QRectF(QPointF(0, 0), QSizeF(framePixels)), sizes, mode).picture;
    // Sizes round up, so the decode is never smaller than the picture's place.
    return QSize(int(std::ceil(picture.width())), int(std::ceil(picture.height())));
}

void DrawPicture(QPainter& painter, const QRectF& frame, const QImage& image, const PictureSizes& sizes,
                 PictureMode mode) {
    if (image.isNull() || frame.isEmpty())
        return;
    const PicturePlacement placement = PlacePicture(frame, sizes, mode);
    if (placement.whiteBars)
        painter.fillRect(frame, Qt::white);
    painter.drawImage(placement.picture, image);
}

QImage RenderPicture(const QSize& pixels, const QImage& image, const PictureSizes& sizes, PictureMode mode) {
    QImage frame(pixels, QImage::Format_ARGB32_Premultiplied);
    // A null image comes back when the frame image cannot be made, for instance for an empty size.
    if (frame.isNull())
        return frame;
    frame.fill(Qt::transparent);
    if (image.isNull())
        return frame;
    const PicturePlacement placement = PlacePicture(QRectF(QPointF(0, 0), QSizeF(pixels)), sizes, mode);
    QPainter painter(&frame);
    if (placement.whiteBars)
        painter.fillRect(frame.rect(), Qt::white);
    const QRect target = Pixels(placement.picture);
    if (!target.isEmpty()) {
        // Scaled in one step with area sampling, which keeps a much reduced photo free of jagged edges.
        painter.drawImage(target.topLeft(),
                          image.size() == target.size()
                              ? image
                              : image.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    return frame;
}
