#pragma once

#include <string>

#include "engine/assets/AssetRefs.h"
#include "engine/routine/Routine.h"
#include "engine/rx/Disposable.h"
#include "engine/ui/Text.h"
#include "game/foundation/TbMonobehavior.h"
#include "game/foundation/UniqueGuidRef.h"
#include "game/regions/ActionInteractRegion.h"
#include "game/staff/StaffSite.h"

struct StaffSiteConfig;

// A floor region beside a staff room that lends the room's temporary worker for the room's
// StaffTempHireDuration in exchange for the "HireStaff" reward offer (granted at once). It shows
// once the progress level of its node (else of the room's identifier) is reached; holding still on
// its ring starts a session, its world canvas counts the time down, and when the worker has gone
// back to its standby point the offer shows again. One worker at a time: a hold while the worker
// is out does nothing.
class TemporaryHireStaffRegion final : public TbMonobehavior {
public:
    static constexpr const char* RewardPlacement = "HireStaff";
    // From opening to the first offer, so that the worker has parked at its standby point.
    static constexpr float OfferDelay = 2.0f;

    enum class HireState { Locked, Preparing, Offering, Hired };

    TemporaryHireStaffRegion() = default;
    TemporaryHireStaffRegion(const TemporaryHireStaffRegion&) = default;

    HireState State() const { return hire->state; }
    StaffSite* LinkedStaffSite() const { return linkedStaffSite.Get(); }
    ActionInteractRegion* ActionRegion() const { return actionInteractRegion.Get(); }
    // True while the offer is up and the room could lend its worker: what someone who wants a
    // worker for a while should walk onto.
    bool IsOnOffer() const;
    // What the timer label shows now.
    std::string HireTimerText() const;

    void Awake() override;
    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        a("staffStandbyStopPoint", staffStandbyStopPoint);
        a("staffIdleStopPoint", staffIdleStopPoint);
        a("progressUnlockRoot", progressUnlockRoot);
        a("actionInteractRegion", actionInteractRegion);
        a("hireTimerText", hireTimerText);
        a("offerLayer", offerLayer);
        a("hiredLayer", hiredLayer);
        a("linkedStaffSite", linkedStaffSite);
        a("progressUnlockIDRef", progressUnlockIDRef);
        a("fxSpawnPoint", fxSpawnPoint);
    }

private:
    void OnOpen();
    Routine PrepareWorker();
    void Offer();
    void OnHoldCompleted();
    void Hire();
    void ShowHired(bool hired);
    void SetTimerText(float seconds);
    float HireDuration() const;

    Ref<::Transform> staffStandbyStopPoint;
    Ref<::Transform> staffIdleStopPoint;
    Ref<GameObject> progressUnlockRoot;
    Ref<ActionInteractRegion> actionInteractRegion;
    Ref<Text> hireTimerText;
    Ref<GameObject> offerLayer;
    Ref<GameObject> hiredLayer;
    Ref<StaffSite> linkedStaffSite;
    RecordRef<UniqueGuidRef> progressUnlockIDRef;
    Ref<::Transform> fxSpawnPoint;

    struct Runtime {
        HireState state = HireState::Locked;
        const StaffSiteConfig* staffSiteConfig = nullptr;
        Rx::Disposable progressUnlockSubscription;
        Rx::CompositeDisposable staffHireSessionSubscriptions;
    };
    PerInstance<Runtime> hire;
};
