/*
 * Owns the canvas on which a set's garment pictures are laid out. Picture1 is the viewport, picDoc
 * the scrolled document inside it, picImg the PictureFrame slots and picSelect the six resize
 * handles, all placed in twips. A reload runs BeginRebuild, then LoadSlot for each row, then
 * FitCanvasExtent, which ends the rebuild and decides whether the undo stack survives. Pictures
 * are decoded through PictureCache, whose Ready signal refreshes the matching slots. Mouse input
 * reaches frames and handles through one event filter, which runs a move or size loop with the
 * mouse grabbed by picDoc and pushes a PlaceCommand when the loop ends.
 */
#include "composition/CompositionCanvas.h"

#include "composition/CanvasCommands.h"
#include "composition/CanvasPicture.h"
#include "composition/PictureFrame.h"
#include "composition/TwipsGeometry.h"
#include "controls/ImageControl.h"
#include "core/Settings.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "storage/DataAccess.h"
#include "storage/Recordset.h"

#include <QApplication>
#include <QFrame>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <cmath>

namespace {

// The Tag of a slot with no picture; SlotShowsPicture, FitCanvasExtent and RefreshPictures test
// for it.
const QString kNoPicture = QStringLiteral("-99");

// A frame being resized keeps at least this size, so that it can still be grabbed.
constexpr int kMinFrameTwips = 150;

// The cursor over each handle: 0 top-left, 1 top, 2 top-right, 3 bottom-right, 4 bottom, 5 bottom-left.
constexpr std::array<Qt::CursorShape, 6> kHandleCursors = {Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                                           Qt::SizeBDiagCursor, Qt::SizeFDiagCursor,
                                                           Qt::SizeVerCursor,   Qt::SizeBDiagCursor};

// The handles go clockwise from top-left but skip the middle of each side: 0–2 are the top row and
// 3–5 the bottom row, so only the corners move a vertical side.
bool movesTop(int handle) {
    return handle >= 0 && handle <= 2;
}
bool movesBottom(int handle) {
    return handle >= 3 && handle <= 5;
}
bool movesLeft(int handle) {
    return handle == 0 || handle == 5;
}
bool movesRight(int handle) {
    return handle == 2 || handle == 3;
}

int toTwipsX(int pixels) {
    // Pixel offsets become twips, rounded: at 15 twips per pixel, 7 pixels become 105 twips.
    return int(std::lround(pixels * platform::TwipsPerPixelX()));
}
int toTwipsY(int pixels) {
    return int(std::lround(pixels * platform::TwipsPerPixelY()));
}

QPoint globalPos(const QEvent* event) {
    // Called only for mouse event types, which each caller has already checked.
    return static_cast<const QMouseEvent*>(event)->globalPosition().toPoint();
}

// The stored photo of the recordset's row, "select Photo from cloth where PKey=" a garment's key.
QByteArray StoredPhoto(Recordset& rs) {
    if (!rs.IsOpen() || rs.EOF())
        return {};
    const QVariant photo = rs.Value(QStringLiteral("Photo"));
    return IsNull(photo) ? QByteArray() : photo.toByteArray();
}

// A stored photo of 2 bytes or fewer is none.
bool HasBytes(const QByteArray& bytes) {
    return bytes.size() > 2;
}

bool ShowsPicture(const PictureSource& source) {
    // A slot shows a picture when the stored photo's header gave a size, or when a copy exists
    // even without a stored photo.
    return source.storedSize.isValid() || source.HasCopy();
}

} // namespace

CompositionCanvas::CompositionCanvas(QWidget* container, SetPanelState& state)
    : QObject(container), state_(state) {
    setObjectName(QStringLiteral("CompositionCanvas"));

    Picture1 = new QFrame(container);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    // F1 over the canvas or one of its pictures opens the canvas's help page.
    Picture1->setProperty("helpTopic", QStringLiteral("canvas.html"));
    Picture1->setFrameShape(QFrame::NoFrame);
    Picture1->setAutoFillBackground(true);
    // Roles rather than colours, so the canvas follows the palette when the desktop changes it.
    Picture1->setBackgroundRole(QPalette::Mid);

    picDoc = new QWidget(Picture1);
    picDoc->setObjectName(QStringLiteral("picDoc"));
    picDoc->setAutoFillBackground(true);
    picDoc->setBackgroundRole(QPalette::Base);
    // During a move or size loop picDoc holds the mouse grab, so the loop's events reach
    // eventFilter through this filter.
    picDoc->installEventFilter(this);

    vs = new QScrollBar(Qt::Vertical, container);
    vs->setObjectName(QStringLiteral("vs"));
    // The range stays empty until FitScrollBar or PlaceAdded sets a maximum.
    vs->setRange(0, 0);
    // The bar's width is the style's scroll bar extent, converted to twips.
    SetTwipsRect(vs, 0, 0, platform::PixelsToTwipsX(vs->style()->pixelMetric(QStyle::PM_ScrollBarExtent)),
                 1000);
    vs->hide();
    connect(vs, &QScrollBar::valueChanged, this, &CompositionCanvas::vs_Change);

    ShapeImg = new QFrame(container);
    ShapeImg->setObjectName(QStringLiteral("ShapeImg"));
    ShapeImg->setFrameShape(QFrame::Box);
    ShapeImg->hide();

    // The handles are children of picDoc, so they scroll with the pictures.
    for (int k = 0; k < int(picSelect.size()); ++k) {
        QWidget* handle = new QWidget(picDoc);
        handle->setObjectName(QStringLiteral("picSelect%1").arg(k));
        handle->setAutoFillBackground(true);
        handle->setBackgroundRole(QPalette::Highlight);
        handle->setCursor(kHandleCursors[size_t(k)]);
        SetTwipsRect(handle, 0, 0, HandleSize(), HandleSize());
        handle->hide();
        handle->installEventFilter(this);
        picSelect[size_t(k)] = handle;
    }

    // Starting sizes before any set is shown, with picDoc a little taller than the viewport.
    SetTwipsRect(Picture1, 40, 0, 6000, 6000);
    SetTwipsRect(picDoc, 0, 0, 6000, 6100);
    // Slot 0 exists from the start.
    ResetSlot(0);

    // The fill mode is read from the settings; SetKeepProportions writes it back.
    mode_ = ReadSettingLong(keys::KeepPictureProportions) != 0 ? PictureMode::KeepProportions
                                                               : PictureMode::FillFrame;
    connect(&pictures_, &PictureCache::Ready, this, &CompositionCanvas::PictureReady);

    // Anywhere in the set's panels; a text field keeps these keys for its own undo.
    auto* undoKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), container);
    undoKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(undoKey, &QShortcut::activated, this, &CompositionCanvas::Undo);
    auto* redoKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), container);
    redoKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(redoKey, &QShortcut::activated, this, &CompositionCanvas::Redo);
}

void CompositionCanvas::Attach(QListWidget* list, QPushButton* removeButton) {
    list_ = list;
    removeButton_ = removeButton;
}

// ---- sizes ----

int CompositionCanvas::CanvasWidth() const {
    return TwipsWidth(picDoc);
}
int CompositionCanvas::CanvasHeight() const {
    return TwipsHeight(picDoc);
}
void CompositionCanvas::SetCanvasHeight(int twips) {
    SetTwipsHeight(picDoc, twips);
}
int CompositionCanvas::ViewportWidth() const {
    return TwipsWidth(Picture1);
}
int CompositionCanvas::ViewportHeight() const {
    return TwipsHeight(Picture1);
}

// ---- targets ----

PictureFrame* CompositionCanvas::EnsureSlot(int index) {
    // Slots are appended one by one up to index. Each new one is hidden at 10×10 in the corner in
    // the current mode. Both the frame and its picture are filtered, so clicks on either reach
    // eventFilter.
    while (picImg.size() <= index) {
        auto* frame = new PictureFrame(int(picImg.size()), picDoc);
        frame->hide();
        frame->Move(0, 0, 10, 10);
        frame->imgPicture->SetVisible(true);
        frame->imgPicture->SetMode(mode_);
        frame->installEventFilter(this);
        frame->imgPicture->installEventFilter(this);
        picImg.append(frame);
        // imgPicture mirrors picImg index for index; MoveSlot keeps the two lists in step.
        imgPicture.append(frame->imgPicture);
        // The handles stay in front of every frame.
        for (QWidget* handle : picSelect)
            handle->raise();
    }
    return picImg[index];
}

void CompositionCanvas::ResetSlot(int index) {
    PictureFrame* frame = EnsureSlot(index);
    frame->hide();
    // The kNoPicture Tag marks the slot empty; its Source is kept.
    frame->Tag = kNoPicture;
    frame->Move(0, 0, 10, 10);
}

bool CompositionCanvas::SlotShowsPicture(int index) const {
    return index >= 0 && index < picImg.size() && !picImg[index]->isHidden() &&
           picImg[index]->Tag != kNoPicture;
}

void CompositionCanvas::BeginRebuild() {
    // Undo reaches back within one set. The same set shown again (after a garment was edited or
    // removed) keeps it, as long as its rows come back as they were.
    if (state_.CurrentSetKey != undoSet_ || rebuilding_) {
        // Another set, or a rebuild that never reached EndRebuild because loading threw, starts
        // with no history.
        undo_.clear();
        undoSet_ = state_.CurrentSetKey;
        removing_.reset();
        expectedKeys_.reset();
    } else {
        // The keys shown now, without rows blanked by Remove, are what the reload must bring back
        // for the history to stay; EndRebuild compares them.
        expectedKeys_ = ListKeys(true);
        // A pending removal is kept only if its row is really blank (key 0 or below); a row that
        // still holds a key means the garment was not removed.
        if (removing_) {
            const QListWidgetItem* row =
                list_ && removing_->first < list_->count() ? list_->item(removing_->first) : nullptr;
            if (!row || ToLong(row->data(Qt::UserRole)) > 0)
                removing_.reset();
        }
    }
    rebuilding_ = true;
    // A value of -1 makes LoadSlot fetch the set's pictures at its first row.
    loadPicturesSet_ = -1;
    SetTwipsRect(picDoc, 0, 0, CanvasWidth(), CanvasHeight());
    vs->hide();
    ShapeImg->hide();
    // The canvas starts just taller than the viewport and grows as the frames are placed.
    SetCanvasHeight(ViewportHeight() + 100);
    // Every existing slot is hidden and marked empty; slots past the new row count stay that way.
    for (int i = 0; i < picImg.size(); ++i)
        ResetSlot(i);
}

void CompositionCanvas::LoadSlot(int index, Recordset& rs, LoadState& state) {
    PictureFrame* frame = EnsureSlot(index);
    const int setKey = ToLong(NzNumber(rs.Value(QStringLiteral("KitKey"))));
    // The first row of a set fetches the stored photos and copy lengths of all its garments; later
    // rows of the same set reuse loadPictures_.
    if (loadPicturesSet_ != setKey) {
        // The pictures of the whole set in one go, at its first row.
        loadPictures_ = PictureStore::OfSet(setKey);
        loadPicturesSet_ = setKey;
    }
    const int key = ToLong(NzNumber(rs.Value(QStringLiteral("Component"))));
    // Keys absent from the fetched maps give default values.
    frame->Source = SourceOf(key, loadPictures_.stored.value(key), loadPictures_.copyLengths.value(key));
    // The picture is known to be there from its header; it is decoded once the set is shown.
    if (ShowsPicture(frame->Source)) {
        state.iTop = ToLong(NzNumber(rs.Value(QStringLiteral("iTop"))));
        state.iLeft = ToLong(NzNumber(rs.Value(QStringLiteral("iLeft"))));
        state.iHeight = ToLong(NzNumber(rs.Value(QStringLiteral("iHeight"))));
        state.iWidth = ToLong(NzNumber(rs.Value(QStringLiteral("iWidth"))));
        // Stored sizes of 10 twips or less count as unset and become 1000: a row saved with iWidth
        // 0 opens 1000 wide.
        frame->Move(state.iLeft, state.iTop, state.iWidth > 10 ? state.iWidth : 1000,
                    state.iHeight > 10 ? state.iHeight : 1000);
        frame->Tag = QString::number(key);
        frame->show();
    } else {
        // The placement of this row is not read: the last row's values stand in below.
        frame->SetHeight(1000);
        // The 10-twip width keeps a slot without a picture from pushing the next frame far right
        // in PlaceAutomatically.
        frame->SetWidth(10);
    }
    PlaceAutomatically(index, state);
}

// Rows with a stored place keep it; the others flow left to right in rows 1010 twips apart. For
// example, on a 6000-wide canvas, a 1000-wide frame that follows one ending at 5500 starts a new
// row at left 20, 1010 below that frame's top.
void CompositionCanvas::PlaceAutomatically(int index, LoadState& state) {
    PictureFrame* frame = picImg[index];
    // The first slot takes its stored place, or 20,20 when there is none, and resets the row top.
    if (index == 0) {
        frame->SetTop(state.iTop > 0 ? state.iTop : 20);
        frame->SetLeft(state.iLeft > 0 ? state.iLeft : 20);
        state.rowTop = 20;
    } else if (!(state.iLeft > 0 || state.iTop > 0)) {
        // Reached only when neither a stored left nor a stored top is above 0; the previous slot's
        // right edge decides between the same row and a new one.
        const PictureFrame* previous = picImg[index - 1];
        if (previous->Right() + frame->Width() <= CanvasWidth()) {
            frame->SetLeft(previous->Right());
            frame->SetTop(state.rowTop);
        } else {
            frame->SetLeft(20);
            state.rowTop = previous->Top() + 1010;
            frame->SetTop(state.rowTop);
        }
    }
    // A frame may grow the canvas to 100 twips past its bottom; FitCanvasExtent sets the scroll
    // range later.
    if (frame->Bottom() > CanvasHeight()) {
        SetCanvasHeight(frame->Bottom() + 100);
        vs->show();
    } else {
        vs->hide();
    }
}

void CompositionCanvas::FitCanvasExtent() {
    int bottom = 0;
    for (PictureFrame* frame : picImg) {
        if (frame->Tag == kNoPicture)
            continue;
        // A frame whose bottom lies past 20000 twips is pulled up to top 500, and one taller than
        // 10000 is cut to 8000. For example, top 19000 with height 2000 becomes top 500, bottom
        // 2500.
        if (frame->Bottom() > 20000) {
            frame->SetTop(500);
            if (frame->Height() > 10000)
                frame->SetHeight(8000);
        }
        bottom = std::max(bottom, frame->Bottom());
    }
    // The canvas gets 200 twips of margin below the lowest picture. If that still fits the
    // viewport, the canvas takes the viewport's height and no scroll bar shows.
    SetCanvasHeight(bottom + 200);
    if (!FitScrollBar())
        SetCanvasHeight(ViewportHeight());
    // EndRebuild runs after the final sizes are set, since it decodes the pictures at their
    // frames' sizes.
    EndRebuild();
}

// The bar sits at the viewport's right edge at full height. Its range is in twips: the canvas
// height plus 500, with a tenth of that as the arrow step and the viewport height as the page. For
// example, a canvas of 9000 gives a maximum of 9500 and a step of 950.
bool CompositionCanvas::FitScrollBar() {
    if (CanvasHeight() <= ViewportHeight())
        return false;
    SetTwipsRect(vs, TwipsLeft(Picture1) + ViewportWidth() - TwipsWidth(vs), TwipsTop(Picture1),
                 TwipsWidth(vs), ViewportHeight());
    vs->show();
    const int maximum = CanvasHeight() + 500;
    vs->setMaximum(maximum);
    vs->setSingleStep(int(std::lround(maximum / 10.0)));
    vs->setPageStep(std::max(1, ViewportHeight()));
    vs->setValue(0);
    vs->raise();
    return true;
}

// The value is how far, in twips, the document shifts up. At the ends it is nudged: 0 puts the
// document at top 10, and the maximum shifts it 10 more (9500 gives top -9510).
void CompositionCanvas::vs_Change(int value) {
    int top = -value;
    if (value == 0)
        top = 10;
    if (value == vs->maximum())
        top -= 10;
    SetTwipsTop(picDoc, top);
}

// ---- adding a picture ----

void CompositionCanvas::AddComponentPicture(int index) {
    // progress records the last step reached, so a failure's message starts with that number: 4
    // when opening the photo's recordset threw.
    int progress = 1;
    try {
        AddComponentPictureSteps(index, progress);
    } catch (const std::exception& e) {
        platform::MsgBox(QString::number(progress) + QLatin1Char(':') + ErrorText(e), platform::vbOKOnly);
    }
}

void CompositionCanvas::AddComponentPictureSteps(int index, int& progress) {
    // The lowest bottom and the rightmost edge over every slot, hidden ones included, taken before
    // the new slot exists; PlaceAdded puts the picture beside or below them.
    int greatestBottom = 0;
    int greatestRight = 0;
    for (const PictureFrame* frame : picImg) {
        greatestBottom = std::max(greatestBottom, frame->Bottom());
        greatestRight = std::max(greatestRight, frame->Right());
    }
    progress = 2;
    PictureFrame* frame = EnsureSlot(index);
    progress = 3;
    frame->SetHeight(1000);
    frame->SetWidth(1000);
    frame->hide();
    const int key =
        list_ && index >= 0 && index < list_->count() ? ToLong(list_->item(index)->data(Qt::UserRole)) : 0;
    // A row without a garment key keeps a hidden 1000×1000 slot and gets no undo entry.
    if (key < 1)
        return;
    progress = 4;
    Recordset rs;
    OpenRecordset(rs, QStringLiteral("select Photo from cloth where PKey=") + QString::number(key));
    progress = 5;
    // Only the stored photo's bytes are read here; for the copy only its length is read, and the
    // cache decodes it later.
    frame->Source = SourceOf(key, StoredPhoto(rs), PictureStore::CopyLength(key));
    if (ShowsPicture(frame->Source)) {
        progress = 6;
        // The stored picture's natural size (a copy's is known only once it is read).
        const QSize natural = frame->Source.storedSize;
        double h = natural.isValid() ? natural.height() * platform::TwipsPerPixelY() : 0;
        double w = natural.isValid() ? natural.width() * platform::TwipsPerPixelX() : 0;
        const double v = ViewportWidth();
        // A picture wider than the viewport less 800 twips is scaled in proportion to that width;
        // a viewport of 2000 or less gives the full width. For example, a 6000 viewport turns a
        // 9000×4500 picture into 5200×2600.
        if (w > v - 800) {
            if (v <= 2000) {
                h = v * h / w;
                w = v;
            } else {
                h = (v - 800) * h / w;
                w = v - 800;
            }
            progress = 7;
        }
        const int width = int(std::lround(w));
        const int height = int(std::lround(h));
        // A picture with only a copy has no natural size yet and keeps the 1000×1000 set above.
        if (width > 0 && height > 0) {
            frame->SetWidth(width);
            frame->SetHeight(height);
            progress = 8;
        }
        progress = 9;
        frame->show();
        frame->Tag = QString::number(key);
    } else {
        frame->SetHeight(1000);
        frame->SetWidth(10);
    }
    rs.Close();
    progress = 10;
    // The first slot goes to 20,20; the others go beside or below what is already placed.
    if (index == 0) {
        frame->SetTop(20);
        frame->SetLeft(20);
    } else {
        PlaceAdded(index, greatestRight, greatestBottom);
        progress = 11;
    }
    // Decoding is asked for at the final size.
    RefreshPictures({index});
    // Pushed after the change is made; the command's first redo does nothing.
    undo_.push(new ComponentCommand(this, index, ComponentAt(index), true));
}

// Places the picture beside the rightmost one at the top when it fits the canvas width, else at
// the left edge below the lowest one. For example, with a canvas of 6000 and a rightmost edge of
// 4200, a 1000-wide frame goes to left 4200, top 20.
void CompositionCanvas::PlaceAdded(int index, int greatestRight, int greatestBottom) {
    PictureFrame* frame = picImg[index];
    if (frame->Width() + greatestRight <= CanvasWidth()) {
        frame->SetLeft(greatestRight);
        frame->SetTop(20);
    } else {
        frame->SetLeft(20);
        frame->SetTop(greatestBottom);
    }
    if (frame->Bottom() > CanvasHeight())
        SetCanvasHeight(frame->Bottom() + 100);
    // The scroll range follows the grown canvas in the same way as in FitScrollBar, but keeps the
    // current position.
    if (CanvasHeight() > ViewportHeight()) {
        // The range follows the grown canvas, so the new picture can be scrolled to.
        vs->show();
        const int maximum = CanvasHeight() + 500;
        vs->setMaximum(maximum);
        vs->setSingleStep(int(std::lround(maximum / 10.0)));
        vs->setPageStep(std::max(1, ViewportHeight()));
    } else {
        vs->hide();
    }
}

// ---- selection ----

void CompositionCanvas::MakeSelected(PictureFrame* textCont, const QString& /*typeControl*/) {
    // A null frame leaves the selection and the handles as they are.
    if (!textCont)
        return;
    const int t = textCont->Top();
    const int l = textCont->Left();
    const int h = textCont->Height();
    const int w = textCont->Width();
    const int s = HandleSize();
    // The handles sit just outside the frame, each HandleSize square, with the middle ones centred
    // on the width. For example, l=1000, t=500, w=2000, s=150 puts the top-middle handle at
    // 1925,350.
    const std::array<QPoint, 6> places = {
        QPoint(l - s, t - s), QPoint(l + w / 2 - s / 2, t - s), QPoint(l + w, t - s),
        QPoint(l + w, t + h), QPoint(l + w / 2 - s / 2, t + h), QPoint(l - s, t + h)};
    for (int k = 0; k < int(picSelect.size()); ++k) {
        SetTwipsRect(picSelect[size_t(k)], places[size_t(k)].x(), places[size_t(k)].y(), s, s);
        picSelect[size_t(k)]->raise();
    }
    textCont->setCursor(Qt::SizeAllCursor);
    // Selecting a frame ends any resize flag.
    FrameResizing = false;
    SelectedFrame = textCont;
    if (removeButton_)
        removeButton_->setEnabled(true);
    const int index = textCont->Index();
    if (list_ && index >= 0 && index < list_->count())
        list_->setCurrentRow(index);
}

// Only shows or hides the handles; their places come from MakeSelected, which must run first.
// Hiding them also disables Remove.
void CompositionCanvas::IsSelected(bool boolSel) {
    for (QWidget* handle : picSelect) {
        handle->setVisible(boolSel);
        if (boolSel)
            handle->raise();
    }
    if (!boolSel && removeButton_)
        removeButton_->setEnabled(false);
}

// During a resize, focus changes are ignored, so the frame in the loop stays selected.
void CompositionCanvas::picImg_GotFocus(int index) {
    if (FrameResizing)
        return;
    IsSelected(false);
    MakeSelected(picImg[index], QString());
    IsSelected(true);
}

// The Tag holds the garment key of a shown slot; a Tag that is not a positive key emits only
// ImageDblClick.
void CompositionCanvas::imgPicture_DblClick(int index) {
    const int key = picImg[index]->Tag.toInt();
    emit ImageDblClick();
    if (key > 0)
        emit PictureDblClick(key);
}

// ---- mouse: the move and size loop ----

int CompositionCanvas::FrameIndexOf(QObject* watched) const {
    for (int i = 0; i < picImg.size(); ++i)
        if (watched == picImg[i] || watched == imgPicture[i])
            return i;
    return -1;
}

int CompositionCanvas::HandleIndexOf(QObject* watched) const {
    for (int k = 0; k < int(picSelect.size()); ++k)
        if (watched == picSelect[size_t(k)])
            return k;
    return -1;
}

bool CompositionCanvas::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // While a loop runs, every filtered event drives it: moves follow the pointer, a release ends
    // the loop, and further presses are swallowed.
    if (loop_ != Loop::None) {
        switch (type) {
        case QEvent::MouseMove:
            Follow(globalPos(event), static_cast<QMouseEvent*>(event)->modifiers());
            return true;
        case QEvent::MouseButtonRelease:
            EndLoop();
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return true;
        default:
            return QObject::eventFilter(watched, event);
        }
    }
    if (const int handle = HandleIndexOf(watched); handle >= 0)
        return HandleMouse(handle, event);
    if (const int index = FrameIndexOf(watched); index >= 0) {
        if (type == QEvent::FocusIn && watched == picImg[index]) {
            picImg_GotFocus(index);
            // FocusIn on a frame selects it but is not consumed, so the frame still takes the
            // focus.
            return false;
        }
        return FrameMouse(index, event);
    }
    return QObject::eventFilter(watched, event);
}

bool CompositionCanvas::FrameMouse(int index, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Other buttons are swallowed without selecting.
        if (mouse->button() != Qt::LeftButton)
            return true;
        pressFrame_ = index;
        pressGlobal_ = globalPos(event);
        // The frame takes the focus; a click on a frame that has it already selects it just the same.
        picImg[index]->setFocus(Qt::MouseFocusReason);
        picImg_GotFocus(index);
        return true;
    }
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->buttons() != Qt::LeftButton || pressFrame_ != index)
            return true;
        // The drag starts only past the platform's drag distance, so a plain click selects without
        // moving. With a distance of 10, a move of 4 plus 3 pixels stays a click.
        if ((globalPos(event) - pressGlobal_).manhattanLength() < QApplication::startDragDistance())
            return true;
        // The anchor is the press point, so the frame does not jump by the drag distance.
        BeginMove(index, pressGlobal_);
        Follow(globalPos(event), mouse->modifiers());
        return true;
    }
    case QEvent::MouseButtonRelease:
        pressFrame_ = -1;
        return true;
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            imgPicture_DblClick(index);
        return true;
    default:
        return false;
    }
}

bool CompositionCanvas::HandleMouse(int handle, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        pressHandle_ = handle;
        pressGlobal_ = globalPos(event);
        return true;
    case QEvent::MouseMove:
        if (static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton)
            return true;
        // Any move with a button held starts a size loop at once. The anchor is the press point if
        // the press was on this handle, else the current point.
        BeginSize(handle, pressHandle_ == handle ? pressGlobal_ : globalPos(event));
        Follow(globalPos(event), static_cast<QMouseEvent*>(event)->modifiers());
        return true;
    case QEvent::MouseButtonRelease:
        pressHandle_ = -1;
        return true;
    default:
        return false;
    }
}

void CompositionCanvas::BeginMove(int index, const QPoint& globalAnchor) {
    // The handles hide while dragging; loopStart_ serves both for the offsets and for the undo
    // entry.
    IsSelected(false);
    loop_ = Loop::Move;
    loopFrame_ = picImg[index];
    // The picture being dragged stays in sight over the others.
    loopFrame_->raise();
    loopAnchor_ = globalAnchor;
    loopStart_ = TwipsRect(loopFrame_);
    picDoc->grabMouse(Qt::SizeAllCursor);
}

void CompositionCanvas::BeginSize(int handle, const QPoint& globalAnchor) {
    if (!SelectedFrame)
        return;
    // Remembered so that EndLoop can select this frame again if SelectedFrame has moved on.
    loopRemembered_ = SelectedFrame->Index();
    IsSelected(false);
    FrameResizing = true;
    loop_ = Loop::Size;
    loopFrame_ = SelectedFrame;
    loopHandle_ = handle;
    loopAnchor_ = globalAnchor;
    loopStart_ = TwipsRect(loopFrame_);
    picDoc->grabMouse(picSelect[size_t(handle)]->cursor());
}

void CompositionCanvas::Follow(const QPoint& global, Qt::KeyboardModifiers modifiers) {
    // Offsets are taken from the anchor each time and converted anew, so rounding does not build
    // up over a drag.
    const int dx = toTwipsX(global.x() - loopAnchor_.x());
    const int dy = toTwipsY(global.y() - loopAnchor_.y());
    const QRect r = loop_ == Loop::Move ? loopStart_.translated(dx, dy)
                                        : Resized(loopStart_, dx, dy, modifiers.testFlag(Qt::ShiftModifier));
    loopFrame_->Move(r.x(), r.y(), r.width(), r.height());
    // Only a resize needs a new decode; a move keeps the frame's size.
    if (loop_ == Loop::Size)
        RefreshPictures({loopFrame_->Index()});
}

QRect CompositionCanvas::Resized(const QRect& start, int dx, int dy, bool keepProportions) const {
    // Each handle moves only its own sides, clamped so the frame keeps kMinFrameTwips, or its
    // start size if smaller. For example, a start from 1000 to 3000 with handle 0 dragged by dx
    // 2500 gives left = min(3500, 2850) = 2850.
    const int minWidth = std::min(kMinFrameTwips, start.width());
    const int minHeight = std::min(kMinFrameTwips, start.height());
    const int startRight = start.x() + start.width();
    const int startBottom = start.y() + start.height();
    int left = start.x(), top = start.y(), right = startRight, bottom = startBottom;
    if (movesTop(loopHandle_))
        top = std::min(start.y() + dy, startBottom - minHeight);
    if (movesBottom(loopHandle_))
        bottom = std::max(startBottom + dy, top + minHeight);
    if (movesLeft(loopHandle_))
        left = std::min(start.x() + dx, startRight - minWidth);
    if (movesRight(loopHandle_))
        right = std::max(startRight + dx, left + minWidth);
    // The proportions come from the decoded picture's sizes when it has one, else from the
    // source's.
    const QSize proportions = PictureProportions(
        loopFrame_->imgPicture->HasPicture() ? loopFrame_->imgPicture->Sizes() : loopFrame_->Source.Sizes(),
        mode_);
    if (!keepProportions || proportions.isEmpty())
        return QRect(left, top, right - left, bottom - top);

    // With Shift the frame takes the picture's proportions: a corner follows the side dragged
    // further, the opposite corner staying put; the top or bottom handle sets the height, the
    // width following about the frame's middle.
    const double aspect = double(proportions.width()) / proportions.height();
    double width = right - left;
    double height = bottom - top;
    const bool corner = movesLeft(loopHandle_) || movesRight(loopHandle_);
    // byWidth compares relative change. A start of 2000×1000 dragged to 2400×1050 changed the
    // width by 20% and the height by 5%, so the height follows the width.
    const bool byWidth = corner && std::abs(width - start.width()) / start.width() >=
                                       std::abs(height - start.height()) / start.height();
    if (byWidth)
        height = width / aspect;
    else
        width = height * aspect;
    // Both sides grow by the same factor until neither is below the minimum: 100×300 grows by 1.5
    // to 150×450.
    if (width < kMinFrameTwips || height < kMinFrameTwips) {
        const double grow = std::max(kMinFrameTwips / width, kMinFrameTwips / height);
        width *= grow;
        height *= grow;
    }
    const int w = int(std::lround(width));
    const int h = int(std::lround(height));
    // The anchored side stays put: a top handle keeps the bottom, a left corner keeps the right
    // edge, and the top or bottom handle keeps the horizontal centre.
    if (movesTop(loopHandle_))
        top = startBottom - h;
    if (!corner)
        left = start.x() + (start.width() - w) / 2;
    else if (movesLeft(loopHandle_))
        left = startRight - w;
    return QRect(left, top, w, h);
}

void CompositionCanvas::EndLoop() {
    const Loop ended = loop_;
    loop_ = Loop::None;
    pressFrame_ = -1;
    pressHandle_ = -1;
    picDoc->releaseMouse();
    const QRect placed = TwipsRect(loopFrame_);
    // A press and release in place leaves an equal rectangle and adds no undo entry.
    if (placed != loopStart_)
        undo_.push(new PlaceCommand(this, loopFrame_->Index(), loopStart_, placed));
    if (ended == Loop::Move) {
        MakeSelected(loopFrame_, QString());
        IsSelected(true);
        state_.ComponentsChanged = true;
    } else {
        FrameResizing = false;
        // If the selection moved on during the resize, the remembered frame is selected again.
        if (SelectedFrame && SelectedFrame->Index() != loopRemembered_ && loopRemembered_ >= 0 &&
            loopRemembered_ < picImg.size())
            SelectedFrame = picImg[loopRemembered_];
        MakeSelected(SelectedFrame, QString());
        IsSelected(true);
        // A new size is a change to save like a new place, or switching sets would drop it.
        state_.ComponentsChanged = true;
    }
    loopFrame_ = nullptr;
}

// ---- pictures ----

int CompositionCanvas::HandleSize() {
    // Ten pixels at 96 dpi, more on denser screens but never below ten pixels, returned in twips.
    // At 15 twips per pixel that is 10 pixels, or 150 twips; at 7.5 (192 dpi) it is 20 pixels, or
    // 150 twips.
    constexpr int kHandlePixels = 10;
    const double dpi = 1440.0 / platform::TwipsPerPixelX();
    const int pixels = std::max(kHandlePixels, int(std::lround(kHandlePixels * dpi / 96.0)));
    return int(std::lround(pixels * platform::TwipsPerPixelX()));
}

void CompositionCanvas::SetKeepProportions(bool on) {
    const PictureMode mode = on ? PictureMode::KeepProportions : PictureMode::FillFrame;
    // The setting is written even when the mode is unchanged; only a change re-renders every slot.
    WriteSetting(keys::KeepPictureProportions, on ? 1 : 0);
    if (mode == mode_)
        return;
    mode_ = mode;
    for (PictureFrame* frame : picImg)
        frame->imgPicture->SetMode(mode_);
    RefreshAllPictures();
}

PictureSource CompositionCanvas::SourceOf(int garmentKey, const QByteArray& bytes, qint64 copyLength) const {
    PictureSource source;
    source.garmentKey = garmentKey;
    // The stored bytes are kept only when their header gives a valid size, so an unreadable photo
    // counts as none; the copy length is kept as given.
    if (HasBytes(bytes)) {
        source.storedSize = ImageControl::PictureSize(bytes);
        if (source.storedSize.isValid())
            source.stored = bytes;
    }
    source.copyLength = copyLength;
    return source;
}

PictureSource CompositionCanvas::LoadSource(int garmentKey) const {
    Recordset rs;
    OpenRecordset(rs, QStringLiteral("select Photo from cloth where PKey=") + QString::number(garmentKey));
    return SourceOf(garmentKey, StoredPhoto(rs), PictureStore::CopyLength(garmentKey));
}

void CompositionCanvas::RefreshPictures(const QList<int>& indexes) {
    QList<int> targets;
    QList<PictureCache::Request> requests;
    for (int index : indexes) {
        if (index < 0 || index >= picImg.size())
            continue;
        PictureFrame* frame = picImg[index];
        if (frame->Tag == kNoPicture || !ShowsPicture(frame->Source))
            continue;
        // Each request asks for the frame's size in device pixels, rounded up.
        const qreal ratio = frame->devicePixelRatioF();
        const QSize framePixels(int(std::ceil(frame->width() * ratio)),
                                int(std::ceil(frame->height() * ratio)));
        targets.append(index);
        requests.append({frame->Source, framePixels, mode_});
    }
    if (requests.isEmpty())
        return;
    // Answer i is paired with targets[i], so the answers must come back in request order.
    const QList<DecodedPicture> decoded = pictures_.Pictures(requests);
    for (qsizetype i = 0; i < targets.size(); ++i) {
        PictureFrame* frame = picImg[targets[i]];
        const DecodedPicture& picture = decoded[i];
        if (picture.failed) {
            // Not a picture after all: the slot shows none, as a photo that cannot be loaded.
            frame->hide();
            frame->Tag = kNoPicture;
            if (SelectedFrame == frame)
                IsSelected(false);
            continue;
        }
        CanvasPicture* image = frame->imgPicture;
        // SetArt, which marks the rendering stale, runs only when the image or the sizes' copy
        // differs, so refreshing an unchanged slot does not re-render it.
        if (image->Picture().cacheKey() != picture.image.cacheKey() ||
            image->Sizes().copy != picture.sizes.copy)
            image->SetArt(picture.image, picture.sizes);
    }
}

void CompositionCanvas::RefreshAllPictures() {
    QList<int> all;
    for (int i = 0; i < picImg.size(); ++i)
        all.append(i);
    RefreshPictures(all);
}

void CompositionCanvas::PictureReady(int garmentKey) {
    QList<int> targets;
    // Every slot showing that garment is refreshed, since one garment can sit in more than one
    // slot.
    for (int i = 0; i < picImg.size(); ++i)
        if (picImg[i]->Source.garmentKey == garmentKey)
            targets.append(i);
    RefreshPictures(targets);
}

// ---- undo and redo ----

QList<int> CompositionCanvas::ListKeys(bool withoutBlankRows) const {
    QList<int> keys;
    if (!list_)
        return keys;
    for (int i = 0; i < list_->count(); ++i) {
        const QListWidgetItem* row = list_->item(i);
        const int key = ToLong(row->data(Qt::UserRole));
        // withoutBlankRows drops rows blanked by Remove, with a key of 0 or below or empty text.
        if (!withoutBlankRows || (key > 0 && !row->text().trimmed().isEmpty()))
            keys.append(key);
    }
    return keys;
}

void CompositionCanvas::EndRebuild() {
    if (!rebuilding_)
        return;
    rebuilding_ = false;
    const QList<int> keys = ListKeys(false);
    if (!expectedKeys_ || *expectedKeys_ != keys) {
        // The set came back otherwise than it was shown (garments deleted meanwhile, say): the
        // edits recorded no longer fit it.
        undo_.clear();
    } else if (removing_) {
        // The removal recorded before the reload is pushed only now that the reload matched;
        // because done_ is set, the push does not remove the row again.
        undo_.push(new ComponentCommand(this, removing_->first, removing_->second, false));
    }
    removing_.reset();
    expectedKeys_.reset();
    // The cache keeps only the garments of the set now shown.
    pictures_.Keep(QSet<int>(keys.cbegin(), keys.cend()));
    RefreshAllPictures();
}

CompositionCanvas::Component CompositionCanvas::ComponentAt(int index) const {
    // A snapshot of a row: key and text from the list, place and visibility from its slot; a part
    // out of range stays default.
    Component component;
    if (list_ && index >= 0 && index < list_->count()) {
        component.garmentKey = ToLong(list_->item(index)->data(Qt::UserRole));
        component.text = list_->item(index)->text();
    }
    if (index >= 0 && index < picImg.size()) {
        component.place = TwipsRect(picImg[index]);
        component.shown = SlotShowsPicture(index);
    }
    return component;
}

void CompositionCanvas::ComponentRemoving(int index) {
    removing_.reset();
    if (list_ && index >= 0 && index < list_->count())
        removing_ = std::make_pair(index, ComponentAt(index));
}

void CompositionCanvas::Undo() {
    // Ignored during a drag, where a command would move a frame under the loop.
    if (loop_ == Loop::None)
        undo_.undo();
}

void CompositionCanvas::Redo() {
    if (loop_ == Loop::None)
        undo_.redo();
}

void CompositionCanvas::PlaceFrame(int index, const QRect& twips) {
    if (index < 0 || index >= picImg.size())
        return;
    PictureFrame* frame = picImg[index];
    frame->Move(twips.x(), twips.y(), twips.width(), twips.height());
    RefreshPictures({index});
    state_.ComponentsChanged = true;
    if (SlotShowsPicture(index)) {
        IsSelected(false);
        MakeSelected(frame, QString());
        IsSelected(true);
    }
}

void CompositionCanvas::MoveSlot(int from, int to) {
    // Moves a slot in both parallel lists and renumbers the frames between the two positions, so
    // Index() matches the list row again. From 4 to 1, slots 1 to 4 get indexes 1 to 4.
    picImg.move(from, to);
    imgPicture.move(from, to);
    for (int i = std::min(from, to); i <= std::max(from, to); ++i)
        picImg[i]->SetIndex(i);
}

void CompositionCanvas::InsertComponent(int index, const Component& component) {
    if (!list_ || index < 0 || index > list_->count())
        return;
    IsSelected(false);
    auto* row = new QListWidgetItem(component.text);
    row->setData(Qt::UserRole, component.garmentKey);
    // The frame past the last row (a spare one, or a new one) moves to the row's place.
    const int spare = list_->count();
    EnsureSlot(spare);
    MoveSlot(spare, index);
    {
        // The new row must not select the slot before it holds its garment.
        const QSignalBlocker block(list_);
        list_->insertItem(index, row);
    }
    PictureFrame* frame = picImg[index];
    frame->Move(component.place.x(), component.place.y(), component.place.width(), component.place.height());
    // The source is read again from the database, since the slot taken from the end was cleared.
    frame->Source = LoadSource(component.garmentKey);
    // Shown only if it showed when removed and the garment still has a picture.
    const bool shown = component.shown && ShowsPicture(frame->Source);
    frame->Tag = shown ? QString::number(component.garmentKey) : kNoPicture;
    frame->setVisible(shown);
    frame->raise();
    for (QWidget* handle : picSelect)
        handle->raise();
    RefreshPictures({index});
    state_.ComponentsChanged = true;
    list_->setCurrentRow(index);
    if (shown) {
        MakeSelected(frame, QString());
        IsSelected(true);
    }
}

void CompositionCanvas::TakeComponent(int index) {
    if (!list_ || index < 0 || index >= list_->count() || index >= picImg.size())
        return;
    IsSelected(false);
    if (SelectedFrame == picImg[index])
        SelectedFrame = nullptr;
    {
        const QSignalBlocker block(list_);
        delete list_->takeItem(index);
        // Under the blocker, no row becomes current and the panel's row handler does not run.
        list_->setCurrentRow(-1);
    }
    // The row's frame moves to the end, is marked empty and has its source cleared, so
    // InsertComponent can reuse it as the spare while list rows and frames stay paired.
    MoveSlot(index, int(picImg.size()) - 1);
    ResetSlot(int(picImg.size()) - 1);
    picImg.last()->Source = PictureSource();
    state_.ComponentsChanged = true;
}
