#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/ITextBuffer.h"

// The money text of every price and reward label: amounts below 1000 as plain integers, larger
// ones divided down to K, M or B with up to `decimalPlaces` decimals, trailing zeros dropped
// (1500 → "1.5K", 2147483647 → "2.15B").
class MoneyUtils {
public:
    // The patterns by number of decimal places, in the notation the designers use.
    static constexpr std::array<std::string_view, 5> FormatStringsByDecimalPlaces{
        "{0:F0}", "{0:0.#}", "{0:0.##}", "{0:0.###}", "{0:0.####}"};
    // Enough for any int amount in any pattern.
    static constexpr size_t MaxLength = 16;

    static std::string FormatMoney(int value, int decimalPlaces);
    // Writes the same text into the label's own characters, allocating nothing. Returns the
    // length written; a buffer too small gets what fits and one log line.
    static size_t FormatMoneyInto(ITextBuffer& label, int value, int decimalPlaces);
    // The formatter itself: writes into `out` and returns the length (at most MaxLength).
    static size_t Format(std::span<char, MaxLength> out, int value, int decimalPlaces);
};
