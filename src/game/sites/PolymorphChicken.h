#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/routine/RoutineHandle.h"
#include "engine/rx/Disposable.h"
#include "game/animation/AnimalAnimationType.h"
#include "game/foundation/TweenSequenceExecutor.h"
#include "game/items/PickupableItem.h"

class Routine;

// The life of one chicken of a chicken run: an egg on its nest, then a chicken that wanders
// between its idle points until someone picks it up, when it turns into a piece of chicken meat
// in the carrier's hands. A chicken made anywhere but by a run (a shelf, a machine) is meat from
// the start.
class PolymorphChicken final : public Component {
public:
    enum class State : int32_t { Egg = 0, Chicken = 1, ChickenMeat = 2 };
    using ChickenAction = std::function<void(PolymorphChicken*)>;

    static constexpr float HatchStartScale = 0.2f;
    static constexpr float HatchDuration = 0.5f;
    static constexpr float TurnSpeed = 360.0f;
    static constexpr float WalkSpeed = 2.0f;
    static constexpr float EatDelay = 1.0f;

    PolymorphChicken() = default;
    PolymorphChicken(const PolymorphChicken&) = default;

    int ID() const { return run->id; }
    State CurrentState() const { return run->state; }
    int CurrentIdlePointIndex() const { return run->currentIdlePointIndex; }
    ::PickupableItem* PickupableItem() const { return pickupableItem.Get(); }

    // Given by the run right after it makes the chicken: its place, where it hatches and
    // wanders, and who hears of the hatching and the pick-up. The chicken moves under
    // `containerRoot`.
    void Initialize(int id, ::Transform* containerRoot, ::Transform* eggPoint,
                    const std::vector<Ref<::Transform>>& wanderPoints,
                    ChickenAction eggHatchedAction, ChickenAction pickedUpAction);
    void ChangeState(State state);
    // Walks on to another wander point (the same one when there is only one).
    void NextWanderCycle();
    void StopCurrentMovement();
    void PlayAnimation(AnimalAnimationType type);

    void Start() override;
    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        a("wanderCycleDuration", wanderCycleDuration);
        a("eggHatchDuration", eggHatchDuration);
        a("animalAnimator", animalAnimator);
        a("eggRoot", eggRoot);
        a("chickenRoot", chickenRoot);
        a("chickenMeatRoot", chickenMeatRoot);
        a("pickupableItem", pickupableItem);
        a("poofFX", poofFX);
    }

private:
    Routine LifeRoutine();
    TweenGenerator WanderSequence(Ref<::Transform> target);
    void OnPickedUp();

    float wanderCycleDuration = 6.0f;
    float eggHatchDuration = 3.0f;
    Ref<IAnimationPlayer> animalAnimator;
    Ref<GameObject> eggRoot;
    Ref<GameObject> chickenRoot;
    Ref<GameObject> chickenMeatRoot;
    Ref<::PickupableItem> pickupableItem;
    Ref<GameObject> poofFX;

    struct Runtime {
        bool initialized = false;
        int id = 0;
        Ref<::Transform> eggPoint;
        std::vector<Ref<::Transform>> wanderPoints;
        ChickenAction eggHatchedAction;
        ChickenAction pickedUpAction;
        Ref<::Transform> chickenTransform;
        int currentIdlePointIndex = 0;
        TweenSequenceExecutor runningSequence;
        State state = State::Egg;
        RoutineHandle life;
        Rx::Disposable pickedUp;
    };
    PerInstance<Runtime> run;
};
