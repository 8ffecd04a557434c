#include "core/FillControls.h"

#include "controls/FlexGrid.h"
#include "platform/ShownDates.h"
#include "storage/DataAccess.h"
#include "storage/Database.h"
#include "storage/Recordset.h"

#include <QComboBox>
#include <QDateTime>
#include <QListWidget>

void FillLookupCombo(QComboBox* combo, const QString& table, const QString& column, const QString& firstItem,
                     const QString& orderColumn) {
    const QString order = orderColumn.isEmpty() ? column : orderColumn;
    // Only the key and the shown column are read: a table with photos need not travel whole.
    Recordset rs;
    OpenRecordset(rs, QStringLiteral("select PKey, ") + column + QStringLiteral(" from ") + table +
                          QStringLiteral(" order by ") + order);
    combo->clear();
    if (!firstItem.isEmpty())
        combo->addItem(firstItem, 0);
    if (!rs.IsOpen())
        return;
    for (; !rs.EOF(); rs.MoveNext()) {
        const QString text = NzText(rs.Value(1)).toString();
        if (!text.trimmed().isEmpty())
            combo->addItem(text, ToLong(rs.Value(0)));
    }
    rs.Close();
}

namespace {

QString cellText(const Recordset& rs, int field, int type, bool withTime) {
    if (type == adLongVarBinary)
        return QString(); // pictures are not shown as text
    const QVariant v = rs.Value(field);
    if (IsNull(v))
        return type <= adDouble ? QStringLiteral("0") : QString();
    // Month names in the language shown, as the date picker and the wear log write them, so a grid
    // never mixes two languages; the wear log reads its cells back with the date picker.
    if (type == adDate && v.metaType().id() == QMetaType::QDateTime && v.toDateTime().isValid())
        return withTime ? platform::ShownDateTime(v.toDateTime()) : platform::ShownDate(v.toDateTime().date());
    return NzText(v).toString();
}

} // namespace

void FillGrid(Recordset& rs, FlexGrid* grid, bool withTime) {
    if (!rs.IsOpen())
        throw AppError(storage::errClosed, QStringLiteral("The recordset is closed."));
    grid->Clear();
    grid->SetRows(grid->FixedRows() + 1);
    grid->SetCols(grid->FixedCols() + 1);
    const int fields = rs.FieldCount();
    grid->SetCols(fields);
    grid->SetRows(rs.RecordCount() + 1);
    QList<int> types;
    for (int i = 0; i < fields; ++i) {
        types << rs.FieldType(i);
        grid->SetTextMatrix(0, i, rs.FieldName(i));
        grid->SetColWidth(i, types[i] == adDate || types[i] < 6 ? 1200 : 1700);
    }
    if (rs.RecordCount() == 0)
        return;
    rs.MoveFirst();
    for (int row = 1; !rs.EOF(); rs.MoveNext(), ++row)
        for (int i = 0; i < fields; ++i)
            grid->SetTextMatrix(row, i, cellText(rs, i, types[i], withTime));
}

int SelectComboItem(QComboBox* combo, const QVariant& key) {
    const double wanted = ToDouble(key);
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
