/*
 * Reads the PKeys of the set's rows in key order, then overwrites the rows in place. For each i
 * below count, the i-th existing row is updated, or a new row is inserted once the existing ones
 * run out. Rows past count are deleted, and the transaction commits only after every write.
 */
#include "composition/SetRowsRewrite.h"

#include "storage/DataAccess.h"
#include "storage/Database.h"

#include <vector>

void RewriteSetRows(const QString& table, int setKey, const QStringList& columns, int count,
                    const std::function<QVariantList(int)>& values) {
    storage::Connection& connection = storage::PooledConnection(StandardConnectionString());
    storage::Transaction transaction(connection);
    const QString quotedTable = storage::QuoteIdentifier(table);

    std::vector<qint64> keys;
    {
        storage::Statement read(connection,
                                QStringLiteral("SELECT PKey FROM %1 WHERE KitKey=? ORDER BY PKey").arg(quotedTable));
        read.bind(1, setKey);
        while (read.step())
            keys.push_back(read.column(0).toLongLong());
    }

    QStringList names, marks;
    for (const QString& column : columns) {
        names << storage::QuoteIdentifier(column);
        marks << QStringLiteral("?");
    }
    // Joining the names with "=?," and following them with "=?" gives, for two columns, A=?,B=?
    // (quoting aside).
    storage::Statement update(connection, QStringLiteral("UPDATE %1 SET %2=? WHERE PKey=?")
                                              .arg(quotedTable, names.join(QStringLiteral("=?,"))));
    storage::Statement insert(connection, QStringLiteral("INSERT INTO %1 (KitKey,%2) VALUES (?,%3)")
                                              .arg(quotedTable, names.join(u','), marks.join(u',')));
    for (int i = 0; i < count; ++i) {
        const QVariantList row = values(i);
        const bool existing = i < int(keys.size());
        storage::Statement& st = existing ? update : insert;
        st.reset();
        int at = 1;
        // Insert binds KitKey first and then the values; update binds the values and then the
        // row's PKey. So row must hold one value per named column.
        if (!existing)
            st.bind(at++, setKey);
        for (const QVariant& value : row)
            st.bind(at++, value);
        if (existing)
            st.bind(at, keys[size_t(i)]);
        st.step();
    }
    storage::Statement remove(connection, QStringLiteral("DELETE FROM %1 WHERE PKey=?").arg(quotedTable));
    for (size_t i = size_t(count); i < keys.size(); ++i) {
        remove.reset();
        remove.bind(1, keys[i]);
        remove.step();
    }
    transaction.commit();
}
