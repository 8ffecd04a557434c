#pragma once
// Fixed tables of the baseline process: the example quantisation tables of the standard (Annex K,
// tables K.1 and K.2), the zigzag order and the scale factors of the Arai-Agui-Nakajima DCT.
#include <array>
#include <cstdint>

namespace jpeg {

// Natural (row by row) order.
inline constexpr std::array<std::uint8_t, 64> kLuminanceBase = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55, //
    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62, //
    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92, //
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
inline constexpr std::array<std::uint8_t, 64> kChrominanceBase = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, //
    24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99, //
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, //
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// Natural position (row * 8 + column) -> zigzag index, by walking the anti-diagonals.
constexpr std::array<std::uint8_t, 64> MakeZigzag() {
    std::array<std::uint8_t, 64> map{};
    int index = 0;
    for (int diagonal = 0; diagonal < 15; ++diagonal) {
        // Even diagonals run up and to the right, odd ones down and to the left.
        const int first = diagonal > 7 ? diagonal - 7 : 0;
        const int last = diagonal < 7 ? diagonal : 7;
        for (int step = first; step <= last; ++step) {
            const int row = (diagonal % 2 == 0) ? diagonal - step : step;
            const int column = diagonal - row;
            map[static_cast<std::size_t>(row * 8 + column)] = static_cast<std::uint8_t>(index++);
        }
    }
    return map;
}

// c(k) = 1 / (2 * sqrt(2) * a(k)), a(0) = 1, a(k) = sqrt(2) * cos(k * pi / 16).
std::array<double, 8> AanScaleFactors();

// The scale for a quality of 1..100: 200 - 2q from 50 up, else 5000 / q rounded.
int QualityScale(int quality);
// One table entry at scale s: (base * s + 50) / 100 rounded (halves to even), clamped to 1..255.
std::uint16_t ScaledQuantValue(int base, int scale);

} // namespace jpeg
