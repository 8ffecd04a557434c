#include "composition/ComponentStore.h"

#include "composition/SetRowsRewrite.h"

void ComponentStore::Save(int setKey, const std::vector<ComponentRow>& rows) {
    RewriteSetRows(QStringLiteral("KitSet"), setKey,
                   {QStringLiteral("Component"), QStringLiteral("iTop"), QStringLiteral("iLeft"),
                    QStringLiteral("iHeight"), QStringLiteral("iWidth")},
                   int(rows.size()), [&rows](int i) {
                       const ComponentRow& r = rows[size_t(i)];
                       return QVariantList{r.garmentKey, r.top, r.left, r.height, r.width};
                   });
}
