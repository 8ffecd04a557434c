/*
 * Computes the DCT scale factors and the quality scaling of the quantisation tables.
 */
#include "jpeg/JpegTables.h"

#include <algorithm>
#include <cmath>

namespace jpeg {

std::array<double, 8> AanScaleFactors() {
    const double pi = std::acos(-1.0);
    std::array<double, 8> c{};
    for (int k = 0; k < 8; ++k) {
        const double a = (k == 0) ? 1.0 : std::sqrt(2.0) * std::cos(k * pi / 16.0);
        c[static_cast<std::size_t>(k)] = 1.0 / (2.0 * std::sqrt(2.0) * a);
    }
    return c;
}

int QualityScale(int quality) {
    if (quality >= 50)
        return 200 - 2 * quality;
    // Below 50 the scale grows quickly: quality 10 gives 500, and quality 30 gives 166.67, rounded
    // to 167.
    return static_cast<int>(std::nearbyint(5000.0 / quality));
}

std::uint16_t ScaledQuantValue(int base, int scale) {
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    const double value = std::nearbyint((static_cast<double>(base) * scale + 50.0) / 100.0);
    return static_cast<std::uint16_t>(std::clamp(value, 1.0, 255.0));
}

} // namespace jpeg
