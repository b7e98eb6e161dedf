#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/sites/StorageSite.h"

// The truck's route through a zone, placed once in the zone's scene and held by the world
// registry: where a truck starts, the stops it drives to in order, and which shelf it refills at
// which stop.
class DeliveryTruckConfig final : public Component {
public:
    struct LoadPointEntry {
        using AssetFields = void;

        Ref<::StorageSite> StorageSite;
        // Into StopPoints.
        int StopPointIndex = 0;

        template <class A>
        void Describe(A& a) {
            a("StorageSite", StorageSite);
            a("StopPointIndex", StopPointIndex);
        }
    };

    // Index 0 is where a truck is placed; the others are its stops in driving order.
    std::vector<Ref<::Transform>> StopPoints;

    // The working shelves to refill at that stop, in entry order; locked ones wait for the next
    // truck.
    std::vector<::StorageSite*> GetItemSourcesAtStopPointIndex(int stopPointIndex) const;
    const std::vector<LoadPointEntry>& LoadPointEntries() const { return loadPointEntries; }

    void Awake() override;

    template <class A>
    void Describe(A& a) {
        a("StopPoints", StopPoints);
        a("loadPointEntries", loadPointEntries);
    }

private:
    std::vector<LoadPointEntry> loadPointEntries;
};
