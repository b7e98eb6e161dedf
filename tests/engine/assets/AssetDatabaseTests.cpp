/*
 * Loads templates and scenes from JSON files written into a temporary directory and checks the
 * objects that result. The test components list their fields through Describe, and their Awake
 * calls write to a shared log, which shows what came to life and in which order. The fixture
 * registers the components and writes an Egg and a Hen template; the tests add scenes or further
 * templates before asking for them. The good cases follow references into copies, nested records
 * and objects listed later. The bad cases check that a failed scene reports where the mistake is,
 * wakes nothing and leaves no object to be found.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/runtime/Application.h"

namespace {

// Points at the log of the running fixture. Awake writes through it without a check, so it must be
// set before a component here wakes; SetUp does that and TearDown clears it.
std::vector<std::string>* creationLog = nullptr;

enum class Mood { Calm, Hungry };
}  // namespace

// The unnamed namespace is closed around this because a specialization has to stand in a namespace
// that encloses the template it specializes.
template <>
struct Json::EnumNames<Mood> {
    static constexpr Json::EnumEntry<Mood> Entries[] = {{Mood::Calm, "Calm"},
                                                        {Mood::Hungry, "Hungry"}};
};

namespace {

// Has no fields and so no Describe. It serves as the target of a component reference and as a
// second kind of entry in the log.
struct Registry : Component {
    void Awake() override { creationLog->push_back("Registry:" + GetGameObject()->Name()); }
};

// A record inside a component, holding references of its own.
struct Perch {
    Ref<Transform> Spot;
    std::vector<Ref<Transform>> Lookouts;
    float Height = 0.0f;
    // The strings are the keys used in the JSON files and appear in the error texts, so renaming
    // one breaks the files and the expected messages alike.
    template <class A>
    void Describe(A& a) {
        a("Spot", Spot);
        a("Lookouts", Lookouts);
        a("Height", Height);
    }
};

// Carries one field of each kind the loader is tested with: numbers, text, enum, vector, colour,
// references to a transform, a component and a template, and lists of references and of records.
// The initial values matter, since a field left out of the file must keep them.
struct Critter : Component {
    float speed = 1.0f;
    int legs = 4;
    std::string label;
    Mood mood = Mood::Calm;
    glm::vec3 offset{0};
    Color tint;
    Ref<Transform> head;
    Ref<Registry> registry;
    TemplateRef egg;
    std::vector<Ref<GameObject>> friends;
    std::vector<Perch> perches;
    void Awake() override { creationLog->push_back("Critter:" + GetGameObject()->Name()); }
    template <class A>
    void Describe(A& a) {
        a("speed", speed);
        a("legs", legs);
        a("label", label);
        a("mood", mood);
        a("offset", offset);
        a("tint", tint);
        a("head", head);
        a("registry", registry);
        a("egg", egg);
        a("friends", friends);
        a("perches", perches);
    }
};

// Each test gets its own directory and log and a fresh Application. An AssetDatabase is made by
// the tests themselves, over the directory prepared here.
class AssetTest : public ::testing::Test {
protected:
    void SetUp() override {
        creationLog = &log;
        ComponentRegistry::Register<Registry, Critter>();
        // The name of a parameterized test contains a slash, as in
        // "NameTheFileObjectComponentAndField/WrongType", so this can be a nested path;
        // create_directories makes the levels in between.
        dir = std::filesystem::temp_directory_path() /
              ("menagerie-assets-" +
               std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Files left by a run that was cut short would otherwise mix with the new ones.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "templates");
        std::filesystem::create_directories(dir / "scenes");
        // Zero legs differ from the class default of 4, so a test can tell that this file was
        // really read.
        Write(
            "templates/Egg.json",
            R"({"object": {"name": "Egg", "components": [{"type": "Critter", "fields": {"legs": 0}}]}})");
        // Leaves out legs to show the default, names its egg by template and points head at its
        // own grandchild by a path.
        Write("templates/Hen.json", R"({"object": {
            "name": "Hen", "tag": "Pickupable",
            "components": [{"type": "Critter", "fields": {
                "speed": 2.5, "label": "hen", "mood": "Hungry", "offset": [1, 2, 3], "tint": "#ff8000",
                "head": {"child": "Body/Head"}, "egg": "Egg"}}],
            "children": [{"name": "Body", "children": [{"name": "Head", "position": [0, 1, 0]}]}]}})");
    }
    void TearDown() override {
        creationLog = nullptr;
        std::filesystem::remove_all(dir);
    }
    // The stream is a temporary, so the file is flushed and closed when the statement ends and can
    // be loaded right after. The folder must exist already; no directory is made here.
    void Write(const std::string& rel, const std::string& text) {
        std::ofstream(dir / rel) << text;
    }

    std::vector<std::string> log;
    Application app;
    std::filesystem::path dir;
};

TEST_F(AssetTest, TemplateFieldsAndChildReferencesAreRead) {
    AssetDatabase assets(dir.string());
    GameObject* hen = assets.Instantiate("Hen");
    ASSERT_NE(hen, nullptr);
    auto* c = hen->GetComponent<Critter>();
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->speed, 2.5f);
    EXPECT_EQ(c->legs, 4);  // not in the file: the class default stays
    EXPECT_EQ(c->label, "hen");
    EXPECT_EQ(c->mood, Mood::Hungry);
    EXPECT_EQ(c->offset, glm::vec3(1, 2, 3));
    // The green part of #ff8000 is hex 80, which is 128 of 255.
    EXPECT_FLOAT_EQ(c->tint.g, 128.0f / 255.0f);
    EXPECT_EQ(hen->Tag(), "Pickupable");
    // The reference points into the copy, not into the template.
    EXPECT_EQ(c->head.Get(), hen->GetTransform()->Find("Body/Head"));
    // A template reference leads to the template itself and not to a new instance, hence the
    // IsTemplate check.
    ASSERT_TRUE(c->egg);
    EXPECT_EQ(c->egg.Get()->GetComponent<Critter>()->legs, 0);
    EXPECT_TRUE(c->egg.Get()->IsTemplate());
}

TEST_F(AssetTest, NestedRecordsHoldReferencesThatFollowTheCopy) {
    // An empty child path means the object that holds the component, so the second lookout must be
    // the Roost's own transform. The second perch gives only a Spot and keeps Height at 0.
    Write("templates/Roost.json", R"({"object": {
        "name": "Roost",
        "components": [{"type": "Critter", "fields": {"perches": [
            {"Spot": {"child": "Low"}, "Lookouts": [{"child": "High"}, {"child": ""}], "Height": 0.5},
            {"Spot": {"child": "High"}}]}}],
        "children": [{"name": "Low"}, {"name": "High", "position": [0, 2, 0]}]}})");
    AssetDatabase assets(dir.string());
    GameObject* roost = assets.Instantiate("Roost");
    ASSERT_NE(roost, nullptr);
    const std::vector<Perch>& perches = roost->GetComponent<Critter>()->perches;
    ASSERT_EQ(perches.size(), 2u);
    Transform* high = roost->GetTransform()->Find("High");
    EXPECT_EQ(perches[0].Spot.Get(), roost->GetTransform()->Find("Low"));
    ASSERT_EQ(perches[0].Lookouts.size(), 2u);
    EXPECT_EQ(perches[0].Lookouts[0].Get(), high);
    EXPECT_EQ(perches[0].Lookouts[1].Get(), roost->GetTransform());
    EXPECT_FLOAT_EQ(perches[0].Height, 0.5f);
    EXPECT_EQ(perches[1].Spot.Get(), high);
    EXPECT_FLOAT_EQ(perches[1].Height, 0.0f);
}

TEST_F(AssetTest, SceneEntriesComeToLifeInFileOrderWithForwardReferences) {
    // In "set" the empty key addresses the instance itself and a path addresses a child. hen1
    // refers to hen2, which comes later in the file, and to a child of it, so references can only
    // be resolved once the objects of the scene exist. The empty set on "Body/Head" changes
    // nothing but its path must still be found.
    Write("scenes/zoo.json", R"({"objects": [
        {"id": "gm", "object": {"name": "World", "components": [{"type": "Registry"}]}},
        {"id": "hen1", "template": "Hen", "name": "Hen1", "position": [5, 0, 0],
         "set": {"": {"Critter": {"registry": {"object": "gm"}, "friends": [{"object": "hen2"}, {"object": "hen2/Body"}]}}}},
        {"id": "hen2", "template": "Hen", "name": "Hen2", "set": {"Body/Head": {}}}
    ]})");
    AssetDatabase assets(dir.string());
    std::string error;
    log.clear();
    ASSERT_TRUE(assets.LoadScene("zoo", error)) << error;
    // The log must match exactly: the Hen and Egg templates carry a Critter as well, yet loading
    // them may not add an entry.
    EXPECT_EQ(log, (std::vector<std::string>{"Registry:World", "Critter:Hen1", "Critter:Hen2"}));
    GameObject* hen1 = assets.FindSceneObject("hen1");
    GameObject* hen2 = assets.FindSceneObject("hen2");
    ASSERT_TRUE(hen1 && hen2);
    EXPECT_EQ(hen1->Name(), "Hen1");
    EXPECT_EQ(hen1->GetTransform()->Position(), glm::vec3(5, 0, 0));
    auto* c = hen1->GetComponent<Critter>();
    EXPECT_EQ(c->registry.Get(), assets.FindSceneObject("gm")->GetComponent<Registry>());
    ASSERT_EQ(c->friends.size(), 2u);
    EXPECT_EQ(c->friends[0].Get(), hen2);
    EXPECT_EQ(c->friends[1].Get(), hen2->GetTransform()->Find("Body")->GetGameObject());
    EXPECT_FALSE(hen1->IsTemplate());
    EXPECT_TRUE(hen1->ActiveInHierarchy());
}

struct BadCase {
    const char* name;
    const char* scene;
    const char* expected;  // fragments of the one error line
};

// Combines the fixture, with its directory and templates, with one bad scene per row.
class AssetErrors : public AssetTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(AssetErrors, NameTheFileObjectComponentAndField) {
    Write("scenes/bad.json", GetParam().scene);
    AssetDatabase assets(dir.string());
    std::string error;
    // Taken before the load, to be compared with the count once the failed scene has been cleared
    // away.
    size_t before = app.GetWorld().ObjectCount();
    log.clear();
    EXPECT_FALSE(assets.LoadScene("bad", error));
    EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
    EXPECT_NE(error.find("bad.json"), std::string::npos) << error;
    EXPECT_TRUE(log.empty()) << "no creation calls for a scene that failed";
    // Flushed first, so that objects waiting for destruction are not counted.
    app.GetWorld().FlushDestroyed();
    // Templates loaded on the way may stay cached; nothing of the scene itself does.
    EXPECT_EQ(assets.FindSceneObject("a"), nullptr);
    // The slack is for cached templates: Hen with Body and Head makes three objects and Egg one,
    // so four fit well within eight.
    EXPECT_LE(app.GetWorld().ObjectCount(), before + 8);
}

// Each scene has a single mistake, and the expected text pins down the place as well as the
// reason. Positions count from 0: a bad second perch is reported as [1], and a repeated id is
// blamed on objects[1], the later of the two.
INSTANTIATE_TEST_SUITE_P(
    Scenes, AssetErrors,
    ::testing::Values(
        BadCase{
            "WrongType",
            R"({"objects": [{"id": "a", "template": "Hen", "set": {"": {"Critter": {"speed": "fast"}}}}]})",
            "objects[0]/Hen: Critter.speed: expected a number"},
        BadCase{
            "UnknownField",
            R"({"objects": [{"id": "a", "template": "Hen", "set": {"": {"Critter": {"sped": 1}}}}]})",
            "Critter.sped: the component has no such field"},
        BadCase{
            "UnknownComponent",
            R"({"objects": [{"id": "a", "object": {"name": "X", "components": [{"type": "Nope"}]}}]})",
            "unknown component type 'Nope'"},
        BadCase{"MissingTemplate", R"({"objects": [{"id": "a", "template": "Ghost"}]})",
                "Ghost.json: cannot be read"},
        BadCase{
            "DanglingObjectRef",
            R"({"objects": [{"id": "a", "template": "Hen", "set": {"": {"Critter": {"registry": {"object": "gm"}}}}}]})",
            "Critter.registry: no scene object with id 'gm'"},
        BadCase{"MissingChild",
                R"({"objects": [{"id": "a", "template": "Hen", "set": {"Body/Tail": {}}}]})",
                "no child 'Body/Tail'"},
        BadCase{
            "BadEnumName",
            R"({"objects": [{"id": "a", "template": "Hen", "set": {"": {"Critter": {"mood": "Sleepy"}}}}]})",
            "Critter.mood: 'Sleepy' is not one of its names"},
        BadCase{
            "BadColour",
            R"({"objects": [{"id": "a", "template": "Hen", "set": {"": {"Critter": {"tint": "orange"}}}}]})",
            "Critter.tint:"},
        BadCase{
            "DuplicateId",
            R"({"objects": [{"id": "a", "object": {"name": "X"}}, {"id": "a", "object": {"name": "Y"}}]})",
            "objects[1]: id: ids must be unique"},
        BadCase{
            "UnknownFieldOfANestedRecord",
            R"({"objects": [{"id": "a", "template": "Hen", "set": {"": {"Critter": {"perches": [{"Hight": 1}]}}}}]})",
            "Critter.perches: [0]: the record has no field 'Hight'"},
        BadCase{
            "WrongTypeInANestedRecord",
            R"({"objects": [{"id": "a", "template": "Hen", "set": {"": {"Critter": {"perches": [{}, {"Height": "tall"}]}}}}]})",
            "Critter.perches: [1]: Height: expected a number"},
        BadCase{
            "DanglingReferenceInANestedRecord",
            R"({"objects": [{"id": "a", "template": "Hen", "set": {"": {"Critter": {"perches": [{"Lookouts": [{"child": "Body"}, {"child": "Wing"}]}]}}}}]})",
            "Critter.perches[0].Lookouts[1]: no child 'Wing'"},
        BadCase{"NotJson", "{objects: ", "bad.json:"}),
    [](const auto& info) { return std::string(info.param.name); });

// A name must be refused for its form, before it is a question of whether such a file exists; the
// message checked here is about the name and not about reading.
TEST_F(AssetTest, TemplateNamesCannotLeaveTheDataDirectory) {
    AssetDatabase assets(dir.string());
    std::string error;
    EXPECT_EQ(assets.GetTemplate("../secrets", error), nullptr);
    EXPECT_NE(error.find("is not a template name"), std::string::npos);
    EXPECT_FALSE(assets.LoadScene("../../etc/passwd", error));
    // Covers an empty name, an absolute path, empty and dot segments, a trailing slash, a
    // backslash and a character outside the permitted set. A single slash between two plain parts
    // stays allowed.
    for (const char* bad : {"", "/etc/passwd", "a//b", "a/./b", "items/", "a\\b", "a;b"})
        EXPECT_FALSE(AssetDatabase::IsAssetName(bad)) << bad;
    EXPECT_TRUE(AssetDatabase::IsAssetName("items/Money"));
}

TEST_F(AssetTest, TemplatesMayLiveInFolders) {
    std::filesystem::create_directories(dir / "templates/items");
    // The slash in the template name is a folder below templates, while the object's name comes
    // from inside the file and has no folder part.
    Write(
        "templates/items/Money.json",
        R"({"object": {"name": "Money", "components": [{"type": "Critter", "fields": {"legs": 0}}]}})");
    AssetDatabase assets(dir.string());
    GameObject* money = assets.Instantiate("items/Money");
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(money->Name(), "Money");
}

TEST_F(AssetTest, TemplatesSurviveSceneUnloads) {
    AssetDatabase assets(dir.string());
    ASSERT_NE(assets.GetTemplate("Hen"), nullptr);
    // Clears the scene's objects between two requests on the same database; the template must
    // still be available afterwards and must still yield copies.
    app.GetWorld().DestroySceneObjects();
    EXPECT_NE(assets.GetTemplate("Hen"), nullptr);
    EXPECT_NE(assets.Instantiate("Hen"), nullptr);
}

}  // namespace
