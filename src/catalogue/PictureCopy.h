#pragma once
// The high-resolution copy of a garment's photo (table ClothImage, GarmentImageStore): the whole
// photo, upright by its EXIF orientation, its longer side at most HighResolutionSide pixels (never
// enlarged), without bars, encoded by our encoder at quality 90; or, once the background has been
// removed, the garment alone as a PNG with transparency.
#include "catalogue/GarmentImageStore.h"

#include <QByteArray>
#include <QImage>
#include <QString>

inline constexpr int HighResolutionSide = 1600;

// A picture file read upright, its longer side at most maxSide pixels (never enlarged); a null
// image when the file is not a readable picture.
QImage ReadUprightPhoto(const QString& file, int maxSide = HighResolutionSide);

// The picture as JPEG bytes from our encoder (quality 90, luminance 2 x 2, chrominance 1 x 1);
// transparent parts become white. Throws AppError when it cannot be encoded.
QByteArray EncodeJpegBytes(const QImage& picture);

// The high-resolution copy of an upright photo (scaled down to HighResolutionSide when larger).
GarmentImage MakeHighResolutionCopy(const QImage& upright);
// A cut-out as stored: PNG bytes with its transparency, CutOut set.
GarmentImage MakeCutOutCopy(const QImage& cutOut);
// The stored copy as a picture (at most maxSide on its longer side); null when unreadable.
QImage DecodeGarmentImage(const GarmentImage& image, int maxSide = HighResolutionSide);

// The bytes the Part's photo column receives for a picture file, as the garment editor stores them:
// the file itself when it may be stored as it is, else the upright picture re-encoded on the
// encoding surface. Throws AppError when neither is possible.
QByteArray PartPhotoBytes(const QString& file, const QImage& upright);
// The Part's photo for a picture that has no file (a cut-out, a restored original, a pasted
// picture): always re-encoded on the encoding surface.
QByteArray PartPhotoBytes(const QImage& picture);
