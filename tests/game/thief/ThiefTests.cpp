/*
 * Plays thefts frame by frame: a test makes the place walkable, stocks the checkout or the zoo,
 * sends a thief and steps time to just past one of the thief's durations before it looks at the
 * loot. The order matters, because the thief takes what it finds once it arrives, so the stock has
 * to be there first. Catches come from standing the keeper or a guard on the thief, and the
 * outcome is read from the containers, the player's money and the RunTally counters. A thief that
 * may vanish during a test is held in a Ref, which reads null once the object is destroyed.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "game/flow/ThiefSchedule.h"
#include "game/items/AnimalAsItem.h"
#include "game/thief/ThiefFixture.h"

namespace ThiefTest {
namespace {

// The take is capped at 20 bills, so 25 leaves 25 - 20 = 5. The tally counts the theft, not the
// bills, and therefore stands at 1.
TEST_F(Heist, ACheckoutHolding25BillsLoses20AndKeeps5) {
    Walkable();
    FillCheckout(25);
    MoneyThiefController* thief = SendMoneyThief();
    ASSERT_NE(thief, nullptr);
    Seconds(ThiefController::CameraWatchDuration + 0.1f);
    EXPECT_EQ(HandCount(thief), 20);
    EXPECT_EQ(checkout->MoneyItemContainer()->Count(), 5);
    EXPECT_EQ(RunTally::Get("thefts"), 1);
}

// Finding nothing does not end a money thief: it keeps running and becomes catchable on the usual
// schedule. The animal thief differs, as it removes itself when there is nothing to take.
TEST_F(Heist, AThiefOfAnEmptyCheckoutRunsEmptyHandedAndCountsNoTheft) {
    Walkable();
    MoneyThiefController* thief = SendMoneyThief();
    ASSERT_NE(thief, nullptr);
    Seconds(ThiefController::UncatchableDuration + 0.2f);
    EXPECT_EQ(HandCount(thief), 0);
    EXPECT_TRUE(thief->IsCatchable());
    EXPECT_EQ(RunTally::Get("thefts"), 0);
}

TEST_F(Heist, ForTheFirstFourSecondsTheStickIsHiddenAndTheThiefCannotBeCaught) {
    Walkable();
    FillCheckout(5);
    Ref<MoneyThiefController> thief = SendMoneyThief();
    ASSERT_TRUE(thief.Get());
    Frames(1);
    EXPECT_FALSE(Input::IsJoystickVisible());
    // The keeper stands on the thief all along; only the sensor's waking lets the touch count.
    EXPECT_FALSE(StayOn(thief.Get(), ThiefController::UncatchableDuration - 0.2f,
                        [&] { return thief->IsCaught(); }));
    EXPECT_FALSE(Input::IsJoystickVisible());
    EXPECT_FALSE(keeper->IsInThiefMode());
    // The first stay stopped 0.2 s short of the waking, so these 0.5 s span it. The Ref is tested
    // before it is used because the thief can be destroyed while the keeper stands on it.
    EXPECT_TRUE(StayOn(thief.Get(), 0.5f, [&] { return thief.Get() && thief->IsCaught(); }));
    EXPECT_TRUE(Input::IsJoystickVisible());
    EXPECT_TRUE(keeper->IsInThiefMode());
}

TEST_F(Heist, OnlyTheFirstTouchCounts) {
    Walkable();
    FillCheckout(5);
    Ref<MoneyThiefController> thief = SendMoneyThief();
    Seconds(ThiefController::UncatchableDuration + 0.2f);
    ASSERT_TRUE(thief.Get() && thief->IsCatchable());
    keeper->GetTransform()->SetPosition(thief->GetTransform()->Position());
    Frames(1);
    ASSERT_TRUE(thief->IsCaught());
    EXPECT_TRUE(keeper->IsGameControlled) << "the keeper's catch is playing";
    // The guard arrives only after the keeper's catch has begun, so its touch is the second one
    // and must be ignored.
    TestCatcher* guard = PlaceCatcher(thief->GetTransform()->Position());
    Frames(2);
    EXPECT_EQ(guard->Catches, 0);
    // Calling the handler directly bypasses the touch sensor, which shows that the thief itself
    // remembers being caught.
    thief->OnCatched(guard);
    EXPECT_EQ(guard->Catches, 0) << "a second catch by hand does nothing either";
    EXPECT_EQ(RunTally::Get("thievesCaught"), 1);
}

// The keeper pays itself what each bill holds; a guard is handed every bill and credits them as
// it will.
TEST_F(Heist, ACaughtMoneyThiefsBillsComeBackToTheirCatcher) {
    Walkable();
    FillCheckout(25);
    Ref<MoneyThiefController> thief = SendMoneyThief();
    Seconds(ThiefController::CameraWatchDuration + 0.1f);
    ASSERT_EQ(HandCount(thief.Get()), 20);
    int held = 0;
    // Every bill gets a different amount, 1 to 20, which adds up to 210. A bill lost, paid twice
    // or paid at a flat rate would change that sum. The amounts are written after the theft, so
    // the payout has to read them from the carried bills.
    for (int i = 0; i < 20; ++i) {
        Item* item = nullptr;
        ASSERT_TRUE(thief->ItemContainer()->GetItemAt(i, item));
        static_cast<MoneyItem*>(item)->HoldingAmount = i + 1;
        held += i + 1;
    }
    const int before = Data().Money;
    // Eight seconds is a limit, not a wait: the stay ends as soon as the thief is gone. Its result
    // is dropped because the next assertion checks the same thing.
    StayOn(thief.Get(), 8.0f, [&] { return !thief.Get(); });
    ASSERT_FALSE(thief.Get()) << "a caught thief is gone once its loot is handed back";
    Seconds(1.0f);
    EXPECT_EQ(Data().Money - before, held);
    EXPECT_EQ(checkout->MoneyItemContainer()->Count(), 5);
    EXPECT_FALSE(keeper->IsInThiefMode());
    EXPECT_FALSE(keeper->IsGameControlled);

    // The keeper goes back to its own place so that it does not touch the second thief first and
    // take the catch from the guard.
    keeper->GetTransform()->SetPosition(KeeperPosition);
    FillCheckout(20);
    Ref<MoneyThiefController> second = SendMoneyThief();
    Seconds(ThiefController::UncatchableDuration + 0.2f);
    TestCatcher* guard = PlaceCatcher(second->GetTransform()->Position());
    Frames(1);
    EXPECT_EQ(guard->Catches, 1);
    // The bills are handed over after the splash and the collect delay, not at the touch, so both
    // durations must pass before the guard's count is read.
    Seconds(MoneyThiefController::SplashDuration + MoneyThiefController::CollectDelay + 0.2f);
    EXPECT_EQ(guard->BillsHanded, 20);
    EXPECT_FALSE(second.Get());
}

TEST_F(Heist, AnEscapedThiefTakesItsLootAndClearsTheActiveThief) {
    Walkable();
    FillCheckout(25);
    const int money = Data().Money;
    // This thief does not come from TrySpawnThief, so the test enters it as the active one by
    // hand. That gives the escape something to clear, and the null check below something to prove.
    MoneyThiefController* sent = SendMoneyThief();
    Ref<MoneyThiefController> thief = sent;
    *manager->CurrentActiveThief = sent->GetGameObject();
    Seconds(ThiefController::UncatchableDuration + 0.2f);
    ASSERT_TRUE(keeper->IsInThiefMode());
    EXPECT_TRUE(RunUntil([&] { return !thief.Get(); }, 15.0f)) << "it reached its escape point";
    EXPECT_EQ(manager->ActiveThief(), nullptr);
    EXPECT_FALSE(keeper->IsInThiefMode());
    EXPECT_TRUE(Input::IsJoystickVisible());
    EXPECT_EQ(Data().Money, money);
    EXPECT_EQ(checkout->MoneyItemContainer()->Count(), 5);
    EXPECT_EQ(RunTally::Get("thievesCaught"), 0);
}

TEST_F(Heist, AnAnimalThiefCarriesTheLastAddedAnimalOff) {
    ZooSite* zoo = PlaceZoo(2);
    Walkable();
    Ref<AnimalThiefController> thief = SendAnimalThief(zoo);
    Seconds(ThiefController::CameraWatchDuration + 0.1f);
    EXPECT_EQ(zoo->AnimalCount(), 1);
    // The live enclosure and its saved record must drop together, or a reload would bring the
    // stolen animal back.
    EXPECT_EQ(Record().AnimalCount, 1);
    ASSERT_EQ(HandCount(thief.Get()), 1);
    Item* carried = nullptr;
    ASSERT_TRUE(thief->ItemContainer()->GetItemAt(0, carried));
    EXPECT_NE(dynamic_cast<AnimalAsItem*>(carried), nullptr);
    EXPECT_EQ(RunTally::Get("thefts"), 1);
}

// The enclosure with two lions of three loses one; meanwhile the player may buy animals back.
struct ReturnCase {
    // How many animals are added while the thief still carries the stolen one.
    int BoughtMeanwhile;
    // The count expected once the caught thief has gone, in the enclosure and in its record alike.
    int CountAfterCatch;
};
class AnimalReturn : public Heist, public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(AnimalReturn, TheAnimalComesBackOnlyIfTheEnclosureHasRoom) {
    ZooSite* zoo = PlaceZoo(2);
    Walkable();
    Ref<AnimalThiefController> thief = SendAnimalThief(zoo);
    Seconds(ThiefController::UncatchableDuration + 0.2f);
    ASSERT_EQ(zoo->AnimalCount(), 1);
    // Each purchase must succeed, which shows that no place is reserved for the stolen animal.
    for (int i = 0; i < GetParam().BoughtMeanwhile; ++i) ASSERT_TRUE(zoo->AddAnimalAtRuntime());
    TestCatcher* guard = PlaceCatcher(thief->GetTransform()->Position());
    Frames(1);
    ASSERT_EQ(guard->Catches, 1);
    EXPECT_TRUE(RunUntil([&] { return !thief.Get(); }, 3.0f));
    EXPECT_EQ(zoo->AnimalCount(), GetParam().CountAfterCatch);
    EXPECT_EQ(Record().AnimalCount, GetParam().CountAfterCatch);
}

// The theft leaves one lion. With nothing bought the return makes 1 + 1 = 2, and with one bought 2
// + 1 = 3. With two bought the enclosure is already full at 3, so the carried animal is not added.
INSTANTIATE_TEST_SUITE_P(Room, AnimalReturn,
                         ::testing::Values(ReturnCase{0, 2}, ReturnCase{1, 3}, ReturnCase{2, 3}));

TEST_F(Heist, AnAnimalThiefWithNothingToTakeRemovesItselfAndGivesTheStickBack) {
    ZooSite* zoo = PlaceZoo(0);
    Walkable();
    Ref<AnimalThiefController> thief = SendAnimalThief(zoo);
    Seconds(ThiefController::CameraWatchDuration + 0.1f);
    EXPECT_FALSE(thief.Get());
    EXPECT_TRUE(Input::IsJoystickVisible());
    EXPECT_EQ(RunTally::Get("thefts"), 0);
}

// The schedule sends the thief of what can be stolen: never the last animal of the zoo.
TEST_F(Heist, TheScheduleNeverSendsAThiefForTheLastAnimal) {
    ZooSite* zoo = PlaceZoo(1);
    Walkable();
    // The checkout is left unfilled, so neither kind of thief has a target. Several attempts make
    // a null result more than a matter of one try.
    for (int attempt = 0; attempt < 8; ++attempt) {
        manager->TrySpawnThief();
        EXPECT_EQ(manager->ActiveThief(), nullptr);
    }
    EXPECT_EQ(zoo->AnimalCount(), 1);
}

TEST_F(Heist, TheScheduleSendsTheThiefOfWhatCanBeStolen) {
    ZooSite* zoo = PlaceZoo(2);
    Walkable();
    manager->TrySpawnThief();
    GameObject* thief = manager->ActiveThief();
    ASSERT_NE(thief, nullptr);
    auto* animalThief = thief->GetComponent<AnimalThiefController>();
    ASSERT_NE(animalThief, nullptr);
    EXPECT_EQ(animalThief->ZooSite(), zoo);
    manager->TrySpawnThief();
    EXPECT_EQ(manager->ActiveThief(), thief) << "one thief at a time";
    Seconds(ThiefController::CameraWatchDuration + 0.1f);
    EXPECT_EQ(zoo->AnimalCount(), 1);
    // The schedule sends nobody while a thief is active, so the first has to leave before the
    // second half can start.
    RunUntil([&] { return !manager->ActiveThief(); }, 20.0f);

    // With one animal left the zoo is no longer a target, which leaves the checkout's bills as the
    // thing to steal.
    FillCheckout(3);
    manager->TrySpawnThief();
    ASSERT_NE(manager->ActiveThief(), nullptr);
    EXPECT_NE(manager->ActiveThief()->GetComponent<MoneyThiefController>(), nullptr)
        << "the last lion stays, the money goes";
}

}  // namespace
}  // namespace ThiefTest
