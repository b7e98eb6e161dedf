#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/runtime/Application.h"
#include "engine/store/IKeyValueStore.h"
#include "engine/store/MemoryKeyValueStore.h"
#include "game/config/ConfigManager.h"
#include "game/flow/GameplayManager.h"
#include "game/persistence/Database.h"
#include "game/persistence/GameplayData.h"
#include "game/persistence/TestGameplayConfig.h"
#include "game/startup/GameHost.h"
#include "game/tutorial/GuideManager.h"
#include "support/FieldSetter.h"
#include "support/SourceDir.h"

namespace SiteTest {

// A gameplay scene reduced to what sites need: the configuration (the test zoo, with progress
// entries for the sites a test makes), the world registry with its gameplay state over a store,
// and the guide. Sites are built in code the way their templates are, or from the shipped ones.
class Scene {
public:
    explicit Scene(IKeyValueStore& store, std::shared_ptr<ConfigDatabase> database) {
        ConfigManager::ResetStaticState();
        Faunel::Data::Database::Install(&store);
        ConfigManager::Instance()->Assign(std::move(database));
        RegisterGameComponents();
        assets = std::make_unique<AssetDatabase>(SourceDir() + "/data");
        guide = GameObject::Create("Guide")->AddComponent<GuideManager>();
        GameObject* registry = GameObject::Create("GameplayManager");
        registry->SetActive(false);
        manager = registry->AddComponent<GameplayManager>();
        SetField(*manager, "guideManager", Ref<IFocusGuide>(guide));
        registry->SetActive(true);
    }
    ~Scene() {
        app.GetWorld().Clear();
        Faunel::Data::Database::Install(nullptr);
        ConfigManager::ResetStaticState();
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Faunel::Data::GameplayData& Data() { return *manager->Data(); }
    void SetMoney(int money) {
        Data().Money = 0;
        Data().AddMoney(money);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) app.Frame();
    }
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }

    Application app;
    std::unique_ptr<AssetDatabase> assets;
    GuideManager* guide = nullptr;
    GameplayManager* manager = nullptr;
};

// The test zoo with progress entries for `entries` (identifier value, required level, raises).
struct ProgressEntry {
    int Id;
    int RequiredLevel;
    bool CanUpdateProgress;
};
inline std::shared_ptr<ConfigDatabase> MakeConfig(std::initializer_list<ProgressEntry> entries) {
    auto database = std::make_shared<ConfigDatabase>();
    database->Gameplay = *PersistenceTest::MakeGameplayConfig();
    for (const ProgressEntry& e : entries) {
        UniqueGuidRef id;
        id.Value = SmallGuid(e.Id);
        database->Gameplay.ProgressUnlockConfig.ProgressUnlockEntries.push_back(
            {id, ProgressUnlockInfo{e.RequiredLevel, e.CanUpdateProgress}});
    }
    database->Gameplay.ProgressUnlockConfig.Initialize();
    database->Gameplay.Item.itemConfigs.push_back({ItemType::Money, "money", "items/Money"});
    return database;
}

}  // namespace SiteTest
