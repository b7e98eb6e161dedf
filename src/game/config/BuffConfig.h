#pragma once

#include <glm/vec2.hpp>
#include <string>
#include <vector>

#include "game/config/ConfigEnums.h"

// One kind of timed boost offered on the play screen.
struct BuffConfig {
    BuffType Type = BuffType::VisitorPeakHour;
    std::string Icon;
    int RequiredUnlockProgressLevel = 0;
    // Relative weight among the kinds that may be offered at a draw.
    float SpawnProbability = 0.0f;
    // An offer the player ignores disappears after this long.
    float ExpireDuration = 60.0f;
    float Duration = 30.0f;
};

struct BuffConfigGroup {
    std::vector<BuffConfig> BuffConfigs;
    int BuffSpawnProgressLevel = 0;
    float BuffSpawnInterval = 0.0f;
    // Seconds between visitor spawns while peak hour runs, in place of the zone's normal pair.
    glm::vec2 VisitorSpawnDurationMinMax{20.0f, 25.0f};
    // Visitor payment factor while extra income runs.
    float IncomeMultiplier = 1.5f;

    // The first record of that kind, or nullptr.
    const BuffConfig* GetItem(BuffType type) const;
};
