#pragma once
// The composition canvas of the main window: the pictures of the selected set's garments on a
// canvas document (picDoc) seen through a viewport (Picture1) with a vertical scroll bar (vs).
// Picture slot i (frame picImg[i] with its image imgPicture[i]) belongs to row i of the components
// list. A picture is selected by a click, moved by dragging it and resized by dragging one of six
// handles (picSelect); the placement lives in the frames, in twips, until the components are saved.
//
// Moving and sizing run as a loop of our own: from the moment the drag starts the frame (or its
// chosen edge or corner) follows the mouse, and the loop ends when the button is released.
#include "composition/SetPanelState.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVector>
#include <array>

class ImageControl;
class PictureFrame;
class QFrame;
class QListWidget;
class QPushButton;
class QScrollBar;
class QWidget;
class Recordset;

class CompositionCanvas : public QObject {
    Q_OBJECT
public:
    // Creates the viewport, the canvas, the scroll bar, the handles and picture slot 0 inside
    // container (the frame of the set panels).
    CompositionCanvas(QWidget* container, SetPanelState& state);

    // The components list whose rows the slots belong to, and the remove button that follows the
    // selection.
    void Attach(QListWidget* list, QPushButton* removeButton);

    // Controls.
    QFrame* Picture1; // viewport
    QWidget* picDoc;  // canvas document
    QScrollBar* vs;
    QFrame* ShapeImg; // kept hidden
    QVector<PictureFrame*> picImg;
    QVector<ImageControl*> imgPicture;
    std::array<QWidget*, 6> picSelect;

    PictureFrame* SelectedFrame = nullptr;
    bool FrameResizing = false;

    // Places the handles around textCont and makes it the selected frame (the handles stay as
    // they are); selects its list row. typeControl is passed empty.
    void MakeSelected(PictureFrame* textCont, const QString& typeControl);
    // True shows the handles in front; false hides them and disables the remove button.
    void IsSelected(bool boolSel);
    // Loads and places the picture of a newly added list row.
    void AddComponentPicture(int index);

    // Steps of rebuilding the canvas for a set.
    struct LoadState {
        int iTop = 0, iLeft = 0, iHeight = 0, iWidth = 0; // placement read for the last row with a photo
        int rowTop = 20;
    };
    // Canvas at (0, 0), scroll bar and shape hidden, canvas height = viewport height + 100, every
    // slot hidden with Tag "-99" at (0, 0) and 10 x 10.
    void BeginRebuild();
    void ResetSlot(int index);
    // Loads slot i from the current row of the component query and places it automatically.
    void LoadSlot(int index, Recordset& rs, LoadState& state);
    // Fits the canvas height to the pictures (the 20000 rule first) and sets up the scroll bar.
    void FitCanvasExtent();
    // When the canvas is taller than the viewport: places the scroll bar along the viewport's right
    // edge, shows it in front, sets its range and scrolls to the top; returns true. Otherwise false.
    bool FitScrollBar();

    // The slot exists, is shown and holds a picture.
    bool SlotShowsPicture(int index) const;
    PictureFrame* EnsureSlot(int index);

    // Canvas and viewport sizes, twips.
    int CanvasWidth() const;
    int CanvasHeight() const;
    void SetCanvasHeight(int twips);
    int ViewportWidth() const;
    int ViewportHeight() const;

    // Handles: 100 x 100 twips.
    static constexpr int HandleSize = 100;

signals:
    // A picture was double-clicked: open the garment of the selected list row.
    void ImageDblClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void vs_Change(int value);

private:
    enum class Loop { None, Move, Size };

    void picImg_GotFocus(int index);
    void imgPicture_DblClick(int index);
    int FrameIndexOf(QObject* watched) const;
    int HandleIndexOf(QObject* watched) const;
    bool FrameMouse(int index, QEvent* event);
    bool HandleMouse(int handle, QEvent* event);
    void BeginMove(int index, const QPoint& globalAnchor);
    void BeginSize(int handle, const QPoint& globalAnchor);
    void Follow(const QPoint& global);
    void EndLoop();
    void PlaceAutomatically(int index, LoadState& state);
    void AddComponentPictureSteps(int index, int& progress);

    SetPanelState& state_;
    QListWidget* list_ = nullptr;
    QPushButton* removeButton_ = nullptr;

    // The press that may start a drag: the frame or handle pressed, and where (global pixels).
    int pressFrame_ = -1;
    int pressHandle_ = -1;
    QPoint pressGlobal_;
    // The running move or size loop.
    Loop loop_ = Loop::None;
    PictureFrame* loopFrame_ = nullptr;
    int loopHandle_ = -1;
    int loopRemembered_ = -1;
    QPoint loopAnchor_;
    QRect loopStart_; // twips
};
