#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/runtime/Application.h"
#include "game/config/ConfigManager.h"
#include "game/flow/FlowFixture.h"
#include "game/sites/ChickenMeatProductionSite.h"
#include "game/sites/GrassProductionSite.h"
#include "game/startup/GameHost.h"
#include "support/SourceDir.h"

namespace {

namespace fs = std::filesystem;

// The shipped configuration and templates under `dir`/content, with a scenes folder of its own.
fs::path ShippedContentWithoutScenes(const fs::path& dir) {
    const fs::path content = dir / "content";
    fs::create_directories(content);
    for (const char* folder : {"config", "templates"})
        fs::create_directory_symlink(fs::path(SourceDir()) / "data" / folder, content / folder);
    return content;
}

// The shipped content with a scene of its own: the world registry and production sites placed
// the way a zone scene places them, naming their identifiers.
TEST(SitesInAScene, SitesNameTheirIdentifiersAndFindTheirRecords) {
    FlowFixture::TempDir dir;
    const fs::path content = ShippedContentWithoutScenes(dir.path);
    FlowFixture::WriteFile(content / "scenes/farm.json", R"({"objects": [
        {"id": "registry", "template": "GameplayManager", "set": {"": {"GameplayManager": {"sceneID": 0}}}},
        {"id": "field", "template": "sites/GrassPlot", "position": [8, 0, 0],
         "set": {"": {"GrassProductionSite": {"identifier": "Herbivore.GrassField", "unlockable": false}}}},
        {"id": "run", "template": "sites/ChickenRun", "position": [-8, 0, 0],
         "set": {"": {"ChickenMeatProductionSite": {"identifier": "Carnivore.ChickenRun"}}}}
    ]})");

    Application app;
    GameHost host({content, dir.path / "saves", "farm"});
    std::string error;
    ASSERT_TRUE(host.Start(error)) << error;
    const IdentifierTable& identifiers = ConfigManager::Instance()->Database()->Identifiers;

    auto* field =
        AssetDatabase::Current()->FindSceneObject("field")->GetComponent<GrassProductionSite>();
    ASSERT_NE(field->ID(), nullptr);
    EXPECT_EQ(field->ID()->Value, identifiers.Find("Herbivore.GrassField")->Value);
    EXPECT_NE(field->Config(), nullptr);
    EXPECT_TRUE(field->IsRegistered());

    auto* run =
        AssetDatabase::Current()->FindSceneObject("run")->GetComponent<ChickenMeatProductionSite>();
    ASSERT_NE(run->ID(), nullptr);
    EXPECT_EQ(run->ID()->Value, identifiers.Find("Carnivore.ChickenRun")->Value);
    ASSERT_NE(run->Config(), nullptr);
    // A new game is far below the run's level: it waits locked.
    EXPECT_FALSE(run->IsRegistered());
    EXPECT_EQ(run->GetProgressUnlockInfo().RequiredProgressLevel, 8);
    app.Quit();
}

// A site naming an identifier the configuration does not have stops the start with one line
// naming the scene, the object and the field.
TEST(SitesInAScene, AnUnknownIdentifierIsALoadErrorNamingSceneObjectAndField) {
    FlowFixture::TempDir dir;
    const fs::path content = ShippedContentWithoutScenes(dir.path);
    FlowFixture::WriteFile(content / "scenes/farm.json", R"({"objects": [
        {"id": "registry", "template": "GameplayManager", "set": {"": {"GameplayManager": {"sceneID": 0}}}},
        {"id": "grill", "template": "sites/ChickenGrill", "name": "Old Grill",
         "set": {"": {"ChickenTransformationSite": {"identifier": "Carnivore.NoSuchGrill"}}}}
    ]})");
    Application app;
    GameHost host({content, dir.path / "saves", "farm"});
    std::string error;
    EXPECT_FALSE(host.Start(error));
    EXPECT_NE(error.find("farm.json"), std::string::npos) << error;
    EXPECT_NE(error.find("Old Grill"), std::string::npos) << error;
    EXPECT_NE(error.find("ChickenTransformationSite.identifier"), std::string::npos) << error;
    EXPECT_NE(error.find("Carnivore.NoSuchGrill"), std::string::npos) << error;
}

}  // namespace
