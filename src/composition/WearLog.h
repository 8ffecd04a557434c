#pragma once
// The wear log of the selected clothing set: the dates it was worn (table KitUsing), one per row of
// the grid DataGrid3, oldest first, with an empty row at the end for the next date. A date is
// picked with the date picker DatePicker1 laid over the cell; cmdEditWhen opens it, cmdSaveWhen
// (or the picker's OK, or Enter) confirms and stores the log at once, cmdDeleteWhen blanks a date.
// Other changes stay in the grid until SaveWearLog writes the log as a whole.
#include "composition/SetPanelState.h"

#include <QDate>
#include <QObject>
#include <QString>

class FlexGrid;
class QWidget;
class Tarvel_DatePicker;
class isButton;

class WearLog : public QObject {
    Q_OBJECT
public:
    // Creates the grid, the picker and the three buttons inside container.
    WearLog(QWidget* container, SetPanelState& state);

    // Controls.
    FlexGrid* DataGrid3;
    Tarvel_DatePicker* DatePicker1;
    isButton* cmdEditWhen;
    isButton* cmdDeleteWhen;
    isButton* cmdSaveWhen;

    // The grid row the edit buttons and the picker belong to.
    int EditRow = 0;

    // Fills the grid with the set's dates and the empty last row.
    void ShowWearLog(int setKey);
    // Writes the dates of the grid as the set's wear log, in one batch. Throws AppError when the
    // database refuses; the stored rows are then as before.
    void SaveWearLog(int setKey);
    // SaveWearLog for the set shown when the log has pending changes, clearing WearLogChanged;
    // false (after telling the user) when the write failed.
    bool SavePending();
    // Hides the picker and the three buttons (a new set is being shown).
    void HideEditControls();

    // A date as the log writes it: "dd mmm yyyy", English month abbreviations.
    static QString DateText(const QDate& date);
    // The date picker offers today next.
    void PickToday();
    // The date of a cell text; invalid when the text is no date.
    QDate CellDate(const QString& text) const;

private slots:
    void DataGrid3_EnterCell();
    void DataGrid3_SelChange();
    void DataGrid3_LeaveCell();
    void DataGrid3_DblClick();
    void DataGrid3_LostFocus();
    void cmdEditWhen_Click();
    void cmdSaveWhen_Click();
    void cmdDeleteWhen_Click();
    void DatePicker1_GotFocus();
    void DatePicker1_KeyDown(int keyCode, int shift);
    void DatePicker1_OKDown();

private:
    void ConfirmDate();
    void AddRowWhenLast();
    void HidePicker();
    int GridLeft() const;
    int GridTop() const;

    SetPanelState& state_;
};
