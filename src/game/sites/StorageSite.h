#pragma once

#include <memory>

#include "game/items/ItemContainer.h"
#include "game/sites/Site.h"

struct ItemConfig;
struct StorageSiteConfig;
namespace Faunel::Data {
class StorageSiteStateData;
}

// A shelf of ready food of one kind. The delivery truck fills it up; the player and the feeders
// take from it. One template serves every food: the kind is set per shelf, and the shelf looks
// up its record by that kind and its identifier.
class StorageSite final : public Site, public IItemSource {
public:
    ::SiteType SiteType() const override { return ::SiteType::FoodStorage; }
    const SiteConfig* Config() const override;
    Faunel::Data::SiteStateData* StateData() const override;

    ::ItemType ItemType() const override { return itemType; }
    ::ItemContainer* ItemContainer() const override { return itemContainer.Get(); }
    ::Transform* FetchItemPoint() const override;
    Rx::Observable<ContainerState> ContainerStateObservable() const override;

    // Tops the shelf up to its capacity with fresh items that fly in from the shelf's own place;
    // returns how many were added. A shelf that is not working yet takes nothing.
    int FillStorage();

    template <class A>
    void Describe(A& a) {
        Site::Describe(a);
        a("itemType", itemType);
        a("itemContainer", itemContainer);
        a("fetchItemPoint", fetchItemPoint);
    }

protected:
    void InitializeConfigAndData() override;
    void PreInitialize() override;
    void Initialize() override;

private:
    // The item template of the shelf's food; null (after one line) when there is none.
    GameObject* ItemTemplate();

    ::ItemType itemType = ::ItemType::Any;
    Ref<::ItemContainer> itemContainer;
    Ref<::Transform> fetchItemPoint;

    struct Runtime {
        const StorageSiteConfig* config = nullptr;
        std::shared_ptr<Faunel::Data::StorageSiteStateData> stateData;
        const ItemConfig* itemConfig = nullptr;
        Ref<GameObject> itemTemplate;
        bool warnedNoTemplate = false;
    };
    PerInstance<Runtime> storage;
};
