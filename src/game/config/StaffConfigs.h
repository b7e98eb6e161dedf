#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/config/ConfigEnums.h"
#include "game/config/UpgradeConfig.h"

// Base of the staff kinds' records; the kind is fixed per record class.
struct StaffConfig {
    virtual ~StaffConfig() = default;
    virtual StaffType Type() const = 0;

    std::string Icon;
    std::string ObjectPrefab;
    // How long a staff member lingers at an idle point before choosing another.
    float IdlePointStayDuration = 45.0f;
};

struct FeedStaffConfig : StaffConfig {
    StaffType Type() const override { return StaffType::Feed; }

    float FoodFetchTimeoutDuration = 3.0f;
    float FoodLoadTimeoutDuration = 3.0f;
};

struct CleanPooStaffConfig : StaffConfig {
    StaffType Type() const override { return StaffType::CleanPoo; }
};

struct SecurityStaffConfig : StaffConfig {
    StaffType Type() const override { return StaffType::Security; }

    float MovementSpeed = 10.0f;
};

struct CashierStaffConfig : StaffConfig {
    StaffType Type() const override { return StaffType::Cashier; }

    float CollectionMoneyInterval = 20.0f;
};

struct FisherStaffConfig : StaffConfig {
    StaffType Type() const override { return StaffType::Fisher; }
};

// The upgrade tracks of one zone's staff. The buffed speed track has the same levels as the
// normal one and is read while the staff speed-up boost runs.
struct StaffUpgradeConfigEntry {
    IntUpgradeConfig HandCapacityUpgradeConfig;
    FloatUpgradeConfig MovementSpeedUpgradeConfig;
    FloatUpgradeConfig BuffedMovementSpeedUpgradeConfig;
};

struct StaffConfigGroup {
    std::vector<std::shared_ptr<const StaffConfig>> staffConfigs;
    // Indexed by zone; zone i's staff state starts from entry i.
    std::vector<StaffUpgradeConfigEntry> UpgradeConfigsByZone;

    // The first record of that kind, or nullptr.
    const StaffConfig* GetItem(StaffType staffType) const;
    // The same, as its record class (nullptr when the kind's record is of another class).
    template <class T>
    const T* GetItemAs(StaffType staffType) const {
        return dynamic_cast<const T*>(GetItem(staffType));
    }
};
