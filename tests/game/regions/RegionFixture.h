/*
 * Gives region tests a small scene: an in-memory store, a test configuration and a GameplayManager
 * whose data they read and change, plus a recorder for streams. Time moves only when a test runs
 * frames, counted at 60 to the second. The installed database and the configuration are shared
 * static state, so each test sets them up afresh and clears them at the end.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/runtime/Application.h"
#include "engine/store/MemoryKeyValueStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/config/ConfigManager.h"
#include "game/flow/GameplayManager.h"
#include "game/persistence/Database.h"
#include "game/persistence/GameplayData.h"
#include "game/persistence/TestGameplayConfig.h"

namespace RegionTest {

// Records what a stream told, in order; completion is recorded as a flag.
template <class T>
struct Recorder {
    std::vector<T> Values;
    int Completions = 0;
    Rx::Disposable Subscription;
    void Watch(const Rx::Observable<T>& stream) {
        // Both callbacks capture this, so a recorder has to stay at the same address while it is
        // subscribed.
        Subscription = stream.Subscribe([this](const T& value) { Values.push_back(value); },
                                        [this] { ++Completions; });
    }
};

// A gameplay scene reduced to what regions read: the world registry with its gameplay state
// (the money) and the first zone's baseline price.
class Scene : public ::testing::Test {
protected:
    static constexpr int BaselinePrice = 1000;

    Application app;
    MemoryKeyValueStore store;
    GameplayManager* manager = nullptr;

    void SetUp() override {
        ConfigManager::ResetStaticState();
        Faunel::Data::Database::Install(&store);
        auto database = std::make_shared<ConfigDatabase>();
        database->Gameplay = *PersistenceTest::MakeGameplayConfig();
        database->Gameplay.ZoneConfigs[0].BaselinePrice = BaselinePrice;
        database->Gameplay.Item.itemConfigs.push_back({ItemType::Money, "money", "items/Money"});
        ConfigManager::Instance()->Assign(database);
        manager = GameObject::Create("GameplayManager")->AddComponent<GameplayManager>();
        // Data() dereferences this pointer unchecked.
        ASSERT_NE(manager->Data(), nullptr);
    }
    void TearDown() override {
        Faunel::Data::Database::Install(nullptr);
        ConfigManager::ResetStaticState();
    }

    Faunel::Data::GameplayData& Data() { return *manager->Data(); }
    void SetMoney(int money) {
        // Clearing first makes the result exactly `money`, whatever an earlier call left.
        Data().Money = 0;
        Data().AddMoney(money);
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) app.Frame();
    }
    // Adding one half before the cast rounds to the nearest frame: 0.45 s gives 27 even if the
    // product lands just below it.
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }

    static GameObject* Child(GameObject* parent, const char* name) {
        return GameObject::Create(name, parent->GetTransform());
    }
};

}  // namespace RegionTest
