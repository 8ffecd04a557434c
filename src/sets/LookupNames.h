#pragma once
// Fixed texts shared by the windows that show the lookup lists of clothing sets.
#include <QString>

namespace lookup {
// First entry of a combo that filters: item data 0, meaning "any".
inline QString AllEntry() {
    return QStringLiteral("   ---- All -----");
}
inline QString Destination() {
    return QStringLiteral("Destination");
}
inline QString Weather() {
    return QStringLiteral("Weather");
}
inline QString Temperature() {
    return QStringLiteral("Temperature");
}
// Temperature ranges keep the order in which they were entered.
inline QString TemperatureOrder() {
    return QStringLiteral("PKey");
}
} // namespace lookup
