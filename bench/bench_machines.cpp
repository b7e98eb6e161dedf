#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/runtime/Application.h"
#include "engine/store/MemoryKeyValueStore.h"
#include "game/config/ConfigLoader.h"
#include "game/config/ConfigManager.h"
#include "game/flow/GameplayManager.h"
#include "game/items/Item.h"
#include "game/persistence/Database.h"
#include "game/persistence/GameplayData.h"
#include "game/persistence/SiteStateData.h"
#include "game/sites/ChickenTransformationSite.h"
#include "game/sites/GrassTransformationSite.h"
#include "game/sites/SushiTransformationSite.h"
#include "game/startup/GameHost.h"

namespace fs = std::filesystem;

namespace {

// MENAGERIE_SOURCE_DIR when set, else the tree above the benchmark binary (build*/bench/...).
fs::path DataDirectory() {
    if (const char* source = std::getenv("MENAGERIE_SOURCE_DIR")) return fs::path(source) / "data";
    std::error_code ec;
    const fs::path binary = fs::read_symlink("/proc/self/exe", ec);
    for (fs::path at = binary.parent_path(); !ec && !at.empty(); at = at.parent_path()) {
        if (fs::exists(at / "data/config/gameplay.json")) return at / "data";
        if (at == at.parent_path()) break;
    }
    return "data";
}

// Names the site's identifier while it is still inert, as the scene does.
struct IdentifierSetter {
    const UniqueGuidRef* Id;
    void operator()(std::string_view name, RecordRef<UniqueGuidRef>& field) {
        if (name == "identifier") field.Set("identifier", Id);
    }
    template <class F>
    void operator()(std::string_view, F&) {}
};

// A gameplay scene over the shipped configuration and templates, with the save store in memory:
// sites are built from their templates with their shipped records and found unlocked, so they
// work from their creation.
class SitesScene {
public:
    bool Start(std::string& error) {
        auto database = std::make_shared<ConfigDatabase>();
        if (!ConfigLoader::LoadDirectory(DataDirectory() / "config", *database, error))
            return false;
        config = database;
        ConfigManager::ResetStaticState();
        Faunel::Data::Database::Install(&store);
        ConfigManager::Instance()->Assign(database);
        RegisterGameComponents();
        assets = std::make_unique<AssetDatabase>((DataDirectory()).string());
        manager = GameObject::Create("GameplayManager")->AddComponent<GameplayManager>();
        if (!manager->Data()) error = "the gameplay state did not start";
        return error.empty();
    }
    ~SitesScene() {
        // The scene ends (and saves) while the store is still there.
        app.reset();
        Faunel::Data::Database::Install(nullptr);
        ConfigManager::ResetStaticState();
    }

    // The site of `templateName` with the identifier named `identifierName`, at `position`; its
    // record (of kind `type`, dealing in `food` where the kind has one) says unlocked.
    template <class T>
    T* Build(const char* templateName, const char* identifierName, glm::vec3 position,
             SiteType type, ItemType food = ItemType::Any) {
        const UniqueGuidRef* id = config->Identifiers.Find(identifierName);
        if (!id) return nullptr;
        Faunel::Data::SiteRecordKey key;
        key.Type = type;
        key.ID = id->Key();
        key.Item = food;
        if (auto [record, state] = manager->Data()->LoadSiteStateData(key); state)
            state->SiteUnlockState.Unlocked = true;
        GameObject* holder = GameObject::Create("Holder");
        holder->SetActive(false);
        GameObject* object = assets->Instantiate(templateName, holder->GetTransform());
        T* site = object ? object->GetComponent<T>() : nullptr;
        if (!site) return nullptr;
        SetIdentifier(*site, id);
        holder->GetTransform()->SetPosition(position);
        holder->SetActive(true);
        return site;
    }

    Item* MakeItem(ItemType type) {
        const ItemConfig* record = manager->Config()->Item.GetItem(type);
        GameObject* object = record ? assets->Instantiate(record->ObjectPrefab) : nullptr;
        return object ? object->GetComponent<Item>() : nullptr;
    }

    void Frame() { app->Frame(); }

private:
    template <class T>
    static void SetIdentifier(T& site, const UniqueGuidRef* id) {
        IdentifierSetter setter{id};
        site.Describe(setter);
    }

    MemoryKeyValueStore store;
    std::unique_ptr<Application> app = std::make_unique<Application>();
    std::shared_ptr<ConfigDatabase> config;
    std::unique_ptr<AssetDatabase> assets;
    GameplayManager* manager = nullptr;
};

// Three machines kept busy, as when the player and the feeders keep up with them: a raw item
// goes into each trough that has room and a product comes off each stack that has one, every
// frame. One iteration is one frame of the whole scene; "products" counts what the machines made.
void BM_ThreeMachinesWorking(benchmark::State& state) {
    SitesScene scene;
    std::string error;
    if (!scene.Start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<TransformationSite*> machines{
        scene.Build<GrassTransformationSite>("sites/GrassMachine", "Herbivore.HayBaler", {0, 0, 0},
                                             SiteType::FoodTransform),
        scene.Build<SushiTransformationSite>("sites/SushiMachine", "Marine.SushiBar", {8, 0, 0},
                                             SiteType::FoodTransform),
        scene.Build<ChickenTransformationSite>("sites/ChickenGrill", "Carnivore.Grill", {16, 0, 0},
                                               SiteType::FoodTransform)};
    struct Feed {
        TransformationSite* machine;
        std::vector<ItemType> inputs;
    };
    std::vector<Feed> feeds{{machines[0], {ItemType::Grass}},
                            {machines[1], {ItemType::Fish, ItemType::SeaWeed}},
                            {machines[2], {ItemType::ChickenMeat}}};
    for (const Feed& feed : feeds)
        if (!feed.machine) {
            state.SkipWithError("a machine did not build");
            return;
        }

    int64_t products = 0;
    auto serve = [&] {
        for (const Feed& feed : feeds) {
            for (size_t i = 0; i < feed.inputs.size(); ++i) {
                ItemContainer* trough = feed.machine->InputContainer(i);
                if (trough && !trough->IsFull())
                    trough->AddItem(scene.MakeItem(feed.inputs[i]), ItemMoveOption::Instant());
            }
            ItemContainer* stack = feed.machine->ItemContainer();
            Item* product = nullptr;
            if (stack && stack->RemoveItem(product) && product) {
                product->DestroyItem(false);
                ++products;
            }
        }
    };
    // Warm up past the first batches so every machine is mid-routine when counting starts.
    for (int i = 0; i < 600; ++i) {
        serve();
        scene.Frame();
    }
    products = 0;
    for (auto _ : state) {
        serve();
        scene.Frame();
    }
    state.counters["products"] = static_cast<double>(products);
}
BENCHMARK(BM_ThreeMachinesWorking)->Unit(benchmark::kMicrosecond);

}  // namespace
