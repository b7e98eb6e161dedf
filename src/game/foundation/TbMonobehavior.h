#pragma once

#include "engine/core/Transform.h"
#include "engine/pool/IPoolable.h"

class GameManager;
class ConfigManager;

// Base of the game's own components (panels, widgets, camera controller, small helpers): cached
// accessors for the component's transform and the two managers everyone reads, and empty pool
// hooks to override.
//
// The accessor named Transform hides the engine type inside subclasses: name the type as
// ::Transform there.
class TbMonobehavior : public Component, public IPoolable {
public:
    ::Transform* Transform() {
        if (!run->privateTransform) run->privateTransform = GetTransform();
        return run->privateTransform.Get();
    }
    // Written as templates so this header needs neither manager; they resolve where the manager's
    // header is included, as `GM()->...`.
    template <class M = GameManager>
    M* GM() {
        return CachedSingleton<M>(run->gameManager);
    }
    template <class M = ConfigManager>
    M* Cfg() {
        return CachedSingleton<M>(run->cfg);
    }

    void OnSpawned() override {}
    void OnDespawned() override {}

protected:
    TbMonobehavior() = default;
    TbMonobehavior(const TbMonobehavior& other) = default;

    // The cached instance of singleton M (`M::Instance()`), looked up again once it is destroyed.
    template <class M>
    static M* CachedSingleton(Ref<Component>& cache) {
        if (!cache) cache = M::Instance();
        return static_cast<M*>(cache.Get());
    }

private:
    // A copy fills its caches from its own object and the live managers.
    struct Runtime {
        Ref<::Transform> privateTransform;
        Ref<Component> gameManager;
        Ref<Component> cfg;
    };
    PerInstance<Runtime> run;
};
