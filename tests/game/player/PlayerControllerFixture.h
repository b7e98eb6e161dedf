/*
 * Builds the small game scene that the player tests share: an in-memory store, a config with known
 * numbers, a gameplay manager, and helpers that make the character, regions, containers and bills.
 * SetUp installs the store and the config before it creates the manager, which must have its data
 * at once. The player is not made there; a test calls MakePlayer when the rest of its scene is
 * ready. Helpers that need wiring or layout build their object inactive, fill it in and then
 * switch it on. Tests let time pass through Frames and Seconds.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/physics/Collider.h"
#include "engine/runtime/Application.h"
#include "engine/store/MemoryKeyValueStore.h"
#include "game/config/ConfigManager.h"
#include "game/flow/GameplayManager.h"
#include "game/items/GridItemContainers.h"
#include "game/items/MoneyItem.h"
#include "game/items/SlotItemContainers.h"
#include "game/persistence/AgentStateData.h"
#include "game/persistence/Database.h"
#include "game/persistence/GameplayData.h"
#include "game/persistence/TestGameplayConfig.h"
#include "game/player/PlayerController.h"
#include "game/regions/ItemContainerInteractRegion.h"

namespace PlayerTest {

// Sets a component's reference fields by their authored names, as a template would.
struct Wiring {
    // Maps an authored field name to the object it should refer to. A field whose name is not
    // listed keeps its value.
    std::map<std::string, Object*> Refs;

    template <class T>
    void operator()(const char* name, Ref<T>& field) {
        // The cast checks the type at run time, so a listed object of the wrong type leaves the
        // field null instead of failing here.
        if (auto it = Refs.find(name); it != Refs.end()) field = dynamic_cast<T*>(it->second);
    }
    // Takes the fields that are not references, so that Describe can visit them too; they keep
    // their defaults. For a Ref field the more specialised overload above is chosen.
    template <class T>
    void operator()(const char*, T&) {}
};

// A gameplay scene with the player's character: speed 6 and three hand places at level 0,
// speed 9 and five places at level 1.
class Scene : public ::testing::Test {
protected:
    static constexpr float BaseSpeed = 6.0f;
    static constexpr float UpgradedSpeed = 9.0f;
    static constexpr int BaseHands = 3;
    static constexpr int UpgradedHands = 5;

    Application app;
    MemoryKeyValueStore store;
    GameplayManager* manager = nullptr;
    PlayerController* player = nullptr;
    ListItemContainer* hands = nullptr;
    Transform* chest = nullptr;
    CharacterAnimationController* animation = nullptr;

    void SetUp() override {
        ConfigManager::ResetStaticState();
        Faunel::Data::Database::Install(&store);
        auto database = std::make_shared<ConfigDatabase>();
        database->Gameplay = *PersistenceTest::MakeGameplayConfig();
        PlayerConfig& config = database->Gameplay.Player;
        // Differs from both upgrade speeds, so a test that reads 6 or 9 shows that the value came
        // from the upgrade entries.
        config.MovementSpeed = 4.0f;
        // The place of an entry in the list is its level, and its first number is the value at
        // that level.
        config.HandCapacityUpgradeConfig.SetEntries({{BaseHands, 0}, {UpgradedHands, 100}});
        config.MovementSpeedUpgradeConfig.SetEntries({{BaseSpeed, 0}, {UpgradedSpeed, 100}});
        ConfigManager::Instance()->Assign(database);
        manager = GameObject::Create("GameplayManager")->AddComponent<GameplayManager>();
        // The manager must have its data as soon as it is added, because the next line
        // dereferences it.
        ASSERT_NE(manager->Data(), nullptr);
        Data().Money = 0;
    }
    void TearDown() override {
        // The store is a member of this fixture, so the database has to let go of it before the
        // fixture is destroyed.
        Faunel::Data::Database::Install(nullptr);
        ConfigManager::ResetStaticState();
    }

    Faunel::Data::GameplayData& Data() { return *manager->Data(); }

    // Fills player, hands, chest and animation, which are null until then. A second call would
    // point them at a new character.
    void MakePlayer(glm::vec3 position = glm::vec3(0.0f)) {
        GameObject* o = GameObject::Create("Player");
        // Stays inactive until the references are wired, so the controller does not start with
        // empty fields.
        o->SetActive(false);
        o->GetTransform()->SetPosition(position);
        o->AddComponent<CharacterMover>();
        GameObject* handObject = GameObject::Create("Hand", o->GetTransform());
        hands = handObject->AddComponent<ListItemContainer>();
        // Eight slots are more than the upgraded five, so what limits the hands is their capacity
        // and not a lack of places.
        for (int i = 0; i < 8; ++i) {
            GameObject* slot =
                GameObject::Create("Slot" + std::to_string(i), handObject->GetTransform());
            slot->GetTransform()->SetLocalPosition({0, 0.3f * static_cast<float>(i), 0});
            hands->ItemSlots().emplace_back(slot->GetTransform());
        }
        GameObject* chestObject = GameObject::Create("Chest", o->GetTransform());
        chestObject->GetTransform()->SetLocalPosition({0, 1.2f, 0});
        chest = chestObject->GetTransform();
        animation = o->AddComponent<CharacterAnimationController>();
        player = o->AddComponent<PlayerController>();
        Wiring wiring;
        wiring.Refs = {{"itemContainer", hands},
                       {"middleBodyPoint", chest},
                       {"animationController", animation}};
        player->Describe(wiring);
        o->SetActive(true);
    }

    // A region tagged for the character, watching `container`.
    ItemContainerInteractRegion* MakeRegion(ItemContainer* container,
                                            glm::vec3 position = glm::vec3(0.0f, 0.0f, 50.0f)) {
        // The default position, 50 units away, keeps the region clear of a character at the
        // origin, so contact happens only when a test reports it.
        GameObject* o = GameObject::Create("Region");
        o->SetActive(false);
        o->SetTag(std::string(InteractRegion::RegionTag));
        o->GetTransform()->SetPosition(position);
        auto* box = o->AddComponent<BoxCollider>();
        box->IsTrigger = true;
        // A centre at half the height stands the box on the ground, from y = 0 to y = 1.
        box->Center = {0, 0.5f, 0};
        box->Size = {2, 1, 2};
        auto* region = o->AddComponent<ItemContainerInteractRegion>();
        Wiring wiring;
        wiring.Refs = {{"itemContainer", container}};
        region->Describe(wiring);
        o->SetActive(true);
        return region;
    }
    Collider* VolumeOf(Component* c) { return c->GetComponent<Collider>(); }

    template <class T, class F>
    T* MakeInactiveThen(const std::string& name, F&& configure) {
        GameObject* o = GameObject::Create(name);
        o->SetActive(false);
        o->GetTransform()->SetPosition({0, 0, 50});
        T* component = o->AddComponent<T>();
        // Runs before activation, so capacity and layout are in place when the component wakes.
        configure(*component);
        o->SetActive(true);
        return component;
    }

    // Makes a pile that is exactly full: its capacity is the number of bills. The throttle is in
    // seconds between portions, and 0 makes the whole pile go at once.
    MoneyItemContainer* MakeMoneyPile(int bills, int amountEach, float throttle) {
        auto* pile = MakeInactiveThen<MoneyItemContainer>("Cash", [&](MoneyItemContainer& m) {
            m.SetCapacityValue(bills);
            m.Layout().baseColumnAndRowCount = {4, 4};
            m.Layout().visualItemCapacity = bills;
        });
        pile->Initialize(ContainerType::Source, ItemType::Money);
        pile->SetItemExchangeThrottleDuration(throttle);
        for (int i = 0; i < bills; ++i) pile->AddItem(MakeBill(amountEach));
        return pile;
    }
    MoneyItem* MakeBill(int amount) {
        auto* bill = GameObject::Create("Bill")->AddComponent<MoneyItem>();
        bill->HoldingAmount = amount;
        return bill;
    }
    Item* MakeItem(ItemType type) {
        Item* item = GameObject::Create("Item")->AddComponent<Item>();
        item->SetType(type);
        return item;
    }
    // Items are all of the container's own type. Pass no more items than the capacity if the test
    // counts on each of them being in.
    GridItemContainer* MakeGrid(ContainerType type, ItemType itemType, int capacity, int items,
                                float throttle) {
        auto* grid = MakeInactiveThen<GridItemContainer>("Site", [&](GridItemContainer& g) {
            g.SetCapacityValue(capacity);
            g.Layout().baseColumnAndRowCount = {3, 3};
            g.Layout().visualItemCapacity = capacity;
        });
        grid->Initialize(type, itemType);
        grid->SetItemExchangeThrottleDuration(throttle);
        for (int i = 0; i < items; ++i) grid->AddItem(MakeItem(itemType));
        return grid;
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) app.Frame();
    }
    // Converts at 60 frames a second. The added half rounds to the nearest frame, so 0.25 s gives
    // 15 and a small float error cannot lose one.
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }
};

}  // namespace PlayerTest
