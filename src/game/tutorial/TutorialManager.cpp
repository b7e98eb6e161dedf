/*
 * Drives the tutorial as a state machine over the saved progress level. Initialize subscribes to
 * the level stream; each level that arrives drops the previous level's subscriptions and hint,
 * then sets up its own. A set-up that sees its goal met calls AdvanceTo, which writes the next
 * level to the gameplay data and so comes back through the same stream. The subscriptions member
 * lasts for the whole tutorial, currentSubscriptions for one level.
 */
#include "game/tutorial/TutorialManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/routine/RoutineRunner.h"
#include "game/config/GameplayConfig.h"
#include "game/foundation/RunTally.h"
#include "game/items/ItemContainer.h"
#include "game/persistence/GameplayData.h"
#include "game/player/PlayerController.h"

void TutorialManager::Awake() {
    run->gameplayManager = IGameplayManager::Instance();
    run->guideManager = run->gameplayManager ? run->gameplayManager->GuideManager() : nullptr;
    if (!run->gameplayManager)
        Log::Error("TutorialManager: '" + GetGameObject()->Name() +
                   "' found no world registry; the tutorial cannot run");
}

void TutorialManager::Initialize() {
    Faunel::Data::GameplayData* data =
        run->gameplayManager ? run->gameplayManager->Data() : nullptr;
    // Returns before the initialized flag is set, so a later call can still start the tutorial
    // once the data exists.
    if (!data) {
        Log::Error("TutorialManager: no gameplay state; the tutorial cannot run");
        return;
    }
    // A second subscription would run the level set-ups twice, the starting money of level 0 among
    // them.
    if (run->initialized) return;
    run->initialized = true;
    // The level stream replays the saved level, so a restarted game resumes where it was.
    Ref<TutorialManager> self = this;
    run->subscriptions.Add(data->UnlockProgressObservable().Subscribe([self](int level) {
        if (TutorialManager* tutorial = self.Get()) tutorial->OnUnlockProgressLevelChanged(level);
    }));
}

void TutorialManager::OnDestroy() {
    run->currentSubscriptions.Dispose();
    run->subscriptions.Dispose();
    Routines::StopAll(this);
}

void TutorialManager::OnUnlockProgressLevelChanged(int level) {
    // Clear leaves the composite open for the new level's subscriptions; Dispose is kept for the
    // end of the tutorial.
    run->currentSubscriptions.Clear();
    HideTutorial();
    Faunel::Data::GameplayData* data = run->gameplayManager->Data();
    switch (level) {
        case 0: {
            const GameplayConfig* config = run->gameplayManager->Config();
            data->AddMoney(config ? config->TutorialInitialMoney
                                  : GameplayConfig{}.TutorialInitialMoney);
            // The level moves to 1 right after the money is added, so a game resumed at level 1 or
            // later is not paid again.
            AdvanceTo(1);
            break;
        }
        case 1:
            // Levels 1, 2 and 5 only point the way. Nothing in this class advances them, so they
            // last until the level is raised from elsewhere.
            ShowTutorial(lionSiteGuidePoint.Get(), HintDelay);
            break;
        case 2:
            ShowTutorial(lionSiteAnimalUnlockPoint.Get(), HintDelay);
            break;
        case 3:
            SetUpVisitorLevel();
            break;
        case 4:
            SetUpCollectLevel();
            break;
        case 5:
            ShowTutorial(storageSiteGuidePoint.Get(), HintDelay);
            break;
        case 6:
            run->gameplayManager->SpawnDeliveryTruck();
            AdvanceTo(7);
            break;
        case 7:
            SetUpPooLevel();
            break;
        case LastLevel:
            Finish();
            break;
        default:
            // A level past the tutorial's (a save from before it was finished by hand): nothing
            // is left to show.
            if (level > LastLevel) Finish();
            break;
    }
}

// The first visitor comes; the tutorial moves on when its money lands at the checkout. The ATM
// opens at this level too, and its hint goes as soon as the player stands on it.
void TutorialManager::SetUpVisitorLevel() {
    run->gameplayManager->SpawnVisitor();
    CheckoutSite* checkout = checkoutSite.Get();
    ItemContainer* pile = checkout ? checkout->MoneyItemContainer() : nullptr;
    // Without a pile no event could end this level. Level 4 looks for the same pile and, finding
    // none, moves straight on to 5, so the tutorial does not get stuck.
    if (!pile) {
        Log::Error("TutorialManager: no checkout money pile to wait on; the tutorial moves on");
        AdvanceTo(4);
        return;
    }
    Ref<TutorialManager> self = this;
    run->currentSubscriptions.Add(
        pile->ObservableState()
            .Where([](ContainerState state) { return state != ContainerState::Empty; })
            .First()
            .Subscribe([self](ContainerState) {
                if (TutorialManager* tutorial = self.Get()) tutorial->AdvanceTo(4);
            }));
    // If the pile already holds money, the subscription above can fire at once and set up level 4
    // before this line. Showing the ATM hint then would replace the hint of the newer level.
    if (run->gameplayManager->Data()->UnlockProgressLevel != 3) return;
    const int hint = ShowTutorial(atmRegionGuidePoint.Get(), ATMHintDelay);
    if (ATMRegion* atm = atmRegion.Get())
        run->currentSubscriptions.Add(atm->InteractingObservable()
                                          .Where([](bool interacting) { return interacting; })
                                          .Subscribe([self, hint](bool) {
                                              // The hint's number is passed along so that stepping
                                              // on the ATM after another hint has taken over
                                              // leaves that one alone.
                                              if (TutorialManager* tutorial = self.Get())
                                                  tutorial->HideTutorial(hint);
                                          }));
}

void TutorialManager::SetUpCollectLevel() {
    CheckoutSite* checkout = checkoutSite.Get();
    ItemContainer* pile = checkout ? checkout->MoneyItemContainer() : nullptr;
    // A game resumed at this level may find the pile already collected; there is nothing to point
    // at then, so the level is skipped.
    if (!pile || pile->IsEmpty()) {
        AdvanceTo(5);
        return;
    }
    ShowTutorial(checkout->GetTransform(), HintDelay);
    Ref<TutorialManager> self = this;
    run->currentSubscriptions.Add(
        pile->ObservableState()
            .Where([](ContainerState state) { return state == ContainerState::Empty; })
            .First()
            .Subscribe([self](ContainerState) {
                if (TutorialManager* tutorial = self.Get()) tutorial->AdvanceTo(5);
            }));
}

// The enclosure has poo by now: the bin is shown once the player holds some, and the level moves
// on when the first poo is thrown away.
void TutorialManager::SetUpPooLevel() {
    // The registry hands out the player as an interface, and the pick-up streams are reached
    // through the concrete controller. A null player and one of another type both end the
    // tutorial.
    auto* player = dynamic_cast<PlayerController*>(run->gameplayManager->Player());
    if (!player) {
        Log::Error("TutorialManager: no player to watch; the tutorial moves on");
        AdvanceTo(LastLevel);
        return;
    }
    Ref<TutorialManager> self = this;
    run->currentSubscriptions.Add(
        player->ObserveItemPickedUpFirstTime(ItemType::Poo).Subscribe([self](Rx::Unit) {
            if (TutorialManager* tutorial = self.Get())
                tutorial->ShowTutorial(tutorial->trashBinSite.Get(), HintDelay);
        }));
    run->currentSubscriptions.Add(
        player->ObserveItemPickedUpAndDispensedFirstTime(ItemType::Poo).Subscribe([self](Rx::Unit) {
            if (TutorialManager* tutorial = self.Get()) tutorial->AdvanceTo(LastLevel);
        }));
}

void TutorialManager::Finish() {
    Faunel::Data::GameplayData* data = run->gameplayManager->Data();
    // A save that is already finished can reach this point again; the check keeps the finishing
    // time from being tallied twice.
    if (!data->TutorialFinished) {
        data->FinishTutorial();
        RunTally::Add("tutorialFinishedSecond", static_cast<int64_t>(Time::Seconds()));
    }
    HideTutorial();
    // Destroy takes effect only when the frame ends, so the streams are cut here, and a level
    // change in the meantime sets nothing up.
    run->currentSubscriptions.Dispose();
    run->subscriptions.Dispose();
    Object::Destroy(GetGameObject());
}

void TutorialManager::AdvanceTo(int level) {
    if (Faunel::Data::GameplayData* data = run->gameplayManager->Data())
        data->UpdateUnlockProgress(level);
}

// The number goes up even when the point is missing, so the returned number does not match an
// earlier hint. With the current number at 2, the warning names hint 3 and 3 is returned.
int TutorialManager::ShowTutorial(::Transform* point, float waitDuration) {
    HideTutorial();
    if (!point)
        Log::Warning("TutorialManager: '" + GetGameObject()->Name() + "' has no point for hint " +
                     std::to_string(run->currentTutorialID + 1));
    else
        Routines::Start(this, HintRoutine(Ref<::Transform>(point), waitDuration));
    return ++run->currentTutorialID;
}

Routine TutorialManager::HintRoutine(Ref<::Transform> point, float waitDuration) {
    if (waitDuration > 0.0f) co_await WaitForSeconds(waitDuration);
    // The point is tested after the wait because its object may have been destroyed in the
    // meantime.
    if (IFocusGuide* guide = run->guideManager; guide && point)
        guide->ShowTargetIndicator(point.Get());
}

// Stopping the routines matters as much as hiding the arrow: a hint still in its delay would
// otherwise bring the arrow back. Hint routines are the only ones this component starts, so
// StopAll cuts off nothing else.
void TutorialManager::HideTutorial() {
    Routines::StopAll(this);
    if (IFocusGuide* guide = run->guideManager) guide->HideTargetIndicator();
}

// If hint 3 has been replaced by hint 4, a call with 3 does nothing.
void TutorialManager::HideTutorial(int tutorialID) {
    if (tutorialID == run->currentTutorialID) HideTutorial();
}
