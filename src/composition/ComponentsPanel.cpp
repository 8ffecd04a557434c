/*
 * Drives the components list beside the canvas. ShowComponentRows reads the set's KitSet rows. For
 * each row it adds a list row carrying the garment key in Qt::UserRole and has the canvas load the
 * matching slot, so list row i and canvas slot i stay paired. Edits set
 * SetPanelState::ComponentsChanged. SaveComponents collects the rows back from the list and the
 * frames and writes them through ComponentStore; SavePending does so only when something is
 * pending. Add, edit and remove open modal dialogs and then reload or extend the list; the combo's
 * side buttons show once it gets the focus.
 */
#include "composition/ComponentsPanel.h"

#include "catalogue/GarmentStore.h"
#include "composition/ComponentStore.h"

#include "catalogue/frmClothes.h"
#include "catalogue/frmEdit.h"
#include "catalogue/frmPictureViewer.h"
#include "composition/CompositionCanvas.h"
#include "composition/PendingChanges.h"
#include "composition/PictureFrame.h"
#include "composition/TwipsGeometry.h"
#include "composition/WearLog.h"
#include "controls/isButton.h"
#include "core/Boxes.h"
#include "core/Captions.h"
#include "core/FillControls.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "storage/DataAccess.h"
#include "storage/Recordset.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QEvent>
#include <QListWidget>

namespace {

// Common setup for the panel's buttons; none is auto-default, so Return does not press them.
isButton* MakeButton(QWidget* parent, const QString& caption, const char* name, const char* icon) {
    auto* button = new isButton(caption, QString::fromLatin1(icon), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

int ItemKey(const QListWidgetItem* item) {
    // The garment key kept in the row's UserRole; a row blanked by Remove holds 0.
    return ToLong(item->data(Qt::UserRole));
}

} // namespace

ComponentsPanel::ComponentsPanel(QWidget* container, SetPanelState& state, CompositionCanvas* canvas,
                                 WearLog* wearLog)
    : QObject(container), state_(state), canvas_(canvas), wearLog_(wearLog) {
    setObjectName(QStringLiteral("ComponentsPanel"));
    lstComponents = new QListWidget(container);
    lstComponents->setObjectName(QStringLiteral("lstComponents"));
    lstComponents->setSelectionMode(QAbstractItemView::SingleSelection);

    btnAddComp = MakeButton(container, QStringLiteral("Add item"), "btnAddComp", "add");
    btnRemove = MakeButton(container, QStringLiteral("Remove"), "btnRemove", "remove");
    btnEditComp = MakeButton(container, QStringLiteral("Edit"), "btnEditComp", "edit");
    // Remove starts disabled, since no row is selected until one is clicked.
    btnRemove->setEnabled(false);

    cmbClothes = new QComboBox(container);
    cmbClothes->setObjectName(QStringLiteral("cmbClothes"));
    cmbClothes->setMinimumContentsLength(12);
    cmbClothes->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // QComboBox has no focus-in signal; eventFilter catches the event and calls
    // cmbClothes_GotFocus.
    cmbClothes->installEventFilter(this);
    cmdCloth = MakeButton(container, QString(), "cmdCloth", "select");
    cmdErase = MakeButton(container, QString(), "cmdErase", "delete");
    // Both side buttons stay out of the focus chain and are hidden until the combo takes the
    // focus.
    for (isButton* button : {cmdCloth, cmdErase}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->hide();
    }

    // The canvas reads garment keys from this list and switches Remove on and off with its
    // selection.
    canvas_->Attach(lstComponents, btnRemove);
    // F1 on one of the panel's controls opens its help page.
    for (QWidget* control : std::initializer_list<QWidget*>{lstComponents, btnAddComp, btnRemove, btnEditComp, cmbClothes})
        control->setProperty("helpTopic", QStringLiteral("components.html"));

    connect(btnAddComp, &QPushButton::clicked, this, &ComponentsPanel::btnAddComp_Click);
    connect(btnRemove, &QPushButton::clicked, this, &ComponentsPanel::btnRemove_Click);
    connect(btnEditComp, &QPushButton::clicked, this, &ComponentsPanel::btnEditComp_Click);
    // Both signals are connected: a click on the row that is already current changes no row, but
    // itemClicked still selects its picture.
    connect(lstComponents, &QListWidget::currentRowChanged, this, &ComponentsPanel::lstComponents_Click);
    connect(lstComponents, &QListWidget::itemClicked, this, &ComponentsPanel::lstComponents_Click);
    connect(lstComponents, &QListWidget::itemDoubleClicked, this, &ComponentsPanel::lstComponents_DblClick);
    connect(cmbClothes, &QComboBox::activated, this, &ComponentsPanel::cmbClothes_Click);
    // A double-click edits the garment; with Ctrl it shows the photo at full size instead.
    connect(canvas_, &CompositionCanvas::ImageDblClick, this, [this] {
        // ImageDblClick fires on every double-click on a frame, and PictureDblClick only for a
        // frame with a positive key. The two handlers therefore split on Ctrl rather than both
        // acting.
        if (!(QGuiApplication::keyboardModifiers() & Qt::ControlModifier))
            btnEditComp_Click();
    });
    connect(canvas_, &CompositionCanvas::PictureDblClick, this, [this](int garmentKey) {
        if (QGuiApplication::keyboardModifiers() & Qt::ControlModifier)
            ShowPictureViewer(lstComponents->window(), garmentKey);
    });
}

void ComponentsPanel::ApplyCaptions() {
    ApplyCaption(btnEditComp, 1);
    ApplyCaption(btnAddComp, 10);
    ApplyCaption(btnRemove, 11);
}

void ComponentsPanel::ReloadGarments() {
    // The row is restored by position, so after a reload that lost rows it may land on another
    // garment; a row that is out of range is left unselected.
    const int row = lstComponents->currentRow();
    FillClothesCombo();
    ShowComponents(state_.CurrentSetKey);
    if (row >= 0 && row < lstComponents->count())
        lstComponents->setCurrentRow(row);
}

void ComponentsPanel::FillClothesCombo() {
    FillLookupCombo(cmbClothes, QStringLiteral("Cloth"), QStringLiteral("Cloth"), QStringLiteral("     "),
                    QString());
}

// ---- loading and saving ----

void ComponentsPanel::ShowComponents(int setKey) {
    // Any std::exception from the database is shown; the list and canvas keep what was built
    // before it.
    try {
        ShowComponentRows(setKey);
    } catch (const std::exception& e) {
        platform::MsgBox(ErrorText(e), platform::vbCritical, QStringLiteral("ShowComponents"));
    }
}

void ComponentsPanel::ShowComponentRows(int setKey) {
    // picDoc goes back to the top before the rows are placed.
    SetTwipsRect(canvas_->picDoc, 0, 0, canvas_->CanvasWidth(), canvas_->CanvasHeight());
    wearLog_->HideEditControls();
    Recordset rs;
    ComponentStore::OpenComponents(rs, setKey);
    cmdCloth->hide();
    cmdErase->hide();
    // BeginRebuild must run before the list is cleared: it records the keys now shown, which
    // EndRebuild compares with what comes back to decide whether the undo history stays.
    canvas_->BeginRebuild();
    lstComponents->clear();
    if (rs.IsOpen()) {
        // placement carries the last placed row's coordinates and the current row top from one
        // LoadSlot to the next.
        CompositionCanvas::LoadState placement;
        for (; !rs.EOF(); rs.MoveNext()) {
            // A row of a garment that is gone is not shown; the set's next save drops it.
            if (IsNull(rs.Value(QStringLiteral("Cloth"))) &&
                !GarmentStore::Exists(ToLong(NzNumber(rs.Value(QStringLiteral("Component"))))))
                continue;
            auto* item = new QListWidgetItem(NzNumber(rs.Value(QStringLiteral("Cloth"))).toString());
            item->setData(Qt::UserRole, ToLong(NzNumber(rs.Value(QStringLiteral("Component")))));
            lstComponents->addItem(item);
            // The slot index is the row just added, so list row and frame index stay equal.
            canvas_->LoadSlot(lstComponents->count() - 1, rs, placement);
        }
        rs.Close();
    }
    // Sizes the canvas to its pictures and ends the rebuild, which settles the undo history and
    // decodes the pictures.
    canvas_->FitCanvasExtent();
    // After a reload no row is current, so Remove is off.
    btnRemove->setEnabled(false);
}

void ComponentsPanel::SaveComponents(int setKey) {
    std::vector<ComponentRow> rows;
    for (int i = 0; i < lstComponents->count(); ++i) {
        const QListWidgetItem* item = lstComponents->item(i);
        // A row may have no frame yet; its place is then saved as zeros.
        PictureFrame* frame = i < canvas_->picImg.size() ? canvas_->picImg[i] : nullptr;
        // Rows blanked by Remove (empty text or key 0 or below) are left out of the write. Their
        // frame shrinks to 10×10 at the corner, so it takes no room.
        if (!item->text().trimmed().isEmpty() && ItemKey(item) > 0) {
            ComponentRow row;
            row.garmentKey = ItemKey(item);
            if (frame) {
                row.top = frame->Top();
                row.left = frame->Left();
                row.height = frame->Height();
                row.width = frame->Width();
            }
            rows.push_back(row);
        } else if (frame) {
            frame->Move(0, 0, 10, 10);
        }
    }
    // Throws AppError when refused; btnRemove_Click restores the blanked row in that case.
    ComponentStore::Save(setKey, rows);
}

bool ComponentsPanel::SavePending() {
    return WritePending(
        state_.CurrentSetKey, state_.ComponentsChanged, [this](int key) { SaveComponents(key); },
        ComponentChanges());
}

// ---- commands ----

void ComponentsPanel::btnAddComp_Click() {
    // Garments are added to a set; with no set shown there is nothing to add them to.
    if (state_.CurrentSetKey <= 0)
        return;
    // The list's Sets and Dressed counts include what this panel shows.
    const bool saved = SavePending();
    // The garment list opens in pick mode; the single-pick fields are reset first, so an earlier
    // pick cannot be read as this one.
    frmClothes clothes(lstComponents->window());
    clothes.pbSelect = true;
    clothes.pbSelectKey = 0;
    clothes.pbDescription = QString();
    clothes.ShowModal();
    // Garments may have been renamed or deleted in the list: the set is shown as now stored.
    if (saved)
        ReloadGarments();
    // Several garments picked at once (Ctrl and Shift in the list) are added in the list's order.
    QList<int> keys = clothes.pbSelectKeys;
    QStringList names = clothes.pbSelectNames;
    // A single pick comes back only in pbSelectKey and pbDescription; it becomes a one-item list,
    // so one loop adds both kinds.
    if (keys.isEmpty() && clothes.pbSelectKey > 0) {
        keys << clothes.pbSelectKey;
        names << clothes.pbDescription;
    }
    // names.value(i) gives an empty name, rather than failing, when fewer names than keys come
    // back.
    for (int i = 0; i < keys.size(); ++i) {
        auto* item = new QListWidgetItem(names.value(i));
        item->setData(Qt::UserRole, keys.at(i));
        lstComponents->addItem(item);
        state_.ComponentsChanged = true;
        // Each new row gets its picture at once at the last index; AddComponentPicture also pushes
        // the undo entry for the add.
        canvas_->AddComponentPicture(lstComponents->count() - 1);
    }
}

void ComponentsPanel::btnRemove_Click() {
    const int d = lstComponents->currentRow();
    if (d < 0 || d >= lstComponents->count())
        return;
    if (!AskYesNo(CaptionOr(38, QStringLiteral("Are you sure you want to exclude this garment?")),
                  CaptionOr(11, QStringLiteral("Remove garment"))))
        return;
    // The canvas records the row before it is blanked, so that the rebuild can push it as an
    // undoable removal.
    canvas_->ComponentRemoving(d);
    QListWidgetItem* item = lstComponents->item(d);
    const QString text = item->text();
    const QVariant key = item->data(Qt::UserRole);
    const bool wasChanged = state_.ComponentsChanged;
    // The row is blanked rather than deleted, so SaveComponents skips it and the set is written
    // without the garment.
    item->setText(QString());
    item->setData(Qt::UserRole, 0);
    state_.ComponentsChanged = true;
    // A set that has no key yet (0 or below) writes nothing; the blanked row is only dropped by
    // the reload.
    if (state_.CurrentSetKey > 0) {
        try {
            SaveComponents(state_.CurrentSetKey);
        } catch (const AppError& e) {
            // The garment stays, as it is still stored.
            item->setText(text);
            item->setData(Qt::UserRole, key);
            state_.ComponentsChanged = wasChanged;
            TellSaveFailed(ComponentChanges(), e.description());
            return;
        }
    }
    // The set is read back from the database without the blanked row; row d is then current again
    // if it exists, which is the garment that followed.
    ShowComponents(state_.CurrentSetKey);
    canvas_->IsSelected(false);
    if (d < lstComponents->count())
        lstComponents->setCurrentRow(d);
}

void ComponentsPanel::btnEditComp_Click() {
    const int selected = lstComponents->currentRow();
    if (selected < 0 || selected >= lstComponents->count())
        return;
    const QListWidgetItem* item = lstComponents->item(selected);
    frmEdit editor(lstComponents->window());
    editor.pbNew = false;
    editor.pbRegim = QStringLiteral("Cloth");
    editor.pbDescription = item->text();
    editor.pbKey = ItemKey(item);
    editor.ShowModal();
    // If nothing changed in the editor, there is no save and no reload.
    if (!editor.pbChanged)
        return;
    // The reload below reads the set from the database: what was added or moved is written first.
    if (!SavePending())
        return;
    // The flag is set again after SavePending cleared it, so the set is written once more on the
    // next save.
    state_.ComponentsChanged = true;
    ShowComponents(state_.CurrentSetKey);
    if (selected < lstComponents->count())
        lstComponents->setCurrentRow(selected);
}

// ---- list and combo events ----

void ComponentsPanel::lstComponents_Click() {
    // The handles are hidden first; they come back only if this row's slot shows a picture.
    canvas_->IsSelected(false);
    const int i = lstComponents->currentRow();
    if (i < 0 || i >= lstComponents->count())
        return;
    btnRemove->setEnabled(true);
    // A row whose slot shows no picture only enables Remove.
    if (canvas_->SlotShowsPicture(i)) {
        canvas_->MakeSelected(canvas_->picImg[i], QString());
        canvas_->IsSelected(true);
    }
}

void ComponentsPanel::lstComponents_DblClick() {
    btnEditComp_Click();
}

void ComponentsPanel::cmbClothes_GotFocus() {
    // The side buttons are placed in twips: cmdCloth just right of the combo, cmdErase just left
    // of it, both at the combo's height.
    const QRect combo = TwipsRect(cmbClothes);
    SetTwipsRect(cmdCloth, combo.x() + combo.width(), combo.y(), TwipsWidth(cmdCloth), combo.height());
    cmdCloth->show();
    SetTwipsRect(cmdErase, combo.x() - TwipsWidth(cmdErase), combo.y(), TwipsWidth(cmdErase), combo.height());
    // Erase shows only when the combo holds a name; the first entry is blanks, which trim to
    // empty.
    cmdErase->setVisible(!cmbClothes->currentText().trimmed().isEmpty());
}

void ComponentsPanel::cmbClothes_Click() {
    cmdErase->setVisible(!cmbClothes->currentText().trimmed().isEmpty());
}

bool ComponentsPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cmbClothes && event->type() == QEvent::FocusIn)
        cmbClothes_GotFocus();
    // The event is passed on, so the combo still takes the focus.
    return QObject::eventFilter(watched, event);
}
