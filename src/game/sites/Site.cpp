#include "game/sites/Site.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/config/GameplayConfig.h"
#include "game/persistence/GameplayData.h"
#include "game/persistence/SiteStateData.h"
#include "game/world/GameplayInterfaces.h"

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
    InitializeConfigAndData();
    PreInitialize();

    IGameplayManager* manager = IGameplayManager::Instance();
    if (const UniqueGuidRef* id = ID(); id && manager && manager->Config())
        progressUnlockInfo = manager->Config()->ProgressUnlockConfig.GetProgressUnlockInfo(*id);

    const Faunel::Data::SiteStateData* state = StateData();
    if (!unlockable || (state && state->SiteUnlockState.Unlocked)) {
        OnUnlocked(false);
        return;
    }
    ShowLocked();
}

void Site::ShowLocked() {
    if (GameObject* locked = lockedViewRoot.Get()) locked->SetActive(true);
    if (GameObject* root = unlockableRoot.Get()) root->SetActive(false);
}

void Site::OnUnlocked(bool atRuntime) {
    if (GameObject* locked = lockedViewRoot.Get()) Object::Destroy(locked);
    if (GameObject* root = unlockableRoot.Get()) root->SetActive(true);

    Initialize();
    IGameplayManager* manager = IGameplayManager::Instance();
    if (!manager) {
        Log::Error("Site: '" + GetGameObject()->Name() +
                   "' started working with no GameplayManager to register with");
        return;
    }
    manager->RegisterSite(this, atRuntime);
    isRegistered = true;
    if (progressUnlockInfo.CanUpdateProgress && manager->Data())
        manager->Data()->UpdateUnlockProgress(progressUnlockInfo.RequiredProgressLevel + 1);
}

void Site::TryUnlockAutomatically() {
    Faunel::Data::SiteStateData* state = StateData();
    if (!unlockable || !state || state->SiteUnlockState.Unlocked) return;
    state->SiteUnlockState.Unlocked = true;
    OnUnlocked(true);
    if (IGameplayManager* manager = IGameplayManager::Instance()) manager->SaveData();
    state->NotifyOnUnlocked();
}
