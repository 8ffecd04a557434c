#pragma once
// Rewriting the rows of one set in a table, read and written in one transaction.
#include <QString>
#include <QVariantList>
#include <functional>

// Rewrites table's rows WHERE KitKey=setKey in key order: row i gets the values of values(i) in
// the columns named, as many rows as count; missing rows are added (with KitKey), surplus rows
// deleted. One transaction: AppError leaves the rows as they were.
void RewriteSetRows(const QString& table, int setKey, const QStringList& columns, int count,
                    const std::function<QVariantList(int)>& values);
