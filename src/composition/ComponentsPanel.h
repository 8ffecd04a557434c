#pragma once
// The components panel of the main window: the garments of the selected clothing set (rows of
// KitSet) in the list lstComponents, paired row by row with the picture slots of the composition
// canvas, and the buttons to add a garment (through the garment list in pick mode), remove one
// (after a question) and edit one (in the garment editor). Changes stay in the list and on the
// canvas until SaveComponents writes the set's rows in one batch.
#include "composition/SetPanelState.h"

#include <QObject>

class CompositionCanvas;
class QComboBox;
class QListWidget;
class QWidget;
class WearLog;
class isButton;

class ComponentsPanel : public QObject {
    Q_OBJECT
public:
    // Creates the list, the buttons and the garment combo inside container.
    ComponentsPanel(QWidget* container, SetPanelState& state, CompositionCanvas* canvas, WearLog* wearLog);

    // Controls.
    QListWidget* lstComponents;
    isButton* btnAddComp;
    isButton* btnRemove;
    isButton* btnEditComp;
    QComboBox* cmbClothes;
    isButton* cmdCloth;
    isButton* cmdErase;

    // Rebuilds the list and the canvas for the set from the database. Errors are shown in a box
    // titled "ShowComponents"; what was built so far stays.
    void ShowComponents(int setKey);
    // Writes the list and the pictures' placement as the set's rows of KitSet, in one batch.
    // Throws AppError when the database refuses; the set's rows are then as before.
    void SaveComponents(int setKey);
    // SaveComponents for the set shown when it has pending changes, clearing ComponentsChanged;
    // false (after telling the user) when the write failed.
    bool SavePending();
    // Fills cmbClothes with every garment's name (first entry five blanks).
    void FillClothesCombo();
    // The garments combo and the shown set read again (garments edited or deleted elsewhere); only
    // when nothing is pending, which a reload would drop.
    void ReloadGarments();
    // The buttons' captions from the captions file.
    void ApplyCaptions();

public slots:
    void btnAddComp_Click();
    void btnRemove_Click();
    void btnEditComp_Click();

private slots:
    void lstComponents_Click();
    void lstComponents_DblClick();
    void cmbClothes_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cmbClothes_GotFocus();
    void ShowComponentRows(int setKey);

    SetPanelState& state_;
    CompositionCanvas* canvas_;
    WearLog* wearLog_;
};
