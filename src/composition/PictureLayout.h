#pragma once
// How a garment's picture is drawn inside its frame, on the canvas, in the preview and on paper.
//
// A garment has its stored picture (Cloth.Photo: the photo fitted into the import's encoding
// surface and centred on white, so it carries white bars) and may have a high-resolution copy of
// the whole photo (table ClothImage), possibly cut out of its background with transparency.
//
// Filling the frame (the default), the frame shows the stored picture stretched to the frame's
// size. Drawn from the copy it shows the same: the photo where the stored picture has it, white
// where the stored picture has its bars, only sharp; a cut-out leaves bars and background
// transparent. Keeping proportions, the picture (the copy when there is one) is fitted into the
// frame without distortion and centred, the rest of the frame left transparent.
#include <QImage>
#include <QRectF>
#include <QSize>

class QPainter;

enum class PictureMode { FillFrame, KeepProportions };

// What is known of a garment's pictures without decoding them (pixels).
struct PictureSizes {
    QSize stored;        // the stored picture, upright; invalid when it has none that can be read
    QSize copy;          // the high-resolution copy; invalid when there is none (or it is not used)
    bool cutOut = false; // the copy has a transparent background

    bool HasCopy() const { return copy.isValid() && !copy.isEmpty(); }
    // The same sizes with the copy left out: drawing from the stored picture.
    PictureSizes WithoutCopy() const { return PictureSizes{stored, QSize(), false}; }
};

struct PicturePlacement {
    QRectF picture;         // where the picture drawn (the copy, else the stored one) goes
    bool whiteBars = false; // the frame is painted white first (the stored picture's bars)
};

// Where the photo sits on the stored picture: the copy's size fitted into the stored picture's
// size keeping proportions and centred, as the import placed it on its encoding surface.
QRect CopyPlaceOnStored(const QSize& stored, const QSize& copy);

// Where the picture goes inside frame.
PicturePlacement PlacePicture(const QRectF& frame, const PictureSizes& sizes, PictureMode mode);

// The proportions a resize with Shift keeps: those of the picture as the mode draws it (the stored
// picture filling the frame, the copy keeping proportions). Invalid when nothing is known.
QSize PictureProportions(const PictureSizes& sizes, PictureMode mode);

// The pixels of image worth having for a frame of framePixels: the size its picture is drawn at.
QSize PicturePixelsNeeded(const QSize& framePixels, const PictureSizes& sizes, PictureMode mode);

// Draws image (the copy when sizes has one, else the stored picture) into frame with the painter
// as it is set up (a printer gets the image at its full resolution).
void DrawPicture(QPainter& painter, const QRectF& frame, const QImage& image, const PictureSizes& sizes,
                 PictureMode mode);

// The frame of the given pixel size as the screen shows it: image scaled smoothly to the place
// the mode gives it, on white bars or transparency.
QImage RenderPicture(const QSize& pixels, const QImage& image, const PictureSizes& sizes, PictureMode mode);
