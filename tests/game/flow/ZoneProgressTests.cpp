/*
 * Checks how the registry announces that the next zone can be opened or has been bought, and how
 * it travels between zones. A stream test writes the save, makes the manager, subscribes and only
 * then runs the first frame, so that it also sees what the start itself emits. Raising the
 * progress level afterwards shows which further values arrive. The travel tests differ in whether
 * an application host is there to load the zone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RegistryFixture.h"
#include "engine/core/Log.h"

namespace {

using namespace RegistryTest;

// The test zones need progress 0, 10 and 20.
class NextZone : public GameplayRegistry {
protected:
    struct Watch {
        std::vector<bool> progress;
        bool progressCompleted = false;
        bool unlockedCompleted = false;
        Rx::Disposable a, b;
    };
    // The bits mark the unlocked zones: 1 is the first alone, 3 the first two, 7 all three. The
    // save must be written before the manager is made.
    void Zones(int unlockedBits) {
        store.SetString("GameplayData", R"({"_version": 1, "zoneUnlockStateBitSet": {"set": )" +
                                            std::to_string(unlockedBits) + "}}");
    }
    // The callbacks keep a reference to the watch, so it must not be copied or moved afterwards.
    // The second stream is followed for its end only.
    void Follow(GameplayManager* manager, Watch& watch) {
        watch.a = manager->NextZoneProgressUnlockedObservable().Subscribe(
            [&watch](bool on) { watch.progress.push_back(on); },
            [&watch] { watch.progressCompleted = true; });
        watch.b = manager->NextZoneUnlockedObservable().Subscribe(
            [] {}, [&watch] { watch.unlockedCompleted = true; });
    }
};

TEST_F(NextZone, TheGateOpensWhenTheProgressReachesTheNextZonesLevel) {
    Zones(1);
    GameplayManager* manager = Manager(GameplayScene::Carnivore);
    Watch watch;
    Follow(manager, watch);
    app.Frame();
    manager->Data()->UpdateUnlockProgress(9);
    EXPECT_EQ(watch.progress, std::vector<bool>{false});
    manager->Data()->UpdateUnlockProgress(10);
    manager->Data()->UpdateUnlockProgress(11);
    EXPECT_EQ(watch.progress, (std::vector<bool>{false, true})) << "once, at the first level";
    EXPECT_FALSE(watch.progressCompleted);
}

TEST_F(NextZone, ALevelAlreadyReachedOpensTheGateAtStart) {
    store.SetString(
        "GameplayData",
        R"({"_version": 1, "UnlockProgressLevel": 25, "zoneUnlockStateBitSet": {"set": 3}})");
    // Zones one and two are unlocked, so the next one needs 20, and the saved level of 25 is
    // already past it.
    GameplayManager* manager = Manager(GameplayScene::Herbivore);
    Watch watch;
    Follow(manager, watch);
    app.Frame();
    EXPECT_EQ(watch.progress, (std::vector<bool>{false, true}));
}

TEST_F(NextZone, ABoughtNextZoneEndsBothStreams) {
    Zones(3);
    GameplayManager* manager = Manager(GameplayScene::Carnivore);
    Watch watch;
    Follow(manager, watch);
    app.Frame();
    EXPECT_TRUE(watch.progressCompleted);
    EXPECT_TRUE(watch.unlockedCompleted);
    // Level 30 is well above the 10 needed, but the finished stream adds no further value.
    manager->Data()->UpdateUnlockProgress(30);
    EXPECT_EQ(watch.progress, std::vector<bool>{false});
}

TEST_F(NextZone, TheLastZoneHasNoneToWatch) {
    Zones(7);
    GameplayManager* manager = Manager(GameplayScene::Marine);
    Watch watch;
    Follow(manager, watch);
    app.Frame();
    manager->Data()->UpdateUnlockProgress(40);
    // Without a next zone the gate stays shut at any level, and neither stream ends.
    EXPECT_EQ(watch.progress, std::vector<bool>{false});
    EXPECT_FALSE(watch.progressCompleted);
    EXPECT_FALSE(watch.unlockedCompleted);
}

TEST_F(NextZone, TravelGoesThroughTheApplicationsManagerWithTheJoystickOff) {
    TestHost* host = Host();
    GameObject* joystick = GameObject::Create("Joystick");
    GameplayManager* manager = Make<GameplayManager>(
        "GameplayManager", [&](GameplayManager& m) { SetField(m, "joyStickCanvas", joystick); });
    app.Frame();
    bool moved = false;
    manager->TryMoveToZone(GameplayScene::Herbivore, [&] { moved = true; });
    EXPECT_TRUE(moved);
    // A missing callback is accepted.
    manager->TryMoveToZone(GameplayScene::Herbivore, nullptr);

    manager->LoadZoneScene(GameplayScene::Marine);
    // Marine alone in the list also shows that the two TryMoveToZone calls loaded no zone
    // themselves.
    EXPECT_EQ(host->LoadedZones, std::vector<GameplayScene>{GameplayScene::Marine});
    EXPECT_FALSE(joystick->ActiveSelf());
}

TEST_F(NextZone, TravelWithoutTheApplicationsManagerStaysAndSaysSo) {
    GameplayManager* manager = Manager();
    app.Frame();
    Log::Capture capture;
    manager->LoadZoneScene(GameplayScene::Herbivore);
    EXPECT_TRUE(capture.Contains("without the application's manager"));
    EXPECT_EQ(GameplayManager::Instance(), manager);
}

}  // namespace
