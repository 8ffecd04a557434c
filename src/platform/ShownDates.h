#pragma once
// Dates as the windows show them: "dd MMM yyyy", with the time "dd-MMM-yyyy hh:mm", the month
// names in the language of the installed captions file (start-up makes it the default locale).
// Only what is shown follows the language: the database and the settings file are never written
// with these texts, and text shown with them reads back with ReadShownDate.
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

namespace platform {

inline constexpr const char* kShownDateFormat = "dd MMM yyyy";
inline constexpr const char* kShownDateTimeFormat = "dd-MMM-yyyy hh:mm";

// The locale dates are shown in.
QLocale ShownLocale();
// "" for an invalid date.
QString ShownDate(const QDate& date, const QString& format = QString::fromLatin1(kShownDateFormat));
QString ShownDateTime(const QDateTime& when);
// A date typed or shown in the format: with the shown language's month names, else English ones
// (texts written before the language changed); an invalid date for anything else.
QDate ReadShownDate(const QString& text, const QString& format);

} // namespace platform
