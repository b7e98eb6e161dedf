/*
 * Checks regions that sell upgrade levels, from their templates to the saved state. Place creates
 * a region and runs the frame in which it starts; StandOn enters it, lets time pass and steps off.
 * Payment moves from the player's money into an UpgradeState, which holds the level reached and
 * the price still owed for the next one. A level waiting for progress leaves the region in place
 * but inactive, while a track with nothing left to sell destroys it, which the tests see as a Ref
 * turning false.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/runtime/Application.h"
#include "engine/store/MemoryKeyValueStore.h"
#include "game/config/ConfigManager.h"
#include "game/flow/GameplayManager.h"
#include "game/foundation/RunTally.h"
#include "game/persistence/Database.h"
#include "game/persistence/GameplayData.h"
#include "game/persistence/TestGameplayConfig.h"
#include "game/regions/UpgradeRegion.h"
#include "game/startup/GameHost.h"
#include "support/FieldSetter.h"
#include "support/SourceDir.h"

namespace {

using Faunel::Data::UpgradeState;

// Each id ties a progress entry to one level of the hand capacity track. They must differ, because
// the first opens at progress 0 and the second at SecondTierLevel.
constexpr int FirstTierID = 701;
constexpr int SecondTierID = 702;
constexpr int SecondTierLevel = 2;

// The world registry over the test configuration, whose keeper's hand capacity track is
// (5, 0), (6, 100), (8, 250): level 1 is on sale from the start, level 2 waits for progress level
// 2. The first zone's staff tracks have one level to buy, at 1000 and 2000.
class UpgradeRegions : public ::testing::Test {
protected:
    Application app;
    MemoryKeyValueStore store;
    GameplayManager* manager = nullptr;
    std::unique_ptr<AssetDatabase> assets;

    void SetUp() override {
        ConfigManager::ResetStaticState();
        // The tally is static and a test below expects exactly one upgrade, so counts from earlier
        // tests must go.
        RunTally::Reset();
        Faunel::Data::Database::Install(&store);
        auto database = std::make_shared<ConfigDatabase>();
        // A reference into the database, so the edits below reach the object that is later
        // assigned.
        GameplayConfig& config = database->Gameplay = *PersistenceTest::MakeGameplayConfig();
        config.ZoneConfigs[0].BaselinePrice = 1000;
        config.Item.itemConfigs.push_back({ItemType::Money, "money", "items/Money"});
        UniqueGuidRef first, second;
        first.Value = SmallGuid(FirstTierID);
        second.Value = SmallGuid(SecondTierID);
        config.ProgressUnlockConfig.ProgressUnlockEntries.push_back({first, {0, false}});
        config.ProgressUnlockConfig.ProgressUnlockEntries.push_back(
            {second, {SecondTierLevel, false}});
        // Runs after both entries are added, so that it works on the full list.
        config.ProgressUnlockConfig.Initialize();
        // Matched by position: the first id guards the step to level 1, the second the step to
        // level 2.
        config.Player.HandCapacityUpgradeConfig.SetUpgradeUnlockIDs({first, second});
        // The hook runs after the defaults and before the configuration is assigned, so a derived
        // fixture can replace anything set above and the manager starts with the result.
        Adjust(config);
        ConfigManager::Instance()->Assign(database);
        manager = GameObject::Create("GameplayManager")->AddComponent<GameplayManager>();
        ASSERT_NE(manager->Data(), nullptr);
        RegisterGameComponents();
        assets = std::make_unique<AssetDatabase>(SourceDir() + "/data");
    }
    void TearDown() override {
        Faunel::Data::Database::Install(nullptr);
        ConfigManager::ResetStaticState();
    }
    virtual void Adjust(GameplayConfig&) {}

    Faunel::Data::GameplayData& Data() { return *manager->Data(); }
    UpgradeState& Hands() { return Data().PlayerData()->HandCapacityUpgradeState; }
    void SetMoney(int money) {
        Data().Money = 0;
        Data().AddMoney(money);
    }
    void Seconds(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) app.Frame();
    }

    // The result is false when the template has no such component, and also when the region
    // removes itself during the frame run here, so test it before use.
    template <class T>
    Ref<T> Place(const char* templateName, int staffGroupID = 0) {
        // The scene's per-instance field, set where a scene sets it: before the region wakes.
        if constexpr (std::is_base_of_v<StaffUpgradeRegion, T>) {
            // The field is written to the template, and the instance made below takes it from
            // there. The template keeps the value, so each call writes it again, 0 by default.
            GameObject* original = assets->GetTemplate(templateName);
            if (T* authored = original ? original->GetComponent<T>() : nullptr)
                SetField(*authored, "staffGroupID", staffGroupID);
        }
        GameObject* object = assets->Instantiate(templateName);
        Ref<T> region = object ? object->GetComponent<T>() : nullptr;
        app.Frame();  // its start call
        return region;
    }
    static bool OnSale(const UpgradeRegion& region) {
        // A region with nothing on sale at the moment still exists; only its object is inactive.
        return region.Region() && region.Region()->GetGameObject()->ActiveInHierarchy();
    }
    // Stands on the region until the price stops moving, then steps off.
    // The region may be gone by the time the player steps off.
    template <class T>
    void StandOn(const Ref<T>& region, float seconds = 6.0f) {
        // The region must still exist on entry; only the exit below allows for its being gone.
        region->Region()->OnEnter();
        Seconds(seconds);
        if (region && region->Region()) region->Region()->OnExit();
    }
};

TEST_F(UpgradeRegions, ALevelPaidInPartsKeepsItsRemainderAndStepsOnceFullyPaid) {
    Ref<PlayerHandCapacityUpgradeRegion> region =
        Place<PlayerHandCapacityUpgradeRegion>("regions/PlayerHandCapacityUpgrade");
    ASSERT_TRUE(region);
    ASSERT_TRUE(OnSale(*region));
    EXPECT_EQ(region->Region()->PriceInMoney(), 100);

    SetMoney(60);
    StandOn(region);
    EXPECT_EQ(Data().Money, 0);
    // 60 of the 100 is paid: the level stays at 0 and 40 is still owed.
    EXPECT_EQ(Hands(), (UpgradeState{0, 40}));
    EXPECT_TRUE(OnSale(*region));

    // Off and on again: the region opens at the remainder.
    Seconds(1.0f);
    EXPECT_EQ(region->Region()->PriceInMoney(), 40);
    // Starts at -1 to discount the notice that comes with subscribing, so 1 means one change since
    // then.
    int notified = -1;
    Rx::Disposable watch =
        Data().PlayerData()->ObservableState().Subscribe([&](const Rx::Unit&) { ++notified; });
    SetMoney(100);
    StandOn(region);
    EXPECT_EQ(Data().Money, 60);
    // The 40 owed completes level 1, and the state then holds the price of level 2, 250, though
    // that level still waits for progress.
    EXPECT_EQ(Hands(), (UpgradeState{1, 250}));
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(RunTally::Get("upgradesBought"), 1);
    const auto saved = store.GetString("GameplayData");
    ASSERT_TRUE(saved.has_value());
    // The test never asks for a save, so finding the new level in the store shows that the
    // purchase wrote it. The text stops after the level, so what follows it does not matter.
    EXPECT_NE(saved->find(R"("HandCapacityUpgradeState":{"CurrentUpgradeLevel":1)"),
              std::string::npos);
}

TEST_F(UpgradeRegions, TheNextLevelWaitsForItsProgressAndTheRegionGoesAfterTheLast) {
    // Set before the region is placed, so that it starts from level 1.
    Hands() = UpgradeState{1, 250};
    Ref<PlayerHandCapacityUpgradeRegion> region =
        Place<PlayerHandCapacityUpgradeRegion>("regions/PlayerHandCapacityUpgrade");
    ASSERT_TRUE(region);
    EXPECT_FALSE(OnSale(*region)) << "level 2 needs progress level 2";
    Data().UpdateUnlockProgress(SecondTierLevel - 1);
    EXPECT_FALSE(OnSale(*region));
    Data().UpdateUnlockProgress(SecondTierLevel);
    // No frame has run since the progress changed: the region goes on sale within that call.
    ASSERT_TRUE(OnSale(*region));
    EXPECT_EQ(region->Region()->PriceInMoney(), 250);

    SetMoney(1000);
    StandOn(region);
    // Level 2 is the last one, so nothing is owed any more: 1000 - 250 leaves 750.
    EXPECT_EQ(Hands(), (UpgradeState{2, 0}));
    EXPECT_EQ(Data().Money, 750);
    Seconds(0.1f);
    EXPECT_FALSE(region) << "nothing is left to sell";
}

TEST_F(UpgradeRegions, AFullyBoughtTrackRemovesTheRegionAtOnce) {
    Hands() = UpgradeState{2, 0};
    // The progress is met as well, so the finished track is the only reason for the region to go.
    Data().UpdateUnlockProgress(SecondTierLevel);
    Ref<UpgradeRegion> region =
        Place<PlayerHandCapacityUpgradeRegion>("regions/PlayerHandCapacityUpgrade");
    // The single frame run by Place is enough for the removal.
    EXPECT_FALSE(region);
}

TEST_F(UpgradeRegions, StaffRegionsSellTheirZoneTrackAndTellTheZoneStaff) {
    auto staff = Data().GetStaffStateForZone(0);
    int notified = -1;
    Rx::Disposable watch = staff->ObservableState().Subscribe([&](const Rx::Unit&) { ++notified; });
    Ref<StaffMovementSpeedUpgradeRegion> speed =
        Place<StaffMovementSpeedUpgradeRegion>("regions/StaffMovementSpeedUpgrade");
    Ref<StaffHandCapacityUpgradeRegion> hands =
        Place<StaffHandCapacityUpgradeRegion>("regions/StaffHandCapacityUpgrade");
    ASSERT_TRUE(speed && hands);
    EXPECT_EQ(speed->Region()->PriceInMoney(), 2000);
    EXPECT_EQ(hands->Region()->PriceInMoney(), 1000);

    SetMoney(2500);
    // 2500 pays the 2000 for speed and leaves 500. The hands region is not entered, so its 1000
    // stays owed in the same staff state.
    StandOn(speed);
    Seconds(0.1f);
    EXPECT_EQ(staff->MovementSpeedUpgradeState, (UpgradeState{1, 0}));
    EXPECT_EQ(staff->HandCapacityUpgradeState, (UpgradeState{0, 1000}));
    // Both regions work on this one staff state, but only one level was bought.
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(Data().Money, 500);
    EXPECT_FALSE(speed) << "a one-step track is done";
    EXPECT_TRUE(hands);
}

TEST_F(UpgradeRegions, AStaffGroupWithoutTracksIsSaidOnceAndSellsNothing) {
    // Has to exist before Place, because the message is logged while the region is being placed.
    Log::Capture capture;
    Ref<StaffHandCapacityUpgradeRegion> region =
        Place<StaffHandCapacityUpgradeRegion>("regions/StaffHandCapacityUpgrade", 7);
    EXPECT_FALSE(region);
    EXPECT_EQ(capture.Lines().size(), 1u);
    EXPECT_TRUE(capture.Contains("staffGroupID 7"));
}

class FreeFirstLevel : public UpgradeRegions {
protected:
    void Adjust(GameplayConfig& config) override {
        // Level 1 costs nothing and level 2 costs 50; the first entry is the capacity owned from
        // the start.
        config.Player.HandCapacityUpgradeConfig.SetEntries({{5, 0}, {6, 0}, {8, 50}});
        // Clears the ids set by the base fixture, so neither level waits for progress.
        config.Player.HandCapacityUpgradeConfig.SetUpgradeUnlockIDs({});
    }
};

TEST_F(FreeFirstLevel, ALevelPricedNothingIsTakenAtOnceAndTheNextGoesOnSale) {
    Ref<PlayerHandCapacityUpgradeRegion> region =
        Place<PlayerHandCapacityUpgradeRegion>("regions/PlayerHandCapacityUpgrade");
    ASSERT_TRUE(region);
    // Place alone brought the level to 1, with no money and nobody standing on the region. What is
    // owed is already the 50 for level 2.
    EXPECT_EQ(Hands(), (UpgradeState{1, 50}));
    ASSERT_TRUE(OnSale(*region));
    EXPECT_EQ(region->Region()->PriceInMoney(), 50);

    SetMoney(80);
    StandOn(region);
    EXPECT_EQ(Hands(), (UpgradeState{2, 0}));
    EXPECT_EQ(Data().Money, 30);
    Seconds(0.1f);
    EXPECT_FALSE(region);
}

}  // namespace
