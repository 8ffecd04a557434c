#pragma once
// The catalogue out as CSV files (RFC 4180: fields with a comma, a quote or a line break are quoted,
// quotes doubled, lines end with CR LF), UTF-8, one header row, dates as YYYY-MM-DD and numbers
// with "." as the decimal separator:
//   garments: Key,Garment,Category,Location,Cost,Purchased,Sets,Dressed,Days worn,Last worn,Cost per wear
//   sets:     Key,Set,Destination,Weather,Temperature,Garments,Days worn,Last worn,Comments
//   wearlog:  Date,Set key,Set
// A file is written completely or not at all: an existing file keeps its content when anything fails.
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

enum class ExportKind { Garments, Sets, WearLog };

// "garments", "sets" or "wearlog" (as on the command line); none for any other text.
std::optional<ExportKind> ExportKindFromName(const QString& name);
QString ExportKindName(ExportKind kind);

// One CSV field as RFC 4180 writes it.
QString CsvField(const QString& value);

// The rows of the export of one kind, header first, each a list of plain field values.
QList<QStringList> ExportRows(ExportKind kind, const QDate& today = QDate::currentDate());

// Writes the export of the catalogue in the data folder (DataPath) to path. False, with a
// sentence for the user in *error, when the database or the file refused; the file is then left
// as it was.
bool ExportCsv(ExportKind kind, const QString& path, QString* error);

// The command line's export: `--export garments|sets|wearlog FILE.csv`, reading the catalogue in
// the usual data folder (DataPath, found as at start-up when not set). Writes a message to
// standard error on failure; returns the exit status (0 success, 1 export failed, 2 wrong usage).
// Needs only a QCoreApplication: it shows no window.
int ExportFromCommandLine(const QString& kind, const QString& file);

// The File menu's export: asks for the file (platform::FileDialog), exports, and tells the user
// how it went. True when a file was written.
bool ExportCsvInteractive(ExportKind kind, QWidget* parent);
