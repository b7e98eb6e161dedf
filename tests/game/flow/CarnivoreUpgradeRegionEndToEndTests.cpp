/*
 * Follows the keeper's hand capacity upgrade in the carnivore zone: off sale in a new game, then
 * bought twice by standing on its region after the tutorial. Each fixture differs only in the save
 * it starts from.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/flow/ZoneRunFixture.h"
#include "game/foundation/RunTally.h"
#include "game/regions/UpgradeRegion.h"

namespace {

// Looks only at active root objects and returns the first match, or null.
UpgradeRegion* KeeperUpgrade() {
    for (GameObject* root : World::Current()->RootObjects())
        if (root->ActiveInHierarchy())
            if (auto* region = root->GetComponent<PlayerHandCapacityUpgradeRegion>()) return region;
    return nullptr;
}

bool OnSale(const UpgradeRegion* region) {
    return region && region->Region() && region->Region()->GetGameObject()->ActiveInHierarchy();
}

class NewCarnivoreGame : public ZoneRun {
protected:
    std::string Save() const override { return {}; }
};

TEST_F(NewCarnivoreGame, TheKeepersUpgradeWaitsUntilTheTutorialIsOver) {
    UpgradeRegion* region = KeeperUpgrade();
    // Checked first because OnSale is also false for null, which would let the next check pass
    // without a region.
    ASSERT_NE(region, nullptr) << "the carnivore scene places the keeper's hand upgrade";
    EXPECT_FALSE(OnSale(region));
}

class CarnivoreAfterTheTutorial : public ZoneRun {
protected:
    std::string Save() const override {
        std::string save = AfterTheTutorialSave;
        // The replaced text is exactly 10 characters long. If the save stopped containing it, find
        // would return npos and replace would throw.
        save.replace(save.find(R"("Money": 0)"), 10, R"("Money": 1000)");
        return save;
    }
};

TEST_F(CarnivoreAfterTheTutorial, TheKeeperBuysHandCapacityByStandingOnItsRegion) {
    RunTally::Reset();
    UpgradeRegion* region = KeeperUpgrade();
    ASSERT_TRUE(OnSale(region));
    EXPECT_EQ(region->Region()->PriceInMoney(), 60);
    const int capacity = player->Hands()->Capacity();
    // Held by reference so that the wait below sees the level change.
    const auto& hands = manager->Data()->PlayerData()->HandCapacityUpgradeState;

    ASSERT_TRUE(WalkTo(region->Transform()->Position()));
    // Both levels of the first tier are on sale; the second waits for the next tier.
    ASSERT_TRUE(WaitFor([&] { return hands.CurrentUpgradeLevel == 2; }, 15.0f));
    // The two levels cost 60 and 150, leaving 790.
    EXPECT_EQ(manager->Data()->Money, 1000 - 60 - 150);
    EXPECT_EQ(player->Hands()->Capacity(), capacity + 2);
    EXPECT_EQ(RunTally::Get("upgradesBought"), 2);
    // The keeper stays on the spot with money left, so a further sale would show here.
    app.RunFor(2.0);
    EXPECT_FALSE(OnSale(region));
    EXPECT_EQ(hands.CurrentUpgradeLevel, 2);
}

}  // namespace
