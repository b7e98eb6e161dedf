#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/autoplay/AutoPlayer.h"
#include "game/flow/ZoneRunFixture.h"
#include "game/foundation/RunTally.h"
#include "game/persistence/GameplayData.h"
#include "game/persistence/SiteStateData.h"
#include "game/staff/StaffedZoneSave.h"
#include "game/ui/GUIManager.h"

namespace {

// The built-in player after the tutorial with money in hand, a gift about to come due, buffs on
// their schedule, the feeders' room bought with one feeder and the staff panel's spot open: all
// it takes, it takes by tapping what the screen shows and walking where the panels are.
class AutoPlayInterface : public ZoneRun {
protected:
    std::string Save() const override {
        std::string save = StaffTest::StaffedZoneSave(11, {StaffTest::FeedStaffRoom});
        const std::string money = "\"Money\": 0";
        save.replace(save.find(money), money.size(), "\"Money\": 3000, \"GiftCountdownTimer\": 20");
        return save;
    }
    void SetUp() override {
        ZoneRun::SetUp();
        if (HasFatalFailure()) return;
        auto source = std::make_unique<AutoPlayer>(5u);
        autoPlayer = source.get();
        Input::AddSource(std::move(source));
    }
    void TearDown() override {
        Input::RemoveSource(autoPlayer);
        ZoneRun::TearDown();
    }

    AutoPlayer* autoPlayer = nullptr;
};

TEST_F(AutoPlayInterface, ClaimsTheGiftTakesABuffAndBuysInThePanels) {
    Faunel::Data::GameplayData* data = manager->Data();
    const int handLevel = data->PlayerData()->HandCapacityUpgradeState.CurrentUpgradeLevel;
    for (int second = 0; second < 240; ++second) {
        app.RunFor(1.0);
        if (RunTally::Get("giftsClaimed") > 0 && RunTally::Get("buffsTaken") > 0 &&
            RunTally::Get("staffHired") > 0 && RunTally::Get("panelPurchases") > 1)
            break;
    }
    EXPECT_GE(RunTally::Get("giftsClaimed"), 1);
    EXPECT_GE(RunTally::Get("buffsTaken"), 1);
    EXPECT_GE(RunTally::Get("staffHired"), 1) << "a second feeder, hired at the staff panel";
    EXPECT_GE(RunTally::Get("panelPurchases"), 2);
    EXPECT_GT(data->PlayerData()->HandCapacityUpgradeState.CurrentUpgradeLevel +
                  data->PlayerData()->MovementSpeedUpgradeState.CurrentUpgradeLevel,
              handLevel)
        << "a keeper upgrade bought through the play screen's button";
    // Whatever it opened, it closed again.
    app.RunFor(3.0);
    EXPECT_EQ(GUIManager::Instance()->GetTopPopup(), nullptr);
}

}  // namespace
