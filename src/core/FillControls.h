#pragma once
// The access routines that fill and read widgets from the database. Combo boxes and list boxes
// keep each item's key as item data (Qt::UserRole).
#include <QString>
#include <QVariant>
#include <functional>
#include <utility>
#include <vector>

class QComboBox;
class QListWidget;
class FlexGrid;
class Recordset;

void FillLookupCombo(QComboBox* combo, const QString& table, const QString& column, const QString& firstItem,
                     const QString& orderColumn);
// The text of a cell of a column shown in a way of its own, from the column's value.
using CellFormat = std::function<QString(const QVariant&)>;
// Shows the recordset's rows in the grid (field names as the header); the texts are made when
// shown, by the recordset's field types or by the given column formats.
void FillGrid(Recordset& rs, FlexGrid* grid, bool withTime, std::vector<std::pair<int, CellFormat>> formats = {});
int SelectComboItem(QComboBox* combo, const QVariant& key);
int ComboItemKey(const QComboBox* combo);
int ListItemKey(const QListWidget* list);
