#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/pool/PoolGroup.h"

// The pool groups of the running world, by name. A group is listed from its creation until it is
// destroyed (with its scene, unless its object survives scene loads).
class PoolManager {
public:
    // The group of that name, or null.
    static PoolGroup* Get(std::string_view name);
    static bool Contains(std::string_view name) { return Get(name) != nullptr; }
    // A new group on a new root object of the same name. A name already taken keeps its group,
    // which is returned after one log line.
    static PoolGroup* Create(std::string name);
    static PoolGroup* GetOrCreate(std::string_view name);
    static std::vector<std::string> Names();

private:
    friend class PoolGroup;
    // False when another live group already has the name.
    static bool Register(PoolGroup* group);
    static void Unregister(PoolGroup* group);
    static void Prune();

    static inline std::vector<Ref<PoolGroup>> groups;
};
