/*
 * Finds item records through a map of positions that Initialize builds, and animal records by
 * scanning in authored order.
 */
#include "game/config/ItemConfig.h"

#include <string>

#include "engine/core/Log.h"

void ItemConfigGroup::Initialize() {
    itemConfigLookup.clear();
    for (size_t i = 0; i < itemConfigs.size(); ++i) {
        // emplace leaves an existing key alone: with records of one kind at positions 0 and 3, the
        // lookup keeps 0.
        if (!itemConfigLookup.emplace(itemConfigs[i].Type, i).second)
            Log::Warning("ItemConfigGroup: a second record of item type " +
                         std::string(EnumToString(itemConfigs[i].Type)) + " is ignored");
    }
}

const ItemConfig* ItemConfigGroup::GetItem(ItemType itemType) const {
    auto found = itemConfigLookup.find(itemType);
    // The map is not updated when itemConfigs changes, so a position left from a longer vector is
    // treated as a missing record.
    if (found != itemConfigLookup.end() && found->second < itemConfigs.size())
        return &itemConfigs[found->second];
    Log::Warning("ItemConfigGroup: no record of item type " + std::string(EnumToString(itemType)));
    return nullptr;
}

const AnimalConfig* AnimalConfigGroup::GetItem(AnimalType animalType) const {
    for (const auto& config : animalConfigs)
        if (config.Type == animalType) return &config;
    return nullptr;
}

std::vector<const AnimalConfig*> AnimalConfigGroup::GetItems(AnimalType animalType) const {
    std::vector<const AnimalConfig*> result;
    for (const auto& config : animalConfigs)
        if (config.Type == animalType) result.push_back(&config);
    return result;
}
