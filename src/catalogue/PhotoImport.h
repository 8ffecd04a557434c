#pragma once
// Photo import: choosing a picture file for a garment, and turning the chosen file into the bytes
// that are stored. Small JPEG files are stored as they are; every other picture is re-encoded into
// a small baseline JPEG, DataPath + "/tempimage.jpg", at quality 90 with luminance sampled 2 x 2
// and each chrominance 1 x 1.
//
// The encoding surface is the editor's hidden picture box: 3612 x 4044 twips by design, encoded at
// its size in screen pixels less 2 on each axis (239 x 268 at 15 twips per pixel). The picture is
// fitted into it keeping its proportions and centred on white, so the whole garment is kept
// rather than a crop of the picture's top-left corner.
#include <QImage>
#include <QSize>
#include <QString>

class QWidget;

// Files at most this size whose names end in "JPG" are stored byte for byte.
inline constexpr qint64 MaxStoredAsIsBytes = 100000;
// The encoding surface's design size in twips.
inline constexpr double EncodingSurfaceWidth = 3612;
inline constexpr double EncodingSurfaceHeight = 4044;

// The open dialog of the photo commands ("Open", picture files). Returns the chosen file, or ""
// when the user cancelled.
QString ChoosePictureFile(QWidget* owner);

// True when the file must be re-encoded: its name (trimmed) does not end in "JPG" in any case, or
// the file is larger than MaxStoredAsIsBytes.
bool PhotoNeedsEncoding(const QString& fileName);

// DataPath + "/tempimage.jpg".
QString TempImagePath();

// The pixel size the encoder samples from a surface of the given twips: each side at the screen's
// twips per pixel, rounded, less 2.
QSize EncodingSurfacePixels(double widthTwips, double heightTwips);

// The picture drawn onto a white surface of the given size, scaled to fit keeping its proportions
// and centred.
QImage MakeEncodingSurface(const QImage& picture, const QSize& size);

// Encodes the surface into a baseline JPEG file at the target path (an existing file is replaced).
// Throws AppError when it cannot be written.
void EncodePhoto(const QImage& surface, const QString& target);

// The file whose bytes are stored for a chosen photo file: the file itself when it may be stored as
// it is, else TempImagePath() holding the shown picture re-encoded on the encoding surface (size in
// twips). Throws AppError when the chosen file is not a readable picture, or the encoding fails, so
// that nothing which cannot be shown again is ever stored.
QString PreparePhotoFile(const QString& chosenFile, const QImage& shownPicture,
                         double surfaceWidthTwips = EncodingSurfaceWidth,
                         double surfaceHeightTwips = EncodingSurfaceHeight);
