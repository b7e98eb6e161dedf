#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavAgent.h"
#include "engine/rx/Disposable.h"
#include "game/config/ConfigEnums.h"
#include "game/player/CharacterAnimationController.h"
#include "game/zoo/StateMachine.h"
#include "game/zoo/ThoughtBubbleController.h"
#include "game/zoo/ZooSite.h"

struct VisitorConfig;
struct VisitorConfigGroup;
namespace Faunel::Data {
class VisitorStateData;
}

namespace Faunel::Visitor {

enum class VisitorStateType : int32_t {
    Idle = 0,
    MoveToZooSite = 1,
    ObserveZooSite = 2,
    Checkout = 3,
    Leave = 4
};

class VisitorController;

class VisitorStateMachine final
    : public StateMachine::StateMachine<VisitorController, VisitorStateType> {
public:
    explicit VisitorStateMachine(VisitorController& visitor)
        : StateMachine(visitor, VisitorStateType::Idle) {}

protected:
    std::unique_ptr<StateBase> CreateState(VisitorStateType stateType) override;
};

// A paying guest: placed at the gate by the visitor schedule, it picks a few enclosures at random,
// walks to a free visit point at each and watches while the enclosure is clean and shows an
// animal, walks to the checkout and pays for what it saw, then walks back to the gate and goes.
// The bubble over its head tells where it is heading and how it likes what it sees.
class VisitorController final : public Component {
public:
    // Standing still this long on the way somewhere (blocked, or its way lost when the walkable
    // surface was rebuilt), a visitor gives up that walk: a visit is skipped, the checkout pays
    // anyway, the way out ends at once. Nobody stands in the zoo forever.
    static constexpr float StuckTimerDuration = 15.0f;
    static constexpr float StuckAvoidanceThreshold = 12.0f;
    static constexpr float StuckSpeedSquared = 0.01f;

    // The enclosure being visited, the visit point reserved there and its reservation; disposing
    // it frees the point.
    class VisitContext {
    public:
        VisitContext(::ZooSite* zooSite, ::Transform* visitPoint, Rx::Disposable reservation)
            : zooSite(zooSite), visitPoint(visitPoint), visitReservation(std::move(reservation)) {}
        ::ZooSite* ZooSite() const { return zooSite.Get(); }
        ::Transform* VisitPoint() const { return visitPoint.Get(); }
        void Dispose() { visitReservation.Dispose(); }

    private:
        Ref<::ZooSite> zooSite;
        Ref<::Transform> visitPoint;
        Rx::Disposable visitReservation;
    };

    VisitorType type = VisitorType::Single;
    Ref<GameObject> graphicsRoot;
    Ref<CharacterAnimationController> animationController;
    Ref<ThoughtBubbleController> thoughtBubbleController;

    template <class A>
    void Describe(A& a) {
        a("type", type);
        a("graphicsRoot", graphicsRoot);
        a("animationController", animationController);
        a("thoughtBubbleController", thoughtBubbleController);
    }

    VisitorType Type() const { return type; }
    const VisitorConfig* Config() const { return run->config; }
    Faunel::Data::VisitorStateData* Data() const { return run->data.get(); }
    int PlannedZooSiteVisitCount() const { return run->plannedZooSiteVisitCount; }
    VisitContext* CurrentVisitContext() const { return run->currentVisitContext.get(); }
    NavAgent* Agent() const { return run->agent.Get(); }
    VisitorStateType State() const;
    float AccumulatedVisitFee() const { return run->accumulatedVisitFee; }
    // Whether this visitor has paid at the checkout (for the run's counts).
    bool HasPaid() const { return run->paid; }

    bool ChooseNextZooSite();
    void ShowGraphics();
    // Each sets the agent's destination and the bubble; false when the way there is refused.
    bool MoveToZooSite();
    bool MoveToCheckout();
    bool MoveToGate();
    void FinishZooSiteVisit();
    // Ends the current visit without its fee (the point is freed).
    void DropVisitContext();
    int GetCheckoutMoney() const;
    void PerformCheckout();
    void SetThoughtBubbleVisitingZoo();
    void SetThoughtBubbleAnimalMissing();
    void SetThoughtBubbleCheckout(const std::string& icon);
    void SetThoughtBubbleEmote(ThoughtBubbleController::EmoteType emote);
    void PlayAnimation(CharacterAnimationController::AnimationType type);
    bool IsDestinationReached() const;
    // True once the agent has stood still (or lost its way) for the stuck time since the last
    // call to ResetStuckTimer; also counts the time down.
    bool UpdateStuckTimer(float deltaTime);
    void ResetStuckTimer() { run->stuckTimer = StuckTimerDuration; }
    float StuckTimer() const { return run->stuckTimer; }
    void Vanish();
    void OnStateDataChanged();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Runtime {
        const VisitorConfig* config = nullptr;
        const VisitorConfigGroup* visitorConfigGroup = nullptr;
        std::shared_ptr<Faunel::Data::VisitorStateData> data;
        int plannedZooSiteVisitCount = 0;
        std::unique_ptr<VisitContext> currentVisitContext;
        Ref<NavAgent> agent;
        std::unique_ptr<VisitorStateMachine> stateMachine;
        std::vector<Ref<::ZooSite>> visitedZooSites;
        float accumulatedVisitFee = 0.0f;
        float stuckTimer = StuckTimerDuration;
        bool paid = false;
        Rx::Disposable stateSubscription;
    };
    PerInstance<Runtime> run;
};

}  // namespace Faunel::Visitor
