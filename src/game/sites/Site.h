#pragma once

#include <functional>

#include "engine/assets/AssetRefs.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Unit.h"
#include "game/config/ProgressUnlock.h"
#include "game/foundation/TbMonobehavior.h"
#include "game/foundation/UniqueGuidRef.h"
#include "game/regions/UnlockInteractRegion.h"
#include "game/sites/IItemSource.h"
#include "game/sites/LockModel.h"
#include "game/sites/SiteType.h"
#include "game/sites/SiteUnlockAnimation.h"
#include "game/world/GameplayInterfaces.h"

// The referenced kinds are complete here, so that any site's fields can be read from data.
struct SiteConfig;

namespace Faunel::Data {
class GameplayData;
class SiteStateData;
}  // namespace Faunel::Data

// Base of every place on the map: binds the site to its configuration and state records and takes
// it through its life along the progress graph:
//   hidden     the progress level is below the site's: the locked look and the lock sign;
//   available  the level is reached (after a one-time camera focus, when asked for): the unlock
//              region shows the price still to pay, and each payment is kept in the state record;
//   unlocking  the price is paid (or a tutorial unlocks it): the unlock animation, if any;
//   working    the working look; initialized, registered with the world registry, the progress
//              level raised when the graph says so, the game saved.
// A site found unlocked at load (or one that is not unlockable at all) starts working during its
// own creation, which is why the registry has to exist before any site is created.
class Site : public TbMonobehavior {
public:
    // The finish callback a tutorial calls to release the camera after an unlock it asked for.
    using FinishCallback = std::function<void()>;
    using UnlockDoneAction = std::function<void(FinishCallback finish)>;

    // The identifier; null for a site placed without one.
    const UniqueGuidRef* ID() const { return identifier.Get(); }
    // The identifier's name in the configuration, or the object's name for a site without one.
    std::string IdentifierName() const;
    bool IsRegistered() const { return run->isRegistered; }
    bool IsUnlockable() const { return unlockable; }
    const ProgressUnlockInfo& GetProgressUnlockInfo() const { return run->progressUnlockInfo; }

    virtual ::SiteType SiteType() const = 0;
    // Null for the kinds without records (trash bins).
    virtual const SiteConfig* Config() const = 0;
    virtual Faunel::Data::SiteStateData* StateData() const = 0;

    // Where guidance arrows point: the authored point, else the site itself.
    ::Transform* GetTargetIndicatorShowPoint();
    UnlockInteractRegion* GetUnlockInteractRegion() const { return unlockInteractRegion.Get(); }

    // Shows or hides the unlock region while the site still has one (tutorials).
    void TryToggleUnlockInteractRegionVisibility(bool visible);
    // Unlocks without payment (tutorials); nothing happens to a site that is already working.
    virtual void TryUnlockAutomatically();
    // The same after a camera focus on the site. `doneAction` is called with a finish callback
    // that releases the camera; for a site that is already working it is called at once without
    // one. Without a done action the camera is released by itself.
    virtual void TryUnlockAutomaticallyWithAnimation(UnlockDoneAction doneAction);

    // What the world registry reads of the kinds that have it; the rest keep these defaults. An
    // invalid stream means "nothing to watch".
    // Enclosures: a feeder is wanted.
    virtual Rx::Observable<Rx::Unit> FeedStaffNeededObservable() const { return {}; }
    // Enclosures: the replaying state of the poo container.
    virtual Rx::Observable<ContainerState> PooContainerStateObservable() const { return {}; }
    // Enclosures: an animal to watch and room for one more visitor.
    virtual bool CanBeVisited() const { return false; }
    // Enclosures: how many more visitors there is room for (MaxVisitorCount less those there).
    virtual int GetAvailableVisitSlotCount() const { return 0; }
    // Trash bins: where carriers stop.
    virtual ::Transform* AgentStopPoint() const { return nullptr; }

    void Awake() override;
    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        a("identifier", identifier);
        a("unlockable", unlockable);
        a("unlockableRoot", unlockableRoot);
        a("lockedViewRoot", lockedViewRoot);
        a("lockSign", lockSign);
        a("siteUnlockAnimation", siteUnlockAnimation);
        a("useCameraFocusWhenProgressUnlocked", useCameraFocusWhenProgressUnlocked);
        a("unlockCameraFocusOrthoSize", unlockCameraFocusOrthoSize);
        a("unlockInteractRegion", unlockInteractRegion);
        a("targetIndicatorShowPoint", targetIndicatorShowPoint);
        a("mapMarkerEntity", mapMarkerEntity);
    }

    // The wait after a focus reports finished before a site's own focus lets the camera go.
    static constexpr float FocusReleaseDelay = 0.5f;
    // The wait after an automatic unlock before its camera is released.
    static constexpr float AutomaticUnlockHoldTime = 1.5f;

protected:
    Site() = default;
    Site(const Site& other) = default;

    // The concrete site fetches its (config, state record) pair from the gameplay state.
    virtual void InitializeConfigAndData() = 0;
    // Containers and lookups that must exist before the site may start working.
    virtual void PreInitialize() {}
    // The site starts working; overrides call the base.
    virtual void Initialize();

    // The gameplay state of the running scene, or null (with one log line) without a registry.
    static Faunel::Data::GameplayData* GameplayData();
    IMapMarkerEntity* MapMarker() const { return mapMarkerEntity.Get(); }

private:
    void ShowLocked();
    void OnProgressUnlocked();
    void ShowUnlockInteractRegionIfNeeded();
    // The price is paid or a tutorial unlocked it: the record is marked, the site unlocks and
    // the game is saved.
    void UnlockNow();
    void OnUnlocked(bool atRuntime);
    void CompleteUnlock(bool atRuntime);
    void VanishLockSign();

    RecordRef<UniqueGuidRef> identifier;
    bool unlockable = true;
    Ref<GameObject> unlockableRoot;
    Ref<GameObject> lockedViewRoot;
    Ref<LockModel> lockSign;
    Ref<SiteUnlockAnimation> siteUnlockAnimation;
    bool useCameraFocusWhenProgressUnlocked = false;
    float unlockCameraFocusOrthoSize = 0.0f;
    Ref<UnlockInteractRegion> unlockInteractRegion;
    Ref<::Transform> targetIndicatorShowPoint;
    Ref<IMapMarkerEntity> mapMarkerEntity;

    struct Runtime {
        bool isRegistered = false;
        ProgressUnlockInfo progressUnlockInfo;
        Rx::Disposable unlockStateSubscription;
        Rx::Disposable progressUnlockSubscription;
    };
    PerInstance<Runtime> run;
};
