#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/CharacterMover.h"
#include "engine/routine/RoutineHandle.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/Subject.h"
#include "engine/rx/Unit.h"
#include "game/items/ItemContainer.h"
#include "game/items/MoneyCollection.h"
#include "game/player/CharacterAccessoriesController.h"
#include "game/player/CharacterAnimationController.h"
#include "game/player/IFisherman.h"
#include "game/player/IThiefCatcher.h"
#include "game/regions/IMoneyCollector.h"
#include "game/regions/IRegionPayer.h"
#include "game/regions/InteractRegion.h"
#include "game/world/GameplayInterfaces.h"

class Item;
class MoneyItem;
struct PlayerConfig;
namespace Faunel::Data {
class PlayerStateData;
}

// The player's character. It does all its work by walking: standing on an item region runs an
// exchange loop between that region's container and the hands (or collects a money pile), and
// walking into a loose item picks it up. The hands are a child object, since switching them off
// deactivates their object.
class PlayerController final : public Component,
                               public IGameplayPlayer,
                               public IRegionPayer,
                               public IMoneyCollector,
                               public IFisherman,
                               public IThiefCatcher {
public:
    // Below this squared stick deflection the character stands.
    static constexpr float MoveThresholdSqr = 0.0001f;
    // Share of the remaining turn made each frame.
    static constexpr float TurnFactor = 0.6f;
    static constexpr float MoneyFlightDuration = MoneyCollection::FlightDuration;
    static constexpr float HandedMoneyFlightDuration = 0.5f;
    static constexpr float HandedMoneyMaxDelay = 0.2f;
    static constexpr float VisualMoneyPayDelay = 0.6f;
    static constexpr int FirstMoneyChunkSize = 5;
    static constexpr int MoneyChunkGrowth = 5;
    static constexpr int MoneyChunksPerSize = 11;
    static constexpr int BillsPerMoneyPulse = 10;
    static constexpr int MaxMoneyPulses = 5;
    static constexpr float JoystickLockAfterFishing = 0.3f;
    static constexpr float CatchTurnDegreesPerSecond = 360.0f;
    static constexpr float CatchHitDelay = 0.7f;

    PlayerController() = default;
    PlayerController(const PlayerController&) = default;

    ::Transform* MiddleBodyPoint() const override;
    CharacterAnimationController* AnimationController() const override {
        return animationController.Get();
    }
    ::Transform* Transform() override { return GetTransform(); }
    ::ItemContainer* Hands() const { return itemContainer.Get(); }
    float MovementSpeed() const { return movementSpeed; }
    const glm::mat4& SkewedMovementMatrix() const { return skewedMovementMatrix; }

    bool IsInThiefMode() const override { return isInThiefMode; }
    void ToggleThiefMode(bool on) override;
    bool IsGameControlled = false;

    void ToggleVisibility(bool visible, bool playFX);

    // The fishing spot puts the character at its stand and animates it; walking off asks the
    // spot to let it go.
    void ToggleFishingMode(bool on) override;
    // `tryLeave` runs on the first step of walking after this call; standing on `region` owns
    // the wait, so leaving the region cancels it.
    void OnEnterFishingSite(std::function<void()> tryLeave, const InteractRegion* region);
    // The same, asking `fishingSite` to let the character go.
    void OnEnterFishingSite(IFishingSpot* fishingSite,
                            TriggerInteractRegion* interactRegion) override;

    // Turns to the thief, plays the catch and the hit, then runs `doneAction`; the stick is
    // ignored meanwhile.
    void PlayCatchThiefAnimation(const glm::vec3& thiefPoint, std::function<void()> doneAction);
    void PlayCatchThiefAnimation(::Transform* thiefPoint,
                                 std::function<void()> doneAction) override;

    // One-shot events for the tutorial: the hands first hold kind `itemType`, and (after that)
    // first no longer hold it.
    Rx::Observable<Rx::Unit> ObserveItemPickedUpFirstTime(::ItemType itemType) const;
    Rx::Observable<Rx::Unit> ObserveItemPickedUpAndDispensedFirstTime(::ItemType itemType) const;

    // Bills handed over by someone else (a caught thief's loot): each pays its own amount when
    // it lands.
    void CollectMoneyItems(const std::vector<MoneyItem*>& moneyItems) override;
    // The bills only show the payment; `moneyAmount` is paid shortly after the call.
    void CollectVisualMoneyItems(const std::vector<MoneyItem*>& moneyItems,
                                 int moneyAmount) override;

    // Fires on the first frame of walking after standing.
    Rx::Observable<Rx::Unit> TransitionToMoveFromIdleObservable() const {
        return state->TransitionToMoveFromIdle.AsObservable();
    }

    // Whether an exchange or money loop runs for `container` now.
    bool IsExchanging(const ::ItemContainer* container) const;
    // Whether the character tracks `region` as one it stands on.
    bool IsTrackingRegion(const InteractRegion* region) const;

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(Collider* other) override;
    void OnTriggerExit(Collider* other) override;
    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        a("movementSpeedMultiplierBias", movementSpeedMultiplierBias);
        a("movementSpeed", movementSpeed);
        a("middleBodyPoint", middleBodyPoint);
        a("bodyRoot", bodyRoot);
        a("weaponRoot", weaponRoot);
        a("fishingRodRoot", fishingRodRoot);
        a("fishingHatRoot", fishingHatRoot);
        a("itemContainer", itemContainer);
        a("animationController", animationController);
        a("accessoriesController", accessoriesController);
        a("poofFXObject", poofFXObject);
        a("hitFXImpactPoint", hitFXImpactPoint);
        a("hitFXObject", hitFXObject);
    }

private:
    // What a copy of the character does not share: streams, subscriptions and running loops.
    struct RuntimeState {
        std::map<const InteractRegion*, std::unique_ptr<Rx::CompositeDisposable>>
            InteractEventSubscriptions;
        std::map<const ::ItemContainer*, RoutineHandle> ExchangingItemContainerLookup;
        Rx::Disposable StateSubscription;
        Rx::Disposable HandStateSubscription;
        Rx::Subject<Rx::Unit> TransitionToMoveFromIdle;
        // Fishing waits started without a tracked region.
        Rx::CompositeDisposable LooseSubscriptions;
    };

    void ApplyUpgrades();
    void Walk();
    void EnterRegion(InteractRegion* region);
    void LeaveRegion(InteractRegion* region);
    void TryPickup(Collider* other);
    void WatchContainer(::ItemContainer* container, Rx::CompositeDisposable& group,
                        const InteractRegion* region);
    void StartExchange(::ItemContainer* container, ContainerState containerState);
    void StartMoneyCollection(::ItemContainer* container, ContainerState containerState,
                              const InteractRegion* region);
    void EndLoop(const ::ItemContainer* container);
    void SetCarryFromHands();
    void SetCarry(bool carry);
    void PlayAnimation(CharacterAnimationController::AnimationType type);

    bool HandsEnabled() const;
    bool HandsFull() const;
    bool TakeOne(::ItemContainer* source);
    bool GiveOne(::ItemContainer* sink);
    // Sends a bill to the chest; `onLanded` runs when it arrives, before the bill ends.
    void FlyBillToChest(Item* bill, float duration, float delay, bool hop,
                        std::function<void()> onLanded);
    static void AddMoney(int amount);

    // One move between the hands and a container (TakeOne or GiveOne); false ends the loop.
    using ExchangeStep = bool (PlayerController::*)(::ItemContainer*);
    // Repeats `step` until it fails, waiting the container's throttle between steps when it has
    // one.
    Routine ExchangeLoop(Ref<::ItemContainer> container, ExchangeStep step);
    Routine MoneyLoop(Ref<::ItemContainer> pile, const InteractRegion* region);

    float movementSpeedMultiplierBias = 1.0f;
    float movementSpeed = 7.0f;
    Ref<::Transform> middleBodyPoint;
    Ref<GameObject> bodyRoot;
    Ref<GameObject> weaponRoot;
    Ref<GameObject> fishingRodRoot;
    Ref<GameObject> fishingHatRoot;
    Ref<::ItemContainer> itemContainer;
    Ref<CharacterAnimationController> animationController;
    Ref<CharacterAccessoriesController> accessoriesController;
    Ref<GameObject> poofFXObject;
    Ref<::Transform> hitFXImpactPoint;
    Ref<GameObject> hitFXObject;

    Ref<CharacterMover> characterController;
    Ref<::Transform> playerTransform;
    glm::mat4 skewedMovementMatrix{1.0f};
    const PlayerConfig* playerConfig = nullptr;
    std::shared_ptr<Faunel::Data::PlayerStateData> playerStateData;
    bool isInThiefMode = false;
    bool moveLastFrame = false;
    PerInstance<RuntimeState> state;
};
