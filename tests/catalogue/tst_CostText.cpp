// Reading a typed cost in the desktop languages people use: decimal commas and points, group
// separators, currency signs, and text that is no amount.
#include "catalogue/CostText.h"

#include <QtTest>

#include <optional>

// Registers std::optional<double> as a metatype so it can be a QTest data column; an empty
// optional in a row means the text must be refused.
Q_DECLARE_METATYPE(std::optional<double>)

class TestCostText : public QObject {
    Q_OBJECT
private slots:
    void amounts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<std::optional<double>>("amount");
        const std::optional<double> none;
        // Each of these eight rows runs under all four locales, so a decimal comma and a decimal
        // point are both accepted whatever the locale's own separator: "89,50" must read as 89.5
        // even under en_US.
        for (const char* locale : {"en_US", "de_DE", "fr_FR", "ru_RU"}) {
            const QString l = QString::fromLatin1(locale);
            QTest::addRow("%s: 89,50", locale) << QStringLiteral("89,50") << l << std::optional(89.5);
            QTest::addRow("%s: 89.50", locale) << QStringLiteral("89.50") << l << std::optional(89.5);
            QTest::addRow("%s: 89,5", locale) << QStringLiteral("89,5") << l << std::optional(89.5);
            QTest::addRow("%s: whole", locale) << QStringLiteral(" 120 ") << l << std::optional(120.0);
            // Blank text is read as zero, not refused.
            QTest::addRow("%s: blank", locale) << QStringLiteral("  ") << l << std::optional(0.0);
            QTest::addRow("%s: negative", locale) << QStringLiteral("-5,25") << l << std::optional(-5.25);
            QTest::addRow("%s: words", locale) << QStringLiteral("abc") << l << none;
            QTest::addRow("%s: two separators at the end", locale) << QStringLiteral("1,2,3") << l << none;
        }
        // From here a separator followed by exactly three digits is a group separator: "1,234.50"
        // in en_US is 1234.5, while the two-digit "89,50" above stays a decimal.
        QTest::newRow("en: grouped") << QStringLiteral("1,234.50") << QStringLiteral("en_US") << std::optional(1234.5);
        QTest::newRow("en: grouped, no decimals") << QStringLiteral("12,345,678") << QStringLiteral("en_US")
                                                  << std::optional(12345678.0);
        QTest::newRow("en: dollar sign") << QStringLiteral("$19.99") << QStringLiteral("en_US") << std::optional(19.99);
        QTest::newRow("en: three decimals") << QStringLiteral("0.125") << QStringLiteral("en_US")
                                            << std::optional(0.125);
        // Groups of two digits and then one fit no grouping, so the whole text is refused.
        QTest::newRow("en: broken groups") << QStringLiteral("1,23,4.5") << QStringLiteral("en_US") << none;
        QTest::newRow("de: grouped") << QStringLiteral("1.234,50") << QStringLiteral("de_DE") << std::optional(1234.5);
        // The point is de_DE's group separator and three digits follow it, so "1.234" is 1234;
        // with the locale's own decimal comma, "0,125" below still reads as 0.125.
        QTest::newRow("de: grouped, no decimals") << QStringLiteral("1.234") << QStringLiteral("de_DE")
                                                  << std::optional(1234.0);
        QTest::newRow("de: euro after") << QStringLiteral("12,90 €") << QStringLiteral("de_DE") << std::optional(12.9);
        QTest::newRow("de: ISO code") << QStringLiteral("12,90 EUR") << QStringLiteral("de_DE") << std::optional(12.9);
        QTest::newRow("de: three decimals") << QStringLiteral("0,125") << QStringLiteral("de_DE")
                                            << std::optional(0.125);
        // U+202F, the narrow no-break space, is accepted as a group separator, and so is the plain
        // space in the next row.
        QTest::newRow("fr: narrow space groups") << QStringLiteral("1\u202F234,50") << QStringLiteral("fr_FR")
                                                 << std::optional(1234.5);
        QTest::newRow("fr: plain space groups") << QStringLiteral("1 234,50 €") << QStringLiteral("fr_FR")
                                                << std::optional(1234.5);
        QTest::newRow("ru: rouble sign") << QStringLiteral("1 500 ₽") << QStringLiteral("ru_RU") << std::optional(1500.0);
    }
    void amounts() {
        QFETCH(QString, text);
        QFETCH(QString, locale);
        QFETCH(std::optional<double>, amount);
        const std::optional<double> read = ParseCost(text, QLocale(locale));
        // Presence is compared first, and a failed QCOMPARE returns from the slot, so *read is
        // dereferenced only when a value was both expected and read.
        QCOMPARE(read.has_value(), amount.has_value());
        if (amount)
            QCOMPARE(*read, *amount);
    }
};

QTEST_GUILESS_MAIN(TestCostText)
#include "tst_CostText.moc"
