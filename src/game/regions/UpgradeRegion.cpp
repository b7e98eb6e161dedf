/*
 * Runs the sale of one upgrade track as a loop over its levels. Awake hides the pay region and
 * loads the config and state, and Start enters CheckUpgradeState. That either removes the object,
 * when no level is left, or waits for the required progress level and then calls OpenSale. Paying
 * the price down to completion runs OnUpgradePurchased, which steps the level, saves and goes back
 * to CheckUpgradeState. Handlers can run while a subscription is still being made, so `removed`
 * and `openings` tell an outer call that it is out of date.
 */
#include "game/regions/UpgradeRegion.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/config/GameplayConfig.h"
#include "game/config/StaffConfigs.h"
#include "game/config/UpgradeConfig.h"
#include "game/persistence/AgentStateData.h"
#include "game/persistence/GameplayData.h"
#include "game/upgrades/UpgradePurchases.h"
#include "game/world/GameplayInterfaces.h"

void UpgradeRegion::Awake() {
    run->gameplayManager = IGameplayManager::Instance();
    if (UnlockInteractRegion* region = Region()) region->ToggleVisibility(false);
    // Returning here leaves the track and state null, so CanUpgrade is false and Start removes the
    // object if it has a pay region.
    if (!run->gameplayManager || !run->gameplayManager->Data() || !run->gameplayManager->Config()) {
        Log::Error("UpgradeRegion: '" + GetGameObject()->Name() +
                   "' found no gameplay state; nothing is on sale");
        return;
    }
    LoadState(*run->gameplayManager);
}

void UpgradeRegion::Start() {
    if (!Region())
        Log::Error("UpgradeRegion: '" + GetGameObject()->Name() +
                   "' has no unlockInteractRegion to sell through");
    CheckUpgradeState();
}

void UpgradeRegion::OnDestroy() {
    run->purchaseStateSubscription.Dispose();
    run->progressUnlockSubscription.Dispose();
}

ProgressUnlockInfo UpgradeRegion::GetProgressUnlockInfoFromIDList(
    const std::vector<UniqueGuidRef>& upgradeProgressUnlockIDs, int upgradeIndex) {
    // Checked before the cast to size_t, which would turn -1 into a huge index. With three IDs,
    // index 3 yields the default info.
    if (upgradeIndex < 0 || upgradeIndex >= static_cast<int>(upgradeProgressUnlockIDs.size()))
        return {};
    IGameplayManager* manager = IGameplayManager::Instance();
    const GameplayConfig* config = manager ? manager->Config() : nullptr;
    if (!config) return {};
    return config->ProgressUnlockConfig.GetProgressUnlockInfo(
        upgradeProgressUnlockIDs[static_cast<size_t>(upgradeIndex)]);
}

bool UpgradeRegion::CanUpgrade() const {
    const UpgradeConfig* track = Track();
    const Faunel::Data::UpgradeState* state = GetUpgradeState();
    // The last entry has no successor to sell: with 5 entries, levels 0 to 3 can be upgraded and
    // level 4 cannot.
    return track && state && state->CurrentUpgradeLevel < track->EntryCount() - 1;
}

ProgressUnlockInfo UpgradeRegion::GetUpgradeProgressUnlockInfo() const {
    const UpgradeConfig* track = Track();
    const Faunel::Data::UpgradeState* state = GetUpgradeState();
    if (!track || !state) return {};
    return GetProgressUnlockInfoFromIDList(track->UpgradeUnlockIDs(), state->CurrentUpgradeLevel);
}

void UpgradeRegion::CheckUpgradeState() {
    if (run->removed || !Region()) return;
    if (!CanUpgrade()) {
        // Set before anything is torn down, so that an OpenSale further up the call stack sees it
        // after its Subscribe returns and leaves the region alone.
        run->removed = true;
        run->purchaseStateSubscription.Dispose();
        run->progressUnlockSubscription.Dispose();
        Object::Destroy(GetGameObject());
        return;
    }
    Faunel::Data::GameplayData* data =
        run->gameplayManager ? run->gameplayManager->Data() : nullptr;
    if (!data) return;
    // Taken by value into the filter below. If 3 is required, levels 1 and 2 pass unnoticed, and
    // First lets the sale open once.
    const int required = GetUpgradeProgressUnlockInfo().RequiredProgressLevel;
    // The level replays: a level already reached opens the sale right here.
    run->progressUnlockSubscription =
        data->UnlockProgressObservable()
            .First([required](int level) { return level >= required; })
            .Subscribe([this](int) { OpenSale(); });
}

void UpgradeRegion::OpenSale() {
    Faunel::Data::UpgradeState* state = GetUpgradeState();
    UnlockInteractRegion* region = Region();
    if (run->removed || !state || !region) return;
    // A level priced 0 is bought during the subscription below, and the next level's sale may
    // open (or the region go) before it returns: only the latest opening keeps its handle.
    const int opening = ++run->openings;
    // The previous sale's handler goes before Initialize, so it cannot react to the price set for
    // this one.
    run->purchaseStateSubscription.Dispose();
    // The stored price is what remains to be paid: a level of 100 with 30 paid resumes at 70.
    region->Initialize(state->NextUpgradePrice);
    Rx::Disposable subscription = region->PriceObservable().Subscribe(
        [this](int price) {
            if (Faunel::Data::UpgradeState* current = GetUpgradeState())
                current->NextUpgradePrice = price;
        },
        [this] { OnUpgradePurchased(); });
    // If opening 4 is bought at once and opening 5 follows inside Subscribe, this call returns
    // with 4 against 5 and must not overwrite the newer handle.
    if (run->removed || opening != run->openings) return;
    run->purchaseStateSubscription = std::move(subscription);
    region->ToggleVisibility(true);
}

void UpgradeRegion::OnUpgradePurchased() {
    const UpgradeConfig* track = Track();
    Faunel::Data::UpgradeState* state = GetUpgradeState();
    // The owner is notified only when the level really moved; the reset, save and recheck below
    // run either way.
    if (track && state && UpgradePurchases::StepUpgradeLevel(*track, *state)) {
        if (Faunel::Data::StateChangePublisher* owner = StateOwner()) owner->NotifyStateChange();
    }
    if (UnlockInteractRegion* region = Region()) {
        // Hidden again because the next level may still be waiting for progress; OpenSale shows
        // the region when it is due.
        region->ResetState();
        region->ToggleVisibility(false);
    }
    // Saved before the recheck, which may destroy this object or open the next sale.
    if (run->gameplayManager) run->gameplayManager->SaveData();
    CheckUpgradeState();
}

void PlayerHandCapacityUpgradeRegion::LoadState(IGameplayManager& manager) {
    // Data() needs no check here, since Awake calls LoadState only after testing it.
    auto [config, state] = manager.Data()->LoadPlayerStateData();
    loaded->playerConfig = config;
    loaded->playerStateData = std::move(state);
}

const UpgradeConfig* PlayerHandCapacityUpgradeRegion::Track() const {
    return loaded->playerConfig ? &loaded->playerConfig->HandCapacityUpgradeConfig : nullptr;
}

// Points into the record that `loaded` shares ownership of, so use it only while this region holds
// that record.
Faunel::Data::UpgradeState* PlayerHandCapacityUpgradeRegion::GetUpgradeState() const {
    return loaded->playerStateData ? &loaded->playerStateData->HandCapacityUpgradeState : nullptr;
}

Faunel::Data::StateChangePublisher* PlayerHandCapacityUpgradeRegion::StateOwner() const {
    return loaded->playerStateData.get();
}

void StaffUpgradeRegion::LoadState(IGameplayManager& manager) {
    const auto& byZone = manager.Config()->Staff.UpgradeConfigsByZone;
    // With three entries, IDs 0 to 2 are valid. A bad ID leaves both track and state unset, which
    // CanUpgrade reads as nothing to sell.
    if (staffGroupID < 0 || staffGroupID >= static_cast<int>(byZone.size())) {
        Log::Error("StaffUpgradeRegion: '" + GetGameObject()->Name() + "': staffGroupID " +
                   std::to_string(staffGroupID) + " names no staff upgrade entry (there are " +
                   std::to_string(byZone.size()) + "); nothing is on sale");
        return;
    }
    // A pointer into the configuration's own list, so that list must not be resized while the
    // region lives.
    loaded->tracks = &byZone[static_cast<size_t>(staffGroupID)];
    // The state is looked up by zone alone, while staffGroupID picks just the track.
    loaded->staffStateData =
        manager.Data()->GetStaffStateForZone(static_cast<int>(manager.ZoneID()));
}

Faunel::Data::StateChangePublisher* StaffUpgradeRegion::StateOwner() const {
    return loaded->staffStateData.get();
}

const UpgradeConfig* StaffHandCapacityUpgradeRegion::Track() const {
    return Tracks() ? &Tracks()->HandCapacityUpgradeConfig : nullptr;
}

Faunel::Data::UpgradeState* StaffHandCapacityUpgradeRegion::GetUpgradeState() const {
    return StaffState() ? &StaffState()->HandCapacityUpgradeState : nullptr;
}

const UpgradeConfig* StaffMovementSpeedUpgradeRegion::Track() const {
    return Tracks() ? &Tracks()->MovementSpeedUpgradeConfig : nullptr;
}

Faunel::Data::UpgradeState* StaffMovementSpeedUpgradeRegion::GetUpgradeState() const {
    return StaffState() ? &StaffState()->MovementSpeedUpgradeState : nullptr;
}
