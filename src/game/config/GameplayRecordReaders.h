#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "game/config/ConfigDatabase.h"
#include "game/config/ConfigReader.h"

// The readers of gameplay.json and of the zone files, shared by the loader.

// Declared up front: the generic record reader finds these by name when a field holds a record.
void ReadRecord(RecordReader& rec, ItemConfig& out);
void ReadRecord(RecordReader& rec, AnimalConfig& out);
void ReadRecord(RecordReader& rec, VisitorConfig& out);
void ReadRecord(RecordReader& rec, PlayerConfig& out);
void ReadRecord(RecordReader& rec, ThiefConfig& out);
void ReadRecord(RecordReader& rec, OfflineIncomeConfig& out);
void ReadRecord(RecordReader& rec, IdleIncomeConfig& out);
void ReadRecord(RecordReader& rec, CharacterAccessoriesConfig& out);
void ReadRecord(RecordReader& rec, CharacterAccessoriesConfigGroup& out);
void ReadRecord(RecordReader& rec, CheckoutSiteConfig& out);
void ReadRecord(RecordReader& rec, UnlockableWrapperSiteConfig& out);
void ReadRecord(RecordReader& rec, AnimalUnlockInfoEntry& out);
void ReadRecord(RecordReader& rec, ZoneConfig& out);
void ReadRecord(RecordReader& rec, StaffUpgradeConfigEntry& out);
void ReadRecord(RecordReader& rec, ItemConfigGroup& out);
void ReadRecord(RecordReader& rec, AnimalConfigGroup& out);
void ReadRecord(RecordReader& rec, VisitorConfigGroup& out);
void ReadRecord(RecordReader& rec, SiteConfigGroup& out);

// Icon, ObjectPrefab and UnlockCost, common to every site record.
void ReadSiteBase(RecordReader& rec, SiteConfig& out);
bool HasItem(const ItemConfigGroup& items, ItemType type);
// Items are spawned from their record's template, so every kind a site or animal names needs one.
bool RequireItem(ConfigReader& reader, const std::string& path, const ItemConfigGroup& items,
                 ItemType type);

// gameplay.json: the zone-independent part of the gameplay record.
bool ReadGameplayFile(ConfigReader& reader, const nlohmann::json& root, GameplayConfig& out);

// What the zone files have contributed so far, so that a record repeated in a later file is
// reported together with where it first appeared.
struct ZoneMergeState {
    struct Zone {
        std::string File;
        ZoneConfig Config;
        StaffSiteConfigsEntry StaffSites;
        StaffUpgradeConfigEntry StaffUpgrades;
    };
    std::map<int, Zone> Zones;
    std::map<int32_t, std::string> ZooIDs;
    std::map<std::pair<ItemType, int32_t>, std::string> StorageKeys;
    std::map<std::pair<ItemType, int32_t>, std::string> ProductionKeys;
    std::map<int32_t, std::string> TransformationIDs;
    std::map<std::string, std::string> FishingNames;
};

// One zone file: its zone record, staff sites and staff upgrades go to `state`; its enclosures,
// shelves, production and transformation sites are appended to `db.Gameplay.Site`, and fishing
// sites to `db.FishingSiteConfigs`. Reads item, animal and staff records of `db.Gameplay`, so
// gameplay.json comes first.
bool ReadZoneFile(ConfigReader& reader, const nlohmann::json& root, ConfigDatabase& db,
                  ZoneMergeState& state);
