#include "platform/ModuleIni.h"

#include "platform/Dialogs.h"
#include "platform/FileWrite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <QStringList>
#include <QTimer>

namespace {

constexpr int kBufferSize = 200; // characters, the terminating zero included

QString normaliseSeparators(const QString& path) {
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

// One line of the file as it stands on disk: its bytes without the line end, and the line end.
// Lines the writer does not change are written back byte for byte, whatever their encoding.
struct Line {
    QByteArray raw;
    QByteArray lineEnd; // "\r\n", "\n" or "" for the last line
};

struct IniFile {
    QByteArray bom;        // a UTF-8 byte-order mark at the start, kept as it was
    bool utf8 = true;      // the text is valid UTF-8; otherwise it is read as Latin-1 (ANSI)
    QList<Line> lines;

    QString text(const Line& l) const { return utf8 ? QString::fromUtf8(l.raw) : QString::fromLatin1(l.raw); }
    QByteArray encode(const QString& t) const {
        // A file in a single-byte code page keeps it where the text fits; otherwise UTF-8.
        if (!utf8) {
            bool latin1 = true;
            for (QChar c : t)
                latin1 = latin1 && c.unicode() < 0x100;
            if (latin1)
                return t.toLatin1();
        }
        return t.toUtf8();
    }
};

IniFile parse(QByteArray bytes) {
    IniFile file;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        file.bom = bytes.left(3);
        bytes.remove(0, 3);
    }
    file.utf8 = bytes.isValidUtf8();
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype nl = bytes.indexOf('\n', start);
        if (nl < 0) {
            file.lines.append({bytes.mid(start), QByteArray()});
            break;
        }
        const bool crlf = nl > start && bytes.at(nl - 1) == '\r';
        file.lines.append({bytes.mid(start, nl - start - (crlf ? 1 : 0)), crlf ? QByteArray("\r\n") : QByteArray("\n")});
        start = nl + 1;
    }
    return file;
}

IniFile readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? parse(f.readAll()) : IniFile{};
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

// The new text goes to a file of its own that replaces the old one only when all of it is on the
// disk: a full disk or any other failure keeps the file as it was.
bool saveWhole(const QString& path, const QByteArray& bytes, QString* why) {
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        *why = out.errorString();
        return false;
    }
    if (!platform::WriteAll(out, bytes, why)) {
        out.cancelWriting();
        return false;
    }
    if (!out.commit()) {
        *why = out.errorString();
        return false;
    }
    return true;
}

// Callers go on without their values saved, so the user hears of a file that cannot be written:
// once for all the values one action writes (a window that closes writes a dozen), again at the
// next action that fails.
void reportWrite(const QString& path, bool written, const QString& why) {
    static QSet<QString> reported;
    if (written || reported.contains(path))
        return;
    reported.insert(path);
    platform::MsgBox(QStringLiteral("The file \"%1\" could not be written (%2), so the changes meant for it "
                                    "are not saved. The file keeps what it held before.\n\n"
                                    "Make room on the disk or check the folder's permissions.")
                         .arg(QDir::toNativeSeparators(path), why),
                     platform::vbExclamation);
    // The rest of this action's writes are not told again; the next action's are.
    if (QCoreApplication::instance())
        QTimer::singleShot(0, QCoreApplication::instance(), [path] { reported.remove(path); });
    else
        reported.remove(path);
}

QString unquote(const QString& v) {
    if (v.size() >= 2) {
        const QChar f = v.front();
        if ((f == QLatin1Char('"') || f == QLatin1Char('\'')) && v.back() == f)
            return v.mid(1, v.size() - 2);
    }
    return v;
}

bool isAsciiBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

QByteArrayView trimmedBytes(QByteArrayView bytes) {
    qsizetype begin = 0, end = bytes.size();
    while (begin < end && isAsciiBlank(bytes[begin]))
        ++begin;
    while (end > begin && isAsciiBlank(bytes[end - 1]))
        --end;
    return bytes.sliced(begin, end - begin);
}

bool isAscii(QByteArrayView bytes) {
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// Whether the key of a line (its trimmed bytes) can be the key wanted (UTF-8): two ASCII keys are
// compared here, anything else is left to the comparison of the decoded texts.
bool mayBeKey(QByteArrayView lineKey, const QByteArray& wanted) {
    if (!isAscii(lineKey) || !isAscii(wanted))
        return true;
    return lineKey.size() == wanted.size() &&
           qstrnicmp(lineKey.data(), wanted.constData(), wanted.size()) == 0;
}

QString decode(QByteArrayView raw, bool utf8) {
    return utf8 ? QString::fromUtf8(raw) : QString::fromLatin1(raw);
}

// Calls visit with each line of the text, without its line end, until visit returns false.
template <class Visit> void forEachLine(QByteArrayView text, Visit visit) {
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype nl = text.indexOf('\n', start);
        const qsizetype end = nl < 0 ? text.size() : nl;
        const bool crlf = nl > start && text.at(nl - 1) == '\r';
        if (!visit(text.sliced(start, end - start - (crlf ? 1 : 0))) || nl < 0)
            return;
        start = nl + 1;
    }
}

} // namespace

QString ReadIni(const QString& filePath, const QString& section, const QString& key, const QString& defaultValue) {
    QString result = defaultValue;
    QFile f(normaliseSeparators(filePath));
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = f.readAll();
        const QByteArrayView text =
            bytes.startsWith("\xEF\xBB\xBF") ? QByteArrayView(bytes).sliced(3) : QByteArrayView(bytes);
        const bool utf8 = text.isValidUtf8();
        const QByteArray wanted = key.trimmed().toUtf8();
        bool inSection = false;
        forEachLine(text, [&](QByteArrayView raw) {
            // Lines are told apart on their bytes first, so a large file's other lines are passed
            // over without being decoded; a line that may be the one wanted is read as before.
            const QByteArrayView t = trimmedBytes(raw);
            if (t.startsWith('[')) {
                inSection = sameName(sectionName(decode(raw, utf8)), section);
                return true;
            }
            if (!inSection || t.startsWith(';') || t.startsWith('#'))
                return true;
            const qsizetype eq = t.indexOf('=');
            if (eq < 0 || !mayBeKey(trimmedBytes(t.first(eq)), wanted))
                return true;
            QString k, v;
            if (keyOf(decode(raw, utf8), &k, &v) && sameName(k, key)) {
                result = unquote(v);
                return false;
            }
            return true;
        });
    }
    return result.left(kBufferSize - 1);
}

bool WriteIni(const QString& filePath, const QString& section, const QString& key, const QString& value) {
    const QString path = normaliseSeparators(filePath);
    IniFile file = readFile(path);
    QList<Line>& lines = file.lines;
    QByteArray eol = "\r\n";
    for (const Line& l : lines)
        if (!l.lineEnd.isEmpty()) {
            eol = l.lineEnd;
            break;
        }
    const QByteArray newLine = file.encode(key.trimmed() + QLatin1Char('=') + value);

    qsizetype sectionStart = -1; // index of the section's header line
    qsizetype lastEntry = -1;    // last non-blank line inside the section
    qsizetype keyLine = -1;
    bool inSection = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = file.text(lines[i]);
        const QString s = sectionName(line);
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
        if (!line.trimmed().isEmpty())
            lastEntry = i;
        QString k;
        if (keyOf(line, &k, nullptr) && sameName(k, key)) {
            keyLine = i;
            break;
        }
    }

    if (keyLine >= 0) {
        lines[keyLine].raw = newLine;
    } else if (sectionStart >= 0) {
        if (lines[lastEntry].lineEnd.isEmpty())
            lines[lastEntry].lineEnd = eol;
        lines.insert(lastEntry + 1, {newLine, eol});
    } else {
        if (!lines.isEmpty() && lines.back().lineEnd.isEmpty())
            lines.back().lineEnd = eol;
        lines.append({file.encode(QLatin1Char('[') + section.trimmed() + QLatin1Char(']')), eol});
        lines.append({newLine, eol});
    }

    QByteArray bytes = file.bom;
    for (const Line& l : lines)
        bytes += l.raw + l.lineEnd;
    QString why;
    const bool written = saveWhole(path, bytes, &why);
    reportWrite(path, written, why);
    return written;
}
