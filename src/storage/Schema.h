#pragma once
#include <QString>

// 0-based position of a column in a table, -1 when absent, blank or the table cannot be opened.
int FieldIndex(const QString& table, const QString& column);
// Adds the picture-placement columns to KitSet of an older database; silent on any failure.
void UpgradeSchema();
