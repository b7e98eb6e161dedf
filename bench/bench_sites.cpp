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
#include "engine/runtime/Application.h"
#include "engine/store/MemoryKeyValueStore.h"
#include "game/config/ConfigManager.h"
#include "game/flow/GameplayManager.h"
#include "game/items/Item.h"
#include "game/persistence/Database.h"
#include "game/persistence/GameplayData.h"
#include "game/sites/ChickenMeatProductionSite.h"
#include "game/sites/GrassProductionSite.h"
#include "game/startup/GameHost.h"

namespace fs = std::filesystem;

namespace {

// MENAGERIE_SOURCE_DIR when set, else the tree above the benchmark binary (build*/bench/...).
fs::path DataDirectory() {
    if (const char* source = std::getenv("MENAGERIE_SOURCE_DIR")) return fs::path(source) / "data";
    std::error_code ec;
    const fs::path binary = fs::read_symlink("/proc/self/exe", ec);
    for (fs::path at = binary.parent_path(); !ec && !at.empty(); at = at.parent_path()) {
        if (fs::exists(at / "data/templates/sites")) return at / "data";
        if (at == at.parent_path()) break;
    }
    return "data";
}

template <class V>
struct FieldSetter {
    std::string_view Target;
    const V& Value;
    template <class F>
    void operator()(std::string_view name, F& field) {
        if constexpr (std::is_assignable_v<F&, const V&>)
            if (name == Target) field = Value;
    }
};

// A working zone made of the shipped site templates over an in-memory store: the world registry
// and whatever sites a benchmark adds, each bought, with its own configuration record. Further
// kinds of site come in as further Add... functions.
class SitesZone {
public:
    static constexpr float GrassGrowDuration = 6.0f;
    static constexpr float LayingInterval = 1.0f;

    SitesZone() : app(std::make_unique<Application>()) {
        ConfigManager::ResetStaticState();
        Faunel::Data::Database::Install(&store);
        config = std::make_shared<ConfigDatabase>();
        GameplayConfig& gameplay = config->Gameplay;
        gameplay.ZoneConfigs.emplace_back();
        gameplay.Item.itemConfigs = {{ItemType::Money, "money", "items/Money"},
                                     {ItemType::Grass, "grass", "items/Grass"},
                                     {ItemType::ChickenMeat, "chicken", "items/ChickenMeat"}};
        RegisterGameComponents();
        assets = std::make_unique<AssetDatabase>(DataDirectory().string());
    }
    ~SitesZone() {
        // The registry saves as the scene goes, so the store stays until then.
        app.reset();
        Faunel::Data::Database::Install(nullptr);
        ConfigManager::ResetStaticState();
    }

    // Records are added before Open, sites after.
    int AddGrassRecord(int slots) {
        auto grass = std::make_shared<GrassProductionSiteConfig>();
        grass->ID.Value = SmallGuid(NextId());
        grass->UnlockCost = 100;
        grass->GrassGrowDuration = GrassGrowDuration;
        grass->MaxSlotCount = slots;
        grass->GrassSlotUnlockCosts.assign(static_cast<size_t>(slots), 100);
        config->Gameplay.Site.productionSiteConfigs.push_back(grass);
        pending.push_back({"sites/GrassPlot", grass->ID.Value.value, ItemType::Grass, slots});
        return grass->ID.Value.value;
    }
    int AddChickenRecord(int chickens) {
        auto run = std::make_shared<ChickenProductionSiteConfig>();
        run->ID.Value = SmallGuid(NextId());
        run->UnlockCost = 100;
        run->ProductionLimit = chickens;
        run->ProductionIntervalUpgradeConfig.SetEntries({{LayingInterval, 0}});
        config->Gameplay.Site.productionSiteConfigs.push_back(run);
        pending.push_back({"sites/ChickenRun", run->ID.Value.value, ItemType::ChickenMeat, 0});
        return run->ID.Value.value;
    }

    // Starts the registry and places every site asked for, side by side.
    bool Open(std::string& error) {
        ConfigManager::Instance()->Assign(config);
        manager = GameObject::Create("GameplayManager")->AddComponent<GameplayManager>();
        if (!manager->Data()) {
            error = "no gameplay state";
            return false;
        }
        float x = 0.0f;
        for (const Pending& site : pending) {
            auto state = manager->Data()->LoadProductionSiteStateData(site.item, site.id).second;
            if (!state) {
                error = "no record for site " + std::to_string(site.id);
                return false;
            }
            state->SiteUnlockState = Faunel::Data::UnlockState{true, 0};
            if (auto* plot = dynamic_cast<Faunel::Data::GrassProductionSiteStateData*>(state.get()))
                plot->SlotCount = site.slots;
            GameObject* stage = GameObject::Create("Stage");
            stage->SetActive(false);
            stage->GetTransform()->SetPosition({x, 0.0f, 0.0f});
            x += 10.0f;
            GameObject* object = assets->Instantiate(site.templateName, stage->GetTransform());
            if (!object) {
                error = std::string("no template ") + site.templateName;
                return false;
            }
            identifiers.emplace_back();
            identifiers.back().Value = SmallGuid(site.id);
            RecordRef<UniqueGuidRef> identifier;
            identifier.Set("Bench", &identifiers.back());
            Site* component = object->GetComponent<Site>();
            FieldSetter<RecordRef<UniqueGuidRef>> setter{"identifier", identifier};
            component->Site::Describe(setter);
            stage->SetActive(true);
            sites.push_back(component);
            if (!component->IsRegistered()) {
                error = std::string(site.templateName) + " did not start working";
                return false;
            }
        }
        return true;
    }

    // What a carrier would do: takes whatever is ready from every plot and throws it away, so
    // the slots keep growing.
    void HarvestPlots() {
        for (Site* site : sites) {
            auto* plot = dynamic_cast<PlantProductionSite*>(site);
            if (!plot) continue;
            Item* item = nullptr;
            while (plot->ItemContainer()->RemoveItem(item) && item) item->DestroyItem(false);
        }
    }

    std::unique_ptr<Application> app;
    std::vector<Site*> sites;

private:
    struct Pending {
        const char* templateName;
        int id;
        ItemType item;
        int slots;
    };
    int NextId() { return 5000 + static_cast<int>(pending.size()); }

    MemoryKeyValueStore store;
    std::shared_ptr<ConfigDatabase> config;
    std::unique_ptr<AssetDatabase> assets;
    GameplayManager* manager = nullptr;
    std::vector<Pending> pending;
    std::deque<UniqueGuidRef> identifiers;
};

// One frame of a zone's production: four grass plots of six slots and a chicken run with eight
// chickens wandering about. With harvesting, each ripe plant is taken as soon as it is ready, so
// plants keep being made, raised and grown; without, the slots sit full and only the chickens
// move.
void BM_ProductionSitesFrame(benchmark::State& state) {
    const bool harvest = state.range(0) != 0;
    Log::SetQuiet(true);
    SitesZone zone;
    for (int i = 0; i < 4; ++i) zone.AddGrassRecord(6);
    zone.AddChickenRecord(8);
    std::string error;
    if (!zone.Open(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Long enough for every chicken to be laid and hatched and every slot to ripen once.
    for (int frame = 0; frame < 60 * 20; ++frame) {
        if (harvest) zone.HarvestPlots();
        zone.app->Frame();
    }
    for (auto _ : state) {
        if (harvest) zone.HarvestPlots();
        zone.app->Frame();
    }
    auto* run = dynamic_cast<ChickenMeatProductionSite*>(zone.sites.back());
    state.counters["chickens"] = run ? run->ChickenCount() : 0;
    state.counters["slots"] = 24;
    Log::SetQuiet(false);
}
BENCHMARK(BM_ProductionSitesFrame)
    ->ArgName("harvest")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
