#include "platform/ShownDates.h"

namespace platform {

QLocale ShownLocale() {
    return QLocale();
}

QString ShownDate(const QDate& date, const QString& format) {
    return date.isValid() ? ShownLocale().toString(date, format) : QString();
}

QString ShownDateTime(const QDateTime& when) {
    return when.isValid() ? ShownLocale().toString(when, QString::fromLatin1(kShownDateTimeFormat))
                          : QString();
}

QDate ReadShownDate(const QString& text, const QString& format) {
    const bool withTime = format.contains(QLatin1Char('h'));
    for (const QLocale& locale : {ShownLocale(), QLocale::c()}) {
        const QDate date = withTime ? locale.toDateTime(text, format).date() : locale.toDate(text, format);
        if (date.isValid())
            return date;
    }
    return QDate();
}

} // namespace platform
