/*
 * Turns the catalogue into CSV. ExportRows picks one of three row builders, each reading from
 * InsightsStore and putting a header row first. CsvBytes joins the rows through CsvField into
 * UTF-8 text, and WriteWhole stores that text through QSaveFile. ExportCsv links the two steps and
 * turns a database AppError into a message. The command-line and interactive entry points both
 * call ExportCsv, differing in how they get the file name and how they report the outcome. The
 * kKinds table gives each kind its command-line name and its dialog title.
 */
#include "insights/CsvExport.h"

#include "core/Module1.h"
#include "insights/InsightsStore.h"
#include "platform/AppError.h"
#include "platform/AppGlobals.h"
#include "platform/Dialogs.h"
#include "storage/DataAccess.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>

namespace {

// A stored number with "." as the decimal separator and no exponent: 12.5, 1000000, 0.1.
QString NumberText(const QVariant& value) {
    // A missing cost becomes an empty field, not 0.
    if (value.isNull())
        return QString();
    // The 'f' format with FloatingPointShortest gives the fewest digits that read back to the same
    // double, with no exponent. QString::number always uses "." as the separator. For example, 1e6
    // gives "1000000" and 12.5 gives "12.5".
    return QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest);
}

QList<QStringList> GarmentRows(const QDate& today) {
    QList<QStringList> rows{{QStringLiteral("Key"), QStringLiteral("Garment"), QStringLiteral("Category"),
                             QStringLiteral("Location"), QStringLiteral("Cost"), QStringLiteral("Purchased"),
                             QStringLiteral("Sets"), QStringLiteral("Dressed"), QStringLiteral("Days worn"),
                             QStringLiteral("Last worn"), QStringLiteral("Cost per wear")}};
    // Passing true asks for the set and dressed counts, which fill the Sets and Dressed columns.
    for (const GarmentFigures& g : InsightsStore::Garments(today, true))
        rows.append({QString::number(g.key), g.name, g.category, g.location, NumberText(g.cost),
                     InsightsStore::DayText(g.purchased), QString::number(g.sets), QString::number(g.dressed),
                     QString::number(g.daysWorn), InsightsStore::DayText(g.lastWorn),
                     InsightsStore::CostPerWearText(g.costPerWear)});
    return rows;
}

QList<QStringList> SetRows(const QDate& today) {
    QList<QStringList> rows{{QStringLiteral("Key"), QStringLiteral("Set"), QStringLiteral("Destination"),
                             QStringLiteral("Weather"), QStringLiteral("Temperature"), QStringLiteral("Garments"),
                             QStringLiteral("Days worn"), QStringLiteral("Last worn"), QStringLiteral("Comments")}};
    // The garment names of all sets are read once and then looked up by key. A set with no
    // garments gets an empty list from value(), and so an empty field.
    const QHash<int, QStringList> garments = InsightsStore::GarmentNamesOfSets();
    for (const SetFigures& s : InsightsStore::Sets(today))
        rows.append({QString::number(s.key), s.name, s.destination, s.weather, s.temperature,
                     garments.value(s.key).join(QStringLiteral("; ")), QString::number(s.daysWorn),
                     InsightsStore::DayText(s.lastWorn), s.comments});
    return rows;
}

QList<QStringList> WearLogRows() {
    QList<QStringList> rows{{QStringLiteral("Date"), QStringLiteral("Set key"), QStringLiteral("Set")}};
    for (const WearEntry& e : InsightsStore::WearEntries())
        rows.append({InsightsStore::DayText(e.date), QString::number(e.setKey), e.set});
    return rows;
}

// Every row ends with CR LF, including the last one. For example, the row {"a,b", "c"} becomes
// "a,b" in quotes, then a comma, then c and CR LF.
QByteArray CsvBytes(const QList<QStringList>& rows) {
    QString text;
    for (const QStringList& row : rows) {
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (i > 0)
                text += u',';
            text += CsvField(row.at(i));
        }
        text += QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

bool WriteWhole(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile file(path);
    // Never write into the target itself: a failure must leave it as it was.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("The file \"%1\" cannot be written: %2").arg(path, file.errorString());
        return false;
    }
    // Both a short write and a failed commit end here.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        *error = QStringLiteral("The file \"%1\" could not be written completely: %2").arg(path, file.errorString());
        // Cancelling drops the temporary copy that QSaveFile wrote, so the target keeps its
        // earlier content.
        file.cancelWriting();
        return false;
    }
    return true;
}

// Each kind's name on the command line and in the file dialog's title.
struct KindNames {
    ExportKind kind;
    const char* name;
    const char* title;
};
constexpr KindNames kKinds[] = {{ExportKind::Garments, "garments", "garments"},
                                {ExportKind::Sets, "sets", "clothing sets"},
                                {ExportKind::WearLog, "wearlog", "wear log"}};

const KindNames& NamesOf(ExportKind kind) {
    for (const KindNames& k : kKinds)
        if (k.kind == kind)
            return k;
    // All three enumerators are in kKinds, so this fallback only serves values outside the enum.
    return kKinds[0];
}

} // namespace

std::optional<ExportKind> ExportKindFromName(const QString& name) {
    // The match is exact and case-sensitive, so "Sets" is not accepted.
    for (const KindNames& k : kKinds)
        if (name == QLatin1String(k.name))
            return k.kind;
    return std::nullopt;
}

QString ExportKindName(ExportKind kind) {
    return QString::fromLatin1(NamesOf(kind).name);
}

QString CsvField(const QString& value) {
    // A field is quoted only when it has to be, with each quote doubled. For example, say "hi"
    // becomes "say ""hi""" in outer quotes.
    const bool quote = value.contains(u',') || value.contains(u'"') || value.contains(u'\n') || value.contains(u'\r');
    if (!quote)
        return value;
    QString quoted = value;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QList<QStringList> ExportRows(ExportKind kind, const QDate& today) {
    switch (kind) {
    case ExportKind::Garments:
        return GarmentRows(today);
    case ExportKind::Sets:
        return SetRows(today);
    case ExportKind::WearLog:
        return WearLogRows();
    }
    // This is reached only for a value outside the enum, which yields no rows at all, not even a
    // header.
    return {};
}

bool ExportCsv(ExportKind kind, const QString& path, QString* error) {
    QString ignored;
    // Callers may pass a null error. The message is then written into a local string that is
    // discarded.
    QString& message = error ? *error : ignored;
    QByteArray bytes;
    try {
        // The whole file is built in memory before anything is written, so a failed read leaves
        // the target untouched.
        bytes = CsvBytes(ExportRows(kind));
    } catch (const AppError& e) {
        message = QStringLiteral("The catalogue could not be read: %1").arg(e.description());
        return false;
    }
    return WriteWhole(path, bytes, &message);
}

int ExportFromCommandLine(const QString& kind, const QString& file) {
    const std::optional<ExportKind> what = ExportKindFromName(kind);
    // An unknown kind or an empty file name both count as wrong usage and give status 2.
    if (!what || file.isEmpty()) {
        std::fprintf(stderr, "usage: brisken-zuzaror-ezezezeru --export garments|sets|wearlog FILE.csv\n");
        return 2;
    }
    // The data folder is looked up only when start-up has not already set DataPath.
    if (DataPath.isEmpty())
        DataPath = DataFolder();
    QString error;
    // DataFolder may still come back empty. That case is reported instead of opening a database.
    if (DataPath.isEmpty())
        error = QStringLiteral("There is no data folder to read the catalogue from.");
    else if (ExportCsv(*what, file, &error))
        return 0;
    std::fprintf(stderr, "brisken-zuzaror-ezezezeru: %s\n", error.toLocal8Bit().constData());
    return 1;
}

bool ExportCsvInteractive(ExportKind kind, QWidget* parent) {
    const QString title = QStringLiteral("Export the %1").arg(QLatin1String(NamesOf(kind).title));
    platform::FileDialogRequest request;
    request.mode = platform::FileDialogRequest::Save;
    request.title = title;
    request.nameFilters = {QStringLiteral("CSV files (*.csv)")};
    request.defaultSuffix = QStringLiteral("csv");
    // The suggested file sits in the home folder and is named after the kind, for example
    // sets.csv.
    request.fileName = QDir::homePath() + QLatin1Char('/') + ExportKindName(kind) + QStringLiteral(".csv");
    request.parent = parent;
    const platform::FileDialogResult chosen = platform::FileDialog(request);
    // No file means the dialog was cancelled. That returns false without any message.
    if (chosen.files.isEmpty())
        return false;
    const QString file = chosen.files.first();
    QString error;
    if (!ExportCsv(kind, file, &error)) {
        // The message is the sentence ExportCsv produced, shown under the same title as the
        // dialog.
        platform::MsgBox(error, platform::vbExclamation, title);
        return false;
    }
    platform::MsgBox(QStringLiteral("The export was written to \"%1\".").arg(QDir::toNativeSeparators(file)),
                     platform::vbInformation, title);
    return true;
}
