/*
 * Checks how staff rooms turn a saved hire count into workers, and how feeders and cleaners carry
 * an errand through. A feeder walks to the shelf, fetches, walks to the enclosure, loads the
 * trough and takes leftovers to the bin; a cleaner gathers poo and empties its hand at the bin.
 * The enclosure's task-assigned flags are the claims that keep workers apart, so several tests
 * watch a flag beside the worker's state. Most wait for a state with a time limit, then run a few
 * frames to see what follows.
 */
#include <gtest/gtest.h>

#include "game/persistence/AgentStateData.h"
#include "game/staff/StaffFixture.h"

namespace StaffTest {
namespace {

using Rooms = StaffScene;

// The count in the record drives the room: the test edits it, notifies, and expects the difference
// to be made up. The second half follows one temporary worker, who is kept out of Staff(), from
// standby through a session and back.
TEST_F(Rooms, MakeOneStaffMemberPerHireAndLendOneTemporaryWorker) {
    StaffSite* room = PlaceRoom(StaffType::Feed, 2, {0, 0, -16});
    ASSERT_NE(room, nullptr);
    Walkable();
    EXPECT_EQ(room->Staff().size(), 2u) << "the record's hires at start";

    auto* record = room->StaffStateData();
    record->StaffCount = 3;
    record->NotifyStateChange();
    EXPECT_EQ(room->Staff().size(), 3u) << "a hire adds exactly one";
    // The same count of 3 is announced again, so a room that added a member per notice instead of
    // comparing would end up with 4.
    record->NotifyStateChange();
    EXPECT_EQ(room->Staff().size(), 3u);

    // The temporary worker waits in standby until its session starts.
    EXPECT_TRUE(room->CanHireTemporaryStaff());
    StaffController* temporary = room->GetTemporaryHiredStaff();
    ASSERT_NE(temporary, nullptr);
    EXPECT_TRUE(temporary->IsTemporaryHired());
    EXPECT_EQ(room->GetTemporaryHiredStaff(), temporary);
    EXPECT_EQ(room->Staff().size(), 3u) << "a temporary worker is no hire";
    Frames(10);
    EXPECT_FALSE(temporary->Enabled()) << "parked at its standby point";

    // A counter and not a flag, so an end raised twice would show. It is subscribed before the
    // session starts and lives as long as `ends`.
    int sessionEnds = 0;
    Rx::Disposable ends = temporary->TemporaryHireSessionEnd().Subscribe([&] { ++sessionEnds; });
    temporary->StartTemporaryHireSession();
    EXPECT_TRUE(temporary->Enabled());
    EXPECT_FALSE(room->CanHireTemporaryStaff());
    EXPECT_EQ(room->GetTemporaryHiredStaff(), temporary);
    // The hire lasts 10 s and its end is raised only once the worker is back at its standby point,
    // so the limit leaves time for the walk.
    ASSERT_TRUE(RunUntil([&] { return sessionEnds > 0; }, 25.0f));
    EXPECT_EQ(sessionEnds, 1);
    EXPECT_TRUE(temporary->IsTemporaryHireSessionExpired());
    EXPECT_TRUE(room->CanHireTemporaryStaff());

    // A session on a permanent member changes nothing.
    StaffController* permanent = room->Staff().front();
    permanent->StartTemporaryHireSession();
    EXPECT_FALSE(permanent->IsTemporaryHired());
    EXPECT_TRUE(permanent->Enabled());
}

// The values are read from a cleaner already at work, so a change has to reach existing staff and
// not just later hires.
TEST_F(Rooms, HandAndSpeedFollowTheZonesUpgradesAndTheBoost) {
    StaffSite* room = PlaceRoom(StaffType::CleanPoo, 1, {0, 0, -16});
    Walkable();
    StaffController* cleaner = room->Staff().front();
    EXPECT_EQ(cleaner->ItemContainer()->Capacity(), 5);
    EXPECT_FLOAT_EQ(cleaner->Agent()->Speed(), 6.0f);

    // Level 1 picks the second configured entry, 6. The level is a plain write to the record;
    // NotifyStateChange is what announces it.
    auto staffState = Data().GetStaffStateForZone(0);
    staffState->HandCapacityUpgradeState.CurrentUpgradeLevel = 1;
    staffState->NotifyStateChange();
    EXPECT_EQ(cleaner->ItemContainer()->Capacity(), 6);

    // Speed goes 6, 12, 6: ending the boost has to bring back the zone's own speed.
    manager->OnBuffStateChanged({BuffType::StaffSpeedup, true});
    EXPECT_FLOAT_EQ(cleaner->Agent()->Speed(), 12.0f);
    manager->OnBuffStateChanged({BuffType::StaffSpeedup, false});
    EXPECT_FLOAT_EQ(cleaner->Agent()->Speed(), 6.0f);
}

using Feeders = StaffScene;

// Shelf 3, hand 5, trough 3: a feeder that waited for a full hand would never leave the shelf. All
// three pieces fit the trough, so nothing is left over and it goes to Idle without a visit to the
// bin.
TEST_F(Feeders, TakeWhatTheShelfHoldsAndGoOnAtOnce) {
    ZooSite* zoo = PlaceZoo(1, 3);
    ShelfWith(3);
    StaffSite* room = PlaceRoom(StaffType::Feed, 1, {0, 0, -16});
    Walkable();
    FeedStaffController* feeder = StaffOf<FeedStaffController>(room).front();

    ASSERT_TRUE(RunUntil([&] { return feeder->State() == FeedStaffStateType::FetchFood; }, 20.0f));
    EXPECT_TRUE(*zoo->FeedTaskAssigned);
    EXPECT_EQ(feeder->ItemContainer()->Count(), 3) << "all the shelf holds, though 5 would fit";
    // Two frames are enough for the next transition; a feeder waiting for stock would still be in
    // FetchFood.
    Frames(2);
    EXPECT_EQ(feeder->State(), FeedStaffStateType::MoveToZooSite) << "no waiting for more";

    ASSERT_TRUE(RunUntil([&] { return zoo->FoodContainer()->Count() == 3; }, 20.0f));
    Frames(2);
    EXPECT_EQ(feeder->State(), FeedStaffStateType::Idle);
    EXPECT_FALSE(*zoo->FeedTaskAssigned) << "the claim ends with the delivery";
    EXPECT_EQ(RunTally::Get("feedTrips"), 1);
}

// The hand fills to 5 from a shelf of 12, the trough takes 2, and the 3 left over send the feeder
// to DiscardHand.
TEST_F(Feeders, ThrowWhatTheTroughCannotTakeIntoTheNearestBin) {
    ZooSite* zoo = PlaceZoo(1, 2);
    ShelfWith(12);
    // A second bin, far away, is not the one chosen.
    Place<TrashBinSite>("sites/TrashBin", {-25.0f, 0.0f, 25.0f});
    StaffSite* room = PlaceRoom(StaffType::Feed, 1, {0, 0, -16});
    Walkable();
    FeedStaffController* feeder = StaffOf<FeedStaffController>(room).front();

    ASSERT_TRUE(
        RunUntil([&] { return feeder->State() == FeedStaffStateType::MoveToZooSite; }, 20.0f));
    EXPECT_EQ(feeder->ItemContainer()->Count(), 5);
    ASSERT_TRUE(
        RunUntil([&] { return feeder->State() == FeedStaffStateType::DiscardHand; }, 20.0f));
    EXPECT_EQ(zoo->FoodContainer()->Count(), 2);
    EXPECT_EQ(feeder->ItemContainer()->Count(), 3);

    ASSERT_TRUE(RunUntil([&] { return feeder->ItemContainer()->IsEmpty(); }, 20.0f));
    // The bins stand about 37 units apart (13 in x, 35 in z), so being within 1.5 of this stop
    // point settles which one was used.
    const glm::vec3 stop = bin->AgentStopPoint()->Position();
    EXPECT_LT(glm::distance(feeder->GetTransform()->Position(), stop), 1.5f)
        << "emptied at the nearest bin";
    Frames(2);
    EXPECT_EQ(feeder->State(), FeedStaffStateType::Idle);
}

// Takes away first the shelf, then the enclosure, in the middle of an errand. With an empty hand
// the task is just dropped and the feeder goes to Idle; with food in hand it has to pass through
// DiscardHand first.
TEST_F(Feeders, GiveUpATaskWhoseSiteIsGoneAndReleaseTheClaim) {
    ZooSite* zoo = PlaceZoo(1, 2);
    StorageSite* shelf = ShelfWith(6);
    StaffSite* room = PlaceRoom(StaffType::Feed, 1, {0, 0, -16});
    Walkable();
    FeedStaffController* feeder = StaffOf<FeedStaffController>(room).front();

    ASSERT_TRUE(
        RunUntil([&] { return feeder->State() == FeedStaffStateType::MoveToFoodStorage; }, 5.0f));
    ASSERT_TRUE(*zoo->FeedTaskAssigned);
    Object::Destroy(shelf->GetGameObject());
    Frames(3);
    EXPECT_EQ(feeder->State(), FeedStaffStateType::Idle);
    EXPECT_EQ(feeder->CurrentTask(), nullptr);
    EXPECT_FALSE(*zoo->FeedTaskAssigned);

    // Food in hand and the enclosure gone: the food goes to the bin.
    StorageSite* another = PlaceShelf(ServiceSiteTest::MeatShelfB, ShelfPosition, true);
    // The enclosure can be served again only because the first errand gave its claim back.
    another->FillStorage();
    ASSERT_TRUE(
        RunUntil([&] { return feeder->State() == FeedStaffStateType::MoveToZooSite; }, 20.0f));
    // `zoo` must not be read from here on, as its object is destroyed.
    Object::Destroy(zoo->GetGameObject());
    // One second asks the feeder to react to the loss itself, soon after it happens.
    ASSERT_TRUE(RunUntil([&] { return feeder->State() == FeedStaffStateType::DiscardHand; }, 1.0f));
    EXPECT_EQ(feeder->CurrentTask(), nullptr);
    EXPECT_TRUE(RunUntil([&] { return feeder->ItemContainer()->IsEmpty(); }, 20.0f));
}

// The claim is a flag on the enclosure, not on the worker. If it outlived the feeder, nobody would
// be left to clear it and no other feeder would be given the task.
TEST_F(Feeders, OneThatGoesAwayMidErrandHandsTheEnclosureBack) {
    ZooSite* zoo = PlaceZoo(1, 2);
    ShelfWith(6);
    StaffSite* room = PlaceRoom(StaffType::Feed, 1, {0, 0, -16});
    Walkable();
    FeedStaffController* feeder = StaffOf<FeedStaffController>(room).front();
    ASSERT_TRUE(
        RunUntil([&] { return feeder->State() == FeedStaffStateType::MoveToFoodStorage; }, 5.0f));
    ASSERT_TRUE(*zoo->FeedTaskAssigned);
    Object::Destroy(feeder->GetGameObject());
    Frames(2);
    EXPECT_FALSE(*zoo->FeedTaskAssigned);
    EXPECT_NE(manager->GetFeedTask(), nullptr) << "another feeder may take it";
}

// Runs 1800 frames, 30 s at 60 a second, and checks the holders before each one, so the first
// frame with two holders stops the test.
TEST_F(Feeders, TwoNeverHoldTheSameEnclosure) {
    ZooSite* zoo = PlaceZoo(1, 1);
    ShelfWith(12);
    StaffSite* room = PlaceRoom(StaffType::Feed, 2, {0, 0, -16});
    Walkable();
    std::vector<FeedStaffController*> feeders = StaffOf<FeedStaffController>(room);
    ASSERT_EQ(feeders.size(), 2u);
    // Counts the frames in which somebody held the task; without it the limit of one holder would
    // also pass if no feeder ever worked.
    int framesWithTask = 0;
    for (int frame = 0; frame < 60 * 30; ++frame) {
        int holding = 0;
        for (FeedStaffController* feeder : feeders)
            holding += feeder->CurrentTask() && feeder->CurrentTask()->TargetZooSite() == zoo;
        ASSERT_LE(holding, 1) << "frame " << frame;
        framesWithTask += holding;
        // The lion eats now and then, so the trough keeps needing a feeder.
        if (frame % 300 == 299 && !zoo->FoodContainer()->IsEmpty()) {
            // RemoveItem hands the piece back through `item`; once out of the trough it is
            // destroyed here.
            Item* item = nullptr;
            if (zoo->FoodContainer()->RemoveItem(item)) Object::Destroy(item->GetGameObject());
        }
        app.Frame();
    }
    EXPECT_GT(framesWithTask, 0);
    // The trough can be emptied at six frames (299, 599, up to 1799) and holds one piece, so two
    // trips are a low bar.
    EXPECT_GE(RunTally::Get("feedTrips"), 2);
}

// A standby request made on the way is held over until the hand is empty: 2 of the 5 pieces go
// into the trough, 3 into the bin, and only then does Standby follow. With no hires in the room,
// the temporary worker is its only feeder.
TEST_F(Feeders, AskedToStandByMidErrandDeliverAndDiscardFirst) {
    ZooSite* zoo = PlaceZoo(1, 2);
    ShelfWith(12);
    StaffSite* room = PlaceRoom(StaffType::Feed, 0, {0, 0, -16});
    Walkable();
    auto* feeder = dynamic_cast<FeedStaffController*>(room->GetTemporaryHiredStaff());
    ASSERT_NE(feeder, nullptr);
    Frames(5);
    feeder->StartTemporaryHireSession();
    int sessionEnds = 0;
    Rx::Disposable ends = feeder->TemporaryHireSessionEnd().Subscribe([&] { ++sessionEnds; });

    ASSERT_TRUE(
        RunUntil([&] { return feeder->State() == FeedStaffStateType::MoveToZooSite; }, 20.0f));
    feeder->RequestStandbyState();
    // Waits for the walk to end in any state, so a feeder that jumped straight to Standby is
    // caught by the next expectation.
    ASSERT_TRUE(
        RunUntil([&] { return feeder->State() != FeedStaffStateType::MoveToZooSite; }, 20.0f));
    EXPECT_EQ(feeder->State(), FeedStaffStateType::LoadFood) << "the errand goes on";
    ASSERT_TRUE(RunUntil([&] { return feeder->State() == FeedStaffStateType::Standby; }, 30.0f));
    EXPECT_EQ(zoo->FoodContainer()->Count(), 2);
    EXPECT_TRUE(feeder->ItemContainer()->IsEmpty()) << "the leftovers went to the bin first";
    EXPECT_EQ(sessionEnds, 0) << "raised only once the standby point is reached";
    // Standby begins with the walk back and the session ends on arrival, hence a second wait.
    ASSERT_TRUE(RunUntil([&] { return sessionEnds > 0; }, 20.0f));
    EXPECT_FALSE(feeder->Enabled());
}

// A walk the tracker gave up on (here the way to a standby point off the walkable floor) says
// nothing about the walks after it.
TEST_F(Feeders, AWayOnceLostDoesNotSpoilTheNextErrands) {
    ZooSite* zoo = PlaceZoo(1, 2);
    ShelfWith(12);
    StaffSite* room = PlaceRoom(StaffType::Feed, 0, {0, 0, -16});
    GameObject* nowhere = GameObject::Create("Nowhere");
    // The floor ends 30 units from the origin, so no path leads here.
    nowhere->GetTransform()->SetPosition({200, 0, 200});
    Walkable();
    StaffController* feeder = room->GetTemporaryHiredStaff();
    ASSERT_NE(feeder, nullptr);
    feeder->SetStandbyStopPoint(nowhere->GetTransform(), false);
    ASSERT_TRUE(RunUntil([&] { return !feeder->Enabled(); }, 5.0f)) << "stands by where it is";
    // The test's premise: had the walk not been given up, the delivery below would prove nothing.
    ASSERT_TRUE(feeder->IsWalkGivenUp());

    feeder->StartTemporaryHireSession();
    // Food in the trough takes a walk to the shelf and another to the enclosure, so a given-up
    // mark that stuck to either would run into the time limit.
    EXPECT_TRUE(RunUntil([&] { return zoo->FoodContainer()->Count() == 2; }, 30.0f));
}

using Cleaners = StaffScene;

// Seven pieces and a hand of 5 make trips of 5 and 2. The claim is free again as soon as the first
// five are in hand, so the enclosure is not held during the walk to the bin.
TEST_F(Cleaners, TakeSevenPooInTwoTrips) {
    ZooSite* zoo = PlaceZoo(1, 1);
    for (int i = 0; i < 7; ++i) DropPoo(*zoo);
    StaffSite* room = PlaceRoom(StaffType::CleanPoo, 1, {0, 0, -16});
    Walkable();
    CleanPooStaffController* cleaner = StaffOf<CleanPooStaffController>(room).front();

    ASSERT_TRUE(
        RunUntil([&] { return cleaner->State() == CleanPooStaffStateType::DiscardHand; }, 20.0f));
    EXPECT_EQ(cleaner->ItemContainer()->Count(), 5);
    EXPECT_EQ(zoo->PooContainer()->Count(), 2);
    EXPECT_FALSE(*zoo->CleanPooTaskAssigned) << "left as the poo is picked up";

    ASSERT_TRUE(RunUntil([&] { return zoo->PooContainer()->IsEmpty(); }, 40.0f));
    // The enclosure is empty once the last two are picked up, but the trip ends at the bin, so the
    // hand is awaited before the tally is read.
    ASSERT_TRUE(RunUntil([&] { return cleaner->ItemContainer()->IsEmpty(); }, 20.0f));
    EXPECT_EQ(RunTally::Get("cleanTrips"), 2);
}

TEST_F(Cleaners, WanderBetweenIdlePointsWhileThereIsNoPoo) {
    PlaceZoo(1, 1);
    StaffSite* room = PlaceRoom(StaffType::CleanPoo, 1, {0, 0, -16});
    Walkable();
    CleanPooStaffController* cleaner = StaffOf<CleanPooStaffController>(room).front();
    // Takes in a destination only when it lies more than 0.1 from the last one, so a goal that
    // stands for many frames counts once.
    std::vector<glm::vec3> destinations;
    for (int frame = 0; frame < 60 * 20; ++frame) {
        const glm::vec3 at = cleaner->Agent()->Destination();
        if (destinations.empty() || glm::distance(destinations.back(), at) > 0.1f)
            destinations.push_back(at);
        app.Frame();
    }
    EXPECT_EQ(cleaner->State(), CleanPooStaffStateType::Idle);
    // A stay of 3 s leaves room for about six draws in 20 s, but a draw may repeat the current
    // point and then adds no entry, so only two are asked for.
    EXPECT_GE(destinations.size(), 2u) << "a new idle point every 3 s, drawn among two";
}

// Four cleaners making for the one bin at once, each with poo in hand: they take turns at its
// stop point and every hand ends empty.
TEST_F(Rooms, CleanersCarryingPooToOneBinAllEmptyTheirHands) {
    // PlaceRoom writes the count straight into the record, so four members are expected although
    // the room's MaxStaffCount is 3.
    StaffSite* room = PlaceRoom(StaffType::CleanPoo, 4, {0, 0, -16});
    ASSERT_NE(room, nullptr);
    Walkable();
    const std::vector<CleanPooStaffController*> cleaners = StaffOf<CleanPooStaffController>(room);
    ASSERT_EQ(cleaners.size(), 4u);
    Seconds(0.5f);
    for (CleanPooStaffController* cleaner : cleaners) {
        // There is no enclosure here: the poo is put in hand and the state set directly, so all
        // four set out together.
        Item* poo = assets->Instantiate("items/Poo")->GetComponent<Item>();
        ASSERT_TRUE(cleaner->ItemContainer()->AddItem(poo, ItemMoveOption::Instant()));
        cleaner->Machine()->ChangeState(CleanPooStaffStateType::DiscardHand);
    }
    auto emptied = [&] {
        int count = 0;
        for (CleanPooStaffController* cleaner : cleaners)
            count += cleaner->ItemContainer()->IsEmpty() ? 1 : 0;
        return count;
    };
    // Stops as soon as all four hands are empty, or after 900 frames, which is 15 s.
    for (int frame = 0; frame < 60 * 15 && emptied() < 4; ++frame) app.Frame();
    EXPECT_EQ(emptied(), 4) << "some stayed circling the bin";
    EXPECT_EQ(RunTally::Get("cleanTrips"), 4);
}

}  // namespace
}  // namespace StaffTest
