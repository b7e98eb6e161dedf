/*
 * Finds the wrapper's configuration and state record by the site's id and keeps both for the base
 * class to reach through Config and StateData.
 */
#include "game/sites/UnlockableWrapperSite.h"

#include "game/config/SiteConfigs.h"
#include "game/persistence/GameplayData.h"
#include "game/persistence/SiteStateData.h"

const SiteConfig* UnlockableWrapperSite::Config() const { return wrapper->config; }

Faunel::Data::SiteStateData* UnlockableWrapperSite::StateData() const {
    return wrapper->stateData.get();
}

void UnlockableWrapperSite::InitializeConfigAndData() {
    Faunel::Data::GameplayData* data = GameplayData();
    const UniqueGuidRef* id = ID();
    // Without gameplay data or an id both pointers stay null, and Initialize then subscribes to
    // nothing.
    if (!data || !id) return;
    auto [config, state] = data->LoadUnlockableWrapperSiteStateData(id->Value.value);
    wrapper->config = config;
    wrapper->stateData = std::move(state);
}

void UnlockableWrapperSite::Initialize() {
    Site::Initialize();
    // The record's changes are heard for the wrapper's own sake only: nothing else follows.
    if (wrapper->stateData)
        wrapper->stateSubscription = wrapper->stateData->ObservableState().Subscribe([] {});
}

void UnlockableWrapperSite::OnDestroy() {
    // The subscription ends before the base class shuts down.
    wrapper->stateSubscription.Dispose();
    Site::OnDestroy();
}
