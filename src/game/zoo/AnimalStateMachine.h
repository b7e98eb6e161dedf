#pragma once

#include <memory>

#include "engine/rx/Disposable.h"
#include "engine/tween/Tween.h"
#include "game/zoo/AnimalController.h"
#include "game/zoo/StateMachine.h"

namespace Faunel::Animal {

// The hunger cycle: Idle (wandering for the stamina's time) -> Eat (reserve a trough slot,
// walk there, eat) -> Idle ...; when the trough has nothing at the end of the stamina, or every
// fed slot is taken: PreHungry (walking to the cage) -> Hungry (hidden in it) -> Eat as soon as
// food is there.
class AnimalStateMachine final
    : public Faunel::StateMachine::StateMachine<AnimalController, AnimalStateType> {
public:
    using Base = Faunel::StateMachine::StateMachine<AnimalController, AnimalStateType>;

    AnimalStateMachine(AnimalController& context, AnimalStateType initialStateType)
        : Base(context, initialStateType) {}

protected:
    std::unique_ptr<StateBase> CreateState(AnimalStateType stateType) override;
};

class IdleState final : public AnimalStateMachine::StateBase {
public:
    explicit IdleState(AnimalStateMachine& machine);

    AnimalStateType StateType() const override { return AnimalStateType::Idle; }
    void OnEnter() override;
    void Update() override;
    void OnExit() override;
    void OnDestroy() override {}

    int CurrentIdlePointIndex() const { return currentIdlePointIndex; }
    bool IsMoving() const { return isMoving; }

private:
    void BeginWander();

    const AnimalConfig* config;
    float staminaTimer = 0.0f;
    float wanderIdleTimer = 0.0f;
    float idleVariantTimer = 0.0f;
    int currentIdlePointIndex = 0;
    bool isMoving = false;
};

class EatState final : public AnimalStateMachine::StateBase {
public:
    using AnimalStateMachine::StateBase::StateBase;

    AnimalStateType StateType() const override { return AnimalStateType::Eat; }
    void OnEnter() override;
    void Update() override;
    void OnExit() override;
    void OnDestroy() override;

private:
    Rx::Disposable eatReservation;
};

class PreHungryState final : public AnimalStateMachine::StateBase {
public:
    using AnimalStateMachine::StateBase::StateBase;

    AnimalStateType StateType() const override { return AnimalStateType::PreHungry; }
    void OnEnter() override;
    void Update() override {}
    void OnExit() override;
    void OnDestroy() override;

private:
    Rx::Disposable foodAvailableSubscription;
};

class HungryState final : public AnimalStateMachine::StateBase {
public:
    // The longest wait before a hungry animal notices food.
    static constexpr float MaxEatCheckDelay = 2.0f;

    using AnimalStateMachine::StateBase::StateBase;

    AnimalStateType StateType() const override { return AnimalStateType::Hungry; }
    void OnEnter() override;
    void Update() override {}
    void OnExit() override;
    void OnDestroy() override;

    bool IsEatScheduled() const { return eatScheduled; }

private:
    void OnFoodAvailable();
    void CancelEatCheck();

    Rx::Disposable foodAvailableSubscription;
    Tween eatCheck;
    bool eatScheduled = false;
};

}  // namespace Faunel::Animal
