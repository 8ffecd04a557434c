#include "storage/Schema.h"

#include "storage/DataAccess.h"
#include "storage/Database.h"
#include "storage/Recordset.h"

int FieldIndex(const QString& table, const QString& column) {
    const QString wanted = column.trimmed().toUpper();
    if (wanted.isEmpty())
        return -1;
    Recordset rs;
    OpenRecordset(rs, QStringLiteral("select top 1 * from ") + table);
    if (!rs.IsOpen())
        return -1;
    for (int i = 0; i < rs.FieldCount(); ++i)
        if (rs.FieldName(i).trimmed().toUpper() == wanted)
            return i;
    return -1;
}

void UpgradeSchema() {
    try {
        storage::Connection connection(
            BuildConnectionString(QStringLiteral("1"), DatabasePath(), QString(), QString(), QString()));
        if (FieldIndex(QStringLiteral("KitSet"), QStringLiteral("iTop")) >= 1)
            return;
        connection.execute(
            QStringLiteral("Alter table [KitSet] Add iTop int Default 0 Not Null,iLeft int DEFAULT 0 "
                           "NOT NULL, iHeight int Default 0 Not Null, iWidth int DEFAULT 0 NOT NULL"));
        for (const char* column : {"iTop", "iLeft", "iHeight", "iWidth"}) {
            const QString name = QString::fromLatin1(column);
            if (FieldIndex(QStringLiteral("KitSet"), name) > 0)
                connection.execute(QStringLiteral("Update KitSet set %1=0 Where %1 is NULL ").arg(name));
        }
    } catch (const std::exception&) {
        // An older database that cannot be upgraded is reported by the first routine that needs it.
    }
}
