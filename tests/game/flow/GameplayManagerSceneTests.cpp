/*
 * Loads a small JSON scene through the asset database and checks that the shipped registry
 * template comes up with its fields wired and its state ready for objects listed after it. The
 * fixture lays out a temporary asset directory with a copy of that template and registers the
 * component types the scene and template name. The store and configuration have to be in place
 * before LoadScene, because the manager takes them up while it is being created.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/runtime/Application.h"
#include "engine/store/MemoryKeyValueStore.h"
#include "game/config/ConfigManager.h"
#include "game/flow/FlowComponents.h"
#include "game/flow/GameplayManager.h"
#include "game/persistence/Database.h"
#include "game/persistence/GameplayData.h"
#include "game/persistence/SiteStateData.h"
#include "game/persistence/TestGameplayConfig.h"
#include "game/sites/Site.h"
#include "game/upgrades/UpgradeComponents.h"
#include "support/SourceDir.h"

namespace fs = std::filesystem;

namespace {

// A shelf that is always working and remembers whether the registry's state was there for it.
class SceneShelf final : public Site, public IItemSource {
public:
    bool SawState = false;

    // The record is unlocked before the base class looks at it, so the shelf registers while the
    // scene loads instead of waiting for an unlock.
    SceneShelf() { state->SiteUnlockState.Unlocked = true; }
    ::SiteType SiteType() const override { return SiteType::FoodStorage; }
    const SiteConfig* Config() const override { return nullptr; }
    Faunel::Data::SiteStateData* StateData() const override { return state.get(); }
    ::ItemType ItemType() const override { return ItemType::Grass; }
    ::ItemContainer* ItemContainer() const override { return nullptr; }
    ::Transform* FetchItemPoint() const override { return GetTransform(); }
    Rx::Observable<ContainerState> ContainerStateObservable() const override { return {}; }

protected:
    // Runs inside the shelf's own creation, so the flag tells whether the state was there at that
    // moment, not merely by the end of the load.
    void InitializeConfigAndData() override { SawState = GameplayData() != nullptr; }

private:
    std::shared_ptr<Faunel::Data::StorageSiteStateData> state =
        std::make_shared<Faunel::Data::StorageSiteStateData>();
};

class GameplayManagerScene : public ::testing::Test {
protected:
    void SetUp() override {
        ConfigManager::ResetStaticState();
        Faunel::Data::Database::Install(&store);
        auto database = std::make_shared<ConfigDatabase>();
        database->Gameplay = *PersistenceTest::MakeGameplayConfig();
        ConfigManager::Instance()->Assign(database);
        ComponentRegistry::Register<SceneShelf>();
        RegisterFlowComponents();
        // The shipped template carries the zone's buff manager.
        RegisterUpgradeComponents();

        dir = fs::temp_directory_path() /
              ("menagerie-registry-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that stopped before TearDown can leave files behind, and copy_file fails when its
        // target already exists.
        fs::remove_all(dir);
        fs::create_directories(dir / "templates");
        fs::create_directories(dir / "scenes");
        fs::copy_file(fs::path(SourceDir()) / "data/templates/GameplayManager.json",
                      dir / "templates/GameplayManager.json");
    }
    void TearDown() override {
        fs::remove_all(dir);
        // Members are destroyed in reverse order, so the store goes before the application;
        // detaching it here keeps the database from pointing at a dead store.
        Faunel::Data::Database::Install(nullptr);
        ConfigManager::ResetStaticState();
    }

    Application app;
    MemoryKeyValueStore store;
    fs::path dir;
};

TEST_F(GameplayManagerScene, TheRegistryIsKnownToScenesWithItsFields) {
    const ComponentRegistry::Type* type = ComponentRegistry::Find("GameplayManager");
    ASSERT_NE(type, nullptr);
    for (const char* field : {"sceneID", "walkgridSurface", "gatePoint", "agentIdlePoints",
                              "moneyThiefEscapePoints", "animalThiefEscapePoints", "joyStickCanvas",
                              "guideManager", "tutorialManager", "buffManager"})
        EXPECT_NE(std::find(type->fields.begin(), type->fields.end(), field), type->fields.end())
            << field;
}

TEST_F(GameplayManagerScene, TheShippedTemplateIsListedFirstAndSitesFindTheirStateDuringCreation) {
    // The registry is listed before the shelf because objects are created in list order, and a
    // site looks for the registry during its own creation.
    std::ofstream(dir / "scenes/zone.json") << R"({"objects": [
        {"id": "registry", "template": "GameplayManager",
         "set": {"": {"GameplayManager": {"sceneID": 2}}}},
        {"id": "shelf", "object": {"name": "Shelf", "components": [{"type": "SceneShelf"}]}}
    ]})";
    AssetDatabase assets(dir.string());
    std::string error;
    ASSERT_TRUE(assets.LoadScene("zone", error)) << error;

    auto* manager = assets.FindSceneObject("registry")->GetComponent<GameplayManager>();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(GameplayManager::Instance(), manager);
    EXPECT_EQ(manager->ZoneID(), GameplayScene::Marine);
    ASSERT_NE(manager->Data(), nullptr);
    // The sceneID of 2 set in the scene file shows up twice: as the Marine scene and as zone index
    // 2.
    EXPECT_EQ(manager->Data()->CurrentZoneIndex(), 2);

    auto* shelf = assets.FindSceneObject("shelf")->GetComponent<SceneShelf>();
    EXPECT_TRUE(shelf->SawState);
    EXPECT_EQ(manager->Sites(), std::vector<Site*>{shelf});

    // The template's points are wired to its own children.
    ASSERT_NE(manager->GatePoint(), nullptr);
    EXPECT_EQ(manager->GatePoint()->Position(), glm::vec3(0, 0, -20));
    // The point is drawn at random, so the test checks the coordinate that should be -12 whichever
    // idle point comes up.
    glm::vec3 idle(0.0f);
    ASSERT_TRUE(manager->GetRandomAgentIdlePoint(idle));
    EXPECT_EQ(idle.z, -12.0f);
    ::Transform* escape = manager->GetRandomThiefEscapePoint(ThiefType::Money);
    ASSERT_NE(escape, nullptr);
    EXPECT_EQ(escape->Position(), glm::vec3(-25, 0, -25));
}

}  // namespace
