/*
 * Builds the canvas, the wear log and the components panel inside frmSet and gives their controls
 * a first placement; LayoutPanels then fits them to the frame. Dragging the two dividers changes
 * the viewport's height and the list's width, and the user's choice is kept in picture1Height_ and
 * grid2Width_, which SetPaneSizes sets and LayoutPanels reads back. Both dividers share drag_, so
 * a drag runs from MouseDown to MouseUp, and a move or release without a press does nothing. Key
 * presses in frmSet's window reach Form_KeyDown through an application-wide filter.
 */
#include "composition/SetPanels.h"

#include "composition/ComponentsPanel.h"
#include "composition/CompositionCanvas.h"
#include "composition/TwipsGeometry.h"
#include "composition/WearLog.h"
#include "controls/FlexGrid.h"
#include "controls/KeyCodes.h"
#include "controls/Tarvel_DatePicker.h"
#include "controls/isButton.h"
#include "platform/AppError.h"
#include "platform/AppGlobals.h"
#include "platform/Twips.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>
#include <algorithm>
#include <cmath>

namespace {

// Thickness of both dividers in the first placement. Later passes keep it by reading back the
// height of picDivider2 and the width of picDivider3.
constexpr int kDividerTwips = 90;
constexpr int kGap = 60;
// What a pane gives up to its neighbour is never taken below these (twips): the canvas keeps a
// strip, the list a few letters, the wear log a date and its buttons.
constexpr int kLeastViewport = 450;
constexpr int kLeastList = 1200;
constexpr int kLeastWearLog = 1800;

// Focus in a field that takes typed text: Delete belongs to the text there.
bool TypingText(const QWidget* focus) {
    // With no widget focused, nothing takes the key, so Delete may remove a garment.
    if (!focus)
        return false;
    if (qobject_cast<const QLineEdit*>(focus) || qobject_cast<const QTextEdit*>(focus) ||
        qobject_cast<const QPlainTextEdit*>(focus) || qobject_cast<const QAbstractSpinBox*>(focus))
        return true;
    // A combo takes typed text only when it is editable; in a fixed combo, Delete goes to the
    // garment list.
    const auto* combo = qobject_cast<const QComboBox*>(focus);
    return combo && combo->isEditable();
}

} // namespace

SetPanels::SetPanels(QWidget* frmSet, SetPanelState& state, DividerDrag& drag)
    : QObject(frmSet), frmSet_(frmSet), state_(state), drag_(drag) {
    setObjectName(QStringLiteral("SetPanels"));
    canvas = new CompositionCanvas(frmSet, state);
    wearLog = new WearLog(frmSet, state);
    components = new ComponentsPanel(frmSet, state, canvas, wearLog);

    picDivider2 = new PaneDivider(Qt::Horizontal, frmSet);
    picDivider2->setObjectName(QStringLiteral("picDivider2"));
    picDivider3 = new PaneDivider(Qt::Vertical, frmSet);
    picDivider3->setObjectName(QStringLiteral("picDivider3"));

    PlaceDesignPositions();

    connect(picDivider2, &PaneDivider::MouseDown, this, &SetPanels::picDivider2_MouseDown);
    connect(picDivider2, &PaneDivider::MouseMove, this, &SetPanels::picDivider2_MouseMove);
    connect(picDivider2, &PaneDivider::MouseUp, this, &SetPanels::picDivider2_MouseUp);
    connect(picDivider3, &PaneDivider::MouseDown, this, &SetPanels::picDivider3_MouseDown);
    connect(picDivider3, &PaneDivider::MouseMove, this, &SetPanels::picDivider3_MouseMove);
    connect(picDivider3, &PaneDivider::MouseUp, this, &SetPanels::picDivider3_MouseUp);
    // The application-wide filter sees each key press before the focused widget does. The
    // destructor removes it so that qApp never calls a destroyed filter.
    qApp->installEventFilter(this);
}

SetPanels::~SetPanels() {
    qApp->removeEventFilter(this);
}

// Where the controls sit before the first layout pass: the command row under the frame's title,
// the viewport under it, the list and the wear log under the horizontal divider.
void SetPanels::PlaceDesignPositions() {
    const int titleBottom = platform::PixelsToTwipsY(frmSet_->contentsRect().top());
    const int rowTop = titleBottom + kGap;
    int left = 40;
    int rowHeight = 0;
    for (isButton* button : {components->btnAddComp, components->btnRemove, components->btnEditComp}) {
        const QSize hint = button->sizeHint();
        SetTwipsRect(button, left, rowTop, platform::PixelsToTwipsX(hint.width()),
                     platform::PixelsToTwipsY(hint.height()));
        left += TwipsWidth(button) + kGap;
        rowHeight = std::max(rowHeight, TwipsHeight(button));
    }
    const int small = platform::PixelsToTwipsY(components->cmbClothes->sizeHint().height());
    left += small + kGap; // room for cmdErase left of the combo
    // The combo is centred in the row: with a row 420 high and a combo 300 high, it starts 60
    // below the row's top.
    SetTwipsRect(components->cmbClothes, left, rowTop + (rowHeight - small) / 2,
                 platform::PixelsToTwipsX(components->cmbClothes->sizeHint().width()), small);
    for (isButton* button : {components->cmdCloth, components->cmdErase})
        SetTwipsRect(button, 0, TwipsTop(components->cmbClothes), small, small);

    const int viewportTop = rowTop + rowHeight + kGap;
    SetTwipsRect(canvas->Picture1, 40, viewportTop, 6000, 6000);
    SetTwipsRect(picDivider2, 40, viewportTop + 6000, 6000, kDividerTwips);
    const int listTop = viewportTop + 6000 + kDividerTwips;
    // Each pane starts where the one before it ends: the list spans 40 to 2540, the vertical
    // divider 2540 to 2630 and the wear log 2630 to 5630. The list's width and the viewport's 6000
    // match the defaults of grid2Width_ and picture1Height_.
    SetTwipsRect(components->lstComponents, 40, listTop, 2500, 1500);
    SetTwipsRect(picDivider3, 40 + 2500, listTop, kDividerTwips, 1500);
    SetTwipsRect(wearLog->DataGrid3, 40 + 2500 + kDividerTwips, listTop, 3000, 1500);
}

// ---- operations ----

void SetPanels::ShowComponents(int setKey) {
    components->ShowComponents(setKey);
}
void SetPanels::SaveComponents(int setKey) {
    components->SaveComponents(setKey);
}
void SetPanels::ShowWearLog(int setKey) {
    wearLog->ShowWearLog(setKey);
}
void SetPanels::SaveWearLog(int setKey) {
    wearLog->SaveWearLog(setKey);
}
void SetPanels::IsSelected(bool selected) {
    canvas->IsSelected(selected);
}

void SetPanels::ReloadGarments() {
    components->ReloadGarments();
}

void SetPanels::RefillGarmentCombo() {
    components->FillClothesCombo();
}

bool SetPanels::SavePendingChanges() {
    // The wear log is written only after the components are written; when that write fails, &&
    // skips the wear log and false is returned.
    return components->SavePending() && wearLog->SavePending();
}

// ---- pane sizes and layout ----

int SetPanels::Grid2Width() const {
    return grid2Width_;
}
int SetPanels::Picture1Height() const {
    return picture1Height_;
}

void SetPanels::SetPaneSizes(int grid2Width, int picture1Height) {
    // A value that SetTwipsWidth or SetTwipsHeight refuses (negative, or beyond any screen) leaves
    // both the control and the kept size unchanged. The divider then follows the viewport's bottom
    // as it actually stands.
    if (SetTwipsWidth(components->lstComponents, grid2Width))
        grid2Width_ = grid2Width;
    if (SetTwipsHeight(canvas->Picture1, picture1Height))
        picture1Height_ = picture1Height;
    SetTwipsTop(picDivider2, TwipsTop(canvas->Picture1) + TwipsHeight(canvas->Picture1));
}

int SetPanels::LeastWidth() const {
    // The sum of what must fit from the list's left edge across: with the list at 40 and a 90-twip
    // divider, 40 + 1200 + 90 + 1800 + 50 = 3180.
    return TwipsLeft(components->lstComponents) + kLeastList + TwipsWidth(picDivider3) + kLeastWearLog + 50;
}

int SetPanels::LeastBottomHeight() const {
    const FlexGrid* grid = wearLog->DataGrid3;
    const int pixels = grid->horizontalHeader()->sizeHint().height() +
                       3 * grid->verticalHeader()->defaultSectionSize() + 2 * grid->frameWidth();
    return platform::PixelsToTwipsY(pixels);
}

int SetPanels::ViewportMost() const {
    // Frame height less the 50 margin, the bottom panes' least height, the divider and the
    // viewport's top. It is negative when the frame is too low for any viewport.
    return TwipsHeight(frmSet_) - 50 - LeastBottomHeight() - TwipsHeight(picDivider2) -
           TwipsTop(canvas->Picture1);
}

int SetPanels::ListMost() const {
    return TwipsWidth(frmSet_) - 50 - kLeastWearLog - TwipsWidth(picDivider3) -
           TwipsLeft(components->lstComponents);
}

void SetPanels::FitWearLogColumn() {
    // Column 1 holds the dates and is made as wide as the grid less 50; until the grid has that
    // column, there is nothing to widen.
    FlexGrid* grid = wearLog->DataGrid3;
    if (grid->Cols() > 1)
        grid->SetColWidth(1, TwipsWidth(grid) - 50);
}

void SetPanels::LayoutPanels() {
    QWidget* Picture1 = canvas->Picture1;
    QWidget* lst = components->lstComponents;
    FlexGrid* DataGrid3 = wearLog->DataGrid3;
    const int width = TwipsWidth(frmSet_);
    const int height = TwipsHeight(frmSet_);

    SetTwipsLeft(canvas->picDoc, 0);
    SetTwipsTop(canvas->picDoc, 0);
    SetTwipsLeft(Picture1, 40);
    // The viewport's height and the list's width as chosen, as far as the frame has room for them
    // beside the panes that must stay usable; a pane never yields below its own least size.
    SetTwipsHeight(Picture1, std::max(std::min(picture1Height_, kLeastViewport),
                                      std::min(picture1Height_, ViewportMost())));
    // With grid2Width_ at 2500: ListMost 1500 gives max(1200, 1500) = 1500, ListMost 800 gives
    // max(1200, 800) = 1200, and a wide enough frame gives 2500 again. grid2Width_ is never
    // changed here, which is why the chosen width comes back.
    SetTwipsWidth(lst, std::max(std::min(grid2Width_, kLeastList), std::min(grid2Width_, ListMost())));
    // The viewport stretches to 100 twips from the frame's right edge only when more than 150
    // twips remain beside the scroll bar; otherwise it keeps its width.
    if (width - TwipsLeft(Picture1) - TwipsWidth(canvas->vs) > 150)
        SetTwipsWidth(Picture1, width - TwipsLeft(Picture1) - 100);
    SetTwipsRect(picDivider2, TwipsLeft(Picture1), TwipsTop(Picture1) + TwipsHeight(Picture1),
                 TwipsWidth(Picture1), TwipsHeight(picDivider2));
    SetTwipsTop(lst, TwipsTop(picDivider2) + TwipsHeight(picDivider2));
    // The list reaches to 50 twips above the frame's bottom. With 100 twips or less below its top,
    // its height is left as it was.
    if (height - TwipsTop(lst) > 100)
        SetTwipsHeight(lst, height - TwipsTop(lst) - 50);
    SetTwipsTop(DataGrid3, TwipsTop(lst));
    SetTwipsHeight(DataGrid3, TwipsHeight(lst));
    SetTwipsRect(picDivider3, TwipsLeft(lst) + TwipsWidth(lst), TwipsTop(lst), TwipsWidth(picDivider3),
                 TwipsHeight(lst));
    SetTwipsLeft(DataGrid3, TwipsLeft(picDivider3) + TwipsWidth(picDivider3));
    if (width - TwipsLeft(DataGrid3) > 100)
        SetTwipsWidth(DataGrid3, width - TwipsLeft(DataGrid3) - 50);
    // This runs after the grid's width is final, because the date column is sized from it.
    FitWearLogColumn();
    SetTwipsRect(canvas->vs, TwipsLeft(Picture1) + TwipsWidth(Picture1) - TwipsWidth(canvas->vs),
                 TwipsTop(Picture1), TwipsWidth(canvas->vs), TwipsHeight(Picture1));
    SetTwipsRect(canvas->picDoc, 0, 0, TwipsWidth(Picture1), canvas->CanvasHeight());
}

// ---- dividers ----

void SetPanels::picDivider2_MouseDown(int /*button*/, int /*shift*/, int /*x*/, int y) {
    drag_.Dragging = true;
    drag_.DragStart = y;
}

void SetPanels::picDivider2_MouseMove(int /*button*/, int /*shift*/, int /*x*/, int y) {
    if (!drag_.Dragging)
        return;
    QWidget* Picture1 = canvas->Picture1;
    // The list and the wear log below keep their least height.
    const int p = std::min(TwipsTop(picDivider2) + y - drag_.DragStart, TwipsTop(Picture1) + ViewportMost());
    if (p <= 19)
        return;
    // A viewport of no height is not applied.
    if (p - TwipsTop(Picture1) <= 0)
        return;
    SetTwipsHeight(Picture1, p - TwipsTop(Picture1));
    picture1Height_ = p - TwipsTop(Picture1);
    // The list does not move until mouse up, so a growing viewport overlaps it in the meantime and
    // is raised to show over it.
    Picture1->raise();
    SetTwipsTop(picDivider2, TwipsTop(Picture1) + TwipsHeight(Picture1));
}

void SetPanels::picDivider2_MouseUp(int /*button*/, int /*shift*/, int /*x*/, int /*y*/) {
    if (!drag_.Dragging)
        return;
    QWidget* Picture1 = canvas->Picture1;
    QWidget* lst = components->lstComponents;
    SetTwipsTop(lst, TwipsTop(Picture1) + TwipsHeight(Picture1) + TwipsHeight(picDivider2));
    if (TwipsHeight(frmSet_) - TwipsTop(lst) > 100)
        SetTwipsHeight(lst, TwipsHeight(frmSet_) - TwipsTop(lst) - 50);
    for (QWidget* follower :
         {static_cast<QWidget*>(wearLog->DataGrid3), static_cast<QWidget*>(picDivider3)}) {
        SetTwipsTop(follower, TwipsTop(lst));
        SetTwipsHeight(follower, TwipsHeight(lst));
    }
    // The cell buttons were placed against the grid's old position, so they stay hidden until a
    // cell is entered again.
    wearLog->cmdEditWhen->hide();
    wearLog->cmdDeleteWhen->hide();
    wearLog->cmdSaveWhen->hide();
    if (canvas->CanvasHeight() < canvas->ViewportHeight())
        canvas->SetCanvasHeight(canvas->ViewportHeight());
    lst->raise();
    if (!canvas->FitScrollBar())
        canvas->vs->hide();
    drag_.Dragging = false;
}

void SetPanels::picDivider3_MouseDown(int /*button*/, int /*shift*/, int x, int /*y*/) {
    drag_.Dragging = true;
    drag_.DragStart = x;
}

void SetPanels::picDivider3_MouseMove(int /*button*/, int /*shift*/, int x, int /*y*/) {
    if (!drag_.Dragging)
        return;
    QWidget* lst = components->lstComponents;
    // The wear log beside keeps its least width.
    const int p = std::min(TwipsLeft(picDivider3) + x - drag_.DragStart, TwipsLeft(lst) + ListMost());
    // Positions of 119 or less are ignored. A width of 100 or less is not applied, but the divider
    // still returns to the list's right edge.
    if (p <= 119)
        return;
    if (p - TwipsLeft(lst) > 100) {
        SetTwipsWidth(lst, p - TwipsLeft(lst));
        grid2Width_ = p - TwipsLeft(lst);
    }
    SetTwipsLeft(picDivider3, TwipsLeft(lst) + TwipsWidth(lst));
}

void SetPanels::picDivider3_MouseUp(int /*button*/, int /*shift*/, int /*x*/, int /*y*/) {
    if (!drag_.Dragging)
        return;
    FlexGrid* DataGrid3 = wearLog->DataGrid3;
    // The wear log follows only on release: it starts right of the divider, reaches to 50 twips
    // from the frame's right edge, and its date column is widened to match.
    SetTwipsLeft(DataGrid3, TwipsLeft(picDivider3) + TwipsWidth(picDivider3));
    if (TwipsWidth(frmSet_) - TwipsLeft(DataGrid3) > 100)
        SetTwipsWidth(DataGrid3, TwipsWidth(frmSet_) - TwipsLeft(DataGrid3) - 50);
    FitWearLogColumn();
    drag_.Dragging = false;
}

// ---- keys ----

bool SetPanels::Form_KeyDown(int keyCode, int /*shift*/) {
    // Acts only on Delete, only after the splash window has closed, and only with a garment
    // selected (currentRow is -1 when none is).
    if (keyCode != controls::vbKeyDelete || !SplashClosed || components->lstComponents->currentRow() < 0)
        return false;
    if (TypingText(QApplication::focusWidget()))
        return false;
    components->btnRemove_Click();
    return true;
}

bool SetPanels::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        const auto* widget = static_cast<QWidget*>(watched);
        // Only key presses to widgets in frmSet's own top-level window reach Form_KeyDown.
        // Returning true consumes a Delete it used, so the focused widget never sees it.
        if (widget->window() == frmSet_->window()) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (Form_KeyDown(controls::KeyCodeOf(key->key()), controls::ShiftStateOf(key->modifiers())))
                return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
