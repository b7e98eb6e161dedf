#include <benchmark/benchmark.h>

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavSurface.h"
#include "engine/nav/NavVolumes.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Application.h"
#include "engine/store/MemoryKeyValueStore.h"
#include "game/config/ConfigManager.h"
#include "game/flow/GameplayManager.h"
#include "game/foundation/RunTally.h"
#include "game/items/Item.h"
#include "game/items/ItemContainer.h"
#include "game/persistence/Database.h"
#include "game/persistence/GameplayData.h"
#include "game/persistence/SiteStateData.h"
#include "game/sites/CheckoutSite.h"
#include "game/startup/GameHost.h"
#include "game/zoo/VisitorController.h"
#include "game/zoo/ZooSite.h"

namespace {

using BenchSupport::DataDirectory;
using BenchSupport::SetField;
using Faunel::Visitor::VisitorController;

struct Kind {
    AnimalType type;
    const char* name;
};
constexpr std::array<Kind, 12> Kinds{{{AnimalType::Lion, "Lion"},
                                      {AnimalType::Tiger, "Tiger"},
                                      {AnimalType::Hyena, "Hyena"},
                                      {AnimalType::Cheetah, "Cheetah"},
                                      {AnimalType::Zebra, "Zebra"},
                                      {AnimalType::Giraffe, "Giraffe"},
                                      {AnimalType::Ostrich, "Ostrich"},
                                      {AnimalType::Reindeer, "Reindeer"},
                                      {AnimalType::Penguin, "Penguin"},
                                      {AnimalType::Platypus, "Platypus"},
                                      {AnimalType::PolarBear, "PolarBear"},
                                      {AnimalType::SeaLion, "SeaLion"}}};

// A zoo of every enclosure template in a 4 × 3 grid on one walkable floor, 30 animals between
// them, a checkout and a gate, over an in-memory store. Every animal eats red meat.
class Zoo {
public:
    static constexpr int FirstZooId = 7000;
    static constexpr glm::vec3 Gate{0.0f, 0.0f, -40.0f};

    explicit Zoo(int maxAgents) : app(std::make_unique<Application>()) {
        ConfigManager::ResetStaticState();
        Faunel::Data::Database::Install(&store);
        config = std::make_shared<ConfigDatabase>();
        GameplayConfig& gameplay = config->Gameplay;
        gameplay.ZoneConfigs.emplace_back();
        for (auto [type, name] : {std::pair{ItemType::Money, "Money"},
                                  {ItemType::RedMeat, "RedMeat"},
                                  {ItemType::Poo, "Poo"}})
            gameplay.Item.itemConfigs.push_back({type, name, std::string("items/") + name});
        for (const Kind& kind : Kinds) {
            AnimalConfig animal;
            animal.Type = kind.type;
            animal.FoodType = ItemType::RedMeat;
            animal.ObjectPrefab = std::string("animals/") + kind.name;
            animal.StaminaDuration = 12.0f;
            animal.PooReleaseDurationMinMax = {10.0f, 14.0f};
            gameplay.Animal.animalConfigs.push_back(animal);
            ZooSiteConfig zoo;
            zoo.ZooID.Value = SmallGuid(FirstZooId + static_cast<int>(zoos.size()));
            zoo.AnimalType = kind.type;
            zoo.MaxAnimalCount = 3;
            zoo.MaxVisitorCount = 8;
            zoo.AnimalUnlockInfos = {{100, false}, {200, false}, {300, false}};
            gameplay.Site.zooSiteConfigs.push_back(zoo);
            zoos.push_back(nullptr);
        }
        VisitorConfigGroup& visitors = gameplay.Visitor;
        visitors.MovementSpeed = 3.5f;
        visitors.visitorConfigs = {
            {VisitorType::Single, "", "visitors/SingleA", 3.0f, 1.0f, {1, 3}},
            {VisitorType::Single, "", "visitors/SingleB", 2.0f, 1.0f, {1, 3}},
            {VisitorType::Couple, "", "visitors/Couple", 3.0f, 1.8f, {2, 3}},
            {VisitorType::Family, "", "visitors/Family", 2.0f, 2.5f, {2, 4}}};
        visitors.Initialize();
        ConfigManager::Instance()->Assign(config);
        RegisterGameComponents();
        assets = std::make_unique<AssetDatabase>(DataDirectory().string());

        GameObject* ground = GameObject::Create("Ground");
        ground->GetTransform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<NavFloor>()->Size = {110, 1, 100};
        surface = GameObject::Create("Walkgrid")->AddComponent<NavSurface>();
        SetField(*surface, "MaxAgents", maxAgents);

        GameObject* registry = GameObject::Create("GameplayManager");
        registry->SetActive(false);
        manager = registry->AddComponent<GameplayManager>();
        GameObject* gate = GameObject::Create("Gate");
        gate->GetTransform()->SetPosition(Gate);
        SetField(*manager, "gatePoint", Ref<Transform>(gate->GetTransform()));
        registry->SetActive(true);
        GameObject* eye = GameObject::Create("Main Camera");
        eye->SetTag("MainCamera");
        eye->GetTransform()->SetPosition({-14, 20, -14});
        eye->GetTransform()->SetEulerAngles({45, 45, 0});
        eye->AddComponent<Camera>();
    }
    ~Zoo() {
        app.reset();
        Faunel::Data::Database::Install(nullptr);
        ConfigManager::ResetStaticState();
    }

    // Places the enclosures (three animals in the first six, two in the others: 30) and the
    // checkout, then builds the walkable surface.
    bool Open(std::string& error) {
        if (!manager->Data()) {
            error = "no gameplay state";
            return false;
        }
        for (size_t i = 0; i < Kinds.size(); ++i) {
            const int id = FirstZooId + static_cast<int>(i);
            auto state = manager->Data()->LoadZooSiteStateData(id).second;
            if (!state) {
                error = "no record for enclosure " + std::to_string(id);
                return false;
            }
            state->SiteUnlockState = Faunel::Data::UnlockState{true, 0};
            state->AnimalCount = i < 6 ? 3 : 2;
            state->CurrentAnimalUnlockState = {state->AnimalCount == 3, 300};
            state->FoodContainerSlotCount = 3;
            const glm::vec3 at{-37.5f + 25.0f * static_cast<float>(i % 4), 0.0f,
                               -22.0f + 22.0f * static_cast<float>(i / 4)};
            zoos[i] = Place<ZooSite>(std::string("sites/zoos/") + Kinds[i].name + "Zoo", at, id);
            if (!zoos[i] || !zoos[i]->IsRegistered()) {
                error = std::string(Kinds[i].name) + " enclosure did not start working";
                return false;
            }
        }
        checkout = Place<CheckoutSite>("sites/Checkout", {12.0f, 0.0f, -34.0f}, 0);
        if (!checkout) {
            error = "no checkout";
            return false;
        }
        if (!surface->Rebuild()) {
            error = "the walkable surface did not build";
            return false;
        }
        return true;
    }

    // What the keepers would do: troughs topped up, poo and bills taken away, and a new visitor
    // at the gate for each one gone, so `visitors` are always about.
    void Step(int visitors) {
        for (ZooSite* zoo : zoos) {
            ItemContainer* trough = zoo->FoodContainer();
            if (!trough->IsFull())
                trough->AddItem(MakeItem(ItemType::RedMeat), ItemMoveOption::Instant());
            Item* item = nullptr;
            while (zoo->PooContainer()->RemoveItem(item) && item) item->DestroyItem(false);
        }
        Item* bill = nullptr;
        while (checkout->MoneyItemContainer()->RemoveItem(bill) && bill) bill->DestroyItem(false);
        for (size_t i = 0; i < guests.size();)
            if (guests[i].Get()) {
                ++i;
            } else {
                guests[i] = guests.back();
                guests.pop_back();
            }
        // At most a few arrivals a frame, as the gate lets them in.
        for (int arrivals = 0; arrivals < 4 && static_cast<int>(guests.size()) < visitors;
             ++arrivals)
            Spawn();
    }
    int Visitors() const { return static_cast<int>(guests.size()); }
    int Animals() const {
        int count = 0;
        for (const ZooSite* zoo : zoos) count += zoo->AnimalCount();
        return count;
    }

    std::unique_ptr<Application> app;
    GameplayManager* manager = nullptr;
    std::vector<ZooSite*> zoos;
    CheckoutSite* checkout = nullptr;

private:
    template <class T>
    T* Place(const std::string& templateName, glm::vec3 at, int id) {
        GameObject* stage = GameObject::Create("Stage");
        stage->SetActive(false);
        GameObject* object = assets->Instantiate(templateName, stage->GetTransform());
        T* site = object ? object->GetComponent<T>() : nullptr;
        if (!site) return nullptr;
        object->GetTransform()->SetPosition(at);
        if (id) {
            identifiers.emplace_back();
            identifiers.back().Value = SmallGuid(id);
            RecordRef<UniqueGuidRef> identifier;
            identifier.Set("Bench", &identifiers.back());
            SetField(*site, "identifier", identifier);
        }
        stage->SetActive(true);
        return site;
    }
    Item* MakeItem(ItemType type) {
        const ItemConfig* record = manager->Config()->Item.GetItem(type);
        GameObject* object = record ? assets->Instantiate(record->ObjectPrefab) : nullptr;
        return object ? object->GetComponent<Item>() : nullptr;
    }
    void Spawn() {
        const VisitorConfig* kind = manager->Config()->Visitor.GetRandomWeightedItem();
        GameObject* object = kind ? assets->Instantiate(kind->ObjectPrefab) : nullptr;
        if (!object) return;
        if (auto* agent = object->GetComponent<NavAgent>()) agent->Warp(Gate);
        guests.emplace_back(object->GetComponent<VisitorController>());
    }

    MemoryKeyValueStore store;
    std::shared_ptr<ConfigDatabase> config;
    std::unique_ptr<AssetDatabase> assets;
    NavSurface* surface = nullptr;
    std::deque<UniqueGuidRef> identifiers;
    std::vector<Ref<VisitorController>> guests;
};

// One frame of a full zoo: 12 enclosures, 30 animals eating, idling and dropping poo, and
// `visitors` guests touring, watching and paying, their walking in the crowd included. The
// budget is 2 ms at 150 visitors.
void BM_ZooFrame(benchmark::State& state) {
    Log::SetQuiet(true);
    const int visitors = static_cast<int>(state.range(0));
    Zoo zoo(visitors + 64);
    std::string error;
    if (!zoo.Open(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Long enough for the crowd to fill up and spread over the enclosures.
    for (int frame = 0; frame < 60 * 60; ++frame) {
        zoo.Step(visitors);
        zoo.app->Frame();
    }
    const int paidBefore = RunTally::Get("visitorsPaid");
    for (auto _ : state) {
        zoo.Step(visitors);
        zoo.app->Frame();
    }
    state.counters["visitors"] = zoo.Visitors();
    state.counters["animals"] = zoo.Animals();
    state.counters["paid"] = RunTally::Get("visitorsPaid") - paidBefore;
    Log::SetQuiet(false);
}
BENCHMARK(BM_ZooFrame)->Arg(150)->Arg(400)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
