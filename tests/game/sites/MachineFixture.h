/*
 * Provides the base scene for tests of sites built from the shipped templates, with an in-memory
 * store, a test configuration and a running GameplayManager. SetUp clears static state, installs
 * the store and the config, registers the component types and only then creates the manager, which
 * depends on what came before. Tests build a site with Build, which wires it while it is inactive,
 * move time on with Frames or Seconds, and use the item helpers to stock or empty containers.
 * TearDown detaches the store and clears the static state for the next test.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/runtime/Application.h"
#include "engine/store/MemoryKeyValueStore.h"
#include "game/config/ConfigManager.h"
#include "game/config/GameplayConfig.h"
#include "game/config/SiteConfigs.h"
#include "game/flow/GameplayManager.h"
#include "game/items/Item.h"
#include "game/items/ItemContainer.h"
#include "game/persistence/Database.h"
#include "game/persistence/GameplayData.h"
#include "game/persistence/SiteStateData.h"
#include "game/persistence/TestGameplayConfig.h"
#include "game/startup/GameHost.h"
#include "support/FieldSetter.h"
#include "support/SourceDir.h"

namespace MachineTest {

using ::SetField;

// A gameplay scene over the shipped templates: the world registry with the test configuration,
// every item record pointing at the shipped item templates, and the machines' records below.
class Scene : public ::testing::Test {
public:
    // Three in, two out, two seconds of work: a batch takes 0.6 + 0.4 + 2 s.
    static constexpr int MachineID = PersistenceTest::TransformationID;
    // Gets its own record in SetUp, a copy of the first machine with larger capacities and a
    // longer duration.
    static constexpr int SlowMachineID = 44;
    // SetUp adds no record for this id, for tests of a machine without configuration.
    static constexpr int UnconfiguredID = 999;
    static constexpr float Duration = 2.0f;
    static constexpr float SlowDuration = 6.0f;

protected:
    // Members are destroyed in reverse order, so the application declared first outlives the
    // assets and the store.
    Application app;
    MemoryKeyValueStore store;
    GameplayManager* manager = nullptr;
    std::unique_ptr<AssetDatabase> assets;
    // Held through pointers because Build hands out their addresses. The vector may move its
    // elements as it grows, but the identifiers stay where they are.
    std::vector<std::unique_ptr<UniqueGuidRef>> identifiers;

    void SetUp() override {
        // Static state outlives a single test in the same process, so it is cleared before it is
        // filled as well as in TearDown.
        ConfigManager::ResetStaticState();
        Faunel::Data::Database::Install(&store);
        auto database = std::make_shared<ConfigDatabase>();
        database->Gameplay = *PersistenceTest::MakeGameplayConfig();
        // A reference into the database, so the edits below are in place by the time it is
        // assigned.
        GameplayConfig& config = database->Gameplay;
        TransformationSiteConfig& machine = config.Site.transformationSiteConfigs.at(0);
        machine.InputCapacity = 3;
        machine.OutputCapacity = 2;
        machine.TransformationDuration = Duration;
        // Copied before the push_back, which may reallocate the vector and leave the machine
        // reference dangling. Don't use machine after that point.
        TransformationSiteConfig slow = machine;
        slow.ID.Value = SmallGuid(SlowMachineID);
        slow.InputCapacity = 4;
        slow.OutputCapacity = 4;
        slow.TransformationDuration = SlowDuration;
        config.Site.transformationSiteConfigs.push_back(slow);
        for (auto [type, prefab] : std::initializer_list<std::pair<ItemType, const char*>>{
                 {ItemType::Money, "items/Money"},
                 {ItemType::Grass, "items/Grass"},
                 {ItemType::GrassTuft, "items/GrassTuft"},
                 {ItemType::ChickenMeat, "items/ChickenMeat"},
                 {ItemType::CookedChicken, "items/CookedChicken"},
                 {ItemType::SeaWeed, "items/SeaWeed"},
                 {ItemType::Fish, "items/Fish"},
                 {ItemType::Sushi, "items/Sushi"}})
            config.Item.itemConfigs.push_back({type, "", prefab});
        // Has to follow the loop, so that it sees all the records added there.
        config.Item.Initialize();
        ConfigManager::Instance()->Assign(database);
        RegisterGameComponents();
        assets = std::make_unique<AssetDatabase>(SourceDir() + "/data");
        // Created last, when store, config and component types are ready. Its data must exist as
        // soon as the component is added, since Data() dereferences it unchecked.
        manager = GameObject::Create("GameplayManager")->AddComponent<GameplayManager>();
        ASSERT_NE(manager->Data(), nullptr);
    }
    void TearDown() override {
        // The database holds the address of the store member, so it is detached before the fixture
        // is destroyed.
        Faunel::Data::Database::Install(nullptr);
        ConfigManager::ResetStaticState();
    }

    Faunel::Data::GameplayData& Data() { return *manager->Data(); }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) app.Frame();
    }
    // Converts to frames at 60 a second, rounded to the nearest whole one: 0.25 s becomes 15
    // frames and 0.1 s becomes 6. Without the added half, a product just below a whole number
    // would lose a frame.
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }

    // A site from its shipped template, given identifier `id` and wired further by `wire` before
    // it comes to life.
    template <class T>
    T* Build(const char* templateName, int id, const std::function<void(T&)>& wire = {}) {
        // The site is created under an inactive parent so that it does not start before its fields
        // are set. Activating the holder at the end brings it to life with the wiring complete.
        GameObject* holder = GameObject::Create("Holder");
        holder->SetActive(false);
        GameObject* object = assets->Instantiate(templateName, holder->GetTransform());
        // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // and null is returned. Callers have to check for it.
        EXPECT_NE(object, nullptr) << templateName;
        if (!object) return nullptr;
        T* site = object->GetComponent<T>();
        EXPECT_NE(site, nullptr) << templateName;
        if (!site) return nullptr;
        auto& identifier = identifiers.emplace_back(std::make_unique<UniqueGuidRef>());
        identifier->Value = SmallGuid(id);
        RecordRef<UniqueGuidRef> reference;
        reference.Set("test", identifier.get());
        SetField(*site, "identifier", reference);
        // Runs after the identifier is set, so it can replace that too.
        if (wire) wire(*site);
        holder->SetActive(true);
        return site;
    }

    // A new item of that kind from its shipped template.
    Item* MakeItem(ItemType type) {
        // Gives null if the type has no record, the template cannot be made or it carries no Item.
        const ItemConfig* record = manager->Config()->Item.GetItem(type);
        GameObject* object = record ? assets->Instantiate(record->ObjectPrefab) : nullptr;
        return object ? object->GetComponent<Item>() : nullptr;
    }
    void Fill(ItemContainer* container, ItemType type, int count) {
        // Items are added without a flight, so the count is right at once. The first one refused
        // fails the test and ends the loop.
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(container->AddItem(MakeItem(type), ItemMoveOption::Instant()));
    }
    // Takes one item out, as the player's hands would.
    static void TakeOne(ItemContainer* container) {
        // RemoveItem hands the item back through this pointer. The container no longer holds it,
        // so it is destroyed here.
        Item* item = nullptr;
        ASSERT_TRUE(container->RemoveItem(item));
        item->DestroyItem(false);
    }
};

}  // namespace MachineTest
