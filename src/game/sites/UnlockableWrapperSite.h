#pragma once

#include <memory>

#include "game/sites/Site.h"

struct UnlockableWrapperSiteConfig;
namespace Faunel::Data {
class UnlockableWrapperSiteStateData;
}

// A site with no work of its own: it gates a piece of scenery (a zone's starting area, a path)
// behind the lock flow. All wrapper sites share one configuration record.
class UnlockableWrapperSite final : public Site {
public:
    ::SiteType SiteType() const override { return ::SiteType::UnlockableWrapper; }
    const SiteConfig* Config() const override;
    Faunel::Data::SiteStateData* StateData() const override;

    void OnDestroy() override;

protected:
    void InitializeConfigAndData() override;
    void Initialize() override;

private:
    struct Runtime {
        const UnlockableWrapperSiteConfig* config = nullptr;
        std::shared_ptr<Faunel::Data::UnlockableWrapperSiteStateData> stateData;
        Rx::Disposable stateSubscription;
    };
    PerInstance<Runtime> wrapper;
};
