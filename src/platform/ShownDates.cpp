#include "platform/ShownDates.h"

#include <QHash>

namespace platform {

QLocale ShownLocale() {
    return QLocale();
}

QString ShownDate(const QDate& date, const QString& format) {
    if (!date.isValid())
        return QString();
    // A list of wear dates shows the same days over and over, and the locale's formatting is slow:
    // the texts of the last few thousand days are kept while the language and format stay.
    struct Shown {
        QLocale locale;
        QString format;
        QHash<qint64, QString> texts;
    };
    thread_local Shown shown;
    const QLocale locale = ShownLocale();
    if (shown.locale != locale || shown.format != format || shown.texts.size() >= 4096) {
        shown.locale = locale;
        shown.format = format;
        shown.texts.clear();
    }
    const qint64 day = date.toJulianDay();
    if (const auto found = shown.texts.constFind(day); found != shown.texts.cend())
        return *found;
    return *shown.texts.insert(day, locale.toString(date, format));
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
