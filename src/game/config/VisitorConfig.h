#pragma once

#include <glm/vec2.hpp>
#include <string>
#include <vector>

#include "game/config/ConfigEnums.h"

class RandomGenerator;

// One visitor kind; several records may share a `VisitorType` (different looks of a family).
struct VisitorConfig {
    VisitorType Type = VisitorType::Single;
    std::string Icon;
    std::string ObjectPrefab;
    // Relative weight in the draw of the next visitor at the gate.
    float SpawnProbability = 0.0f;
    float ProfitMultiplier = 1.0f;
    // How many enclosures the visitor plans to see, drawn inclusive at both ends.
    glm::ivec2 ZooSiteVisitCountMinMax{1, 3};
};

struct VisitorConfigGroup {
    std::vector<VisitorConfig> visitorConfigs;
    int BaseTicketPrice = 20;
    float MovementSpeed = 0.0f;
    float PeakHourMovementSpeed = 0.0f;
    float ZooSiteVisitDuration = 4.0f;
    float PeakHourZooSiteVisitDuration = 3.0f;

    // Builds the cumulative normalized weights, one per record.
    void Initialize();
    const std::vector<float>& NormalizedVisitorSpawnPercent() const {
        return normalizedVisitorSpawnPercent;
    }

    const VisitorConfig* GetItem(VisitorType type) const;
    std::vector<const VisitorConfig*> GetItems(VisitorType type) const;
    // A record drawn by weight with the engine's shared generator; nullptr when the unit draw is
    // not below the last share (a draw of exactly 1, or every weight 0).
    const VisitorConfig* GetRandomWeightedItem() const;
    const VisitorConfig* GetRandomWeightedItem(RandomGenerator& random) const;
    // The record that a unit draw `u` in [0, 1] selects.
    const VisitorConfig* GetWeightedItemAt(float u) const;

private:
    std::vector<float> normalizedVisitorSpawnPercent;
};
