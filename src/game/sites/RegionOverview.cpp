/*
 * Plays a one-time tour when the unlock progress reaches the level of a wrapper site. Awake
 * fetches the wrapper's record and required level, Start waits for that level, and
 * OnProgressUnlocked either starts the tour or removes the object if the record says it was shown.
 */
#include "game/sites/RegionOverview.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/config/GameplayConfig.h"
#include "game/persistence/GameplayData.h"
#include "game/persistence/SiteStateData.h"
#include "game/world/GameplayInterfaces.h"

void RegionOverview::Awake() {
    IGameplayManager* manager = IGameplayManager::Instance();
    const UniqueGuidRef* id = unlockableWrapperID.Get();
    if (!manager || !manager->Data() || !manager->Config() || !id) {
        Log::Warning("RegionOverview: '" + GetGameObject()->Name() +
                     "' needs a wrapper identifier and a gameplay state; it plays nothing");
        return;
    }
    run->siteStateData = manager->Data()->LoadUnlockableWrapperSiteStateData(id->Key()).second;
    run->progressUnlockInfo = manager->Config()->ProgressUnlockConfig.GetProgressUnlockInfo(*id);
}

void RegionOverview::Start() {
    IGameplayManager* manager = IGameplayManager::Instance();
    // The record is null when Awake gave up, so this check also covers a missing identifier.
    if (!run->siteStateData || !manager || !manager->Data()) return;
    // With a required level of 3, a level of 2 is passed over, and the first level of 3 or more
    // fires the callback once.
    const int required = run->progressUnlockInfo.RequiredProgressLevel;
    run->progressUnlockSubscription =
        manager->Data()
            ->UnlockProgressObservable()
            .First([required](int level) { return level >= required; })
            .Subscribe([this](int) { OnProgressUnlocked(); });
}

void RegionOverview::OnProgressUnlocked() {
    if (run->siteStateData->ProgressUnlockAnimationShowed) {
        Object::Destroy(GetGameObject());
        return;
    }
    // Marked before the player is switched on, so a tour cut short still counts as shown.
    run->siteStateData->ProgressUnlockAnimationShowed = true;
    if (GameObject* player = overviewPlayer.Get()) player->SetActive(true);
}

void RegionOverview::OnOverviewDone() { Object::Destroy(GetGameObject()); }

// The subscription captures a raw this, so it must not outlive the component.
void RegionOverview::OnDestroy() { run->progressUnlockSubscription.Dispose(); }
