#include "jpeg/PictureSurface.h"

#include <QFile>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cstring>

namespace jpeg {

PictureSurface::PictureSurface(const QImage& picture) { SetPicture(picture); }

PictureSurface::PictureSurface(const QPixmap& picture) { SetPicture(picture.toImage()); }

PictureSurface::PictureSurface(const QPaintDevice* device) {
    if (device == nullptr)
        return;
    if (device->devType() == QInternal::Image)
        SetPicture(*static_cast<const QImage*>(device));
    else if (device->devType() == QInternal::Pixmap)
        SetPicture(static_cast<const QPixmap*>(device)->toImage());
}

void PictureSurface::SetPicture(const QImage& picture) {
    if (picture.isNull())
        return;
    if (!picture.hasAlphaChannel()) {
        picture_ = picture.convertToFormat(QImage::Format_RGB32);
        return;
    }
    // A device context has no transparency: see-through parts show a white background.
    picture_ = QImage(picture.size(), QImage::Format_RGB32);
    picture_.fill(Qt::white);
    QPainter painter(&picture_);
    painter.drawImage(0, 0, picture);
}

namespace {

// Each pixel the rounded mean of a kx x ky box of the source (an exact shrink by whole factors).
QImage BoxShrink(const QImage& picture, const QRect& from, int kx, int ky) {
    QImage out(from.width() / kx, from.height() / ky, QImage::Format_RGB32);
    const int n = kx * ky;
    const int width = out.width(), height = out.height();
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<Pixel*>(out.scanLine(y));
        const Pixel* top = reinterpret_cast<const Pixel*>(picture.constScanLine(from.top() + y * ky)) + from.left();
        if (kx == 2 && ky == 2) {
            // Two channels per word: red and blue, then green (and the unused byte).
            const Pixel* below = reinterpret_cast<const Pixel*>(picture.constScanLine(from.top() + y * ky + 1)) +
                                 from.left();
            for (int x = 0; x < width; ++x) {
                const Pixel a = top[2 * x], b = top[2 * x + 1], c = below[2 * x], d = below[2 * x + 1];
                const Pixel rb = (a & 0xFF00FF) + (b & 0xFF00FF) + (c & 0xFF00FF) + (d & 0xFF00FF) + 0x20002;
                const Pixel g = ((a >> 8) & 0xFF) + ((b >> 8) & 0xFF) + ((c >> 8) & 0xFF) + ((d >> 8) & 0xFF) + 2;
                line[x] = 0xFF000000u | ((rb >> 2) & 0xFF00FF) | ((g << 6) & 0xFF00);
            }
            continue;
        }
        for (int x = 0; x < width; ++x) {
            int r = 0, g = 0, b = 0;
            for (int j = 0; j < ky; ++j) {
                const Pixel* src =
                    reinterpret_cast<const Pixel*>(picture.constScanLine(from.top() + y * ky + j)) + from.left() + x * kx;
                for (int i = 0; i < kx; ++i) {
                    r += qRed(src[i]);
                    g += qGreen(src[i]);
                    b += qBlue(src[i]);
                }
            }
            line[x] = qRgb((r + n / 2) / n, (g + n / 2) / n, (b + n / 2) / n);
        }
    }
    return out;
}

} // namespace

const QImage* PictureSurface::Scaled(const SourceRect& source, int destWidth, int destHeight) {
    const QRect from(source.left, source.top, source.width, source.height);
    const QSize to(destWidth, destHeight);
    if (scaled_.isNull() || scaledFrom_ != from || scaledTo_ != to) {
        const int kx = from.width() / destWidth, ky = from.height() / destHeight;
        if (picture_.rect().contains(from) && kx * destWidth == from.width() && ky * destHeight == from.height()) {
            scaled_ = BoxShrink(picture_, from, kx, ky);
        } else {
            const QImage part = from == picture_.rect() ? picture_ : picture_.copy(from);
            scaled_ = part.scaled(to, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                          .convertToFormat(QImage::Format_RGB32);
        }
        scaledFrom_ = from;
        scaledTo_ = to;
    }
    return scaled_.size() == to ? &scaled_ : nullptr;
}

bool PictureSurface::Blit(const SourceRect& source, int destWidth, int destHeight, int firstRow, int rowCount,
                          Pixel* scratch, const Pixel** rows) {
    if (picture_.isNull() || source.width < 1 || source.height < 1 || destWidth < 1 || destHeight < 1)
        return false;
    // The picture (or its stretch) and where the rectangle's top-left pixel lies in it.
    const QImage* pixels = &picture_;
    int originX = source.left, originY = source.top;
    if (destWidth != source.width || destHeight != source.height) {
        pixels = Scaled(source, destWidth, destHeight);
        if (pixels == nullptr)
            return false;
        originX = originY = 0;
    }
    // Columns [x0, x1) of each row lie on the picture; the rest is black.
    const int x0 = std::clamp(-originX, 0, destWidth);
    const int x1 = std::clamp(pixels->width() - originX, x0, destWidth);
    for (int r = 0; r < rowCount; ++r) {
        const int y = originY + firstRow + r;
        const bool onPicture = y >= 0 && y < pixels->height();
        const auto* line = onPicture ? reinterpret_cast<const Pixel*>(pixels->constScanLine(y)) : nullptr;
        if (onPicture && x0 == 0 && x1 == destWidth) {
            rows[r] = line + originX;
            continue;
        }
        Pixel* built = scratch + static_cast<std::ptrdiff_t>(r) * destWidth;
        std::fill(built, built + destWidth, Pixel{0});
        if (onPicture)
            std::copy(line + originX + x0, line + originX + x1, built + x0);
        rows[r] = built;
    }
    return true;
}

void SampleHDC(cJpeg& encoder, const QImage& picture, int width, int height, int left, int top) {
    PictureSurface surface(picture);
    encoder.SampleHDC(surface, width, height, left, top);
}

int SaveFile(cJpeg& encoder, const QString& fileName) {
    return encoder.SaveFile(QFile::encodeName(fileName).toStdString());
}

} // namespace jpeg
