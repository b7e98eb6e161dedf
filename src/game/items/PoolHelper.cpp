/*
 * Turns a PoolName and a template or instance into a pool group, which then hands out or takes
 * back the object. Spawn and Despawn work out the group name afresh on each call, so an instance
 * finds its way back only when despawned with the same PoolName and, for None, while it still
 * carries the template's name before any bracket. Spawn2 and Despawn2 share one group and pick its
 * pool by the enum's number. An instance that no pool takes back is destroyed.
 */
#include "game/items/PoolHelper.h"

#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/pool/PoolGroup.h"
#include "engine/pool/PoolManager.h"

namespace {

// Position i names the PoolName of value i, so a new enumerator needs its string at the same
// place.
const std::array<std::string, 1> poolNames = {"Item"};
// Handed out by reference, so it has to outlive the call.
const std::string noName;

int IndexOf(PoolName pool) { return static_cast<int>(pool); }

PoolGroup* NamedGroup(const std::string& name) {
    // An empty name means no group was chosen; null here keeps a group from being created under
    // it.
    return name.empty() ? nullptr : PoolManager::GetOrCreate(name);
}

::Transform* TransformOf(GameObject* o) { return o ? o->GetTransform() : nullptr; }

}  // namespace

const std::string& PoolHelper::ToPoolNameString(PoolName poolName) {
    const int index = IndexOf(poolName);
    // None is -1 and fails the first test; a value past the table fails the second.
    if (index < 0 || index >= static_cast<int>(poolNames.size())) return noName;
    return poolNames[static_cast<size_t>(index)];
}

std::string PoolHelper::GroupNameFor(const GameObject* object, PoolName pool) {
    const std::string& name = ToPoolNameString(pool);
    if (!name.empty() || !object) return name;
    // Copies are called "Name(Clone)" and the like; the pool is the part before the bracket.
    const std::string& objectName = object->Name();
    // "Coin(Clone)" has its bracket at 4 and gives "Coin". A bracket at 0 would leave an empty
    // name, so such a name is kept whole.
    const size_t bracket = objectName.find('(');
    if (bracket != std::string::npos && bracket > 0) return objectName.substr(0, bracket);
    return objectName;
}

::Transform* PoolHelper::Spawn(const GameObject* prefab, PoolName pool) {
    PoolGroup* group = NamedGroup(GroupNameFor(prefab, pool));
    return group ? TransformOf(group->Spawn(prefab)) : nullptr;
}

::Transform* PoolHelper::Spawn(const GameObject* prefab, ::Transform* parent, PoolName pool) {
    PoolGroup* group = NamedGroup(GroupNameFor(prefab, pool));
    return group ? TransformOf(group->Spawn(prefab, parent)) : nullptr;
}

::Transform* PoolHelper::Spawn(const GameObject* prefab, const glm::vec3& position,
                               const glm::quat& rotation, PoolName pool) {
    PoolGroup* group = NamedGroup(GroupNameFor(prefab, pool));
    return group ? TransformOf(group->Spawn(prefab, position, rotation)) : nullptr;
}

::Transform* PoolHelper::Spawn(const GameObject* prefab, const glm::vec3& position,
                               const glm::quat& rotation, ::Transform* parent, PoolName pool) {
    PoolGroup* group = NamedGroup(GroupNameFor(prefab, pool));
    return group ? TransformOf(group->Spawn(prefab, position, rotation, parent)) : nullptr;
}

GameObject* PoolHelper::Spawn2(const GameObject* prefab, const glm::vec3& position,
                               const glm::quat& rotation, PoolName pool) {
    const int index = IndexOf(pool);
    // The name table plays no part here: any number from 0 up picks a pool directly.
    if (index < 0) {
        Log::Warning("PoolHelper.Spawn2: no indexed pool for PoolName None");
        return nullptr;
    }
    PoolGroup* group = PoolManager::GetOrCreate(IndexedGroupName);
    if (!group) return nullptr;
    // An existing pool keeps its own template and ignores the prefab, so a null prefab matters
    // only when the pool has to be made.
    if (!group->GetPool(index)) {
        if (!prefab) {
            Log::Warning("PoolHelper.Spawn2: indexed pool " + std::to_string(index) +
                         " does not exist and no template was given to make it");
            return nullptr;
        }
        group->SetPool(index, prefab);
    }
    return group->Spawn(index, position, rotation);
}

void PoolHelper::Despawn(GameObject* instance, PoolName pool, bool reparentToPool) {
    if (!instance) {
        Log::Warning("PoolHelper.Despawn: no instance given");
        return;
    }
    // Looked up without creating, since a group made now could not own the instance.
    PoolGroup* group = PoolManager::Get(GroupNameFor(instance, pool));
    if (!group || !group->Despawn(instance, reparentToPool)) {
        Log::Warning("PoolHelper.Despawn: '" + instance->Name() +
                     "' does not belong to a pool; destroying it instead");
        Object::Destroy(instance);
    }
}

void PoolHelper::Despawn2(GameObject* instance, PoolName pool, bool reparentToPool) {
    if (!instance) {
        Log::Warning("PoolHelper.Despawn2: no instance given");
        return;
    }
    PoolGroup* group = PoolManager::Get(IndexedGroupName);
    ObjectPool* objectPool = group ? group->GetPool(IndexOf(pool)) : nullptr;
    if (!objectPool) {
        Log::Warning("PoolHelper.Despawn2: no indexed pool for '" + instance->Name() +
                     "'; destroying it instead");
        Object::Destroy(instance);
        return;
    }
    // Despawning a waiting instance again is harmless; the pool only complains about strangers.
    if (objectPool->Owns(instance)) {
        objectPool->Despawn(instance, reparentToPool);
    } else {
        Log::Warning("PoolHelper.Despawn2: '" + instance->Name() +
                     "' was not spawned by its pool; destroying it instead");
        Object::Destroy(instance);
    }
}

// None gives null; Item creates its group on first use.
PoolGroup* PoolHelper::GetPool(PoolName poolName) { return NamedGroup(ToPoolNameString(poolName)); }
