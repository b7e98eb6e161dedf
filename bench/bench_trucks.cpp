/*
 * Measures a frame in which a delivery truck drives past full shelves while every shelf's
 * container changes. SiteZone sets up the configuration, the store, the registry and an inactive
 * route; AddShelf then brings shelves to life and SetRoute connects them to stops and activates
 * the route. A truck is spawned only after that, and the timed loop swaps one item per shelf,
 * replaces a finished truck and runs the frame.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Application.h"
#include "engine/store/MemoryKeyValueStore.h"
#include "game/config/ConfigManager.h"
#include "game/flow/GameplayManager.h"
#include "game/items/ItemContainer.h"
#include "game/persistence/Database.h"
#include "game/persistence/GameplayData.h"
#include "game/persistence/SiteStateData.h"
#include "game/sites/DeliveryTruckConfig.h"
#include "game/sites/StorageSite.h"
#include "game/startup/GameHost.h"

namespace fs = std::filesystem;

namespace {

// MENAGERIE_SOURCE_DIR when set, else the tree above the benchmark binary (build*/bench/...).
fs::path DataDirectory() {
    // The variable wins without a check that the directory exists. Otherwise the search climbs
    // from the running binary to the first directory holding data/templates: for
    // /src/build/bench/x it tries /src/build/bench, /src/build and then /src. If nothing is found,
    // or the link cannot be read, the relative "data" is used.
    if (const char* source = std::getenv("MENAGERIE_SOURCE_DIR")) return fs::path(source) / "data";
    std::error_code ec;
    const fs::path binary = fs::read_symlink("/proc/self/exe", ec);
    for (fs::path at = binary.parent_path(); !ec && !at.empty(); at = at.parent_path()) {
        if (fs::exists(at / "data/templates")) return at / "data";
        // The parent of the root directory is the root itself, never an empty path, so without
        // this the loop would not end.
        if (at == at.parent_path()) break;
    }
    return "data";
}

// Sets one described field by name, as a scene's per-instance values would.
template <class V>
struct FieldSetter {
    // A view and a reference, not copies, so a setter must not outlive the name and value it was
    // made from.
    std::string_view Target;
    const V& Value;
    template <class F>
    void operator()(std::string_view name, F& field) {
        // Describe calls this for fields of many types. The compile-time test drops those that
        // cannot take a V, which would otherwise fail to compile. A misspelt name or a field of
        // another type changes nothing and raises no error.
        if constexpr (std::is_assignable_v<F&, const V&>)
            if (name == Target) field = Value;
    }
};
template <class C, class V>
void SetField(C& component, std::string_view name, const V& value) {
    FieldSetter<V> setter{name, value};
    component.Describe(setter);
}

// A headless zone for site benchmarks: the world registry over an in-memory store, the shipped
// templates and items, a main camera over the origin, and storage records for every shelf a case
// asks for. Cases add their sites with the helpers and then run frames.
class SiteZone {
public:
    // The constructor makes records 500 to 515, and AddShelf uses them up in order, so a zone can
    // hold at most ShelfCount shelves.
    static constexpr int FirstShelfID = 500;
    static constexpr int ShelfCount = 16;

    // The configuration is assigned and the store installed before the registry is activated,
    // because the registry builds its state from them when it starts.
    SiteZone() {
        Log::SetQuiet(true);
        ConfigManager::ResetStaticState();
        Faunel::Data::Database::Install(&store);
        auto database = std::make_shared<ConfigDatabase>();
        GameplayConfig& config = database->Gameplay;
        config.ZoneConfigs.push_back(ZoneConfig{});
        config.Item.itemConfigs = {{ItemType::Money, "", "items/Money"},
                                   {ItemType::RedMeat, "", "items/RedMeat"},
                                   {ItemType::Poo, "", "items/Poo"}};
        for (int i = 0; i < ShelfCount; ++i) {
            StorageSiteConfig shelf;
            shelf.ID.Value = SmallGuid(FirstShelfID + i);
            shelf.ItemType = ItemType::RedMeat;
            config.Site.storageSiteConfigs.push_back(shelf);
        }
        ConfigManager::Instance()->Assign(database);
        RegisterGameComponents();
        assets = std::make_unique<AssetDatabase>(DataDirectory().string());

        GameObject* registry = GameObject::Create("GameplayManager");
        // Inactive until the route and the truck template are set, so the registry does not start
        // without them.
        registry->SetActive(false);
        manager = registry->AddComponent<GameplayManager>();
        routeObject = GameObject::Create("Route");
        // Stays inactive until SetRoute has filled in its stops; the registry already holds a
        // reference to it.
        routeObject->SetActive(false);
        route = routeObject->AddComponent<DeliveryTruckConfig>();
        SetField(*manager, "deliveryTruckConfig", Ref<DeliveryTruckConfig>(route));
        TemplateRef truck;
        truck.Set("vehicles/DeliveryTruck", assets->GetTemplate("vehicles/DeliveryTruck"));
        SetField(*manager, "deliveryTruckPrefab", truck);
        registry->SetActive(true);

        GameObject* eye = GameObject::Create("Main Camera");
        eye->SetTag("MainCamera");
        eye->GetTransform()->SetPosition({-14, 20, -14});
        eye->GetTransform()->SetEulerAngles({45, 45, 0});
        eye->AddComponent<Camera>();
    }
    ~SiteZone() {
        Faunel::Data::Database::Install(nullptr);
        ConfigManager::ResetStaticState();
    }
    SiteZone(const SiteZone&) = delete;
    SiteZone& operator=(const SiteZone&) = delete;

    // To be checked before AddShelf, which uses the manager's data without a test of its own.
    bool Ok() const { return manager && manager->Data() && assets; }

    // A working meat shelf (the next of the configured ones) at `position`.
    StorageSite* AddShelf(glm::vec3 position) {
        // Follows from the number of shelves so far: the third call gets 502, which matches the
        // third configured record.
        const int id = FirstShelfID + static_cast<int>(shelves.size());
        identifiers.emplace_back();
        identifiers.back().Value = SmallGuid(id);
        RecordRef<UniqueGuidRef> identifier;
        identifier.Set("shelf", &identifiers.back());
        // The shelf is unlocked in the saved state before it is instantiated, so it starts as a
        // bought one.
        manager->Data()
            ->LoadStorageSiteStateData(ItemType::RedMeat, id)
            .second->SiteUnlockState.Unlocked = true;
        GameObject* holder = GameObject::Create("Holder");
        // The inactive holder delays the shelf's start until its position and identifier are set.
        holder->SetActive(false);
        GameObject* object = assets->Instantiate("sites/MeatShelf", holder->GetTransform());
        object->GetTransform()->SetPosition(position);
        auto* shelf = object->GetComponent<StorageSite>();
        SetField(*shelf, "identifier", identifier);
        holder->SetActive(true);
        shelves.push_back(shelf);
        return shelf;
    }

    // The route: the start, then one stop per entry of `stops`, with the shelves refilled there.
    void SetRoute(glm::vec3 start,
                  const std::vector<std::pair<glm::vec3, std::vector<StorageSite*>>>& stops) {
        // Point 0 is the start and serves no shelf. Each later point is added before its shelves
        // are entered, so size() - 1 is its index: three stops with two shelves each give the
        // indices 1, 1, 2, 2, 3, 3.
        std::vector<Ref<Transform>> points{Point(start)};
        std::vector<DeliveryTruckConfig::LoadPointEntry> entries;
        for (const auto& [at, served] : stops) {
            points.emplace_back(Point(at));
            for (StorageSite* shelf : served)
                entries.push_back({shelf, static_cast<int>(points.size()) - 1});
        }
        SetField(*route, "StopPoints", points);
        SetField(*route, "loadPointEntries", entries);
        // Activated last, with the stops and load entries in place. A truck should be spawned only
        // after this.
        routeObject->SetActive(true);
    }

    // Declared first and so constructed before the constructor body creates any GameObject.
    Application app;
    MemoryKeyValueStore store;
    std::unique_ptr<AssetDatabase> assets;
    GameplayManager* manager = nullptr;
    GameObject* routeObject = nullptr;
    DeliveryTruckConfig* route = nullptr;
    std::vector<StorageSite*> shelves;

private:
    Transform* Point(glm::vec3 at) {
        Transform* point = GameObject::Create("Stop", routeObject->GetTransform())->GetTransform();
        point->SetPosition(at);
        return point;
    }
    // Shelves keep the address of their element, and a deque does not move its elements when one
    // is added at the end.
    std::deque<UniqueGuidRef> identifiers;
};

// A delivery round in a busy zone: a truck always on the road past six full shelves, and every
// shelf's top item taken and put back each frame, so all six containers publish every frame (the
// registry hears each). The budget is 0.1 ms of the 1 ms zoo frame.
void BM_TruckDrivingAndShelvesPublishing(benchmark::State& state) {
    SiteZone zone;
    if (!zone.Ok()) {
        state.SkipWithError("the zone did not start");
        return;
    }
    std::vector<std::pair<glm::vec3, std::vector<StorageSite*>>> stops;
    for (int i = 0; i < 3; ++i) {
        // The stops lie at x = 6, 12 and 18 on the line z = 0, with a shelf 4 units to either side
        // of each.
        const float x = 6.0f * static_cast<float>(i + 1);
        StorageSite* near = zone.AddShelf({x, 0, 4});
        StorageSite* far = zone.AddShelf({x, 0, -4});
        stops.push_back({{x, 0, 0}, {near, far}});
    }
    zone.SetRoute({0, 0, 0}, stops);
    for (StorageSite* shelf : zone.shelves) shelf->FillStorage();
    // Lets the shelves start and settle outside the timing, before the first truck sets out.
    for (int i = 0; i < 60; ++i) zone.app.Frame();
    Ref<GameObject> truck = zone.manager->SpawnDeliveryTruck();

    int published = 0;
    int trucks = 1;
    for (auto _ : state) {
        for (StorageSite* shelf : zone.shelves) {
            ItemContainer* stock = shelf->ItemContainer();
            Item* item = nullptr;
            // Putting the same item back keeps the shelf's stock level while its container
            // publishes.
            if (stock->RemoveItem(item) && item) stock->AddItem(item, ItemMoveOption::Instant());
            ++published;
        }
        // The reference turns empty when the truck's object is gone. Replacing it before the frame
        // runs means that no measured frame is without a truck.
        if (!truck) {
            truck = zone.manager->SpawnDeliveryTruck();
            ++trucks;
        }
        zone.app.Frame();
    }
    state.counters["shelves"] = static_cast<double>(zone.shelves.size());
    state.counters["trucks"] = trucks;
    // Counts one per shelf and frame, so with six shelves the reported rate is six times the frame
    // rate.
    state.SetItemsProcessed(published);
}
BENCHMARK(BM_TruckDrivingAndShelvesPublishing)->Unit(benchmark::kMicrosecond);

}  // namespace
