#include "controls/FlexGrid.h"

#include "controls/FlexGridModel.h"
#include "controls/PlainTextDelegate.h"
#include "controls/KeyCodes.h"
#include "platform/Twips.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeaderV2>
#include <QtGlobal>
#include <algorithm>

using platform::PixelsToTwipsX;
using platform::PixelsToTwipsY;
using platform::TwipsToPixelsX;

namespace {
constexpr int kMinimumSectionPixels = 6;
// Wider than any screen; a larger stored width is cut to it, so the header's sums stay in range.
constexpr int kMaximumWidthTwips = 1000000;
} // namespace

// The header row, which can keep one heading's text clear of a mark laid over its right end.
class MarkedHeader : public QHeaderView {
public:
    explicit MarkedHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

    void setMark(int column, int pixels) {
        if (column == m_column && pixels == m_pixels)
            return;
        m_column = column;
        m_pixels = pixels;
        viewport()->update();
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
        if (logicalIndex != m_column || m_pixels <= 0 || !rect.isValid()) {
            QHeaderView::paintSection(painter, rect, logicalIndex);
            return;
        }
        QStyleOptionHeaderV2 option;
        initStyleOption(&option);
        initStyleOptionForIndex(&option, logicalIndex);
        option.rect = rect;
        // The heading without its text, then the text in what is left beside the mark.
        QStyleOptionHeaderV2 section = option;
        section.text.clear();
        const QPointF brushOrigin = painter->brushOrigin();
        painter->setBrushOrigin(rect.topLeft());
        style()->drawControl(QStyle::CE_Header, &section, painter, this);
        painter->setBrushOrigin(brushOrigin);
        QStyleOptionHeaderV2 label = option;
        label.rect = style()->subElementRect(QStyle::SE_HeaderLabel, &option, this);
        label.rect.setRight(std::min(label.rect.right(), rect.right() - m_pixels));
        if (label.rect.width() <= 0)
            return;
        label.text = option.fontMetrics.elidedText(option.text, Qt::ElideRight, label.rect.width());
        label.textElideMode = Qt::ElideNone;
        painter->save();
        painter->setClipRect(label.rect);
        style()->drawControl(QStyle::CE_HeaderLabel, &label, painter, this);
        painter->restore();
    }

private:
    int m_column = -1;
    int m_pixels = 0;
};

// Routes every change of the current index through the grid, so LeaveCell can fire while the old
// cell is still current and EnterCell/SelChange after the new one is.
class FlexGridSelectionModel : public QItemSelectionModel {
public:
    FlexGridSelectionModel(QAbstractItemModel* model, FlexGrid* grid)
        : QItemSelectionModel(model, grid), m_grid(grid) {}

    void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override {
        if (index == currentIndex()) {
            QItemSelectionModel::setCurrentIndex(index, command);
            return;
        }
        const QPersistentModelIndex previous = currentIndex();
        m_grid->beforeCurrentChange(index);
        QItemSelectionModel::setCurrentIndex(index, command);
        m_grid->afterCurrentChange(previous);
    }

private:
    FlexGrid* m_grid;
};

FlexGrid::FlexGrid(QWidget* parent)
    : QTableView(parent), m_model(new FlexGridModel(this)), m_header(new MarkedHeader(this)) {
    setModel(m_model);
    setItemDelegate(new PlainTextDelegate(this));
    setHorizontalHeader(m_header);
    QItemSelectionModel* original = selectionModel();
    setSelectionModel(new FlexGridSelectionModel(model(), this));
    delete original;

    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setAlternatingRowColors(true);
    setShowGrid(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setFocusPolicy(Qt::StrongFocus);
    setTabKeyNavigation(false); // Tab leaves the grid for the window's next control
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setCornerButtonEnabled(false);

    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);

    QHeaderView* header = horizontalHeader();
    header->setSectionsClickable(false); // header presses are reported through MouseDown only
    header->setSectionsMovable(false);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setSortIndicatorShown(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setMinimumSectionSize(kMinimumSectionPixels);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->viewport()->installEventFilter(this);

    Clear();
}

// ---- structure and contents ----

void FlexGrid::Clear() {
    ++m_silent;
    m_model->Reset();
    m_widthTwips.clear();
    m_rowSel = m_colSel = -1;
    --m_silent;
    SetCols(1);
}

int FlexGrid::rowCount() const {
    return m_model->rowCount();
}

int FlexGrid::columnCount() const {
    return m_model->columnCount();
}

int FlexGrid::Rows() const {
    return rowCount() + 1;
}

void FlexGrid::SetRows(int rows) {
    ++m_silent;
    m_model->SetRowCount(qMax(1, rows) - 1);
    ensureCurrent();
    highlightRows();
    --m_silent;
}

void FlexGrid::SetCellSource(std::shared_ptr<const FlexGridSource> source, int rows) {
    ++m_silent;
    m_model->SetSource(std::move(source), qMax(1, rows) - 1);
    ensureCurrent();
    highlightRows();
    --m_silent;
    viewport()->update();
}

int FlexGrid::Cols() const {
    return columnCount();
}

void FlexGrid::SetCols(int cols) {
    cols = qMax(1, cols);
    ++m_silent;
    const int old = columnCount();
    m_model->SetColumnCount(cols);
    m_widthTwips.resize(cols);
    for (int c = old; c < cols; ++c) {
        setColumnHidden(c, false);
        m_widthTwips[c] = -1;
    }
    ensureCurrent();
    highlightRows();
    --m_silent;
}

QString FlexGrid::TextMatrix(int row, int col) const {
    if (col < 0 || col >= columnCount() || row < 0 || row >= Rows())
        return QString();
    return row == 0 ? m_model->HeaderText(col) : m_model->Text(row - 1, col);
}

void FlexGrid::SetTextMatrix(int row, int col, const QString& text) {
    if (col < 0 || col >= columnCount() || row < 0 || row >= Rows()) {
        qWarning("FlexGrid::SetTextMatrix: cell (%d, %d) outside a %d x %d grid", row, col, Rows(), Cols());
        return;
    }
    if (row == 0) {
        m_model->SetHeaderText(col, text);
        return;
    }
    m_model->SetText(row - 1, col, text);
    // One repaint for a whole fill instead of a change signal per cell (a hidden grid ignores it).
    viewport()->update();
}

// ---- columns, rows and geometry ----

int FlexGrid::ColWidth(int col) const {
    if (col < 0 || col >= columnCount() || isColumnHidden(col))
        return 0;
    const int pixels = columnWidth(col);
    const int set = m_widthTwips.value(col, -1);
    // A width set in twips reads back exactly as long as nobody has resized the column since.
    if (set >= 0 && TwipsToPixelsX(set) == pixels)
        return set;
    return PixelsToTwipsX(pixels);
}

void FlexGrid::SetColWidth(int col, int twips) {
    if (col < 0 || col >= columnCount())
        return;
    if (twips == 0) {
        setColumnHidden(col, true);
        m_widthTwips[col] = 0;
        return;
    }
    setColumnHidden(col, false);
    if (twips < 0) {
        setColumnWidth(col, horizontalHeader()->defaultSectionSize());
        m_widthTwips[col] = -1;
    } else {
        twips = qMin(twips, kMaximumWidthTwips);
        setColumnWidth(col, TwipsToPixelsX(twips));
        m_widthTwips[col] = twips;
    }
}

void FlexGrid::SetHeaderMark(int col, int widthTwips) {
    if (col < 0 || col >= columnCount() || widthTwips <= 0)
        m_header->setMark(-1, 0);
    else
        m_header->setMark(col, TwipsToPixelsX(qMin(widthTwips, kMaximumWidthTwips)));
}

int FlexGrid::ColPos(int col) const {
    if (col < 0 || col >= columnCount())
        return 0;
    return PixelsToTwipsX(dataLeft() + columnViewportPosition(col));
}

// The table lays the header and the cells out only when shown; these give the same answer before,
// so the windows can read the header height while they load.
int FlexGrid::dataTop() const {
    const QHeaderView* header = horizontalHeader();
    return contentsRect().top() +
           (header->isHidden() ? 0 : qMax(header->minimumHeight(), header->sizeHint().height()));
}

int FlexGrid::dataLeft() const {
    return contentsRect().left();
}

int FlexGrid::RowPos(int row) const {
    if (row <= 0)
        return 0;
    if (rowCount() == 0)
        return PixelsToTwipsY(dataTop());
    if (row - 1 >= rowCount()) { // just below the last row
        const int last = rowCount() - 1;
        return PixelsToTwipsY(dataTop() + rowViewportPosition(last) + rowHeight(last));
    }
    return PixelsToTwipsY(dataTop() + rowViewportPosition(row - 1));
}

int FlexGrid::RowHeight(int row) const {
    if (row == 0)
        return PixelsToTwipsY(dataTop());
    if (row < 0 || row >= Rows())
        return 0;
    return PixelsToTwipsY(rowHeight(row - 1));
}

void FlexGrid::SetColAlignment(int col, int alignment) {
    if (col < 0 || col >= columnCount())
        return;
    m_model->SetAlignment(col, alignment);
    viewport()->update();
}

int FlexGrid::ColAlignment(int col) const {
    return m_model->Alignment(col);
}

// ---- current cell and selection ----

void FlexGrid::ensureCurrent() {
    if (rowCount() > 0 && columnCount() > 0 && !currentIndex().isValid())
        setCurrentCell(0, 0);
}

void FlexGrid::setCurrentCell(int row, int col) {
    setCurrentIndex(m_model->index(row, col));
}

int FlexGrid::currentRow() const {
    return currentIndex().row();
}

int FlexGrid::currentColumn() const {
    return currentIndex().column();
}

int FlexGrid::Row() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() + 1 : 0;
}

void FlexGrid::SetRow(int row) {
    if (row < 1 || row >= Rows())
        return;
    setCurrentCell(row - 1, qMax(0, currentColumn()));
    showRow(row);
}

// A row the program makes current is scrolled into view, clear of the edges and scroll bars: the
// table scrolls by itself only on a change of cell while it is shown.
void FlexGrid::showRow(int row) {
    scrollTo(model()->index(row - 1, qMax(0, currentColumn())));
}

int FlexGrid::Col() const {
    return qMax(0, currentColumn());
}

void FlexGrid::SetCol(int col) {
    if (col < 0 || col >= columnCount() || rowCount() == 0)
        return;
    setCurrentCell(qMax(0, currentRow()), col);
}

int FlexGrid::RowSel() const {
    return m_rowSel >= 0 ? m_rowSel : Row();
}

void FlexGrid::SetRowSel(int row) {
    if (row < 1 || row >= Rows() || Row() < 1)
        return;
    m_rowSel = row;
    highlightRows();
    showRow(row);
}

// The rows from the current one to RowSel, across every column. The table's own selection keeps
// the columns it had when it was made, so this follows every change of rows or columns: a refill
// makes the first cell current while the grid still has one column.
void FlexGrid::highlightRows() {
    if (m_rowSel >= Rows())
        m_rowSel = Rows() - 1;
    if (m_colSel >= columnCount())
        m_colSel = columnCount() - 1;
    if (Row() < 1)
        return;
    const int first = qMin(RowSel(), Row()) - 1, last = qMax(RowSel(), Row()) - 1;
    selectionModel()->select(
        QItemSelection(model()->index(first, 0), model()->index(last, columnCount() - 1)),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int FlexGrid::ColSel() const {
    return m_colSel >= 0 ? m_colSel : Col();
}

void FlexGrid::SetColSel(int col) {
    if (col >= 0 && col < columnCount())
        m_colSel = col; // whole rows are highlighted; the column end is only remembered
}

int FlexGrid::TopRow() const {
    const int row = rowAt(0);
    return row >= 0 ? row + 1 : 1;
}

void FlexGrid::SetTopRow(int row) {
    if (row < 1 || row >= Rows())
        return;
    verticalScrollBar()->setValue(rowViewportPosition(row - 1) + verticalOffset());
}

int FlexGrid::CellLeft() const {
    return ColPos(Col());
}
int FlexGrid::CellTop() const {
    return RowPos(Row());
}
int FlexGrid::CellWidth() const {
    return ColWidth(Col());
}
int FlexGrid::CellHeight() const {
    return RowHeight(Row());
}

void FlexGrid::beforeCurrentChange(const QModelIndex&) {
    if (m_silent == 0 && m_redraw && currentIndex().isValid())
        emit LeaveCell();
}

void FlexGrid::afterCurrentChange(const QModelIndex& previous) {
    m_rowSel = m_colSel = -1;
    if (m_silent > 0 || !m_redraw)
        return;
    const QModelIndex current = currentIndex();
    if (current.isValid())
        emit EnterCell();
    if (current.isValid() && (!previous.isValid() || previous.row() != current.row()))
        emit SelChange();
}

bool FlexGrid::Redraw() const {
    return m_redraw;
}

void FlexGrid::SetRedraw(bool on) {
    if (on == m_redraw)
        return;
    m_redraw = on;
    setUpdatesEnabled(on); // enabling again repaints
}

// ---- mouse, keyboard and focus ----

int FlexGrid::MouseRow(const QPoint& pos) const {
    if (!rect().contains(pos))
        return -1;
    if (pos.y() < dataTop())
        return 0;
    const int row = rowAt(pos.y() - dataTop());
    return row >= 0 ? row + 1 : -1;
}

int FlexGrid::MouseCol(const QPoint& pos) const {
    if (!rect().contains(pos))
        return -1;
    return columnAt(pos.x() - dataLeft());
}

void FlexGrid::reportMouseDown(QMouseEvent* event, const QPoint& gridPos) {
    m_lastMouse = gridPos;
    emit MouseDown(controls::ButtonCodeOf(event->button()), controls::ShiftStateOf(event->modifiers()),
                   PixelsToTwipsX(gridPos.x()), PixelsToTwipsY(gridPos.y()));
}

void FlexGrid::mousePressEvent(QMouseEvent* event) {
    const QPoint gridPos = viewport()->mapTo(this, event->position().toPoint());
    QTableView::mousePressEvent(event);
    reportMouseDown(event, gridPos);
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableView::mouseDoubleClickEvent(event);
    emit DblClick();
}

void FlexGrid::mouseMoveEvent(QMouseEvent* event) {
    m_lastMouse = viewport()->mapTo(this, event->position().toPoint());
    QTableView::mouseMoveEvent(event);
}

bool FlexGrid::eventFilter(QObject* watched, QEvent* event) {
    QHeaderView* header = horizontalHeader();
    if (watched == header->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* press = static_cast<QMouseEvent*>(event);
        const int x = press->position().toPoint().x();
        // The header's resize grips sit within this margin on both sides of each column boundary.
        const int grip = header->style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, header);
        const int visual = header->visualIndexAt(x);
        bool onGrip = false;
        if (visual >= 0) {
            const int logical = header->logicalIndex(visual);
            const int left = header->sectionViewportPosition(logical);
            const int right = left + header->sectionSize(logical);
            onGrip = (x < left + grip && visual > 0) || x > right - grip;
        }
        if (!onGrip)
            reportMouseDown(press, header->viewport()->mapTo(this, press->position().toPoint()));
    }
    return QTableView::eventFilter(watched, event);
}

void FlexGrid::keyPressEvent(QKeyEvent* event) {
    emit KeyDown(controls::KeyCodeOf(event->key()), controls::ShiftStateOf(event->modifiers()));
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept(); // Enter belongs to the grid's KeyDown handler, not to a default button
        return;
    }
    QTableView::keyPressEvent(event);
}

void FlexGrid::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        emit LostFocus();
}
