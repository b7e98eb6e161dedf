#pragma once

#include <map>
#include <memory>

#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"

namespace Faunel::StateMachine {

// The behaviour of one agent (an animal, a visitor, a member of staff) as a small state machine:
// one state object per state type, built on first use and kept for the machine's life (so a
// state's fields keep their values between visits unless its OnEnter resets them). The agent
// builds its machine as it is created, calls Start before its first frame, Update once a frame and
// Destroy as it goes. A concrete machine only says which state to build for each type.
//
// A change requested inside OnEnter runs at once, nested inside the outer one: observers never see
// the state that was left during its own OnEnter, and see the final type twice.
template <class TContext, class TStateType>
class StateMachine {
public:
    class StateBase {
    public:
        explicit StateBase(StateMachine& machine) : machine(machine) {}
        virtual ~StateBase() = default;
        StateBase(const StateBase&) = delete;
        StateBase& operator=(const StateBase&) = delete;

        virtual TStateType StateType() const = 0;
        virtual void OnEnter() = 0;
        virtual void Update() = 0;
        virtual void OnExit() = 0;
        virtual void OnDestroy() = 0;

    protected:
        StateMachine& Machine() const { return machine; }
        TContext& Context() const { return machine.Context(); }
        void ChangeState(TStateType stateType) { machine.ChangeState(stateType); }

    private:
        StateMachine& machine;
    };

    StateMachine(TContext& context, TStateType initialStateType)
        : context(context),
          currentStateType(initialStateType),
          stateTypeSubject(initialStateType) {}
    virtual ~StateMachine() = default;
    StateMachine(const StateMachine&) = delete;
    StateMachine& operator=(const StateMachine&) = delete;

    TContext& Context() const { return context; }
    StateBase* CurrentState() const { return currentState; }
    TStateType CurrentStateType() const { return currentStateType; }
    // Replays the current type to each new subscriber, then every change (also to the same type).
    Rx::Observable<TStateType> StateTypeObservable() const {
        return stateTypeSubject.AsObservable();
    }

    // Builds and enters the initial state.
    void Start() { ChangeState(currentStateType); }
    void Update() {
        if (currentState) currentState->Update();
    }
    void ChangeState(TStateType stateType) {
        auto found = statesLookup.find(stateType);
        if (found == statesLookup.end())
            found = statesLookup.emplace(stateType, CreateState(stateType)).first;
        StateBase* next = found->second.get();
        if (!next) return;  // a type the machine does not know is never requested
        if (currentState) currentState->OnExit();
        currentState = next;
        currentStateType = next->StateType();
        next->OnEnter();
        stateTypeSubject.OnNext(currentStateType);
    }
    // The observable ends without a word to its subscribers; the current state's OnDestroy runs.
    virtual void Destroy() {
        stateTypeSubject = Rx::BehaviorSubject<TStateType>(currentStateType);
        if (currentState) currentState->OnDestroy();
    }

protected:
    virtual std::unique_ptr<StateBase> CreateState(TStateType stateType) = 0;

private:
    TContext& context;
    StateBase* currentState = nullptr;
    TStateType currentStateType;
    Rx::BehaviorSubject<TStateType> stateTypeSubject;
    std::map<TStateType, std::unique_ptr<StateBase>> statesLookup;
};

}  // namespace Faunel::StateMachine
