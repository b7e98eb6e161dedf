/*
 * Carries a site from locked to working. Awake loads the records and either opens the site at once
 * or shows it locked and waits for the unlock progress to reach its level. Reaching it reveals a
 * pay region, sometimes after a camera focus, and full payment leads to UnlockNow; the two
 * automatic unlock methods get there without payment. Every unlock passes through OnUnlocked,
 * which clears the locked view, and CompleteUnlock, which registers the site and may raise the
 * progress level for others.
 */
#include "game/sites/Site.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "game/config/ConfigManager.h"
#include "game/config/GameplayConfig.h"
#include "game/config/SiteConfigs.h"
#include "game/persistence/GameplayData.h"
#include "game/persistence/SiteStateData.h"
#include "game/regions/UnlockInteractRegion.h"
#include "game/services/SoundPlayer.h"
#include "game/sites/LockModel.h"
#include "game/sites/SiteUnlockAnimation.h"
#include "game/world/GameplayInterfaces.h"

namespace {
IFocusGuide* Guide() {
    IGameplayManager* manager = IGameplayManager::Instance();
    return manager ? manager->GuideManager() : nullptr;
}

void ReleaseFocusLater(float seconds) {
    Tweens::DelayedCall(
        seconds,
        [] {
            // The guide is looked up when the delay ends, not captured, since the manager may be
            // gone by then.
            if (IFocusGuide* guide = Guide()) guide->StopCurrentFocus();
        },
        true);
}
}  // namespace

Faunel::Data::GameplayData* Site::GameplayData() {
    IGameplayManager* manager = IGameplayManager::Instance();
    if (!manager || !manager->Data()) {
        Log::Error("Site: no gameplay state; the scene must create its GameplayManager first");
        return nullptr;
    }
    return manager->Data();
}

::Transform* Site::GetTargetIndicatorShowPoint() {
    if (::Transform* point = targetIndicatorShowPoint.Get()) return point;
    return Transform();
}

void Site::Awake() {
    // Has to run first: Config and StateData, read below, depend on the records it loads.
    InitializeConfigAndData();
    // A kind that knows better (an enclosure shows its animal) sets its own in PreInitialize.
    if (IMapMarkerEntity* marker = mapMarkerEntity.Get())
        if (const SiteConfig* config = Config(); config && !config->Icon.empty())
            marker->SetMarkerIcon(config->Icon);
    PreInitialize();

    IGameplayManager* manager = IGameplayManager::Instance();
    if (const UniqueGuidRef* id = ID(); id && manager && manager->Config())
        run->progressUnlockInfo =
            manager->Config()->ProgressUnlockConfig.GetProgressUnlockInfo(*id);
    if (IMapMarkerEntity* marker = mapMarkerEntity.Get()) marker->SetUnlockedState(false);

    Faunel::Data::SiteStateData* state = StateData();
    // A site that is not unlockable opens here even without a state record.
    if (!unlockable || (state && state->SiteUnlockState.Unlocked)) {
        OnUnlocked(false);
        return;
    }
    if (!state) {
        Log::Error("Site: '" + GetGameObject()->Name() +
                   "' is unlockable but has no state record; it stays locked");
        ShowLocked();
        return;
    }
    ShowLocked();
    // The level replays, so a site whose level is already reached becomes available right here.
    Faunel::Data::GameplayData* data = manager ? manager->Data() : nullptr;
    if (!data) return;
    const int required = run->progressUnlockInfo.RequiredProgressLevel;
    run->progressUnlockSubscription =
        data->UnlockProgressObservable()
            .First([required](int level) { return level >= required; })
            .Subscribe([this](int) { OnProgressUnlocked(); });
}

void Site::ShowLocked() {
    if (GameObject* locked = lockedViewRoot.Get()) locked->SetActive(true);
    if (LockModel* sign = lockSign.Get()) sign->GetGameObject()->SetActive(true);
    if (GameObject* root = unlockableRoot.Get()) root->SetActive(false);
    if (UnlockInteractRegion* region = unlockInteractRegion.Get()) region->ToggleVisibility(false);
}

void Site::OnProgressUnlocked() {
    Faunel::Data::SiteStateData* state = StateData();
    if (!state || state->SiteUnlockState.Unlocked) return;
    IFocusGuide* guide = Guide();
    // The focus is shown once per record. If it is switched off, already shown, or there is no
    // guide, the region appears straight away.
    if (useCameraFocusWhenProgressUnlocked && !state->ProgressUnlockAnimationShowed && guide) {
        state->ProgressUnlockAnimationShowed = true;
        // The focus may finish after the site is destroyed, so the callback holds a Ref and checks
        // it instead of capturing this.
        Ref<Site> self = this;
        FocusEntry focus;
        focus.FocusTarget = Transform();
        focus.ShowArrowIndicator = false;
        focus.FocusOrthoSize = unlockCameraFocusOrthoSize;
        focus.PreFocusWait = 1.0f;
        focus.FocusFinishedAction = [self] {
            if (Site* site = self.Get()) {
                site->VanishLockSign();
                site->ShowUnlockInteractRegionIfNeeded();
            }
            // Outside the check on the site, so the focus is released even if the site has gone.
            ReleaseFocusLater(FocusReleaseDelay);
        };
        guide->RegisterFocusTarget(std::move(focus));
        return;
    }
    ShowUnlockInteractRegionIfNeeded();
}

void Site::ShowUnlockInteractRegionIfNeeded() {
    Faunel::Data::SiteStateData* state = StateData();
    UnlockInteractRegion* region = unlockInteractRegion.Get();
    if (!state || state->SiteUnlockState.Unlocked) return;
    if (!region) {
        // Nothing to pay through: a site without a region is bought by a tutorial only.
        return;
    }
    region->ToggleVisibility(true);
    region->ResetState();
    // Starts from the recorded price, which the subscription below keeps up to date: if the region
    // last reported 70, the next session opens it at 70. The end of the price stream, not a
    // particular price, triggers the unlock.
    region->Initialize(state->SiteUnlockState.UnlockPrice);
    run->unlockStateSubscription = region->PriceObservable().Subscribe(
        [this](int price) {
            if (Faunel::Data::SiteStateData* record = StateData())
                record->SiteUnlockState.UnlockPrice = price;
        },
        [this] { UnlockNow(); });
}

// Does nothing on a second call, because the flag is set before anything else runs. If an unlock
// animation plays, the save and the notification happen before CompleteUnlock; should the game
// stop in between, the next Awake finds the site unlocked and completes it.
void Site::UnlockNow() {
    Faunel::Data::SiteStateData* state = StateData();
    if (!state || state->SiteUnlockState.Unlocked) return;
    state->SiteUnlockState.Unlocked = true;
    state->SiteUnlockState.UnlockPrice = 0;
    OnUnlocked(true);
    if (IGameplayManager* manager = IGameplayManager::Instance()) manager->SaveData();
    state->NotifyOnUnlocked();
}

void Site::OnUnlocked(bool atRuntime) {
    run->progressUnlockSubscription.Dispose();
    if (UnlockInteractRegion* region = unlockInteractRegion.Get()) {
        // Dropped before the region is destroyed, so its price stream can no longer call back into
        // this site.
        run->unlockStateSubscription.Dispose();
        region->Destroy();
        unlockInteractRegion = nullptr;
    }
    if (atRuntime) {
        if (SiteUnlockAnimation* animation = siteUnlockAnimation.Get()) {
            Ref<Site> self = this;
            // A true result means the animation has taken over: the code below is skipped and
            // CompleteUnlock waits for its callback. On false, the views are swapped here at once.
            if (animation->PlayAnimation([self] {
                    if (Site* site = self.Get()) site->CompleteUnlock(true);
                }))
                return;
        }
    }
    if (GameObject* locked = lockedViewRoot.Get()) Object::Destroy(locked);
    if (LockModel* sign = lockSign.Get()) Object::Destroy(sign->GetGameObject());
    if (GameObject* root = unlockableRoot.Get()) root->SetActive(true);
    CompleteUnlock(atRuntime);
}

void Site::CompleteUnlock(bool atRuntime) {
    // Keeps a site from registering or raising the level twice.
    if (run->isRegistered) return;
    Initialize();
    IGameplayManager* manager = IGameplayManager::Instance();
    if (!manager) {
        Log::Error("Site: '" + GetGameObject()->Name() +
                   "' started working with no GameplayManager to register with");
        return;
    }
    manager->RegisterSite(this, atRuntime);
    // As an example of the step below, a site that requires level 3 asks for level 4, which lets
    // through the sites waiting in Awake for level 4.
    run->isRegistered = true;
    // Raising the level is what makes the next sites of the graph available.
    if (run->progressUnlockInfo.CanUpdateProgress && manager->Data())
        manager->Data()->UpdateUnlockProgress(run->progressUnlockInfo.RequiredProgressLevel + 1);
}

// Reverses the locked marker state that Awake sets before it looks at the record.
void Site::Initialize() {
    if (IMapMarkerEntity* marker = mapMarkerEntity.Get()) marker->SetUnlockedState(true);
}

void Site::VanishLockSign() {
    if (LockModel* sign = lockSign.Get()) {
        SoundPlayer::Instance().Shot(TYPE_SOUND::Unlock);
        sign->Vanish(0.0f);
    }
}

void Site::TryToggleUnlockInteractRegionVisibility(bool visible) {
    if (UnlockInteractRegion* region = unlockInteractRegion.Get())
        region->ToggleVisibility(visible);
}

void Site::TryUnlockAutomatically() {
    // Stops the wait for the progress level, so that reaching it later cannot start the normal
    // reveal as well.
    run->progressUnlockSubscription.Dispose();
    Faunel::Data::SiteStateData* state = StateData();
    if (!unlockable || !state || state->SiteUnlockState.Unlocked) return;
    VanishLockSign();
    UnlockNow();
}

// What doneAction receives depends on the path: null when there is nothing to unlock, a callback
// that does nothing when there is no guide, and otherwise one that ends the camera focus. Callers
// must therefore test it before calling it.
void Site::TryUnlockAutomaticallyWithAnimation(UnlockDoneAction doneAction) {
    run->progressUnlockSubscription.Dispose();
    Faunel::Data::SiteStateData* state = StateData();
    IFocusGuide* guide = Guide();
    if (!unlockable || !state || state->SiteUnlockState.Unlocked) {
        if (doneAction) doneAction(nullptr);
        return;
    }
    if (!guide) {
        // Without a guide there is no camera to swing: the unlock itself still happens.
        TryUnlockAutomatically();
        if (doneAction) doneAction([] {});
        return;
    }
    // Shares the flag with OnProgressUnlocked, so the progress focus is not shown for this site as
    // well.
    state->ProgressUnlockAnimationShowed = true;
    Ref<Site> self = this;
    FocusEntry focus;
    focus.FocusTarget = Transform();
    focus.FocusOrthoSize = unlockCameraFocusOrthoSize;
    focus.PreFocusWait = 0.0f;
    focus.FocusFinishedAction = [self, done = std::move(doneAction)] {
        if (Site* site = self.Get()) {
            site->VanishLockSign();
            site->UnlockNow();
        }
        // Holds the view for a moment after the unlock. With a doneAction, the focus stays until
        // that action calls finish; without one, it ends here.
        Tweens::DelayedCall(
            AutomaticUnlockHoldTime,
            [done] {
                FinishCallback finish = [] {
                    if (IFocusGuide* g = Guide()) g->StopCurrentFocus();
                };
                if (done)
                    done(finish);
                else
                    finish();
            },
            true);
    };
    guide->RegisterFocusTarget(std::move(focus));
}

void Site::OnDestroy() {
    // Both subscriptions capture a raw this, so they have to end with the site.
    run->unlockStateSubscription.Dispose();
    run->progressUnlockSubscription.Dispose();
    Tweens::Kill(this);
}

std::string Site::IdentifierName() const {
    // Falls back to the object's name when the site has no identifier.
    if (const UniqueGuidRef* id = ID()) return ConfigManager::NameOf(*id);
    return GetGameObject()->Name();
}
