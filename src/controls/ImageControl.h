#pragma once
// An image control: a picture drawn inside a container, placed and sized in the container's
// twips. With Stretch off the control takes the picture's natural size (its pixels at the
// screen's twips per pixel); with Stretch on the picture is drawn at the control's size.
//
// Pictures are read with Qt's image readers (bmp, gif, jpeg, png, ico, webp, tiff, ...), by
// content rather than by file name. A picture larger than MaxPicturePixels on a side is read
// scaled down to fit that square, so a huge file never has to be held at full size; one that
// still cannot be read, or is empty, truncated beyond repair or not a picture, leaves the control
// as it was and LoadPicture returns false.
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <functional>

class ImageControl : public QWidget {
    Q_OBJECT
public:
    // The longest side, in pixels, a picture is held at.
    static constexpr int MaxPicturePixels = 2048;

    explicit ImageControl(QWidget* parent = nullptr);

    // Position and size in the container, in twips.
    double Left() const { return left_; }
    double Top() const { return top_; }
    double Width() const { return width_; }
    double Height() const { return height_; }
    void SetLeft(double twips);
    void SetTop(double twips);
    void SetWidth(double twips);
    void SetHeight(double twips);
    void Move(double left, double top, double width, double height);

    bool Stretch() const { return stretch_; }
    // Turning Stretch off sizes the control to its picture.
    void SetStretch(bool on);

    bool Visible() const { return !isHidden(); }
    void SetVisible(bool on) { setVisible(on); }

    // The picture: empty when none.
    const QImage& Picture() const { return picture_; }
    bool HasPicture() const { return !picture_.isNull(); }
    // Replaces the picture; an empty image clears it. With Stretch off the control takes its size.
    void SetPicture(const QImage& picture);
    void ClearPicture() { SetPicture(QImage()); }
    // Reads a picture file into the control; false (control unchanged) when it cannot be read.
    bool LoadPicture(const QString& filePath);

    // The picture's natural size in twips (pixels at the screen's twips per pixel); 0 when none.
    double NaturalWidth() const;
    double NaturalHeight() const;

    // Reads a picture file as LoadPicture does (upright by its EXIF orientation, at most maxSide
    // pixels on its longer side); a null image when it cannot be read.
    static QImage ReadPicture(const QString& filePath, int maxSide = MaxPicturePixels);
    // The same for a picture file's bytes (a stored photo). Safe on any thread.
    static QImage ReadPictureData(const QByteArray& data, int maxSide = MaxPicturePixels);
    // The same with the longest side chosen from the picture's size as PictureSize gives it, read
    // once with the rest of the picture (an invalid size when the header cannot be read).
    static QImage ReadPictureData(const QByteArray& data, const std::function<int(const QSize&)>& maxSideFor);
    // ReadPictureData at the largest size a picture is held at. Safe on any thread.
    static QImage DecodePicture(const QByteArray& data);
    // The size DecodePicture would give (upright, capped at MaxPicturePixels), read from the
    // file's header alone; invalid when the bytes are not a picture. Safe on any thread.
    static QSize PictureSize(const QByteArray& data);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyGeometry();
    void sizeToPicture();

    QImage picture_;
    QPixmap scaled_; // the picture at the control's current pixel size, made when first painted
    bool stretch_ = false;
    double left_ = 0;
    double top_ = 0;
    double width_ = 0;
    double height_ = 0;
};
