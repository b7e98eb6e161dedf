#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/runtime/Application.h"
#include "game/flow/FlowFixture.h"
#include "game/startup/GameHost.h"
#include "support/SourceDir.h"

namespace {

namespace fs = std::filesystem;

// The game started over the shipped data, as the executable starts it.
class ShippedTemplates : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(host.Start(error)) << error;
    }
    FlowFixture::TempDir dir;
    Application app;
    GameHost host{{fs::path(SourceDir()) / "data", dir.path / "saves", "splash"}};
};

// Every template the game ships builds, with the shipped configuration and every component the
// game registers, without an error or a warning: a misspelt field, a child path that moved or a
// record that was renamed shows up here rather than as a missing look in the window.
TEST_F(ShippedTemplates, EveryTemplateBuildsWithoutComplaint) {
    AssetDatabase* assets = AssetDatabase::Current();
    ASSERT_NE(assets, nullptr);

    const fs::path root = fs::path(SourceDir()) / "data/templates";
    int built = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.path().extension() != ".json") continue;
        const std::string name =
            fs::relative(entry.path(), root).replace_extension().generic_string();
        Log::Capture log;
        std::string templateError;
        EXPECT_NE(assets->GetTemplate(name, templateError), nullptr)
            << name << ": " << templateError;
        for (const std::string& line : log.Lines()) ADD_FAILURE() << name << ": " << line;
        ++built;
    }
    EXPECT_GT(built, 20);
    app.Quit();
}

// The shipped zone creates its registry before its camera; the labels of regions created in the
// zone still face the camera.
TEST_F(ShippedTemplates, RegionLabelsInTheCarnivoreZoneFaceTheCamera) {
    app.RunFor(1.0);
    GameObject* camera = GameObject::FindWithTag("MainCamera");
    ASSERT_NE(camera, nullptr);
    const glm::vec3 cameraForward = camera->GetTransform()->Rotation() * glm::vec3(0, 0, 1);
    for (const char* name :
         {"regions/Unlock", "regions/Action", "regions/Trigger", "regions/AnimalUnlock"}) {
        GameObject* region = AssetDatabase::Current()->Instantiate(name);
        ASSERT_NE(region, nullptr) << name;
        ::Transform* canvas = region->GetTransform()->Find("Canvas");
        ASSERT_NE(canvas, nullptr) << name;
        const glm::vec3 labelForward = canvas->Rotation() * glm::vec3(0, 0, 1);
        EXPECT_GT(glm::dot(labelForward, cameraForward), 0.999f) << name;
    }
    app.Quit();
}

}  // namespace
