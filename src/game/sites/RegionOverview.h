#pragma once

#include <memory>

#include "engine/assets/AssetRefs.h"
#include "engine/core/Component.h"
#include "engine/rx/Disposable.h"
#include "game/config/ProgressUnlock.h"
#include "game/foundation/UniqueGuidRef.h"

namespace Faunel::Data {
class SiteStateData;
}

// A one-time camera tour of an area that has just become available: when the progress level
// reaches the level of a wrapper site, `overviewPlayer` is switched on (it plays the tour and
// calls OnOverviewDone at its end). Shown once per save: the wrapper's record remembers it.
class RegionOverview final : public Component {
public:
    RecordRef<UniqueGuidRef> unlockableWrapperID;
    Ref<GameObject> overviewPlayer;

    template <class A>
    void Describe(A& a) {
        a("unlockableWrapperID", unlockableWrapperID);
        a("overviewPlayer", overviewPlayer);
    }

    void OnOverviewDone();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnProgressUnlocked();

    struct Runtime {
        ProgressUnlockInfo progressUnlockInfo;
        std::shared_ptr<Faunel::Data::SiteStateData> siteStateData;
        Rx::Disposable progressUnlockSubscription;
    };
    PerInstance<Runtime> run;
};
