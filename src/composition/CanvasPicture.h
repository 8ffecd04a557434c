#pragma once
// The picture of a canvas frame (an element of imgPicture): the garment's picture drawn at the
// control's size as the mode says (PictureLayout.h), from the copy when it is decoded, else from
// the stored picture. What it draws is kept until the size, the picture or the mode changes, so a
// repaint costs one copy of pixels.
#include "composition/PictureLayout.h"
#include "controls/ImageControl.h"

class CanvasPicture : public ImageControl {
    Q_OBJECT
public:
    explicit CanvasPicture(QWidget* parent = nullptr);

    // The image drawn and the sizes it is drawn by (without a copy when image is the stored picture).
    void SetArt(const QImage& image, const PictureSizes& sizes);
    void ClearArt();
    const PictureSizes& Sizes() const { return sizes_; }

    PictureMode Mode() const { return mode_; }
    void SetMode(PictureMode mode);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PictureSizes sizes_;
    PictureMode mode_ = PictureMode::FillFrame;
    QImage rendered_;
    bool renderedCurrent_ = false;
};
