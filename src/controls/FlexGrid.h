#pragma once
// The grid control of the list windows: a table whose row 0 is the header row (fixed), as the
// program's algorithms count rows. Geometry is in twips. Built on QTableWidget: grid row r > 0 is
// table row r - 1; row 0 is drawn by the horizontal header.
//
// The members below are the contract the rest of the program uses; the control may offer more.
#include <QTableWidget>

class FlexGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget* parent = nullptr);

    // Contents and structure: Clear() removes every cell and leaves 1 row (the header) and 1 column.
    void Clear();
    int Rows() const;              // header row included
    void SetRows(int rows);        // at least 1
    int Cols() const;
    void SetCols(int cols);
    int FixedRows() const { return 1; }
    int FixedCols() const { return 0; }

    QString TextMatrix(int row, int col) const; // row 0 = header text
    void SetTextMatrix(int row, int col, const QString& text);

    int ColWidth(int col) const;           // twips; 0 = hidden
    void SetColWidth(int col, int twips);
    int ColPos(int col) const;             // left edge of the column in twips, from the grid's left
    int RowPos(int row) const;             // top of the row in twips, from the grid's top (row 0 = 0)
    int RowHeight(int row) const;          // twips
    void SetColAlignment(int col, int alignment); // 0..9 codes; 1 = left centre

    // Current cell and selection (grid rows; row 0 is never current while data rows exist).
    int Row() const;
    void SetRow(int row);
    int Col() const;
    void SetCol(int col);
    int RowSel() const;
    void SetRowSel(int row);
    int ColSel() const;
    void SetColSel(int col);

    // While off, changes are not painted and do not emit SelChange.
    bool Redraw() const;
    void SetRedraw(bool on);

    // The grid row and column under a point in the widget's pixel coordinates; -1 outside.
    int MouseRow(const QPoint& pos) const;
    int MouseCol(const QPoint& pos) const;

signals:
    // The current row/selection changed (by the user or the program), as the algorithms use it.
    void SelChange();
    void EnterCell();
    void LeaveCell();
    // A mouse button went down: button, shift state, x and y in twips from the grid's top-left
    // (header included), so a press on the header has y below RowHeight(0).
    void MouseDown(int button, int shift, int xTwips, int yTwips);
    void DblClick();
    void LostFocus();
};
