#pragma once
// A QImage, QPixmap or other paint device as the drawing surface the encoder samples: block copy
// at equal size, Qt's smooth scaling in place of the halftone stretch.
#include "jpeg/DrawingSurface.h"
#include "jpeg/cJpeg.h"

#include <QImage>
#include <QRect>
#include <QString>

class QPaintDevice;
class QPainter;
class QPixmap;

namespace jpeg {

class PictureSurface : public DrawingSurface {
public:
    explicit PictureSurface(const QImage& picture);
    explicit PictureSurface(const QPixmap& picture);
    // Images and pixmaps give their pixels; other devices give none (the planes stay empty).
    explicit PictureSurface(const QPaintDevice* device);
    // The device a painter draws on, as drawn so far.
    explicit PictureSurface(const QPainter& painter);

    bool Blit(const SourceRect& source, int destWidth, int destHeight, int firstRow, int rowCount,
              Pixel* scratch, const Pixel** rows) override;

private:
    void SetPicture(const QImage& picture);
    const QImage* Scaled(const SourceRect& source, int destWidth, int destHeight);

    QImage picture_; // opaque 32-bit pixels
    QImage scaled_;  // the last stretch, kept for the next band and for components of the same size
    QRect scaledFrom_;
    QSize scaledTo_;
};

// Samples `picture` (width x height at left, top) into the encoder.
void SampleHDC(cJpeg& encoder, const QImage& picture, int width, int height, int left = 0, int top = 0);
// SaveFile with a path in Qt's terms.
int SaveFile(cJpeg& encoder, const QString& fileName);

} // namespace jpeg
