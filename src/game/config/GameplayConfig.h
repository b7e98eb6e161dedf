#pragma once

#include <glm/vec2.hpp>
#include <vector>

#include "game/config/BuffConfig.h"
#include "game/config/CharacterAccessoriesConfig.h"
#include "game/config/ItemConfig.h"
#include "game/config/ProgressUnlock.h"
#include "game/config/SiteConfigs.h"
#include "game/config/StaffConfigs.h"
#include "game/config/UpgradeConfig.h"
#include "game/config/VisitorConfig.h"
#include "game/config/ZoneConfig.h"

struct PlayerConfig {
    float MovementSpeed = 8.0f;
    IntUpgradeConfig HandCapacityUpgradeConfig;
    FloatUpgradeConfig MovementSpeedUpgradeConfig;
};

struct ThiefConfig {
    float MovementSpeed = 4.0f;
};

// The tuning of the zoo's gameplay. One record serves the three gameplay scenes: its per-zone
// tables (`ZoneConfigs`, staff sites and staff upgrades) are indexed by zone, and its site records
// cover every zone, since the saved gameplay document is shared by all of them.
struct GameplayConfig {
    ItemConfigGroup Item;
    AnimalConfigGroup Animal;
    VisitorConfigGroup Visitor;
    StaffConfigGroup Staff;
    SiteConfigGroup Site;
    PlayerConfig Player;
    ThiefConfig Thief;
    // Its `VisitorSpawnDurationMinMax` replaces the visitor spawn pair during peak hour.
    BuffConfigGroup Buff;
    ::ProgressUnlockConfig ProgressUnlockConfig;
    OfflineIncomeConfig OfflineIncome;
    IdleIncomeConfig IdleIncome;
    int GiftWaitTime = 600;
    int GiftBaseRewardAmount = 500;
    int GiftExtraRewardAmount = 200;
    int MaxGiftRewardAmount = 5000;
    int ATMBaseRewardAmount = 300;
    int ATMZooCountExtraRewardAmount = 200;
    // In zone-index order (the `GameplayScene` value).
    std::vector<ZoneConfig> ZoneConfigs;
    CharacterAccessoriesConfigGroup CharacterAccessories;
    float FoodDeliveryInterval = 30.0f;
    glm::vec2 VisitorSpawnDurationMinMax{30.0f, 35.0f};
    glm::vec2 ThiefSpawnDurationMinMax{60.0f, 70.0f};
    int TutorialInitialMoney = 30;
    int ThiefSpawnRequiredProgressLevel = 7;
    int VisitorSpawnRequiredProgressLevel = 6;
    int PopupRatingFirstTimeShowRequiredProgressLevel = 9;
    int DeliveryTruckSpawnRequiredProgressLevel = 6;

    // Builds the derived lookups: items, visitor weights, then the progress table and graphs.
    // Called by the world registry before any lookup; calling it again rebuilds the same state.
    void Initialize();
};
