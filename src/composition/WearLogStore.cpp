/*
 * Reads and rewrites one clothing set's wear log in KitUsing; Save passes each date as a one-field
 * row to RewriteSetRows.
 */
#include "composition/WearLogStore.h"

#include "composition/SetRowsRewrite.h"
#include "storage/DataAccess.h"
#include "storage/Recordset.h"

void WearLogStore::Open(Recordset& rs, int setKey) {
    // Sorting by dateusing puts the oldest date first.
    OpenRecordset(rs, QStringLiteral("select * from KitUsing where KitKey=") + QString::number(setKey) +
                          QStringLiteral(" order by dateusing"));
}

void WearLogStore::Save(int setKey, const std::vector<QVariant>& dates) {
    RewriteSetRows(QStringLiteral("KitUsing"), setKey, {QStringLiteral("DateUsing")}, int(dates.size()),
                   [&dates](int i) { return QVariantList{dates[size_t(i)]}; });
}
