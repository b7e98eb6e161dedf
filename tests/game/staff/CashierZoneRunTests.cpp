#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/Time.h"
#include "game/flow/ZoneRunFixture.h"
#include "game/foundation/RunTally.h"
#include "game/sites/CheckoutSite.h"
#include "game/staff/CashierStaffController.h"
#include "game/staff/StaffSite.h"
#include "game/staff/StaffedZoneSave.h"
#include "game/staff/TemporaryHireStaffRegion.h"

namespace {

using Faunel::Staff::Cashier::CashierStaffController;

// The shipped carnivore zone with two lions drawing visitors, a feeder and a cleaner looking after
// them and the cashier room open with one cashier hired; the player never touches the stick.
class CashieredZone : public ZoneRun {
protected:
    std::string Save() const override {
        return StaffTest::StaffedZoneSave(
            13,
            {StaffTest::FeedStaffRoom, StaffTest::CleanPooStaffRoom, StaffTest::CashierStaffRoom});
    }
};

TEST_F(CashieredZone, TheCashierEmptiesTheTillWhatTheVisitorsPay) {
    auto* room = Find("Cashier Staff Room")->GetGameObject()->GetComponent<StaffSite>();
    ASSERT_NE(room, nullptr);
    ASSERT_EQ(room->Staff().size(), 1u);
    auto* cashier = dynamic_cast<CashierStaffController*>(room->Staff().front());
    ASSERT_NE(cashier, nullptr);
    auto* checkout = dynamic_cast<CheckoutSite*>(manager->CheckoutSite());
    ASSERT_NE(checkout, nullptr);

    double heldSince = -1.0;
    double longestHeld = 0.0;
    const double end = Time::Seconds() + 4.0 * 60.0;
    while (Time::Seconds() < end) {
        app.Frame();
        const double now = Time::Seconds();
        if (!checkout->MoneyItemContainer()->IsEmpty()) {
            if (heldSince < 0.0) heldSince = now;
            longestHeld = std::max(longestHeld, now - heldSince);
        } else {
            heldSince = -1.0;
        }
    }
    EXPECT_GT(manager->Data()->Money, 0) << "visitors paid and the cashier collected";
    EXPECT_LE(longestHeld, cashier->CollectionMoneyInterval() + 1.0)
        << "no bill waits past the next collection";
    const glm::vec3 spot = room->SpawnPoint()->Position();
    EXPECT_LT(glm::distance(cashier->GetTransform()->Position(), spot), 1.0f)
        << "the cashier stands at its spot";
}

// Before the feed staff room is bought, its temporary hire region beside it lends a feeder
// to a keeper who walks onto it; the feeder fills the lions' trough from the shelf.
class FeederOnLoan : public ZoneRun {
protected:
    std::string Save() const override { return StaffTest::StaffedZoneSave(11, {}); }
};

TEST_F(FeederOnLoan, TheKeeperWalksOntoTheHireRegionAndAFeederWorksForThreeMinutes) {
    auto* region =
        Find("Feeder Temporary Hire")->GetGameObject()->GetComponent<TemporaryHireStaffRegion>();
    ASSERT_NE(region, nullptr);
    ASSERT_TRUE(WaitFor([&] { return region->IsOnOffer(); }, 5.0f));

    ASSERT_TRUE(WalkTo(region->ActionRegion()->GetTransform()->Position(), 30.0f));
    ASSERT_TRUE(WaitFor(
        [&] { return region->State() == TemporaryHireStaffRegion::HireState::Hired; }, 3.0f));
    EXPECT_EQ(RunTally::Get("temporaryHires"), 1);
    const double hiredAt = Time::Seconds();
    const int64_t tripsBefore = RunTally::Get("feedTrips");
    EXPECT_TRUE(WaitFor([&] { return RunTally::Get("feedTrips") > tripsBefore; }, 150.0f))
        << "the lent feeder fed the lions";
    ASSERT_TRUE(WaitFor([&] { return region->IsOnOffer(); }, 240.0f));
    EXPECT_GE(Time::Seconds() - hiredAt, 180.0) << "offered again once the 180 s are over";
    EXPECT_LT(Time::Seconds() - hiredAt, 220.0) << "and the feeder is back at its post";
    EXPECT_EQ(RunTally::Get("temporaryHires"), 1);
}

}  // namespace
