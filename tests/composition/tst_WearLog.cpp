// The wear log through the real widgets: the grid as loaded, the edit buttons in the current cell,
// picking a date and confirming it (stored at once, a new empty row), writing on leaving the cell,
// blanking, the rows written back, and a double click on the header doing nothing.
#include "PanelsFixture.h"
#include "ScriptedDialogs.h"
#include "TestFolders.h"
#include "composition/SetPanels.h"
#include "composition/TwipsGeometry.h"
#include "composition/WearLog.h"
#include "controls/FlexGrid.h"
#include "controls/Tarvel_DatePicker.h"
#include "controls/isButton.h"
#include "platform/AppGlobals.h"
#include "platform/Twips.h"
#include "storage/DataAccess.h"
#include "storage/Database.h"

#include <QCalendarWidget>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <memory>

using namespace panels_fixture;
using namespace Qt::StringLiterals;
using preview_fixture::AddSet;

namespace {

// The stored dates, oldest first.
QList<QDate> Dates(const QList<QPair<int, QDate>>& rows) {
    QList<QDate> dates;
    for (const auto& row : rows)
        dates << row.second;
    std::sort(dates.begin(), dates.end());
    return dates;
}

// Keeps the keys in the order WearRows returns them, unsorted, so comparing against an earlier
// list also checks that the stored rows stay in the same order.
QList<int> RowKeys(const QList<QPair<int, QDate>>& rows) {
    QList<int> keys;
    for (const auto& row : rows)
        keys << row.first;
    return keys;
}

// The row is a grid row where row 0 is the header, so the model index is row - 1; for example,
// grid row 3 is model row 2. Column 1 is the date column, and the centre is mapped into grid
// coordinates, which callers map back into the viewport.
QPoint CellCentre(FlexGrid* grid, int row) {
    const QRect cell = grid->visualRect(grid->model()->index(row - 1, 1));
    return grid->viewport()->mapTo(grid, cell.center());
}

// The set's dates as the database holds them, in date order.
QStringList StoredDateTexts(int set) {
    // Opens its own connection and has SQLite join the set's DateUsing texts with '|' in date
    // order, then splits them again, so the raw stored text can be compared whatever locale the
    // grid shows.
    storage::Connection db(StandardConnectionString());
    return storage::RunBound(db,
                             QStringLiteral("SELECT group_concat(DateUsing, '|') FROM "
                                            "(SELECT DateUsing FROM KitUsing WHERE KitKey=? ORDER BY DateUsing)"),
                             {set})
        .toString()
        .split(u'|');
}

// March is stored before January, so the grid's oldest-first order is visibly not the insertion
// order; the picked date is later than both, so it sorts last in every list of dates.
const QDate kMarch(2024, 3, 5);
const QDate kJanuary(2023, 1, 2);
const QDate kPicked(2024, 6, 7);

} // namespace

// Each slot runs against fresh test folders, a fresh PanelHost and the same two sets that init
// creates.
class TestWearLog : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void loadedGrid_data();
    void loadedGrid();
    void editButtonsInCurrentCell();
    void confirmInLastRowStoresAtOnce_data();
    void confirmInLastRowStoresAtOnce();
    void editPresetsDateAndToggles();
    void leavingCellWritesPickedDate();
    void blankingThenSwitchingSets();
    void saveReusesRowsInOrder();
    void headerDoubleClickDoesNothing();
    void failingSaveKeepsDates();
    void editTakesTheKeyboard_data();
    void editTakesTheKeyboard();
    void impossibleDateIsRefused();
    void storedDateBeyondTheCalendarIsKept();
    void monthNamesInTheChosenLanguage_data();
    void monthNamesInTheChosenLanguage();

private:
    // Created first in init and released last in cleanup, so the panel host never outlives the
    // folders it uses.
    std::unique_ptr<TestFolders> folders_;
    std::unique_ptr<PanelHost> host_;
    // Both point into widgets owned by host_ and become invalid when host_ is reset, so any slot
    // that rebuilds the host must fetch them again.
    WearLog* log_ = nullptr;
    FlexGrid* grid_ = nullptr;
    // set_ starts with two wear dates and other_ with none; switching between them is what makes
    // the log write its grid.
    int set_ = 0;
    int other_ = 0;
};

void TestWearLog::init() {
    folders_ = std::make_unique<TestFolders>();
    // Clears every caption so a caption set by one data row is not seen by the next test.
    CaptionText.fill(QString());
    set_ = AddSet(QStringLiteral("Worn"));
    other_ = AddSet(QStringLiteral("Other"));
    // Stored out of order: the log shows them oldest first.
    AddWearDate(set_, kMarch);
    AddWearDate(set_, kJanuary);
    host_ = std::make_unique<PanelHost>();
    log_ = host_->panels->wearLog;
    grid_ = log_->DataGrid3;
}

void TestWearLog::cleanup() {
    host_.reset();
    folders_.reset();
    // monthNamesInTheChosenLanguage changes the default locale; resetting it here keeps the date
    // texts of later tests in the C locale form "dd MMM yyyy".
    QLocale::setDefault(QLocale::c());
}

void TestWearLog::loadedGrid_data() {
    QTest::addColumn<QString>("caption12");
    QTest::addColumn<QString>("header");
    // A caption of two spaces counts as no caption, and the built-in header text is used; a real
    // caption is shown verbatim.
    QTest::newRow("built-in header") << QStringLiteral("  ") << QStringLiteral("When dressed");
    QTest::newRow("caption 12") << QStringLiteral("Getragen am") << QStringLiteral("Getragen am");
}

void TestWearLog::loadedGrid() {
    QFETCH(QString, caption12);
    QFETCH(QString, header);
    CaptionText[12] = caption12;
    host_->selectSet(set_);
    // Four rows: the header, the two stored dates and one empty row for a new entry.
    QCOMPARE(grid_->Rows(), 4);
    QCOMPARE(grid_->TextMatrix(0, 1), header);
    QCOMPARE(grid_->TextMatrix(1, 1), QStringLiteral("02 Jan 2023"));
    QCOMPARE(grid_->TextMatrix(2, 1), QStringLiteral("05 Mar 2024"));
    QCOMPARE(grid_->TextMatrix(3, 1), QString());
    // Columns 0 and 2 are hidden by giving them zero width, and column 1 takes the grid's width
    // less 50 twips.
    QCOMPARE(grid_->ColWidth(0), 0);
    QCOMPARE(grid_->ColWidth(2), 0);
    QCOMPARE(grid_->ColWidth(1), TwipsWidth(grid_) - 50);
    QCOMPARE(grid_->ColAlignment(1), 1);
    // The edit controls and the picker stay hidden until a cell is made current.
    for (QWidget* hidden :
         {static_cast<QWidget*>(log_->cmdEditWhen), static_cast<QWidget*>(log_->cmdDeleteWhen),
          static_cast<QWidget*>(log_->cmdSaveWhen), static_cast<QWidget*>(log_->DatePicker1)})
        QVERIFY(hidden->isHidden());

    // A set without dates: the header and one empty row.
    host_->selectSet(other_);
    // A set with no dates still gets one empty row below the header, so a first date can be
    // entered.
    QCOMPARE(grid_->Rows(), 2);
    QCOMPARE(grid_->TextMatrix(1, 1), QString());
}

void TestWearLog::editButtonsInCurrentCell() {
    host_->selectSet(set_);
    grid_->SetCol(1);
    grid_->SetRow(2);
    // EditRow follows the grid's current row.
    QCOMPARE(log_->EditRow, 2);
    QVERIFY(log_->cmdEditWhen->isVisible());
    QVERIFY(log_->cmdDeleteWhen->isVisible());
    // All positions are compared in twips, and the buttons sit inside the current cell: both share
    // the cell's top, the edit button is 10 twips shorter than the cell, and the delete button
    // starts 70 twips after the edit button ends and stops 30 twips short of the cell's right
    // edge.
    const QRect edit = TwipsRect(log_->cmdEditWhen);
    const QRect erase = TwipsRect(log_->cmdDeleteWhen);
    const int cellTop = TwipsTop(grid_) + grid_->CellTop();
    const int cellRight = TwipsLeft(grid_) + grid_->CellLeft() + grid_->ColWidth(1);
    QCOMPARE(edit.y(), cellTop);
    QCOMPARE(edit.height(), grid_->CellHeight() - 10);
    QCOMPARE(erase.y(), cellTop);
    QCOMPARE(erase.x(), edit.x() + edit.width() + 70);
    QCOMPARE(erase.x() + erase.width(), cellRight - 30);

    // Entering another cell moves them there.
    grid_->SetRow(1);
    // Only the top is checked after the move, which is enough to show that the buttons follow the
    // current row.
    QCOMPARE(TwipsTop(log_->cmdEditWhen), TwipsTop(grid_) + grid_->CellTop());
}

// Each data row names one of the three ways of confirming a picked date.
void TestWearLog::confirmInLastRowStoresAtOnce_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("save button") << QStringLiteral("button");
    QTest::newRow("picker OK") << QStringLiteral("ok");
    QTest::newRow("Enter") << QStringLiteral("enter");
}

void TestWearLog::confirmInLastRowStoresAtOnce() {
    QFETCH(QString, how);
    host_->selectSet(set_);
    grid_->SetCol(1);
    // Row 3 is the empty last row, which is where a confirmation stores the date at once.
    grid_->SetRow(3);
    QTest::mouseClick(log_->cmdEditWhen, Qt::LeftButton);
    QVERIFY(log_->DatePicker1->isVisible());
    QVERIFY(log_->cmdSaveWhen->isVisible());
    // The save button appears at the edit button's left edge, and the picker covers the cell from
    // its top-left corner.
    QCOMPARE(TwipsLeft(log_->cmdSaveWhen), TwipsLeft(log_->cmdEditWhen));
    QCOMPARE(TwipsTop(log_->DatePicker1), TwipsTop(grid_) + grid_->CellTop());
    QCOMPARE(TwipsLeft(log_->DatePicker1), TwipsLeft(grid_) + grid_->CellLeft());
    // The picker leaves the save button visible.
    QVERIFY(TwipsLeft(log_->DatePicker1) + TwipsWidth(log_->DatePicker1) <= TwipsLeft(log_->cmdSaveWhen));

    if (how == QLatin1String("button")) {
        log_->DatePicker1->SetDateSelected(kPicked);
        QTest::mouseClick(log_->cmdSaveWhen, Qt::LeftButton);
    } else if (how == QLatin1String("ok")) {
        // Opens the calendar popup first, so its selection and OK button are in the state a user
        // would see.
        log_->DatePicker1->ShowPopup();
        log_->DatePicker1->calendar()->setSelectedDate(kPicked);
        QTest::mouseClick(log_->DatePicker1->okButton(), Qt::LeftButton);
    } else {
        // Typing replaces the whole text because it is selected first; focus is given so that
        // Return reaches the field.
        QLineEdit* field = log_->DatePicker1->lineEdit();
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("7 Jun 2024"));
        QTest::keyClick(field, Qt::Key_Return);
    }

    // Confirming fills the row, appends a new empty row (5 rows in all), hides the editor and
    // writes straight to the database, so WearLogChanged stays false and there is nothing left for
    // a set switch to write.
    QCOMPARE(grid_->TextMatrix(3, 1), QStringLiteral("07 Jun 2024"));
    QCOMPARE(grid_->Rows(), 5);
    QCOMPARE(grid_->TextMatrix(4, 1), QString());
    QVERIFY(log_->DatePicker1->isHidden());
    QVERIFY(log_->cmdSaveWhen->isHidden());
    QVERIFY(!host_->state.WearLogChanged);
    QCOMPARE(Dates(WearRows(set_)), (QList<QDate>{kJanuary, kMarch, kPicked}));
}

void TestWearLog::editPresetsDateAndToggles() {
    host_->selectSet(set_);
    grid_->SetCol(1);
    grid_->SetRow(2);
    log_->cmdEditWhen->click();
    // The picker opens at the date already in the row, here the March date in row 2.
    QCOMPARE(log_->DatePicker1->DateSelected(), kMarch);
    QCOMPARE(log_->EditRow, 2);
    // Pressed again: the edit is abandoned.
    log_->cmdEditWhen->click();
    QVERIFY(log_->DatePicker1->isHidden());
    QVERIFY(log_->cmdSaveWhen->isHidden());
    QCOMPARE(grid_->TextMatrix(2, 1), QStringLiteral("05 Mar 2024"));

    // A double click on an empty row opens it at today's date.
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {},
                      grid_->viewport()->mapFrom(grid_, CellCentre(grid_, 3)));
    QTest::mouseDClick(grid_->viewport(), Qt::LeftButton, {},
                       grid_->viewport()->mapFrom(grid_, CellCentre(grid_, 3)));
    QVERIFY(log_->DatePicker1->isVisible());
    // An empty row opens at today's date, and merely opening the editor does not mark the log
    // changed.
    QCOMPARE(log_->DatePicker1->DateSelected(), QDate::currentDate());
    QVERIFY(!host_->state.WearLogChanged);
}

void TestWearLog::leavingCellWritesPickedDate() {
    host_->selectSet(set_);
    grid_->SetCol(1);
    grid_->SetRow(3);
    log_->cmdEditWhen->click();
    log_->DatePicker1->SetDateSelected(kPicked);
    // Moving to another row instead of confirming writes the picked date into the grid and hides
    // the picker, but only marks the log changed.
    grid_->SetRow(1);
    QCOMPARE(grid_->TextMatrix(3, 1), QStringLiteral("07 Jun 2024"));
    QVERIFY(host_->state.WearLogChanged);
    QVERIFY(log_->DatePicker1->isHidden());
    // Written when the set is left.
    QCOMPARE(WearRows(set_).size(), 2);
    host_->selectSet(other_);
    QCOMPARE(Dates(WearRows(set_)), (QList<QDate>{kJanuary, kMarch, kPicked}));
}

void TestWearLog::blankingThenSwitchingSets() {
    host_->selectSet(set_);
    grid_->SetCol(1);
    grid_->SetRow(1);
    // Delete blanks the cell but keeps the row, so the grid still has 4 rows; the database only
    // changes when the set is left.
    QTest::mouseClick(log_->cmdDeleteWhen, Qt::LeftButton);
    QCOMPARE(grid_->TextMatrix(1, 1), QString());
    QCOMPARE(grid_->Rows(), 4);
    QVERIFY(host_->state.WearLogChanged);
    QCOMPARE(WearRows(set_).size(), 2);

    host_->selectSet(other_);
    QCOMPARE(Dates(WearRows(set_)), QList<QDate>{kMarch});
    host_->selectSet(set_);
    // Reloaded after the write, the grid has one date plus the empty row, so 3 rows in all.
    QCOMPARE(grid_->Rows(), 3);
    QCOMPARE(grid_->TextMatrix(1, 1), QStringLiteral("05 Mar 2024"));
}

void TestWearLog::saveReusesRowsInOrder() {
    const QList<int> before = RowKeys(WearRows(set_));
    host_->selectSet(set_);
    // As many dates as rows: the stored rows are reused, none added or deleted.
    host_->state.WearLogChanged = true;
    host_->selectSet(other_);
    QCOMPARE(RowKeys(WearRows(set_)), before);
    QCOMPARE(Dates(WearRows(set_)), (QList<QDate>{kJanuary, kMarch}));

    // One more date than rows: a row is appended.
    host_->selectSet(set_);
    // The grid is edited directly, and a fifth row is added to keep a trailing empty row as the
    // editor would.
    grid_->SetTextMatrix(3, 1, WearLog::DateText(kPicked));
    grid_->SetRows(5);
    host_->state.WearLogChanged = true;
    host_->selectSet(other_);
    QList<int> after = RowKeys(WearRows(set_));
    QCOMPARE(after.size(), 3);
    // The two existing keys come first and unchanged, so the third date went into a newly added
    // row.
    QCOMPARE(after.mid(0, 2), before);
    QCOMPARE(Dates(WearRows(set_)), (QList<QDate>{kJanuary, kMarch, kPicked}));

    // Fewer dates (a blank cell, a text that is no date): the surplus rows go.
    host_->selectSet(set_);
    // A blank cell and a text that is not a date are both skipped, so only one date is written;
    // that date reuses one of the original rows, and the other original row is deleted.
    grid_->SetTextMatrix(1, 1, QString());
    grid_->SetTextMatrix(2, 1, QStringLiteral("no date"));
    host_->state.WearLogChanged = true;
    host_->selectSet(other_);
    after = RowKeys(WearRows(set_));
    QCOMPARE(after.size(), 1);
    QVERIFY(before.contains(after[0]));
    QCOMPARE(Dates(WearRows(set_)), QList<QDate>{kPicked});
}

void TestWearLog::headerDoubleClickDoesNothing() {
    host_->selectSet(set_);
    grid_->SetCol(1);
    grid_->SetRow(2);
    QHeaderView* header = grid_->horizontalHeader();
    // The point is 10 pixels into section 1 of the header, halfway down its height.
    const QPoint onHeader(header->sectionViewportPosition(1) + 10, header->height() / 2);
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, onHeader);
    QVERIFY(log_->DatePicker1->isHidden());
    QVERIFY(log_->cmdSaveWhen->isHidden());
}

void TestWearLog::failingSaveKeepsDates() {
    host_->selectSet(set_);
    // The trigger aborts every insert into KitUsing; the set has only two stored rows, so a third
    // date needs an insert and the save fails.
    Execute(QStringLiteral("create trigger NoMore before insert on KitUsing begin "
                           "select raise(abort, 'the disk is full'); end"));
    ScriptedDialogs dialogs;
    grid_->SetCol(1);
    grid_->SetRow(3);
    log_->cmdEditWhen->click();
    log_->DatePicker1->SetDateSelected(kPicked);
    log_->cmdSaveWhen->click();
    // The failure is reported in a single message that carries the database's error text.
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY(dialogs.messages[0].prompt.contains(QLatin1String("the disk is full")));
    // The picked date stays in the grid, and WearLogChanged is set, so the date is written again
    // when the set is left.
    QCOMPARE(grid_->TextMatrix(3, 1), QStringLiteral("07 Jun 2024"));
    QVERIFY(host_->state.WearLogChanged);
    QCOMPARE(WearRows(set_).size(), 2);

    // With the trigger gone, leaving the set writes all three dates.
    Execute(QStringLiteral("drop trigger NoMore"));
    host_->selectSet(other_);
    QCOMPARE(Dates(WearRows(set_)), (QList<QDate>{kJanuary, kMarch, kPicked}));
}

void TestWearLog::editTakesTheKeyboard_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // With nothing typed, Enter stores the date the picker opened with, which is the March date
    // already in row 2.
    QTest::newRow("edit button, Enter") << QStringLiteral("button") << QString() << QStringLiteral("05 Mar 2024");
    QTest::newRow("double click, typed") << QStringLiteral("double") << QStringLiteral("7 Jun 2024")
                                         << QStringLiteral("07 Jun 2024");
}

void TestWearLog::editTakesTheKeyboard() {
    QFETCH(QString, how);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    host_->selectSet(set_);
    grid_->SetCol(1);
    grid_->SetRow(2);
    // The grid holds the focus first, so the check below shows that opening the editor moves the
    // focus into the picker's line edit.
    grid_->setFocus();
    if (how == QLatin1String("button")) {
        QTest::mouseClick(log_->cmdEditWhen, Qt::LeftButton);
    } else {
        const QPoint cell = grid_->viewport()->mapFrom(grid_, CellCentre(grid_, 2));
        QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(grid_->viewport(), Qt::LeftButton, {}, cell);
    }
    QVERIFY(log_->DatePicker1->isVisible());
    QWidget* focus = QApplication::focusWidget();
    QCOMPARE(focus, static_cast<QWidget*>(log_->DatePicker1->lineEdit()));
    if (!typed.isEmpty())
        QTest::keyClicks(focus, typed); // the old date is selected, so typing replaces it
    QTest::keyClick(focus, Qt::Key_Return);
    QVERIFY(log_->DatePicker1->isHidden());
    QCOMPARE(grid_->TextMatrix(2, 1), stored);
    // Row 2 already has a stored row, so Enter updates that row in place: the count stays at two
    // and no later write is pending.
    QVERIFY(!host_->state.WearLogChanged);
    QCOMPARE(Dates(WearRows(set_)).size(), 2);
    // The expected date is parsed in the C locale's "dd MMM yyyy" form, which is the form the grid
    // shows in this test.
    QVERIFY(Dates(WearRows(set_)).contains(QDate::fromString(stored, QStringLiteral("dd MMM yyyy"))));
}

void TestWearLog::impossibleDateIsRefused() {
    ScriptedDialogs dialogs;
    host_->selectSet(set_);
    grid_->SetCol(1);
    grid_->SetRow(3); // the empty last row
    QTest::mouseClick(log_->cmdEditWhen, Qt::LeftButton);
    QLineEdit* field = log_->DatePicker1->lineEdit();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("31 Feb 2026"));
    QTest::keyClick(field, Qt::Key_Return);
    // Refused: the picker stays with the text, nothing is stored.
    QCOMPARE(dialogs.messages.size(), 1);
    // Enter on a day that does not exist shows a message naming the typed text; the picker stays
    // open with that text, and neither the grid nor the database changes.
    QVERIFY(dialogs.lastMessage().startsWith(QLatin1String("\"31 Feb 2026\" is not a date.")));
    QVERIFY(log_->DatePicker1->isVisible());
    QCOMPARE(field->text(), QStringLiteral("31 Feb 2026"));
    QVERIFY(grid_->TextMatrix(3, 1).isEmpty());
    QCOMPARE(WearRows(set_).size(), 2);

    // The save button refuses it the same way; a mended date is stored.
    QTest::mouseClick(log_->cmdSaveWhen, Qt::LeftButton);
    QCOMPARE(dialogs.messages.size(), 2);
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("28 Feb 2026"));
    QTest::mouseClick(log_->cmdSaveWhen, Qt::LeftButton);
    // After the text is corrected, the save adds no message and stores the date in a new row.
    QCOMPARE(dialogs.messages.size(), 2);
    QCOMPARE(Dates(WearRows(set_)), (QList<QDate>{kJanuary, kMarch, QDate(2026, 2, 28)}));
}

void TestWearLog::storedDateBeyondTheCalendarIsKept() {
    // The raw text is inserted directly, so the log has to show a stored value that it does not
    // display as one of its formatted dates.
    Execute(QStringLiteral("INSERT INTO KitUsing (KitKey, DateUsing) VALUES (%1, '10000-01-01 00:00:00')")
                .arg(set_));
    host_->selectSet(set_);
    QStringList shown;
    for (int row = 1; row < grid_->Rows(); ++row)
        shown << grid_->TextMatrix(row, 1);
    QVERIFY2(shown.contains(QStringLiteral("10000-01-01 00:00:00")), qPrintable(shown.join(u'|')));
    // Another date blanked: the log is written, the stored text as it was.
    grid_->SetCol(1);
    // indexOf is 0-based over the data rows, and the + 1 skips the header row.
    grid_->SetRow(int(shown.indexOf(WearLog::DateText(kJanuary))) + 1);
    QTest::mouseClick(log_->cmdDeleteWhen, Qt::LeftButton);
    host_->selectSet(other_);
    storage::Connection db(StandardConnectionString());
    // Reading by PKey shows the reused rows in the grid's order: the raw text is kept exactly as
    // stored, and the surplus row is gone.
    QCOMPARE(storage::RunBound(db, QStringLiteral("SELECT group_concat(DateUsing, '|') FROM "
                                                  "(SELECT DateUsing FROM KitUsing WHERE KitKey=? ORDER BY PKey)"),
                               {set_})
                 .toString(),
             QStringLiteral("10000-01-01 00:00:00|2024-03-05 00:00:00")); // in the grid's order
}

// The month names on screen follow the language start-up installs (the default locale); the
// calendar speaks it too. What is stored stays the same in every language, and dates shown in one
// read back when the log is written.
void TestWearLog::monthNamesInTheChosenLanguage_data() {
    QTest::addColumn<QString>("language");
    // The expected texts follow each locale's short month names, including any trailing dot that
    // locale uses.
    QTest::addColumn<QStringList>("shown"); // the two stored dates, then the picked one
    QTest::newRow("English") << QStringLiteral("en")
                             << QStringList{u"02 Jan 2023"_s, u"05 Mar 2024"_s, u"07 Jun 2024"_s};
    QTest::newRow("German") << QStringLiteral("de")
                            << QStringList{u"02 Jan. 2023"_s, u"05 März 2024"_s, u"07 Juni 2024"_s};
    QTest::newRow("French") << QStringLiteral("fr")
                            << QStringList{u"02 janv. 2023"_s, u"05 mars 2024"_s, u"07 juin 2024"_s};
    QTest::newRow("Russian") << QStringLiteral("ru")
                             << QStringList{u"02 янв. 2023"_s, u"05 мар. 2024"_s, u"07 июн. 2024"_s};
}

void TestWearLog::monthNamesInTheChosenLanguage() {
    QFETCH(QString, language);
    QFETCH(QStringList, shown);
    // The locale must be set before the host is built, because the widgets take the language when
    // they are made.
    QLocale::setDefault(QLocale(language));
    // Resetting the host also invalidates log_ and grid_, so both are fetched again from the new
    // host.
    host_.reset(); // the windows are made after start-up has chosen the language
    host_ = std::make_unique<PanelHost>();
    log_ = host_->panels->wearLog;
    grid_ = log_->DataGrid3;
    // Taken before anything is shown, so that the stored texts can be compared after the localized
    // grid has been written back.
    const QStringList storedBefore = StoredDateTexts(set_);

    host_->selectSet(set_);
    QCOMPARE(grid_->TextMatrix(1, 1), shown[0]);
    QCOMPARE(grid_->TextMatrix(2, 1), shown[1]);
    grid_->SetCol(1);
    grid_->SetRow(3);
    log_->cmdEditWhen->click();
    log_->DatePicker1->SetDateSelected(kPicked);
    QCOMPARE(log_->DatePicker1->lineEdit()->text(), shown[2]);
    // The calendar inside the picker uses the same language as the date texts.
    QCOMPARE(log_->DatePicker1->findChild<QCalendarWidget*>()->locale().language(), QLocale(language).language());
    // Leaving the cell puts the localized text in the grid, which the write must read back as a
    // date.
    grid_->SetRow(1);
    QCOMPARE(grid_->TextMatrix(3, 1), shown[2]);

    // Written as in every language: the same stored texts, and the picked date added.
    host_->selectSet(other_);
    QCOMPARE(Dates(WearRows(set_)), (QList<QDate>{kJanuary, kMarch, kPicked}));
    // The stored texts do not change with the language: the old ones stay byte for byte, and the
    // picked date is stored as "2024-06-07 00:00:00", last because it sorts after the others.
    QCOMPARE(StoredDateTexts(set_), storedBefore + QStringList{u"2024-06-07 00:00:00"_s});
}

QTEST_MAIN(TestWearLog)
#include "tst_WearLog.moc"
