#pragma once

#include <string>
#include <utility>
#include <vector>

#include "game/foundation/UniqueGuidRef.h"

// An upgrade track: a table of levels, each with a value and the price of reaching it. Level 0 is
// the starting value, so entry 0's price is never charged.
class UpgradeConfig {
public:
    virtual ~UpgradeConfig() = default;

    const std::string& Icon() const { return icon; }
    const std::string& OwnerName() const { return ownerName; }
    const std::string& StatsName() const { return statsName; }
    const std::string& StatsUnit() const { return statsUnit; }
    const std::string& AnalyticFriendlyID() const { return analyticFriendlyID; }
    // One progress identifier per level index; may be shorter than the track.
    const std::vector<UniqueGuidRef>& UpgradeUnlockIDs() const { return upgradeUnlockIDs; }
    const std::vector<int>& MaxUpgradeLevelForZoneProgress() const {
        return maxUpgradeLevelForZoneProgress;
    }

    virtual int EntryCount() const = 0;
    virtual int IntValueAtLevel(int level) const = 0;
    virtual float FloatValueAtLevel(int level) const = 0;
    virtual int PriceAtLevel(int level) const = 0;
    // How far the panels let the player buy while `zoneIndex` is the highest unlocked zone; zones
    // beyond the table allow the whole track.
    virtual int GetMaxUpgradeLevelForZoneProgress(int zoneIndex) const;

    void SetDisplay(std::string iconName, std::string owner, std::string stats, std::string unit,
                    std::string analyticID);
    void SetUpgradeUnlockIDs(std::vector<UniqueGuidRef> ids) { upgradeUnlockIDs = std::move(ids); }
    void SetMaxUpgradeLevelForZoneProgress(std::vector<int> levels) {
        maxUpgradeLevelForZoneProgress = std::move(levels);
    }

protected:
    // Guards a level argument; logs one line naming the track when it is outside the table.
    bool CheckLevel(int level, const char* operation) const;

private:
    std::string icon;
    std::string ownerName;
    std::string statsName;
    std::string statsUnit;
    std::string analyticFriendlyID;
    std::vector<UniqueGuidRef> upgradeUnlockIDs;
    std::vector<int> maxUpgradeLevelForZoneProgress;
};

struct IntUpgradeEntry {
    int Value = 0;
    int Price = 0;
};

struct FloatUpgradeEntry {
    float Value = 0.0f;
    int Price = 0;
};

class IntUpgradeConfig : public UpgradeConfig {
public:
    IntUpgradeConfig() = default;
    explicit IntUpgradeConfig(std::vector<IntUpgradeEntry> entryList)
        : entries(std::move(entryList)) {}

    const std::vector<IntUpgradeEntry>& Entries() const { return entries; }
    void SetEntries(std::vector<IntUpgradeEntry> entryList) { entries = std::move(entryList); }

    int EntryCount() const override { return static_cast<int>(entries.size()); }
    int IntValueAtLevel(int level) const override;
    float FloatValueAtLevel(int level) const override;
    int PriceAtLevel(int level) const override;

private:
    std::vector<IntUpgradeEntry> entries;
};

class FloatUpgradeConfig : public UpgradeConfig {
public:
    FloatUpgradeConfig() = default;
    explicit FloatUpgradeConfig(std::vector<FloatUpgradeEntry> entryList)
        : entries(std::move(entryList)) {}

    const std::vector<FloatUpgradeEntry>& Entries() const { return entries; }
    void SetEntries(std::vector<FloatUpgradeEntry> entryList) { entries = std::move(entryList); }

    int EntryCount() const override { return static_cast<int>(entries.size()); }
    // Truncated toward zero.
    int IntValueAtLevel(int level) const override;
    float FloatValueAtLevel(int level) const override;
    int PriceAtLevel(int level) const override;

private:
    std::vector<FloatUpgradeEntry> entries;
};
