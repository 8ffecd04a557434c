#pragma once
// Photos between the database, temporary files and image controls.
//
// A photo column holds the whole bytes of a picture file; 2 bytes or fewer (or Null) is no photo.
// A stored photo reaches its image control through a temporary file in the data folder,
// "tmp" + "0" or "1" + "2341KLZX.dat", which is deleted again before the routine returns,
// whether the picture could be loaded or not.
//
// None of these routines shows a message: every failure is only their false result.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <future>
#include <memory>

class ImageControl;
class Recordset;

// Shows the stored photo of the recordset's current row fitted into the box (twips); true when
// shown. No photo clears the picture.
bool ShowPhotoFit(ImageControl* image, Recordset& rs, const QString& column, double boxHeight,
                  double boxWidth);
// The same for the bytes of a photo column read by a store, decoded from the bytes (no temporary
// file) and held no larger than the box needs; a photo smaller than the box is held whole.
bool ShowPhotoFit(ImageControl* image, const QByteArray& photo, double boxHeight, double boxWidth);

// ShowPhotoFit in two steps, for a window with more to read before it shows the photo: made, it
// starts decoding the photo on a spare thread; Show waits for the picture and fits it into the
// box (what ShowPhotoFit returns, once; later calls return false and change nothing).
class PendingPhoto {
public:
    PendingPhoto(const ImageControl* image, const QByteArray& photo, double boxHeight, double boxWidth);
    bool Show(ImageControl* image);

private:
    enum class State { Refused, None, Decoding };
    State state_ = State::Refused;
    double boxHeight_;
    double boxWidth_;
    std::shared_ptr<std::promise<QImage>> result_ = std::make_shared<std::promise<QImage>>();
};
// Shows the stored photo at its natural size; true when shown. No photo clears the picture.
bool ShowPhoto(ImageControl* image, Recordset& rs, const QString& column);
// Puts the file's bytes into the column of the current row (replacing what it held); the caller
// writes the row. False for a missing or empty file or a recordset with no current row.
bool StorePhoto(const QString& filePath, Recordset& rs, const QString& column);
// Shows a picture file fitted into the box; false (control unchanged) when it cannot be shown.
bool LoadPictureFit(ImageControl* image, const QString& filePath, double boxHeight, double boxWidth);

// The fit rule: the box less a margin of 10 on every side, one scale factor for both axes from the
// larger of the height and width ratios (the width's when equal), the limiting side 10 from the
// box's edge and the other side centred; small pictures are enlarged. Switches Stretch on. False
// (control unchanged) when the control has no picture or the box is 20 or less on either axis.
bool FitPicture(ImageControl* image, double boxHeight, double boxWidth);

// The path of the temporary photo file for this call: DataPath + "/tmp" + digit + "2341KLZX.dat".
QString PhotoTempFilePath();
