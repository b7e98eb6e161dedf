/*
 * Builds the small configuration that the record tests load from. MakeGameplayConfig fills zones,
 * player, staff, visitors and sites in turn and gives ownership of the result to the caller. The
 * constants above it serve both as the IDs of the configured sites and as the keys tests pass to
 * the Load methods, so the two sides stay in step.
 */
#pragma once

#include <memory>

#include "game/config/GameplayConfig.h"

namespace PersistenceTest {

// Identifiers of the sites in the test configuration.
inline constexpr int ZooID = 11;
inline constexpr int StorageID = 21;
inline constexpr int GrassID = 31;
inline constexpr int SeaweedID = 32;
inline constexpr int ChickenID = 33;
inline constexpr int TransformationID = 41;
// The staff rooms below are given no ID. They are told apart by zone and staff type, so this value
// only names the record.
inline constexpr int StaffRoomID = 51;

// A small zoo of three zones that need progress 0, 10 and 20, with one site of each kind.
// Prices are distinct so a test can tell which record a value came from.
inline std::unique_ptr<GameplayConfig> MakeGameplayConfig() {
    auto config = std::make_unique<GameplayConfig>();
    config->GiftWaitTime = 3;
    config->GiftBaseRewardAmount = 500;
    config->GiftExtraRewardAmount = 200;
    config->MaxGiftRewardAmount = 5000;

    for (int zone = 0; zone < 3; ++zone) {
        ZoneConfig zoneConfig;
        // Gives 901 to 903, clear of the site IDs above.
        zoneConfig.ID.Value = SmallGuid(901 + zone);
        zoneConfig.IncomeMultipler = zone + 1;
        config->ZoneConfigs.push_back(zoneConfig);
        config->ProgressUnlockConfig.ProgressUnlockEntries.push_back(
            {zoneConfig.ID, ProgressUnlockInfo{10 * zone, false}});
    }
    // Called after the loop so that it works on all three entries.
    config->ProgressUnlockConfig.Initialize();

    // Each pair is a value and the price of reaching it. The first entry is the starting level and
    // costs 0.
    config->Player.HandCapacityUpgradeConfig.SetEntries({{5, 0}, {6, 100}, {8, 250}});
    config->Player.MovementSpeedUpgradeConfig.SetEntries({{3.0f, 0}, {3.5f, 120}});

    for (int zone = 0; zone < 3; ++zone) {
        StaffUpgradeConfigEntry entry;
        // Adding the zone to the price gives 1000, 1001 and 1002, so a price read from the wrong
        // zone stands out.
        entry.HandCapacityUpgradeConfig.SetEntries({{1, 0}, {2, 1000 + zone}});
        entry.MovementSpeedUpgradeConfig.SetEntries({{2.0f, 0}, {2.5f, 2000 + zone}});
        entry.BuffedMovementSpeedUpgradeConfig.SetEntries({{4.0f, 0}, {5.0f, 0}});
        config->Staff.UpgradeConfigsByZone.push_back(entry);
    }
    // The only staff type registered, which lets tests see what a lookup of another type returns.
    config->Staff.staffConfigs.push_back(std::make_shared<FeedStaffConfig>());

    config->Visitor.MovementSpeed = 2.5f;
    config->Visitor.ZooSiteVisitDuration = 4.0f;
    config->Visitor.PeakHourMovementSpeed = 4.0f;
    config->Visitor.PeakHourZooSiteVisitDuration = 3.0f;

    SiteConfigGroup& site = config->Site;
    ZooSiteConfig zoo;
    zoo.ZooID.Value = SmallGuid(ZooID);
    zoo.UnlockCost = 500;
    zoo.AnimalUnlockInfos = {{150, false}, {300, true}};
    zoo.FoodContainerInitialCapacity = 2;
    site.zooSiteConfigs.push_back(zoo);

    for (int zone = 0; zone < 3; ++zone) {
        StaffSiteConfig room;
        room.StaffType = StaffType::Feed;
        room.UnlockCost = 200 + zone;
        room.AdsWatchCountToHire = 3 + zone;
        room.MaxStaffCount = 2;
        // One cost for each hire, so the list is as long as MaxStaffCount.
        room.StaffHireCosts = {400, 800};
        site.StaffSiteConfigsByZone.push_back({{room}});
    }

    StorageSiteConfig storage;
    storage.ID.Value = SmallGuid(StorageID);
    storage.ItemType = ItemType::Grass;
    storage.UnlockCost = 50;
    site.storageSiteConfigs.push_back(storage);

    // Production sites are held by pointer because one list mixes several derived classes, and
    // storing them by value would cut off their own fields.
    auto grass = std::make_shared<GrassProductionSiteConfig>();
    grass->ID.Value = SmallGuid(GrassID);
    grass->UnlockCost = 100;
    grass->GrassSlotUnlockCosts = {250, 400};
    site.productionSiteConfigs.push_back(grass);
    auto seaweed = std::make_shared<SeaweedProductionSiteConfig>();
    seaweed->ID.Value = SmallGuid(SeaweedID);
    seaweed->UnlockCost = 110;
    // Seaweed uses the same slot cost field as grass, with a single price.
    seaweed->GrassSlotUnlockCosts = {260};
    site.productionSiteConfigs.push_back(seaweed);
    auto chicken = std::make_shared<ChickenProductionSiteConfig>();
    chicken->ID.Value = SmallGuid(ChickenID);
    chicken->UnlockCost = 120;
    chicken->ProductionIntervalUpgradeConfig.SetEntries({{6.0f, 0}, {5.0f, 700}, {4.0f, 900}});
    site.productionSiteConfigs.push_back(chicken);

    TransformationSiteConfig transformation;
    transformation.ID.Value = SmallGuid(TransformationID);
    transformation.UnlockCost = 130;
    site.transformationSiteConfigs.push_back(transformation);
    // A single entry instead of a list, so it needs no ID.
    site.unlockableWrapperSiteConfig.UnlockCost = 75;
    return config;
}

}  // namespace PersistenceTest
