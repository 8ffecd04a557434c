#pragma once
// The grid control of the list windows: a table whose row 0 is the header row (fixed), as the
// program's algorithms count rows. Geometry is in twips. A table view over a FlexGridModel: grid
// row r > 0 is the model's row r - 1; row 0 is drawn by the horizontal header from the model's
// header texts. Filling a grid of tens of thousands of cells stores their texts and repaints once.
//
// Positions (ColPos, RowPos, CellLeft, CellTop, MouseDown's x and y) are measured from the grid
// widget's own top-left corner, so "grid left + ColPos" is a position in the grid's parent.
//
// Cells are read-only text; the whole current row is highlighted. Header clicks never sort here:
// the windows sort their recordsets and refill the grid.
//
// Events: SelChange, EnterCell and LeaveCell follow every change of the current cell made by the
// user or by SetRow/SetCol. Structural changes (Clear, SetRows, SetCols) move the current cell
// silently: after a refill the first data row is current and no event has fired. While Redraw is
// off, nothing is painted and these three events are not emitted.
#include "controls/FlexGridModel.h"

#include <QPoint>
#include <QTableView>
#include <QVector>
#include <memory>


class FlexGrid : public QTableView {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget* parent = nullptr);

    // Contents and structure: Clear() removes every cell and leaves 1 row (the header) and 1 column.
    void Clear();
    int Rows() const;       // header row included
    void SetRows(int rows); // at least 1
    // SetRows with every cell of the new rows read from the source when it is shown or asked for
    // (TextMatrix); a later change of a cell or of the shape copies the texts into the grid first.
    void SetCellSource(std::shared_ptr<const FlexGridSource> source, int rows);
    int Cols() const;
    void SetCols(int cols);
    // Table rows and columns (rowCount() is Rows() - 1).
    int rowCount() const;
    int columnCount() const;
    int FixedRows() const { return 1; }
    int FixedCols() const { return 0; }
    // The layout is always one header row and no fixed column; these accept the call and keep it.
    void SetFixedRows(int) {}
    void SetFixedCols(int) {}

    QString TextMatrix(int row, int col) const; // row 0 = header text
    void SetTextMatrix(int row, int col, const QString& text);

    int ColWidth(int col) const;                  // twips; 0 = hidden
    void SetColWidth(int col, int twips);         // 0 hides the column; a negative width restores the default
    int ColPos(int col) const;                    // left edge of the column in twips, from the grid's left
    int RowPos(int row) const;                    // top of the row in twips, from the grid's top (row 0 = 0)
    int RowHeight(int row) const;                 // twips; row 0 is the header down to the first data row
    void SetColAlignment(int col, int alignment); // 0..9 codes; 1 = left centre
    int ColAlignment(int col) const;              // 9 (general: text left, numbers right) unless set
    // Keeps the header text of a column clear of the right-hand end of its heading, widthTwips
    // wide, where the window lays a mark over the header (the sort arrow): the text is cut short
    // with an ellipsis rather than run under the mark. A column of -1 takes the mark away.
    void SetHeaderMark(int col, int widthTwips);

    // Current cell and selection (grid rows; row 0 is never current while data rows exist).
    int Row() const;
    void SetRow(int row);
    int Col() const;
    void SetCol(int col);
    int RowSel() const;
    void SetRowSel(int row);
    int ColSel() const;
    void SetColSel(int col);
    // The first data row scrolled into view (1 when there is none); SetTopRow scrolls it to the top.
    int TopRow() const;
    void SetTopRow(int row);

    // Geometry of the current cell in twips, from the grid's top-left (for laying a control over it).
    int CellLeft() const;
    int CellTop() const;
    int CellWidth() const;
    int CellHeight() const;

    // While off, changes are not painted and do not emit SelChange, EnterCell or LeaveCell.
    bool Redraw() const;
    void SetRedraw(bool on);

    // The grid row and column under a point in the widget's pixel coordinates; -1 outside.
    int MouseRow(const QPoint& pos) const;
    int MouseCol(const QPoint& pos) const;
    // The same for the position of the last mouse press or move over the grid.
    int MouseRow() const { return MouseRow(m_lastMouse); }
    int MouseCol() const { return MouseCol(m_lastMouse); }

signals:
    // The current row changed (by the user or the program); a move within the row does not count.
    void SelChange();
    void EnterCell();
    void LeaveCell(); // emitted while the old cell is still current
    // A mouse button went down: button, shift state, x and y in twips from the grid's top-left
    // (header included), so a press on the header has y below RowHeight(0). Codes: controls/KeyCodes.h.
    // A press on the header's column-resize grip is a resize, not a header click, and is not reported.
    void MouseDown(int button, int shift, int xTwips, int yTwips);
    void DblClick();
    // A key went down in the grid: classic key code and shift state (controls/KeyCodes.h).
    void KeyDown(int key, int shift);
    // The focus went to another control of the same window (not to a popup or another window).
    void LostFocus();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class FlexGridSelectionModel;
    void beforeCurrentChange(const QModelIndex& next);
    void afterCurrentChange(const QModelIndex& previous);
    void ensureCurrent();
    void setCurrentCell(int row, int col);
    int currentRow() const;
    int currentColumn() const;
    void highlightRows();
    void reportMouseDown(QMouseEvent* event, const QPoint& gridPos);
    void showRow(int row);
    int dataTop() const;  // pixel y of the cell area's top (below the header) in widget coordinates
    int dataLeft() const; // pixel x of the cell area's left edge in widget coordinates

    int m_silent = 0; // > 0 while a structural change runs: no cell events
    bool m_redraw = true;
    int m_rowSel = -1, m_colSel = -1; // -1: follow the current cell
    FlexGridModel* m_model;
    QVector<int> m_widthTwips;        // per column, the width last set in twips (-1: none)
    class MarkedHeader* m_header;
    QPoint m_lastMouse{-1, -1};
};
