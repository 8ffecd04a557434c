#pragma once
// One picture frame of the composition canvas (an element of picImg): a borderless box placed on
// the canvas in twips, holding its image control (the element of imgPicture with the same index)
// at its top-left corner. Whenever the frame changes size the image takes the frame's size, and
// draws the garment's picture in it (CanvasPicture.h).
#include "composition/PictureCache.h"

#include <QString>
#include <QWidget>

class CanvasPicture;

class PictureFrame : public QWidget {
    Q_OBJECT
public:
    PictureFrame(int index, QWidget* canvas);

    int Index() const { return index_; }
    // A frame that moves to another list row takes that row's index (and name).
    void SetIndex(int index);
    // The garment's PKey as text while the frame shows its picture; "-99" while it shows none.
    QString Tag = QStringLiteral("-99");
    CanvasPicture* imgPicture;
    // Where the frame's picture comes from.
    PictureSource Source;

    // Placement on the canvas, twips.
    int Top() const;
    int Left() const;
    int Height() const;
    int Width() const;
    int Bottom() const { return Top() + Height(); }
    int Right() const { return Left() + Width(); }
    void SetTop(int twips);
    void SetLeft(int twips);
    void SetHeight(int twips);
    void SetWidth(int twips);
    void Move(int left, int top, int width, int height);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void picImg_Resize();

    int index_;
};
