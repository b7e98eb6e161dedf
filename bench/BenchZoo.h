#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/AssetRefs.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavSurface.h"
#include "engine/nav/NavVolumes.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Application.h"
#include "engine/store/MemoryKeyValueStore.h"
#include "game/config/ConfigManager.h"
#include "game/config/StaffConfigs.h"
#include "game/flow/GameplayManager.h"
#include "game/items/Item.h"
#include "game/items/ItemContainer.h"
#include "game/persistence/Database.h"
#include "game/persistence/GameplayData.h"
#include "game/persistence/SiteStateData.h"
#include "game/sites/CheckoutSite.h"
#include "game/sites/StorageSite.h"
#include "game/sites/TrashBinSite.h"
#include "game/staff/StaffController.h"
#include "game/staff/StaffSite.h"
#include "game/startup/GameHost.h"
#include "game/thief/AnimalThiefController.h"
#include "game/thief/ThiefController.h"
#include "game/zoo/VisitorController.h"
#include "game/zoo/ZooSite.h"

// The zoo the frame benchmarks run: its scene, its crew and the chores the benchmark does in
// place of the player and the schedules.
namespace BenchZoo {

using BenchSupport::DataDirectory;
using BenchSupport::SetField;
using Faunel::Thief::AnimalThiefController;
using Faunel::Thief::ThiefController;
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

// Who works the zoo besides its visitors. With nobody hired the benchmark does the keepers'
// chores itself; each kind hired takes its chore over.
struct Crew {
    int Feeders = 0;
    int Cleaners = 0;
    int Cashiers = 0;
    int Guards = 0;
    // Kept about all the time: a new one comes as soon as one is caught or gets away.
    int Thieves = 0;
};

// Wall time spent in the crowd's step, the navigation hook of the simulation stage, taken by two
// hooks just before and after it: two clock reads a frame and nothing inside the step.
class CrowdClock {
public:
    explicit CrowdClock(Application& app) {
        app.AddHook(
            FrameStage::Simulation, [this] { start = Clock::now(); }, HookOrder::Navigation - 1);
        app.AddHook(
            FrameStage::Simulation, [this] { spent += Clock::now() - start; },
            HookOrder::Navigation + 1);
    }
    void Reset() { spent = {}; }
    double Seconds() const { return std::chrono::duration<double>(spent).count(); }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point start;
    Clock::duration spent{};
};

// A zoo of every enclosure template in a 4 × 3 grid on one walkable floor, 30 animals between
// them, a checkout and a gate, over an in-memory store. Every animal eats red meat. The staff's
// idle points are in the corridors between the enclosures and the thieves' escape points along
// the edges of the floor; a crew brings its staff rooms along the south edge, a meat shelf and a
// bin beside each enclosure.
class Zoo {
public:
    static constexpr int FirstZooId = 7000;
    static constexpr int ShelfId = 7100;
    static constexpr int FirstRoomId = 7200;
    static constexpr glm::vec3 Gate{0.0f, 0.0f, -40.0f};
    static constexpr int HireInterval = 120;

    Zoo(int maxAgents, Crew crew) : app(std::make_unique<Application>()), crowd(*app), crew(crew) {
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
            animal.AnimalAsItemPrefab = animal.ObjectPrefab + "Carried";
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
        ConfigureStaff(gameplay);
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
        ConfigureRegistry();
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

    // Places the enclosures (three animals in the first six, two in the others: 30), the
    // checkout and what the crew works with, then builds the walkable surface.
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
            homeCounts.push_back(state->AnimalCount);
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
        if (!OpenStaffQuarters(error)) return false;
        if (!surface->Rebuild()) {
            error = "the walkable surface did not build";
            return false;
        }
        thieves.resize(static_cast<size_t>(crew.Thieves));
        return true;
    }

    // What the keepers would do for any chore nobody is hired for (troughs topped up, poo and
    // bills taken away), what the delivery truck would do (the shelf refilled), a new visitor
    // at the gate for each one gone so that `visitors` are always about, animals bought back for
    // those carried off, and a new thief for each one that is gone.
    void Step(int visitors) {
        for (ZooSite* zoo : zoos) {
            ItemContainer* trough = zoo->FoodContainer();
            if (crew.Feeders == 0 && !trough->IsFull())
                trough->AddItem(MakeItem(ItemType::RedMeat), ItemMoveOption::Instant());
            Item* item = nullptr;
            while (crew.Cleaners == 0 && zoo->PooContainer()->RemoveItem(item) && item)
                item->DestroyItem(false);
        }
        Item* bill = nullptr;
        while (crew.Cashiers == 0 && checkout->MoneyItemContainer()->RemoveItem(bill) && bill)
            bill->DestroyItem(false);
        if (shelf && shelf->ItemContainer()->Count() * 2 < shelf->ItemContainer()->Capacity())
            shelf->FillStorage();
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
        KeepThievesAbout();
        thiefSteps += Thieves();
        if (++frames % HireInterval == 0) HireOneEach();
    }
    int Visitors() const { return static_cast<int>(guests.size()); }
    int Animals() const {
        int count = 0;
        for (const ZooSite* zoo : zoos) count += zoo->AnimalCount();
        return count;
    }
    int Staff() const {
        int count = 0;
        for (const StaffSite* room : rooms) count += static_cast<int>(room->Staff().size());
        return count;
    }
    int Thieves() const {
        int count = 0;
        for (const Heist& heist : thieves) count += heist.thief.Get() ? 1 : 0;
        return count;
    }
    // Thieves about summed over the steps since the last reset.
    int64_t ThiefSteps() const { return thiefSteps; }
    void ResetThiefSteps() { thiefSteps = 0; }

    std::unique_ptr<Application> app;
    CrowdClock crowd;
    GameplayManager* manager = nullptr;
    std::vector<ZooSite*> zoos;
    CheckoutSite* checkout = nullptr;

private:
    struct Heist {
        Ref<ThiefController> thief;
        // The enclosure an animal thief robs; null for one that came for the money.
        ZooSite* zoo = nullptr;
    };

    // The shipped staff records and the zone's first upgrade level (hand 2, 3.5 m/s), one room
    // record per kind with room for its crew.
    void ConfigureStaff(GameplayConfig& gameplay) const {
        auto feeder = std::make_shared<FeedStaffConfig>();
        feeder->ObjectPrefab = "staff/Feeder";
        auto cleaner = std::make_shared<CleanPooStaffConfig>();
        cleaner->ObjectPrefab = "staff/Cleaner";
        auto cashier = std::make_shared<CashierStaffConfig>();
        cashier->ObjectPrefab = "staff/Cashier";
        auto guard = std::make_shared<SecurityStaffConfig>();
        guard->ObjectPrefab = "staff/Guard";
        gameplay.Staff.staffConfigs = {feeder, cleaner, cashier, guard};
        StaffUpgradeConfigEntry upgrades;
        upgrades.HandCapacityUpgradeConfig.SetEntries({{2, 0}});
        upgrades.MovementSpeedUpgradeConfig.SetEntries({{3.5f, 0}});
        upgrades.BuffedMovementSpeedUpgradeConfig.SetEntries({{5.5f, 0}});
        gameplay.Staff.UpgradeConfigsByZone = {upgrades};
        gameplay.Site.StaffSiteConfigsByZone.emplace_back();
        for (const Hire& hire : Hires()) {
            StaffSiteConfig room;
            room.StaffType = hire.type;
            room.MaxStaffCount = hire.count;
            gameplay.Site.StaffSiteConfigsByZone[0].StaffSiteConfigs.push_back(room);
        }
        StorageSiteConfig meat;
        meat.ID.Value = SmallGuid(ShelfId);
        meat.ItemType = ItemType::RedMeat;
        gameplay.Site.storageSiteConfigs.push_back(meat);
    }

    void ConfigureRegistry() {
        std::vector<Ref<Transform>> idle, escape;
        for (float z : {-11.0f, 11.0f})
            for (float x : {-25.0f, 0.0f, 25.0f}) idle.emplace_back(Point("IdlePoint", {x, 0, z}));
        for (float z : {-47.0f, 0.0f, 47.0f})
            for (float x : {-52.0f, 52.0f}) escape.emplace_back(Point("Escape", {x, 0, z}));
        for (float x : {-26.0f, 26.0f})
            for (float z : {-47.0f, 47.0f}) escape.emplace_back(Point("Escape", {x, 0, z}));
        SetField(*manager, "agentIdlePoints", idle);
        SetField(*manager, "moneyThiefEscapePoints", escape);
        SetField(*manager, "animalThiefEscapePoints", escape);
        for (auto [field, name] : {std::pair{"moneyThiefPrefab", "thieves/MoneyThief"},
                                   std::pair{"animalThiefPrefab", "thieves/AnimalThief"}}) {
            TemplateRef prefab;
            prefab.Set(name, assets->GetTemplate(name));
            SetField(*manager, field, prefab);
        }
    }

    struct Hire {
        StaffType type;
        const char* room;
        int count;
        float x;
    };
    std::array<Hire, 4> Hires() const {
        return {{{StaffType::Feed, "sites/FeedStaffRoom", crew.Feeders, -44.0f},
                 {StaffType::CleanPoo, "sites/CleanPooStaffRoom", crew.Cleaners, -36.0f},
                 {StaffType::Cashier, "sites/CashierStaffRoom", crew.Cashiers, 22.0f},
                 {StaffType::Security, "sites/SecurityStaffRoom", crew.Guards, 36.0f}}};
    }

    // A staff room of each kind hired and the shelf and bins their work needs. Carriers bound
    // for the same bin at once end up standing around its stop point for good, which a bin
    // shared by a few enclosures' cleaners soon comes to; with one beside each enclosure they
    // keep working.
    bool OpenStaffQuarters(std::string& error) {
        if (crew.Feeders + crew.Cleaners + crew.Cashiers + crew.Guards == 0) return true;
        auto meat = manager->Data()->LoadStorageSiteStateData(ItemType::RedMeat, ShelfId).second;
        if (!meat) {
            error = "no record for the meat shelf";
            return false;
        }
        meat->SiteUnlockState.Unlocked = true;
        shelf = Place<StorageSite>("sites/MeatShelf", {-22.0f, 0.0f, -34.0f}, ShelfId);
        for (const ZooSite* zoo : zoos)
            if (!Place<TrashBinSite>("sites/TrashBin",
                                     zoo->GetTransform()->Position() + glm::vec3(6.5f, 0.0f, 6.0f),
                                     0)) {
                error = "no trash bin";
                return false;
            }
        if (!shelf || shelf->FillStorage() == 0) {
            error = "the meat shelf holds no meat";
            return false;
        }
        int id = FirstRoomId;
        for (const Hire& hire : Hires()) {
            if (hire.count == 0) continue;
            auto state = manager->Data()->LoadStaffSiteStateData(hire.type, ++id).second;
            if (!state) {
                error = std::string("no record for ") + hire.room;
                return false;
            }
            // Nobody is hired yet: staff made before the surface is built have nowhere to stand.
            state->SiteUnlockState.Unlocked = true;
            StaffSite* room = Place<StaffSite>(hire.room, {hire.x, 0.0f, -44.0f}, id);
            if (!room) {
                error = std::string("no ") + hire.room;
                return false;
            }
            rooms.push_back(room);
        }
        return true;
    }

    // One more of each kind every HireInterval frames until the crew is complete, as a player
    // hires them: a crew hired at once sets off together and crowds the shelf's fetch point for
    // good.
    void HireOneEach() {
        for (StaffSite* room : rooms) {
            int wanted = 0;
            for (const Hire& hire : Hires())
                if (hire.type == room->StaffType()) wanted = hire.count;
            Faunel::Data::StaffSiteStateData* record = room->StaffStateData();
            if (record->StaffCount >= wanted) continue;
            ++record->StaffCount;
            room->SpawnStaffsIfNeeded();
        }
    }

    // Half the thieves come for the money, half for an animal. The zoo tracks one of them as
    // its thief, the one its guards chase: when that one is gone, a thief already on the run
    // takes its place and the guards are called again, as its own run would have called them.
    void KeepThievesAbout() {
        for (size_t i = 0; i < thieves.size(); ++i)
            if (!thieves[i].thief.Get()) thieves[i] = Send(i % 2 == 1);
        for (size_t i = 0; i < zoos.size(); ++i) {
            bool robbed = false;
            for (const Heist& heist : thieves) robbed |= heist.zoo == zoos[i] && heist.thief.Get();
            if (!robbed && zoos[i]->AnimalCount() < homeCounts[i]) zoos[i]->AddAnimalAtRuntime();
        }
        // A guard back from a catch stands down only on a frame without the zoo's thief, as
        // every frame is in the game between thieves minutes apart.
        const bool hadNone = thiefless;
        thiefless = !manager->ActiveThief();
        if (!thiefless || !hadNone) return;
        ThiefController* next = nullptr;
        for (const Heist& heist : thieves)
            if (ThiefController* thief = heist.thief.Get();
                thief && (!next || thief->IsCatchable()))
                next = thief;
        if (!next) return;
        *manager->CurrentActiveThief = next->GetGameObject();
        if (next->IsCatchable()) manager->OnThiefAppear();
    }

    // A thief where the zoo's own schedule would put it: at the checkout, or at a free visit
    // point of an enclosure nobody else is robbing that keeps an animal after the theft.
    Heist Send(bool forAnimal) {
        Heist heist;
        Transform* at = checkout->CheckoutPoint();
        if (forAnimal) {
            at = nullptr;
            for (size_t tries = 0; tries < zoos.size() && !at; ++tries) {
                ZooSite* zoo = zoos[nextRobbed++ % zoos.size()];
                bool robbed = false;
                for (const Heist& other : thieves) robbed |= other.zoo == zoo && other.thief.Get();
                if (!robbed && zoo->AnimalCount() > 1 && zoo->GetThiefVisitSlot(at) && at)
                    heist.zoo = zoo;
                else
                    at = nullptr;
            }
            if (!at) return heist;
        }
        const TemplateRef& prefab =
            forAnimal ? manager->AnimalThiefPrefab() : manager->MoneyThiefPrefab();
        const GameObject* original = prefab.Get();
        GameObject* object = original ? GameObject::Instantiate(original, at->Position(),
                                                                glm::quat(1.0f, 0.0f, 0.0f, 0.0f))
                                      : nullptr;
        heist.thief = object ? object->GetComponent<ThiefController>() : nullptr;
        if (auto* animalThief = dynamic_cast<AnimalThiefController*>(heist.thief.Get()))
            animalThief->Initialize(heist.zoo);
        return heist;
    }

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
    static Transform* Point(const char* name, glm::vec3 at) {
        GameObject* point = GameObject::Create(name);
        point->GetTransform()->SetPosition(at);
        return point->GetTransform();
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

    Crew crew;
    MemoryKeyValueStore store;
    std::shared_ptr<ConfigDatabase> config;
    std::unique_ptr<AssetDatabase> assets;
    NavSurface* surface = nullptr;
    std::deque<UniqueGuidRef> identifiers;
    std::vector<Ref<VisitorController>> guests;
    std::vector<int> homeCounts;
    std::vector<StaffSite*> rooms;
    StorageSite* shelf = nullptr;
    std::vector<Heist> thieves;
    size_t nextRobbed = 0;
    int frames = 0;
    bool thiefless = false;
    int64_t thiefSteps = 0;
};

}  // namespace BenchZoo
