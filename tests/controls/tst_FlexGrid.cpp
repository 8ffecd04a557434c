// The grid control through the real widget: structure with the header as row 0, widths in twips,
// column edges and header presses as the list windows use them, and the cell events.
#include "controls/FlexGrid.h"
#include "controls/KeyCodes.h"
#include "platform/Twips.h"

#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using platform::PixelsToTwipsX;
using platform::PixelsToTwipsY;
using platform::TwipsToPixelsX;

namespace {
// A shown grid of `rows` data rows over columns of the given widths, cell (r, c) = "r.c".
struct GridFixture {
    QWidget window;
    FlexGrid* grid;
    QLineEdit* other;
    explicit GridFixture(const QList<int>& widths, int dataRows = 5) {
        auto* layout = new QVBoxLayout(&window);
        grid = new FlexGrid(&window);
        other = new QLineEdit(&window);
        layout->addWidget(grid);
        layout->addWidget(other);
        window.resize(700, 400);
        grid->SetCols(int(widths.size()));
        grid->SetRows(dataRows + 1);
        for (int c = 0; c < widths.size(); ++c) {
            grid->SetTextMatrix(0, c, QStringLiteral("Head%1").arg(c));
            grid->SetColWidth(c, widths[c]);
            for (int r = 1; r <= dataRows; ++r)
                grid->SetTextMatrix(r, c, QStringLiteral("%1.%2").arg(r).arg(c));
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    // Pixel point in grid coordinates of a twips position from the grid's top-left.
    QPoint gridPoint(int xTwips, int yTwips) const {
        return QPoint(TwipsToPixelsX(xTwips), platform::TwipsToPixelsY(yTwips));
    }
    // Presses the left button at a point in grid pixel coordinates, on whichever child is there.
    void pressAt(const QPoint& gridPos, Qt::KeyboardModifiers mods = {}) {
        QWidget* target = grid->childAt(gridPos);
        QVERIFY(target);
        QTest::mouseClick(target, Qt::LeftButton, mods, target->mapFrom(grid, gridPos));
    }
};

// The column whose strict left edge < x < left edge + width, as the list windows search it.
int columnUnder(const FlexGrid& grid, int xTwips) {
    for (int c = 0; c < grid.Cols(); ++c)
        if (grid.ColPos(c) < xTwips && xTwips < grid.ColPos(c) + grid.ColWidth(c))
            return c;
    return -1;
}
} // namespace

class TestFlexGrid : public QObject {
    Q_OBJECT
private slots:
    void structureAndTextMatrix();
    void columnWidthsInTwips_data();
    void columnWidthsInTwips();
    void columnEdgesFollowWidths();
    void geometryKnownBeforeShown();
    void headerPressReportsColumn_data();
    void headerPressReportsColumn();
    void pressOnGripOrDataRow();
    void cellEvents_data();
    void cellEvents();
    void cellGeometryMatchesDrawnCell();
    void enterAndFocusEvents();
    void wholeRowsHighlightedAfterRefill_data();
    void wholeRowsHighlightedAfterRefill();
    void rowSetByProgramIsScrolledIntoView_data();
    void rowSetByProgramIsScrolledIntoView();
};

void TestFlexGrid::structureAndTextMatrix() {
    FlexGrid grid;
    QCOMPARE(grid.Rows(), 1);
    QCOMPARE(grid.Cols(), 1);
    QCOMPARE(grid.Row(), 0); // no data row: nothing current

    grid.SetCols(3);
    grid.SetRows(4);
    QCOMPARE(grid.rowCount(), 3); // row 0 is the header, not a table row
    QCOMPARE(grid.Row(), 1);      // the first data row is current after a fill
    for (int c = 0; c < 3; ++c)   // new header cells are blank, not numbered
        QCOMPARE(grid.model()->headerData(c, Qt::Horizontal).toString(), QString());

    grid.SetTextMatrix(0, 1, QStringLiteral("Kit"));
    grid.SetTextMatrix(3, 2, QStringLiteral("Rain"));
    QCOMPARE(grid.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Kit"));
    QCOMPARE(grid.model()->index(2, 2).data().toString(), QStringLiteral("Rain"));
    QCOMPARE(grid.TextMatrix(0, 1), QStringLiteral("Kit"));
    QCOMPARE(grid.TextMatrix(3, 2), QStringLiteral("Rain"));
    QCOMPARE(grid.TextMatrix(2, 2), QString());
    QCOMPARE(grid.TextMatrix(4, 0), QString()); // beyond the last row
    grid.SetTextMatrix(4, 0, QStringLiteral("lost"));
    QCOMPARE(grid.Rows(), 4);

    // Shrinking and growing keeps the header row; growing adds blank rows.
    grid.SetRows(2);
    QCOMPARE(grid.TextMatrix(0, 1), QStringLiteral("Kit"));
    grid.SetRows(4);
    QCOMPARE(grid.TextMatrix(3, 2), QString());
    grid.SetRows(0);
    QCOMPARE(grid.Rows(), 1);

    grid.SetRows(3);
    grid.SetColWidth(2, 0);
    grid.Clear();
    QCOMPARE(grid.Rows(), 1);
    QCOMPARE(grid.Cols(), 1);
    QCOMPARE(grid.TextMatrix(0, 0), QString());
    grid.SetCols(3);
    QVERIFY(grid.ColWidth(2) > 0); // a cleared grid forgets hidden columns
}

void TestFlexGrid::columnWidthsInTwips_data() {
    QTest::addColumn<int>("twips");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("multiple of a pixel") << 1200 << false;
    QTest::newRow("not a whole pixel 1700") << 1700 << false;
    QTest::newRow("not a whole pixel 2213") << 2213 << false;
    QTest::newRow("tiny") << 7 << false;
    QTest::newRow("zero hides") << 0 << true;
}

void TestFlexGrid::columnWidthsInTwips() {
    QFETCH(int, twips);
    QFETCH(bool, hidden);
    FlexGrid grid;
    grid.SetCols(3);
    grid.SetRows(3);
    grid.SetColWidth(1, twips);
    // Stored widths come back exactly, so saving and restoring them does not drift.
    QCOMPARE(grid.ColWidth(1), twips);
    QCOMPARE(grid.isColumnHidden(1), hidden);
    if (!hidden)
        QCOMPARE(grid.columnWidth(1), TwipsToPixelsX(twips));

    grid.SetColWidth(1, 900); // shown again with a new width
    QVERIFY(!grid.isColumnHidden(1));
    QCOMPARE(grid.ColWidth(1), 900);

    // A width the user dragged reads back from the pixels.
    grid.setColumnWidth(1, 77);
    QCOMPARE(grid.ColWidth(1), PixelsToTwipsX(77));

    grid.SetColWidth(1, -1); // back to the default width
    QCOMPARE(grid.columnWidth(1), grid.horizontalHeader()->defaultSectionSize());
}

void TestFlexGrid::columnEdgesFollowWidths() {
    GridFixture f({0, 1700, 0, 1200, 900});
    FlexGrid& grid = *f.grid;
    // Left edges are the drawn sections' edges; hidden columns take no room.
    for (int c = 0; c < grid.Cols(); ++c)
        QCOMPARE(grid.ColPos(c), PixelsToTwipsX(grid.viewport()->x() + grid.columnViewportPosition(c)));
    QCOMPARE(grid.ColPos(1), grid.ColPos(0));
    QCOMPARE(grid.ColPos(2), grid.ColPos(1) + PixelsToTwipsX(grid.columnWidth(1)));
    QCOMPARE(grid.ColPos(3), grid.ColPos(2));
    QCOMPARE(grid.ColPos(4), grid.ColPos(3) + PixelsToTwipsX(grid.columnWidth(3)));
    QVERIFY(grid.ColPos(0) >= 0 && grid.ColPos(0) < 100);
    // Row edges: row 0 is the header, down to the first data row.
    QCOMPARE(grid.RowPos(0), 0);
    QCOMPARE(grid.RowPos(1), grid.RowHeight(0));
    QCOMPARE(grid.RowPos(1), PixelsToTwipsY(grid.horizontalHeader()->geometry().bottom() + 1));
    QCOMPARE(grid.RowPos(2), grid.RowPos(1) + grid.RowHeight(1));
    QVERIFY(grid.RowHeight(1) > 0);
}

void TestFlexGrid::geometryKnownBeforeShown() {
    // The windows read the header height while loading, before the grid is on screen.
    QWidget window;
    auto* grid = new FlexGrid(&window);
    grid->setGeometry(10, 10, 400, 300);
    grid->SetCols(3);
    grid->SetRows(4);
    grid->SetTextMatrix(0, 1, QStringLiteral("Kit"));
    grid->SetColWidth(0, 700);
    grid->SetColWidth(1, 2200);
    const int headerHeight = grid->RowPos(1), secondLeft = grid->ColPos(1), thirdLeft = grid->ColPos(2);
    QVERIFY(headerHeight > 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(grid->RowPos(1), headerHeight);
    QCOMPARE(grid->RowHeight(0), headerHeight);
    QCOMPARE(grid->ColPos(1), secondLeft);
    QCOMPARE(grid->ColPos(2), thirdLeft);
    QCOMPARE(PixelsToTwipsY(grid->viewport()->y()), headerHeight);
}

void TestFlexGrid::headerPressReportsColumn_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("offsetTwips"); // from the column's left edge
    QTest::newRow("first visible column, middle") << 1 << 850;
    QTest::newRow("column after a hidden one, near its left") << 3 << 120;
    QTest::newRow("last column, middle") << 4 << 450;
}

void TestFlexGrid::headerPressReportsColumn() {
    QFETCH(int, column);
    QFETCH(int, offsetTwips);
    GridFixture f({0, 1700, 0, 1200, 900});
    FlexGrid& grid = *f.grid;
    grid.SetRow(4);
    QSignalSpy down(&grid, &FlexGrid::MouseDown);
    QSignalSpy sel(&grid, &FlexGrid::SelChange);

    const int headerMiddle = grid.RowHeight(0) / 2;
    f.pressAt(f.gridPoint(grid.ColPos(column) + offsetTwips, headerMiddle));

    QCOMPARE(down.count(), 1);
    const int button = down[0][0].toInt(), x = down[0][2].toInt(), y = down[0][3].toInt();
    QCOMPARE(button, int(controls::vbLeftButton));
    QVERIFY2(y < grid.RowHeight(0), "a header press lies above the first data row");
    QCOMPARE(columnUnder(grid, x), column);
    QCOMPARE(grid.MouseRow(), 0);
    QCOMPARE(grid.MouseCol(), column);
    // The grid itself neither sorts nor moves the selection on a header press.
    QCOMPARE(sel.count(), 0);
    QCOMPARE(grid.Row(), 4);
    QCOMPARE(grid.TextMatrix(1, column), QStringLiteral("1.%1").arg(column));
}

void TestFlexGrid::pressOnGripOrDataRow() {
    GridFixture f({1500, 1500, 1500});
    FlexGrid& grid = *f.grid;
    QSignalSpy down(&grid, &FlexGrid::MouseDown);
    const int headerMiddle = grid.RowHeight(0) / 2;

    // Right on the boundary between columns 0 and 1: that is the resize grip.
    f.pressAt(f.gridPoint(grid.ColPos(1), headerMiddle));
    QCOMPARE(down.count(), 0);

    // A press in a data row: y at or below the header height, and the row becomes current.
    const int y = grid.RowPos(3) + grid.RowHeight(3) / 2;
    f.pressAt(f.gridPoint(grid.ColPos(2) + 300, y), Qt::ShiftModifier);
    QCOMPARE(down.count(), 1);
    QVERIFY(down[0][3].toInt() >= grid.RowHeight(0));
    QCOMPARE(down[0][1].toInt(), int(controls::vbShiftMask));
    QCOMPARE(columnUnder(grid, down[0][2].toInt()), 2);
    QCOMPARE(grid.Row(), 3);
    QCOMPARE(grid.Col(), 2);
    QCOMPARE(grid.MouseRow(), 3);
}

// How the current cell is moved, and which events that must raise.
enum class Move { ClickRow3, KeyDown, SetRow2, SetColSameRow, SetRowSameRow, RedrawOff, Refill };

void TestFlexGrid::cellEvents_data() {
    QTest::addColumn<int>("move");
    QTest::addColumn<int>("expectedRow");
    QTest::addColumn<int>("selChanges");
    QTest::addColumn<int>("cellChanges"); // LeaveCell and EnterCell each
    QTest::newRow("user clicks another row") << int(Move::ClickRow3) << 3 << 1 << 1;
    QTest::newRow("user presses Down") << int(Move::KeyDown) << 2 << 1 << 1;
    QTest::newRow("program sets the row") << int(Move::SetRow2) << 2 << 1 << 1;
    QTest::newRow("program sets the column only") << int(Move::SetColSameRow) << 1 << 0 << 1;
    QTest::newRow("program sets the current row again") << int(Move::SetRowSameRow) << 1 << 0 << 0;
    QTest::newRow("redraw off") << int(Move::RedrawOff) << 4 << 0 << 0;
    QTest::newRow("clear and refill") << int(Move::Refill) << 1 << 0 << 0;
}

void TestFlexGrid::cellEvents() {
    QFETCH(int, move);
    QFETCH(int, expectedRow);
    QFETCH(int, selChanges);
    QFETCH(int, cellChanges);
    GridFixture f({1200, 1500, 1500});
    FlexGrid& grid = *f.grid;
    grid.setFocus();
    QCOMPARE(grid.Row(), 1);
    QSignalSpy sel(&grid, &FlexGrid::SelChange);
    QSignalSpy enter(&grid, &FlexGrid::EnterCell);
    QList<int> rowsWhenLeaving, rowsWhenSelChange;
    connect(&grid, &FlexGrid::LeaveCell, &grid, [&] { rowsWhenLeaving << grid.Row(); });
    connect(&grid, &FlexGrid::SelChange, &grid, [&] { rowsWhenSelChange << grid.Row(); });

    switch (Move(move)) {
    case Move::ClickRow3:
        f.pressAt(f.gridPoint(grid.ColPos(1) + 200, grid.RowPos(3) + 60));
        break;
    case Move::KeyDown:
        QTest::keyClick(&grid, Qt::Key_Down);
        break;
    case Move::SetRow2:
        grid.SetRow(2);
        break;
    case Move::SetColSameRow:
        grid.SetCol(2);
        break;
    case Move::SetRowSameRow:
        grid.SetRow(1);
        break;
    case Move::RedrawOff:
        grid.SetRedraw(false);
        grid.SetRow(4);
        grid.SetRedraw(true);
        break;
    case Move::Refill:
        grid.SetRow(3);
        sel.clear();
        enter.clear();
        rowsWhenLeaving.clear();
        rowsWhenSelChange.clear();
        grid.Clear();
        grid.SetCols(3);
        grid.SetRows(6);
        break;
    }
    QCOMPARE(grid.Row(), expectedRow);
    QCOMPARE(sel.count(), selChanges);
    QCOMPARE(enter.count(), cellChanges);
    QCOMPARE(rowsWhenLeaving.size(), cellChanges);
    if (cellChanges > 0 && selChanges > 0) {
        QCOMPARE(rowsWhenLeaving.first(), 1);             // LeaveCell still sees the old row
        QCOMPARE(rowsWhenSelChange.first(), expectedRow); // SelChange sees the new one
    }
    // The whole current row is the selection.
    const QModelIndexList selected = grid.selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first().row() + 1, grid.Row());
}

void TestFlexGrid::cellGeometryMatchesDrawnCell() {
    GridFixture f({0, 2500, 0});
    FlexGrid& grid = *f.grid;
    grid.SetRow(3);
    grid.SetCol(1);
    const QRect cell = grid.visualRect(grid.model()->index(2, 1)).translated(grid.viewport()->pos());
    QCOMPARE(grid.CellLeft(), PixelsToTwipsX(cell.left()));
    QCOMPARE(grid.CellTop(), PixelsToTwipsY(cell.top()));
    QCOMPARE(grid.CellWidth(), 2500);
    QCOMPARE(grid.CellHeight(), PixelsToTwipsY(cell.height()));
}

void TestFlexGrid::enterAndFocusEvents() {
    // Enter in the grid goes to KeyDown (13) and does not press the dialog's default button.
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* grid = new FlexGrid(&dialog);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    layout->addWidget(grid);
    layout->addWidget(ok);
    ok->setDefault(true);
    grid->SetCols(2);
    grid->SetRows(3);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    grid->setFocus();
    QSignalSpy keys(grid, &FlexGrid::KeyDown);
    QSignalSpy clicked(ok, &QPushButton::clicked);
    QSignalSpy lost(grid, &FlexGrid::LostFocus);
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(keys.count(), 1);
    QCOMPARE(keys[0][0].toInt(), int(controls::vbKeyReturn));
    QCOMPARE(clicked.count(), 0);
    QTest::keyClick(grid, Qt::Key_F, Qt::ControlModifier); // Ctrl goes down first, then F
    QCOMPARE(keys.last()[0].toInt(), int('F'));
    QCOMPARE(keys.last()[1].toInt(), int(controls::vbCtrlMask));

    QTest::keyClick(grid, Qt::Key_Tab); // Tab leaves the grid instead of walking its cells
    QCOMPARE(QApplication::focusWidget(), ok);
    QCOMPARE(lost.count(), 1);
}

void TestFlexGrid::wholeRowsHighlightedAfterRefill_data() {
    // Steps on a shown 3-column grid of 5 data rows whose row 2 is current:
    // clear, rows=N, cols=N, row=N, col=N, rowsel=N, colsel=N, redraw=0|1.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("firstRow"); // the highlighted rows, each across every column
    QTest::addColumn<int>("lastRow");
    const QString fill = QStringLiteral("clear rows=2 cols=1 cols=6 rows=9");
    QTest::newRow("refilled as the list windows do") << fill << 1 << 1;
    QTest::newRow("refill, then the first row and the column span")
        << fill + QStringLiteral(" row=1 col=1 rowsel=1 colsel=5") << 1 << 1;
    QTest::newRow("refill under redraw off, then row 4")
        << QStringLiteral("redraw=0 ") + fill + QStringLiteral(" row=4 colsel=5 redraw=1") << 4 << 4;
    QTest::newRow("columns added under the current row") << QStringLiteral("cols=7") << 2 << 2;
    QTest::newRow("rows added, column span kept") << QStringLiteral("rowsel=4 rows=20") << 2 << 4;
    QTest::newRow("rows cut within the span: it ends at the last row")
        << QStringLiteral("row=1 rowsel=5 rows=4") << 1 << 3;
    QTest::newRow("current row cut off") << QStringLiteral("row=5 rows=3") << 2 << 2;
}

void TestFlexGrid::wholeRowsHighlightedAfterRefill() {
    QFETCH(QString, steps);
    QFETCH(int, firstRow);
    QFETCH(int, lastRow);
    GridFixture f({1200, 1500, 1500});
    FlexGrid& grid = *f.grid;
    grid.SetRow(2);
    for (const QString& step : steps.split(u' ')) {
        const int value = step.section(u'=', 1).toInt();
        const QString name = step.section(u'=', 0, 0);
        if (name == QLatin1String("clear"))
            grid.Clear();
        else if (name == QLatin1String("rows"))
            grid.SetRows(value);
        else if (name == QLatin1String("cols"))
            grid.SetCols(value);
        else if (name == QLatin1String("row"))
            grid.SetRow(value);
        else if (name == QLatin1String("col"))
            grid.SetCol(value);
        else if (name == QLatin1String("rowsel"))
            grid.SetRowSel(value);
        else if (name == QLatin1String("colsel"))
            grid.SetColSel(value);
        else if (name == QLatin1String("redraw"))
            grid.SetRedraw(value != 0);
        else
            QFAIL(qPrintable(step));
    }
    QCOMPARE(qMin(grid.Row(), grid.RowSel()), firstRow);
    QCOMPARE(qMax(grid.Row(), grid.RowSel()), lastRow);
    for (int r = 1; r < grid.Rows(); ++r)
        for (int c = 0; c < grid.Cols(); ++c)
            QVERIFY2(grid.selectionModel()->isSelected(grid.model()->index(r - 1, c)) ==
                         (r >= firstRow && r <= lastRow),
                     qPrintable(QStringLiteral("cell %1, %2").arg(r).arg(c)));
}

void TestFlexGrid::rowSetByProgramIsScrolledIntoView_data() {
    QTest::addColumn<bool>("byRowSel");
    QTest::newRow("SetRow") << false;
    QTest::newRow("SetRowSel") << true;
}

void TestFlexGrid::rowSetByProgramIsScrolledIntoView() {
    QFETCH(bool, byRowSel);
    // Columns wider than the window, so the horizontal scroll bar covers the bottom.
    GridFixture f({3000, 3000, 3000}, 60);
    f.window.resize(250, 220);
    QTest::qWait(20);
    FlexGrid& grid = *f.grid;
    QVERIFY(grid.horizontalScrollBar()->isVisible());
    const int last = grid.Rows() - 1;
    grid.SetRow(1);
    QVERIFY(!grid.viewport()->rect().contains(grid.visualRect(grid.model()->index(last - 1, 0))));
    if (byRowSel) {
        grid.SetRowSel(last);
    } else {
        grid.SetRow(last);
    }
    const QRect shown = grid.visualRect(grid.model()->index(last - 1, grid.Col()));
    QVERIFY2(grid.viewport()->rect().contains(shown), qPrintable(QStringLiteral("row at %1..%2 of %3")
                                                                   .arg(shown.top())
                                                                   .arg(shown.bottom())
                                                                   .arg(grid.viewport()->height())));
}

QTEST_MAIN(TestFlexGrid)
#include "tst_FlexGrid.moc"
