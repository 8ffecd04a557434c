#pragma once
// The cells of a FlexGrid: one text per cell in one block, the header texts, and each column's
// alignment code. Writing a cell stores its text and nothing else (no change signal per cell): the
// grid repaints once for a whole fill. Changes of shape are announced to the view as usual.
#include <QAbstractTableModel>
#include <QString>
#include <memory>
#include <vector>

// Cell texts made when asked for: a grid over a source keeps no text per cell (a large listing is
// formatted only where it is seen). Table rows from 0, as FlexGridModel counts them.
class FlexGridSource {
public:
    virtual ~FlexGridSource() = default;
    virtual QString Text(int row, int col) const = 0;
};

class FlexGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit FlexGridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // No rows, no columns.
    void Reset();
    void SetRowCount(int rows);
    void SetColumnCount(int cols);

    // Table rows from 0 (the grid's row 1); the caller keeps row and col in range.
    QString Text(int row, int col) const {
        return source_ ? source_->Text(row, col) : cells_[offset(row, col)];
    }
    void SetText(int row, int col, const QString& text) {
        Materialize();
        cells_[offset(row, col)] = text;
    }
    // The rows (of the present columns) become those of the source, all at once. Any change of a
    // cell or of the shape afterwards first turns the source's texts into cells of their own.
    void SetSource(std::shared_ptr<const FlexGridSource> source, int rows);
    QString HeaderText(int col) const;
    void SetHeaderText(int col, const QString& text);

    // Alignment codes 0..8 (left/centre/right by top/centre/bottom) and 9 (general: numbers right).
    int Alignment(int col) const;
    void SetAlignment(int col, int code);

private:
    void Materialize();
    size_t offset(int row, int col) const {
        return static_cast<size_t>(row) * static_cast<size_t>(cols_) + static_cast<size_t>(col);
    }

    int rows_ = 0, cols_ = 0;
    std::vector<QString> cells_; // rows_ * cols_, row by row; empty while a source gives them
    std::shared_ptr<const FlexGridSource> source_;
    std::vector<QString> header_;
    std::vector<int> alignment_;
};
