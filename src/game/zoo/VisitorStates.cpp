#include "game/zoo/VisitorStates.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/nav/NavAgent.h"
#include "engine/tween/Tweens.h"
#include "game/items/ItemContainer.h"
#include "game/persistence/AgentStateData.h"
#include "game/zoo/ZooSite.h"

namespace Faunel::Visitor {

using AnimationType = CharacterAnimationController::AnimationType;
using EmoteType = ThoughtBubbleController::EmoteType;

void IdleState::OnEnter() {
    VisitorController& visitor = Context();
    if (!visitor.ChooseNextZooSite()) {
        ChangeState(VisitorStateType::Checkout);
        return;
    }
    visitor.ShowGraphics();
    ChangeState(VisitorStateType::MoveToZooSite);
}

void MoveToZooSiteState::OnEnter() {
    VisitorController& visitor = Context();
    reachVisitPoint = false;
    visitor.ResetStuckTimer();
    if (visitor.CurrentVisitContext() && !visitor.MoveToZooSite()) GiveUp();
}

void MoveToZooSiteState::Update() {
    if (reachVisitPoint) return;
    VisitorController& visitor = Context();
    VisitorController::VisitContext* context = visitor.CurrentVisitContext();
    if (!context || !context->ZooSite() || !context->VisitPoint()) {
        GiveUp();
        return;
    }
    if (!visitor.IsDestinationReached()) {
        if (visitor.UpdateStuckTimer(Time::DeltaTime())) GiveUp();
        return;
    }
    reachVisitPoint = true;
    turn = Tweens::Rotate(visitor.GetTransform(), context->VisitPoint()->EulerAngles(), TurnSpeed,
                          RotateMode::Fast)
               .SetSpeedBased()
               .SetEase(Ease::Linear)
               .OnComplete([this] { ChangeState(VisitorStateType::ObserveZooSite); });
}

void MoveToZooSiteState::GiveUp() {
    VisitorController& visitor = Context();
    // No fee for a visit that never happened; the enclosure stays among the visited ones, so the
    // tour goes on elsewhere.
    visitor.DropVisitContext();
    ChangeState(VisitorStateType::Idle);
}

void MoveToZooSiteState::OnExit() { turn.Kill(); }

void MoveToZooSiteState::OnDestroy() { turn.Kill(); }

void ObserveZooSiteState::OnEnter() {
    VisitorController& visitor = Context();
    isSatisfyingVisit = true;
    visitTimer = visitor.Data() ? visitor.Data()->ZooSiteVisitDuration : 0.0f;
    VisitorController::VisitContext* context = visitor.CurrentVisitContext();
    ::ZooSite* zooSite = context ? context->ZooSite() : nullptr;
    if (!zooSite) return;  // the first frame ends the visit
    observeSubscriptions.Add(zooSite->SatisfyingVisitStateObservable().Subscribe(
        [this](bool satisfying) { OnSatisfyingVisitStateChanged(satisfying); }));
    observeSubscriptions.Add(zooSite->RegisterVisitorObservation());
}

void ObserveZooSiteState::Update() {
    VisitorController::VisitContext* context = Context().CurrentVisitContext();
    // An enclosure that went away in the middle of the visit ends it.
    if (visitTimer <= 0.0f || !context || !context->ZooSite()) {
        ChangeState(VisitorStateType::Idle);
        return;
    }
    if (isSatisfyingVisit) visitTimer -= Time::DeltaTime();
}

void ObserveZooSiteState::OnExit() {
    observeSubscriptions.Clear();
    Context().FinishZooSiteVisit();
}

void ObserveZooSiteState::OnDestroy() { observeSubscriptions.Clear(); }

void ObserveZooSiteState::OnSatisfyingVisitStateChanged(bool satisfying) {
    VisitorController& visitor = Context();
    isSatisfyingVisit = satisfying;
    if (satisfying) {
        visitor.SetThoughtBubbleEmote(EmoteType::Love);
        return;
    }
    VisitorController::VisitContext* context = visitor.CurrentVisitContext();
    ::ZooSite* zooSite = context ? context->ZooSite() : nullptr;
    if (zooSite && zooSite->IsSomeAnimalVisible()) {
        const ItemContainer* poo = zooSite->PooContainer();
        visitor.SetThoughtBubbleEmote(poo && !poo->IsEmpty() ? EmoteType::Poo : EmoteType::Angry);
    } else {
        visitor.SetThoughtBubbleAnimalMissing();
    }
    visitor.PlayAnimation(Random::Value() > 0.5f ? AnimationType::Angry1 : AnimationType::Angry2);
}

void CheckoutState::OnEnter() {
    VisitorController& visitor = Context();
    visitor.ResetStuckTimer();
    stuckAvoidanceActive = false;
    if (visitor.GetCheckoutMoney() <= 0) {
        ChangeState(VisitorStateType::Leave);
        return;
    }
    // A refused way counts as standing still: the visitor pays after the stuck time.
    visitor.MoveToCheckout();
}

void CheckoutState::Update() {
    VisitorController& visitor = Context();
    if (visitor.IsDestinationReached()) {
        DoCheckout();
        return;
    }
    if (visitor.UpdateStuckTimer(Time::DeltaTime())) {
        DoCheckout();
        return;
    }
    if (!stuckAvoidanceActive &&
        visitor.StuckTimer() <= VisitorController::StuckAvoidanceThreshold) {
        stuckAvoidanceActive = true;
        // Taking precedence: the others now give way to this one.
        if (NavAgent* agent = visitor.Agent())
            agent->SetAvoidancePriority(Random::Range(0, agent->AvoidancePriority()));
    }
}

void CheckoutState::DoCheckout() {
    Context().PerformCheckout();
    ChangeState(VisitorStateType::Leave);
}

void LeaveState::OnEnter() {
    VisitorController& visitor = Context();
    visitor.ResetStuckTimer();
    noWayOut = !visitor.MoveToGate();
}

void LeaveState::Update() {
    VisitorController& visitor = Context();
    if (noWayOut || visitor.IsDestinationReached() || visitor.UpdateStuckTimer(Time::DeltaTime()))
        visitor.Vanish();
}

}  // namespace Faunel::Visitor
