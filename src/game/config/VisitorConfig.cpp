/*
 * Picks visitor records by type or by weighted chance. Initialize turns the weights into running
 * shares and the draws compare a unit number with them, so it has to run again whenever
 * visitorConfigs changes.
 */
#include "game/config/VisitorConfig.h"

#include <algorithm>

#include "engine/core/Random.h"

void VisitorConfigGroup::Initialize() {
    normalizedVisitorSpawnPercent.clear();
    normalizedVisitorSpawnPercent.reserve(visitorConfigs.size());
    float sum = 0.0f;
    for (const auto& config : visitorConfigs) sum += config.SpawnProbability;
    float running = 0.0f;
    // Weights 1, 1 and 2 become the shares 0.25, 0.5 and 1.
    for (const auto& config : visitorConfigs) {
        running += config.SpawnProbability;
        // A zero sum leaves every share undefined (NaN), and no draw is below NaN: the choice is
        // then empty, as it should be.
        normalizedVisitorSpawnPercent.push_back(running / sum);
    }
}

const VisitorConfig* VisitorConfigGroup::GetItem(VisitorType type) const {
    for (const auto& config : visitorConfigs)
        if (config.Type == type) return &config;
    return nullptr;
}

// The pointers refer to elements of visitorConfigs and dangle once that vector reallocates.
std::vector<const VisitorConfig*> VisitorConfigGroup::GetItems(VisitorType type) const {
    std::vector<const VisitorConfig*> result;
    for (const auto& config : visitorConfigs)
        if (config.Type == type) result.push_back(&config);
    return result;
}

const VisitorConfig* VisitorConfigGroup::GetRandomWeightedItem() const {
    return GetWeightedItemAt(Random::Value());
}

const VisitorConfig* VisitorConfigGroup::GetRandomWeightedItem(RandomGenerator& random) const {
    return GetWeightedItemAt(random.Value());
}

const VisitorConfig* VisitorConfigGroup::GetWeightedItemAt(float u) const {
    // Before Initialize there are no shares, so the count is 0 and the result nullptr.
    const size_t count = std::min(visitorConfigs.size(), normalizedVisitorSpawnPercent.size());
    // With shares 0.25, 0.5 and 1, a draw of 0.3 takes the second record. A record of weight 0
    // repeats the share before it and is passed over.
    for (size_t i = 0; i < count; ++i)
        if (u < normalizedVisitorSpawnPercent[i]) return &visitorConfigs[i];
    return nullptr;
}
