/*
 * Reads one zone's JSON file and merges it into the game configuration. ReadZoneFile runs a
 * ZoneFileReader over the root: the zone's own settings go to the merge state, and each entry of
 * Sites is sent by its kind to a method that fills a record, checks its ranges and then checks it
 * against other records. The merge state remembers where each key was first seen, so a repeat in a
 * later file can name the earlier place. Animal, staff and item records must be loaded beforehand,
 * because sites are checked against them.
 */
#include <algorithm>
#include <memory>
#include <string>

#include "game/config/GameplayRecordReaders.h"

using nlohmann::json;

namespace {

// Shown when a kind is unknown; keep it in step with the branches of ReadSite.
constexpr const char* SiteKinds =
    "ZooSite, StorageSite, TransformationSite, GrassProductionSite, SeaweedProductionSite, "
    "ChickenProductionSite, StaffSite, FishingSite";

// Reports a record whose key was already taken, naming where it was first authored.
bool Repeated(RecordReader& rec, std::string_view key, const std::string& what,
              const std::string& first) {
    return rec.Fail(key, "a second " + what + " (the first is " + first + ")");
}

// Reads a single file. The database and merge state are held by reference and changed in place, so
// they must outlive the reader.
class ZoneFileReader {
public:
    ZoneFileReader(ConfigReader& r, ConfigDatabase& database, ZoneMergeState& merge)
        : reader(r), db(database), state(merge), gameplay(database.Gameplay) {}

    // The zone's entry is built locally and stored only after its sites have been read, so a
    // failure before that leaves the zone index free. Most site records go straight into the
    // shared lists instead, and those already added stay there when a later site fails.
    bool Read(const json& root) {
        RecordReader rec(reader, root, "");
        if (!rec.Ok()) return false;
        int zone = -1;
        if (!rec.Required("Zone", zone)) return false;
        if (zone < 0) return rec.Fail("Zone", "a zone index starts at 0");
        if (auto taken = state.Zones.find(zone); taken != state.Zones.end())
            return rec.Fail("Zone", "zone " + std::to_string(zone) + " is already given by " +
                                        taken->second.File);
        ZoneMergeState::Zone entry;
        entry.File = reader.File();
        rec.Required("ZoneConfig", entry.Config);
        rec.Required("StaffUpgrades", entry.StaffUpgrades);
        if (!rec.Ok()) return false;
        // ReadStaffSite adds to this list through the pointer, so it must be set before the sites
        // are read. It points into the local entry, which is moved away below, so no site may be
        // read after that move.
        staffSites = &entry.StaffSites;
        // A zone for which Get finds no Sites is still accepted and stored without any.
        if (const json* sites = rec.Get("Sites"); sites && !ReadSites(*sites, rec.PathOf("Sites")))
            return false;
        rec.Finish();
        state.Zones.emplace(zone, std::move(entry));
        return true;
    }

private:
    // The place of a record as file and path. It is stored as the value beside each key, so that a
    // later duplicate can tell where the first one stands.
    std::string Here(const std::string& path) const { return reader.File() + " " + path; }

    bool ReadSites(const json& sites, const std::string& path) {
        if (!sites.is_array())
            return reader.Fail(path, "expected an array, got " + DescribeJsonType(sites));
        // Reading stops at the first site that fails. The index is part of the path, so a message
        // points at the exact entry.
        for (size_t i = 0; i < sites.size(); ++i) {
            RecordReader rec(reader, sites[i], IndexPath(path, i));
            if (!rec.Ok() || !ReadSite(rec)) return false;
            rec.Finish();
        }
        return true;
    }

    // Kinds are compared exactly, including case. A new kind needs a branch here and its name in
    // SiteKinds.
    bool ReadSite(RecordReader& rec) {
        std::string kind;
        if (!rec.Required("kind", kind)) return false;
        if (kind == "ZooSite") return ReadZoo(rec);
        if (kind == "StorageSite") return ReadStorage(rec);
        if (kind == "TransformationSite") return ReadTransformation(rec);
        if (kind == "GrassProductionSite") return ReadSlots<GrassProductionSiteConfig>(rec);
        if (kind == "SeaweedProductionSite") return ReadSlots<SeaweedProductionSiteConfig>(rec);
        if (kind == "ChickenProductionSite") return ReadChicken(rec);
        if (kind == "StaffSite") return ReadStaffSite(rec);
        if (kind == "FishingSite") return ReadFishing(rec);
        return rec.Fail("kind", "unknown record kind '" + kind + "' (one of " + SiteKinds + ")");
    }

    // Range checks come first, then the Ok test, then the checks that compare fields or look up
    // other records. That order keeps the later checks from working on fields that failed to read.
    bool ReadZoo(RecordReader& rec) {
        ZooSiteConfig c;
        ReadSiteBase(rec, c);
        rec.Required("ZooID", c.ZooID);
        rec.Required("AnimalType", c.AnimalType);
        rec.Optional("MaxAnimalCount", c.MaxAnimalCount);
        rec.Optional("MaxVisitorCount", c.MaxVisitorCount);
        rec.Optional("FoodContainerMaxCapacity", c.FoodContainerMaxCapacity);
        rec.Optional("FoodContainerInitialCapacity", c.FoodContainerInitialCapacity);
        rec.Required("AnimalUnlockInfos", c.AnimalUnlockInfos);
        rec.Optional("VisitRewardMultiplier", c.VisitRewardMultiplier);
        rec.Optional("AnimalCountRewardMultiplier", c.AnimalCountRewardMultiplier);
        rec.Optional("AnimalProgressUnlockIDs", c.AnimalProgressUnlockIDs);
        CheckAtLeast(rec, "MaxAnimalCount", c.MaxAnimalCount, 1);
        CheckAtLeast(rec, "MaxVisitorCount", c.MaxVisitorCount, 1);
        CheckAtLeast(rec, "FoodContainerInitialCapacity", c.FoodContainerInitialCapacity, 1);
        // The lower bound is the initial capacity, not a constant: an initial 5 with a maximum of
        // 3 is refused. As the initial capacity is itself at least 1, so is the maximum.
        CheckAtLeast(rec, "FoodContainerMaxCapacity", c.FoodContainerMaxCapacity,
                     c.FoodContainerInitialCapacity);
        CheckNotNegative(rec, "VisitRewardMultiplier", c.VisitRewardMultiplier);
        if (!rec.Ok()) return false;
        // An enclosure has at most 16 visit points.
        if (c.MaxVisitorCount > 16) return rec.Fail("MaxVisitorCount", "at most 16 visitors fit");
        // A longer list passes and a shorter one doesn't: with MaxAnimalCount 5, six entries are
        // accepted and four are refused.
        if (static_cast<int>(c.AnimalUnlockInfos.size()) < c.MaxAnimalCount)
            return rec.Fail("AnimalUnlockInfos", "needs an entry per animal (MaxAnimalCount " +
                                                     std::to_string(c.MaxAnimalCount) + "), has " +
                                                     std::to_string(c.AnimalUnlockInfos.size()));
        // This list is optional, but its length is tested even when it is left out. Raising
        // MaxAnimalCount can therefore make it necessary to author the list.
        if (static_cast<int>(c.AnimalCountRewardMultiplier.size()) < c.MaxAnimalCount)
            return rec.Fail("AnimalCountRewardMultiplier",
                            "needs a factor per animal count up to MaxAnimalCount (" +
                                std::to_string(c.MaxAnimalCount) + "), has " +
                                std::to_string(c.AnimalCountRewardMultiplier.size()));
        if (!gameplay.Animal.GetItem(c.AnimalType))
            return rec.Fail("AnimalType", "no animal record of type " +
                                              std::string(EnumToString(c.AnimalType)) +
                                              " in gameplay.json Animal.animalConfigs");
        // The insertion is itself the duplicate test: emplace leaves an existing entry alone, and
        // `first` then leads to the place of the earlier record. The key holds no zone, so an
        // enclosure ID must be unique across all files read with the same state.
        const auto [first, added] = state.ZooIDs.emplace(c.ZooID.Value.value, Here(rec.Path()));
        if (!added)
            return Repeated(rec, "ZooID", "enclosure '" + c.ZooID.FriendlyName + "'",
                            first->second);
        // The move has to come last, because the messages above still read from `c`.
        gameplay.Site.zooSiteConfigs.push_back(std::move(c));
        return true;
    }

    // The key is the item type together with the ID, so two shelves may share an ID as long as
    // they hold different items.
    bool ReadStorage(RecordReader& rec) {
        StorageSiteConfig c;
        ReadSiteBase(rec, c);
        rec.Required("ID", c.ID);
        rec.Required("ItemType", c.ItemType);
        // The item is looked up only when the fields were read without error, thanks to the short
        // circuit.
        if (!rec.Ok() || !RequireItem(reader, rec.PathOf("ItemType"), gameplay.Item, c.ItemType))
            return false;
        const auto [first, added] = state.StorageKeys.emplace(
            std::make_pair(c.ItemType, c.ID.Value.value), Here(rec.Path()));
        if (!added)
            return Repeated(
                rec, "ID",
                std::string(EnumToString(c.ItemType)) + " shelf '" + c.ID.FriendlyName + "'",
                first->second);
        gameplay.Site.storageSiteConfigs.push_back(std::move(c));
        return true;
    }

    // IDs are compared only with those of other transformation sites, so a storage or production
    // site may use the same one. A duration of 0 is valid, while both capacities start at 1.
    bool ReadTransformation(RecordReader& rec) {
        TransformationSiteConfig c;
        ReadSiteBase(rec, c);
        rec.Required("ID", c.ID);
        rec.Optional("InputCapacity", c.InputCapacity);
        rec.Optional("OutputCapacity", c.OutputCapacity);
        rec.Optional("TransformationDuration", c.TransformationDuration);
        CheckAtLeast(rec, "InputCapacity", c.InputCapacity, 1);
        CheckAtLeast(rec, "OutputCapacity", c.OutputCapacity, 1);
        CheckNotNegative(rec, "TransformationDuration", c.TransformationDuration);
        if (!rec.Ok()) return false;
        const auto [first, added] =
            state.TransformationIDs.emplace(c.ID.Value.value, Here(rec.Path()));
        if (!added)
            return Repeated(rec, "ID", "transformation site '" + c.ID.FriendlyName + "'",
                            first->second);
        gameplay.Site.transformationSiteConfigs.push_back(std::move(c));
        return true;
    }

    // Shared last step of the production readers, which must have tested rec.Ok() before calling
    // it. The item comes from the record itself and not from a JSON field, which is why a missing
    // item is reported at `kind`.
    bool AddProduction(RecordReader& rec, std::shared_ptr<ProductionSiteConfig> c) {
        if (!RequireItem(reader, rec.PathOf("kind"), gameplay.Item, c->ItemType())) return false;
        // Sites that produce different items may share an ID, since the item is part of the key.
        const auto [first, added] = state.ProductionKeys.emplace(
            std::make_pair(c->ItemType(), c->ID.Value.value), Here(rec.Path()));
        if (!added)
            return Repeated(rec, "ID",
                            std::string(EnumToString(c->ItemType())) + " production site '" +
                                c->ID.FriendlyName + "'",
                            first->second);
        gameplay.Site.productionSiteConfigs.push_back(std::move(c));
        return true;
    }

    // Grass and seaweed sites grow in slots bought one by one.
    template <class T>
    bool ReadSlots(RecordReader& rec) {
        // Allocated as the concrete class but handed on through a pointer to the base, since all
        // production sites end up in one list.
        auto c = std::make_shared<T>();
        ReadSiteBase(rec, *c);
        rec.Required("ID", c->ID);
        rec.Optional("GrassGrowDuration", c->GrassGrowDuration);
        rec.Optional("MaxSlotCount", c->MaxSlotCount);
        rec.Optional("GrassSlotUnlockCosts", c->GrassSlotUnlockCosts);
        CheckNotNegative(rec, "GrassGrowDuration", c->GrassGrowDuration);
        CheckAtLeast(rec, "MaxSlotCount", c->MaxSlotCount, 1);
        if (!rec.Ok()) return false;
        // A new site's record starts from the first slot's price.
        if (static_cast<int>(c->GrassSlotUnlockCosts.size()) < c->MaxSlotCount)
            return rec.Fail("GrassSlotUnlockCosts",
                            "needs a price per slot (MaxSlotCount " +
                                std::to_string(c->MaxSlotCount) + "), has " +
                                std::to_string(c->GrassSlotUnlockCosts.size()));
        return AddProduction(rec, std::move(c));
    }

    // The interval track must be authored, while the limit may stay at its default. Limits from 1
    // to 32 pass and 33 is refused.
    bool ReadChicken(RecordReader& rec) {
        auto c = std::make_shared<ChickenProductionSiteConfig>();
        ReadSiteBase(rec, *c);
        rec.Required("ID", c->ID);
        rec.Optional("ProductionLimit", c->ProductionLimit);
        rec.Required("ProductionIntervalUpgradeConfig", c->ProductionIntervalUpgradeConfig);
        CheckAtLeast(rec, "ProductionLimit", c->ProductionLimit, 1);
        if (!rec.Ok()) return false;
        // Chicken places are tracked in a 32-bit set.
        if (c->ProductionLimit > 32) return rec.Fail("ProductionLimit", "at most 32 chickens fit");
        return AddProduction(rec, std::move(c));
    }

    // Unlike the other sites, a staff site is stored in the zone's own entry. Its kind therefore
    // needs to be unique only within the zone: two zones may each have a Feed site, but one zone
    // can't have two.
    bool ReadStaffSite(RecordReader& rec) {
        StaffSiteConfig c;
        ReadSiteBase(rec, c);
        rec.Required("StaffType", c.StaffType);
        rec.Optional("MaxStaffCount", c.MaxStaffCount);
        rec.Optional("AdsWatchCountToHire", c.AdsWatchCountToHire);
        rec.Optional("StaffHireCosts", c.StaffHireCosts);
        rec.Optional("StaffTempHireDuration", c.StaffTempHireDuration);
        // A maximum of 0 is allowed, and an empty price list then satisfies the length check
        // below.
        CheckAtLeast(rec, "MaxStaffCount", c.MaxStaffCount, 0);
        CheckAtLeast(rec, "AdsWatchCountToHire", c.AdsWatchCountToHire, 1);
        CheckAtLeast(rec, "StaffTempHireDuration", c.StaffTempHireDuration, 0);
        if (!rec.Ok()) return false;
        if (static_cast<int>(c.StaffHireCosts.size()) < c.MaxStaffCount)
            return rec.Fail("StaffHireCosts", "needs a price per hire (MaxStaffCount " +
                                                  std::to_string(c.MaxStaffCount) + "), has " +
                                                  std::to_string(c.StaffHireCosts.size()));
        if (!gameplay.Staff.GetItem(c.StaffType))
            return rec.Fail("StaffType", "no staff record of type " +
                                             std::string(EnumToString(c.StaffType)) +
                                             " in gameplay.json Staff.staffConfigs");
        // Never null here, because Read sets the pointer before it reads any site.
        auto& list = staffSites->StaffSiteConfigs;
        if (std::any_of(list.begin(), list.end(),
                        [&](const StaffSiteConfig& s) { return s.StaffType == c.StaffType; }))
            return rec.Fail("StaffType", "a second " + std::string(EnumToString(c.StaffType)) +
                                             " staff site in this zone");
        list.push_back(std::move(c));
        return true;
    }

    // Fishing sites are identified by a plain name instead of an ID and stored in a map of the
    // database, outside the site lists of the gameplay record. The name must be unique across
    // zones.
    bool ReadFishing(RecordReader& rec) {
        FishingSiteConfig c;
        std::string name;
        rec.Required("Name", name);
        ReadSiteBase(rec, c);
        rec.Optional("FishContainerCapacity", c.FishContainerCapacity);
        rec.Optional("FishingDuration", c.FishingDuration);
        CheckAtLeast(rec, "FishContainerCapacity", c.FishContainerCapacity, 1);
        CheckNotNegative(rec, "FishingDuration", c.FishingDuration);
        // The item is always fish and has no field of its own, so its absence is reported at
        // `kind`.
        if (!rec.Ok() || !RequireItem(reader, rec.PathOf("kind"), gameplay.Item, ItemType::Fish))
            return false;
        const auto [first, added] = state.FishingNames.emplace(name, Here(rec.Path()));
        if (!added) return Repeated(rec, "Name", "fishing site '" + name + "'", first->second);
        db.FishingSiteConfigs.emplace(name, std::move(c));
        return true;
    }

    ConfigReader& reader;
    ConfigDatabase& db;
    ZoneMergeState& state;
    GameplayConfig& gameplay;
    StaffSiteConfigsEntry* staffSites = nullptr;
};

}  // namespace

// Each call uses a fresh reader object, so what one zone file leaves for the next is in `db` and
// `state`. Pass the same state for all files that must not repeat each other's keys. When the
// result is true, the zone has been added to state.Zones.
bool ReadZoneFile(ConfigReader& reader, const json& root, ConfigDatabase& db,
                  ZoneMergeState& state) {
    return ZoneFileReader(reader, db, state).Read(root);
}
