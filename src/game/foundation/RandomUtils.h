#pragma once

#include <climits>
#include <glm/vec2.hpp>

#include "engine/core/Random.h"

// Draws from the (min, max) pairs in which configuration records keep random durations and counts.
class RandomUtils {
public:
    // Uniform in [x, y], both ends included.
    static float RandomValueVector2MinMax(const glm::vec2& minMax) {
        return Random::Range(minMax.x, minMax.y);
    }
    // Uniform integer from x to y, both included.
    static int RandomValueVector2MinMax(const glm::ivec2& minMax) {
        // The engine's integer range excludes its upper end.
        const int upper = minMax.y == INT_MAX ? minMax.y : minMax.y + 1;
        return Random::Range(minMax.x, upper);
    }
};
