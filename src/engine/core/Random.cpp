/*
 * Expands a 32-bit seed into four state words and draws uniform integers, floats and points in a
 * disc from them. Each draw advances the state, so the number and order of calls decide what later
 * callers get.
 */
#include "engine/core/Random.h"

#include <cmath>

namespace {
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

// Advances the caller's state, so successive calls fill the seed words with different values.
uint32_t SplitMix(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 16);
}
}  // namespace

void RandomGenerator::Seed(uint32_t seed) {
    uint64_t state = seed;
    for (auto& word : s) word = SplitMix(state);
    // An all-zero state would stay zero through every step of NextUInt and give nothing but zeros.
    if ((s[0] | s[1] | s[2] | s[3]) == 0) s[0] = 1;
}

uint32_t RandomGenerator::NextUInt() {
    const uint32_t result = Rotl(s[1] * 5, 7) * 9;
    const uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

float RandomGenerator::Value() {
    // 24 random bits over 2^24 - 1 steps, so both 0 and exactly 1 can come out.
    constexpr float steps = 16777215.0f;
    return static_cast<float>(NextUInt() >> 8) / steps;
}

int RandomGenerator::Range(int min, int max) {
    if (max <= min) return min;
    // Widened before subtracting, since max - min can exceed the range of int.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Lemire's multiply-shift with rejection: unbiased for any span.
    uint64_t m = static_cast<uint64_t>(NextUInt()) * span;
    uint32_t low = static_cast<uint32_t>(m);
    if (low < span) {
        // The remainder is worked out only when low < span, as the threshold is always below span.
        // For span 6 it is 4, so a draw of 0 (low 0) is rejected and drawn again.
        const uint32_t threshold = static_cast<uint32_t>((0x100000000ull - span) % span);
        while (low < threshold) {
            m = static_cast<uint64_t>(NextUInt()) * span;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(m >> 32));
}

std::pair<float, float> Random::InsideUnitCircle() {
    RandomGenerator& g = Generator();
    float angle = g.Range(0.0f, 6.28318530718f);
    // Area grows with the square of the radius, so a plain uniform radius would crowd the centre.
    // A value of 0.25 gives radius 0.5, which encloses a quarter of the area.
    float radius = std::sqrt(g.Value());
    return {radius * std::cos(angle), radius * std::sin(angle)};
}
