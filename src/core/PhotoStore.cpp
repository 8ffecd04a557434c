#include "core/PhotoStore.h"

#include "controls/ImageControl.h"
#include "platform/AppGlobals.h"
#include "platform/Twips.h"
#include "storage/Recordset.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThreadPool>
#include <algorithm>
#include <cmath>

namespace {

// The margin kept free on every side of a fit box.
constexpr double FitMargin = 10;

// Removes the temporary photo file when made and again when gone, so neither a leftover of an
// earlier run nor a failed load leaves it behind.
class TempPhotoFile {
public:
    TempPhotoFile() : path_(PhotoTempFilePath()) { QFile::remove(path_); }
    ~TempPhotoFile() { QFile::remove(path_); }
    TempPhotoFile(const TempPhotoFile&) = delete;
    TempPhotoFile& operator=(const TempPhotoFile&) = delete;
    const QString& path() const { return path_; }

private:
    QString path_;
};

enum class StoredPhoto { Loaded, None, Failed };

// Loads the bytes of a stored photo into the control at its natural size (Stretch off), through
// the temporary file.
StoredPhoto loadPhotoBytes(ImageControl* image, const QByteArray& bytes) {
    const TempPhotoFile temp;
    image->SetStretch(false);
    if (bytes.size() <= 2) {
        image->ClearPicture();
        return StoredPhoto::None;
    }
    QFile file(temp.path());
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return StoredPhoto::Failed;
    file.close();
    return image->LoadPicture(temp.path()) ? StoredPhoto::Loaded : StoredPhoto::Failed;
}

// Loads the stored photo of the current row into the control at its natural size (Stretch off).
StoredPhoto loadStoredPhoto(ImageControl* image, Recordset& rs, const QString& column) {
    if (!image || !rs.IsOpen() || rs.EOF() || rs.BOF())
        return StoredPhoto::Failed;
    try {
        // The whole value in one piece, however often the row's photo has been read before; a
        // value of 2 bytes or fewer is not read at all.
        const QByteArray bytes = rs.ActualSize(column) <= 2 ? QByteArray() : rs.Value(column).toByteArray();
        return loadPhotoBytes(image, bytes);
    } catch (...) {
        return StoredPhoto::Failed;
    }
}

bool boxFits(double boxHeight, double boxWidth) {
    return boxHeight > 2 * FitMargin && boxWidth > 2 * FitMargin;
}

// The longer side, in pixels, of the photo as fitted into the box at the screen's pixel ratio: the
// size it is held at, so that painting it scales nothing. The photo's own size caps it.
int shownSide(const QSize& natural, double boxHeight, double boxWidth, double pixelRatio) {
    if (!natural.isValid() || natural.isEmpty())
        return ImageControl::MaxPicturePixels;
    const double scale = std::min((boxWidth - 2 * FitMargin) / platform::TwipsPerPixelX() / natural.width(),
                                  (boxHeight - 2 * FitMargin) / platform::TwipsPerPixelY() / natural.height());
    const int side = std::max(natural.width(), natural.height());
    return std::clamp(static_cast<int>(std::ceil(side * scale * std::max(pixelRatio, 1.0))), 1, side);
}

// Rounds half to even, then divides by 2 dropping the fraction.
long halfOfRounded(double value) {
    return std::lrint(value) / 2;
}

} // namespace

QString PhotoTempFilePath() {
    const int digit = QRandomGenerator::global()->bounded(2);
    return DataPath + QStringLiteral("/tmp") + QString::number(digit) + QStringLiteral("2341KLZX.dat");
}

bool FitPicture(ImageControl* image, double boxHeight, double boxWidth) {
    if (!image || !image->HasPicture() || !boxFits(boxHeight, boxWidth))
        return false;
    boxHeight -= 2 * FitMargin;
    boxWidth -= 2 * FitMargin;
    const double h = image->NaturalHeight();
    const double w = image->NaturalWidth();
    const double rh = h / boxHeight;
    const double rw = w / boxWidth;
    image->SetStretch(true);
    if (rh > rw) {
        const double width = w / rh;
        image->Move(double(halfOfRounded(boxWidth - width) + FitMargin), FitMargin, width, h / rh);
    } else {
        const double height = h / rw;
        image->Move(FitMargin, double(halfOfRounded(boxHeight - height) + FitMargin), w / rw, height);
    }
    image->SetVisible(true);
    return true;
}

bool ShowPhotoFit(ImageControl* image, Recordset& rs, const QString& column, double boxHeight,
                  double boxWidth) {
    if (!boxFits(boxHeight, boxWidth))
        return false;
    if (loadStoredPhoto(image, rs, column) != StoredPhoto::Loaded)
        return false;
    return FitPicture(image, boxHeight, boxWidth);
}

PendingPhoto::PendingPhoto(const ImageControl* image, const QByteArray& photo, double boxHeight, double boxWidth)
    : boxHeight_(boxHeight), boxWidth_(boxWidth) {
    if (!image || !boxFits(boxHeight, boxWidth))
        return;
    if (photo.size() <= 2) {
        state_ = State::None;
        return;
    }
    // Decoded straight from the bytes at the size the box shows it: a photo several times the box's
    // size decodes at a half, a quarter or an eighth of it, which is most of its cost, and the
    // rest of the way is scaled there too.
    state_ = State::Decoding;
    auto decode = [photo, boxHeight, boxWidth, ratio = image->devicePixelRatioF(), result = result_] {
        result->set_value(ImageControl::ReadPictureData(photo, [&](const QSize& natural) {
            return shownSide(natural, boxHeight, boxWidth, ratio);
        }));
    };
    // On a spare thread while the caller goes on; on this one when none is free.
    if (!QThreadPool::globalInstance()->tryStart(decode))
        decode();
}

bool PendingPhoto::Show(ImageControl* image) {
    if (!image || state_ == State::Refused)
        return false;
    image->SetStretch(false);
    if (state_ == State::None) {
        image->ClearPicture();
        return false;
    }
    state_ = State::Refused; // shown once
    const QImage picture = result_->get_future().get();
    if (picture.isNull())
        return false;
    image->SetPicture(picture);
    return FitPicture(image, boxHeight_, boxWidth_);
}

bool ShowPhotoFit(ImageControl* image, const QByteArray& photo, double boxHeight, double boxWidth) {
    return PendingPhoto(image, photo, boxHeight, boxWidth).Show(image);
}

bool ShowPhoto(ImageControl* image, Recordset& rs, const QString& column) {
    if (loadStoredPhoto(image, rs, column) != StoredPhoto::Loaded)
        return false;
    image->SetVisible(true);
    return true;
}

bool StorePhoto(const QString& filePath, Recordset& rs, const QString& column) {
    if (filePath.isEmpty() || !QFileInfo(filePath).isFile() || !rs.IsOpen() || rs.EOF() || rs.BOF())
        return false;
    try {
        QFile file(filePath);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray bytes = file.readAll();
        if (bytes.isEmpty() || bytes.size() != file.size())
            return false;
        rs.AppendChunk(column, bytes);
        return true;
    } catch (...) {
        return false;
    }
}

bool LoadPictureFit(ImageControl* image, const QString& filePath, double boxHeight, double boxWidth) {
    if (!image || filePath.isEmpty() || !QFileInfo(filePath).isFile() || !boxFits(boxHeight, boxWidth))
        return false;
    const QImage picture = ImageControl::ReadPicture(filePath);
    if (picture.isNull())
        return false;
    image->SetStretch(false);
    image->SetPicture(picture);
    return FitPicture(image, boxHeight, boxWidth);
}
