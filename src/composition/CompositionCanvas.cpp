#include "composition/CompositionCanvas.h"

#include "composition/PictureFrame.h"
#include "composition/TwipsGeometry.h"
#include "controls/ImageControl.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "storage/DataAccess.h"
#include "storage/PhotoStore.h"
#include "storage/Recordset.h"

#include <QApplication>
#include <QFrame>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <cmath>

namespace {

const QString kNoPicture = QStringLiteral("-99");

// A frame being resized keeps at least this size, so that it can still be grabbed.
constexpr int kMinFrameTwips = 150;

// The cursor over each handle: 0 top-left, 1 top, 2 top-right, 3 bottom-right, 4 bottom, 5 bottom-left.
constexpr std::array<Qt::CursorShape, 6> kHandleCursors = {Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                                           Qt::SizeBDiagCursor, Qt::SizeFDiagCursor,
                                                           Qt::SizeVerCursor,   Qt::SizeBDiagCursor};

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
    return int(std::lround(pixels * platform::TwipsPerPixelX()));
}
int toTwipsY(int pixels) {
    return int(std::lround(pixels * platform::TwipsPerPixelY()));
}

QPoint globalPos(const QEvent* event) {
    return static_cast<const QMouseEvent*>(event)->globalPosition().toPoint();
}

} // namespace

CompositionCanvas::CompositionCanvas(QWidget* container, SetPanelState& state)
    : QObject(container), state_(state) {
    setObjectName(QStringLiteral("CompositionCanvas"));

    Picture1 = new QFrame(container);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFrameShape(QFrame::NoFrame);
    Picture1->setAutoFillBackground(true);
    QPalette viewportPalette = Picture1->palette();
    viewportPalette.setColor(QPalette::Window, viewportPalette.color(QPalette::Mid));
    Picture1->setPalette(viewportPalette);

    picDoc = new QWidget(Picture1);
    picDoc->setObjectName(QStringLiteral("picDoc"));
    picDoc->setAutoFillBackground(true);
    QPalette docPalette = picDoc->palette();
    docPalette.setColor(QPalette::Window, docPalette.color(QPalette::Base));
    picDoc->setPalette(docPalette);
    picDoc->installEventFilter(this);

    vs = new QScrollBar(Qt::Vertical, container);
    vs->setObjectName(QStringLiteral("vs"));
    vs->setRange(0, 0);
    SetTwipsRect(vs, 0, 0, platform::PixelsToTwipsX(vs->style()->pixelMetric(QStyle::PM_ScrollBarExtent)),
                 1000);
    vs->hide();
    connect(vs, &QScrollBar::valueChanged, this, &CompositionCanvas::vs_Change);

    ShapeImg = new QFrame(container);
    ShapeImg->setObjectName(QStringLiteral("ShapeImg"));
    ShapeImg->setFrameShape(QFrame::Box);
    ShapeImg->hide();

    const QColor highlight = picDoc->palette().color(QPalette::Highlight);
    for (int k = 0; k < int(picSelect.size()); ++k) {
        QWidget* handle = new QWidget(picDoc);
        handle->setObjectName(QStringLiteral("picSelect%1").arg(k));
        handle->setAutoFillBackground(true);
        QPalette handlePalette = handle->palette();
        handlePalette.setColor(QPalette::Window, highlight);
        handle->setPalette(handlePalette);
        handle->setCursor(kHandleCursors[size_t(k)]);
        SetTwipsRect(handle, 0, 0, HandleSize, HandleSize);
        handle->hide();
        handle->installEventFilter(this);
        picSelect[size_t(k)] = handle;
    }

    SetTwipsRect(Picture1, 40, 0, 6000, 6000);
    SetTwipsRect(picDoc, 0, 0, 6000, 6100);
    ResetSlot(0);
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

// ---- slots ----

PictureFrame* CompositionCanvas::EnsureSlot(int index) {
    while (picImg.size() <= index) {
        auto* frame = new PictureFrame(int(picImg.size()), picDoc);
        frame->hide();
        frame->Move(0, 0, 10, 10);
        frame->imgPicture->SetVisible(true);
        frame->installEventFilter(this);
        frame->imgPicture->installEventFilter(this);
        picImg.append(frame);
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
    frame->Tag = kNoPicture;
    frame->Move(0, 0, 10, 10);
}

bool CompositionCanvas::SlotShowsPicture(int index) const {
    return index >= 0 && index < picImg.size() && !picImg[index]->isHidden() &&
           picImg[index]->Tag != kNoPicture;
}

void CompositionCanvas::BeginRebuild() {
    SetTwipsRect(picDoc, 0, 0, CanvasWidth(), CanvasHeight());
    vs->hide();
    ShapeImg->hide();
    SetCanvasHeight(ViewportHeight() + 100);
    for (int i = 0; i < picImg.size(); ++i)
        ResetSlot(i);
}

void CompositionCanvas::LoadSlot(int index, Recordset& rs, LoadState& state) {
    PictureFrame* frame = EnsureSlot(index);
    if (ShowPhoto(frame->imgPicture, rs, QStringLiteral("Photo"))) {
        frame->Move(frame->Left(), frame->Top(), int(std::lround(frame->imgPicture->NaturalWidth())),
                    int(std::lround(frame->imgPicture->NaturalHeight())));
        frame->imgPicture->SetStretch(true);
        state.iTop = ToLong(NzNumber(rs.Value(QStringLiteral("iTop"))));
        state.iLeft = ToLong(NzNumber(rs.Value(QStringLiteral("iLeft"))));
        state.iHeight = ToLong(NzNumber(rs.Value(QStringLiteral("iHeight"))));
        state.iWidth = ToLong(NzNumber(rs.Value(QStringLiteral("iWidth"))));
        frame->Move(state.iLeft, state.iTop, state.iWidth > 10 ? state.iWidth : 1000,
                    state.iHeight > 10 ? state.iHeight : 1000);
        frame->Tag = QString::number(ToLong(NzNumber(rs.Value(QStringLiteral("Component")))));
        frame->show();
    } else {
        // The placement of this row is not read: the last row's values stand in below.
        frame->SetHeight(1000);
        frame->SetWidth(10);
    }
    PlaceAutomatically(index, state);
}

void CompositionCanvas::PlaceAutomatically(int index, LoadState& state) {
    PictureFrame* frame = picImg[index];
    if (index == 0) {
        frame->SetTop(state.iTop > 0 ? state.iTop : 20);
        frame->SetLeft(state.iLeft > 0 ? state.iLeft : 20);
        state.rowTop = 20;
    } else if (!(state.iLeft > 0 || state.iTop > 0)) {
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
        if (frame->Bottom() > 20000) {
            frame->SetTop(500);
            if (frame->Height() > 10000)
                frame->SetHeight(8000);
        }
        bottom = std::max(bottom, frame->Bottom());
    }
    SetCanvasHeight(bottom + 200);
    if (!FitScrollBar())
        SetCanvasHeight(ViewportHeight());
}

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
    int progress = 1;
    try {
        AddComponentPictureSteps(index, progress);
    } catch (const AppError& e) {
        platform::MsgBox(QString::number(progress) + QLatin1Char(':') + e.description(), platform::vbOKOnly);
    } catch (const std::exception& e) {
        platform::MsgBox(QString::number(progress) + QLatin1Char(':') + QString::fromLocal8Bit(e.what()),
                         platform::vbOKOnly);
    }
}

void CompositionCanvas::AddComponentPictureSteps(int index, int& progress) {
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
    if (key < 1)
        return;
    progress = 4;
    Recordset rs;
    OpenRecordset(rs, QStringLiteral("select Photo from cloth where PKey=") + QString::number(key));
    progress = 5;
    if (ShowPhoto(frame->imgPicture, rs, QStringLiteral("Photo"))) {
        progress = 6;
        double h = frame->imgPicture->NaturalHeight();
        double w = frame->imgPicture->NaturalWidth();
        const double v = ViewportWidth();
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
        if (width > 0 && height > 0) {
            frame->SetWidth(width);
            frame->SetHeight(height);
            progress = 8;
        }
        progress = 9;
        frame->imgPicture->SetStretch(true);
        frame->show();
        frame->Tag = QString::number(key);
    } else {
        frame->SetHeight(1000);
        frame->SetWidth(10);
    }
    rs.Close();
    progress = 10;
    if (index == 0) {
        frame->SetTop(20);
        frame->SetLeft(20);
        return;
    }
    if (frame->Width() + greatestRight <= CanvasWidth()) {
        frame->SetLeft(greatestRight);
        frame->SetTop(20);
    } else {
        frame->SetLeft(20);
        frame->SetTop(greatestBottom);
    }
    progress = 11;
    if (frame->Bottom() > CanvasHeight())
        SetCanvasHeight(frame->Bottom() + 100);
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
    if (!textCont)
        return;
    const int t = textCont->Top();
    const int l = textCont->Left();
    const int h = textCont->Height();
    const int w = textCont->Width();
    const int s = HandleSize;
    const std::array<QPoint, 6> places = {
        QPoint(l - s, t - s), QPoint(l + w / 2 - s / 2, t - s), QPoint(l + w, t - s),
        QPoint(l + w, t + h), QPoint(l + w / 2 - s / 2, t + h), QPoint(l - s, t + h)};
    for (int k = 0; k < int(picSelect.size()); ++k) {
        SetTwipsRect(picSelect[size_t(k)], places[size_t(k)].x(), places[size_t(k)].y(), s, s);
        picSelect[size_t(k)]->raise();
    }
    textCont->setCursor(Qt::SizeAllCursor);
    FrameResizing = false;
    SelectedFrame = textCont;
    if (removeButton_)
        removeButton_->setEnabled(true);
    const int index = textCont->Index();
    if (list_ && index >= 0 && index < list_->count())
        list_->setCurrentRow(index);
}

void CompositionCanvas::IsSelected(bool boolSel) {
    for (QWidget* handle : picSelect) {
        handle->setVisible(boolSel);
        if (boolSel)
            handle->raise();
    }
    if (!boolSel && removeButton_)
        removeButton_->setEnabled(false);
}

void CompositionCanvas::picImg_GotFocus(int index) {
    if (FrameResizing)
        return;
    IsSelected(false);
    MakeSelected(picImg[index], QString());
    IsSelected(true);
}

void CompositionCanvas::imgPicture_DblClick(int /*index*/) {
    emit ImageDblClick();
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
    if (loop_ != Loop::None) {
        switch (type) {
        case QEvent::MouseMove:
            Follow(globalPos(event));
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
        if ((globalPos(event) - pressGlobal_).manhattanLength() < QApplication::startDragDistance())
            return true;
        BeginMove(index, pressGlobal_);
        Follow(globalPos(event));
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
        BeginSize(handle, pressHandle_ == handle ? pressGlobal_ : globalPos(event));
        Follow(globalPos(event));
        return true;
    case QEvent::MouseButtonRelease:
        pressHandle_ = -1;
        return true;
    default:
        return false;
    }
}

void CompositionCanvas::BeginMove(int index, const QPoint& globalAnchor) {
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

void CompositionCanvas::Follow(const QPoint& global) {
    const int dx = toTwipsX(global.x() - loopAnchor_.x());
    const int dy = toTwipsY(global.y() - loopAnchor_.y());
    QRect r = loopStart_;
    if (loop_ == Loop::Move) {
        r.translate(dx, dy);
    } else {
        const int minWidth = std::min(kMinFrameTwips, loopStart_.width());
        const int minHeight = std::min(kMinFrameTwips, loopStart_.height());
        const int startRight = loopStart_.x() + loopStart_.width();
        const int startBottom = loopStart_.y() + loopStart_.height();
        int left = loopStart_.x(), top = loopStart_.y(), right = startRight, bottom = startBottom;
        if (movesTop(loopHandle_))
            top = std::min(loopStart_.y() + dy, startBottom - minHeight);
        if (movesBottom(loopHandle_))
            bottom = std::max(startBottom + dy, top + minHeight);
        if (movesLeft(loopHandle_))
            left = std::min(loopStart_.x() + dx, startRight - minWidth);
        if (movesRight(loopHandle_))
            right = std::max(startRight + dx, left + minWidth);
        r = QRect(left, top, right - left, bottom - top);
    }
    loopFrame_->Move(r.x(), r.y(), r.width(), r.height());
}

void CompositionCanvas::EndLoop() {
    const Loop ended = loop_;
    loop_ = Loop::None;
    pressFrame_ = -1;
    pressHandle_ = -1;
    picDoc->releaseMouse();
    if (ended == Loop::Move) {
        MakeSelected(loopFrame_, QString());
        IsSelected(true);
        state_.ComponentsChanged = true;
    } else {
        FrameResizing = false;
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
