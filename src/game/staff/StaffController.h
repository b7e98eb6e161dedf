#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavAgent.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/rx/Unit.h"
#include "game/config/ConfigEnums.h"
#include "game/items/ItemContainer.h"
#include "game/player/CharacterAccessoriesController.h"
#include "game/player/CharacterAnimationController.h"
#include "game/player/WalkgridAgentTracker.h"

struct StaffConfig;
struct StaffConfigGroup;
struct StaffUpgradeConfigEntry;
class StaffSite;
class TrashBinSite;
namespace Faunel::Data {
class StaffStateData;
}

namespace Faunel::Staff {

// What every kind of hired staff shares: set up by its staff room, it carries what its hand
// holds up to the zone's hand-capacity upgrade, walks at the zone's speed upgrade (faster while
// the staff speed-up boost runs), parks at its standby point when asked and, when hired for a
// while only, works one session at a time. A kind adds its state machine and its errands; a new
// kind is its controller class, its states, its configuration record and its template.
class StaffController : public Component {
public:
    // How long a staff member with no bin in reach waits before looking for one again.
    static constexpr float DiscardRetryDelay = 2.0f;

    virtual StaffType Type() const = 0;

    // Called by the staff room right after the staff member is made.
    void Initialize(StaffSite* staffSite, bool isTemporaryHired);
    // With `alsoWarpToPoint` the staff member is also placed there at once, facing its way.
    void SetStandbyStopPoint(::Transform* point, bool alsoWarpToPoint);
    void SetIdleStopPoint(::Transform* point, bool alsoWarpToPoint);
    // A temporary hire starts working for the room's hire duration; others ignore it.
    void StartTemporaryHireSession();

    // Finish the errand at hand, then go to the standby point.
    virtual void RequestStandbyState();
    // Back to work from wherever the staff member is.
    virtual void DoIdle();
    // The standby point is reached: the staff member stands still until DoIdle.
    virtual void OnStandby();
    // A random idle point of the zone, else the standby point.
    virtual void MoveToIdlePoint();
    // Walks there and turns to its facing on arrival; false when the way is refused.
    bool MoveToPointAndRotate(::Transform* point);
    bool MoveToPosition(const glm::vec3& position);
    void MoveToStandbyPoint() { MoveToPointAndRotate(standbyStopPoint.Get()); }
    bool IsDestinationReached() const;
    // The last walk was refused or lost on the way: the staff member stands and should give up.
    bool IsWalkGivenUp() const;
    // The bin nearest to the staff member, set as its destination; null without one.
    TrashBinSite* MoveToTrashBinSite();
    // Moves one item after another from the hand into `container` while it takes them.
    int DiscardHandInto(::ItemContainer* container);
    virtual void OnStateDataChanged();

    ::ItemContainer* ItemContainer() const { return itemContainer.Get(); }
    NavAgent* Agent() const { return run->agent.Get(); }
    StaffSite* Site() const { return run->staffSite.Get(); }
    const StaffConfig* BaseConfig() const { return run->staffConfig; }
    bool IsStandbyRequested() const { return run->isStandbyRequested; }
    bool IsTemporaryHired() const { return run->isTemporaryHired; }
    bool IsTemporaryHireSessionExpired() const { return run->isTemporaryHireSessionExpired; }
    float TemporaryHireTimer() const { return run->temporaryHireTimer; }
    bool IsInitialized() const { return run->initialized; }
    // Raised when a temporary hire has reached its standby point at the end of a session.
    Rx::Observable<Rx::Unit> TemporaryHireSessionEnd() const {
        return run->temporaryHireSessionEndSubject.AsObservable();
    }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        a("itemContainer", itemContainer);
        a("animationController", animationController);
        a("accessoriesController", accessoriesController);
        a("agentTracker", agentTracker);
        a("standbyStopPoint", standbyStopPoint);
        a("idleStopPoint", idleStopPoint);
    }

protected:
    StaffController() = default;
    StaffController(const StaffController&) = default;

    // The kind's state machine starts in Idle; subclasses enter that state here.
    virtual void ChangeToIdle() = 0;
    // The kind lets go of its task (and its claim) as it goes.
    virtual void LeaveCurrentTask() {}
    // The kind's record in the staff configuration, with a warning when there is none.
    const StaffConfig* OwnRecord() const;
    CharacterAnimationController* Animation() const { return animationController.Get(); }
    ::Transform* IdleStopPoint() const { return idleStopPoint.Get(); }
    ::Transform* StandbyStopPoint() const { return standbyStopPoint.Get(); }

private:
    void PlaceAt(::Transform* point);

    Ref<::ItemContainer> itemContainer;
    Ref<CharacterAnimationController> animationController;
    Ref<CharacterAccessoriesController> accessoriesController;
    Ref<WalkgridAgentTracker> agentTracker;
    Ref<::Transform> standbyStopPoint;
    Ref<::Transform> idleStopPoint;

    struct Runtime {
        Ref<StaffSite> staffSite;
        const StaffConfigGroup* staffConfigGroup = nullptr;
        const StaffConfig* staffConfig = nullptr;
        std::shared_ptr<Faunel::Data::StaffStateData> staffStateData;
        const StaffUpgradeConfigEntry* upgradeConfig = nullptr;
        Rx::Disposable stateSubscription;
        Rx::Disposable handSubscription;
        Ref<NavAgent> agent;
        // A walk set straight on the agent (not through the tracker) that it refused.
        bool walkRefused = false;
        // The current walk goes through the tracker, whose verdict on it then counts.
        bool walkTracked = false;
        float temporaryHireDuration = 0.0f;
        bool isStandbyRequested = false;
        bool isTemporaryHired = false;
        bool isTemporaryHireSessionExpired = false;
        float temporaryHireTimer = 0.0f;
        bool initialized = false;
        Rx::Subject<Rx::Unit> temporaryHireSessionEndSubject;
    };
    PerInstance<Runtime> run;
};

}  // namespace Faunel::Staff
