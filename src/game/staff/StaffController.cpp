/*
 * Holds what the staff kinds share: setup from a staff site, upgrades, the standby cycle,
 * temporary hire, walking and emptying the hand into a bin. Awake finds the agent, and Initialize
 * then needs it to place the body and connects config, saved state and hand. Walks start through
 * MoveToPosition or MoveToPointAndRotate, which record in walkRefused and walkTracked how the walk
 * began; IsDestinationReached and IsWalkGivenUp read those flags later. Standby is requested by a
 * flag that idle states check on entry, and DoIdle clears it.
 */
#include "game/staff/StaffController.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/config/GameplayConfig.h"
#include "game/config/StaffConfigs.h"
#include "game/foundation/RunTally.h"
#include "game/persistence/AgentStateData.h"
#include "game/persistence/GameplayData.h"
#include "game/player/WalkgridHelper.h"
#include "game/sites/TrashBinSite.h"
#include "game/staff/StaffSite.h"
#include "game/staff/StateDrivenStaff.h"
#include "game/world/GameplayInterfaces.h"

namespace Faunel::Staff {

namespace {

constexpr float WalkingSpeedSquared = 0.001f;

}  // namespace

void StaffController::Awake() {
    run->agent = GetComponent<NavAgent>();
    // A missing agent is only logged; later walks are then refused, which IsWalkGivenUp reports.
    if (!run->agent)
        Log::Error("StaffController: '" + GetGameObject()->Name() +
                   "' has no navigation agent; it cannot walk");
    if (!agentTracker) agentTracker = GetComponent<WalkgridAgentTracker>();
}

const StaffConfig* StaffController::OwnRecord() const {
    const IGameplayManager* manager = IGameplayManager::Instance();
    const GameplayConfig* config = manager ? manager->Config() : nullptr;
    const StaffConfig* record = config ? config->Staff.GetItem(Type()) : nullptr;
    if (!record)
        Log::Warning("StaffController: no " + std::string(EnumToString(Type())) +
                     " staff record; '" + GetGameObject()->Name() + "' keeps the defaults");
    return record;
}

// Without a staff site nothing changes. Without config or data the staff member is placed but gets
// no upgrades, hand setup or subscriptions, and initialized stays false.
void StaffController::Initialize(StaffSite* staffSite, bool isTemporaryHired) {
    const std::string& name = GetGameObject()->Name();
    if (!staffSite) {
        Log::Warning("StaffController: '" + name + "' initialized without a staff room; ignored");
        return;
    }
    run->staffSite = staffSite;
    run->isTemporaryHired = isTemporaryHired;
    // Points already set are kept; the site's spawn point fills only the gaps.
    if (!standbyStopPoint) standbyStopPoint = staffSite->SpawnPoint();
    if (!idleStopPoint) idleStopPoint = staffSite->SpawnPoint();
    PlaceAt(standbyStopPoint.Get());

    IGameplayManager* manager = IGameplayManager::Instance();
    const GameplayConfig* config = manager ? manager->Config() : nullptr;
    Faunel::Data::GameplayData* data = manager ? manager->Data() : nullptr;
    if (!config || !data) {
        Log::Warning("StaffController: '" + name + "' has no world registry to work for");
        return;
    }
    const int zone = static_cast<int>(manager->ZoneID());
    run->staffConfigGroup = &config->Staff;
    const auto& upgrades = config->Staff.UpgradeConfigsByZone;
    // The zone is an index into the upgrade list: with three entries, zones 0 to 2 are valid.
    // Outside that range upgradeConfig is left alone, and OnStateDataChanged returns early while
    // it is null.
    if (zone >= 0 && zone < static_cast<int>(upgrades.size()))
        run->upgradeConfig = &upgrades[static_cast<size_t>(zone)];
    else
        Log::Warning("StaffController: no staff upgrades for zone " + std::to_string(zone) + "; '" +
                     name + "' keeps its template's hand and speed");
    auto [staffConfig, staffState] = data->LoadStaffStateData(Type(), zone);
    run->staffConfig = staffConfig;
    run->staffStateData = std::move(staffState);

    if (::ItemContainer* hand = itemContainer.Get()) {
        hand->Initialize(ContainerType::Both, ItemType::Any);
        // The callback holds a Ref instead of a bare this and checks it, so a signal after the
        // staff member is gone does nothing.
        Ref<StaffController> self = this;
        run->handSubscription = hand->ObservableState().Subscribe([self](ContainerState state) {
            StaffController* staff = self.Get();
            if (staff && staff->Animation())
                staff->Animation()->SetCarryState(state != ContainerState::Empty);
        });
    } else {
        Log::Error("StaffController: '" + name + "' has no itemContainer; it carries nothing");
    }
    if (run->staffStateData) {
        Ref<StaffController> self = this;
        run->stateSubscription = run->staffStateData->ObservableState().Subscribe([self](Rx::Unit) {
            if (StaffController* staff = self.Get()) staff->OnStateDataChanged();
        });
    }
    run->initialized = true;

    if (isTemporaryHired) {
        const auto* siteConfig = staffSite->SiteConfig();
        // With no site config the duration is 0, and a session then runs out on the first Update
        // after it starts.
        run->temporaryHireDuration =
            static_cast<float>(siteConfig ? siteConfig->StaffTempHireDuration : 0);
        // A temporary worker begins as if its session had just ended, so the countdown in Update
        // stays off until StartTemporaryHireSession.
        run->isTemporaryHireSessionExpired = true;
        RequestStandbyState();
    }
}

// Applies the saved hand and speed levels to the container, the agent and the outfit. A boost does
// not alter the level; it reads the same level from another speed track, so the new speed takes
// hold when this runs again.
void StaffController::OnStateDataChanged() {
    const Faunel::Data::StaffStateData* state = run->staffStateData.get();
    const StaffUpgradeConfigEntry* upgrades = run->upgradeConfig;
    if (!state || !upgrades) return;
    const int hand = state->HandCapacityUpgradeState.CurrentUpgradeLevel;
    const int speed = state->MovementSpeedUpgradeState.CurrentUpgradeLevel;
    if (::ItemContainer* container = itemContainer.Get())
        container->SetCapacity(upgrades->HandCapacityUpgradeConfig.IntValueAtLevel(hand), true);
    const IGameplayManager* manager = IGameplayManager::Instance();
    const bool boosted = manager && manager->BuffStaffSpeedupState();
    const FloatUpgradeConfig& track =
        boosted ? upgrades->BuffedMovementSpeedUpgradeConfig : upgrades->MovementSpeedUpgradeConfig;
    if (NavAgent* agent = run->agent.Get()) agent->SetSpeed(track.FloatValueAtLevel(speed));
    if (CharacterAccessoriesController* accessories = accessoriesController.Get())
        accessories->SetGlovesAndBootsSkin(hand, speed);
}

void StaffController::Update() {
    if (CharacterAnimationController* animation = animationController.Get()) {
        const NavAgent* agent = run->agent.Get();
        const glm::vec3 v = agent ? agent->Velocity() : glm::vec3(0.0f);
        animation->PlayAnimation(glm::dot(v, v) > WalkingSpeedSquared
                                     ? CharacterAnimationController::AnimationType::Walk
                                     : CharacterAnimationController::AnimationType::Idle);
    }
    if (run->isTemporaryHired && !run->isTemporaryHireSessionExpired) {
        run->temporaryHireTimer -= Time::DeltaTime();
        if (run->temporaryHireTimer <= 0.0f) {
            // Set before the request so that it goes out once per session, not on each later
            // frame.
            run->isTemporaryHireSessionExpired = true;
            RequestStandbyState();
        }
    }
}

void StaffController::OnDestroy() {
    // Gives a claimed task back before the subscriptions go, so that others can take the work.
    LeaveCurrentTask();
    run->stateSubscription.Dispose();
    run->handSubscription.Dispose();
    run->temporaryHireSessionEndSubject = Rx::Subject<Rx::Unit>();
}

// Only raises the flag. The fisher and the guard act on it when they next enter Idle.
void StaffController::RequestStandbyState() { run->isStandbyRequested = true; }

void StaffController::DoIdle() {
    // Cleared before ChangeToIdle, because an idle state that still sees the request goes straight
    // back to Standby.
    run->isStandbyRequested = false;
    SetEnabled(true);
    ChangeToIdle();
}

void StaffController::OnStandby() {
    SetEnabled(false);
    // Update, which picks the animation from the speed, does not run while the component is
    // disabled, so a walk in progress would keep playing without this.
    if (CharacterAnimationController* animation = animationController.Get())
        animation->PlayAnimation(CharacterAnimationController::AnimationType::Idle);
    // The session end is announced here, on reaching standby, and not when the timer runs out, as
    // the worker may still be finishing a job in between.
    if (run->isTemporaryHired) run->temporaryHireSessionEndSubject.OnNext();
}

void StaffController::StartTemporaryHireSession() {
    if (!run->isTemporaryHired) return;
    RunTally::Add("temporaryHires");
    RunTally::NoteProgress();
    run->isTemporaryHireSessionExpired = false;
    // Starting again during a session refills the whole duration; time left over is not added.
    run->temporaryHireTimer = run->temporaryHireDuration;
    DoIdle();
}

void StaffController::SetStandbyStopPoint(::Transform* point, bool alsoWarpToPoint) {
    standbyStopPoint = point;
    if (alsoWarpToPoint) PlaceAt(point);
}

void StaffController::SetIdleStopPoint(::Transform* point, bool alsoWarpToPoint) {
    idleStopPoint = point;
    if (alsoWarpToPoint) PlaceAt(point);
}

void StaffController::PlaceAt(::Transform* point) {
    if (!point) return;
    // Agent and transform are both moved so that they agree on the position; the rotation is set
    // on the transform alone.
    if (NavAgent* agent = run->agent.Get()) agent->Warp(point->Position());
    GetTransform()->SetPosition(point->Position());
    GetTransform()->SetRotation(point->Rotation());
}

void StaffController::MoveToIdlePoint() {
    glm::vec3 point;
    const IGameplayManager* manager = IGameplayManager::Instance();
    if (manager && manager->GetRandomAgentIdlePoint(point)) {
        MoveToPosition(point);
        return;
    }
    MoveToStandbyPoint();
}

bool StaffController::MoveToPointAndRotate(::Transform* point) {
    if (!point) {
        Log::Warning("StaffController: '" + GetGameObject()->Name() +
                     "' was sent to a missing point");
        run->walkRefused = true;
        return false;
    }
    if (WalkgridAgentTracker* tracker = agentTracker.Get()) {
        run->walkRefused = false;
        // From here the tracker judges the walk: IsWalkGivenUp asks it whether the point can be
        // reached.
        run->walkTracked = true;
        return tracker->SetDestination(point);
    }
    // Without a tracker the point's rotation is not used.
    return MoveToPosition(point->Position());
}

bool StaffController::MoveToPosition(const glm::vec3& position) {
    // The tracker is switched off so that it does not compete with the plain destination set on
    // the agent below.
    if (WalkgridAgentTracker* tracker = agentTracker.Get()) tracker->SetEnabled(false);
    run->walkTracked = false;
    NavAgent* agent = run->agent.Get();
    run->walkRefused = !agent || !agent->SetDestination(position);
    // A refused agent would otherwise keep walking its old way and arrive there.
    if (run->walkRefused && agent) agent->ResetPath();
    return !run->walkRefused;
}

bool StaffController::IsDestinationReached() const {
    // A refused walk leaves the agent without a path, which could pass for having arrived, so
    // refusal is checked first.
    return !run->walkRefused && WalkgridHelper::IsDestinationReached(run->agent.Get());
}

// A walk fails either at once, when it is refused, or later, when the tracker finds the point
// unreachable. The tracker's word counts only for a walk it leads, as it may still remember an
// earlier one.
bool StaffController::IsWalkGivenUp() const {
    if (run->walkRefused) return true;
    const WalkgridAgentTracker* tracker = agentTracker.Get();
    return run->walkTracked && tracker && tracker->DestinationUnreachable();
}

TrashBinSite* StaffController::MoveToTrashBinSite() {
    IGameplayManager* manager = IGameplayManager::Instance();
    auto* bin = manager ? dynamic_cast<TrashBinSite*>(
                              manager->GetClosestTrashBinSite(GetTransform()->Position()))
                        : nullptr;
    if (!bin) {
        // Marked as refused so that an earlier walk's arrival is not taken for reaching a bin.
        run->walkRefused = true;
        return nullptr;
    }
    MoveToPointAndRotate(bin->AgentStopPoint());
    return bin;
}

void BinWalk::Begin(StaffController& staff) {
    bin = staff.MoveToTrashBinSite();
    retryTimer = StaffController::DiscardRetryDelay;
}

// Call once per frame after Begin. While there is no bin or the walk has failed, it counts the
// delay down and then begins again with the bin closest at that time. It returns true on arrival
// even if nothing could be moved, and writes discarded only then.
bool BinWalk::Step(StaffController& staff, int& discarded) {
    TrashBinSite* target = bin.Get();
    if (!target || staff.IsWalkGivenUp()) {
        retryTimer -= Time::DeltaTime();
        if (retryTimer <= 0.0f) Begin(staff);
        return false;
    }
    if (!staff.IsDestinationReached()) return false;
    discarded = staff.DiscardHandInto(target->TrashContainer());
    return true;
}

int StaffController::DiscardHandInto(::ItemContainer* container) {
    ::ItemContainer* hand = itemContainer.Get();
    if (!hand || !container) return 0;
    int moved = 0;
    Item* item = nullptr;
    // Fullness is tested before an item is taken out, so a full bin leaves the hand untouched.
    // With three items in hand and room for two, two are moved, the third stays and the result is
    // 2.
    while (!container->IsFull() && hand->RemoveItem(item)) {
        if (!container->AddItem(item)) {
            // Taken back: the bin turned it down after all.
            hand->AddItem(item, ItemMoveOption::Instant());
            // Trying on would take the returned item out again and could loop without end.
            break;
        }
        ++moved;
    }
    return moved;
}

}  // namespace Faunel::Staff
