#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/json/JsonTraits.h"

class GameObject;
class Transform;
class PoolGroup;

enum class PoolName : int32_t { None = -1, Item = 0 };

template <>
struct Json::EnumNames<PoolName> {
    static constexpr Json::EnumEntry<PoolName> Entries[] = {{PoolName::None, "None"},
                                                            {PoolName::Item, "Item"}};
};

// The game's view of the object pools. The named form (effects that remove themselves) keeps one
// pool group per name; the indexed form (every pooled item) addresses the pools of the group
// named IndexedGroupName by number, and that pool decides which template it serves.
class PoolHelper {
public:
    static constexpr const char* IndexedGroupName = "IndexedPools";

    // Empty for None.
    static const std::string& ToPoolNameString(PoolName poolName);

    static ::Transform* Spawn(const GameObject* prefab, PoolName pool);
    static ::Transform* Spawn(const GameObject* prefab, ::Transform* parent, PoolName pool);
    static ::Transform* Spawn(const GameObject* prefab, const glm::vec3& position,
                              const glm::quat& rotation, PoolName pool);
    static ::Transform* Spawn(const GameObject* prefab, const glm::vec3& position,
                              const glm::quat& rotation, ::Transform* parent, PoolName pool);
    // The template only seeds the indexed pool when the scene authored none at that number.
    static GameObject* Spawn2(const GameObject* prefab, const glm::vec3& position,
                              const glm::quat& rotation, PoolName pool);

    static void Despawn(GameObject* instance, PoolName pool, bool reparentToPool);
    static void Despawn2(GameObject* instance, PoolName pool, bool reparentToPool);

    static PoolGroup* GetPool(PoolName poolName);

private:
    static std::string GroupNameFor(const GameObject* object, PoolName pool);
};
