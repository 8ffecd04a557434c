#pragma once
#include <QList>
#include <QPair>
#include <QString>

// 0-based position of a column in a table, -1 when absent, blank or the table cannot be opened.
int FieldIndex(const QString& table, const QString& column);
// Brings an older database up to date, silent on any failure: adds the picture-placement columns
// to KitSet, makes the tables it lacks (ClothImage), and makes the saved queries again where they
// differ from the schema's.
void UpgradeSchema();
// The schema the pristine database is made from (resources/schema.sql).
const char* SchemaText();
// The schema's "CREATE VIEW" statements by view name.
QList<QPair<QString, QString>> SchemaViews();
