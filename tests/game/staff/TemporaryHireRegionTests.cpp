/*
 * Follows a hire region from hidden, to offering, to hired and back to offering. The fixture ties
 * the region to a feed room without hires and to a progress node; the tests raise the progress
 * level and move the player on and off the ring. The worker is the room's own temporary member, so
 * region, room and worker are checked against each other. Open has to come before a hold, as
 * nothing is on offer below the level.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/staff/StaffFixture.h"
#include "game/staff/TemporaryHireStaffRegion.h"

namespace StaffTest {
namespace {

using HireState = TemporaryHireStaffRegion::HireState;

// This id goes both into the progress list and into the region's reference, which is how the level
// applies to the region.
constexpr int HireRegionNodeID = 97;
constexpr int HireRegionLevel = 3;

// A feed staff room with nobody hired and its temporary hire region, which waits for progress
// level 3; hires last 10 s. The keeper is the shipped player, moved on and off the ring.
class HireRegion : public StaffScene {
protected:
    static constexpr glm::vec3 RegionPosition{6.0f, 0.0f, -13.0f};
    // About 42 units from the region, well clear of the ring.
    static constexpr glm::vec3 Away{-20.0f, 0.0f, 20.0f};

    void Configure(GameplayConfig& config) override {
        // The node joins the progress list before the base call, so the list is complete when the
        // rest is configured.
        UniqueGuidRef node;
        node.Value = SmallGuid(HireRegionNodeID);
        progress.push_back({node, ProgressUnlockInfo{HireRegionLevel, false}});
        StaffScene::Configure(config);
    }

    // The room comes before the region, which is given a reference to it, and the surface is built
    // once both stand. The player is moved to Away at the end, so no hold starts before a test
    // wants one.
    void SetUp() override {
        StaffScene::SetUp();
        ShelfWith(3);
        room = PlaceRoom(StaffType::Feed, 0, {0, 0, -16});
        ASSERT_NE(room, nullptr);
        region = Place<TemporaryHireStaffRegion>(
            "regions/TemporaryHire", RegionPosition, [&](TemporaryHireStaffRegion& hire) {
                SetField(hire, "linkedStaffSite", Ref<StaffSite>(room));
                RecordRef<UniqueGuidRef> node;
                node.Set("hire", Identifier(HireRegionNodeID));
                SetField(hire, "progressUnlockIDRef", node);
            });
        ASSERT_NE(region, nullptr);
        Walkable();
        keeper = assets->Instantiate("player/Player");
        ASSERT_NE(keeper, nullptr);
        keeper->GetTransform()->SetPosition(Away);
    }

    GameObject* Node(const char* path) {
        return region->GetTransform()->Find(path)->GetGameObject();
    }
    // Long enough for the hold to complete and for the ring to drain afterwards.
    void StepOn() {
        keeper->GetTransform()->SetPosition(RegionPosition);
        Seconds(1.8f);
    }
    // The short wait lets the region see the player leave, so the next StepOn is a hold of its
    // own.
    void StepOff() {
        keeper->GetTransform()->SetPosition(Away);
        Seconds(0.3f);
    }
    // Opens the region and waits for its first offer.
    void Open() {
        ASSERT_TRUE(Data().UpdateUnlockProgress(HireRegionLevel));
        ASSERT_TRUE(RunUntil([&] { return region->State() == HireState::Offering; }, 3.0f));
    }

    StaffSite* room = nullptr;
    TemporaryHireStaffRegion* region = nullptr;
    GameObject* keeper = nullptr;
};

TEST_F(HireRegion, StaysHiddenUntilItsLevelThenOffersTheRoomsWorker) {
    // As long as Open allows for the first offer to appear, so a region that ignored its level
    // would have shown itself by now.
    Seconds(3.0f);
    EXPECT_EQ(region->State(), HireState::Locked);
    EXPECT_FALSE(Node("Root")->ActiveSelf());
    ASSERT_TRUE(Data().UpdateUnlockProgress(HireRegionLevel - 1));
    Seconds(3.0f);
    EXPECT_FALSE(Node("Root")->ActiveSelf()) << "one level short";

    Open();
    EXPECT_TRUE(Node("Root")->ActiveSelf());
    EXPECT_TRUE(Node("Root/Canvas/Offer")->ActiveSelf());
    EXPECT_FALSE(Node("Root/Canvas/Hired")->ActiveSelf());
    EXPECT_EQ(region->HireTimerText(), "00:10");
    EXPECT_TRUE(region->IsOnOffer());

    // The worker waits at the region's standby point until someone takes the offer.
    StaffController* worker = room->GetTemporaryHiredStaff();
    ASSERT_NE(worker, nullptr);
    Seconds(1.0f);
    EXPECT_FALSE(worker->Enabled());
    const glm::vec3 standby = region->GetTransform()->Find("StandbyPoint")->Position();
    EXPECT_LT(glm::distance(worker->GetTransform()->Position(), standby), 0.5f);
    EXPECT_EQ(RunTally::Get("temporaryHires"), 0);
}

// Takes one worker through a full hire and into a second one, checking the two canvas nodes, the
// timer text and the tally on the way.
TEST_F(HireRegion, StandingOnItLendsTheWorkerCountsDownAndOffersAgainWhenItIsBack) {
    Open();
    StaffController* worker = room->GetTemporaryHiredStaff();
    StepOn();
    ASSERT_EQ(region->State(), HireState::Hired);
    EXPECT_EQ(RunTally::Get("temporaryHires"), 1);
    EXPECT_TRUE(worker->Enabled()) << "at work";
    EXPECT_FALSE(room->CanHireTemporaryStaff());
    EXPECT_FALSE(region->IsOnOffer());
    EXPECT_FALSE(Node("Root/Canvas/Offer")->ActiveSelf());
    EXPECT_TRUE(Node("Root/Canvas/Hired")->ActiveSelf());
    EXPECT_FALSE(region->ActionRegion()->IsInteracting()) << "the ring drained";

    // Gathers each timer text once, beginning with the current one. On leaving Hired the text is
    // back at the full 00:10, which is the last entry and is dropped below.
    std::vector<std::string> shown{region->HireTimerText()};
    ASSERT_TRUE(RunUntil(
        [&] {
            if (region->HireTimerText() != shown.back()) shown.push_back(region->HireTimerText());
            return region->State() != HireState::Hired;
        },
        30.0f));
    shown.pop_back();  // the fresh offer's full time
    // Part of the 10 s may have passed within StepOn, so the first texts can be missing; nine of
    // the eleven from 00:10 to 00:00 are enough.
    EXPECT_GE(shown.size(), 9u) << ::testing::PrintToString(shown);
    // The texts have equal width with leading zeros, so comparing them as strings compares the
    // times.
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_LT(shown[i], shown[i - 1]);
    EXPECT_EQ(shown.back(), "00:00");

    EXPECT_EQ(region->State(), HireState::Offering);
    EXPECT_TRUE(region->IsOnOffer());
    EXPECT_EQ(region->HireTimerText(), "00:10");
    EXPECT_TRUE(Node("Root/Canvas/Offer")->ActiveSelf());
    EXPECT_FALSE(worker->Enabled()) << "parked again";

    StepOff();
    StepOn();
    EXPECT_EQ(region->State(), HireState::Hired);
    EXPECT_EQ(room->GetTemporaryHiredStaff(), worker) << "the same worker, lent again";
    EXPECT_EQ(RunTally::Get("temporaryHires"), 2);
}

TEST_F(HireRegion, AHoldWhileTheWorkerIsOutLendsNoSecondOne) {
    Open();
    StaffController* worker = room->GetTemporaryHiredStaff();
    StepOn();
    ASSERT_EQ(region->State(), HireState::Hired);
    // Counted over the whole world, since an extra worker need not appear in the room's list.
    const size_t staffBefore = app.GetWorld().FindObjectsOfType<StaffController>().size();
    Seconds(2.0f);
    // At least 2 s of the session are gone, so at most 8 remain. A restart during the second hold
    // of 1.8 s would leave 8.2 or more, and the last expectation would fail.
    const float timer = worker->TemporaryHireTimer();

    // Both holds and the waits take at most 1.8 + 2 + 0.3 + 1.8 = 5.9 s, so the 10 s session is
    // still running at the checks.
    StepOff();
    StepOn();
    EXPECT_EQ(region->State(), HireState::Hired);
    EXPECT_EQ(RunTally::Get("temporaryHires"), 1);
    EXPECT_EQ(room->GetTemporaryHiredStaff(), worker);
    EXPECT_EQ(app.GetWorld().FindObjectsOfType<StaffController>().size(), staffBefore);
    EXPECT_LT(worker->TemporaryHireTimer(), timer) << "the session runs on, not started again";
}

}  // namespace
}  // namespace StaffTest
