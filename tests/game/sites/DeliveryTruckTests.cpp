/*
 * Exercises the delivery truck from scene file to empty road: which shelves a route lists for a
 * stop, how the truck turns, drives and fills them, and when the schedule sends one. Most tests
 * start with LoadZone, which writes a small zone as JSON to a temporary file, loads it and points
 * manager, route and the shelf members at the loaded components; they are not usable before that
 * call. The tests then step time by hand and compare the truck's position, the shelf counts or
 * captured log lines with the expected timetable. The schedule tests reuse the same zone but let
 * the progress level start the trucks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "ServiceSiteFixture.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "game/sites/DeliveryTruck.h"
#include "game/sites/DeliveryTruckConfig.h"
#include "game/sites/StorageSite.h"

namespace {

namespace fs = std::filesystem;
using ServiceSiteTest::MeatShelfA;
using ServiceSiteTest::MeatShelfB;
using ServiceSiteTest::MeatShelfC;

// A zone scene with its registry, three meat shelves and the truck's route: the truck starts at
// the origin facing +z, turns right to stop 1 eight metres along +x, then left to stop 2 eight
// metres further along +z. Shelves B and A (in that entry order) are refilled at stop 1, C at
// stop 2.
class DeliveryTruckTest : public ServiceSiteTest::Scene {
protected:
    // A fragment of JSON members without outer braces, because LoadZone pastes it inside the
    // "fields" object of the route. The "child" names must match the children LoadZone gives the
    // route, and the "object" names must match its shelf ids.
    static constexpr const char* FullRoute = R"(
        "StopPoints": [{"child": "Start"}, {"child": "Stop1"}, {"child": "Stop2"}],
        "loadPointEntries": [
          {"StorageSite": {"object": "shelfB"}, "StopPointIndex": 1},
          {"StorageSite": {"object": "shelfA"}, "StopPointIndex": 1},
          {"StorageSite": {"object": "shelfC"}, "StopPointIndex": 2}])";

    // The scene file this test wrote. It stays empty until a test picks a path, and TearDown takes
    // an empty path to mean there is nothing to remove.
    fs::path file;
    // These point at components that belong to the loaded scene, so the fixture does not delete
    // them. They stay null in a test that does not get through LoadZone.
    StorageSite* shelfA = nullptr;
    StorageSite* shelfB = nullptr;
    StorageSite* shelfC = nullptr;
    DeliveryTruckConfig* route = nullptr;

    // The zone file contains its own GameplayManager, wired to the route, and LoadZone points
    // manager at that one.
    bool MakesRegistry() const override { return false; }
    void TearDown() override {
        if (!file.empty()) fs::remove(file);
        ServiceSiteTest::Scene::TearDown();
    }

    // Builds the scene with `routeFields` for the route's DeliveryTruckConfig; `unlock` lists
    // the shelves bought once the scene is up.
    void LoadZone(const std::string& routeFields, std::initializer_list<char> unlock = {'A', 'B'},
                  bool withPrefab = true) {
        // The names the scene file uses for the shelves, mapped to the numeric ids behind the
        // identifiers.
        std::map<std::string, int> ids = {
            {"Shelf.A", MeatShelfA}, {"Shelf.B", MeatShelfB}, {"Shelf.C", MeatShelfC}};
        // Registered before the scene is loaded, since the file refers to shelf identifiers by
        // name. The lambda holds its own copy of ids, so it does not depend on this function still
        // running, and it answers an unknown name with null.
        assets->RegisterRecords<UniqueGuidRef>(
            [this, ids](std::string_view name) -> const UniqueGuidRef* {
                // The map is keyed by std::string and its default comparison takes no string_view,
                // hence the conversion.
                auto it = ids.find(std::string(name));
                return it == ids.end() ? nullptr : Identifier(it->second);
            });
        // The test name keeps the files of different tests apart. A parameterised test has a slash
        // in its name, as in "SaysWhatIsWrongAndSendsNoTruckAnywhere/NoStops", which would be read
        // as a directory, so slashes become dashes.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        file = fs::temp_directory_path() / ("menagerie-truck-" + name + ".json");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before LoadSceneFile opens it. Stop1 and Stop2 lie at (8, 0, 0) and (8, 0,
        // 8), and Start, without a position, is the origin of the route; the distances checked in
        // the tests rest on these numbers.
        std::ofstream(file) << R"({"objects": [
          {"id": "registry", "object": {"name": "GameplayManager", "components": [
            {"type": "GameplayManager", "fields": {"deliveryTruckConfig": {"object": "route"})"
                            << (withPrefab ? R"(, "deliveryTruckPrefab": "vehicles/DeliveryTruck")"
                                           : "")
                            << R"(}}]}},
          {"id": "shelfA", "template": "sites/MeatShelf", "name": "ShelfA", "position": [10, 0, -2],
           "set": {"": {"StorageSite": {"identifier": "Shelf.A"}}}},
          {"id": "shelfB", "template": "sites/MeatShelf", "name": "ShelfB", "position": [10, 0, 2],
           "set": {"": {"StorageSite": {"identifier": "Shelf.B"}}}},
          {"id": "shelfC", "template": "sites/MeatShelf", "name": "ShelfC", "position": [10, 0, 8],
           "set": {"": {"StorageSite": {"identifier": "Shelf.C"}}}},
          {"id": "route", "object": {"name": "Route",
            "components": [{"type": "DeliveryTruckConfig", "fields": {)"
                            << routeFields << R"(}}],
            "children": [{"name": "Start"}, {"name": "Stop1", "position": [8, 0, 0]},
                         {"name": "Stop2", "position": [8, 0, 8]}]}}
        ]})";
        std::string error;
        // A failed assertion here leaves LoadZone but not the calling test, so the pointers below
        // are then not set. A caller that wants to stop as well has to check HasFatalFailure.
        ASSERT_TRUE(assets->LoadSceneFile(file.string(), error)) << error;
        manager = assets->FindSceneObject("registry")->GetComponent<GameplayManager>();
        shelfA = assets->FindSceneObject("shelfA")->GetComponent<StorageSite>();
        shelfB = assets->FindSceneObject("shelfB")->GetComponent<StorageSite>();
        shelfC = assets->FindSceneObject("shelfC")->GetComponent<StorageSite>();
        route = assets->FindSceneObject("route")->GetComponent<DeliveryTruckConfig>();
        // Letters other than A and B select shelf C. An empty list leaves all three shelves as the
        // scene loaded them.
        for (char shelf : unlock)
            (shelf == 'A' ? shelfA : shelf == 'B' ? shelfB : shelfC)->TryUnlockAutomatically();
        Frames(1);
    }

    // Gives the compass angle of the object's forward axis in degrees: 0 along +z and 90 along +x.
    // After the right turn to stop 1 forward is (1, 0, 0), and atan2(1, 0) is 90.
    static float Heading(const Transform* t) {
        const glm::vec3 forward = t->Rotation() * glm::vec3(0, 0, 1);
        return glm::degrees(std::atan2(forward.x, forward.z));
    }
    static int Count(const StorageSite* shelf) { return shelf->ItemContainer()->Count(); }
};

TEST_F(DeliveryTruckTest, TheRegistryHoldsTheScenesRouteWhichListsWorkingShelvesInEntryOrder) {
    LoadZone(FullRoute);
    EXPECT_EQ(manager->DeliveryTruckConfig(), route);
    EXPECT_EQ(IGameplayManager::Instance()->DeliveryTruckConfig(), route);
    // The loaded pointer alone does not show that the field is published, so the registered type
    // is also searched for the field under the exact name the scene file uses.
    const ComponentRegistry::Type* type = ComponentRegistry::Find("GameplayManager");
    ASSERT_NE(type, nullptr);
    EXPECT_NE(std::find(type->fields.begin(), type->fields.end(), "deliveryTruckConfig"),
              type->fields.end());

    ASSERT_EQ(route->StopPoints.size(), 3u);
    ASSERT_EQ(route->LoadPointEntries().size(), 3u);
    // The entries name shelf B first, so B before A shows that the order follows the entries and
    // not the order of the objects in the scene.
    EXPECT_EQ(route->GetItemSourcesAtStopPointIndex(1),
              (std::vector<StorageSite*>{shelfB, shelfA}));
    // Shelf C is still locked; nothing is listed for the start point.
    EXPECT_TRUE(route->GetItemSourcesAtStopPointIndex(2).empty());
    EXPECT_TRUE(route->GetItemSourcesAtStopPointIndex(0).empty());
    // The same stop index gave an empty list a moment ago. Unlocking has to show up in the next
    // call, so the list cannot be worked out once at load and kept.
    shelfC->TryUnlockAutomatically();
    EXPECT_EQ(route->GetItemSourcesAtStopPointIndex(2), std::vector<StorageSite*>{shelfC});
}

// Turning at 240 degrees a second, linearly, then driving at 8 a second easing in and out; the
// shelves of a stop fill on arrival, and half a second after the last stop the truck is gone.
TEST_F(DeliveryTruckTest, DrivesTheRouteStopByStopAndRefillsTheWorkingShelves) {
    LoadZone(FullRoute);
    // The Ref turns false once the truck is destroyed, which is how the tests below see that it
    // has gone.
    Ref<GameObject> truck = manager->SpawnDeliveryTruck();
    ASSERT_TRUE(truck);
    ASSERT_NE(truck->GetComponent<DeliveryTruck>(), nullptr);
    Transform* t = truck->GetTransform();
    Frames(1);
    EXPECT_NEAR(glm::length(t->Position()), 0.0f, 1e-4f);
    EXPECT_TRUE(truck->GetComponent<DeliveryTruck>()->IsDriving());

    constexpr float turn = 90.0f / DeliveryTruck::TurnDegreesPerSecond;  // 0.375 s
    constexpr float drive = 8.0f / DeliveryTruck::DriveSpeed;            // 1 s
    // Used as the unit for tolerances and slack, since the truck moves in frame steps and can be a
    // frame or so off the exact time.
    constexpr float frame = 1.0f / 60.0f;

    Seconds(turn / 2.0f);
    // Half of the turn should give 45 degrees. The tolerance is two frames of turning, 240 * 2 /
    // 60 = 8 degrees.
    EXPECT_NEAR(Heading(t), 45.0f, 240.0f * 2.0f * frame);
    EXPECT_NEAR(glm::length(t->Position()), 0.0f, 1e-4f) << "it turns before it drives";
    // Finishes the turn and goes 0.25 s into the drive. The eased position is then about 1.17 m,
    // so the tolerance of 0.35 m below still rejects the 2 m of a linear drive.
    Seconds(turn / 2.0f + drive / 4.0f);
    EXPECT_NEAR(Heading(t), 90.0f, 0.5f);
    // A quarter of the way through an in-out sine is (1 - cos 45°) / 2 of the distance; a linear
    // drive would be at 2 m.
    EXPECT_NEAR(t->Position().x, 8.0f * (1.0f - std::cos(glm::radians(45.0f))) / 2.0f, 0.35f);
    EXPECT_EQ(Count(shelfA) + Count(shelfB), 0) << "nothing before the truck arrives";

    // Covers the remaining three quarters of the drive plus three frames of slack for the arrival.
    // The slack already falls into the next turn, which is why only the position is checked here:
    // the truck turns on the spot, so it is still at stop 1.
    Seconds(drive * 0.75f + 3.0f * frame);
    EXPECT_NEAR(glm::distance(t->Position(), glm::vec3(8, 0, 0)), 0.0f, 0.05f);
    EXPECT_EQ(Count(shelfA), 12);
    EXPECT_EQ(Count(shelfB), 12);

    // Left to stop 2, where shelf C is still locked and is passed by.
    Seconds(turn + drive);
    // The second leg has the same size as the first, 90 degrees and 8 m, so after another 1.375 s
    // the truck faces +z again and stands at stop 2.
    EXPECT_NEAR(Heading(t), 0.0f, 0.5f);
    EXPECT_NEAR(glm::distance(t->Position(), glm::vec3(8, 0, 8)), 0.0f, 0.05f);
    EXPECT_EQ(Count(shelfC), 0);
    EXPECT_TRUE(truck);
    // The three frames of slack from the first leg have already been spent on the wait, so
    // stopping four frames short ends just before the truck is due to go. The six frames that
    // follow carry the test past that moment.
    Seconds(DeliveryTruck::WaitAfterLastStop - 4.0f * frame);
    EXPECT_TRUE(truck) << "it waits half a second after the last stop";
    Frames(6);
    EXPECT_FALSE(truck);
}

// The first stop point is the start whatever its name. Using Stop2 puts it at (8, 0, 8), so the
// position check cannot pass for a truck that was simply left at the origin.
TEST_F(DeliveryTruckTest, ARouteWithOnlyTheStartPlacesTheTruckWaitsAndRemovesIt) {
    LoadZone(R"("StopPoints": [{"child": "Stop2"}], "loadPointEntries": [])");
    Ref<GameObject> truck = manager->SpawnDeliveryTruck();
    ASSERT_TRUE(truck);
    Frames(1);
    EXPECT_NEAR(glm::distance(truck->GetTransform()->Position(), glm::vec3(8, 0, 8)), 0.0f, 1e-4f);
    // The wait is checked from both sides: 0.05 s before its end the truck must still be there,
    // and 0.05 s after it must be gone.
    Seconds(DeliveryTruck::WaitAfterLastStop - 0.05f);
    EXPECT_TRUE(truck);
    Seconds(0.1f);
    EXPECT_FALSE(truck);
    EXPECT_EQ(Count(shelfA) + Count(shelfB), 0);
}

TEST_F(DeliveryTruckTest, FullShelvesTakeNothingMore) {
    LoadZone(FullRoute);
    shelfA->FillStorage();
    shelfB->FillStorage();
    Seconds(1.0f);
    Ref<GameObject> truck = manager->SpawnDeliveryTruck();
    Frames(1);
    // Counted with the truck already in the world, so an equal count later means that no item
    // objects were made for the full shelves. The 1.6 s below go past the arrival at stop 1 after
    // about 1.375 s but end well before the truck leaves, which would change the count too.
    const size_t objects = app.GetWorld().ObjectCount();
    EXPECT_EQ(truck->GetComponent<DeliveryTruck>()->FillItemSourcesAtStopIndex(1), 0);
    Seconds(1.6f);
    EXPECT_EQ(app.GetWorld().ObjectCount(), objects);
    EXPECT_EQ(Count(shelfA), 12);
}

// With nothing to deliver to the schedule sends no truck, and a truck made anyway goes at once
// rather than standing where its template put it.
TEST_F(DeliveryTruckTest, WithoutAWorkingFoodSourceThereIsNoDelivery) {
    LoadZone(FullRoute, {});
    // No shelf was unlocked, so the manager finds no food source and the spawn call returns null.
    // The truck below is made straight from its template to get round that check.
    EXPECT_FALSE(manager->HasStorageSite());
    EXPECT_EQ(manager->SpawnDeliveryTruck(), nullptr);
    Ref<GameObject> truck = assets->Instantiate("vehicles/DeliveryTruck");
    ASSERT_TRUE(truck);
    Frames(1);
    EXPECT_FALSE(truck);
}

TEST_F(DeliveryTruckTest, ATruckTakenAwayMidDriveStopsAndFillsNothing) {
    LoadZone(FullRoute);
    Ref<GameObject> truck = manager->SpawnDeliveryTruck();
    // At 0.6 s the turn of 0.375 s is over and the truck is on its way to stop 1, which it would
    // reach at about 1.375 s. The 3 s after the removal run well past that arrival, so a fill that
    // was still pending would show in the counts.
    Seconds(0.6f);
    Object::Destroy(truck.Get());
    Seconds(3.0f);
    EXPECT_FALSE(truck);
    EXPECT_EQ(Count(shelfA) + Count(shelfB), 0);
}

// One faulty setup: the route's JSON members, whether the manager gets a truck prefab, and a piece
// of the log line it must cause. The name becomes the suffix of the test name, so it may hold only
// letters, digits and underscores.
struct BadRoute {
    const char* name;
    const char* routeFields;
    bool withPrefab;
    const char* expected;
};

class DeliveryTruckBadRoute : public DeliveryTruckTest,
                              public ::testing::WithParamInterface<BadRoute> {};

TEST_P(DeliveryTruckBadRoute, SaysWhatIsWrongAndSendsNoTruckAnywhere) {
    // Capturing starts before the zone is loaded, so a message logged during loading counts as
    // well as one logged by the spawn.
    Log::Capture log;
    LoadZone(GetParam().routeFields, {'A', 'B'}, GetParam().withPrefab);
    // Ends the test here if LoadZone failed, since manager may not be set then.
    ASSERT_FALSE(HasFatalFailure());
    Ref<GameObject> truck = manager->SpawnDeliveryTruck();
    Seconds(1.0f);
    // Holds both for a spawn that returned null and for a truck that was made and removed within
    // the second.
    EXPECT_FALSE(truck);
    EXPECT_TRUE(log.Contains(GetParam().expected)) << ::testing::PrintToString(log.Lines());
    EXPECT_EQ(Count(shelfA) + Count(shelfB), 0);
}

// Each case breaks one thing only: NoStops keeps the prefab, and NoPrefab keeps a valid start
// point.
INSTANTIATE_TEST_SUITE_P(
    Routes, DeliveryTruckBadRoute,
    ::testing::Values(BadRoute{"NoStops", R"("StopPoints": [])", true, "'Route' has no StopPoints"},
                      BadRoute{"NoPrefab", R"("StopPoints": [{"child": "Start"}])", false,
                               "SpawnDeliveryTruck without a deliveryTruckPrefab"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeliveryTruckTest, AnEntryForAStopTheRouteDoesNotHaveIsReported) {
    Log::Capture log;
    // Entry 0 is right. Entry 1 asks for stop 2 on a route whose last index is 1. Entry 2 has two
    // faults, no shelf and the start point as its stop, and each gets its own message. The zone
    // still loads, because LoadZone asserts that it does.
    LoadZone(R"("StopPoints": [{"child": "Start"}, {"child": "Stop1"}],
                "loadPointEntries": [{"StorageSite": {"object": "shelfA"}, "StopPointIndex": 1},
                                     {"StorageSite": {"object": "shelfB"}, "StopPointIndex": 2},
                                     {"StorageSite": null, "StopPointIndex": 0}])");
    EXPECT_TRUE(log.Contains("'Route' loadPointEntries[1] has StopPointIndex 2"))
        << ::testing::PrintToString(log.Lines());
    EXPECT_TRUE(log.Contains("'Route' loadPointEntries[2] names no StorageSite"));
    EXPECT_TRUE(log.Contains("'Route' loadPointEntries[2] has StopPointIndex 0"));
    EXPECT_FALSE(log.Contains("loadPointEntries[0]"));
}

TEST_F(DeliveryTruckTest, ASceneEntryWithAFieldTheRecordDoesNotHaveIsALoadError) {
    // Written by hand because LoadZone asserts a successful load. Setting the file member still
    // lets TearDown remove it.
    file = fs::temp_directory_path() / "menagerie-truck-bad-entry.json";
    std::ofstream(file) << R"({"objects": [
        {"id": "route", "object": {"name": "Route", "components": [{"type": "DeliveryTruckConfig",
          "fields": {"loadPointEntries": [{"StopPointIndex": 1, "Shelf": null}]}}]}}]})";
    std::string error;
    EXPECT_FALSE(assets->LoadSceneFile(file.string(), error));
    // The message must lead to the spot in the scene: object name, component and field, entry
    // index and the unknown key.
    EXPECT_NE(
        error.find(
            "Route: DeliveryTruckConfig.loadPointEntries: [0]: the record has no field 'Shelf'"),
        std::string::npos)
        << error;
}

// The registry's schedule: nothing below the truck's progress level, then a truck at once and
// one every FoodDeliveryInterval while a food source works.
class TruckSchedule : public DeliveryTruckTest {
protected:
    // The schedule tests begin below this level and reach it through UpdateUnlockProgress.
    static constexpr int TruckLevel = 6;
    void Configure(GameplayConfig& config) override {
        config.DeliveryTruckSpawnRequiredProgressLevel = TruckLevel;
        config.FoodDeliveryInterval = 30.0f;
    }
    // Trucks that are inactive, themselves or through a parent, are left out of the count.
    int Trucks() {
        int trucks = 0;
        for (DeliveryTruck* truck : app.GetWorld().FindObjectsOfType<DeliveryTruck>())
            if (truck->GetGameObject()->ActiveInHierarchy()) ++trucks;
        return trucks;
    }
};

TEST_F(TruckSchedule, StartsAtItsLevelWithATruckAtOnceAndSendsOneEveryInterval) {
    LoadZone(FullRoute);
    // Longer than the 30 s interval, so an empty road shows that the schedule is not running yet,
    // not that it is between two rounds.
    Seconds(40.0f);
    EXPECT_EQ(Trucks(), 0) << "below the truck's progress level";
    Data().UpdateUnlockProgress(TruckLevel);
    // No frame runs between the level change and this check, so the first truck has to be made
    // within the UpdateUnlockProgress call.
    EXPECT_EQ(Trucks(), 1) << "the first truck comes as soon as the schedule starts";
    Seconds(29.9f);
    // The next check compares with this count and not with a fixed number, so it does not depend
    // on whether the first truck has already gone.
    const int beforeTheInterval = Trucks();
    Seconds(0.2f);
    EXPECT_EQ(Trucks(), beforeTheInterval + 1);
}

TEST_F(TruckSchedule, ARoundWithoutAWorkingFoodSourceSendsNone) {
    LoadZone(FullRoute, {});
    Data().UpdateUnlockProgress(TruckLevel);
    Seconds(1.0f);
    EXPECT_EQ(Trucks(), 0);
    shelfA->TryUnlockAutomatically();
    // Brings the time since the schedule started to 30.5 s, half a second after the second round.
    // A truck needs over three seconds for its route, so the one sent then is still there to be
    // counted.
    Seconds(29.5f);
    EXPECT_EQ(Trucks(), 1) << "the next round finds the shelf";
}

}  // namespace
