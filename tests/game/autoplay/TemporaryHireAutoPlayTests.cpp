/*
 * Runs the built-in player in a real zone and compares, twice per sixty frames, what ZooSight
 * lists as offers with the state of the temporary hire region itself. The region should be listed
 * while it is on offer and not while its worker is hired. The run ends at the second hire, so it
 * covers a whole round of offer, hire and new offer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/autoplay/ZooSight.h"
#include "game/flow/ZoneRunFixture.h"
#include "game/foundation/RunTally.h"
#include "game/staff/TemporaryHireStaffRegion.h"

namespace {

using HireState = TemporaryHireStaffRegion::HireState;

// The built-in player in the carnivore zone at the level that opens the feeder's temporary hire
// region beside the still locked feed staff room.
class AutoPlayHire : public ZoneRun {
protected:
    std::string Save() const override {
        return R"({"_version": 1, "Money": 0, "UnlockProgressLevel": 11, "TutorialFinished": true,
            "zooSiteDataLookup": {"1010": {"ProgressUnlockAnimationShowed": true,
                "SiteUnlockState": {"Unlocked": true, "UnlockPrice": 0}, "AnimalCount": 1,
                "CurrentAnimalUnlockState": {"Unlocked": false, "UnlockPrice": 150},
                "FoodContainerSlotCount": 3}},
            "storageSiteDataLookup": {"1020": {"ProgressUnlockAnimationShowed": true,
                "SiteUnlockState": {"Unlocked": true, "UnlockPrice": 0}}}})";
    }
    void SetUp() override {
        ZoneRun::SetUp();
        if (HasFatalFailure()) return;
        auto source = std::make_unique<AutoPlayer>(7u);
        // The raw pointer is taken before the move, since Input owns the player afterwards; it
        // serves the checks and the removal in TearDown.
        autoPlayer = source.get();
        Input::AddSource(std::move(source));
    }
    void TearDown() override {
        Input::RemoveSource(autoPlayer);
        ZoneRun::TearDown();
    }

    static bool Offered(const TemporaryHireStaffRegion* region) {
        // Looks at the world afresh on each call, so the answer belongs to the same frame as the
        // region state it is compared with.
        const ZooSight sight = ZooSight::Look(*World::Current());
        return std::any_of(sight.Offers.begin(), sight.Offers.end(), [&](const auto& offer) {
            return offer.Region.Get() == region->ActionRegion();
        });
    }

    AutoPlayer* autoPlayer = nullptr;
};

TEST_F(AutoPlayHire, TakesTheHireOfferItSeesAndLeavesTheRingAloneWhileTheWorkerIsOut) {
    auto* region =
        Find("Feeder Temporary Hire")->GetGameObject()->GetComponent<TemporaryHireStaffRegion>();
    ASSERT_NE(region, nullptr);
    int framesOffered = 0, framesHired = 0, hiredButListed = 0, offeredButUnlisted = 0;
    // The limit of 21600 frames, six minutes at 60 a second, leaves room for two hires with the
    // 180 s wait between them.
    for (int frame = 0; frame < 6 * 60 * 60 && RunTally::Get("temporaryHires") < 2; ++frame) {
        app.Frame();
        if (frame % 30 != 0) continue;
        const bool listed = Offered(region);
        if (region->IsOnOffer()) {
            // States other than on offer and hired are counted on neither side.
            ++framesOffered;
            offeredButUnlisted += !listed;
        } else if (region->State() == HireState::Hired) {
            ++framesHired;
            hiredButListed += listed;
        }
    }
    EXPECT_EQ(RunTally::Get("temporaryHires"), 2) << "taken, and taken again after 180 s";
    // Both counters must have moved, or the two zero checks below would pass without a single
    // sample.
    EXPECT_GT(framesOffered, 0);
    EXPECT_GT(framesHired, 0);
    EXPECT_EQ(offeredButUnlisted, 0) << "the offer is seen while it stands";
    EXPECT_EQ(hiredButListed, 0) << "a ring showing \"hired\" offers nothing";
    EXPECT_EQ(autoPlayer->WalksGivenUp(), 0);
    EXPECT_GT(autoPlayer->ChoresStarted().count("take an offer"), 0u);
}

}  // namespace
