/*
 * Steps lions through a simulated enclosure frame by frame and checks their hunger cycle, their
 * poo and their idle wandering. A test places a zoo through the shared fixture, runs frames until
 * a state shows up or a time limit passes, and then reads the outcome from the site's containers,
 * reserved eat points and thought bubble. The derived fixtures only change durations, so that one
 * behaviour can be watched without the others getting in its way. Frame counts are turned into
 * seconds at 60 frames a second.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "game/zoo/ZooFixture.h"

namespace ZooTest {
namespace {

using Faunel::Animal::HungryState;
using Faunel::Animal::IdleState;

// Every state an animal goes through, the replayed one first.
struct StateLog {
    // The callback captures this, so a log has to stay at the address where it was built; a copy
    // would leave the subscription writing to the old object.
    explicit StateLog(AnimalController& animal)
        : subscription(animal.StateObservable().Subscribe(
              [this](AnimalStateType s) { States.push_back(s); })) {}
    // Searches the whole history, so a state that came and went between two checks still counts.
    bool Saw(AnimalStateType state) const {
        for (AnimalStateType s : States)
            if (s == state) return true;
        return false;
    }
    // Declared before the subscription on purpose: the replayed state is pushed during Subscribe,
    // when this vector must already exist. On destruction the subscription goes first, so no
    // callback reaches a dead vector.
    std::vector<AnimalStateType> States;
    Rx::Disposable subscription;
};

using HungerCycle = Enclosure;

TEST_F(HungerCycle, OneFoodItemFeedsTheFirstAnimalAndSendsTheSecondToItsCage) {
    ZooSite* site = PlaceZoo(2, 2);
    Item* meat = Feed(*site);
    // A Ref turns false once its object is destroyed, which a raw pointer cannot show; the end of
    // the test relies on that.
    Ref<Item> firstMeat = meat;
    StateLog first(*site->GetAnimal(0));
    StateLog second(*site->GetAnimal(1));

    // Both lions run out of stamina on the same frame.
    ASSERT_TRUE(RunUntil([&] { return StateOf(*site, 0) != AnimalStateType::Idle; }, 6.0f));
    EXPECT_EQ(StateOf(*site, 0), AnimalStateType::Eat);
    EXPECT_EQ(StateOf(*site, 1), AnimalStateType::PreHungry) << "the only item is taken";
    EXPECT_EQ(site->ReservedEatPointCount(), 1);

    // Food arriving while the second is on its way to the cage makes it turn round at once.
    Ref<Item> secondMeat = Feed(*site);
    Frames(2);  // containers report their state on the next frame
    EXPECT_EQ(StateOf(*site, 1), AnimalStateType::Eat);

    // Both eat their own item; the first never headed for the cage, the second never hid.
    ASSERT_TRUE(RunUntil(
        [&] {
            return StateOf(*site, 0) == AnimalStateType::Idle &&
                   StateOf(*site, 1) == AnimalStateType::Idle;
        },
        10.0f));
    EXPECT_FALSE(first.Saw(AnimalStateType::PreHungry));
    EXPECT_FALSE(second.Saw(AnimalStateType::Hungry));
    // Half a second of extra frames lets the eaten items be destroyed and the reservations be
    // released before both are checked.
    Frames(30);
    EXPECT_FALSE(firstMeat) << "eaten items are destroyed";
    EXPECT_FALSE(secondMeat);
    EXPECT_EQ(site->FoodContainer()->Count(), 0);
    EXPECT_EQ(site->ReservedEatPointCount(), 0);
}

TEST_F(HungerCycle, AHungryAnimalGoesToEatWithinTwoSecondsOfFoodArriving) {
    ZooSite* site = PlaceZoo(1);
    ASSERT_TRUE(RunUntil([&] { return StateOf(*site, 0) == AnimalStateType::Hungry; }, 20.0f));
    EXPECT_TRUE(site->IsAllAnimalHungry());
    Frames(70);  // the bubble's fade
    EXPECT_TRUE(site->CageThoughtBubble()->IsVisible()) << "the cage asks for food";
    EXPECT_TRUE(site->CageThoughtBubble()->IsQuestionMarkShown());

    Feed(*site);
    // Two seconds plus three frames of slack (0.05 s at 60 frames a second).
    EXPECT_TRUE(RunUntil([&] { return StateOf(*site, 0) == AnimalStateType::Eat; }, 2.05f));
    EXPECT_FALSE(site->CageThoughtBubble()->IsVisible());
}

TEST_F(HungerCycle, FoodArrivingAgainAndAgainSchedulesOneCheck) {
    ZooSite* site = PlaceZoo(1);
    // Taking the item out and putting it back every frame announces food again each time; a
    // check rescheduled on each announcement would keep the lion waiting, most rounds.
    for (int round = 0; round < 6; ++round) {
        ASSERT_TRUE(RunUntil([&] { return StateOf(*site, 0) == AnimalStateType::Hungry; }, 20.0f));
        Item* meat = Feed(*site);
        bool ate = false;
        // 125 frames are about 2.08 s, just over the two seconds a single check may take. A check
        // pushed back by each announcement would still be pending when the loop ends.
        for (int frame = 0; frame < 125 && !ate; ++frame) {
            app.Frame();
            ate = StateOf(*site, 0) == AnimalStateType::Eat;
            // Leaves before the item is taken out again, since the lion now needs it in the trough
            // for its meal.
            if (ate) break;
            Item* taken = nullptr;
            ASSERT_TRUE(site->FoodContainer()->RemoveItemAt(0, taken));
            ASSERT_EQ(taken, meat);
            ASSERT_TRUE(site->FoodContainer()->AddItem(meat, ItemMoveOption::Instant()));
        }
        EXPECT_TRUE(ate) << "round " << round;
        // Waits for the meal to end, so that the next round starts from a fed lion that has to
        // grow hungry again.
        ASSERT_TRUE(RunUntil([&] { return StateOf(*site, 0) == AnimalStateType::Idle; }, 10.0f));
    }
}

TEST_F(HungerCycle, DestroyingAnEatingAnimalFreesItsPointAndLeavesTheFood) {
    ZooSite* site = PlaceZoo(1);
    Item* meat = Feed(*site);
    ASSERT_TRUE(RunUntil([&] { return StateOf(*site, 0) == AnimalStateType::Eat; }, 6.0f));
    int index = -1;
    // The only lion holds the only point on offer, so the lookup has to fail here; after the lion
    // is gone the same call must succeed with index 0.
    EXPECT_FALSE(site->GetAvailableEatPointIndex(index)) << "reserved while it eats";

    Object::Destroy(site->GetAnimal(0)->GetGameObject());
    // Four seconds of frames give a leftover reservation, or a meal that goes on without its
    // animal, time to show.
    Frames(240);
    EXPECT_EQ(site->ReservedEatPointCount(), 0);
    ASSERT_TRUE(site->GetAvailableEatPointIndex(index));
    EXPECT_EQ(index, 0);
    Item* left = nullptr;
    ASSERT_TRUE(site->FoodContainer()->GetItemAt(0, left));
    EXPECT_EQ(left, meat);
}

// Lions that drop poo every 0.3 s.
class Poo : public Enclosure {
protected:
    void ConfigureZoo() override {
        // Equal ends of the range remove the randomness: the interval is 0.3 s every time.
        for (AnimalConfig& animal : animals) animal.PooReleaseDurationMinMax = {0.3f, 0.3f};
    }
    // Empties the container by taking items out until RemoveItem reports that none is left. Each
    // item leaves the container before its object is destroyed, so the container is not left
    // holding a destroyed item.
    void ClearPoo(ZooSite& site) {
        Item* poo = nullptr;
        while (site.PooContainer()->RemoveItem(poo)) Object::Destroy(poo->GetGameObject());
    }
};

TEST_F(Poo, NoneFallsOnTheWayToTheCageInItOrSoonAfterLeavingIt) {
    ZooSite* site = PlaceZoo(1);
    ASSERT_TRUE(RunUntil([&] { return site->PooContainer()->Count() > 0; }, 2.0f))
        << "an idle lion drops poo";
    ASSERT_TRUE(RunUntil([&] { return StateOf(*site, 0) == AnimalStateType::PreHungry; }, 10.0f));
    // Cleared at the moment the walk to the cage begins, so whatever is counted later can only
    // have fallen on the way or inside. It also makes room, because a full container would hide a
    // drop by refusing it.
    ClearPoo(*site);
    ASSERT_TRUE(RunUntil([&] { return StateOf(*site, 0) == AnimalStateType::Hungry; }, 20.0f));
    // Ten drop intervals of 0.3 s, so a lion that still dropped poo in its cage would be noticed.
    Seconds(3.0f);
    EXPECT_EQ(site->PooContainer()->Count(), 0) << "nothing on the way to the cage or in it";

    Feed(*site);
    ASSERT_TRUE(RunUntil([&] { return StateOf(*site, 0) == AnimalStateType::Eat; }, 2.1f));
    int frames = 0;
    ASSERT_TRUE(
        RunUntil([&] { return site->PooContainer()->Count() > 0 || (++frames, false); }, 6.0f));
    const float after = static_cast<float>(frames) / 60.0f;
    // The lower slack of 0.02 s is a little more than one frame (about 0.017 s); the upper slack
    // of 0.1 s is six frames.
    EXPECT_GE(after, AnimalController::PooDelayAfterCage - 0.02f);
    EXPECT_LE(after, AnimalController::PooDelayAfterCage + 0.1f);
}

TEST_F(Poo, AFullContainerTakesNoMore) {
    ZooSite* site = PlaceZoo(1);
    // Fifteen intervals of 0.3 s, meant to be more than the container can take while the lion is
    // still idle.
    Seconds(4.5f);
    EXPECT_TRUE(site->PooContainer()->IsFull());
    EXPECT_EQ(site->PooContainer()->Count(), site->PooContainer()->Capacity());
    // One full container is enough to make the enclosure unsatisfying to visit.
    EXPECT_FALSE(site->CalculateSatisfyingVisitState());
}

// Lions that never tire and set off on a wander every 5 s.
class Wander : public Enclosure, public ::testing::WithParamInterface<int> {
protected:
    void ConfigureZoo() override {
        for (AnimalConfig& animal : animals) {
            // Far longer than the 40 s the test runs, so the lion never leaves its idle state and
            // the cast to IdleState in the loop keeps working.
            animal.StaminaDuration = 1000.0f;
            animal.WanderIdleDurationMinMax = {5.0f, 5.0f};
        }
    }
};

TEST_P(Wander, GoesToAnotherPointEachTimeAndAlternatesBetweenTwo) {
    const int pointCount = GetParam();
    ZooSite* site = PlaceZoo(1, 1, [&](ZooSite& zoo) {
        // Three entries are filled with eating and cage points, but only the first gets idle
        // points, because the single lion uses entry 0.
        std::vector<ZooSite::AnimalSiteConfigEntry> entries(3);
        ::Transform* working = zoo.GetTransform()->Find("Working");
        for (size_t i = 0; i < entries.size(); ++i) {
            const std::string n = std::to_string(i);
            entries[i].EatPoint = working->Find("EatPoints/Eat" + n);
            entries[i].FoodEatPoint = working->Find("Trough/Place" + n);
            entries[i].CagePoint = working->Find("CagePoints/Cage" + n);
        }
        // Takes every fourth idle point: a count of 3 gives Idle0, Idle4 and Idle8.
        for (int p = 0; p < pointCount; ++p)
            entries[0].IdlePoints.emplace_back(
                working->Find("IdlePoints/Idle" + std::to_string(p * 4)));
        SetField(zoo, "animalSiteConfigs", entries);
    });
    AnimalController* lion = site->GetAnimal(0);
    // A fixed seed makes the choice of points the same on each run.
    Random::InitState(11);
    // The point reached at the end of each wander.
    std::vector<int> reached;
    bool wasMoving = false;
    for (int frame = 0; frame < 60 * 40; ++frame) {
        app.Frame();
        auto* idle = dynamic_cast<IdleState*>(lion->StateMachine()->CurrentState());
        ASSERT_NE(idle, nullptr);
        // Moving on the last frame and standing on this one marks an arrival. The index is read at
        // that moment, before the next wander picks another point.
        if (wasMoving && !idle->IsMoving()) {
            const int index = idle->CurrentIdlePointIndex();
            const glm::vec3 at = lion->AnimalTransform()->Position();
            const glm::vec3 point = lion->IdlePoints()[static_cast<size_t>(index)]->Position();
            // Compares x and z only, so a difference in height between the animal and the point
            // does not matter.
            EXPECT_LT(glm::distance(glm::vec2(at.x, at.z), glm::vec2(point.x, point.z)), 0.05f);
            reached.push_back(index);
        }
        wasMoving = idle->IsMoving();
    }
    ASSERT_GE(reached.size(), 5u);
    for (size_t i = 0; i < reached.size(); ++i) {
        if (pointCount == 1) {
            EXPECT_EQ(reached[i], 0);
            continue;
        }
        // The first wander is compared with point 0, which is taken as the starting place. With
        // two points the sequence must therefore run 1, 0, 1, 0.
        const int before = i == 0 ? 0 : reached[i - 1];
        EXPECT_NE(reached[i], before) << "wander " << i;
        if (pointCount == 2) {
            EXPECT_EQ(reached[i], i % 2 == 0 ? 1 : 0) << "wander " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(IdlePoints, Wander, ::testing::Values(1, 2, 3),
                         [](const auto& info) { return std::to_string(info.param) + "Points"; });

// Wanders that start before the last one ended, as with restless animals.
class RestlessWander : public Enclosure {
protected:
    void ConfigureZoo() override {
        for (AnimalConfig& animal : animals) {
            animal.StaminaDuration = 3.0f;
            // A new wander is due after 0.4 s, which can be before the walk to the last point is
            // over.
            animal.WanderIdleDurationMinMax = {0.4f, 0.4f};
        }
    }
};

TEST_F(RestlessWander, ANewWanderTakesOverAndTheAnimalEatsAtItsPoint) {
    ZooSite* site = PlaceZoo(1);
    AnimalController* lion = site->GetAnimal(0);
    ::Transform* eatPoint = nullptr;
    ::Transform* foodPoint = nullptr;
    ASSERT_TRUE(site->GetEatPoint(0, eatPoint, foodPoint));
    // Each meal is eaten where the animal stands at the end of its walk to the trough.
    for (int meal = 0; meal < 12; ++meal) {
        Feed(*site);
        bool ate = false;
        for (int frame = 0; frame < 60 * 15 && !ate; ++frame) {
            app.Frame();
            // With one item fed per meal, an empty trough means this meal has been eaten. The loop
            // stops on that very frame, so the position below is read before the animal can walk
            // off.
            ate = site->FoodContainer()->Count() == 0;
        }
        ASSERT_TRUE(ate) << "meal " << meal;
        const glm::vec3 at = lion->AnimalTransform()->Position();
        EXPECT_LT(glm::distance(glm::vec2(at.x, at.z),
                                glm::vec2(eatPoint->Position().x, eatPoint->Position().z)),
                  0.05f)
            << "meal " << meal << ": an earlier wander still pulls the animal away";
    }
}

}  // namespace
}  // namespace ZooTest
