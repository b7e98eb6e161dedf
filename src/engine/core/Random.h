#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// A small, fast, seedable generator (xoshiro128**). The same seed gives the same sequence on
// every machine, which the deterministic simulation relies on.
class RandomGenerator {
public:
    explicit RandomGenerator(uint32_t seed = 1) { Seed(seed); }
    void Seed(uint32_t seed);
    uint32_t NextUInt();
    // Uniform in [0, 1], both ends included.
    float Value();
    // Uniform in [min, max], both ends included.
    float Range(float min, float max) { return min + (max - min) * Value(); }
    // Uniform in [min, max); min when max <= min.
    int Range(int min, int max);
    template <class T>
    void Shuffle(std::vector<T>& items) {
        for (size_t i = items.size(); i > 1; --i) {
            size_t j = static_cast<size_t>(Range(0, static_cast<int>(i)));
            std::swap(items[i - 1], items[j]);
        }
    }

private:
    uint32_t s[4];
};

// The engine's shared generator, seeded by the application (`--seed`).
class Random {
public:
    static void InitState(uint32_t seed) { Generator().Seed(seed); }
    static float Value() { return Generator().Value(); }
    static float Range(float min, float max) { return Generator().Range(min, max); }
    static int Range(int min, int max) { return Generator().Range(min, max); }
    template <class T>
    static void Shuffle(std::vector<T>& items) {
        Generator().Shuffle(items);
    }
    // A uniform point inside the unit circle.
    static std::pair<float, float> InsideUnitCircle();
    static RandomGenerator& Generator() { return *current; }
    static void Install(RandomGenerator* generator) { current = generator ? generator : &fallback; }

private:
    static inline RandomGenerator fallback{1};
    static inline RandomGenerator* current = &fallback;
};
