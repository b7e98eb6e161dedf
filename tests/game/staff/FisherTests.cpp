/*
 * Follows a fisher through choosing a spot, claiming it, fishing there and letting it go. Two
 * things are tracked for a spot: FishingTaskAssigned, the claim that is set when a fisher takes
 * the task, and CurrentFisher, whoever actually fishes there. The tests check that both are given
 * up when the pile stays full, when someone else holds the spot, and when the fisher or the spot
 * is destroyed. Piles are filled and emptied by hand to steer which spot calls for a fisher.
 */
#include <gtest/gtest.h>

#include "engine/nav/NavAgent.h"
#include "game/player/PlayerController.h"
#include "game/staff/CashierFisherFixture.h"

namespace StaffTest {
namespace {

using Fishers = FisherScene;

// Both spots lie equally far from the fisher room at (0, 0, -16), so distance does not favour one
// of them and the state of the piles decides.
constexpr glm::vec3 WestSpot{-12.0f, 0.0f, 14.0f};
constexpr glm::vec3 EastSpot{12.0f, 0.0f, 14.0f};
constexpr int WestSpotID = 95;
constexpr int EastSpotID = 96;
// Must match the pile size of the spot template, since tests use it both to fill a pile completely
// and to empty it.
constexpr int PileCapacity = 4;

// The full spot is passed over; the fisher fills the other, leaves it once it has stayed full
// for 1.5 s, and comes to the first when its emptied pile calls for a fisher.
TEST_F(Fishers, FishTheSpotWithRoomUntilItStaysFullThenAnswerTheNextCall) {
    FishingSite* full = PlaceSpot(WestSpotID, WestSpot, PileCapacity);
    FishingSite* open = PlaceSpot(EastSpotID, EastSpot);
    ASSERT_NE(full, nullptr);
    ASSERT_NE(open, nullptr);
    FisherStaffController* fisher = PlaceFisher();
    ASSERT_NE(fisher, nullptr);
    Walkable();

    ASSERT_TRUE(RunUntil([&] { return fisher->State() == FisherStaffStateType::Fishing; }, 20.0f));
    EXPECT_EQ(TaskSite(fisher), open);
    EXPECT_EQ(open->CurrentFisher(), static_cast<IFisherman*>(fisher));
    EXPECT_TRUE(*open->FishingTaskAssigned);
    EXPECT_FALSE(*full->FishingTaskAssigned);
    EXPECT_TRUE(fisher->IsInFishingMode());
    // Exact equality is intended: a fisher at work is set onto the stand point, not merely walked
    // close to it.
    EXPECT_EQ(fisher->GetTransform()->Position(), open->FisherStandPoint()->Position());

    // A fish taken 1 s after the pile filled: the 1.5 s start again when it is full once more.
    ASSERT_TRUE(RunUntil([&] { return open->ItemContainer()->IsFull(); }, 15.0f));
    // One second is shorter than the 1.5 s wait, so the fisher must still be there when the fish
    // is taken.
    Seconds(1.0f);
    TakeFish(open, 1);
    ASSERT_FALSE(open->ItemContainer()->IsFull());
    ASSERT_TRUE(RunUntil([&] { return open->ItemContainer()->IsFull(); }, 2.0f)) << "caught again";
    int framesFull = 0;
    // At 60 frames a second, 1.5 s are 90 frames. A wait that carried on from the first filling
    // would end well before that. The limit of 300 frames keeps the loop from hanging if the
    // fisher never leaves.
    while (open->CurrentFisher() && framesFull < 300) {
        app.Frame();
        ++framesFull;
    }
    EXPECT_NEAR(framesFull, 90, 3) << "left once the pile had stayed full for 1.5 s";
    EXPECT_FALSE(*open->FishingTaskAssigned);
    EXPECT_FALSE(fisher->IsInFishingMode());
    EXPECT_FALSE(fisher->AnimationController()->IsExternallyControlled);
    Frames(2);
    EXPECT_EQ(fisher->State(), FisherStaffStateType::Idle) << "both piles are full";
    EXPECT_EQ(fisher->CurrentTask(), nullptr);

    // Emptying the pile is the only change made, so the new task can only come from this spot's
    // call.
    TakeFish(full, PileCapacity);
    Frames(2);
    EXPECT_EQ(fisher->State(), FisherStaffStateType::MoveToFishingSite) << "called by the pile";
    EXPECT_EQ(TaskSite(fisher), full);
    ASSERT_TRUE(RunUntil([&] { return full->CurrentFisher() != nullptr; }, 20.0f));
    EXPECT_EQ(full->CurrentFisher(), static_cast<IFisherman*>(fisher));
}

// The player fishes at the only spot with room: the fisher is turned away, hands the spot back
// and takes the other one as soon as it has room.
TEST_F(Fishers, GiveBackASpotSomeoneElseFishesAt) {
    FishingSite* taken = PlaceSpot(WestSpotID, WestSpot);
    FishingSite* other = PlaceSpot(EastSpotID, EastSpot, PileCapacity);
    GameObject* keeper = assets->Instantiate("player/Player");
    ASSERT_NE(keeper, nullptr);
    auto* player = keeper->GetComponent<PlayerController>();
    // The player enters before the fisher is placed, so the spot is occupied from the start while
    // its pile still has room and calls for a fisher.
    ASSERT_TRUE(taken->TryEnter(player));
    FisherStaffController* fisher = PlaceFisher();
    ASSERT_NE(fisher, nullptr);
    Walkable();

    const glm::vec3 stand = taken->FisherStandPoint()->Position();
    ASSERT_TRUE(RunUntil(
        [&] { return glm::distance(fisher->GetTransform()->Position(), stand) < 1.0f; }, 20.0f));
    // Checked in every one of the 120 frames (2 s), because a brief takeover would not show in a
    // single check at the end.
    for (int frame = 0; frame < 120; ++frame) {
        app.Frame();
        ASSERT_EQ(taken->CurrentFisher(), static_cast<IFisherman*>(player)) << "frame " << frame;
        ASSERT_FALSE(fisher->IsInFishingMode());
    }

    TakeFish(other, PileCapacity);
    ASSERT_TRUE(RunUntil([&] { return other->CurrentFisher() != nullptr; }, 20.0f));
    EXPECT_EQ(other->CurrentFisher(), static_cast<IFisherman*>(fisher));
    EXPECT_EQ(taken->CurrentFisher(), static_cast<IFisherman*>(player));
    EXPECT_FALSE(*taken->FishingTaskAssigned) << "handed back";
    EXPECT_TRUE(*other->FishingTaskAssigned);
}

TEST_F(Fishers, OneDestroyedWhileFishingFreesTheSpotAndItsClaim) {
    FishingSite* spot = PlaceSpot(WestSpotID, WestSpot);
    FisherStaffController* fisher = PlaceFisher();
    Walkable();
    ASSERT_TRUE(RunUntil([&] { return spot->CurrentFisher() != nullptr; }, 20.0f));
    // Makes sure the claim was really held, so that finding it cleared later proves a release.
    ASSERT_TRUE(*spot->FishingTaskAssigned);

    Object::Destroy(fisher->GetGameObject());
    Frames(2);
    EXPECT_EQ(spot->CurrentFisher(), nullptr);
    EXPECT_FALSE(spot->IsFishing());
    EXPECT_FALSE(*spot->FishingTaskAssigned);
    EXPECT_NE(manager->GetFishingTask(), nullptr) << "another fisher may take it";
}

// The reverse of the previous test: the spot disappears and the fisher survives. After the
// destruction only the fisher is examined, as `spot` no longer points to a live object.
TEST_F(Fishers, ASpotGoneUnderTheFisherSendsItBackToWork) {
    FishingSite* spot = PlaceSpot(WestSpotID, WestSpot);
    FisherStaffController* fisher = PlaceFisher();
    Walkable();
    ASSERT_TRUE(RunUntil([&] { return spot->CurrentFisher() != nullptr; }, 20.0f));

    Object::Destroy(spot->GetGameObject());
    Frames(2);
    EXPECT_EQ(fisher->State(), FisherStaffStateType::Idle);
    EXPECT_EQ(fisher->CurrentTask(), nullptr);
    EXPECT_FALSE(fisher->IsInFishingMode());
    EXPECT_FALSE(fisher->AnimationController()->IsExternallyControlled);
    EXPECT_TRUE(fisher->Agent()->UpdatePosition()) << "walking again";
}

}  // namespace
}  // namespace StaffTest
