#pragma once
// The composition canvas of the main window: the pictures of the selected set's garments on a
// canvas document (picDoc) seen through a viewport (Picture1) with a vertical scroll bar (vs).
// Picture slot i (frame picImg[i] with its image imgPicture[i]) belongs to row i of the components
// list. A picture is selected by a click, moved by dragging it and resized by dragging one of six
// handles (picSelect); the placement lives in the frames, in twips, until the components are saved.
//
// Moving and sizing run as a loop of our own: from the moment the drag starts the frame (or its
// chosen edge or corner) follows the mouse, and the loop ends when the button is released. Shift
// held during a resize keeps the picture's proportions.
//
// Pictures are drawn from the garments' high-resolution copies where they have one (PictureLayout.h
// says how, in either mode), decoded at the size the frames need off the user-interface thread
// (PictureCache.h): a set is shown at once and each picture appears when it is decoded.
//
// Moves, resizes, additions and removals can be undone and redone (Ctrl+Z, Ctrl+Shift+Z) until
// another set is shown.
#include "composition/CanvasPicture.h"
#include "composition/PictureCache.h"
#include "composition/PictureLayout.h"
#include "composition/PictureStore.h"
#include "composition/SetPanelState.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QUndoStack>
#include <QVector>
#include <array>
#include <optional>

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
    QVector<CanvasPicture*> imgPicture;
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

    // The side of a handle in twips: 10 logical pixels at 96 dots per inch or less, growing with
    // the screen's logical resolution (and, being logical pixels, with its device pixel ratio).
    static int HandleSize();

    // How pictures are drawn: filling their frames (the default) or keeping their proportions.
    PictureMode Mode() const { return mode_; }
    bool KeepProportions() const { return mode_ == PictureMode::KeepProportions; }
    // Switches the mode, redraws every picture and keeps the choice in the settings file.
    void SetKeepProportions(bool on);

    // Decodes of pictures started and not yet shown.
    int PicturesPending() const { return pictures_.Pending(); }
    PictureCache& Pictures() { return pictures_; }

    // A row of the components list with its picture slot, as undo and redo bring it back.
    struct Component {
        int garmentKey = 0;
        QString text;
        QRect place; // twips
        bool shown = false;
    };
    Component ComponentAt(int index) const;

    // Undo and redo of moves, resizes, additions and removals within the shown set.
    QUndoStack* UndoStack() { return &undo_; }
    void Undo();
    void Redo();
    // Told by the components panel just before it takes row index out of the set (the row is then
    // blanked, the set saved and shown again), so that the removal can be undone.
    void ComponentRemoving(int index);

    // What undo and redo do to the canvas and the list. Each sets ComponentsChanged.
    void PlaceFrame(int index, const QRect& twips);
    void InsertComponent(int index, const Component& component);
    void TakeComponent(int index);

signals:
    // A picture was double-clicked: open the garment of the selected list row.
    void ImageDblClick();
    // The same, with the garment whose picture it is (for showing the photo at full size).
    void PictureDblClick(int garmentKey);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void vs_Change(int value);
    void PictureReady(int garmentKey);

private:
    enum class Loop { None, Move, Size };

    PictureSource SourceOf(int garmentKey, const QByteArray& photo, qint64 copyLength) const;
    PictureSource LoadSource(int garmentKey) const;
    // Shows in the given slots the best pictures decoded so far and asks for what they lack.
    void RefreshPictures(const QList<int>& indexes);
    void RefreshAllPictures();
    QList<int> ListKeys(bool withoutBlankRows) const;
    void EndRebuild();
    void MoveSlot(int from, int to);
    QRect Resized(const QRect& start, int dx, int dy, bool keepProportions) const;

    void picImg_GotFocus(int index);
    void imgPicture_DblClick(int index);
    int FrameIndexOf(QObject* watched) const;
    int HandleIndexOf(QObject* watched) const;
    bool FrameMouse(int index, QEvent* event);
    bool HandleMouse(int handle, QEvent* event);
    void BeginMove(int index, const QPoint& globalAnchor);
    void BeginSize(int handle, const QPoint& globalAnchor);
    void Follow(const QPoint& global, Qt::KeyboardModifiers modifiers);
    void EndLoop();
    void PlaceAutomatically(int index, LoadState& state);
    void AddComponentPictureSteps(int index, int& progress);
    // Steps 9 to 11 of adding a picture: right of the rightmost picture or below the lowest, the
    // canvas grown to hold it and the scroll bar following.
    void PlaceAdded(int index, int greatestRight, int greatestBottom);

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

    PictureMode mode_ = PictureMode::FillFrame;
    PictureCache pictures_;
    // The pictures of the set being loaded, read at its first row.
    SetPictures loadPictures_;
    int loadPicturesSet_ = -1;

    QUndoStack undo_;
    int undoSet_ = 0;
    bool rebuilding_ = false;
    std::optional<QList<int>> expectedKeys_;
    std::optional<std::pair<int, Component>> removing_;
};
