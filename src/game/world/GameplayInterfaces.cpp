/*
 * Finds the session, the gameplay manager and the panel manager for code that knows only their
 * interfaces. A registered session or manager is answered first; otherwise the running world is
 * searched on each call, and the find is not stored.
 */
#include "game/world/GameplayInterfaces.h"

#include "engine/core/World.h"
#include "game/persistence/GameData.h"

namespace {
// Whoever offers T in the running world, inactive objects included; null without a world.
template <class T>
T* FindInWorld(bool includeInactive = false) {
    World* world = World::Current();
    return world ? world->FindObjectOfType<T>(includeInactive) : nullptr;
}

Ref<IGameplaySession>& RegisteredSession() {
    static Ref<IGameplaySession> session;
    return session;
}

Ref<IGameplayManager>& RegisteredManager() {
    static Ref<IGameplayManager> manager;
    return manager;
}
}  // namespace

IGameplaySession* IGameplaySession::Current() {
    if (IGameplaySession* session = RegisteredSession().Get()) return session;
    return FindInWorld<IGameplaySession>();
}

void IGameplaySession::SetCurrent(IGameplaySession* session) { RegisteredSession() = session; }

// Inactive objects are searched too, so a panel manager that is switched off is still found.
IPanelManager* IPanelManager::Find() { return FindInWorld<IPanelManager>(true); }

IGameplayManager* IGameplayManager::Instance() {
    if (IGameplayManager* manager = RegisteredManager().Get()) return manager;
    return FindInWorld<IGameplayManager>();
}

void IGameplayManager::SetInstance(IGameplayManager* manager) { RegisteredManager() = manager; }

// Clears the registration only if it is still this manager's, so one going away late cannot erase
// a successor that has already registered.
void IGameplayManager::ForgetInstance(const IGameplayManager* manager) {
    if (RegisteredManager().Get() == manager) RegisteredManager() = nullptr;
}

LocalDateTime IGameplaySession::OfflineSince() { return User().LastTimeLogOut; }
