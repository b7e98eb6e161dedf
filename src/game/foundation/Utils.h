#pragma once

#include <type_traits>

#include "engine/core/Random.h"

class Utils {
public:
    // A uniformly chosen element, or the element type's empty value for an empty list.
    template <class List>
    static auto GetRandom(const List& list) -> std::remove_cvref_t<decltype(list[0])> {
        using Element = std::remove_cvref_t<decltype(list[0])>;
        if (list.size() == 0) return Element{};
        return list[static_cast<size_t>(Random::Range(0, static_cast<int>(list.size())))];
    }
};
