#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>

// The 32-bit identifier by which configuration entries, sites and save records refer to each
// other. Saved as {"value": n}; 0 is the empty identifier.
struct SmallGuid {
    int32_t value = 0;

    static const SmallGuid Empty;

    constexpr SmallGuid() = default;
    constexpr explicit SmallGuid(int32_t v) : value(v) {}

    constexpr bool IsEmpty() const { return value == 0; }
    friend constexpr bool operator==(SmallGuid, SmallGuid) = default;
    friend constexpr auto operator<=>(SmallGuid, SmallGuid) = default;

    template <class A>
    void Describe(A& a) {
        a("value", value);
    }
};

inline constexpr SmallGuid SmallGuid::Empty{};

template <>
struct std::hash<SmallGuid> {
    size_t operator()(SmallGuid id) const noexcept { return std::hash<int32_t>{}(id.value); }
};
