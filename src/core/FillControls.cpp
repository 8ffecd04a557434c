#include "core/FillControls.h"

#include "controls/FlexGrid.h"
#include "platform/ShownDates.h"
#include "storage/DataAccess.h"
#include "storage/Database.h"
#include "storage/RecordCell.h"
#include "storage/Recordset.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QDateTime>
#include <QListWidget>
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The entries of a lookup combo: a name and a key each, in two arrays of compact values, made in
// one go (a combo of every garment holds 100,000 of them). Items added, changed or removed through
// the combo afterwards work as on the combo's own model.
class LookupModel : public QAbstractListModel {
public:
    explicit LookupModel(QObject* parent) : QAbstractListModel(parent) {}

    void Assign(std::vector<QString> texts, std::vector<QVariant> keys) {
        beginResetModel();
        texts_.clear();
        keys_.clear();
        texts_.reserve(texts.size());
        keys_.reserve(keys.size());
        for (const QString& text : texts)
            texts_.push_back(RecordCell::Text(text));
        for (const QVariant& key : keys)
            keys_.emplace_back(key);
        endResetModel();
    }
    // The row holding the key (compared as numbers); -1 when none does.
    int RowOf(double key) const {
        for (size_t i = 0; i < keys_.size(); ++i) {
            const QVariant k = keys_[i].toVariant();
            if (!IsNull(k) && ToDouble(k) == key)
                return static_cast<int>(i);
        }
        return -1;
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : static_cast<int>(texts_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= static_cast<int>(texts_.size()))
            return QVariant();
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return texts_[static_cast<size_t>(index.row())].toVariant();
        if (role == Qt::UserRole)
            return keys_[static_cast<size_t>(index.row())].toVariant();
        return QVariant();
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (!index.isValid() || index.row() >= static_cast<int>(texts_.size()))
            return false;
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            texts_[static_cast<size_t>(index.row())] = RecordCell::Text(value.toString());
        else if (role == Qt::UserRole)
            keys_[static_cast<size_t>(index.row())] = value;
        else
            return false;
        emit dataChanged(index, index, {role});
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
    }
    bool insertRows(int row, int count, const QModelIndex& parent) override {
        if (parent.isValid() || row < 0 || row > static_cast<int>(texts_.size()) || count < 1)
            return false;
        beginInsertRows(parent, row, row + count - 1);
        texts_.insert(texts_.begin() + row, static_cast<size_t>(count), RecordCell::Text(QString()));
        keys_.insert(keys_.begin() + row, static_cast<size_t>(count), RecordCell());
        endInsertRows();
        return true;
    }
    bool removeRows(int row, int count, const QModelIndex& parent) override {
        if (parent.isValid() || row < 0 || count < 1 || row + count > static_cast<int>(texts_.size()))
            return false;
        beginRemoveRows(parent, row, row + count - 1);
        texts_.erase(texts_.begin() + row, texts_.begin() + row + count);
        keys_.erase(keys_.begin() + row, keys_.begin() + row + count);
        endRemoveRows();
        return true;
    }

private:
    std::vector<RecordCell> texts_;
    std::vector<RecordCell> keys_;
};

LookupModel* lookupModelOf(QComboBox* combo) {
    if (auto* model = dynamic_cast<LookupModel*>(combo->model()))
        return model;
    auto* model = new LookupModel(combo);
    combo->setModel(model);
    return model;
}

} // namespace

namespace {

// Puts the entries in the order of the NOCASE collation, entries of equal text in the order read.
// SQLite's sorter would write a long list out to temporary files and merge it; here most texts are
// ASCII and compare as their folded bytes.
void SortByText(std::vector<QString>& texts, std::vector<QVariant>& keys) {
    std::string folded; // the ASCII texts folded, one after another
    struct Entry {
        size_t at = 0, size = 0;
        quint64 head[2] = {0, 0}; // the first 16 folded bytes, big-endian: most comparisons end here
        bool ascii = true;
        int index = 0;
    };
    std::vector<Entry> entries(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        Entry& e = entries[i];
        e.index = static_cast<int>(i);
        e.at = folded.size();
        for (const QChar c : std::as_const(texts[i])) {
            const char16_t u = c.unicode();
            if (u >= 0x80) {
                e.ascii = false;
                break;
            }
            folded.push_back(static_cast<char>(u >= 'A' && u <= 'Z' ? u + 32 : u));
        }
        if (!e.ascii)
            folded.resize(e.at);
        e.size = folded.size() - e.at;
        for (size_t k = 0; k < 16 && k < e.size; ++k)
            e.head[k / 8] |= static_cast<quint64>(static_cast<unsigned char>(folded[e.at + k])) << (56 - 8 * (k % 8));
    }
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        if (a.ascii && b.ascii) {
            // Texts shorter than 16 bytes end in zeros, which no ASCII text holds but NUL, and NUL
            // sorts first as the end of a text does.
            if (a.head[0] != b.head[0])
                return a.head[0] < b.head[0];
            if (a.head[1] != b.head[1])
                return a.head[1] < b.head[1];
            return std::string_view(folded).substr(a.at, a.size) < std::string_view(folded).substr(b.at, b.size);
        }
        return storage::CompareNoCase(texts[static_cast<size_t>(a.index)], texts[static_cast<size_t>(b.index)]) < 0;
    });
    std::vector<QString> sortedTexts;
    std::vector<QVariant> sortedKeys;
    sortedTexts.reserve(texts.size());
    sortedKeys.reserve(keys.size());
    for (const Entry& e : entries) {
        sortedTexts.push_back(std::move(texts[static_cast<size_t>(e.index)]));
        sortedKeys.push_back(std::move(keys[static_cast<size_t>(e.index)]));
    }
    texts = std::move(sortedTexts);
    keys = std::move(sortedKeys);
}

} // namespace

void FillLookupCombo(QComboBox* combo, const QString& table, const QString& column, const QString& firstItem,
                     const QString& orderColumn) {
    // Only the key and the shown column are read: a table with photos need not travel whole. In
    // the order of the shown text the entries are sorted here, as the collation orders them.
    const bool byText = orderColumn.isEmpty() || orderColumn.compare(column, Qt::CaseInsensitive) == 0;
    // The entries are made aside, straight from the rows, and handed to the combo at once: one
    // reset, however many.
    std::vector<QString> texts;
    std::vector<QVariant> keys;
    ForEachRow(QStringLiteral("select PKey, ") + column + QStringLiteral(" from ") + table +
                   (byText ? QString() : QStringLiteral(" order by ") + orderColumn),
               [&texts, &keys](const storage::Statement& row) {
                   QString text = row.columnText(1);
                   if (text.trimmed().isEmpty())
                       return;
                   texts.push_back(std::move(text));
                   keys.emplace_back(ToLong(row.column(0)));
               });
    if (byText)
        SortByText(texts, keys);
    if (!firstItem.isEmpty()) {
        // Room for one more, not twice as many.
        texts.reserve(texts.size() + 1);
        keys.reserve(keys.size() + 1);
        texts.insert(texts.begin(), firstItem);
        keys.insert(keys.begin(), QVariant(0));
    }
    combo->clear();
    lookupModelOf(combo)->Assign(std::move(texts), std::move(keys));
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}

namespace {

QString cellText(const QVariant& v, int type, bool withTime) {
    if (type == adLongVarBinary)
        return QString(); // pictures are not shown as text
    if (IsNull(v))
        return type <= adDouble ? QStringLiteral("0") : QString();
    // Month names in the language shown, as the date picker and the wear log write them, so a grid
    // never mixes two languages; the wear log reads its cells back with the date picker.
    if (type == adDate && v.metaType().id() == QMetaType::QDateTime && v.toDateTime().isValid())
        return withTime ? platform::ShownDateTime(v.toDateTime()) : platform::ShownDate(v.toDateTime().date());
    return NzText(v).toString();
}

// The texts of a recordset's rows, made from its values when a cell is shown.
class RecordsetCells final : public FlexGridSource {
public:
    RecordsetCells(Recordset::RowsView view, std::vector<int> types, bool withTime,
                   std::vector<std::pair<int, CellFormat>> formats)
        : view_(std::move(view)), types_(std::move(types)), withTime_(withTime) {
        formats_.resize(types_.size());
        for (auto& [column, format] : formats)
            if (column >= 0 && column < static_cast<int>(formats_.size()))
                formats_[static_cast<size_t>(column)] = std::move(format);
    }
    QString Text(int row, int col) const override {
        if (row < 0 || row >= static_cast<int>(view_.rows.size()) || col < 0 || col >= static_cast<int>(types_.size()))
            return QString();
        const QVariant& value = view_.Value(row, col);
        const CellFormat& format = formats_[static_cast<size_t>(col)];
        return format ? format(value) : cellText(value, types_[static_cast<size_t>(col)], withTime_);
    }

private:
    Recordset::RowsView view_;
    std::vector<int> types_;
    bool withTime_;
    std::vector<CellFormat> formats_;
};

} // namespace

void FillGrid(Recordset& rs, FlexGrid* grid, bool withTime, std::vector<std::pair<int, CellFormat>> formats) {
    if (!rs.IsOpen())
        throw AppError(storage::errClosed, QStringLiteral("The recordset is closed."));
    grid->Clear();
    grid->SetRows(grid->FixedRows() + 1);
    grid->SetCols(grid->FixedCols() + 1);
    const int fields = rs.FieldCount();
    grid->SetCols(fields);
    std::vector<int> types;
    for (int i = 0; i < fields; ++i) {
        types.push_back(rs.FieldType(i));
        grid->SetTextMatrix(0, i, rs.FieldName(i));
        grid->SetColWidth(i, types.back() == adDate || types.back() < 6 ? 1200 : 1700);
    }
    // The cells are the recordset's values, shared, and become text only where they are shown.
    const int rows = rs.RecordCount();
    grid->SetCellSource(std::make_shared<RecordsetCells>(rs.Rows(), std::move(types), withTime, std::move(formats)),
                        rows + 1);
    if (rows == 0)
        return;
    // The recordset is left after its last row, as a fill that read every row leaves it.
    rs.MoveLast();
    rs.MoveNext();
}

int SelectComboItem(QComboBox* combo, const QVariant& key) {
    const double wanted = ToDouble(key);
    if (const auto* model = dynamic_cast<const LookupModel*>(combo->model())) {
        const int row = model->RowOf(wanted);
        combo->setCurrentIndex(row);
        return row;
    }
    for (int i = 0; i < combo->count(); ++i)
        if (!IsNull(combo->itemData(i)) && ToDouble(combo->itemData(i)) == wanted) {
            combo->setCurrentIndex(i);
            return i;
        }
    combo->setCurrentIndex(-1);
    return -1;
}

int ComboItemKey(const QComboBox* combo) {
    const int i = combo->currentIndex();
    return i >= 0 && i < combo->count() ? ToLong(combo->itemData(i)) : 0;
}

int ListItemKey(const QListWidget* list) {
    const int i = list->currentRow();
    return i >= 0 && i < list->count() ? ToLong(list->item(i)->data(Qt::UserRole)) : 0;
}
