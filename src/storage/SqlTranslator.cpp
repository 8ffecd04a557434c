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

} // namespace

QStringList TranslateSql(const QString& sql) {
    static const QRegularExpression top(QStringLiteral(R"(^(\s*select\s+(?:distinct\s+)?)top\s+(\d+)\s+)"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression alter(
        QStringLiteral(R"(^\s*alter\s+table\s+(\[[^\]]+\]|"[^"]+"|\w+)\s+add\s+(?:column\s+)?(.*)$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);

    // Most texts need nothing: look for the words before running the patterns.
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
