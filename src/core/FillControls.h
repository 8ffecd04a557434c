#pragma once
// The access routines that fill and read widgets from the database. Combo boxes and list boxes
// keep each item's key as item data (Qt::UserRole).
#include <QString>
#include <QVariant>

class QComboBox;
class QListWidget;
class FlexGrid;
class Recordset;

void FillLookupCombo(QComboBox* combo, const QString& table, const QString& column, const QString& firstItem,
                     const QString& orderColumn);
void FillGrid(Recordset& rs, FlexGrid* grid, bool withTime);
int SelectComboItem(QComboBox* combo, const QVariant& key);
int ComboItemKey(const QComboBox* combo);
int ListItemKey(const QListWidget* list);
