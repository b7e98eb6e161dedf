#pragma once

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "game/config/SiteConfigs.h"
#include "game/persistence/GameplayData.h"
#include "game/persistence/ProductionSiteStateData.h"
#include "game/sites/Site.h"

struct ItemConfig;

// Where raw food comes from: grass plots, seaweed beds and chicken runs. Each yields one kind of
// item, which the player takes by walking over it, and keeps the state record of its kind.
class ProductionSite : public Site, public IItemSource {
public:
    ::SiteType SiteType() const override { return ::SiteType::FoodProduction; }
    const SiteConfig* Config() const override { return production->config; }
    Faunel::Data::SiteStateData* StateData() const override { return production->stateData.get(); }

    ::ItemType ItemType() const override { return itemType; }
    ::Transform* FetchItemPoint() const override { return fetchItemPoint.Get(); }
    Rx::Observable<ContainerState> ContainerStateObservable() const override;

    template <class A>
    void Describe(A& a) {
        Site::Describe(a);
        a("itemType", itemType);
        a("fetchItemPoint", fetchItemPoint);
    }

protected:
    ProductionSite() = default;
    ProductionSite(const ProductionSite&) = default;

    // Fetches the site's records and keeps them only when they are of the classes this kind works
    // with; otherwise the site has none, which leaves it locked, and one line says why.
    template <class Config, class State>
    void LoadRecords(const char* kind);

    const ProductionSiteConfig* ProductionConfig() const { return production->config; }
    Faunel::Data::ProductionSiteStateData* ProductionState() const {
        return production->stateData.get();
    }

    // The template every item of this site is made from (the item configuration of itemType);
    // null, said once, when there is none.
    GameObject* ItemTemplate();
    // One line naming this site and what it lacks.
    void Complain(const std::string& what) const;

private:
    bool LoadPair(Faunel::Data::GameplayData*& data, int& id);

    ::ItemType itemType = ::ItemType::Any;
    Ref<::Transform> fetchItemPoint;

    struct Runtime {
        const ProductionSiteConfig* config = nullptr;
        std::shared_ptr<Faunel::Data::ProductionSiteStateData> stateData;
        Ref<GameObject> itemTemplate;
        bool itemTemplateLooked = false;
    };
    PerInstance<Runtime> production;
};

template <class Config, class State>
void ProductionSite::LoadRecords(const char* kind) {
    Faunel::Data::GameplayData* data = nullptr;
    int id = 0;
    if (!LoadPair(data, id)) return;
    auto [config, state] = data->LoadProductionSiteStateData(itemType, id);
    if (!config || !state) {
        Complain("has no " + std::string(kind) + " record for identifier " + std::to_string(id) +
                 "; it stays locked");
        return;
    }
    if (!dynamic_cast<const Config*>(config) || !std::dynamic_pointer_cast<State>(state)) {
        Complain("found a record for identifier " + std::to_string(id) + " that is not a " + kind +
                 " record (check the site's itemType); it stays locked");
        return;
    }
    production->config = config;
    production->stateData = std::move(state);
}
