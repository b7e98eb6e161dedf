// How an enclosure sells its animals and its trough slots.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/rx/Timers.h"
#include "game/config/ConfigManager.h"
#include "game/config/GameplayConfig.h"
#include "game/foundation/RunTally.h"
#include "game/persistence/GameplayData.h"
#include "game/persistence/SiteStateData.h"
#include "game/regions/ActionInteractRegion.h"
#include "game/regions/AnimalUnlockRegion.h"
#include "game/regions/UnlockInteractRegion.h"
#include "game/services/AdManager.h"
#include "game/services/AnalyticManager.h"
#include "game/services/SoundPlayer.h"
#include "game/services/TbVibrate.h"
#include "game/zoo/ZooSite.h"

// Restarts the offer for the next animal from nothing. The pending delay, the region and the wait
// for a progress level all go before any early return, so a full enclosure ends with no region.
// From here control runs through RunAnimalUnlockCheck and SpawnAnimalUnlockRegion to one of the
// two region spawners, and to OnAnimalUnlocked once the animal is paid for or rewarded.
void ZooSite::CheckAnimalUnlockState(bool delayUpdate) {
    // Every check replaces the one before: a delayed check still pending would otherwise put a
    // second region next to the one shown now.
    run->animalUnlockStateCheck.Set(Rx::Disposable());
    DisposeAnimalUnlockRegion();
    // A wait left standing could still fire during the delay and spawn a region ahead of the
    // timer.
    run->animalProgressUnlockSubscription.Dispose();
    const ZooSiteConfig* config = run->config;
    if (!config || !ZooStateData()) return;
    // With a maximum of 5, a count of 4 still offers animal 4, while a count of 5 offers nothing.
    if (AnimalCount() >= config->MaxAnimalCount) return;
    if (!delayUpdate) {
        RunAnimalUnlockCheck();
        return;
    }
    run->animalUnlockStateCheck.Set(
        Rx::Timer(AnimalUnlockRecheckDelay).Subscribe([this] { RunAnimalUnlockCheck(); }));
}

void ZooSite::RunAnimalUnlockCheck() {
    const ZooSiteConfig* config = run->config;
    IGameplayManager* manager = IGameplayManager::Instance();
    Faunel::Data::GameplayData* data = manager ? manager->Data() : nullptr;
    if (!config || !data) return;
    // An animal without a progress entry is on sale at once and moves nothing on.
    ProgressUnlockInfo progressInfo;
    // IDs start at 0, so the count is also the ID of the next animal: with animals 0 and 1
    // present, entry 2 applies.
    const size_t index = static_cast<size_t>(AnimalCount());
    if (index < config->AnimalProgressUnlockIDs.size() && manager->Config())
        progressInfo = manager->Config()->ProgressUnlockConfig.GetProgressUnlockInfo(
            config->AnimalProgressUnlockIDs[index]);
    const int required = progressInfo.RequiredProgressLevel;
    // First lets one matching level through and then completes, so one check spawns at most one
    // region. With a required level of 4, levels 2 and 3 are passed over and 4 or 6 triggers it.
    // progressInfo is captured by value because the local is gone when a later level arrives.
    run->animalProgressUnlockSubscription =
        data->UnlockProgressObservable()
            .First([required](int level) { return level >= required; })
            .Subscribe([this, progressInfo](int) {
                // The level may come long after the check, so the saved state is fetched and
                // tested at that moment.
                Faunel::Data::ZooSiteStateData* state = ZooStateData();
                if (state && !state->CurrentAnimalUnlockState.Unlocked)
                    SpawnAnimalUnlockRegion(progressInfo);
            });
}

// Relies on a non-null config, which RunAnimalUnlockCheck tests before it subscribes.
void ZooSite::SpawnAnimalUnlockRegion(const ProgressUnlockInfo& progressInfo) {
    // One region at a time: the player must never pay into two.
    DisposeAnimalUnlockRegion();
    const ZooSiteConfig* config = run->config;
    const int index = AnimalCount();
    if (index >= static_cast<int>(config->AnimalUnlockInfos.size())) {
        Log::Warning("ZooSite: '" + GetGameObject()->Name() +
                     "' has no AnimalUnlockInfos entry for animal " + std::to_string(index) +
                     "; it cannot be bought");
        return;
    }
    const AnimalUnlockInfoEntry& entry = config->AnimalUnlockInfos[static_cast<size_t>(index)];
    // Tested before the price, so an animal offered for an ad gets its region even when its price
    // is 0.
    if (entry.UseAds) {
        SpawnAdsAnimalUnlockRegion(index, progressInfo);
        return;
    }
    // A free animal comes only from a tutorial or a caught thief.
    if (entry.Price <= 0) return;
    SpawnPaidAnimalUnlockRegion(progressInfo);
}

namespace {

// Shared by both region spawners. A prefab that is not set is logged and gives null, on which the
// caller stops with no region shown; site and field serve only that message.
GameObject* InstantiateRegion(const TemplateRef& prefab, ::Transform* parent,
                              const std::string& site, const char* field) {
    GameObject* original = prefab.Get();
    if (!original) {
        Log::Error("ZooSite: '" + site + "' has no " + field +
                   "; the next animal cannot be bought");
        return nullptr;
    }
    return GameObject::Instantiate(original, parent);
}

}  // namespace

void ZooSite::SpawnAdsAnimalUnlockRegion(int animalIndex, const ProgressUnlockInfo& progressInfo) {
    const std::string& name = GetGameObject()->Name();
    ::Transform* parent = unlockInteractRegionPoint.Get();
    // Without an unlock point the region is parented to the enclosure's own transform.
    GameObject* region =
        InstantiateRegion(unlockWithAdsInteractRegionPrefab, parent ? parent : Transform(), name,
                          "unlockWithAdsInteractRegionPrefab");
    if (!region) return;
    auto* action = region->GetComponent<ActionInteractRegion>();
    if (!action) {
        Log::Error("ZooSite: '" + name +
                   "': unlockWithAdsInteractRegionPrefab has no ActionInteractRegion");
        // The region is not yet stored in run->animalUnlockRegion, so DisposeAnimalUnlockRegion
        // would not find it; it has to be destroyed here.
        Object::Destroy(region);
        return;
    }
    run->animalUnlockRegion = region;
    // The icon is optional: a prefab without AnimalUnlockRegion still sells the animal.
    if (auto* icon = region->GetComponent<AnimalUnlockRegion>()) {
        if (const AnimalConfig* next = GetAnimalConfigForIndex()) icon->SetAnimalIcon(next->Icon);
    }
    action->SetFXSpawnPoint(animalUnlockFXSpawnPoint.Get());
    // The reward arrives after the hold, when the region may already be gone, so the callback asks
    // this reference again instead of keeping the raw pointer.
    Ref<ActionInteractRegion> held = action;
    run->animalUnlockRegionSubscriptions.Add(
        action->HoldCompletedObservable().Subscribe([this, held, animalIndex, progressInfo] {
            // Completing the hold only asks for the ad; the animal is added in the reward
            // callback.
            AdManager::Instance().ShowAdsReward(
                [this, held, animalIndex, progressInfo](int) {
                    SoundPlayer::Instance().Shot(TYPE_SOUND::Success);
                    TbVibrate::Haptic(HapticKind::MediumImpact);
                    // The effect is played through the region, so it must come before the region
                    // is destroyed.
                    if (ActionInteractRegion* shown = held.Get()) shown->PlayTriggerFX();
                    DisposeAnimalUnlockRegion();
                    OnAnimalUnlocked(progressInfo);
                    // animalIndex was fixed when the region appeared. AnimalCount() may already be
                    // one higher here, since OnAnimalUnlocked has run.
                    AnalyticManager::LogEvent("unlock_animal_with_ads", "animal_index",
                                              animalIndex);
                },
                "UnlockAnimal");
        }));
}

void ZooSite::SpawnPaidAnimalUnlockRegion(const ProgressUnlockInfo& progressInfo) {
    const std::string& name = GetGameObject()->Name();
    ::Transform* parent = unlockInteractRegionPoint.Get();
    GameObject* region =
        InstantiateRegion(unlockInteractRegionPrefab, parent ? parent : Transform(), name,
                          "unlockInteractRegionPrefab");
    if (!region) return;
    auto* pay = region->GetComponent<UnlockInteractRegion>();
    if (!pay) {
        Log::Error("ZooSite: '" + name +
                   "': unlockInteractRegionPrefab has no UnlockInteractRegion");
        Object::Destroy(region);
        return;
    }
    run->animalUnlockRegion = region;
    // Starts from the saved price, not from the configured one, so what the player has already
    // paid is kept when the region is built anew.
    pay->Initialize(ZooStateData()->CurrentAnimalUnlockState.UnlockPrice);
    pay->SetFXSpawnPoint(animalUnlockFXSpawnPoint.Get());
    // Each price the region reports is written to the state: after a report of 70, a region
    // rebuilt for the same animal starts at 70. The stream's completion, not a particular price,
    // counts as the purchase.
    run->animalUnlockRegionSubscriptions.Add(pay->PriceObservable().Subscribe(
        [this](int price) {
            if (Faunel::Data::ZooSiteStateData* state = ZooStateData())
                state->CurrentAnimalUnlockState.UnlockPrice = price;
        },
        [this, progressInfo] {
            DisposeAnimalUnlockRegion();
            OnAnimalUnlocked(progressInfo);
        }));
}

// Does no harm when no region is shown, so callers need not check. The subscriptions go first, so
// that destroying the region cannot reach their callbacks; Clear, unlike Dispose, leaves the
// composite usable for the next region.
void ZooSite::DisposeAnimalUnlockRegion() {
    run->animalUnlockRegionSubscriptions.Clear();
    if (GameObject* region = run->animalUnlockRegion.Get()) Object::Destroy(region);
    run->animalUnlockRegion = nullptr;
}

void ZooSite::OnAnimalUnlocked(const ProgressUnlockInfo& progressInfo) {
    // Read before AddAnimalAtRuntime raises the count, so it names the animal being unlocked and
    // not the one after it.
    const size_t index = static_cast<size_t>(AnimalCount());
    const ZooSiteConfig* config = run->config;
    // The tally uses the configured progress name if there is one. Otherwise the name counts from
    // 1: index 2 becomes the site's name followed by ".Animal3".
    RunTally::AddUnlock(config && index < config->AnimalProgressUnlockIDs.size()
                            ? ConfigManager::NameOf(config->AnimalProgressUnlockIDs[index])
                            : IdentifierName() + ".Animal" + std::to_string(index + 1),
                        Time::Seconds());
    AddAnimalAtRuntime();
    if (!progressInfo.CanUpdateProgress) return;
    // Moves progress one past the level this animal needed: an animal that required level 4 asks
    // for level 5.
    if (IGameplayManager* manager = IGameplayManager::Instance(); manager && manager->Data())
        manager->Data()->UpdateUnlockProgress(progressInfo.RequiredProgressLevel + 1);
}

// --- Trough slots ---

void ZooSite::CheckFoodContainerSlotUnlockState() {
    // Starts over like the animal check: the old subscription goes and the region is hidden, then
    // it is shown again only while a slot is left to unlock. The locks are refreshed before the
    // early returns, so they are right even without a region.
    run->foodContainerSlotUnlockRegionSubscription.Dispose();
    ActionInteractRegion* region = foodContainerSlotUnlockInteractRegion.Get();
    if (region) region->Hide();
    UpdateFoodContainerSlotLocks();
    const ZooSiteConfig* config = run->config;
    Faunel::Data::ZooSiteStateData* state = ZooStateData();
    if (!region || !config || !state) return;
    if (state->FoodContainerSlotCount >= config->FoodContainerMaxCapacity) return;
    run->foodContainerSlotUnlockRegionSubscription =
        region->HoldCompletedObservable().Subscribe([this] {
            AdManager::Instance().ShowAdsReward([this](int) { OnFoodContainerSlotRewarded(); },
                                                "UnlockFoodContainerSlot");
        });
    region->Show();
}

void ZooSite::UpdateFoodContainerSlotLocks() {
    const ZooSiteConfig* config = run->config;
    Faunel::Data::ZooSiteStateData* state = ZooStateData();
    if (!config || !state) return;
    for (size_t i = 0; i < foodContainerSlotLocks.size(); ++i) {
        LockModel* lock = foodContainerSlotLocks[i].Get();
        if (!lock) continue;
        const int slot = static_cast<int>(i);
        // Locks stay only on slots that can still be unlocked. With 2 slots owned, a maximum of 4
        // and 6 locks, those on 0, 1, 4 and 5 vanish and those on 2 and 3 are shown.
        if (slot >= config->FoodContainerMaxCapacity || slot < state->FoodContainerSlotCount)
            lock->Vanish(SlotLockVanishDelay);
        else
            lock->GetGameObject()->SetActive(true);
    }
}

void ZooSite::OnFoodContainerSlotRewarded() {
    Faunel::Data::ZooSiteStateData* state = ZooStateData();
    if (!state) return;
    // Hidden at once, so no further hold can start before the recheck shows the region again.
    if (ActionInteractRegion* region = foodContainerSlotUnlockInteractRegion.Get()) {
        region->PlayTriggerFX();
        region->Hide();
    }
    // Raised before the tally, the save, the trough and the locks, which all read the new count:
    // going from 2 to 3 records ".Slot3" and unlocks slot index 2.
    state->FoodContainerSlotCount += 1;
    RunTally::AddUnlock(IdentifierName() + ".Slot" + std::to_string(state->FoodContainerSlotCount),
                        Time::Seconds());
    SaveGame();
    if (ItemContainer* trough = foodContainer.Get())
        trough->SetCapacity(state->FoodContainerSlotCount, true);
    UpdateFoodContainerSlotLocks();
    // The recheck decides whether another slot is offered; at the maximum it leaves the region
    // hidden.
    run->foodContainerSlotRecheck =
        Rx::Timer(FoodContainerSlotRecheckDelay, true).Subscribe([this] {
            CheckFoodContainerSlotUnlockState();
        });
}
