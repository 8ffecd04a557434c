/*
 * Adapts Qt images to DrawingSurface. The constructors reduce their argument to one opaque RGB32
 * QImage. Blit serves each band of rows from the picture's scan lines, from a box-mean shrink into
 * scratch, or from a cached smooth-scaled copy, padding with black where the rectangle leaves the
 * picture. The free functions wrap a QImage or a file name for the encoder.
 */
#include "jpeg/PictureSurface.h"

#include "jpeg/BoxShrink.h"

#include <QFile>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <climits>
#include <cstring>

namespace jpeg {

PictureSurface::PictureSurface(const QImage& picture) {
    SetPicture(picture);
}

PictureSurface::PictureSurface(const QPixmap& picture) {
    SetPicture(picture.toImage());
}

PictureSurface::PictureSurface(const QPaintDevice* device) {
    // A null device leaves picture_ null, so every Blit returns false.
    if (device == nullptr)
        return;
    if (device->devType() == QInternal::Image)
        SetPicture(*static_cast<const QImage*>(device));
    else if (device->devType() == QInternal::Pixmap)
        SetPicture(static_cast<const QPixmap*>(device)->toImage());
}

PictureSurface::PictureSurface(const QPainter& painter) : PictureSurface(painter.device()) {}

void PictureSurface::SetPicture(const QImage& picture) {
    if (picture.isNull())
        return;
    if (!picture.hasAlphaChannel()) {
        // RGB32 holds each pixel as 0xffRRGGBB, the word layout of Pixel, so scan lines can be
        // handed out directly.
        picture_ = picture.convertToFormat(QImage::Format_RGB32);
        return;
    }
    // A device context has no transparency: see-through parts show a white background.
    picture_ = QImage(picture.size(), QImage::Format_RGB32);
    // Drawing the picture over white blends partly transparent pixels with white.
    picture_.fill(Qt::white);
    QPainter painter(&picture_);
    painter.drawImage(0, 0, picture);
}

const QImage* PictureSurface::Scaled(const SourceRect& source, int destWidth, int destHeight) {
    const QRect from(source.left, source.top, source.width, source.height);
    const QSize to(destWidth, destHeight);
    // The stretch is redone only when the rectangle or the size changes, so later bands of the
    // same request reuse it.
    if (scaled_.isNull() || scaledFrom_ != from || scaledTo_ != to) {
        const QImage part = from == picture_.rect() ? picture_ : picture_.copy(from);
        scaled_ = part.scaled(to, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                      .convertToFormat(QImage::Format_RGB32);
        scaledFrom_ = from;
        scaledTo_ = to;
    }
    // A stretch that did not come out at the requested size, such as a null image, gives nullptr.
    return scaled_.size() == to ? &scaled_ : nullptr;
}

bool PictureSurface::Blit(const SourceRect& source, int destWidth, int destHeight, int firstRow, int rowCount,
                          Pixel* scratch, const Pixel** rows) {
    if (picture_.isNull() || source.width < 1 || source.height < 1 || destWidth < 1 || destHeight < 1)
        return false;
    // A rectangle whose far edge lies beyond the coordinate range has no pixels to give.
    if (static_cast<long long>(source.left) + source.width > INT_MAX ||
        static_cast<long long>(source.top) + source.height > INT_MAX || source.left == INT_MIN ||
        source.top == INT_MIN)
        return false;
    // The picture (or its stretch) and where the rectangle's top-left pixel lies in it.
    const QImage* pixels = &picture_;
    int originX = source.left, originY = source.top;
    if (destWidth != source.width || destHeight != source.height) {
        // A shrink by whole factors is a box mean, computed for just the rows asked for.
        const QRect from(source.left, source.top, source.width, source.height);
        const int kx = ShrinkFactor(source.width, destWidth), ky = ShrinkFactor(source.height, destHeight);
        // This path is taken only for whole factors on a rectangle inside the picture. ky must be
        // at most 4 because ShrinkBand's row array holds 4 source rows per output row. For
        // example, 1000 x 750 to 250 x 188 gives kx 4 and ky 4.
        if (picture_.rect().contains(from) && kx > 0 && ky > 0 && ky <= 4) {
            ShrinkBand(
                [&](int y) {
                    // y counts from the rectangle's top, and ShrinkBand has already held it below
                    // the rectangle's height.
                    return reinterpret_cast<const Pixel*>(picture_.constScanLine(from.top() + y)) + from.left();
                },
                from.width(), from.height(), kx, ky, destWidth, firstRow, rowCount, scratch);
            for (int r = 0; r < rowCount; ++r)
                rows[r] = scratch + static_cast<std::ptrdiff_t>(r) * destWidth;
            return true;
        }
        pixels = Scaled(source, destWidth, destHeight);
        if (pixels == nullptr)
            return false;
        // The stretch covers exactly the rectangle, so the rectangle's top-left is at the
        // stretch's origin.
        originX = originY = 0;
    }
    // Columns [x0, x1) of each row lie on the picture; the rest is black.
    const int x0 = static_cast<int>(std::clamp(-static_cast<long long>(originX), 0LL, 0LL + destWidth));
    // With originX -3, a picture 5 pixels wide and destWidth 10, x0 is 3 and x1 is 8. Columns 3 to
    // 7 then come from pixels 0 to 4.
    const int x1 = static_cast<int>(std::clamp(0LL + pixels->width() - originX, 0LL + x0, 0LL + destWidth));
    for (int r = 0; r < rowCount; ++r) {
        const long long y = 0LL + originY + firstRow + r;
        const bool onPicture = y >= 0 && y < pixels->height();
        const auto* line =
            onPicture ? reinterpret_cast<const Pixel*>(pixels->constScanLine(static_cast<int>(y))) : nullptr;
        if (onPicture && x0 == 0 && x1 == destWidth) {
            // A row lying wholly on the picture points into its scan line without copying. It
            // stays valid until picture_ or scaled_ changes.
            rows[r] = line + originX;
            continue;
        }
        Pixel* built = scratch + static_cast<std::ptrdiff_t>(r) * destWidth;
        // Zero is black, which covers the columns and rows outside the picture.
        std::fill(built, built + destWidth, Pixel{0});
        if (onPicture)
            std::copy(line + originX + x0, line + originX + x1, built + x0);
        rows[r] = built;
    }
    return true;
}

void SampleHDC(cJpeg& encoder, const QImage& picture, int width, int height, int left, int top) {
    // The surface lives only for this call, so the encoder samples it before the function returns.
    PictureSurface surface(picture);
    encoder.SampleHDC(surface, width, height, left, top);
}

int SaveFile(cJpeg& encoder, const QString& fileName) {
    // encodeName gives the name in Qt's local 8-bit file-name encoding, and the encoder's result
    // is returned unchanged.
    return encoder.SaveFile(QFile::encodeName(fileName).toStdString());
}

} // namespace jpeg
