#include "platform/ModuleIni.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace {

constexpr int kBufferSize = 200; // characters, the terminating zero included

QString normaliseSeparators(const QString& path) {
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

struct Line {
    QString text;      // without its line end
    QString lineEnd;   // "\r\n", "\n" or "" for the last line
};

QList<Line> splitLines(const QByteArray& bytes) {
    QList<Line> lines;
    const QString text = QString::fromUtf8(bytes);
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype nl = text.indexOf(QLatin1Char('\n'), start);
        if (nl < 0) {
            lines.append({text.mid(start), QString()});
            break;
        }
        const bool crlf = nl > start && text.at(nl - 1) == QLatin1Char('\r');
        lines.append({text.mid(start, nl - start - (crlf ? 1 : 0)),
                      crlf ? QStringLiteral("\r\n") : QStringLiteral("\n")});
        start = nl + 1;
    }
    return lines;
}

// "[Name]" -> "Name"; anything else -> null string.
QString sectionName(const QString& line) {
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return QString();
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    const QString name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
    return name.isNull() ? QStringLiteral("") : name;
}

bool isComment(const QString& line) {
    const QString t = line.trimmed();
    return t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#'));
}

bool keyOf(const QString& line, QString* key, QString* value) {
    if (isComment(line))
        return false;
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    *key = line.left(eq).trimmed();
    if (value)
        *value = line.mid(eq + 1).trimmed();
    return true;
}

bool sameName(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

QString unquote(const QString& v) {
    if (v.size() >= 2) {
        const QChar f = v.front();
        if ((f == QLatin1Char('"') || f == QLatin1Char('\'')) && v.back() == f)
            return v.mid(1, v.size() - 2);
    }
    return v;
}

} // namespace

QString ReadIni(const QString& filePath, const QString& section, const QString& key, const QString& defaultValue) {
    QString result = defaultValue;
    QFile f(normaliseSeparators(filePath));
    if (f.open(QIODevice::ReadOnly)) {
        bool inSection = false;
        for (const Line& l : splitLines(f.readAll())) {
            const QString s = sectionName(l.text);
            if (!s.isNull()) {
                inSection = sameName(s, section);
                continue;
            }
            QString k, v;
            if (inSection && keyOf(l.text, &k, &v) && sameName(k, key)) {
                result = unquote(v);
                break;
            }
        }
    }
    return result.left(kBufferSize - 1);
}

bool WriteIni(const QString& filePath, const QString& section, const QString& key, const QString& value) {
    const QString path = normaliseSeparators(filePath);
    QList<Line> lines;
    {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            lines = splitLines(f.readAll());
    }
    QString eol = QStringLiteral("\r\n");
    for (const Line& l : lines)
        if (!l.lineEnd.isEmpty()) {
            eol = l.lineEnd;
            break;
        }
    const QString newLine = key.trimmed() + QLatin1Char('=') + value;

    qsizetype sectionStart = -1; // index of the section's header line
    qsizetype lastEntry = -1;    // last non-blank line inside the section
    qsizetype keyLine = -1;
    bool inSection = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString s = sectionName(lines[i].text);
        if (!s.isNull()) {
            if (inSection)
                break; // a later section of the same name is never reached by a reader either
            inSection = sameName(s, section);
            if (inSection) {
                sectionStart = i;
                lastEntry = i;
            }
            continue;
        }
        if (!inSection)
            continue;
        if (!lines[i].text.trimmed().isEmpty())
            lastEntry = i;
        QString k;
        if (keyOf(lines[i].text, &k, nullptr) && sameName(k, key)) {
            keyLine = i;
            break;
        }
    }

    if (keyLine >= 0) {
        lines[keyLine].text = newLine;
    } else if (sectionStart >= 0) {
        if (lines[lastEntry].lineEnd.isEmpty())
            lines[lastEntry].lineEnd = eol;
        lines.insert(lastEntry + 1, {newLine, eol});
    } else {
        if (!lines.isEmpty() && lines.back().lineEnd.isEmpty())
            lines.back().lineEnd = eol;
        lines.append({QLatin1Char('[') + section.trimmed() + QLatin1Char(']'), eol});
        lines.append({newLine, eol});
    }

    QString text;
    for (const Line& l : lines)
        text += l.text + l.lineEnd;
    QSaveFile out(path);
    out.setDirectWriteFallback(true);
    // Callers show nothing on failure; the result only tells whether the value reached the disk.
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(text.toUtf8());
    return out.commit();
}
