/*
 * Carries a visitor's shared data and actions, while the state machine built in Awake decides when
 * to use them. A visit starts by drawing an unvisited enclosure and reserving a slot there, held
 * in the visit context; finishing it adds the enclosure's fee to a running sum, which the checkout
 * turns into money. The walking methods report whether a way was accepted, and arrival and
 * standing still are polled separately. Removal at any moment gives the reserved slot back.
 */
#include "game/zoo/VisitorController.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/config/GameplayConfig.h"
#include "game/config/ZoneConfig.h"
#include "game/foundation/RunTally.h"
#include "game/persistence/AgentStateData.h"
#include "game/persistence/GameplayData.h"
#include "game/player/WalkgridHelper.h"
#include "game/services/SoundPlayer.h"
#include "game/sites/CheckoutSite.h"
#include "game/world/GameplayInterfaces.h"
#include "game/zoo/VisitorStates.h"
#include "game/zoo/ZooSite.h"

namespace Faunel::Visitor {

namespace {

// A refused way leaves the agent standing rather than holding on to its last arrival, which
// would otherwise pass for having reached the new place.
bool WalkTo(NavAgent& agent, const glm::vec3& point) {
    if (agent.SetDestination(point)) return true;
    agent.ResetPath();
    return false;
}

// Null without a manager or when its checkout is of another kind; callers handle both alike.
CheckoutSite* Checkout() {
    IGameplayManager* manager = IGameplayManager::Instance();
    return manager ? dynamic_cast<CheckoutSite*>(manager->CheckoutSite()) : nullptr;
}

}  // namespace

std::unique_ptr<VisitorStateMachine::StateBase> VisitorStateMachine::CreateState(
    VisitorStateType stateType) {
    switch (stateType) {
        case VisitorStateType::Idle:
            return std::make_unique<IdleState>(*this);
        case VisitorStateType::MoveToZooSite:
            return std::make_unique<MoveToZooSiteState>(*this);
        case VisitorStateType::ObserveZooSite:
            return std::make_unique<ObserveZooSiteState>(*this);
        case VisitorStateType::Checkout:
            return std::make_unique<CheckoutState>(*this);
        case VisitorStateType::Leave:
            return std::make_unique<LeaveState>(*this);
    }
    // A null state makes ChangeState return without leaving the current one.
    return nullptr;
}

void VisitorController::Awake() {
    run->agent = GetComponent<NavAgent>();
    if (!run->agent)
        Log::Error("VisitorController: '" + GetGameObject()->Name() +
                   "' has no navigation agent; it cannot walk");
    // The visitor stays unseen until ShowGraphics is called.
    if (GameObject* graphics = graphicsRoot.Get()) graphics->SetActive(false);

    IGameplayManager* manager = IGameplayManager::Instance();
    const GameplayConfig* config = manager ? manager->Config() : nullptr;
    if (config) {
        run->visitorConfigGroup = &config->Visitor;
        run->config = config->Visitor.GetItem(type);
    }
    if (!run->config)
        Log::Warning("VisitorController: no visitor record of type " +
                     std::string(EnumToString(type)) + "; '" + GetGameObject()->Name() +
                     "' pays at the default profit and plans the default visits");
    if (Faunel::Data::GameplayData* data = manager ? manager->Data() : nullptr) {
        // Set before subscribing, because the handler reads the data and the agent and may be
        // called during Subscribe.
        run->data = data->GetVisitorStateData(type);
        Ref<VisitorController> self = this;
        run->stateSubscription = run->data->ObservableState().Subscribe([self](Rx::Unit) {
            if (VisitorController* visitor = self.Get()) visitor->OnStateDataChanged();
        });
    }

    // A pair of {1, 3} draws from Range(1, 4) and gives 1, 2 or 3; {2, 2} takes its x, 2, without
    // a draw.
    const glm::ivec2 visits = run->config ? run->config->ZooSiteVisitCountMinMax : glm::ivec2{1, 3};
    // Both ends included; a reversed pair plans its lower end.
    run->plannedZooSiteVisitCount =
        visits.y > visits.x ? Random::Range(visits.x, visits.y + 1) : visits.x;
    // The constructor builds no state yet; the first one is made in Start, when the config, agent
    // and visit plan above are ready.
    run->stateMachine = std::make_unique<VisitorStateMachine>(*this);
    run->accumulatedVisitFee = 0.0f;
}

void VisitorController::Start() {
    if (run->stateMachine) run->stateMachine->Start();
}

void VisitorController::Update() {
    if (NavAgent* navAgent = run->agent.Get()) {
        const glm::vec3 velocity = navAgent->Velocity();
        // The squared speed is compared, so 0.0001 means 0.01 units per second; slower drifting
        // counts as standing. The animation follows the velocity found before the state machine
        // acts in this frame.
        PlayAnimation(glm::dot(velocity, velocity) > 0.0001f
                          ? CharacterAnimationController::AnimationType::Walk
                          : CharacterAnimationController::AnimationType::Idle);
    }
    if (run->stateMachine) run->stateMachine->Update();
}

void VisitorController::OnDestroy() {
    // The current state's OnDestroy runs while the visit context and the agent are still in place;
    // the context goes afterwards.
    if (run->stateMachine) run->stateMachine->Destroy();
    run->stateMachine.reset();
    // A visitor removed in the middle of a visit frees its point.
    DropVisitContext();
    run->stateSubscription.Dispose();
}

VisitorStateType VisitorController::State() const {
    // Before Awake and after OnDestroy there is no machine, and the answer is Idle.
    return run->stateMachine ? run->stateMachine->CurrentStateType() : VisitorStateType::Idle;
}

bool VisitorController::ChooseNextZooSite() {
    // Counts enclosures chosen, not visits finished. With 2 planned, sizes 0 and 1 pass and size 2
    // ends the tour, even if one of the visits was dropped halfway.
    if (static_cast<int>(run->visitedZooSites.size()) >= run->plannedZooSiteVisitCount)
        return false;
    IGameplayManager* manager = IGameplayManager::Instance();
    if (!manager) return false;
    std::vector<Site*> visited;
    visited.reserve(run->visitedZooSites.size());
    // An enclosure that no longer exists is left out of this list but still counts towards the
    // plan above.
    for (const Ref<::ZooSite>& zooSite : run->visitedZooSites)
        if (::ZooSite* site = zooSite.Get()) visited.push_back(site);
    auto* zooSite = dynamic_cast<::ZooSite*>(manager->GetRandomUnvisitedZooSite(visited));
    if (!zooSite) return false;
    ::Transform* visitPoint = nullptr;
    Rx::Disposable reservation;
    // A refused slot leaves the visited list untouched, so the same enclosure can be drawn again
    // on a later call.
    if (!zooSite->ReserveVisitSlot(visitPoint, reservation)) return false;
    run->visitedZooSites.emplace_back(zooSite);
    // The context takes over the reservation, which keeps the slot until FinishZooSiteVisit or
    // DropVisitContext disposes it.
    run->currentVisitContext =
        std::make_unique<VisitContext>(zooSite, visitPoint, std::move(reservation));
    return true;
}

void VisitorController::ShowGraphics() {
    if (GameObject* graphics = graphicsRoot.Get()) graphics->SetActive(true);
}

bool VisitorController::MoveToZooSite() {
    VisitContext* context = run->currentVisitContext.get();
    NavAgent* navAgent = run->agent.Get();
    if (!context || !context->VisitPoint() || !navAgent) return false;
    // The bubble changes after the way is accepted; on a false return it still shows what it did
    // before.
    if (!WalkTo(*navAgent, context->VisitPoint()->Position())) return false;
    SetThoughtBubbleVisitingZoo();
    return true;
}

bool VisitorController::MoveToCheckout() {
    CheckoutSite* checkout = Checkout();
    ::Transform* point = checkout ? checkout->CheckoutPoint() : nullptr;
    NavAgent* navAgent = run->agent.Get();
    if (!point || !navAgent) return false;
    if (!WalkTo(*navAgent, point->Position())) return false;
    SetThoughtBubbleCheckout(checkout->Config() ? checkout->Config()->Icon : std::string());
    return true;
}

bool VisitorController::MoveToGate() {
    IGameplayManager* manager = IGameplayManager::Instance();
    ::Transform* gate = manager ? manager->GatePoint() : nullptr;
    NavAgent* navAgent = run->agent.Get();
    // Set before the checks, so the visitor shows the emote even when no way to the gate is found,
    // unlike the other two walks.
    SetThoughtBubbleEmote(ThoughtBubbleController::EmoteType::Happy);
    if (!gate || !navAgent) return false;
    return WalkTo(*navAgent, gate->Position());
}

void VisitorController::FinishZooSiteVisit() {
    VisitContext* context = run->currentVisitContext.get();
    if (!context) return;
    // The fee is read while the context still holds the enclosure. If the enclosure is gone, the
    // visit adds nothing, but the context is cleared all the same.
    if (::ZooSite* zooSite = context->ZooSite())
        run->accumulatedVisitFee += zooSite->GetVisitFeeMultiplier();
    context->Dispose();
    run->currentVisitContext.reset();
}

// Ends a visit without adding its fee. Does nothing without a context, so OnDestroy can call it
// whether or not a visit is under way.
void VisitorController::DropVisitContext() {
    if (run->currentVisitContext) run->currentVisitContext->Dispose();
    run->currentVisitContext.reset();
}

// Missing records fall back to neutral factors of 1 and the group's default ticket price, so a sum
// comes out even without a manager.
int VisitorController::GetCheckoutMoney() const {
    IGameplayManager* manager = IGameplayManager::Instance();
    const float profit = run->config ? run->config->ProfitMultiplier : 1.0f;
    const float ticket =
        static_cast<float>(run->visitorConfigGroup ? run->visitorConfigGroup->BaseTicketPrice
                                                   : VisitorConfigGroup{}.BaseTicketPrice);
    float boost = 1.0f;
    if (manager && manager->BuffXIncomeState() && manager->Config())
        boost = manager->Config()->Buff.IncomeMultiplier;
    const ZoneConfig* zone = manager ? manager->CurrentZoneConfig() : nullptr;
    const int zoneMultiplier = zone ? zone->IncomeMultipler : 1;
    const float product = profit * (run->accumulatedVisitFee * ticket) * boost;
    // The fraction is cut before the zone multiplier applies. Profit 1.5, fees 2.5, ticket 5 and
    // boost 1 make 18.75, cut to 18; a zone multiplier of 2 then gives 36, where cutting last
    // would give 37.
    return zoneMultiplier * static_cast<int>(std::trunc(product));
}

void VisitorController::PerformCheckout() {
    const int money = GetCheckoutMoney();
    if (CheckoutSite* checkout = Checkout()) {
        checkout->AddMoney(money, GetTransform()->Position());
    } else {
        Log::Warning("VisitorController: no checkout to pay " + std::to_string(money) + " at");
        // Leaves before the paid flag, the sound and the tallies, so an unpaid visitor is not
        // counted as having paid.
        return;
    }
    SoundPlayer::Instance().Shot(TYPE_SOUND::CashRegister);
    run->paid = true;
    RunTally::Add("visitorsPaid");
    RunTally::Add("moneyPaidAtCheckout", money);
}

void VisitorController::SetThoughtBubbleVisitingZoo() {
    VisitContext* context = run->currentVisitContext.get();
    ::ZooSite* zooSite = context ? context->ZooSite() : nullptr;
    ThoughtBubbleController* bubble = thoughtBubbleController.Get();
    if (!bubble) return;
    // Without an enclosure or its record the bubble keeps its former icon but is shown anyway.
    if (zooSite && zooSite->Config()) bubble->SetIcon(zooSite->Config()->Icon, false);
    bubble->SetVisibility(true);
}

// Uses the same icon as the walk to the enclosure; the question mark alone tells the two apart.
void VisitorController::SetThoughtBubbleAnimalMissing() {
    VisitContext* context = run->currentVisitContext.get();
    ::ZooSite* zooSite = context ? context->ZooSite() : nullptr;
    ThoughtBubbleController* bubble = thoughtBubbleController.Get();
    if (!bubble) return;
    if (zooSite && zooSite->Config()) bubble->SetIcon(zooSite->Config()->Icon, true);
    bubble->SetVisibility(true);
}

void VisitorController::SetThoughtBubbleCheckout(const std::string& icon) {
    ThoughtBubbleController* bubble = thoughtBubbleController.Get();
    if (!bubble) return;
    bubble->SetIcon(icon, false);
    bubble->SetVisibility(true);
}

void VisitorController::SetThoughtBubbleEmote(ThoughtBubbleController::EmoteType emote) {
    ThoughtBubbleController* bubble = thoughtBubbleController.Get();
    if (!bubble) return;
    // An emote without a sprite leaves the old icon in place, and the bubble still appears.
    bubble->SetEmoteIcon(emote);
    bubble->SetVisibility(true);
}

void VisitorController::PlayAnimation(CharacterAnimationController::AnimationType animation) {
    if (CharacterAnimationController* controller = animationController.Get())
        controller->PlayAnimation(animation, false);
}

// False without an agent, so a visitor that cannot walk does not pass for having arrived.
bool VisitorController::IsDestinationReached() const {
    const NavAgent* navAgent = run->agent.Get();
    return navAgent && WalkgridHelper::IsDestinationReached(navAgent);
}

bool VisitorController::UpdateStuckTimer(float deltaTime) {
    const NavAgent* navAgent = run->agent.Get();
    // Walking on: nothing to count. An agent without a way (refused, or dropped when the surface
    // was rebuilt) counts as standing still.
    if (navAgent && navAgent->HasDestination()) {
        const glm::vec3 velocity = navAgent->Velocity();
        // Walking pauses the count but does not refill it: stops of 1 and 2 seconds take 3 seconds
        // off in total. A moving visitor gets false even if the timer has already run out.
        if (glm::dot(velocity, velocity) >= StuckSpeedSquared) return false;
    }
    run->stuckTimer -= deltaTime;
    // Stays true on later calls while the visitor stands, since nothing here sets the timer back.
    return run->stuckTimer <= 0.0f;
}

// The cleanup, including the release of a reserved slot, follows in OnDestroy.
void VisitorController::Vanish() { Object::Destroy(GetGameObject()); }

// Applies the speed held in the state data to the agent; without an agent or data there is nothing
// to update.
void VisitorController::OnStateDataChanged() {
    NavAgent* navAgent = run->agent.Get();
    if (navAgent && run->data) navAgent->SetSpeed(run->data->MovementSpeed);
}

}  // namespace Faunel::Visitor
