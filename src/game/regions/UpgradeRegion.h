#pragma once

#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/rx/Disposable.h"
#include "game/config/ProgressUnlock.h"
#include "game/foundation/TbMonobehavior.h"
#include "game/foundation/UniqueGuidRef.h"
#include "game/regions/UnlockInteractRegion.h"

class IGameplayManager;
class UpgradeConfig;
struct PlayerConfig;
struct StaffUpgradeConfigEntry;

namespace Faunel::Data {
class PlayerStateData;
class StaffStateData;
class StateChangePublisher;
struct UpgradeState;
}  // namespace Faunel::Data

// A floor region that sells the next level of one upgrade track through its pay-to-unlock
// region. Each level waits for the progress level of the track's entry at the current level;
// a partly paid level keeps its remainder in the upgrade state, and once the last level is bought
// the region removes itself. The kinds differ only in which track and state they sell.
class UpgradeRegion : public TbMonobehavior {
public:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    UnlockInteractRegion* Region() const { return unlockInteractRegion.Get(); }
    // The track and the state it sells; null when the scene's configuration has none.
    virtual const UpgradeConfig* Track() const = 0;
    virtual Faunel::Data::UpgradeState* GetUpgradeState() const = 0;

    // Required level 0 when the list is shorter than the index or the index names nothing the
    // progress table knows.
    static ProgressUnlockInfo GetProgressUnlockInfoFromIDList(
        const std::vector<UniqueGuidRef>& upgradeProgressUnlockIDs, int upgradeIndex);

    template <class A>
    void Describe(A& a) {
        a("unlockInteractRegion", unlockInteractRegion);
    }

protected:
    UpgradeRegion() = default;
    UpgradeRegion(const UpgradeRegion&) = default;

    // Fetches the state record; runs before anything else on creation.
    virtual void LoadState(IGameplayManager& manager) = 0;
    // Told after each level so that the new value is applied.
    virtual Faunel::Data::StateChangePublisher* StateOwner() const = 0;

private:
    bool CanUpgrade() const;
    ProgressUnlockInfo GetUpgradeProgressUnlockInfo() const;
    void CheckUpgradeState();
    void OpenSale();
    void OnUpgradePurchased();

    Ref<UnlockInteractRegion> unlockInteractRegion;

    struct Runtime {
        IGameplayManager* gameplayManager = nullptr;
        Rx::Disposable purchaseStateSubscription;
        Rx::Disposable progressUnlockSubscription;
        int openings = 0;
        bool removed = false;
    };
    PerInstance<Runtime> run;
};

// The keeper's hand capacity.
class PlayerHandCapacityUpgradeRegion final : public UpgradeRegion {
public:
    PlayerHandCapacityUpgradeRegion() = default;
    PlayerHandCapacityUpgradeRegion(const PlayerHandCapacityUpgradeRegion&) = default;

    const UpgradeConfig* Track() const override;
    Faunel::Data::UpgradeState* GetUpgradeState() const override;

protected:
    void LoadState(IGameplayManager& manager) override;
    Faunel::Data::StateChangePublisher* StateOwner() const override;

private:
    struct Loaded {
        const PlayerConfig* playerConfig = nullptr;
        std::shared_ptr<Faunel::Data::PlayerStateData> playerStateData;
    };
    PerInstance<Loaded> loaded;
};

// An upgrade shared by every staff member of the zone: the state is the zone's staff record, the
// track the entry `staffGroupID` of the staff configuration.
class StaffUpgradeRegion : public UpgradeRegion {
public:
    int StaffGroupID() const { return staffGroupID; }

    template <class A>
    void Describe(A& a) {
        UpgradeRegion::Describe(a);
        a("staffGroupID", staffGroupID);
    }

protected:
    StaffUpgradeRegion() = default;
    StaffUpgradeRegion(const StaffUpgradeRegion&) = default;

    void LoadState(IGameplayManager& manager) override;
    Faunel::Data::StateChangePublisher* StateOwner() const override;
    const StaffUpgradeConfigEntry* Tracks() const { return loaded->tracks; }
    Faunel::Data::StaffStateData* StaffState() const { return loaded->staffStateData.get(); }

private:
    int staffGroupID = 0;

    struct Loaded {
        const StaffUpgradeConfigEntry* tracks = nullptr;
        std::shared_ptr<Faunel::Data::StaffStateData> staffStateData;
    };
    PerInstance<Loaded> loaded;
};

class StaffHandCapacityUpgradeRegion final : public StaffUpgradeRegion {
public:
    StaffHandCapacityUpgradeRegion() = default;
    StaffHandCapacityUpgradeRegion(const StaffHandCapacityUpgradeRegion&) = default;

    const UpgradeConfig* Track() const override;
    Faunel::Data::UpgradeState* GetUpgradeState() const override;
};

class StaffMovementSpeedUpgradeRegion final : public StaffUpgradeRegion {
public:
    StaffMovementSpeedUpgradeRegion() = default;
    StaffMovementSpeedUpgradeRegion(const StaffMovementSpeedUpgradeRegion&) = default;

    const UpgradeConfig* Track() const override;
    Faunel::Data::UpgradeState* GetUpgradeState() const override;
};
