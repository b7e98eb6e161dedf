#pragma once

#include <cstdint>

#include "game/sites/SiteType.h"

// What the world registry does with a working site, by kind. A new kind of site is its class
// (a Site subclass that names its SiteType), its configuration record, its template and, for a
// new SiteType, one row here; the registry itself does not change.
enum class SiteRole : uint8_t {
    // Food can be fetched from it; feeders and the delivery truck look among these.
    FoodSource = 1 << 0,
    // An enclosure: its feed and poo signals wake feeders and cleaners, visitors tour it, and
    // its unlock is reported.
    Enclosure = 1 << 1,
    // Carriers bring poo and leftovers here.
    TrashBin = 1 << 2,
    // Where visitors pay; one per zone.
    Checkout = 1 << 3,
    // Hired staff live here: the zone has staff.
    StaffRoom = 1 << 4,
    // The fishing spot: fishers are wanted when its catch runs out.
    FishingSpot = 1 << 5,
    // The delivery truck restocks it.
    Restocked = 1 << 6,
};

struct SiteKind {
    ::SiteType Type;
    uint8_t Roles;
    bool Has(SiteRole role) const { return (Roles & static_cast<uint8_t>(role)) != 0; }
};

namespace SiteKindDetail {
constexpr uint8_t operator|(SiteRole a, SiteRole b) {
    return static_cast<uint8_t>(a) | static_cast<uint8_t>(b);
}
constexpr uint8_t Only(SiteRole role) { return static_cast<uint8_t>(role); }

inline constexpr SiteKind Table[] = {
    {SiteType::FoodProduction, Only(SiteRole::FoodSource)},
    {SiteType::FoodStorage, SiteRole::FoodSource | SiteRole::Restocked},
    {SiteType::FoodTransform, Only(SiteRole::FoodSource)},
    {SiteType::Zoo, Only(SiteRole::Enclosure)},
    {SiteType::TrashBin, Only(SiteRole::TrashBin)},
    {SiteType::Checkout, Only(SiteRole::Checkout)},
    {SiteType::Staff, Only(SiteRole::StaffRoom)},
    // A wrapper only gates other sites behind its own unlock.
    {SiteType::UnlockableWrapper, 0},
    {SiteType::Fishing, SiteRole::FoodSource | SiteRole::FishingSpot},
};
}  // namespace SiteKindDetail

// The row of a kind; a kind without a row has no roles.
constexpr SiteKind SiteKindOf(::SiteType type) {
    for (const SiteKind& kind : SiteKindDetail::Table)
        if (kind.Type == type) return kind;
    return {type, 0};
}
