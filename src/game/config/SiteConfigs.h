#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/config/ConfigEnums.h"
#include "game/config/UpgradeConfig.h"
#include "game/foundation/UniqueGuidRef.h"

// Base of every site record. `UnlockCost` is the price a new state record starts from.
struct SiteConfig {
    virtual ~SiteConfig() = default;
    virtual SiteType Type() const = 0;

    std::string Icon;
    std::string ObjectPrefab;
    int UnlockCost = 0;
};

struct CheckoutSiteConfig : SiteConfig {
    SiteType Type() const override { return SiteType::Checkout; }
};

// Wrapper sites gate scenery only; they all share one record.
struct UnlockableWrapperSiteConfig : SiteConfig {
    SiteType Type() const override { return SiteType::UnlockableWrapper; }
};

struct StorageSiteConfig : SiteConfig {
    SiteType Type() const override { return SiteType::FoodStorage; }

    UniqueGuidRef ID;
    ::ItemType ItemType = ::ItemType::Any;
};

struct TransformationSiteConfig : SiteConfig {
    SiteType Type() const override { return SiteType::FoodTransform; }

    UniqueGuidRef ID;
    int InputCapacity = 0;
    int OutputCapacity = 0;
    float TransformationDuration = 0.0f;
};

// The fishing site brings its record with it in the scene; the type exists for that field.
struct FishingSiteConfig : SiteConfig {
    SiteType Type() const override { return SiteType::Fishing; }

    int FishContainerCapacity = 4;
    float FishingDuration = 1.0f;
};

// Production sites report the raw food they grow, fixed per record class.
struct ProductionSiteConfig : SiteConfig {
    SiteType Type() const override { return SiteType::FoodProduction; }
    virtual ::ItemType ItemType() const = 0;

    UniqueGuidRef ID;
};

struct GrassProductionSiteConfig : ProductionSiteConfig {
    ::ItemType ItemType() const override { return ::ItemType::Grass; }

    float GrassGrowDuration = 0.0f;
    int MaxSlotCount = 0;
    // Price of each further slot, in unlock order.
    std::vector<int> GrassSlotUnlockCosts;
};

struct SeaweedProductionSiteConfig : ProductionSiteConfig {
    ::ItemType ItemType() const override { return ::ItemType::SeaWeed; }

    float GrassGrowDuration = 0.0f;
    int MaxSlotCount = 0;
    std::vector<int> GrassSlotUnlockCosts;
};

struct ChickenProductionSiteConfig : ProductionSiteConfig {
    ::ItemType ItemType() const override { return ::ItemType::ChickenMeat; }

    int ProductionLimit = 0;
    FloatUpgradeConfig ProductionIntervalUpgradeConfig;
};

struct AnimalUnlockInfoEntry {
    int Price = 0;
    // Unlocked through a reward offer instead of money.
    bool UseAds = false;
};

// One enclosure.
struct ZooSiteConfig : SiteConfig {
    SiteType Type() const override { return SiteType::Zoo; }

    UniqueGuidRef ZooID;
    ::AnimalType AnimalType = ::AnimalType::Lion;
    int MaxAnimalCount = 2;
    int MaxVisitorCount = 4;
    int FoodContainerMaxCapacity = 3;
    int FoodContainerInitialCapacity = 1;
    // Per animal, in unlock order.
    std::vector<AnimalUnlockInfoEntry> AnimalUnlockInfos;
    // Weight of this enclosure in visitor payments and in the ATM amount.
    float VisitRewardMultiplier = 1.0f;
    // Payment factor by animals present, at index count - 1.
    std::vector<float> AnimalCountRewardMultiplier{1.0f, 1.1f, 1.2f, 1.3f};
    // Progress identifiers of the animal unlocks, in unlock order.
    std::vector<UniqueGuidRef> AnimalProgressUnlockIDs;
};

// One staff kind in one zone: how many can be hired and at what price.
struct StaffSiteConfig : SiteConfig {
    SiteType Type() const override { return SiteType::Staff; }

    ::StaffType StaffType = ::StaffType::Feed;
    int MaxStaffCount = 0;
    int AdsWatchCountToHire = 3;
    // Price of each successive hire, indexed by the number already hired.
    std::vector<int> StaffHireCosts;
    int StaffTempHireDuration = 180;
};

struct StaffSiteConfigsEntry {
    std::vector<StaffSiteConfig> StaffSiteConfigs;
};

// Every site record of the zoo, across all zones (identifiers are unique zoo-wide, as the saved
// site maps are). Lookups scan in authored order and return the first match, or nullptr.
struct SiteConfigGroup {
    std::vector<ZooSiteConfig> zooSiteConfigs;
    // Indexed by zone.
    std::vector<StaffSiteConfigsEntry> StaffSiteConfigsByZone;
    std::vector<StorageSiteConfig> storageSiteConfigs;
    std::vector<std::shared_ptr<const ProductionSiteConfig>> productionSiteConfigs;
    std::vector<TransformationSiteConfig> transformationSiteConfigs;
    UnlockableWrapperSiteConfig unlockableWrapperSiteConfig;
    CheckoutSiteConfig checkoutSiteConfig;

    const ZooSiteConfig* GetZooSiteConfig(::AnimalType animalType) const;
    const ZooSiteConfig* GetZooSiteConfig(int idValue) const;
    // Reads only the given zone's entry; nullptr (and one logged line) for a zone outside it.
    const StaffSiteConfig* GetStaffSiteConfig(::StaffType staffType, int zoneIndex) const;
    // Two shelves may share an identifier value when they hold different food.
    const StorageSiteConfig* GetStorageSiteConfig(::ItemType itemType, int idValue) const;
    const ProductionSiteConfig* GetProductionSiteConfig(::ItemType itemType, int idValue) const;
    const TransformationSiteConfig* GetTransformationSiteConfig(int idValue) const;
    const UnlockableWrapperSiteConfig* GetUnlockableWrapperSiteConfig() const {
        return &unlockableWrapperSiteConfig;
    }
    const CheckoutSiteConfig* GetCheckoutSiteConfig() const { return &checkoutSiteConfig; }
};
