/*
 * A picture frame placed on the canvas in twips, holding a CanvasPicture at its top-left corner.
 * The size setters, Move and every resize event make the picture take the frame's whole size,
 * converted from pixels to twips, so picture and frame stay the same size.
 */
#include "composition/PictureFrame.h"

#include "composition/CanvasPicture.h"
#include "composition/TwipsGeometry.h"
#include "platform/Twips.h"

#include <QResizeEvent>

PictureFrame::PictureFrame(int index, QWidget* canvas) : QWidget(canvas), index_(index) {
    setFocusPolicy(Qt::StrongFocus);
    imgPicture = new CanvasPicture(this);
    // The picture starts with no size until the frame is given one.
    imgPicture->Move(0, 0, 0, 0);
    SetIndex(index);
}

void PictureFrame::SetIndex(int index) {
    index_ = index;
    setObjectName(QStringLiteral("picImg%1").arg(index));
    imgPicture->setObjectName(QStringLiteral("imgPicture%1").arg(index));
}

int PictureFrame::Top() const {
    return TwipsTop(this);
}
int PictureFrame::Left() const {
    return TwipsLeft(this);
}
int PictureFrame::Height() const {
    return TwipsHeight(this);
}
int PictureFrame::Width() const {
    return TwipsWidth(this);
}

void PictureFrame::SetTop(int twips) {
    SetTwipsTop(this, twips);
}
void PictureFrame::SetLeft(int twips) {
    SetTwipsLeft(this, twips);
}
void PictureFrame::SetHeight(int twips) {
    // The picture is resized only when SetTwipsHeight returns true; SetWidth and Move follow the
    // same rule.
    if (SetTwipsHeight(this, twips))
        picImg_Resize();
}
void PictureFrame::SetWidth(int twips) {
    if (SetTwipsWidth(this, twips))
        picImg_Resize();
}
void PictureFrame::Move(int left, int top, int width, int height) {
    if (SetTwipsRect(this, left, top, width, height))
        picImg_Resize();
}

void PictureFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    picImg_Resize();
}

// At 15 twips per pixel, a frame 200 pixels wide gives the picture 3000 twips.
void PictureFrame::picImg_Resize() {
    // The frame's pixel size follows its edges on the canvas: the photo takes exactly that size.
    imgPicture->Move(0, 0, width() * platform::TwipsPerPixelX(), height() * platform::TwipsPerPixelY());
}
