#include "catalogue/CostText.h"

#include <QRegularExpression>

#include <cmath>

namespace {

bool IsSpaceLike(QChar c) {
    return c.isSpace() || c == QChar(0x00A0) || c == QChar(0x202F);
}

// The text without currency signs and codes and without blanks around them.
QString WithoutCurrency(QString text, const QLocale& locale) {
    for (const QString& sign : {locale.currencySymbol(QLocale::CurrencySymbol),
                                locale.currencySymbol(QLocale::CurrencyIsoCode), QStringLiteral("€"),
                                QStringLiteral("$"), QStringLiteral("£")}) {
        if (!sign.isEmpty())
            text.remove(sign, Qt::CaseInsensitive);
    }
    while (!text.isEmpty() && IsSpaceLike(text.front()))
        text.remove(0, 1);
    while (!text.isEmpty() && IsSpaceLike(text.back()))
        text.chop(1);
    return text;
}

// The digits of a whole-number part: plain digits, or digits in groups of three joined by the
// locale's group separator (any blank when that separator is a blank). Empty when it is neither.
QString WholeDigits(const QString& part, const QLocale& locale) {
    static const QRegularExpression plain(QStringLiteral("^[0-9]+$"));
    if (plain.match(part).hasMatch())
        return part;
    const QString group = locale.groupSeparator();
    if (group.isEmpty())
        return {};
    const bool blankGroup = group.size() == 1 && IsSpaceLike(group.front());
    const QString separator =
        blankGroup ? QStringLiteral("[\\s\\x{00A0}\\x{202F}]") : QRegularExpression::escape(group);
    const QRegularExpression grouped(QStringLiteral("^[0-9]{1,3}(?:%1[0-9]{3})+$").arg(separator));
    if (!grouped.match(part).hasMatch())
        return {};
    QString digits;
    for (QChar c : part)
        if (c.isDigit())
            digits += c;
    return digits;
}

std::optional<double> Finite(double value, bool ok) {
    if (ok && std::isfinite(value))
        return value;
    return std::nullopt;
}

} // namespace

std::optional<double> ParseCost(const QString& text, const QLocale& locale) {
    QString cleaned = WithoutCurrency(text, locale);
    if (cleaned.isEmpty())
        return 0.0;
    bool negative = false;
    if (cleaned.startsWith(u'-') || cleaned.startsWith(locale.negativeSign())) {
        negative = true;
        cleaned = WithoutCurrency(cleaned.mid(cleaned.startsWith(u'-') ? 1 : locale.negativeSign().size()),
                                  locale);
    }

    // A comma or point before one or two digits at the end separates the decimals.
    static const QRegularExpression decimals(QStringLiteral("^(.*)[.,]([0-9]{1,2})$"));
    QString whole = cleaned;
    QString fraction;
    if (const QRegularExpressionMatch m = decimals.match(cleaned); m.hasMatch()) {
        whole = m.captured(1);
        fraction = m.captured(2);
    }
    const QString digits = whole.isEmpty() && !fraction.isEmpty() ? QStringLiteral("0") : WholeDigits(whole, locale);
    if (!digits.isEmpty()) {
        bool ok = false;
        const double value =
            QLocale::c().toDouble(fraction.isEmpty() ? digits : digits + u'.' + fraction, &ok);
        if (auto v = Finite(value, ok))
            return negative ? -*v : *v;
    }

    // Anything else a number may be written as ("0,125", "1e3"): the desktop's way first. Groups
    // were read above, so a separator here is a decimal one.
    for (QLocale reading : {locale, QLocale::c()}) {
        reading.setNumberOptions(QLocale::RejectGroupSeparator);
        bool ok = false;
        const double value = reading.toDouble(cleaned, &ok);
        if (auto v = Finite(value, ok))
            return negative ? -*v : *v;
    }
    return std::nullopt;
}
