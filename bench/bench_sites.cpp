/*
 * Measures what one frame costs in a zone of plots, animals, machines, shelves and a delivery
 * truck. SitesZone gathers site requests in `pending`, each with a matching configuration record,
 * and Open turns them into live sites and a truck route. BusyZone then moves items by hand before
 * each Application::Frame. The order is fixed: the Add calls first, then Open, then BusyZone,
 * whose constructor reads the sites and shelves that Open produced. The configuration and the
 * database are process-wide, so one SitesZone can exist at a time.
 */
#include <benchmark/benchmark.h>

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "BenchSupport.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Application.h"
#include "engine/store/MemoryKeyValueStore.h"
#include "game/config/ConfigManager.h"
#include "game/flow/GameplayManager.h"
#include "game/items/Item.h"
#include "game/persistence/Database.h"
#include "game/persistence/GameplayData.h"
#include "game/sites/ChickenMeatProductionSite.h"
#include "game/sites/ChickenTransformationSite.h"
#include "game/sites/DeliveryTruckConfig.h"
#include "game/sites/GrassProductionSite.h"
#include "game/sites/GrassTransformationSite.h"
#include "game/sites/StorageSite.h"
#include "game/sites/SushiTransformationSite.h"
#include "game/startup/GameHost.h"

namespace {

using BenchSupport::DataDirectory;
using BenchSupport::FieldSetter;
using BenchSupport::SetField;

// A working zone made of the shipped site templates over an in-memory store: the world registry,
// a truck route and whatever sites a benchmark adds, each with a configuration record of its own
// and bought. Records are added before Open, which places every site side by side.
class SitesZone {
public:
    // The Add helpers copy these into the configuration records. The warm-up in
    // BM_ZoneOfSitesFrame has to outlast them, so a longer duration here may need more warm-up
    // frames there.
    static constexpr float GrassGrowDuration = 6.0f;
    static constexpr float LayingInterval = 1.0f;
    static constexpr float TransformationDuration = 2.0f;

    // Application is built in the initialiser list, ahead of the body. The body first drops
    // configuration left by an earlier zone, then points the database at this zone's own store, so
    // no state carries over between benchmark calls.
    SitesZone() : app(std::make_unique<Application>()) {
        ConfigManager::ResetStaticState();
        Faunel::Data::Database::Install(&store);
        config = std::make_shared<ConfigDatabase>();
        GameplayConfig& gameplay = config->Gameplay;
        gameplay.ZoneConfigs.emplace_back();
        // Only the first entry spells out std::pair; the element type is deduced from it and the
        // braced entries convert to it. The third value is "items/" plus the name, so Grass gets
        // "items/Grass".
        for (auto [type, name] : {std::pair{ItemType::Money, "Money"},
                                  {ItemType::Grass, "Grass"},
                                  {ItemType::GrassTuft, "GrassTuft"},
                                  {ItemType::ChickenMeat, "ChickenMeat"},
                                  {ItemType::CookedChicken, "CookedChicken"},
                                  {ItemType::Fish, "Fish"},
                                  {ItemType::SeaWeed, "SeaWeed"},
                                  {ItemType::Sushi, "Sushi"},
                                  {ItemType::RedMeat, "RedMeat"}})
            gameplay.Item.itemConfigs.push_back({type, name, std::string("items/") + name});
        RegisterGameComponents();
        assets = std::make_unique<AssetDatabase>(DataDirectory().string());
    }
    ~SitesZone() {
        // The registry saves as the scene goes, so the store stays until then.
        app.reset();
        // The database was given the address of the `store` member, which is destroyed after this
        // body, so the pointer is withdrawn here, once the scene has gone.
        Faunel::Data::Database::Install(nullptr);
        ConfigManager::ResetStaticState();
    }

    // The slot count goes both into the record, as the maximum with one unlock cost per slot, and
    // into `pending`, from where Open writes it to the saved state. AddGrassPlot(6) thus gives a
    // maximum of 6, six costs of 100 and a SlotCount of 6, so every slot is in use from the start.
    void AddGrassPlot(int slots) {
        auto grass = std::make_shared<GrassProductionSiteConfig>();
        grass->ID.Value = SmallGuid(NextId());
        grass->GrassGrowDuration = GrassGrowDuration;
        grass->MaxSlotCount = slots;
        grass->GrassSlotUnlockCosts.assign(static_cast<size_t>(slots), 100);
        config->Gameplay.Site.productionSiteConfigs.push_back(grass);
        pending.push_back({"sites/GrassPlot", SiteType::FoodProduction, grass->ID.Value.value,
                           ItemType::Grass, slots});
    }
    // The interval table holds a single entry, so the run stays at LayingInterval. Slots is 0
    // because Open reads that number for grass plots alone.
    void AddChickenRun(int chickens) {
        auto run = std::make_shared<ChickenProductionSiteConfig>();
        run->ID.Value = SmallGuid(NextId());
        run->ProductionLimit = chickens;
        run->ProductionIntervalUpgradeConfig.SetEntries({{LayingInterval, 0}});
        config->Gameplay.Site.productionSiteConfigs.push_back(run);
        pending.push_back({"sites/ChickenRun", SiteType::FoodProduction, run->ID.Value.value,
                           ItemType::ChickenMeat, 0});
    }
    // The pointer `templateName` is stored as it is and read later by Open, so the text must live
    // until then; string literals do.
    void AddMachine(const char* templateName) {
        TransformationSiteConfig machine;
        machine.ID.Value = SmallGuid(NextId());
        machine.InputCapacity = 4;
        machine.OutputCapacity = 4;
        machine.TransformationDuration = TransformationDuration;
        config->Gameplay.Site.transformationSiteConfigs.push_back(machine);
        pending.push_back(
            {templateName, SiteType::FoodTransform, machine.ID.Value.value, ItemType::Any, 0});
    }
    // RedMeat appears in the record and again in the pending entry, because Open uses the item as
    // part of the key for the saved state. The two must agree.
    void AddShelf() {
        StorageSiteConfig shelf;
        shelf.ID.Value = SmallGuid(NextId());
        shelf.ItemType = ItemType::RedMeat;
        config->Gameplay.Site.storageSiteConfigs.push_back(shelf);
        pending.push_back(
            {"sites/MeatShelf", SiteType::FoodStorage, shelf.ID.Value.value, ItemType::RedMeat, 0});
    }

    // Starts the registry, places every site asked for and routes the truck past the shelves.
    bool Open(std::string& error) {
        ConfigManager::Instance()->Assign(config);
        GameObject* registry = GameObject::Create("GameplayManager");
        // The registry stays inactive while its route and truck template are set, so that it
        // starts with both in place. The same pattern is used below for the route and for each
        // site.
        registry->SetActive(false);
        manager = registry->AddComponent<GameplayManager>();
        GameObject* routeObject = GameObject::Create("Route");
        routeObject->SetActive(false);
        auto* route = routeObject->AddComponent<DeliveryTruckConfig>();
        SetField(*manager, "deliveryTruckConfig", Ref<DeliveryTruckConfig>(route));
        TemplateRef truck;
        truck.Set("vehicles/DeliveryTruck", assets->GetTemplate("vehicles/DeliveryTruck"));
        SetField(*manager, "deliveryTruckPrefab", truck);
        registry->SetActive(true);
        // Each failure returns at once with a text in `error` and leaves the objects made so far
        // in the scene; the zone's destructor clears them along with the application.
        if (!manager->Data()) {
            error = "no gameplay state";
            return false;
        }
        GameObject* eye = GameObject::Create("Main Camera");
        eye->SetTag("MainCamera");
        // The camera stands 14 * sqrt(2), about 19.8, from the origin across the ground and 20
        // above it, so a pitch and yaw of 45 degrees aim it at the ground close to the origin.
        eye->GetTransform()->SetPosition({-14, 20, -14});
        eye->GetTransform()->SetEulerAngles({45, 45, 0});
        eye->AddComponent<Camera>();

        // Stop 0 is the start of the road and serves no shelf, so the first shelf gets stop 1.
        std::vector<Ref<Transform>> stops{Stop(routeObject, {-10, 0, -6})};
        std::vector<DeliveryTruckConfig::LoadPointEntry> entries;
        float x = 0.0f;
        for (const Pending& site : pending) {
            Faunel::Data::SiteRecordKey key;
            key.Type = site.type;
            key.ID = site.id;
            key.Item = site.item;
            auto state = manager->Data()->LoadSiteStateData(key).second;
            if (!state) {
                error = "no record for site " + std::to_string(site.id);
                return false;
            }
            // The saved state is changed before the template is instantiated, so the site finds
            // itself bought, with all its slots, when it starts.
            state->SiteUnlockState = Faunel::Data::UnlockState{true, 0};
            if (auto* plot = dynamic_cast<Faunel::Data::GrassProductionSiteStateData*>(state.get()))
                plot->SlotCount = site.slots;
            GameObject* stage = GameObject::Create("Stage");
            // The instance is created under an inactive parent, which holds back its start until
            // the identifier is set. Activated earlier, the site would not yet know which record
            // is its own.
            stage->SetActive(false);
            stage->GetTransform()->SetPosition({x, 0.0f, 0.0f});
            GameObject* object = assets->Instantiate(site.templateName, stage->GetTransform());
            Site* component = object ? object->GetComponent<Site>() : nullptr;
            if (!component) {
                error = std::string("no site in template ") + site.templateName;
                return false;
            }
            identifiers.emplace_back();
            identifiers.back().Value = SmallGuid(site.id);
            RecordRef<UniqueGuidRef> identifier;
            identifier.Set("Bench", &identifiers.back());
            FieldSetter<RecordRef<UniqueGuidRef>> setter{"identifier", identifier};
            // The qualified call runs Site's own Describe whatever subclass the component is, and
            // that is where the "identifier" field is looked up.
            component->Site::Describe(setter);
            stage->SetActive(true);
            // Checked only after the stage is active, since registering is part of the site's
            // start. A wrong identifier or record shows up here as an error instead of as a
            // benchmark of idle sites.
            if (!component->IsRegistered()) {
                error = std::string(site.templateName) + " did not start working";
                return false;
            }
            sites.push_back(component);
            if (auto* shelf = dynamic_cast<StorageSite*>(component)) {
                shelves.push_back(shelf);
                stops.push_back(Stop(routeObject, {x, 0, -6}));
                // The index is that of the stop just added. In BM_ZoneOfSitesFrame eight sites
                // come before the shelves, so the first shelf stands at x = 72 with stop 1 and the
                // sixth at x = 117 with stop 6.
                entries.push_back({shelf, static_cast<int>(stops.size()) - 1});
            }
            x += 9.0f;
        }
        // The road ends beyond the last site and has no load entry there. With fourteen sites x
        // has reached 126, which puts this stop at 136.
        stops.push_back(Stop(routeObject, {x + 10, 0, -6}));
        SetField(*route, "StopPoints", stops);
        SetField(*route, "loadPointEntries", entries);
        routeObject->SetActive(true);
        return true;
    }

    // Collects the sites that are a T, in the order they were added. The vector is rebuilt with a
    // dynamic_cast per site on each call, and BusyZone::Step calls it every frame, so this small
    // cost is part of the measured time.
    template <class T>
    std::vector<T*> Sites() const {
        std::vector<T*> out;
        for (Site* site : sites)
            if (auto* t = dynamic_cast<T*>(site)) out.push_back(t);
        return out;
    }
    // Creates a new item from its template, or gives null when the type has no record, the
    // template cannot be instantiated or it carries no Item component.
    Item* MakeItem(ItemType type) {
        const ItemConfig* record = manager->Config()->Item.GetItem(type);
        GameObject* object = record ? assets->Instantiate(record->ObjectPrefab) : nullptr;
        return object ? object->GetComponent<Item>() : nullptr;
    }

    // Held by pointer so that the destructor can end the scene at a chosen moment, before the
    // database lets go of the store.
    std::unique_ptr<Application> app;
    GameplayManager* manager = nullptr;
    std::vector<Site*> sites;
    std::vector<StorageSite*> shelves;

private:
    // What Open needs for one site: type, id and item form the key of the saved state, the
    // template name gives the object, and `slots` matters to grass plots only.
    struct Pending {
        const char* templateName;
        SiteType type;
        int id;
        ItemType item;
        int slots;
    };
    // Unique because each Add call takes one id and then pushes one entry. An id must therefore be
    // taken before the push; fourteen sites get 5000 to 5013.
    int NextId() { return 5000 + static_cast<int>(pending.size()); }
    static Transform* Stop(GameObject* route, glm::vec3 at) {
        Transform* point = GameObject::Create("Stop", route->GetTransform())->GetTransform();
        point->SetPosition(at);
        return point;
    }

    MemoryKeyValueStore store;
    std::shared_ptr<ConfigDatabase> config;
    std::unique_ptr<AssetDatabase> assets;
    std::vector<Pending> pending;
    // A deque, because sites hold the address of their element and emplace_back on a deque does
    // not move existing elements, as a growing vector would.
    std::deque<UniqueGuidRef> identifiers;
};

// What the keeper and the feeders would do in a busy zone, done by hand every frame: ripe plants
// taken, every machine trough topped up and every product taken off, and one item taken from
// and put back on every shelf (so each shelf's container publishes); a truck always on the road.
class BusyZone {
public:
    // The feeds are gathered once, as the set of sites no longer changes after Open. The order of
    // the item types counts: for sushi, trough 0 gets fish and trough 1 seaweed.
    explicit BusyZone(SitesZone& zone) : zone(zone) {
        for (auto* machine : zone.Sites<GrassTransformationSite>())
            feeds.push_back({machine, {ItemType::Grass}});
        for (auto* machine : zone.Sites<SushiTransformationSite>())
            feeds.push_back({machine, {ItemType::Fish, ItemType::SeaWeed}});
        for (auto* machine : zone.Sites<ChickenTransformationSite>())
            feeds.push_back({machine, {ItemType::ChickenMeat}});
        for (StorageSite* shelf : zone.shelves) shelf->FillStorage();
    }
    void Step() {
        for (auto* plot : zone.Sites<PlantProductionSite>()) {
            // Empties the plot: the loop runs until the container has nothing more to give.
            Item* item = nullptr;
            while (plot->ItemContainer()->RemoveItem(item) && item) item->DestroyItem(false);
        }
        for (const Feed& feed : feeds) {
            for (size_t i = 0; i < feed.inputs.size(); ++i) {
                ItemContainer* trough = feed.machine->InputContainer(i);
                // At most one new item per trough and frame, and none into a full one. Creating
                // the item from its template is part of the frame's measured cost.
                if (trough && !trough->IsFull())
                    trough->AddItem(zone.MakeItem(feed.inputs[i]), ItemMoveOption::Instant());
            }
            Item* product = nullptr;
            // One product per machine and frame is taken off, which keeps the output from filling
            // up and stopping the machine. Only these are counted in `products`, not the plants
            // taken above.
            if (feed.machine->ItemContainer()->RemoveItem(product) && product) {
                product->DestroyItem(false);
                ++products;
            }
        }
        for (StorageSite* shelf : zone.shelves) {
            ItemContainer* stock = shelf->ItemContainer();
            Item* item = nullptr;
            // The same item goes straight back, so the stock level is unchanged while the
            // container still has changes to publish.
            if (stock->RemoveItem(item) && item) stock->AddItem(item, ItemMoveOption::Instant());
        }
        // The reference is empty on the first step and again once the truck's object is gone, so a
        // new truck sets out in the step after the old one ends its round.
        if (!truck) {
            truck = zone.manager->SpawnDeliveryTruck();
            ++trucks;
        }
    }
    int64_t products = 0;
    int trucks = 0;

private:
    // inputs[i] names the item type for the machine's InputContainer(i).
    struct Feed {
        TransformationSite* machine;
        std::vector<ItemType> inputs;
    };
    // Kept by reference, so the zone must outlive this object; the benchmark declares it first.
    SitesZone& zone;
    std::vector<Feed> feeds;
    Ref<GameObject> truck;
};

// One frame of a zone in full work: four grass plots of six growing slots, a chicken run with
// eight chickens, the three machines working, a truck driving and six shelves publishing. The
// budget is 0.2 ms.
void BM_ZoneOfSitesFrame(benchmark::State& state) {
    Log::SetQuiet(true);
    // Building the zone and warming it up lie outside the timed loop, but they run again each time
    // the library calls this function to settle the iteration count.
    SitesZone zone;
    for (int i = 0; i < 4; ++i) zone.AddGrassPlot(6);
    zone.AddChickenRun(8);
    zone.AddMachine("sites/GrassMachine");
    zone.AddMachine("sites/SushiMachine");
    zone.AddMachine("sites/ChickenGrill");
    for (int i = 0; i < 6; ++i) zone.AddShelf();
    std::string error;
    if (!zone.Open(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    BusyZone busy(zone);
    // Long enough for every chicken to be laid and hatched, every slot to ripen once and every
    // machine to be in mid-batch.
    for (int frame = 0; frame < 60 * 20; ++frame) {
        busy.Step();
        zone.app->Frame();
    }
    // Only the product count starts afresh, so it covers the measured frames, while `trucks` also
    // includes those sent out during the warm-up.
    busy.products = 0;
    for (auto _ : state) {
        busy.Step();
        zone.app->Frame();
    }
    auto runs = zone.Sites<ChickenMeatProductionSite>();
    state.counters["chickens"] = runs.empty() ? 0 : runs.front()->ChickenCount();
    // A total over all timed iterations, not a figure per frame. Zero here would mean that the
    // machines were not really working.
    state.counters["products"] = static_cast<double>(busy.products);
    state.counters["trucks"] = busy.trucks;
    Log::SetQuiet(false);
}
BENCHMARK(BM_ZoneOfSitesFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
