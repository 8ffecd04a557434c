#pragma once
// Reading the amount a person types as a garment's cost.
#include <QLocale>
#include <QString>

#include <optional>

// The amount of a cost text: "89,50" and "89.50" both mean 89.5 whatever the desktop's language
// (a comma or point followed by one or two digits at the end is a decimal separator); the
// locale's group separator in groups of three ("1,234.50", "1.234,50", "1 234,50") and its
// currency sign or code ("€ 12", "12 EUR") are understood as well. Blank text is 0; nullopt
// when the text is still not a number.
std::optional<double> ParseCost(const QString& text, const QLocale& locale = QLocale());
