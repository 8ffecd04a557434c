#include "composition/WearLogStore.h"

#include "composition/SetRowsRewrite.h"

void WearLogStore::Save(int setKey, const std::vector<QVariant>& dates) {
    RewriteSetRows(QStringLiteral("KitUsing"), setKey, {QStringLiteral("DateUsing")}, int(dates.size()),
                   [&dates](int i) { return QVariantList{dates[size_t(i)]}; });
}
