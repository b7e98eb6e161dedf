/*
 * Checks records nested in a component, both in a list and as a single field, when a scene is
 * loaded from JSON. A small component holds such records with references, a number and a template.
 * The fixture writes the one template needed, and the tests write a scene, load it and follow the
 * references, also in a copy made later. The error cases put bad field text into the same scene
 * and look for a message that leads to the exact entry.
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

// A list of records that point at objects, the way a route lists its stops and shelves.
struct Leg {
    using AssetFields = void;

    // Starts out null and stays so when the file does not mention it, as the check on first.Target
    // shows.
    Ref<Transform> Target;
    int Order = 0;
    TemplateRef Cargo;

    template <class A>
    void Describe(A& a) {
        a("Target", Target);
        a("Order", Order);
        a("Cargo", Cargo);
    }
};

// Holds the same record twice over, in a list and on its own, because errors are worded
// differently: a list entry is named by its index, a single record only by its field.
struct Itinerary : Component {
    std::vector<Leg> legs;
    Leg first;
    template <class A>
    void Describe(A& a) {
        a("legs", legs);
        a("first", first);
    }
};

class NestedRecordTest : public ::testing::Test {
protected:
    // Registration comes before any load, since the scene files name Itinerary by its type. The
    // directory is emptied first in case an earlier run left files behind.
    void SetUp() override {
        ComponentRegistry::Register<Itinerary>();
        dir = std::filesystem::temp_directory_path() /
              ("menagerie-nested-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "templates");
        std::filesystem::create_directories(dir / "scenes");
        std::ofstream(dir / "templates/Crate.json") << R"({"object": {"name": "Crate"}})";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    Application app;
    std::filesystem::path dir;
};

TEST_F(NestedRecordTest, RecordsInAListResolveTheirReferencesLikeComponentFields) {
    AssetDatabase scene(dir.string());
    // The first leg points to a child of its own object, the second into "depot", which the file
    // lists only afterwards. The second leg leaves out Order and Cargo, and "first" gives nothing
    // but Order.
    std::ofstream(dir / "scenes/trip.json") << R"({"objects": [
        {"id": "trip", "object": {"name": "Trip",
          "components": [{"type": "Itinerary", "fields": {
            "legs": [{"Target": {"child": "Stop"}, "Order": 2, "Cargo": "Crate"},
                     {"Target": {"object": "depot/Gate"}}],
            "first": {"Order": 7}}}],
          "children": [{"name": "Stop"}]}},
        {"id": "depot", "object": {"name": "Depot", "children": [{"name": "Gate"}]}}]})";
    std::string error;
    ASSERT_TRUE(scene.LoadScene("trip", error)) << error;
    auto* itinerary = scene.FindSceneObject("trip")->GetComponent<Itinerary>();
    ASSERT_EQ(itinerary->legs.size(), 2u);
    EXPECT_EQ(itinerary->legs[0].Target.Get(),
              scene.FindSceneObject("trip")->GetTransform()->Find("Stop"));
    EXPECT_EQ(itinerary->legs[0].Order, 2);
    // The reference has to be set before its name is read, so this check stops the test.
    ASSERT_TRUE(itinerary->legs[0].Cargo);
    EXPECT_EQ(itinerary->legs[0].Cargo.Name(), "Crate");
    EXPECT_EQ(itinerary->legs[1].Target.Get(),
              scene.FindSceneObject("depot")->GetTransform()->Find("Gate"));
    EXPECT_EQ(itinerary->legs[1].Order, 0) << "a field left out keeps its default";
    EXPECT_EQ(itinerary->first.Order, 7);
    EXPECT_EQ(itinerary->first.Target.Get(), nullptr);

    // A copy's records point into the copy.
    GameObject* copy = GameObject::Instantiate(scene.FindSceneObject("trip"));
    EXPECT_EQ(copy->GetComponent<Itinerary>()->legs[0].Target.Get(),
              copy->GetTransform()->Find("Stop"));
}

// The fields text is placed directly after "fields": in the scene, so it must be a complete JSON
// object.
struct BadRecord {
    const char* name;
    const char* fields;
    const char* expected;
};

class NestedRecordErrors : public NestedRecordTest,
                           public ::testing::WithParamInterface<BadRecord> {};

TEST_P(NestedRecordErrors, NameTheFieldTheEntryAndTheRecordsField) {
    AssetDatabase scene(dir.string());
    std::ofstream(dir / "scenes/trip.json") << R"({"objects": [
        {"id": "trip", "object": {"name": "Trip",
          "components": [{"type": "Itinerary", "fields": )"
                                            << GetParam().fields << R"(}]}}]})";
    std::string error;
    // Loading has to fail as a whole, even where the mistake sits in one entry and the others are
    // good.
    EXPECT_FALSE(scene.LoadScene("trip", error));
    EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
}

// The form of the message shows the kind of mistake: a bad key or value is given as "legs: [1]:"
// with the reason after it, while a reference that leads nowhere is given as a full path,
// "legs[0].Target". The unknown key stands in the second entry, so an index stuck at 0 would be
// noticed.
INSTANTIATE_TEST_SUITE_P(
    Records, NestedRecordErrors,
    ::testing::Values(BadRecord{"UnknownKey", R"({"legs": [{"Order": 1}, {"Ordre": 2}]})",
                                "Trip: Itinerary.legs: [1]: the record has no field 'Ordre'"},
                      BadRecord{"WrongType", R"({"first": {"Order": "soon"}})",
                                "Itinerary.first: Order: expected"},
                      BadRecord{"NotAnObject", R"({"legs": [3]})",
                                "Itinerary.legs: [0]: expected an object of the record's fields"},
                      BadRecord{"DanglingReference",
                                R"({"legs": [{"Target": {"child": "Nowhere"}}]})",
                                "Itinerary.legs[0].Target: no child 'Nowhere'"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
