/*
 * Builds the stored forms of a garment's picture: the high-resolution JPEG copy, the PNG cut-out
 * copy and the Part photo column's bytes. JPEG bytes come from EncodePhoto writing a temporary
 * file that TakeFile reads back and deletes; PNG bytes are written straight into a memory buffer.
 */
#include "catalogue/PictureCopy.h"

#include "catalogue/PhotoImport.h"
#include "controls/ImageControl.h"
#include "platform/AppError.h"
#include "platform/AppGlobals.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

// Our encoder writes files only: each picture goes through this file and is read back.
QString CopyTempPath() {
    // DataPath when set, else the system temporary folder; the process id in the name keeps two
    // running processes from sharing the file.
    const QString folder = DataPath.isEmpty() ? QDir::tempPath() : DataPath;
    return folder + QStringLiteral("/tempcopy%1.jpg").arg(QCoreApplication::applicationPid());
}

QByteArray TakeFile(const QString& path) {
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    file.close();
    // The file is removed whether or not it could be read, so empty bytes mean a failed read.
    QFile::remove(path);
    return bytes;
}

} // namespace

QImage ReadUprightPhoto(const QString& file, int maxSide) {
    return ImageControl::ReadPicture(file, maxSide);
}

QByteArray EncodeJpegBytes(const QImage& picture) {
    if (picture.isNull())
        throw AppError(481, QStringLiteral("There is no picture to encode."));
    const QString target = CopyTempPath();
    EncodePhoto(picture, target);
    const QByteArray bytes = TakeFile(target);
    if (bytes.isEmpty())
        throw AppError(75, QStringLiteral("The encoded picture cannot be read back: ") + target);
    return bytes;
}

GarmentImage MakeHighResolutionCopy(const QImage& upright) {
    QImage picture = upright;
    // Only larger pictures are scaled: 4000 x 3000 becomes 1600 x 1200, while 1200 x 900 is kept
    // as it is.
    if (picture.width() > HighResolutionSide || picture.height() > HighResolutionSide)
        picture = picture.scaled(HighResolutionSide, HighResolutionSide, Qt::KeepAspectRatio,
                                 Qt::SmoothTransformation);
    GarmentImage copy;
    copy.bytes = EncodeJpegBytes(picture);
    // The stored size is the encoded picture's, after any scaling.
    copy.width = picture.width();
    copy.height = picture.height();
    copy.cutOut = false;
    return copy;
}

GarmentImage MakeCutOutCopy(const QImage& cutOut) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Fast compression: the picture is large and the gain of the slowest level is small.
    if (cutOut.isNull() || !cutOut.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG", 50))
        throw AppError(75, QStringLiteral("The cut-out cannot be encoded."));
    GarmentImage copy;
    copy.bytes = bytes;
    copy.width = cutOut.width();
    copy.height = cutOut.height();
    copy.cutOut = true;
    return copy;
}

QImage DecodeGarmentImage(const GarmentImage& image, int maxSide) {
    return ImageControl::ReadPictureData(image.bytes, maxSide);
}

QByteArray PartPhotoBytes(const QString& file, const QImage& upright) {
    const QString prepared = PreparePhotoFile(file, upright);
    // A temporary result is read and deleted; the user's own file is read in place and left where
    // it is.
    if (prepared == TempImagePath())
        return TakeFile(prepared);
    QFile stored(prepared);
    if (!stored.open(QIODevice::ReadOnly))
        throw AppError(75, QStringLiteral("The picture cannot be read: ") + file);
    return stored.readAll();
}

QByteArray PartPhotoBytes(const QImage& picture) {
    if (picture.isNull())
        throw AppError(481, QStringLiteral("There is no picture to encode."));
    const QString target = TempImagePath();
    EncodePhoto(MakeEncodingSurface(picture, EncodingSurfacePixels(EncodingSurfaceWidth, EncodingSurfaceHeight)),
                target);
    return TakeFile(target);
}
