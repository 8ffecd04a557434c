#include "storage/SqlTranslator.h"

#include <QRegularExpression>

namespace {

// Splits at commas that are outside quotes, brackets and parentheses.
QStringList splitTopLevel(const QString& text) {
    QStringList parts;
    int depth = 0;
    QChar quote;
    int start = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"')
            quote = c;
        else if (c == u'[')
            quote = u']';
        else if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        else if (c == u',' && depth == 0) {
            parts << text.mid(start, i - start).trimmed();
            start = i + 1;
        }
    }
    parts << text.mid(start).trimmed();
    return parts;
}

QString withoutTrailingSemicolons(QString text) {
    text = text.trimmed();
    while (text.endsWith(u';'))
        text = text.chopped(1).trimmed();
    return text;
}

// "select L from A right join B on ..." -> "select L from B LEFT JOIN A on ...": the same rows, but
// SQLite (3.40) plans a right join as a scan of both tables while the left join uses B's and A's
// indexes. Only a plain two-table FROM is turned: no other join after it, no bare * in the select
// list (it would list B's columns first).
QString rightJoinAsLeftJoin(const QString& sql) {
    static const QRegularExpression pattern(
        QStringLiteral(
            R"(^(\s*select\s+)(.*?)(\s+from\s+)(\[[^\]]+\]|"[^"]+"|\w+)\s+right\s+(?:outer\s+)?join\s+)"
            R"((\[[^\]]+\]|"[^"]+"|\w+)(\s+on\s+.*)$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression bareStar(QStringLiteral(R"((^|[^.\s])\s*\*)"));
    static const QRegularExpression join(QStringLiteral(R"(\bjoin\b)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pattern.match(sql);
    if (!m.hasMatch())
        return sql;
    const QString columns = m.captured(2);
    if (columns.contains(u'(') || bareStar.match(columns).hasMatch() || join.match(m.captured(6)).hasMatch())
        return sql;
    return m.captured(1) + columns + m.captured(3) + m.captured(5) + QStringLiteral(" LEFT JOIN ") +
           m.captured(4) + m.captured(6);
}

} // namespace

QStringList TranslateSql(const QString& text) {
    static const QRegularExpression top(QStringLiteral(R"(^(\s*select\s+(?:distinct\s+)?)top\s+(\d+)\s+)"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression alter(
        QStringLiteral(R"(^\s*alter\s+table\s+(\[[^\]]+\]|"[^"]+"|\w+)\s+add\s+(?:column\s+)?(.*)$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);

    // Most texts need nothing: look for the words before running the patterns.
    const QString sql =
        text.contains(QLatin1String("right"), Qt::CaseInsensitive) ? rightJoinAsLeftJoin(text) : text;
    const bool mayHaveTop = sql.contains(QLatin1String("top"), Qt::CaseInsensitive);
    const bool mayBeAlter = sql.trimmed().startsWith(QLatin1String("alter"), Qt::CaseInsensitive);
    if (!mayHaveTop && !mayBeAlter)
        return {sql};
    if (const QRegularExpressionMatch m = mayHaveTop ? top.match(sql) : QRegularExpressionMatch();
        m.hasMatch()) {
        const QString rest = withoutTrailingSemicolons(sql.mid(m.capturedEnd(0)));
        return {m.captured(1) + rest + QStringLiteral(" LIMIT ") + m.captured(2)};
    }
    if (const QRegularExpressionMatch m = mayBeAlter ? alter.match(sql) : QRegularExpressionMatch();
        m.hasMatch()) {
        QStringList statements;
        for (const QString& column : splitTopLevel(withoutTrailingSemicolons(m.captured(2))))
            if (!column.isEmpty())
                statements << QStringLiteral("ALTER TABLE ") + m.captured(1) +
                                  QStringLiteral(" ADD COLUMN ") + column;
        return statements;
    }
    return {sql};
}
