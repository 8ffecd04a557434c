/*
 * Queries over KitSet. OpenComponents left-joins Cloth, so a row whose garment is gone comes back
 * with a null name. Save hands RewriteSetRows five column names and a callback that yields each
 * row's values by index.
 */
#include "composition/ComponentStore.h"

#include "composition/SetRowsRewrite.h"
#include "storage/DataAccess.h"
#include "storage/Recordset.h"

void ComponentStore::OpenComponents(Recordset& rs, int setKey) {
    OpenRecordset(rs, QStringLiteral("SELECT KitSet.*,  Cloth.Cloth, Cloth.Location ") +
                          QStringLiteral(" FROM KitSet LEFT JOIN Cloth ON KitSet.Component = Cloth.Pkey WHERE "
                                         "KitSet.KitKey = ") +
                          QString::number(setKey));
}

void ComponentStore::Save(int setKey, const std::vector<ComponentRow>& rows) {
    RewriteSetRows(QStringLiteral("KitSet"), setKey,
                   {QStringLiteral("Component"), QStringLiteral("iTop"), QStringLiteral("iLeft"),
                    QStringLiteral("iHeight"), QStringLiteral("iWidth")},
                   int(rows.size()), [&rows](int i) {
                       // The values must follow the order of the column names listed above.
                       const ComponentRow& r = rows[size_t(i)];
                       return QVariantList{r.garmentKey, r.top, r.left, r.height, r.width};
                   });
}
