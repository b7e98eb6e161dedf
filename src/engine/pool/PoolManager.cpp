/*
 * Keeps one list of references to the live pool groups and finds them by name with a linear
 * search. Groups enter and leave the list through their own Awake and OnDestroy, so Create only
 * builds the object and does not list it itself.
 */
#include "engine/pool/PoolManager.h"

#include <algorithm>

#include "engine/core/Log.h"

void PoolManager::Prune() {
    std::erase_if(groups, [](const Ref<PoolGroup>& g) { return !g; });
}

// Skips references whose group is gone, so a lookup is correct even before Prune has run.
PoolGroup* PoolManager::Get(std::string_view name) {
    for (const auto& ref : groups)
        if (PoolGroup* g = ref.Get(); g && g->GroupName() == name) return g;
    return nullptr;
}

PoolGroup* PoolManager::Create(std::string name) {
    if (name.empty()) {
        Log::Warning("PoolManager::Create: a pool group needs a name");
        return nullptr;
    }
    if (PoolGroup* existing = Get(name)) {
        Log::Warning("PoolManager::Create: a pool group named '" + name +
                     "' exists already; it is kept");
        return existing;
    }
    GameObject* root = GameObject::Create(name);
    if (!root) return nullptr;
    // The name was copied for the object above, so it can be moved into the group here.
    return root->AddComponent<PoolGroup>(std::move(name));
}

PoolGroup* PoolManager::GetOrCreate(std::string_view name) {
    if (PoolGroup* existing = Get(name)) return existing;
    return Create(std::string(name));
}

std::vector<std::string> PoolManager::Names() {
    std::vector<std::string> out;
    for (const auto& ref : groups)
        if (PoolGroup* g = ref.Get()) out.push_back(g->GroupName());
    return out;
}

bool PoolManager::Register(PoolGroup* group) {
    Prune();
    // The first group to register keeps the name. Registering a listed group again also returns
    // false, because the search finds the group itself.
    if (Get(group->GroupName())) return false;
    groups.emplace_back(group);
    return true;
}

void PoolManager::Unregister(PoolGroup* group) {
    std::erase_if(groups, [group](const Ref<PoolGroup>& g) { return !g || g.Get() == group; });
}
