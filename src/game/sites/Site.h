#pragma once

#include "engine/assets/AssetRefs.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Unit.h"
#include "game/config/ProgressUnlock.h"
#include "game/foundation/TbMonobehavior.h"
#include "game/foundation/UniqueGuidRef.h"
#include "game/sites/IItemSource.h"
#include "game/sites/SiteType.h"

struct SiteConfig;

namespace Faunel::Data {
class GameplayData;
class SiteStateData;
}  // namespace Faunel::Data

// Base of every place on the map: binds the site to its configuration and state records, takes
// it from locked to working, and registers it with the world registry once it works. A site
// found unlocked at load (or one that is not unlockable at all) starts working during its own
// creation, which is why the registry has to exist before any site is created.
class Site : public TbMonobehavior {
public:
    // The identifier; null for a site placed without one.
    const UniqueGuidRef* ID() const { return identifier.Get(); }
    bool IsRegistered() const { return isRegistered; }
    bool IsUnlockable() const { return unlockable; }
    const ProgressUnlockInfo& GetProgressUnlockInfo() const { return progressUnlockInfo; }

    virtual ::SiteType SiteType() const = 0;
    // Null for the kinds without records (trash bins).
    virtual const SiteConfig* Config() const = 0;
    virtual Faunel::Data::SiteStateData* StateData() const = 0;

    // Where guidance arrows point: the authored point, else the site itself.
    ::Transform* GetTargetIndicatorShowPoint();

    // Unlocks without payment (tutorials); nothing happens to a site that is already working.
    virtual void TryUnlockAutomatically();

    // What the world registry reads of the kinds that have it; the rest keep these defaults. An
    // invalid stream means "nothing to watch".
    // Enclosures: a feeder is wanted.
    virtual Rx::Observable<Rx::Unit> FeedStaffNeededObservable() const { return {}; }
    // Enclosures: the replaying state of the poo container.
    virtual Rx::Observable<ContainerState> PooContainerStateObservable() const { return {}; }
    // Enclosures: an animal to watch and room for one more visitor.
    virtual bool CanBeVisited() const { return false; }
    // Trash bins: where carriers stop.
    virtual ::Transform* AgentStopPoint() const { return nullptr; }

    void Awake() override;

    template <class A>
    void Describe(A& a) {
        a("identifier", identifier);
        a("unlockable", unlockable);
        a("unlockableRoot", unlockableRoot);
        a("lockedViewRoot", lockedViewRoot);
        a("targetIndicatorShowPoint", targetIndicatorShowPoint);
    }

protected:
    Site() = default;
    Site(const Site& other) = default;

    // The concrete site fetches its (config, state record) pair from the gameplay state.
    virtual void InitializeConfigAndData() = 0;
    // Containers and lookups that must exist before the site may start working.
    virtual void PreInitialize() {}
    // The site starts working; overrides call the base.
    virtual void Initialize() {}

    // The gameplay state of the running scene, or null (with one log line) without a registry.
    static Faunel::Data::GameplayData* GameplayData();

    void OnUnlocked(bool atRuntime);

private:
    void ShowLocked();

    RecordRef<UniqueGuidRef> identifier;
    bool unlockable = true;
    Ref<GameObject> unlockableRoot;
    Ref<GameObject> lockedViewRoot;
    Ref<::Transform> targetIndicatorShowPoint;
    bool isRegistered = false;
    ProgressUnlockInfo progressUnlockInfo;
};
