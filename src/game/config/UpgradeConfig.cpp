/*
 * Level lookups for upgrade tracks whose int or float tables live in the subclasses. The value and
 * price lookups pass their level through CheckLevel first, so a level outside the table costs a
 * warning and yields 0 instead of an out-of-range read. By the result alone, a caller can't tell a
 * rejected level from a real 0.
 */
#include "game/config/UpgradeConfig.h"

#include <string>

#include "engine/core/Log.h"

// Table values are returned as they stand, without being clamped to the track's length. With 5
// entries and a table of {1, 3}, zone 1 gives 3, while zones 2 and -1 fall back to 4, the last
// level. The fallback on an empty track is -1.
int UpgradeConfig::GetMaxUpgradeLevelForZoneProgress(int zoneIndex) const {
    if (zoneIndex >= 0 && zoneIndex < static_cast<int>(maxUpgradeLevelForZoneProgress.size()))
        return maxUpgradeLevelForZoneProgress[static_cast<size_t>(zoneIndex)];
    return EntryCount() - 1;
}

void UpgradeConfig::SetDisplay(std::string iconName, std::string owner, std::string stats,
                               std::string unit, std::string analyticID) {
    icon = std::move(iconName);
    ownerName = std::move(owner);
    statsName = std::move(stats);
    statsUnit = std::move(unit);
    analyticFriendlyID = std::move(analyticID);
}

bool UpgradeConfig::CheckLevel(int level, const char* operation) const {
    if (level >= 0 && level < EntryCount()) return true;
    Log::Warning("UpgradeConfig '" + analyticFriendlyID + "': " + operation + "(" +
                 std::to_string(level) + ") outside its " + std::to_string(EntryCount()) +
                 " levels");
    return false;
}

int IntUpgradeConfig::IntValueAtLevel(int level) const {
    return CheckLevel(level, "IntValueAtLevel") ? entries[static_cast<size_t>(level)].Value : 0;
}

float IntUpgradeConfig::FloatValueAtLevel(int level) const {
    return CheckLevel(level, "FloatValueAtLevel")
               ? static_cast<float>(entries[static_cast<size_t>(level)].Value)
               : 0.0f;
}

int IntUpgradeConfig::PriceAtLevel(int level) const {
    return CheckLevel(level, "PriceAtLevel") ? entries[static_cast<size_t>(level)].Price : 0;
}

int FloatUpgradeConfig::IntValueAtLevel(int level) const {
    return CheckLevel(level, "IntValueAtLevel")
               ? static_cast<int>(entries[static_cast<size_t>(level)].Value)
               : 0;
}

float FloatUpgradeConfig::FloatValueAtLevel(int level) const {
    return CheckLevel(level, "FloatValueAtLevel") ? entries[static_cast<size_t>(level)].Value
                                                  : 0.0f;
}

int FloatUpgradeConfig::PriceAtLevel(int level) const {
    return CheckLevel(level, "PriceAtLevel") ? entries[static_cast<size_t>(level)].Price : 0;
}
