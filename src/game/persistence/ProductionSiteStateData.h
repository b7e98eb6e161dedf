#pragma once

#include <string_view>
#include <tuple>

#include "engine/json/JsonTraits.h"
#include "game/persistence/SiteStateData.h"
#include "game/persistence/UnlockState.h"
#include "game/persistence/UpgradeState.h"

namespace Faunel::Data {

// A production plot. Plots of a kind with state of their own are subclasses, saved with their
// "_JType" tag so the map of production records reads each back as the class it was.
class ProductionSiteStateData : public SiteStateData, public StateChangePublisher {};

// Grass grows in slots bought one by one.
class GrassProductionSiteStateData : public ProductionSiteStateData {
public:
    static constexpr std::string_view JsonDiscriminator = "Grass";

    // Extra slots unlocked so far.
    int SlotCount = 0;
    // The next slot to buy.
    UnlockState CurrentSlotUnlockState;

    template <class A>
    void Describe(A& a) {
        DescribeSite(a);
        a("SlotCount", SlotCount);
        a("CurrentSlotUnlockState", CurrentSlotUnlockState);
        a("unknown", Unknown);
    }
};

// Seaweed plots work like grass plots, so slot code can treat both as grass records.
class SeaweedProductionSiteStateData final : public GrassProductionSiteStateData {
public:
    static constexpr std::string_view JsonDiscriminator = "Seaweed";
};

class ChickenProductionSiteStateData final : public ProductionSiteStateData {
public:
    static constexpr std::string_view JsonDiscriminator = "Chicken";

    UpgradeState ProductionIntervalUpgradeState;

    template <class A>
    void Describe(A& a) {
        DescribeSite(a);
        a("ProductionIntervalUpgradeState", ProductionIntervalUpgradeState);
        a("unknown", Unknown);
    }
};

}  // namespace Faunel::Data

// A production record tagged with a kind this game does not know (a later version's plot, a
// hand edit) reads as a plain production record, so the unlock state every plot has is kept.
template <>
struct Json::Subtypes<Faunel::Data::ProductionSiteStateData> {
    using Types = std::tuple<Faunel::Data::ChickenProductionSiteStateData,
                             Faunel::Data::GrassProductionSiteStateData,
                             Faunel::Data::SeaweedProductionSiteStateData>;
    static constexpr bool UnknownTagReadsAsBase = true;
};
