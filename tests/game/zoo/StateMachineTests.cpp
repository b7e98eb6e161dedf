/*
 * Checks the generic state machine with a small agent whose states write each call they receive
 * into a shared list. A state reaches that list through the machine's context, so the order of
 * enter, update, exit and destroy can be compared as plain strings, while a subscriber collects
 * the published types. States are built on first use and kept, which the machine's build counter
 * makes visible.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/zoo/StateMachine.h"

// The agents' state machine: when states are entered and left, and what observers hear.
namespace {

enum class Phase { First, Second, Third };

// Serves as the context shared by all states of one machine, so it has to outlive that machine.
struct Agent {
    std::vector<std::string> calls;
    bool hopFromSecondToThird = false;
};

class AgentMachine;
using Base = Faunel::StateMachine::StateMachine<Agent, Phase>;

class PhaseState final : public Base::StateBase {
public:
    PhaseState(Base& machine, Phase phase) : StateBase(machine), phase(phase) {}
    Phase StateType() const override { return phase; }
    void OnEnter() override {
        ++visits;
        Log("enter");
        // Changes state while the outer change to Second is still running, which is the nested
        // case one of the tests looks at.
        if (phase == Phase::Second && Context().hopFromSecondToThird) ChangeState(Phase::Third);
    }
    void Update() override { Log("update"); }
    void OnExit() override { Log("exit"); }
    void OnDestroy() override { Log("destroy"); }
    int visits = 0;

private:
    void Log(const char* what) {
        Context().calls.push_back(std::string(what) + " " +
                                  std::to_string(static_cast<int>(phase)));
    }
    Phase phase;
};

class AgentMachine final : public Base {
public:
    using Base::Base;
    // Counts calls to CreateState; a state that is reused leaves it unchanged.
    int built = 0;

protected:
    std::unique_ptr<StateBase> CreateState(Phase phase) override {
        ++built;
        return std::make_unique<PhaseState>(*this, phase);
    }
};

struct Heard {
    // Stands before the subscription so that it exists when the current type is replayed inside
    // Subscribe.
    std::vector<Phase> types;
    Rx::Disposable subscription;
    explicit Heard(const Rx::Observable<Phase>& stream)
        : subscription(stream.Subscribe([this](Phase p) { types.push_back(p); })) {}
};

using Calls = std::vector<std::string>;

TEST(StateMachine, AnObserverBeforeStartHearsTheInitialTypeThenAgainWhenItIsEntered) {
    Agent agent;
    AgentMachine machine(agent, Phase::First);
    Heard heard(machine.StateTypeObservable());
    EXPECT_EQ(heard.types, std::vector<Phase>{Phase::First});
    EXPECT_EQ(machine.CurrentState(), nullptr);
    EXPECT_TRUE(agent.calls.empty()) << "nothing is built before Start";
    machine.Start();
    EXPECT_EQ(heard.types, (std::vector<Phase>{Phase::First, Phase::First}));
    machine.Update();
    EXPECT_EQ(agent.calls, (Calls{"enter 0", "update 0"}));
}

TEST(StateMachine, ChangingToTheCurrentTypeExitsEntersAndPublishesAgain) {
    Agent agent;
    AgentMachine machine(agent, Phase::First);
    machine.Start();
    Heard heard(machine.StateTypeObservable());
    machine.ChangeState(Phase::First);
    EXPECT_EQ(agent.calls, (Calls{"enter 0", "exit 0", "enter 0"}));
    // The first entry is the replay at subscription, the second comes from the change itself.
    EXPECT_EQ(heard.types, (std::vector<Phase>{Phase::First, Phase::First}));
    EXPECT_EQ(machine.built, 1);
}

TEST(StateMachine, AChangeInsideOnEnterEndsInTheSecondStateHeardTwiceAndTheFirstNever) {
    Agent agent;
    agent.hopFromSecondToThird = true;
    AgentMachine machine(agent, Phase::First);
    machine.Start();
    Heard heard(machine.StateTypeObservable());
    // Drops the replayed First, so that only what the change publishes is left.
    heard.types.clear();
    machine.ChangeState(Phase::Second);
    EXPECT_EQ(machine.CurrentStateType(), Phase::Third);
    // The inner change publishes Third; the outer one then resumes after OnEnter and publishes the
    // type that is current by then, which is Third again.
    EXPECT_EQ(heard.types, (std::vector<Phase>{Phase::Third, Phase::Third}));
    EXPECT_EQ(agent.calls, (Calls{"enter 0", "exit 0", "enter 1", "exit 1", "enter 2"}));
}

TEST(StateMachine, LeavingAndComingBackReusesTheSameStateObject) {
    Agent agent;
    AgentMachine machine(agent, Phase::First);
    machine.Start();
    auto* first = dynamic_cast<PhaseState*>(machine.CurrentState());
    machine.ChangeState(Phase::Second);
    machine.ChangeState(Phase::First);
    EXPECT_EQ(machine.CurrentState(), first);
    EXPECT_EQ(first->visits, 2);
    // One object for each of the two phases used; coming back to First built nothing.
    EXPECT_EQ(machine.built, 2);
}

TEST(StateMachine, DestroyCallsOnDestroyOfTheCurrentStateOnlyAndEndsTheStreamQuietly) {
    Agent agent;
    AgentMachine machine(agent, Phase::First);
    machine.Start();
    machine.ChangeState(Phase::Second);
    Heard heard(machine.StateTypeObservable());
    // Forgets the calls from the setup, so a destroy call on the state left earlier would stand
    // out.
    agent.calls.clear();
    machine.Destroy();
    EXPECT_EQ(agent.calls, (Calls{"destroy 1"}));
    // Second is the replay at subscription; Destroy itself publishes no further type.
    EXPECT_EQ(heard.types, std::vector<Phase>{Phase::Second});
}

}  // namespace
