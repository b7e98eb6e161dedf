/*
 * Runs an animal's hunger cycle through four state objects that steer it by the controller's
 * movement chain and the trough's state. Idle spends stamina on timers and then tries to eat; Eat
 * holds a reserved eat point during its stay; PreHungry and Hungry listen to the trough and turn
 * to Eat when a point is free. The state objects are reused, so OnEnter resets what a visit
 * depends on and OnExit releases reservations and subscriptions. Destroying the machine skips
 * OnExit, so OnDestroy repeats those releases.
 */
#include "game/zoo/AnimalStateMachine.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "game/config/ItemConfig.h"
#include "game/items/ItemContainer.h"
#include "game/zoo/ZooSite.h"

namespace Faunel::Animal {

namespace {

float Draw(const glm::vec2& minMax) { return Random::Range(minMax.x, minMax.y); }

// States other than Empty of the trough, the current one at once.
Rx::Observable<ContainerState> FoodArrivals(const ::ZooSite* site) {
    const ItemContainer* trough = site ? site->FoodContainer() : nullptr;
    // Without a site or trough the result is an invalid observable; callers test IsValid before
    // they subscribe.
    if (!trough) return {};
    return trough->ObservableState().Where(
        [](ContainerState s) { return s != ContainerState::Empty; });
}

// Looks without reserving, so a true answer may be stale by the time EatState reserves; EatState
// handles that refusal itself.
bool HasAvailableEatPoint(const ::ZooSite* site) {
    int index = -1;
    return site && site->GetAvailableEatPointIndex(index);
}

}  // namespace

std::unique_ptr<AnimalStateMachine::StateBase> AnimalStateMachine::CreateState(
    AnimalStateType stateType) {
    switch (stateType) {
        case AnimalStateType::Idle:
            return std::make_unique<IdleState>(*this);
        case AnimalStateType::Eat:
            return std::make_unique<EatState>(*this);
        case AnimalStateType::PreHungry:
            return std::make_unique<PreHungryState>(*this);
        case AnimalStateType::Hungry:
            return std::make_unique<HungryState>(*this);
    }
    return nullptr;
}

// --- Idle ---

IdleState::IdleState(AnimalStateMachine& machine)
    : StateBase(machine), config(&Context().Timings()) {}

// idleVariantTimer is not reset and keeps its last value. The zero wanderIdleTimer starts a walk
// on the first Update, and as point 0 counts as the current one, that walk leads elsewhere when
// there are two or more points.
void IdleState::OnEnter() {
    staminaTimer = config->StaminaDuration;
    currentIdlePointIndex = 0;
    isMoving = false;
    wanderIdleTimer = 0.0f;
}

void IdleState::Update() {
    AnimalController& animal = Context();
    // A trough with food leads to Eat even if its points are taken; EatState then falls back to
    // PreHungry. After ChangeState this state has been left, so without the return the code below
    // could start a walk that disturbs the next state.
    if (staminaTimer <= 0.0f) {
        const ItemContainer* trough =
            animal.ContainingZooSite() ? animal.ContainingZooSite()->FoodContainer() : nullptr;
        const bool empty = !trough || trough->State() == ContainerState::Empty;
        ChangeState(empty ? AnimalStateType::PreHungry : AnimalStateType::Eat);
        return;
    }
    const float dt = Time::DeltaTime();
    staminaTimer -= dt;
    if (wanderIdleTimer <= 0.0f) {
        BeginWander();
        // The time to the next wander runs from the start of the walk, not from the arrival.
        wanderIdleTimer = Draw(config->WanderIdleDurationMinMax);
    } else {
        wanderIdleTimer -= dt;
    }
    if (idleVariantTimer <= 0.0f) {
        animal.PlayRandomIdleAnimation();
        idleVariantTimer = Draw(config->IdleVariantDurationMinMax);
    } else if (!isMoving) {
        idleVariantTimer -= dt;
    }
    animal.UpdatePooSpawnBehavior();
}

void IdleState::BeginWander() {
    AnimalController& animal = Context();
    const std::vector<Ref<::Transform>>& points = animal.IdlePoints();
    const int count = static_cast<int>(points.size());
    if (count == 0) return;
    // Any other point than the current one, each as likely.
    const int skip = count >= 2 ? Random::Range(0, count - 1) : 0;
    // Range leaves out its upper end. With 4 points and current 2, skip is 0 to 2, so the next
    // index is 3, 0 or 1. A lone point gives (0 + 0 + 1) % 1 = 0, the same point again.
    currentIdlePointIndex = (currentIdlePointIndex + skip + 1) % count;
    isMoving = true;
    // A wander may come before the last one has ended; the old walk stops here, or the two
    // would pull the animal between their points and the older could outlast the next state.
    animal.StopCurrentMovement();
    animal.BeginMoveTo(points[static_cast<size_t>(currentIdlePointIndex)].Get(), [this] {
        isMoving = false;
        idleVariantTimer = Draw(config->IdleVariantDurationMinMax);
    });
}

void IdleState::OnExit() { Context().StopCurrentMovement(); }

// --- Eat ---

void EatState::OnEnter() {
    ::ZooSite* site = Context().ContainingZooSite();
    int eatPointIndex = -1;
    // The trough may hold food while its points are taken. The change to PreHungry is nested and
    // has already left this state when it returns, so nothing may follow it here.
    if (!site || !site->ReserveEatPoint(eatPointIndex, eatReservation)) {
        ChangeState(AnimalStateType::PreHungry);
        return;
    }
    Context().BeginEat(eatPointIndex, [this] { ChangeState(AnimalStateType::Idle); });
}

void EatState::Update() { Context().UpdatePooSpawnBehavior(); }

void EatState::OnExit() {
    // The chain stops before the point is given back, or it could still consume food from a slot
    // another animal has reserved.
    Context().StopCurrentMovement();
    eatReservation.Dispose();
}

// An animal removed while eating gets no OnExit; its point would otherwise stay taken.
void EatState::OnDestroy() { eatReservation.Dispose(); }

// --- PreHungry ---

void PreHungryState::OnEnter() {
    ::ZooSite* site = Context().ContainingZooSite();
    Rx::Observable<ContainerState> arrivals = FoodArrivals(site);
    if (arrivals.IsValid()) {
        Ref<::ZooSite> watched = site;
        // Food already in the trough calls back at once, so ChangeState and OnExit may run before
        // Subscribe returns. The local holds the handle until it is clear that this state is still
        // current; stored in the member, it would outlast the OnExit meant to dispose it.
        Rx::Disposable subscription = arrivals.Subscribe([this, watched] {
            if (HasAvailableEatPoint(watched.Get())) ChangeState(AnimalStateType::Eat);
        });
        // Food already waiting took the animal straight to Eat, which left this state.
        if (Machine().CurrentState() != this) return;
        foodAvailableSubscription = std::move(subscription);
    }
    Context().BeginMoveToCage([this] { ChangeState(AnimalStateType::Hungry); });
}

void PreHungryState::OnExit() {
    Context().EnsurePooSpawnBehaviorPreLeavingCage();
    foodAvailableSubscription.Dispose();
}

void PreHungryState::OnDestroy() { foodAvailableSubscription.Dispose(); }

// --- Hungry ---

void HungryState::OnEnter() {
    // A successful check leaves the flag set as it changes to Eat; without this reset the next
    // hungry visit would ignore food.
    eatScheduled = false;
    Rx::Observable<ContainerState> arrivals = FoodArrivals(Context().ContainingZooSite());
    if (arrivals.IsValid())
        foodAvailableSubscription = arrivals.Subscribe([this] { OnFoodAvailable(); });
}

// Further trough changes are ignored while a check is pending. The random delay keeps animals
// waiting at one trough from rushing to it in the same frame.
void HungryState::OnFoodAvailable() {
    if (eatScheduled) return;
    eatScheduled = true;
    CancelEatCheck();
    eatCheck = Tweens::DelayedCall(
                   Random::Range(0.0f, MaxEatCheckDelay),
                   [this] {
                       // Looks again because the point may be gone after the delay. If two animals
                       // draw 0.4 and 1.1 seconds for one free point, the second finds none,
                       // clears the flag and waits for the next trough change.
                       if (HasAvailableEatPoint(Context().ContainingZooSite()))
                           ChangeState(AnimalStateType::Eat);
                       else
                           eatScheduled = false;
                   },
                   true)
                   .SetTarget(&Context());
}

void HungryState::CancelEatCheck() {
    eatCheck.Kill();
    eatCheck = Tween();
}

void HungryState::OnExit() {
    Context().EnsurePooSpawnBehaviorPreLeavingCage();
    foodAvailableSubscription.Dispose();
    CancelEatCheck();
}

// The pending call captures this state, so it must be killed before the machine frees it.
void HungryState::OnDestroy() {
    foodAvailableSubscription.Dispose();
    CancelEatCheck();
}

}  // namespace Faunel::Animal
