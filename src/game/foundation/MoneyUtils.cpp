#include "game/foundation/MoneyUtils.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/core/Log.h"

namespace {

constexpr uint64_t Pow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

// Writes `scaled` the way the designers' patterns print a float: first to its seven significant
// digits (the float's printing precision), then rounded half away from zero at `decimals`, with
// trailing zeros of the fraction dropped. `scaled` lies in [1, 1000], so every step is exact.
size_t WriteScaled(char* out, float scaled, int decimals) {
    const double exact = scaled;
    int exponent = exact < 10.0 ? 0 : exact < 100.0 ? 1 : 2;
    // A 24-bit significand times at most 10^6 fits a double exactly; the one rounding is here.
    auto digits = static_cast<uint64_t>(std::nearbyint(exact * double(Pow10[6 - exponent])));
    if (digits >= Pow10[7]) {
        digits /= 10;
        ++exponent;
    }
    const int dropped = 6 - exponent - decimals;  // digits below the last decimal shown
    uint64_t kept = dropped < 0 ? digits * Pow10[-dropped] : digits;
    if (dropped > 0) {
        kept = digits / Pow10[dropped];
        if ((digits / Pow10[dropped - 1]) % 10 >= 5) ++kept;
    }
    const uint64_t whole = kept / Pow10[decimals];
    uint64_t fraction = kept % Pow10[decimals];

    char* end = std::to_chars(out, out + 12, whole).ptr;
    int shown = decimals;
    while (shown > 0 && fraction % 10 == 0) {
        fraction /= 10;
        --shown;
    }
    if (shown > 0) {
        *end++ = '.';
        for (int i = shown - 1; i >= 0; --i) {
            end[i] = static_cast<char>('0' + fraction % 10);
            fraction /= 10;
        }
        end += shown;
    }
    return static_cast<size_t>(end - out);
}

}  // namespace

size_t MoneyUtils::Format(std::span<char, MaxLength> out, int value, int decimalPlaces) {
    if (decimalPlaces < 0 || decimalPlaces > 4) {
        Log::Warning("MoneyUtils: " + std::to_string(decimalPlaces) +
                     " decimal places asked; money shows 0 to 4, the nearest is used");
        decimalPlaces = decimalPlaces < 0 ? 0 : 4;
    }
    char* text = out.data();
    if (value < 1000)
        return static_cast<size_t>(std::to_chars(text, text + MaxLength, value).ptr - text);

    // The designers' numbers were computed in 32-bit float, thresholds included.
    const float amount = static_cast<float>(value);
    float scaled;
    char suffix;
    if (amount < 1000000.0f) {
        scaled = amount / 1000.0f;
        suffix = 'K';
    } else if (amount < 1000000000.0f) {
        scaled = amount / 1000000.0f;
        suffix = 'M';
    } else {
        scaled = amount / 1000000000.0f;
        suffix = 'B';
    }
    size_t length = WriteScaled(text, scaled, decimalPlaces);
    text[length++] = suffix;
    return length;
}

std::string MoneyUtils::FormatMoney(int value, int decimalPlaces) {
    std::array<char, MaxLength> text;
    size_t length = Format(text, value, decimalPlaces);
    return std::string(text.data(), length);
}

size_t MoneyUtils::FormatMoneyInto(ITextBuffer& label, int value, int decimalPlaces) {
    std::array<char, MaxLength> text;
    size_t length = Format(text, value, decimalPlaces);
    size_t capacity = 0;
    char* target = label.Buffer(capacity);
    if (!target) capacity = 0;
    if (length > capacity) {
        Log::Warning("MoneyUtils::FormatMoneyInto: the label holds " + std::to_string(capacity) +
                     " characters, the text needs " + std::to_string(length));
        length = capacity;
    }
    if (length > 0) std::memcpy(target, text.data(), length);
    label.SetLength(length);
    return length;
}
