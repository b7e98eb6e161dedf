/*
 * Finds the saved record of a site, or makes it from the configuration on first use, and counts
 * what has been unlocked. Each site loader picks its map and its configuration and hands
 * LoadOrCreate a small factory for the fields of its own kind; LoadOrCreate then adds the locked
 * state and stores the record. A load can therefore change the document, but nothing here saves
 * it. Loaders that look up the configuration themselves return empty results before Initialize.
 */
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "game/config/GameplayConfig.h"
#include "game/persistence/GameplayData.h"
#include "game/persistence/UpgradeStateExtensions.h"

// The record loads of GameplayData: each finds a site's record or makes it on first use.

namespace Faunel::Data {

namespace {

// The existing record, or a new one from `make` starting locked at the configuration's price.
// Without a configuration nothing is made, so no record with an invented price gets saved.
template <class State, class Config, class Make>
ConfigAndState<Config, State> LoadOrCreate(std::map<int, std::shared_ptr<State>>& lookup, int id,
                                           const Config* config, const char* kind, Make make) {
    const auto found = lookup.find(id);
    // Checked before the configuration, so a site that has lost its configuration keeps its
    // progress and comes back with a null config. An entry holding a null record counts as
    // missing.
    if (found != lookup.end() && found->second) return {config, found->second};
    if (!config) {
        Log::Warning(std::string("GameplayData: no configuration for ") + kind + " site " +
                     std::to_string(id) + "; no state record made");
        return {nullptr, nullptr};
    }
    std::shared_ptr<State> record = make(*config);
    // Set here for every kind, so the factories leave it alone. The price is copied once: a record
    // made at 500 stays at 500 even if the configuration later says 800.
    record->SiteUnlockState = UnlockState{false, config->UnlockCost};
    // A plain insert would do nothing where the key already holds a null record, and the new
    // record would be lost.
    lookup.insert_or_assign(id, record);
    return {config, record};
}

// The first extra slot's price of a grass or seaweed plot; 0 for a plot without extra slots.
int FirstSlotPrice(const ProductionSiteConfig& config) {
    // The configuration's actual class decides which list is read. The pointer form of
    // dynamic_cast yields null on a mismatch, so other plots fall through to 0. With costs of 100
    // and 250 the result is 100; an empty list also gives 0.
    const std::vector<int>* costs = nullptr;
    if (const auto* grass = dynamic_cast<const GrassProductionSiteConfig*>(&config))
        costs = &grass->GrassSlotUnlockCosts;
    else if (const auto* seaweed = dynamic_cast<const SeaweedProductionSiteConfig*>(&config))
        costs = &seaweed->GrassSlotUnlockCosts;
    return costs && !costs->empty() ? costs->front() : 0;
}

// Makes a plot with no extra slot bought and the first one on offer. The object keeps its concrete
// class behind the base pointer, so code that needs the grass or seaweed record can cast back to
// it.
template <class Record>
std::shared_ptr<ProductionSiteStateData> SlotPlot(const ProductionSiteConfig& config) {
    auto plot = std::make_shared<Record>();
    plot->SlotCount = 0;
    plot->CurrentSlotUnlockState = UnlockState{false, FirstSlotPrice(config)};
    return plot;
}

// A configuration of another class still yields a coop, with its upgrade state left at the
// default. The coop is then stored, so the warning comes when it is made and not on later loads.
std::shared_ptr<ProductionSiteStateData> ChickenCoop(const ProductionSiteConfig& config) {
    auto coop = std::make_shared<ChickenProductionSiteStateData>();
    if (const auto* chicken = dynamic_cast<const ChickenProductionSiteConfig*>(&config)) {
        coop->ProductionIntervalUpgradeState =
            UpgradeStateExtensions::CreateDefaultFrom(chicken->ProductionIntervalUpgradeConfig);
    } else {
        Log::Warning("GameplayData: chicken plot configured without an interval upgrade track");
    }
    return coop;
}

}  // namespace

ConfigAndState<ZooSiteConfig, ZooSiteStateData> GameplayData::LoadZooSiteStateData(int zooSiteID) {
    // The empty braces give a pair of two null pointers, so callers have to check the record
    // before using it.
    if (!CheckInitialized("LoadZooSiteStateData")) return {};
    return LoadOrCreate(
        zooSiteDataLookup, zooSiteID, gameplayConfig->Site.GetZooSiteConfig(zooSiteID), "zoo",
        [](const ZooSiteConfig& config) {
            auto zoo = std::make_shared<ZooSiteStateData>();
            zoo->AnimalCount = 0;
            zoo->AllAnimalUnlockedOnce = false;
            // The first animal's price, or 0 when the enclosure lists no animals, where reading
            // element 0 would be out of bounds.
            const int firstAnimalPrice =
                config.AnimalUnlockInfos.empty() ? 0 : config.AnimalUnlockInfos[0].Price;
            zoo->CurrentAnimalUnlockState = UnlockState{false, firstAnimalPrice};
            // Copied into the record, so a later change of the initial capacity reaches only
            // enclosures that have no record yet.
            zoo->FoodContainerSlotCount = config.FoodContainerInitialCapacity;
            return zoo;
        });
}

ConfigAndState<StaffSiteConfig, StaffSiteStateData> GameplayData::LoadStaffSiteStateData(
    StaffType staffType, int siteID) {
    if (!CheckInitialized("LoadStaffSiteStateData")) return {};
    // The record is keyed by site ID, but the configuration is chosen by staff type and the
    // scene's zone. The ID therefore has no influence on the configuration, and a record already
    // stored under it is returned whatever staff type is asked for.
    return LoadOrCreate(staffSiteDataLookup, siteID,
                        gameplayConfig->Site.GetStaffSiteConfig(staffType, currentZoneIndex),
                        "staff", [](const StaffSiteConfig& config) {
                            auto room = std::make_shared<StaffSiteStateData>();
                            room->StaffCount = 0;
                            room->CurrentAdsWatchCountToHire = config.AdsWatchCountToHire;
                            return room;
                        });
}

ConfigAndState<StorageSiteConfig, StorageSiteStateData> GameplayData::LoadStorageSiteStateData(
    ItemType itemType, int siteID) {
    if (!CheckInitialized("LoadStorageSiteStateData")) return {};
    // Storage has no starting values of its own beyond the locked state that LoadOrCreate sets.
    return LoadOrCreate(
        storageSiteDataLookup, siteID, gameplayConfig->Site.GetStorageSiteConfig(itemType, siteID),
        "storage",
        [](const StorageSiteConfig&) { return std::make_shared<StorageSiteStateData>(); });
}

ConfigAndState<ProductionSiteConfig, ProductionSiteStateData>
GameplayData::LoadProductionSiteStateData(ItemType itemType, int siteID) {
    if (!CheckInitialized("LoadProductionSiteStateData")) return {};
    return LoadOrCreate(
        productionSiteDataLookup, siteID,
        gameplayConfig->Site.GetProductionSiteConfig(itemType, siteID), "production",
        [itemType](const ProductionSiteConfig& config) -> std::shared_ptr<ProductionSiteStateData> {
            // The class is chosen once, when the record is made. Later loads return the stored
            // object without coming here, even if they pass another item type.
            switch (itemType) {
                case ItemType::SeaWeed:
                    return SlotPlot<SeaweedProductionSiteStateData>(config);
                case ItemType::ChickenMeat:
                    return ChickenCoop(config);
                case ItemType::Grass:
                    return SlotPlot<GrassProductionSiteStateData>(config);
                default:
                    return std::make_shared<ProductionSiteStateData>();
            }
        });
}

ConfigAndState<TransformationSiteConfig, TransformationSiteStateData>
GameplayData::LoadTransformationSiteStateData(int siteID) {
    if (!CheckInitialized("LoadTransformationSiteStateData")) return {};
    return LoadOrCreate(transformationSiteDataLookup, siteID,
                        gameplayConfig->Site.GetTransformationSiteConfig(siteID), "transformation",
                        [](const TransformationSiteConfig&) {
                            return std::make_shared<TransformationSiteStateData>();
                        });
}

std::shared_ptr<FishingSiteStateData> GameplayData::LoadFishingSiteStateData(
    int siteID, const FishingSiteConfig& config) {
    // Needs no Initialize, because the caller supplies the configuration. Its address is never
    // null, so a record is always returned; the configuration passed on the first call sets the
    // price.
    return LoadOrCreate(
               fishingSiteDataLookup, siteID, &config, "fishing",
               [](const FishingSiteConfig&) { return std::make_shared<FishingSiteStateData>(); })
        .second;
}

ConfigAndState<UnlockableWrapperSiteConfig, UnlockableWrapperSiteStateData>
GameplayData::LoadUnlockableWrapperSiteStateData(int siteID) {
    if (!CheckInitialized("LoadUnlockableWrapperSiteStateData")) return {};
    // One configuration serves all wrapper sites, so they share a starting price and the ID only
    // keeps their records apart.
    return LoadOrCreate(unlockableWrapperSiteDataLookup, siteID,
                        gameplayConfig->Site.GetUnlockableWrapperSiteConfig(), "wrapper",
                        [](const UnlockableWrapperSiteConfig&) {
                            return std::make_shared<UnlockableWrapperSiteStateData>();
                        });
}

ConfigAndState<SiteConfig, SiteStateData> GameplayData::LoadSiteStateData(
    const SiteRecordKey& site) {
    // Only the key fields that the type needs are read: Item for production and storage, Staff for
    // staff rooms. The specific pair converts to the base pair on return, and the record is still
    // the same shared object, made on the spot if it was missing.
    switch (site.Type) {
        case SiteType::FoodProduction:
            return LoadProductionSiteStateData(site.Item, site.ID);
        case SiteType::FoodStorage:
            return LoadStorageSiteStateData(site.Item, site.ID);
        case SiteType::FoodTransform:
            return LoadTransformationSiteStateData(site.ID);
        case SiteType::Zoo:
            return LoadZooSiteStateData(site.ID);
        case SiteType::Staff:
            return LoadStaffSiteStateData(site.Staff, site.ID);
        default:
            return {};
    }
}

ConfigAndState<PlayerConfig, PlayerStateData> GameplayData::LoadPlayerStateData() {
    if (!CheckInitialized("LoadPlayerStateData")) return {};
    // Nothing is made here, since Initialize has already filled playerData. The first pointer
    // leads into the configuration itself, so it is valid only as long as that is.
    return {&gameplayConfig->Player, playerData};
}

ConfigAndState<StaffConfig, StaffStateData> GameplayData::LoadStaffStateData(StaffType staffType,
                                                                             int staffGroupID) {
    if (!CheckInitialized("LoadStaffStateData")) return {};
    // The two halves are looked up independently: the type selects the configuration and the group
    // selects the record. Different staff types of one group thus share a record, and a bad group
    // ID gives a null record beside the configuration.
    return {gameplayConfig->Staff.GetItem(staffType), GetStaffStateData(staffGroupID)};
}

std::shared_ptr<StaffStateData> GameplayData::GetStaffStateForZone(int zoneIndex) const {
    return GetStaffStateData(zoneIndex);
}

std::shared_ptr<StaffStateData> GameplayData::GetStaffStateData(int staffGroupID) const {
    // Only the index is checked. Before Initialize a valid index can still return null, because
    // the slots start empty.
    if (staffGroupID < 0 || staffGroupID >= static_cast<int>(staffGroupDataList.size())) {
        Log::Warning("GameplayData: no staff group " + std::to_string(staffGroupID));
        return nullptr;
    }
    return staffGroupDataList[static_cast<size_t>(staffGroupID)];
}

// Everyone gets the same object, so one ApplyVisitorTuning call reaches all visitors.
std::shared_ptr<VisitorStateData> GameplayData::GetVisitorStateData(VisitorType) const {
    return visitorData;
}

namespace {

// Empty entries are skipped, so a null record counts as not unlocked.
template <class State>
int CountUnlocked(const std::map<int, std::shared_ptr<State>>& lookup) {
    int unlocked = 0;
    for (const auto& [id, record] : lookup)
        if (record && record->SiteUnlockState.Unlocked) ++unlocked;
    return unlocked;
}

}  // namespace

// Adds up sites, animals and zones: four unlocked sites, enclosures with 3 and 2 animals and two
// unlocked zones give 4 + 5 + 2 = 11.
int GameplayData::UnlockedCount() const {
    int64_t count = CountUnlocked(zooSiteDataLookup) + CountUnlocked(staffSiteDataLookup) +
                    CountUnlocked(storageSiteDataLookup) + CountUnlocked(productionSiteDataLookup) +
                    CountUnlocked(transformationSiteDataLookup) +
                    CountUnlocked(fishingSiteDataLookup) +
                    CountUnlocked(unlockableWrapperSiteDataLookup);
    // Animals count whether or not their enclosure is marked unlocked. A negative stored count
    // adds 0, so it cannot cancel out other unlocks.
    for (const auto& [id, zoo] : zooSiteDataLookup)
        if (zoo) count += std::max(zoo->AnimalCount, 0);
    // Goes through all 32 bits instead of the configured zones, so the count also works on a
    // document that was loaded but not initialized.
    for (int zone = 0; zone < 32; ++zone)
        if (zoneUnlockStateBitSet.IsSet(zone)) ++count;
    return static_cast<int>(std::min<int64_t>(count, std::numeric_limits<int>::max()));
}

}  // namespace Faunel::Data
