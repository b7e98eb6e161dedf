/*
 * Answers which shelves a truck refills at a given stop and, on Awake, logs mistakes in the
 * authored route. The checks only report: a faulty entry stays in the lists, and the lookup simply
 * matches by index.
 */
#include "game/sites/DeliveryTruckConfig.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/sites/StorageSite.h"

std::vector<StorageSite*> DeliveryTruckConfig::GetItemSourcesAtStopPointIndex(
    int stopPointIndex) const {
    std::vector<StorageSite*> shelves;
    // Compares the number alone, without a range check; no match gives an empty list, and a shelf
    // listed twice for a stop is returned twice.
    for (const LoadPointEntry& entry : loadPointEntries)
        if (entry.StopPointIndex == stopPointIndex)
            if (StorageSite* shelf = entry.StorageSite.Get(); shelf && shelf->IsRegistered())
                shelves.push_back(shelf);
    return shelves;
}

// Authoring slips that would otherwise only show as a shelf that never fills.
void DeliveryTruckConfig::Awake() {
    const std::string& name = GetGameObject()->Name();
    if (StopPoints.empty())
        Log::Error("DeliveryTruckConfig: '" + name + "' has no StopPoints; no truck can drive");
    for (size_t i = 0; i < StopPoints.size(); ++i)
        if (!StopPoints[i])
            Log::Error("DeliveryTruckConfig: '" + name + "' StopPoints[" + std::to_string(i) +
                       "] is empty");
    // With 3 StopPoints the valid indexes are 1 and 2; with one or none, every entry is reported.
    for (size_t i = 0; i < loadPointEntries.size(); ++i) {
        const LoadPointEntry& entry = loadPointEntries[i];
        const std::string where =
            "DeliveryTruckConfig: '" + name + "' loadPointEntries[" + std::to_string(i) + "]";
        if (!entry.StorageSite) Log::Error(where + " names no StorageSite");
        // Stop 0 is where the truck appears; it never stops there.
        if (entry.StopPointIndex < 1 || entry.StopPointIndex >= static_cast<int>(StopPoints.size()))
            Log::Error(where + " has StopPointIndex " + std::to_string(entry.StopPointIndex) +
                       ", which is not a stop of the route (1 to " +
                       std::to_string(static_cast<int>(StopPoints.size()) - 1) + ")");
    }
}
