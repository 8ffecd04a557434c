/*
 * Runs the wear log of the set shown: a grid whose one visible column holds the dates worn, a date
 * picker and three buttons, all hidden except the grid until needed. Entering a cell places the
 * edit and clear buttons at the right end of its date cell. Edit opens the picker over the cell
 * with save in the edit button's place. Confirming writes the date's text into the grid, sets
 * WearLogChanged and writes the pending change at once. SaveWearLog reads the grid's text back
 * into dates for WearLogStore.
 */
#include "composition/WearLog.h"

#include "composition/PendingChanges.h"
#include "composition/WearLogStore.h"
#include "composition/TwipsGeometry.h"
#include "controls/FlexGrid.h"
#include "controls/KeyCodes.h"
#include "controls/Tarvel_DatePicker.h"
#include "controls/isButton.h"
#include "core/Captions.h"
#include "core/FillControls.h"
#include "platform/AppError.h"
#include "platform/Dialogs.h"
#include "platform/ShownDates.h"
#include "storage/DataAccess.h"
#include "storage/Recordset.h"

#include <QApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QLocale>
#include <cmath>

namespace {

// Column 0, and column 2 when there is one, are shown zero wide, leaving only the dates in column
// 1 visible.
constexpr int kDateColumn = 1;
constexpr int kButtonTwips = 330;

// Each cell button starts hidden, 330 by 300 twips at the container's corner; DataGrid3_EnterCell
// gives it its place.
isButton* MakeCellButton(QWidget* parent, const char* name, const char* icon, const QString& tip) {
    auto* button = new isButton(QString(), QString::fromLatin1(icon), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    button->SetTooltip(QString(), tip);
    SetTwipsRect(button, 0, 0, kButtonTwips, 300);
    button->hide();
    return button;
}

} // namespace

WearLog::WearLog(QWidget* container, SetPanelState& state) : QObject(container), state_(state) {
    setObjectName(QStringLiteral("WearLog"));
    DataGrid3 = new FlexGrid(container);
    DataGrid3->setObjectName(QStringLiteral("DataGrid3"));
    DatePicker1 = new Tarvel_DatePicker(container);
    DatePicker1->setObjectName(QStringLiteral("DatePicker1"));
    DatePicker1->hide();
    cmdEditWhen = MakeCellButton(container, "cmdEditWhen", "edit", QStringLiteral("Pick the date"));
    cmdDeleteWhen = MakeCellButton(container, "cmdDeleteWhen", "delete", QStringLiteral("Clear the date"));
    cmdSaveWhen = MakeCellButton(container, "cmdSaveWhen", "save", QStringLiteral("Save the date"));

    // F1 on one of the wear log's controls opens its help page.
    for (QWidget* control :
         std::initializer_list<QWidget*>{DataGrid3, DatePicker1, cmdEditWhen, cmdDeleteWhen, cmdSaveWhen})
        control->setProperty("helpTopic", QStringLiteral("wearlog.html"));

    connect(DataGrid3, &FlexGrid::EnterCell, this, &WearLog::DataGrid3_EnterCell);
    connect(DataGrid3, &FlexGrid::SelChange, this, &WearLog::DataGrid3_SelChange);
    connect(DataGrid3, &FlexGrid::LeaveCell, this, &WearLog::DataGrid3_LeaveCell);
    connect(DataGrid3, &FlexGrid::DblClick, this, &WearLog::DataGrid3_DblClick);
    connect(DataGrid3, &FlexGrid::LostFocus, this, &WearLog::DataGrid3_LostFocus);
    connect(cmdEditWhen, &QPushButton::clicked, this, &WearLog::cmdEditWhen_Click);
    connect(cmdSaveWhen, &QPushButton::clicked, this, &WearLog::cmdSaveWhen_Click);
    connect(cmdDeleteWhen, &QPushButton::clicked, this, &WearLog::cmdDeleteWhen_Click);
    connect(DatePicker1, &Tarvel_DatePicker::GotFocus, this, &WearLog::DatePicker1_GotFocus);
    connect(DatePicker1, &Tarvel_DatePicker::KeyDown, this, &WearLog::DatePicker1_KeyDown);
    connect(DatePicker1, &Tarvel_DatePicker::OKDown, this, &WearLog::DatePicker1_OKDown);
}

void WearLog::PickToday() {
    DatePicker1->SetDateSelected(QDate::currentDate());
}

QString WearLog::DateText(const QDate& date) {
    return platform::ShownDate(date);
}

QDate WearLog::CellDate(const QString& text) const {
    // A blank cell gives a null date without asking the picker; other text is trimmed and parsed
    // by the picker.
    if (text.trimmed().isEmpty())
        return {};
    return DatePicker1->ParseDate(text.trimmed());
}

int WearLog::GridLeft() const {
    return TwipsLeft(DataGrid3);
}
int WearLog::GridTop() const {
    return TwipsTop(DataGrid3);
}

// ---- loading and saving ----

void WearLog::ShowWearLog(int setKey) {
    Recordset rs;
    WearLogStore::Open(rs, setKey);
    // When the set's rows cannot be opened, the grid keeps what it showed.
    if (!rs.IsOpen())
        return;
    // The empty last row; this recordset is never written.
    rs.AddNew();
    FillGrid(rs, DataGrid3, false);
    rs.Close();
    DataGrid3->SetFixedCols(0);
    DataGrid3->SetFixedRows(1);
    DataGrid3->SetColWidth(0, 0);
    if (DataGrid3->Cols() > 2)
        DataGrid3->SetColWidth(2, 0);
    DataGrid3->SetColWidth(kDateColumn, TwipsWidth(DataGrid3) - 50);
    DataGrid3->SetTextMatrix(0, kDateColumn, CaptionOr(12, QStringLiteral("When dressed")));
    DataGrid3->SetColAlignment(kDateColumn, 1);
}

void WearLog::SaveWearLog(int setKey) {
    // Only text already in the grid is written; a date still open in the picker is closed
    // unconfirmed.
    HidePicker();
    std::vector<QVariant> dates;
    // Row 0 is the header.
    for (int row = 1; row < DataGrid3->Rows(); ++row) {
        const QString text = DataGrid3->TextMatrix(row, kDateColumn).trimmed();
        // A cell that is no date holds a value shown as stored (a year beyond 9999 in an older
        // file): it is written back as it was. Blank cells and other text are no dates.
        const QDate date = CellDate(text);
        // Dates are written at midnight in row order. Blank rows are skipped, so a date, a blank
        // and a date are written as two dates.
        if (date.isValid())
            dates.push_back(QDateTime(date, QTime(0, 0)));
        else if (IsStoredDateText(text))
            dates.push_back(text);
    }
    WearLogStore::Save(setKey, dates);
}

bool WearLog::SavePending() {
    return WritePending(
        state_.CurrentSetKey, state_.WearLogChanged, [this](int key) { SaveWearLog(key); }, WearLogChanges());
}

void WearLog::HidePicker() {
    DatePicker1->HidePopup();
    DatePicker1->hide();
    cmdSaveWhen->hide();
}

void WearLog::HideEditControls() {
    cmdEditWhen->hide();
    cmdDeleteWhen->hide();
    HidePicker();
}

void WearLog::AddRowWhenLast() {
    // The grid always ends in an empty row: a date put in the last row adds one. With 4 rows (the
    // header and 3) and row 3 edited, the grid grows to 5.
    if (DataGrid3->Row() == DataGrid3->Rows() - 1)
        DataGrid3->SetRows(DataGrid3->Rows() + 1);
}

// ---- grid events ----

void WearLog::DataGrid3_EnterCell() {
    EditRow = DataGrid3->Row();
    const int height = DataGrid3->CellHeight() - 10;
    const int top = GridTop() + DataGrid3->CellTop();
    // The buttons end 100 twips before the date cell's right edge, with grid coordinates shifted
    // to the container's. With the cell at 0, a 3000-twip column and 330-twip buttons, edit starts
    // at 3000 - 660 - 100 = 2240 and clear at 2640, ending at 2970.
    const int left = GridLeft() + DataGrid3->CellLeft() + DataGrid3->ColWidth(kDateColumn) -
                     TwipsWidth(cmdEditWhen) - TwipsWidth(cmdDeleteWhen) - 100;
    SetTwipsRect(cmdEditWhen, left, top, TwipsWidth(cmdEditWhen), height);
    cmdEditWhen->show();
    cmdEditWhen->raise();
    SetTwipsRect(cmdDeleteWhen, left + TwipsWidth(cmdEditWhen) + 70, top, TwipsWidth(cmdDeleteWhen), height);
    cmdDeleteWhen->show();
    cmdDeleteWhen->raise();
}

void WearLog::DataGrid3_SelChange() {
    DataGrid3_EnterCell();
}

void WearLog::DataGrid3_LeaveCell() {
    if (DatePicker1->isVisible() && !DatePicker1->TextIsDate()) {
        // The row changes under the picker, so the text that is no date cannot stay: it is dropped.
        HidePicker();
        platform::MsgBox(DatePicker1->NotADateMessage(), platform::vbExclamation);
    } else if (DatePicker1->isVisible()) {
        // The date goes to EditRow, the row the picker worked on, whatever row becomes current.
        DataGrid3->SetTextMatrix(EditRow, kDateColumn, DateText(DatePicker1->DateSelected()));
        state_.WearLogChanged = true;
        AddRowWhenLast();
        HidePicker();
    }
    cmdEditWhen->hide();
    cmdDeleteWhen->hide();
}

void WearLog::DataGrid3_DblClick() {
    // A double click on the header row edits nothing.
    if (DataGrid3->Row() > 0 && DataGrid3->MouseRow() != 0)
        cmdEditWhen_Click();
}

void WearLog::DataGrid3_LostFocus() {
    // The picker and its save button belong to the edit in progress: saving now would close it.
    const QWidget* focus = QApplication::focusWidget();
    // With no widget focused at all, the pending change is written too.
    if (focus && (focus == cmdSaveWhen || DatePicker1->isAncestorOf(focus) || focus == DatePicker1))
        return;
    SavePending();
}

// ---- buttons and picker ----

void WearLog::cmdEditWhen_Click() {
    // The edit button toggles: clicked while the picker is open, it closes the picker unconfirmed.
    if (DatePicker1->isVisible()) {
        HidePicker();
        return;
    }
    const int row = DataGrid3->Row();
    if (row < 1 || row >= DataGrid3->Rows())
        return;
    const int top = GridTop() + DataGrid3->CellTop();
    const int left = GridLeft() + DataGrid3->CellLeft();
    // The picker ends before the save button at the right end of the cell.
    const int room = TwipsLeft(cmdEditWhen) - left - 30;
    // The picker is kept between 900 and 2400 twips wide. With the edit button at 2240 and the
    // cell at 0, the room is 2210, so the picker is 2210 wide; room under 900 still gives 900.
    const int width = std::max(std::min(room, 2400), 900);
    SetTwipsRect(DatePicker1, left, top, width, DataGrid3->CellHeight());
    const QDate date = CellDate(DataGrid3->TextMatrix(row, kDateColumn));
    DatePicker1->SetDateSelected(date.isValid() ? date : QDate::currentDate());
    EditRow = row;
    DatePicker1->show();
    SetTwipsRect(cmdSaveWhen, TwipsLeft(cmdEditWhen), top, TwipsWidth(cmdSaveWhen), TwipsHeight(cmdEditWhen));
    cmdSaveWhen->show();
    cmdSaveWhen->raise();
    DatePicker1->raise();
    // Typing and Enter go to the picker's date text.
    DatePicker1->lineEdit()->setFocus();
    DatePicker1->lineEdit()->selectAll();
}

void WearLog::ConfirmDate() {
    // Typed text is applied to the picker before it is checked, so what the user typed is what
    // gets confirmed.
    DatePicker1->ApplyText();
    if (!DatePicker1->TextIsDate()) {
        platform::MsgBox(DatePicker1->NotADateMessage(), platform::vbExclamation);
        DatePicker1->lineEdit()->setFocus();
        DatePicker1->lineEdit()->selectAll();
        return;
    }
    // The date goes to the current row, and the change is then written out at once through
    // SavePending.
    DataGrid3->SetTextMatrix(DataGrid3->Row(), kDateColumn, DateText(DatePicker1->DateSelected()));
    state_.WearLogChanged = true;
    AddRowWhenLast();
    HidePicker();
    SavePending();
}

void WearLog::cmdSaveWhen_Click() {
    if (DatePicker1->isVisible())
        ConfirmDate();
}

void WearLog::DatePicker1_OKDown() {
    if (DatePicker1->isVisible())
        ConfirmDate();
}

void WearLog::DatePicker1_KeyDown(int keyCode, int /*shift*/) {
    // Enter confirms as the save button does; other keys do nothing here.
    if (keyCode == controls::vbKeyReturn)
        ConfirmDate();
}

void WearLog::DatePicker1_GotFocus() {
    DatePicker1->SetTag(QString::number(DataGrid3->Row()));
}

void WearLog::cmdDeleteWhen_Click() {
    const int row = DataGrid3->Row();
    // Blanking a date marks the wear log changed, and the blank row is skipped on save, which
    // removes the date. The header and rows outside the grid are left alone, but the picker closes
    // either way.
    if (row > 0 && row < DataGrid3->Rows()) {
        DataGrid3->SetTextMatrix(row, kDateColumn, QString());
        state_.WearLogChanged = true;
    }
    HidePicker();
}
