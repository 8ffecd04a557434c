/*
 * Stores the cell texts, header texts and column alignment codes behind a FlexGrid and serves them
 * to the Qt view. Cells sit in one row-major vector of rows_ * cols_ texts, unless SetSource gave
 * a FlexGridSource; then Text asks the source and cells_ stays empty. SetText and every change of
 * shape first call Materialize, which copies all source texts into cells_ and drops the source, so
 * later writes land in stored cells. Changes of shape run between Qt's begin and end insert or
 * remove calls.
 */
#include "controls/FlexGridModel.h"

#include <algorithm>

namespace {

// Codes outside 0..8 are treated like this one by alignmentOf.
constexpr int kGeneralAlignment = 9;

// Qt alignment of a column alignment code (0..8: left/centre/right by top/centre/bottom; 9: general).
Qt::Alignment alignmentOf(int code, const QString& text) {
    // General alignment: text that parses as a number after trimming goes right (" 12.5"),
    // anything else left ("abc"); vertically it is always centred.
    if (code < 0 || code > 8) {
        bool number = false;
        text.trimmed().toDouble(&number);
        return (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    }
    static const Qt::Alignment horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    static const Qt::Alignment vertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    // The codes form a 3x3 table by horizontal then vertical: code 5 gives horizontal[1] (centre)
    // with vertical[2] (bottom), and code 1 gives left, vertically centred.
    return horizontal[code / 3] | vertical[code % 3];
}

} // namespace

FlexGridModel::FlexGridModel(QObject* parent) : QAbstractTableModel(parent) {}

int FlexGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int FlexGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : cols_;
}

QVariant FlexGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_ || index.column() >= cols_)
        return QVariant();
    // The view asks for a dozen roles per painted cell; the text is made only for the two that use it.
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return Text(index.row(), index.column());
    case Qt::TextAlignmentRole:
        // General alignment depends on the text, so this role builds the text as well.
        return QVariant::fromValue(alignmentOf(Alignment(index.column()), Text(index.row(), index.column())));
    default:
        return QVariant();
    }
}

QVariant FlexGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return QVariant();
    // The vertical header shows 1-based row numbers.
    if (orientation == Qt::Vertical)
        return section + 1;
    return HeaderText(section);
}

Qt::ItemFlags FlexGridModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

void FlexGridModel::Reset() {
    beginResetModel();
    rows_ = cols_ = 0;
    cells_.clear();
    source_.reset();
    header_.clear();
    alignment_.clear();
    endResetModel();
}

void FlexGridModel::SetRowCount(int rows) {
    rows = std::max(0, rows);
    if (rows == rows_)
        return;
    // A source becomes stored cells first, so the resize below works on real texts and any added
    // rows are empty cells.
    Materialize();
    if (rows > rows_) {
        beginInsertRows(QModelIndex(), rows_, rows - 1);
        // Row-major storage means a change of row count only adds or cuts the tail of the vector.
        cells_.resize(static_cast<size_t>(rows) * static_cast<size_t>(cols_));
        rows_ = rows;
        endInsertRows();
    } else {
        beginRemoveRows(QModelIndex(), rows, rows_ - 1);
        cells_.resize(static_cast<size_t>(rows) * static_cast<size_t>(cols_));
        rows_ = rows;
        endRemoveRows();
    }
}

void FlexGridModel::SetColumnCount(int cols) {
    cols = std::max(0, cols);
    if (cols == cols_)
        return;
    Materialize();
    // The cells move to their places in rows of the new width.
    std::vector<QString> cells(static_cast<size_t>(rows_) * static_cast<size_t>(cols));
    const int kept = std::min(cols, cols_);
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < kept; ++c)
            cells[static_cast<size_t>(r) * static_cast<size_t>(cols) + static_cast<size_t>(c)] =
                std::move(cells_[offset(r, c)]);
    if (cols > cols_) {
        beginInsertColumns(QModelIndex(), cols_, cols - 1);
        cells_ = std::move(cells);
        cols_ = cols;
        header_.resize(static_cast<size_t>(cols));
        // Added columns start with an empty header and general alignment 9.
        alignment_.resize(static_cast<size_t>(cols), kGeneralAlignment);
        endInsertColumns();
    } else {
        beginRemoveColumns(QModelIndex(), cols, cols_ - 1);
        cells_ = std::move(cells);
        cols_ = cols;
        header_.resize(static_cast<size_t>(cols));
        alignment_.resize(static_cast<size_t>(cols));
        endRemoveColumns();
    }
}

QString FlexGridModel::HeaderText(int col) const {
    return col >= 0 && col < cols_ ? header_[static_cast<size_t>(col)] : QString();
}

void FlexGridModel::SetHeaderText(int col, const QString& text) {
    if (col < 0 || col >= cols_)
        return;
    header_[static_cast<size_t>(col)] = text;
    emit headerDataChanged(Qt::Horizontal, col, col);
}

int FlexGridModel::Alignment(int col) const {
    return col >= 0 && col < cols_ ? alignment_[static_cast<size_t>(col)] : kGeneralAlignment;
}

void FlexGridModel::SetAlignment(int col, int code) {
    if (col >= 0 && col < cols_)
        alignment_[static_cast<size_t>(col)] = code;
}

void FlexGridModel::SetSource(std::shared_ptr<const FlexGridSource> source, int rows) {
    // Rows removed and inserted rather than a reset, so the columns keep their widths.
    if (rows_ > 0) {
        beginRemoveRows(QModelIndex(), 0, rows_ - 1);
        rows_ = 0;
        endRemoveRows();
    }
    cells_.clear();
    // Releases the stored texts' memory, since a source keeps no text per cell.
    cells_.shrink_to_fit();
    source_.reset();
    rows = std::max(0, rows);
    if (rows == 0)
        return;
    beginInsertRows(QModelIndex(), 0, rows - 1);
    rows_ = rows;
    source_ = std::move(source);
    // With no source, the new rows become empty stored cells of the present width.
    if (!source_)
        cells_.resize(static_cast<size_t>(rows_) * static_cast<size_t>(cols_));
    endInsertRows();
}

void FlexGridModel::Materialize() {
    if (!source_)
        return;
    // The source is moved out first, so Text reads cells_ from here on.
    const std::shared_ptr<const FlexGridSource> source = std::move(source_);
    source_.reset();
    cells_.resize(static_cast<size_t>(rows_) * static_cast<size_t>(cols_));
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < cols_; ++c)
            cells_[offset(r, c)] = source->Text(r, c);
}
