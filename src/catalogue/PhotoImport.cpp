/*
 * Turns a chosen picture file into the file whose bytes are stored. PreparePhotoFile asks
 * PhotoNeedsEncoding whether the file may be kept as it is and then checks that it reads back as a
 * picture. Otherwise it sizes the encoding surface from twips, draws the shown picture fitted and
 * centred on white, and has EncodePhoto write it to the temporary JPEG path. ChoosePictureFile
 * supplies the file through an open dialog.
 */
#include "catalogue/PhotoImport.h"

#include "controls/ImageControl.h"
#include "core/CommonDlg.h"
#include "jpeg/PictureSurface.h"
#include "jpeg/cJpeg.h"
#include "platform/AppError.h"
#include "platform/AppGlobals.h"
#include "platform/Twips.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <cmath>

namespace {
// The picture files offered: the classic ones first, then what else the image readers take.
const QString PictureFilter =
    QStringLiteral("Graphic Files|*.bmp;*.gif;*.jpg;*.wmf;*.ico;*.jpeg;*.png;*.webp;*.tif;*.tiff");
} // namespace

QString ChoosePictureFile(QWidget* owner) {
    CommonDlg dialog;
    dialog.DialogTitle = QStringLiteral("Open");
    dialog.CancelError = false;
    dialog.Filter = PictureFilter;
    dialog.DefaultExt = QString();
    dialog.FLAGS = 0;
    dialog.hOwner = owner;
    dialog.ShowOpen();
    // FLAGS is cleared before the dialog shows, so a FLAGS still 0 afterwards counts as no choice
    // even when a name is present.
    if (dialog.FileName.isEmpty() || dialog.FLAGS == 0)
        return QString();
    return dialog.FileName;
}

bool PhotoNeedsEncoding(const QString& fileName) {
    const QString name = fileName.trimmed();
    // Only the last three letters count, in any case: "photo.jpg" and "PHOTO.JPG" pass, while
    // "photo.jpeg" ends in "PEG" and is re-encoded.
    if (name.right(3).toUpper() != QLatin1String("JPG"))
        return true;
    // A missing file reports size 0 and so passes here; the read-back in PreparePhotoFile refuses
    // it.
    return QFileInfo(name).size() > MaxStoredAsIsBytes;
}

QString TempImagePath() {
    return DataPath + QStringLiteral("/tempimage.jpg");
}

QSize EncodingSurfacePixels(double widthTwips, double heightTwips) {
    // lround rounds halves away from zero; the max below keeps tiny or zero twips from giving an
    // empty or negative size.
    const int w = int(std::lround(widthTwips / platform::TwipsPerPixelX())) - 2;
    const int h = int(std::lround(heightTwips / platform::TwipsPerPixelY())) - 2;
    return QSize(std::max(w, 1), std::max(h, 1));
}

QImage MakeEncodingSurface(const QImage& picture, const QSize& size) {
    QImage surface(size, QImage::Format_RGB32);
    surface.fill(Qt::white);
    if (picture.isNull())
        return surface;
    // KeepAspectRatio gives the largest size that fits: a 1000 x 2000 picture on 239 x 268 becomes
    // 134 x 268, placed at x = (239 - 134) / 2 = 52. expandedTo keeps a very thin picture from
    // scaling to zero width.
    const QSize fitted = picture.size().scaled(size, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    const QRect target(QPoint((size.width() - fitted.width()) / 2, (size.height() - fitted.height()) / 2),
                       fitted);
    QPainter painter(&surface);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Transparent parts of the picture show the white surface.
    painter.drawImage(target, picture.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return surface;
}

void EncodePhoto(const QImage& surface, const QString& target) {
    // The encoder never overwrites a file.
    if (QFile::exists(target) && !QFile::remove(target))
        throw AppError(75, QStringLiteral("The file cannot be replaced: ") + target);
    // On an encoder error the partly written file is removed and the error passes on as AppError
    // with the encoder's number and text.
    try {
        jpeg::cJpeg encoder;
        encoder.Quality(90);
        encoder.SetSamplingFrequencies(2, 2, 1, 1, 1, 1);
        jpeg::SampleHDC(encoder, surface, surface.width(), surface.height(), 0, 0);
        // A nonzero result from SaveFile counts as a failed write.
        if (jpeg::SaveFile(encoder, target) != 0)
            throw AppError(75, QStringLiteral("The file cannot be written: ") + target);
    } catch (const jpeg::JpegError& e) {
        QFile::remove(target);
        throw AppError(e.Number(), QString::fromStdString(e.what()));
    }
}

QString PreparePhotoFile(const QString& chosenFile, const QImage& shownPicture, double surfaceWidthTwips,
                         double surfaceHeightTwips) {
    const QString file = chosenFile.trimmed();
    if (!PhotoNeedsEncoding(file)) {
        // Stored byte for byte, so it must read back as a picture.
        if (ImageControl::ReadPicture(file).isNull())
            throw AppError(481, QStringLiteral("The picture cannot be read: ") + file);
        return file;
    }
    // A file that must be encoded is re-encoded from the picture already decoded for display, not
    // from the file; a null one means it could not be read.
    if (shownPicture.isNull())
        throw AppError(481, QStringLiteral("The picture cannot be read: ") + file);
    // Always the same path, so each encoding replaces the one before.
    const QString target = TempImagePath();
    EncodePhoto(
        MakeEncodingSurface(shownPicture, EncodingSurfacePixels(surfaceWidthTwips, surfaceHeightTwips)),
        target);
    return target;
}
