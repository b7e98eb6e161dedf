/*
 * Looks up site records by scanning the group's vectors and returning a pointer to the stored
 * record. No index is built, so an appended record is found at once, but growing a vector can
 * invalidate pointers returned earlier. Production records sit behind shared pointers, so they
 * stay in place when their vector grows.
 */
#include "game/config/SiteConfigs.h"

#include <string>

#include "engine/core/Log.h"

const ZooSiteConfig* SiteConfigGroup::GetZooSiteConfig(::AnimalType animalType) const {
    for (const auto& config : zooSiteConfigs)
        if (config.AnimalType == animalType) return &config;
    return nullptr;
}

const ZooSiteConfig* SiteConfigGroup::GetZooSiteConfig(int idValue) const {
    for (const auto& config : zooSiteConfigs)
        if (config.ZooID.Value.value == idValue) return &config;
    return nullptr;
}

const StaffSiteConfig* SiteConfigGroup::GetStaffSiteConfig(::StaffType staffType,
                                                           int zoneIndex) const {
    // The negative test has to precede the cast to size_t below, which would turn -1 into a huge
    // index. With three zones, 0 to 2 pass.
    if (zoneIndex < 0 || zoneIndex >= static_cast<int>(StaffSiteConfigsByZone.size())) {
        Log::Warning("SiteConfigGroup: no staff site records for zone " +
                     std::to_string(zoneIndex));
        return nullptr;
    }
    for (const auto& config :
         StaffSiteConfigsByZone[static_cast<size_t>(zoneIndex)].StaffSiteConfigs)
        if (config.StaffType == staffType) return &config;
    // A zone in range that lacks this staff kind gives nullptr without a log line.
    return nullptr;
}

const StorageSiteConfig* SiteConfigGroup::GetStorageSiteConfig(::ItemType itemType,
                                                               int idValue) const {
    for (const auto& config : storageSiteConfigs)
        if (config.ItemType == itemType && config.ID.Value.value == idValue) return &config;
    return nullptr;
}

const ProductionSiteConfig* SiteConfigGroup::GetProductionSiteConfig(::ItemType itemType,
                                                                     int idValue) const {
    // Empty pointers are skipped before the virtual ItemType call, which would otherwise
    // dereference null.
    for (const auto& config : productionSiteConfigs)
        if (config && config->ItemType() == itemType && config->ID.Value.value == idValue)
            return config.get();
    return nullptr;
}

const TransformationSiteConfig* SiteConfigGroup::GetTransformationSiteConfig(int idValue) const {
    for (const auto& config : transformationSiteConfigs)
        if (config.ID.Value.value == idValue) return &config;
    return nullptr;
}
