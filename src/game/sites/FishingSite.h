#pragma once

#include <memory>

#include "engine/assets/AssetRefs.h"
#include "engine/routine/RoutineHandle.h"
#include "engine/rx/Disposable.h"
#include "game/config/SiteConfigs.h"
#include "game/items/ItemContainer.h"
#include "game/player/IFisherman.h"
#include "game/regions/TriggerInteractRegion.h"
#include "game/sites/Site.h"

struct ItemConfig;
namespace Faunel::Data {
class FishingSiteStateData;
}

// The spot at the water where one fisher at a time (the player or a fisher staff member) stands
// and catches fish. The player comes in by holding still on the spot's trigger region and leaves
// by walking off or out of it. While a fisher stands there and the pile has room, a fish jumps
// out of the water at a random point of the spawn circle and lands on the pile: the first
// FirstCatchDelay after the fisher arrives, then one every fishCatchDuration + FishingDuration.
// A pile that leaves Full with a fisher still there starts the catches again. Only the unlock
// state is saved; the pile starts empty after a restart.
class FishingSite final : public Site, public IItemSource, public IFishingSpot {
public:
    static constexpr float FirstCatchDelay = 0.3f;
    static constexpr float CatchDelay = 0.15f;

    FishingSite() = default;
    FishingSite(const FishingSite&) = default;

    ::SiteType SiteType() const override { return ::SiteType::Fishing; }
    const SiteConfig* Config() const override;
    Faunel::Data::SiteStateData* StateData() const override;

    ::ItemType ItemType() const override { return ::ItemType::Fish; }
    ::ItemContainer* ItemContainer() const override { return fishItemContainer.Get(); }
    ::Transform* FetchItemPoint() const override { return fetchItemPoint.Get(); }
    Rx::Observable<ContainerState> ContainerStateObservable() const override;

    ::Transform* FisherStandPoint() const { return fisherStandPoint.Get(); }
    IFisherman* CurrentFisher() const { return run->currentFisher.Get(); }
    bool IsFishing() const { return run->fishingRoutine.IsRunning(); }

    // False while another fisher is there (or the spot does not work).
    bool TryEnter(IFisherman* fisher);
    // False unless `fisher` is the one standing there.
    bool TryLeave(IFisherman* fisher) override;
    // No fishing task is assigned and the pile has room.
    bool IsAssignableToFisherStaff() const;
    void TryStartFishing();
    void StopFishing();

    // Set and cleared by fisher staff tasks.
    PerInstance<bool> FishingTaskAssigned;

    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        Site::Describe(a);
        a("config", config);
        a("fishItemContainer", fishItemContainer);
        a("fetchItemPoint", fetchItemPoint);
        a("interactRegion", interactRegion);
        a("fisherStandPoint", fisherStandPoint);
        a("fishSpawnRoot", fishSpawnRoot);
        a("fishSpawnRegionCenterPoint", fishSpawnRegionCenterPoint);
        a("fishSpawnRegionRadius", fishSpawnRegionRadius);
        a("fishCatchDuration", fishCatchDuration);
        a("fishCatchJumpHeight", fishCatchJumpHeight);
        a("waterRippleFX", waterRippleFX);
        a("waterSplashFX", waterSplashFX);
    }

protected:
    void InitializeConfigAndData() override;
    void Initialize() override;

private:
    bool CheckWorkable();
    // The player as a fisher; null when the scene has none.
    static IFisherman* Player();
    Routine FishingRoutine();
    void CatchFish();

    RecordRef<FishingSiteConfig> config;
    Ref<::ItemContainer> fishItemContainer;
    Ref<::Transform> fetchItemPoint;
    Ref<TriggerInteractRegion> interactRegion;
    Ref<::Transform> fisherStandPoint;
    // Where new fish are parented, and the circle on the water they appear in; the site itself
    // when unset.
    Ref<::Transform> fishSpawnRoot;
    Ref<::Transform> fishSpawnRegionCenterPoint;
    float fishSpawnRegionRadius = 1.0f;
    // Flight of a caught fish onto the pile.
    float fishCatchDuration = 0.5f;
    float fishCatchJumpHeight = 4.0f;
    // Moved to each catch point; the splash plays each time its object is switched on.
    Ref<GameObject> waterRippleFX;
    Ref<GameObject> waterSplashFX;

    struct Runtime {
        std::shared_ptr<Faunel::Data::FishingSiteStateData> stateData;
        const ItemConfig* fishItemConfig = nullptr;
        Ref<GameObject> fishTemplate;
        bool workable = false;
        Ref<IFisherman> currentFisher;
        RoutineHandle fishingRoutine;
        Rx::CompositeDisposable subscriptions;
    };
    PerInstance<Runtime> run;
};
