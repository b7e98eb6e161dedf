#include <gtest/gtest.h>

#include <string>

#include "engine/core/Time.h"
#include "game/flow/ZoneRunFixture.h"
#include "game/foundation/RunTally.h"
#include "game/staff/SecurityStaffController.h"
#include "game/staff/StaffSite.h"
#include "game/staff/StaffedZoneSave.h"
#include "game/zoo/ZooSite.h"

namespace {

using Faunel::Staff::Security::SecurityStaffController;

// The shipped carnivore zone looked after by a feeder and a cleaner, with the guard room open
// and its guard hired; thieves come on their schedule and the player never touches the stick.
class GuardedZone : public ZoneRun {
protected:
    std::string Save() const override {
        return StaffTest::StaffedZoneSave(
            14,
            {StaffTest::FeedStaffRoom, StaffTest::CleanPooStaffRoom, StaffTest::SecurityStaffRoom});
    }
};

TEST_F(GuardedZone, TheGuardCatchesTheThievesThatComeWhileNobodyPlays) {
    auto* room = Find("Security Staff Room")->GetGameObject()->GetComponent<StaffSite>();
    ASSERT_NE(room, nullptr);
    ASSERT_EQ(room->Staff().size(), 1u);
    ASSERT_NE(dynamic_cast<SecurityStaffController*>(room->Staff().front()), nullptr);
    auto* lions = Find("Lion Enclosure")->GetGameObject()->GetComponent<ZooSite>();
    ASSERT_NE(lions, nullptr);

    const double end = Time::Seconds() + 15.0 * 60.0;
    while (Time::Seconds() < end) app.Frame();
    const int64_t thefts = RunTally::Get("thefts");
    const int64_t caught = RunTally::Get("thievesCaught");
    EXPECT_GE(thefts, 3) << "thieves came every two or three minutes";
    EXPECT_GE(caught, 2) << "the guard, the only catcher about, caught them";
    EXPECT_EQ(lions->AnimalCount(), 2) << "no lion was carried off for good";
}

}  // namespace
