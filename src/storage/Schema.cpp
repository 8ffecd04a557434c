#include "storage/Schema.h"

#include "storage/DataAccess.h"
#include "storage/Database.h"
#include "storage/Recordset.h"

#include <QRegularExpression>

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

QList<QPair<QString, QString>> SchemaViews() {
    QList<QPair<QString, QString>> views;
    static const QRegularExpression create(QStringLiteral("CREATE VIEW\\s+(\\w+)\\s+AS[^;]*"));
    auto matches = create.globalMatch(QString::fromUtf8(SchemaText()));
    while (matches.hasNext()) {
        const QRegularExpressionMatch m = matches.next();
        views.append({m.captured(1), m.captured(0).trimmed()});
    }
    return views;
}

namespace {

// The saved queries as the schema has them: a database made by an earlier version counts the
// rows of deleted sets, its queries are made again.
void UpgradeViews(storage::Connection& connection) {
    const auto views = SchemaViews();
    bool current = true;
    for (const auto& [name, sql] : views) {
        const QVariant stored = storage::RunBound(
            connection, QStringLiteral("SELECT sql FROM sqlite_master WHERE type='view' AND name=?"), {name});
        current = current && stored.toString().trimmed() == sql;
    }
    if (current)
        return;
    storage::Transaction transaction(connection);
    for (const auto& [name, sql] : views) {
        storage::RunBound(connection, QStringLiteral("DROP VIEW IF EXISTS ") + storage::QuoteIdentifier(name));
        storage::RunBound(connection, sql);
    }
    transaction.commit();
}

// The schema's objects of one type (tables, indexes) that an older database lacks, made as the
// schema has them: create matches their statements and captures their names. With eachOnItsOwn,
// one that cannot be made (a column the file lacks) is left out without stopping the others.
void CreateMissing(storage::Connection& connection, const QRegularExpression& create, const QString& type,
                   bool eachOnItsOwn) {
    auto matches = create.globalMatch(QString::fromUtf8(SchemaText()));
    while (matches.hasNext()) {
        const QRegularExpressionMatch m = matches.next();
        try {
            const QVariant exists = storage::RunBound(
                connection, QStringLiteral("SELECT name FROM sqlite_master WHERE type=? AND name=?"),
                {type, m.captured(1)});
            if (exists.isNull())
                storage::RunBound(connection, m.captured(0).trimmed());
        } catch (const std::exception&) {
            if (!eachOnItsOwn)
                throw;
        }
    }
}

void UpgradeTables(storage::Connection& connection) {
    static const QRegularExpression create(QStringLiteral("CREATE TABLE\\s+(\\w+)\\s*\\([^;]*"));
    CreateMissing(connection, create, QStringLiteral("table"), false);
}

void UpgradeIndexes(storage::Connection& connection) {
    static const QRegularExpression create(QStringLiteral("CREATE INDEX\\s+(\\w+)\\s+ON\\s+[^;]*"));
    CreateMissing(connection, create, QStringLiteral("index"), true);
}

void UpgradePlacementColumns(storage::Connection& connection) {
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
}

} // namespace

void UpgradeSchema() {
    try {
        storage::Connection& connection = storage::PooledConnection(StandardConnectionString());
        UpgradePlacementColumns(connection);
        UpgradeTables(connection);
        UpgradeViews(connection);
        UpgradeIndexes(connection);
    } catch (const std::exception&) {
        // An older database that cannot be upgraded is reported by the first routine that needs it.
    }
}
