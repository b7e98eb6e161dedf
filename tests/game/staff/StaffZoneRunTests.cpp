/*
 * Runs a staffed zone from a prepared save for 30 simulated minutes without player input and
 * judges whether one feeder and one cleaner keep up. Each frame it measures how long the trough
 * has needed food and how long poo has been lying, and keeps the longest stretch of each.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/Time.h"
#include "game/flow/ZoneRunFixture.h"
#include "game/foundation/RunTally.h"
#include "game/staff/StaffSite.h"
#include "game/staff/StaffedZoneSave.h"
#include "game/zoo/ZooSite.h"

namespace {

// The shipped carnivore zone after the tutorial and a few purchases: two lions, the meat shelf the
// truck fills, and one feeder and one cleaner hired; the player never touches the stick.
class StaffedZone : public ZoneRun {
protected:
    // Progress level 12 with only the feed and cleaner rooms open, one member hired in each.
    std::string Save() const override {
        return StaffTest::StaffedZoneSave(12,
                                          {StaffTest::FeedStaffRoom, StaffTest::CleanPooStaffRoom});
    }
};

TEST_F(StaffedZone, KeepsTheLionsFedAndTheirEnclosureCleanForHalfAnHourUnattended) {
    auto* feedRoom = Find("Feed Staff Room")->GetGameObject()->GetComponent<StaffSite>();
    auto* cleanRoom = Find("Clean Poo Staff Room")->GetGameObject()->GetComponent<StaffSite>();
    ASSERT_NE(feedRoom, nullptr);
    ASSERT_NE(cleanRoom, nullptr);
    EXPECT_EQ(feedRoom->Staff().size(), 1u);
    EXPECT_EQ(cleanRoom->Staff().size(), 1u);
    auto* lions = Find("Lion Enclosure")->GetGameObject()->GetComponent<ZooSite>();
    ASSERT_NE(lions, nullptr);
    ASSERT_EQ(lions->AnimalCount(), 2);

    // The tallies may already hold trips from before the loop, so the run is measured as a
    // difference.
    const int64_t feedTripsBefore = RunTally::Get("feedTrips");
    const int64_t cleanTripsBefore = RunTally::Get("cleanTrips");
    // A negative start means that no stretch is running.
    double emptySince = -1.0;
    double longestEmpty = 0.0;
    double pooSince = -1.0;
    double longestPoo = 0.0;
    int pooSeen = 0;
    // Measured on the engine's clock and not in frames, so the length holds whatever the frame
    // step is.
    const double end = Time::Seconds() + 30.0 * 60.0;
    while (Time::Seconds() < end) {
        app.Frame();
        const double now = Time::Seconds();
        if (lions->IsFeedStaffNeeded()) {
            // The start is kept from the first frame and the length updated on each one, so a
            // stretch still open at the end counts too. Needed from 100 s and still at 130 s gives
            // 30.
            if (emptySince < 0.0) emptySince = now;
            longestEmpty = std::max(longestEmpty, now - emptySince);
        } else {
            emptySince = -1.0;
        }
        if (lions->HasPoo()) {
            // A stretch lasts while any poo is there: a new piece dropped before the last is gone
            // prolongs it and does not raise pooSeen.
            if (pooSince < 0.0) {
                pooSince = now;
                ++pooSeen;
            }
            longestPoo = std::max(longestPoo, now - pooSince);
        } else {
            pooSince = -1.0;
        }
    }
    const int64_t feedTrips = RunTally::Get("feedTrips") - feedTripsBefore;
    const int64_t cleanTrips = RunTally::Get("cleanTrips") - cleanTripsBefore;
    EXPECT_GE(feedTrips, 10) << "the lions eat and the feeder refills the trough";
    EXPECT_GE(pooSeen, 3) << "the lions dropped poo now and then";
    EXPECT_GE(cleanTrips, 3);
    EXPECT_LT(longestEmpty, 90.0) << "the trough never stayed empty for long";
    EXPECT_LT(longestPoo, 180.0) << "no poo lay about for more than a few minutes";
    std::printf("feedTrips %lld cleanTrips %lld longest empty trough %.1f s, longest poo %.1f s\n",
                static_cast<long long>(feedTrips), static_cast<long long>(cleanTrips), longestEmpty,
                longestPoo);
}

}  // namespace
