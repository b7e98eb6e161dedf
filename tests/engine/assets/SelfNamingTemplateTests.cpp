/*
 * Checks that a template whose data names the template itself can be loaded, and that the
 * reference leads to the template and not to some copy of it. SetUp writes a Seed template into a
 * temporary directory, and each test opens its own AssetDatabase there. The tests reach a spawner
 * by template lookup, by instantiation and through a scene, then compare its reference with the
 * pointer GetTemplate returns, so they rely on repeated lookups giving the same object.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/runtime/Application.h"

// Templates that name themselves: a spawner that makes more of its own kind.
namespace {

struct SeedSpawner : Component {
    TemplateRef kind;
    int count = 0;
    template <class A>
    void Describe(A& a) {
        a("kind", kind);
        a("count", count);
    }
};

class SelfNamingTemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ComponentRegistry::Register<SeedSpawner>();
        // The test's name is part of the path, so tests of this fixture run in parallel processes
        // don't delete each other's files.
        dir = std::filesystem::temp_directory_path() /
              ("menagerie-self-naming-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was cut short before TearDown may have left files behind.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "templates");
        std::filesystem::create_directories(dir / "scenes");
        // The unnamed stream is destroyed at the end of the statement, which closes the file
        // before a test reads it.
        std::ofstream(dir / "templates/Seed.json")
            << R"({"object": {"name": "Seed", "components": [{"type": "SeedSpawner", "fields": {"kind": "Seed", "count": 2}}]}})";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    Application app;
    std::filesystem::path dir;
};

TEST_F(SelfNamingTemplateTest, TemplateMayNameItself) {
    AssetDatabase assets(dir.string());
    std::string error;
    GameObject* seed = assets.GetTemplate("Seed", error);
    ASSERT_NE(seed, nullptr) << error;
    auto* spawner = seed->GetComponent<SeedSpawner>();
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ(spawner->kind.Get(), seed);
    EXPECT_EQ(spawner->kind.Name(), "Seed");
}

TEST_F(SelfNamingTemplateTest, CopiesOfATemplateThatNamesItselfStillNameTheTemplate) {
    AssetDatabase assets(dir.string());
    GameObject* copy = assets.Instantiate("Seed");
    ASSERT_NE(copy, nullptr);
    auto* spawner = copy->GetComponent<SeedSpawner>();
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ(spawner->count, 2);
    // A copy made from a copy would carry whatever the first copy changed since.
    EXPECT_EQ(spawner->kind.Get(), assets.GetTemplate("Seed"));
    EXPECT_TRUE(spawner->kind.Get()->IsTemplate());
    // The source here is a running copy, so a reference redirected to the object being copied
    // would show up as copy instead of the template.
    GameObject* grandchild = GameObject::Instantiate(copy);
    EXPECT_EQ(grandchild->GetComponent<SeedSpawner>()->kind.Get(), assets.GetTemplate("Seed"));
}

TEST_F(SelfNamingTemplateTest, SceneInstancesOfATemplateThatNamesItselfNameTheTemplate) {
    std::ofstream(dir / "scenes/field.json") << R"({"objects": [{"id": "s", "template": "Seed"}]})";
    AssetDatabase assets(dir.string());
    std::string error;
    ASSERT_TRUE(assets.LoadScene("field", error)) << error;
    GameObject* placed = assets.FindSceneObject("s");
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetComponent<SeedSpawner>()->kind.Get(), assets.GetTemplate("Seed"));
}

}  // namespace
