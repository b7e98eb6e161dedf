#pragma once

#include <glm/vec2.hpp>

#include "game/foundation/UniqueGuidRef.h"

// One zone of the zoo, at its `GameplayScene` index in `GameplayConfig.ZoneConfigs`.
struct ZoneConfig {
    // The zone's gate opens at this identifier's required progress level.
    UniqueGuidRef ID;
    // Price of the first trip into the zone.
    int PurchasePrice = 0;
    int ATMFirstTimeTravelFreeOfferAmount = 0;
    // Multiplies gifts, the ATM, idle income and visitor payments in this zone.
    int IncomeMultipler = 1;
    int MoneyAmountPerUnitItem = 1;
    // Unlock regions pay in at a rate relative to this price.
    int BaselinePrice = 1000;
};

// Money earned while the game was closed: nothing below `OfflineTimeMinMax.x` seconds away, a
// share of the current money growing up to `OfflineTimeMinMax.y`.
struct OfflineIncomeConfig {
    glm::ivec2 OfflineTimeMinMax{0, 0};
    glm::vec2 IncomePercentMinMax{0.0f, 0.0f};
};

// Money a zone earns while another zone is played.
struct IdleIncomeConfig {
    glm::ivec2 IdleTimeMinMax{0, 0};
    glm::ivec2 IdleIncomeMinMax{0, 0};
    int BaseRewardAmount = 0;
    float staffCountPercentIncrease = 0.3f;
    float zooSiteCountPercentIncrease = 0.5f;
    float AdjustCoefficient = 0.0f;
};
