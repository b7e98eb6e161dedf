#pragma once

#include "engine/rx/Disposable.h"
#include "game/items/ItemContainer.h"
#include "game/sites/Site.h"

// A bin that takes any item (in practice poo) and gets rid of everything put into it: whatever
// lands in it hops on into the bin's mouth, one after another, and vanishes there. It has no
// record of its own, so it is always placed working (`unlockable` false).
class TrashBinSite final : public Site {
public:
    static constexpr float DisposeFlightDuration = 0.5f;
    // Between the departures of the items emptied at once.
    static constexpr float DisposeInterval = 0.1f;

    ::SiteType SiteType() const override { return ::SiteType::TrashBin; }
    const SiteConfig* Config() const override { return nullptr; }
    Faunel::Data::SiteStateData* StateData() const override { return nullptr; }

    ItemContainer* TrashContainer() const { return itemContainer.Get(); }
    // Where carriers stop; the bin itself when the template has no point.
    ::Transform* AgentStopPoint() const override;

    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        Site::Describe(a);
        a("itemContainer", itemContainer);
        a("destroyPoint", destroyPoint);
        a("agentStopPoint", agentStopPoint);
    }

protected:
    void InitializeConfigAndData() override {}
    void PreInitialize() override;
    void Initialize() override;

private:
    void EmptyBin();

    Ref<ItemContainer> itemContainer;
    Ref<::Transform> destroyPoint;
    Ref<::Transform> agentStopPoint;

    PerInstance<Rx::Disposable> stateSubscription;
};
