/*
 * Follows chickens from egg to meat, both in a complete run and on their own. A run lays eggs on a
 * timer, gives each a free nest id, and frees that id when the chicken is taken. The run tests
 * advance simulated time and compare the ids, the occupancy mask and the item container. The
 * wandering tests skip the run: they initialize one chicken with hand-made points and step its
 * cycles directly. Simulated time drives it all, so the waits are chosen to fall just past a
 * timer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "game/animation/ProceduralAnimator.h"
#include "game/persistence/ProductionSiteStateData.h"
#include "game/sites/ChickenMeatProductionSite.h"
#include "game/sites/PolymorphChicken.h"
#include "game/sites/ProductionFixture.h"

namespace {

using Faunel::Data::ChickenProductionSiteStateData;
using ProductionTest::ChickenID;
using ProductionTest::LayingInterval;

// The shipped chicken template hatches after this long.
constexpr float HatchTime = 3.0f;

class ChickenRun : public ProductionTest::Scene {
protected:
    ChickenProductionSiteStateData* record = nullptr;

    // The purchase record has to exist before the site is placed, because the run is built on it.
    // The pointer is kept so that a test can change the upgrade level later.
    ChickenMeatProductionSite* PlaceRun(int id = ChickenID) {
        record = &Bought<ChickenProductionSiteStateData>(ItemType::ChickenMeat, id);
        return Place<ChickenMeatProductionSite>("sites/ChickenRun", id);
    }
    static std::vector<PolymorphChicken*> Chickens(ChickenMeatProductionSite* run) {
        std::vector<PolymorphChicken*> found;
        // Searches only below the run's own chicken node, so a chicken carried away is no longer
        // found here.
        run->GetTransform()->Find("Working/Chickens")->GetComponentsInChildren(found, true);
        return found;
    }
    static PolymorphChicken* ChickenWithId(ChickenMeatProductionSite* run, int id) {
        for (PolymorphChicken* chicken : Chickens(run))
            if (chicken->ID() == id) return chicken;
        // Null means that no chicken in the run holds this id, which is a normal result for a
        // freed nest.
        return nullptr;
    }
    static std::vector<int> Ids(ChickenMeatProductionSite* run) {
        std::vector<int> ids;
        for (PolymorphChicken* chicken : Chickens(run)) ids.push_back(chicken->ID());
        return ids;
    }
    static bool Shows(PolymorphChicken* chicken, const char* root) {
        return chicken->GetTransform()->Find(root)->GetGameObject()->ActiveSelf();
    }
};

TEST_F(ChickenRun, EggsTakeTheHighestFreeIdAndNeverMoreThanTheLimit) {
    ChickenMeatProductionSite* run = PlaceRun();
    ASSERT_TRUE(run->IsRegistered());
    EXPECT_EQ(run->ProductionLimit(), 3);
    EXPECT_EQ(run->ItemContainer()->Capacity(), 3);
    // The first egg is laid as the run starts working.
    EXPECT_EQ(Ids(run), (std::vector<int>{2}));
    // The extra 0.1 s puts the check just after the timer fires. The offset carries over, so the
    // next wait needs only one full interval.
    Seconds(LayingInterval + 0.1f);
    EXPECT_EQ(Ids(run), (std::vector<int>{2, 1}));
    Seconds(LayingInterval);
    EXPECT_EQ(Ids(run), (std::vector<int>{2, 1, 0}));
    // Each id owns one bit of the mask: ids 0, 1 and 2 together give 0b111.
    EXPECT_EQ(run->OccupiedIDs().Value(), 0b111);
    // Three more intervals pass with every place taken, and no further egg may appear.
    Seconds(3 * LayingInterval);
    EXPECT_EQ(run->ChickenCount(), 3);
    EXPECT_EQ(Chickens(run).size(), 3u);

    ItemContainer* hands = MakeHands();
    PolymorphChicken* middle = ChickenWithId(run, 1);
    ASSERT_TRUE(Take(hands, middle->PickupableItem()));
    EXPECT_EQ(run->ChickenCount(), 2);
    // Taking the chicken clears its bit at once, leaving ids 0 and 2.
    EXPECT_EQ(run->OccupiedIDs().Value(), 0b101);
    EXPECT_EQ(ChickenSounds(), 1);
    Seconds(LayingInterval + 0.1f);
    EXPECT_EQ(run->ChickenCount(), 3);
    EXPECT_EQ(run->OccupiedIDs().Value(), 0b111);
    ASSERT_NE(ChickenWithId(run, 1), nullptr);
    // The old chicken still exists in the hands, so comparing pointers shows that this is a new
    // one under the same id.
    EXPECT_NE(ChickenWithId(run, 1), middle) << "the new egg took the freed id";
}

TEST_F(ChickenRun, AnEggHatchesOnItsNestIntoAChickenThatTurnsIntoMeatWhenTaken) {
    ChickenMeatProductionSite* run = PlaceRun();
    // One frame is enough, since the first egg does not wait for the laying interval.
    Frames(1);
    PolymorphChicken* chicken = ChickenWithId(run, 2);
    ASSERT_NE(chicken, nullptr);
    const glm::vec3 nest = run->GetTransform()->Find("Working/Nests/Nest2/Egg")->Position();
    EXPECT_LT(glm::distance(chicken->GetTransform()->Position(), nest), 1e-4f);
    EXPECT_EQ(chicken->CurrentState(), PolymorphChicken::State::Egg);
    EXPECT_TRUE(Shows(chicken, "Egg"));
    EXPECT_FALSE(Shows(chicken, "Chicken"));
    EXPECT_FALSE(Shows(chicken, "Model"));
    // An egg takes up a nest but cannot be picked up and is not yet in the run's container;
    // hatching changes both.
    EXPECT_FALSE(chicken->PickupableItem()->IsPickupable());
    EXPECT_EQ(run->ItemContainer()->Count(), 0);

    Seconds(HatchTime + 0.1f);
    EXPECT_EQ(chicken->CurrentState(), PolymorphChicken::State::Chicken);
    EXPECT_TRUE(Shows(chicken, "Chicken"));
    EXPECT_FALSE(Shows(chicken, "Egg"));
    // Checked 0.1 s after hatching, while the chicken is still growing to full size. Half a second
    // later the scale must be exactly 1.
    EXPECT_LT(chicken->GetTransform()->Find("Chicken")->LocalScale().x, 1.0f) << "it pops out";
    EXPECT_TRUE(chicken->PickupableItem()->IsPickupable());
    EXPECT_EQ(run->ItemContainer()->Count(), 1);
    Seconds(0.5f);
    EXPECT_EQ(chicken->GetTransform()->Find("Chicken")->LocalScale(), glm::vec3(1.0f));
    EXPECT_GT(glm::distance(chicken->GetTransform()->Position(), nest), 0.05f) << "it wanders off";

    ItemContainer* hands = MakeHands();
    ASSERT_TRUE(Take(hands, chicken->PickupableItem()));
    // The change to meat happens as part of the take itself, before any frame runs.
    EXPECT_EQ(chicken->CurrentState(), PolymorphChicken::State::ChickenMeat);
    EXPECT_TRUE(Shows(chicken, "Model"));
    EXPECT_FALSE(Shows(chicken, "Chicken"));
    EXPECT_TRUE(Shows(chicken, "PoofFX"));
    EXPECT_FALSE(chicken->PickupableItem()->IsPickupable());
    // The wandering tweens must be stopped here, or they would go on moving the chicken while it
    // is carried.
    EXPECT_FALSE(Tweens::IsTweening(chicken));
    Seconds(1.0f);
    // After a second the item has settled under the first slot of the hands.
    EXPECT_EQ(chicken->GetTransform()->Parent()->GetGameObject()->Name(), "Slot0");
    EXPECT_EQ(chicken->PickupableItem()->Type(), ItemType::ChickenMeat);
    EXPECT_EQ(run->ItemContainer()->Count(), 0);
    // A hen in the hands does not walk back to the yard.
    const glm::vec3 carried = chicken->GetTransform()->LocalPosition();
    // Long enough for a leftover wander cycle to show. The local position is compared because the
    // chicken should stay fixed relative to its slot.
    Seconds(8.0f);
    EXPECT_EQ(chicken->GetTransform()->LocalPosition(), carried);
    EXPECT_EQ(chicken->CurrentState(), PolymorphChicken::State::ChickenMeat);
}

TEST_F(ChickenRun, AnUpgradeShortensTheLayingInterval) {
    ChickenMeatProductionSite* run = PlaceRun();
    EXPECT_FLOAT_EQ(run->ProductionInterval(), LayingInterval);
    record->ProductionIntervalUpgradeState.CurrentUpgradeLevel = 1;
    // The level was written straight into the record, so the run has to be told before it works
    // out the interval again.
    record->NotifyStateChange();
    EXPECT_FLOAT_EQ(run->ProductionInterval(), ProductionTest::UpgradedLayingInterval);
    // The egg already waited for goes by the old interval; the one after by the new.
    Seconds(LayingInterval + 0.1f);
    // One egg from the start plus the one already being timed makes two; the third must come after
    // only the shorter interval.
    EXPECT_EQ(run->ChickenCount(), 2);
    Seconds(ProductionTest::UpgradedLayingInterval);
    EXPECT_EQ(run->ChickenCount(), 3);
}

struct LimitCase {
    const char* name;
    int id;
    int expectedLimit;
    // Text the log must contain; an empty string means that nothing at all may be logged.
    const char* expectedLine;
};

class ChickenRunLimits : public ChickenRun, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(ChickenRunLimits, LaysUpToTheLimitItHasPlacesFor) {
    const LimitCase& c = GetParam();
    // Capturing starts before the run is placed, so that messages logged while it is set up are
    // included.
    Log::Capture log;
    ChickenMeatProductionSite* run = PlaceRun(c.id);
    // Twelve intervals would allow more eggs than the largest expected limit of 8, so a run that
    // ignored its limit would be caught.
    Seconds(12 * LayingInterval);
    EXPECT_EQ(run->ProductionLimit(), c.expectedLimit);
    EXPECT_EQ(run->ChickenCount(), c.expectedLimit);
    EXPECT_EQ(static_cast<int>(Chickens(run).size()), c.expectedLimit);
    if (c.expectedLine[0] != '\0')
        EXPECT_TRUE(log.Contains(c.expectedLine)) << ::testing::PrintToString(log.Lines());
    else
        EXPECT_TRUE(log.Lines().empty()) << ::testing::PrintToString(log.Lines());
}

// The crowded run asks for 10 chickens but has 8 places, so the smaller number wins and the
// mismatch is logged. A limit of zero is valid and stays silent.
INSTANTIATE_TEST_SUITE_P(
    Sites, ChickenRunLimits,
    ::testing::Values(LimitCase{"NoLimitLaysNothing", ProductionTest::BarrenRunID, 0, ""},
                      LimitCase{"MoreThanItsPlaces", ProductionTest::CrowdedRunID, 8,
                                "has 8 chicken places in animalSiteConfigs for 10"}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

// A chicken on its own, wandering between the given points.
class WanderingChicken : public ProductionTest::Scene {
protected:
    PolymorphChicken* chicken = nullptr;
    std::vector<Ref<::Transform>> points;

    void Hatch(int pointCount) {
        for (int i = 0; i < pointCount; ++i) {
            GameObject* point = GameObject::Create("Point" + std::to_string(i));
            // The points stand at x = 3, 6 and so on, each turned 90 degrees further than the
            // last, so position and facing can be told apart.
            point->GetTransform()->SetPosition({3.0f * static_cast<float>(i + 1), 0.0f, 1.0f});
            point->GetTransform()->SetRotation(Transform::EulerToQuat({0.0f, 90.0f * i, 0.0f}));
            points.emplace_back(point->GetTransform());
        }
        GameObject* root = GameObject::Create("Yard");
        GameObject* nest = GameObject::Create("Nest");
        GameObject* object = assets->Instantiate("items/ChickenMeat");
        chicken = object->GetComponent<PolymorphChicken>();
        // Both durations are set before Initialize, which starts the egg's timer.
        ASSERT_TRUE(ProductionTest::SetField(*chicken, "eggHatchDuration", 0.1f));
        // Long cycles: the test moves the chicken on by hand.
        ASSERT_TRUE(ProductionTest::SetField(*chicken, "wanderCycleDuration", 1000.0f));
        chicken->Initialize(0, root->GetTransform(), nest->GetTransform(), points, nullptr,
                            nullptr);
        // Twice the shortened hatching time, so the chicken is out and has chosen its first point.
        Seconds(0.2f);
        ASSERT_EQ(chicken->CurrentState(), PolymorphChicken::State::Chicken);
    }
};

TEST_F(WanderingChicken, WithTwoPointsItAlternatesBetweenThem) {
    Hatch(2);
    // Starts with the point chosen on hatching, so the list holds five entries after four steps.
    std::vector<int> visited{chicken->CurrentIdlePointIndex()};
    for (int i = 0; i < 4; ++i) {
        chicken->NextWanderCycle();
        visited.push_back(chicken->CurrentIdlePointIndex());
    }
    EXPECT_EQ(visited, (std::vector<int>{1, 0, 1, 0, 1}));
}

TEST_F(WanderingChicken, WithOnePointItWalksThereFacesItsWayAndEats) {
    Hatch(1);
    EXPECT_EQ(chicken->CurrentIdlePointIndex(), 0);
    Seconds(4.0f);  // a turn, 3.2 m at 2 m/s, a turn, 1 s and the meal
    ::Transform* body = chicken->GetTransform();
    // The nest is at the origin and the point at (3, 0, 1), about 3.16 m away, or roughly 1.6 s of
    // walking.
    EXPECT_LT(glm::distance(body->Position(), points[0]->Position()), 1e-3f);
    const glm::vec3 facing = body->Rotation() * glm::vec3(0, 0, 1);
    // A dot product above 0.999 allows the facing to be off by less than three degrees.
    EXPECT_GT(glm::dot(facing, points[0]->Rotation() * glm::vec3(0, 0, 1)), 0.999f);
    auto* animator = chicken->GetComponent<ProceduralAnimator>();
    EXPECT_EQ(animator->CurrentMove(), ProceduralAnimator::Move::Eat);

    // With a single point there is no other to move on to, so the next cycle must choose index 0
    // again and not run past the list.
    chicken->NextWanderCycle();
    EXPECT_EQ(chicken->CurrentIdlePointIndex(), 0);
}

TEST_F(WanderingChicken, WalksAtTwoMetresASecond) {
    Hatch(1);
    Seconds(0.3f);  // past the turn towards the point, 3.2 m away
    const glm::vec3 from = chicken->GetTransform()->Position();
    Seconds(0.5f);
    // Half a second at 2 m/s should cover 1 m, give or take 4 cm. The point is still ahead at that
    // time, so the walk has not ended early.
    EXPECT_NEAR(glm::distance(chicken->GetTransform()->Position(), from),
                0.5f * PolymorphChicken::WalkSpeed, 0.04f);
    EXPECT_EQ(chicken->GetComponent<ProceduralAnimator>()->CurrentMove(),
              ProceduralAnimator::Move::Walk);
}

TEST_F(ChickenRun, AChickenMadeOutsideARunIsMeatFromTheStart) {
    GameObject* object = assets->Instantiate("items/ChickenMeat");
    auto* chicken = object->GetComponent<PolymorphChicken>();
    // Nobody called Initialize, so waiting past the hatching time shows that no egg timer was
    // started by mere creation.
    Seconds(HatchTime + 1.0f);
    EXPECT_EQ(chicken->CurrentState(), PolymorphChicken::State::ChickenMeat);
    EXPECT_TRUE(Shows(chicken, "Model"));
    EXPECT_FALSE(Shows(chicken, "Egg"));
    EXPECT_FALSE(Shows(chicken, "Chicken"));
    EXPECT_FALSE(chicken->PickupableItem()->IsPickupable());
}

TEST_F(ChickenRun, DestroyingTheRunWithChickensAboutLeavesNothingRunning) {
    ChickenMeatProductionSite* run = PlaceRun();
    // By now both eggs have been laid and hatched, so the run is destroyed with its laying timer
    // and its chickens' movement active.
    Seconds(LayingInterval + HatchTime + 0.5f);
    ASSERT_EQ(run->ChickenCount(), 2);
    Object::Destroy(run->GetGameObject());
    // Runs past the moment the next egg would have been laid, so a timer that outlived the run
    // would get its chance to fire.
    Seconds(LayingInterval + 1.0f);
    // KillAll returning 0 shows that no tween survived its chicken.
    EXPECT_EQ(Tweens::KillAll(), 0);
}

}  // namespace
