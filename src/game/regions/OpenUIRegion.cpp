/*
 * Keeps a root object hidden until a progress level arrives, then opens a panel on completed
 * holds. Awake hides the root and subscribes to the progress stream; the first level that is high
 * enough runs OnOpen, which shows the root and subscribes to the hold ring. From there each
 * completed hold reaches ShowPanel, which the subclasses supply.
 */
#include "game/regions/OpenUIRegion.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "game/config/GameplayConfig.h"
#include "game/persistence/GameplayData.h"
#include "game/ui/PopupPlayerManage.h"
#include "game/ui/PopupStaffManage.h"
#include "game/world/GameplayInterfaces.h"

void OpenUIRegion::Awake() {
    run->gameplayManager = IGameplayManager::Instance();
    if (GameObject* root = progressUnlockRoot.Get()) root->SetActive(false);
    IGameplayManager* manager = run->gameplayManager;
    Faunel::Data::GameplayData* data = manager ? manager->Data() : nullptr;
    if (!data) {
        Log::Error("OpenUIRegion: '" + GetGameObject()->Name() +
                   "' found no gameplay state; it stays hidden");
        return;
    }
    // Without an id or a config the requirement stays 0, so the first level of 0 or more opens the
    // region.
    int required = 0;
    if (const UniqueGuidRef* id = progressUnlockIDRef.Get(); id && manager->Config())
        required = manager->Config()
                       ->ProgressUnlockConfig.GetProgressUnlockInfo(*id)
                       .RequiredProgressLevel;
    // The level replays: one reached before the map loaded opens the region right here.
    run->progressUnlockSubscription =
        data->UnlockProgressObservable()
            .First([required](int level) { return level >= required; })
            .Subscribe([this](int) { OnOpen(); });
}

void OpenUIRegion::OnDestroy() {
    Tweens::Kill(this);
    // Both callbacks capture this, so neither subscription may outlive the object.
    run->progressUnlockSubscription.Dispose();
    run->holdSubscription.Dispose();
}

void OpenUIRegion::OnOpen() {
    run->open = true;
    if (GameObject* root = progressUnlockRoot.Get()) root->SetActive(true);
    ActionInteractRegion* region = actionInteractRegion.Get();
    if (!region) {
        Log::Error("OpenUIRegion: '" + GetGameObject()->Name() +
                   "' has no actionInteractRegion; nobody can open its panel");
        return;
    }
    run->holdSubscription =
        region->HoldCompletedObservable().Subscribe([this](Rx::Unit) { OnHoldCompleted(); });
}

void OpenUIRegion::OnHoldCompleted() {
    // Ends the hold as if the player had left: the ring drains, the content shrinks and the
    // interacting stream reports false. The ring fills again only after another OnEnter.
    if (ActionInteractRegion* region = actionInteractRegion.Get()) region->OnExit();
    if (IGameplayManager* manager = run->gameplayManager) ShowPanel(*manager);
}

void OpenPlayerUIRegion::ShowPanel(IGameplayManager&) { PopupPlayerManage::Show(); }

void OpenStaffUIRegion::ShowPanel(IGameplayManager& manager) {
    PopupStaffManage::Show(manager.CurrentGameplayScene());
}
