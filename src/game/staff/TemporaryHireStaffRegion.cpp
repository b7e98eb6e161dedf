/*
 * Runs the hire offer as a cycle. Reaching the progress level opens the region, a delayed routine
 * fetches and parks the worker, and Offer starts listening to the ring. A completed hold leads
 * through the reward callback to Hire, and the end of the worker's session leads back to Offer.
 * The subscriptions of one round share staffHireSessionSubscriptions, which Offer clears before it
 * adds its own, so rounds do not pile up.
 */
#include "game/staff/TemporaryHireStaffRegion.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/routine/RoutineRunner.h"
#include "engine/rx/Timers.h"
#include "engine/tween/Tweens.h"
#include "game/config/GameplayConfig.h"
#include "game/config/SiteConfigs.h"
#include "game/persistence/GameplayData.h"
#include "game/regions/ATMRegion.h"
#include "game/services/AdManager.h"
#include "game/staff/StaffController.h"
#include "game/staff/StaffSite.h"
#include "game/world/GameplayInterfaces.h"

using Faunel::Staff::StaffController;

void TemporaryHireStaffRegion::Awake() {
    // Hidden before the checks below, so that each early return leaves the region out of sight.
    if (GameObject* root = progressUnlockRoot.Get()) root->SetActive(false);
    const std::string& name = GetGameObject()->Name();
    StaffSite* site = linkedStaffSite.Get();
    if (!site) {
        Log::Error("TemporaryHireStaffRegion: '" + name +
                   "' has no linkedStaffSite; it never offers a worker");
        return;
    }
    // Only reported: the region still opens and shows its offer, but Offer has no ring to
    // subscribe to.
    if (!actionInteractRegion)
        Log::Error("TemporaryHireStaffRegion: '" + name +
                   "' has no actionInteractRegion; nobody can take its offer");
    IGameplayManager* manager = IGameplayManager::Instance();
    const GameplayConfig* config = manager ? manager->Config() : nullptr;
    Faunel::Data::GameplayData* data = manager ? manager->Data() : nullptr;
    if (!config || !data) {
        Log::Error("TemporaryHireStaffRegion: '" + name +
                   "' found no gameplay state; it stays hidden");
        return;
    }
    const UniqueGuidRef* id = progressUnlockIDRef.Get();
    if (!id) id = site->ID();
    // With a required level of 3, levels 1 and 2 are passed over and 3 opens the region. First
    // lets a single level through, so later levels do not run OnOpen again. Without any identifier
    // the requirement is 0.
    const int required =
        id ? config->ProgressUnlockConfig.GetProgressUnlockInfo(*id).RequiredProgressLevel : 0;
    // The level replays: a region whose level is already reached opens right here.
    hire->progressUnlockSubscription =
        data->UnlockProgressObservable()
            .First([required](int level) { return level >= required; })
            .Subscribe([this](int) { OnOpen(); });
}

void TemporaryHireStaffRegion::OnDestroy() {
    // The routine and the subscriptions work on a bare this, so they have to stop before the
    // region goes away.
    Tweens::Kill(this);
    Routines::StopAll(this);
    hire->progressUnlockSubscription.Dispose();
    hire->staffHireSessionSubscriptions.Dispose();
}

bool TemporaryHireStaffRegion::IsOnOffer() const {
    const StaffSite* site = linkedStaffSite.Get();
    return hire->state == HireState::Offering && site && site->CanHireTemporaryStaff();
}

std::string TemporaryHireStaffRegion::HireTimerText() const {
    const Text* text = hireTimerText.Get();
    return text ? std::string(text->GetText()) : std::string();
}

float TemporaryHireStaffRegion::HireDuration() const {
    return hire->staffSiteConfig ? static_cast<float>(hire->staffSiteConfig->StaffTempHireDuration)
                                 : 0.0f;
}

void TemporaryHireStaffRegion::OnOpen() {
    if (GameObject* root = progressUnlockRoot.Get()) root->SetActive(true);
    StaffSite* site = linkedStaffSite.Get();
    hire->staffSiteConfig = site ? site->SiteConfig() : nullptr;
    if (!hire->staffSiteConfig)
        Log::Warning("TemporaryHireStaffRegion: '" + GetGameObject()->Name() +
                     "' links a staff room without a configuration record; its hires last 0 s");
    // Holds are not listened to yet in this state; Offer subscribes to them once the delay has
    // passed.
    hire->state = HireState::Preparing;
    ShowHired(false);
    SetTimerText(HireDuration());
    Routines::Start(this, PrepareWorker());
}

Routine TemporaryHireStaffRegion::PrepareWorker() {
    co_await WaitForSeconds(OfferDelay);
    StaffSite* site = linkedStaffSite.Get();
    StaffController* worker = site ? site->GetTemporaryHiredStaff() : nullptr;
    if (worker) {
        // The idle point is only assigned, while the standby point also moves the worker there at
        // once, so it waits parked beside the region. A point left empty keeps whatever the worker
        // already had.
        if (::Transform* point = staffIdleStopPoint.Get()) worker->SetIdleStopPoint(point, false);
        if (::Transform* point = staffStandbyStopPoint.Get())
            worker->SetStandbyStopPoint(point, true);
    }
    Offer();
}

void TemporaryHireStaffRegion::Offer() {
    // Drops the last round's hold, session-end and countdown subscriptions; without this, one hold
    // would be handled twice in the second round. Clear leaves the container open for the
    // additions below, whereas OnDestroy disposes of it for good.
    hire->staffHireSessionSubscriptions.Clear();
    if (ActionInteractRegion* region = actionInteractRegion.Get())
        hire->staffHireSessionSubscriptions.Add(
            region->HoldCompletedObservable().Subscribe([this] { OnHoldCompleted(); }));
    hire->state = HireState::Offering;
    ShowHired(false);
    SetTimerText(HireDuration());
}

void TemporaryHireStaffRegion::OnHoldCompleted() {
    StaffSite* site = linkedStaffSite.Get();
    // The hold subscription stays alive during a session, so this check is what makes a hold do
    // nothing while the worker is out.
    if (!site || !site->CanHireTemporaryStaff()) return;
    AdManager::Instance().ShowAdsReward(
        [this](int) {
            // The ring drains under the player's feet: another hire needs another entry.
            if (ActionInteractRegion* region = actionInteractRegion.Get()) {
                region->OnExit();
                region->PlayTriggerFX(fxSpawnPoint.Get() ? fxSpawnPoint.Get() : Transform());
            }
            // Hiring happens only inside the reward callback, so a hold alone starts no session.
            // Hire looks the room and worker up again instead of relying on what was found before
            // the offer was shown.
            Hire();
        },
        RewardPlacement);
}

void TemporaryHireStaffRegion::Hire() {
    StaffSite* site = linkedStaffSite.Get();
    StaffController* worker = site ? site->GetTemporaryHiredStaff() : nullptr;
    if (!worker) return;
    worker->StartTemporaryHireSession();
    hire->state = HireState::Hired;
    ShowHired(true);
    // Read after the session has started, so the label begins with this session's time.
    SetTimerText(worker->TemporaryHireTimer());
    // Subscribed after the start: a worker parks once right after it is made, and that parking
    // is no end of a session.
    Ref<StaffController> lent = worker;
    hire->staffHireSessionSubscriptions.Add(
        worker->TemporaryHireSessionEnd().Subscribe([this] { Offer(); }));
    // Each tick copies the worker's own timer to the label instead of counting here, so a late
    // tick cannot make the two drift apart. The Ref covers a worker that disappears between ticks:
    // the label then keeps its last text.
    hire->staffHireSessionSubscriptions.Add(Rx::Interval(1.0).Subscribe([this, lent](int64_t) {
        if (const StaffController* staff = lent.Get()) SetTimerText(staff->TemporaryHireTimer());
    }));
}

void TemporaryHireStaffRegion::ShowHired(bool hired) {
    // The two layers are switched as opposites, so one call moves the canvas from offer to
    // countdown or back.
    if (GameObject* layer = offerLayer.Get()) layer->SetActive(!hired);
    if (GameObject* layer = hiredLayer.Get()) layer->SetActive(hired);
}

void TemporaryHireStaffRegion::SetTimerText(float seconds) {
    // A timer that has run slightly past its end, say -0.2, is shown as 0 rather than as a
    // negative time.
    if (Text* text = hireTimerText.Get())
        text->SetText(ATMRegion::CountdownText(seconds > 0.0f ? seconds : 0.0f));
}
