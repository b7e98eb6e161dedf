/*
 * Checks when an enclosure is worth visiting, what factor it puts on the visit fee, and how visit
 * points are shared out. The published state follows poo and the animals' states, while
 * CanBeVisited also depends on the visitor limit. Reservations and watcher registrations are
 * handles: the site counts a visitor or watcher as long as the handle lives, and ending the handle
 * gives the place back. Several tests hold handles in vectors and let visitors leave by dropping
 * them.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Random.h"
#include "game/zoo/ZooFixture.h"

namespace ZooTest {
namespace {

using Visits = Enclosure;

// The index of a visit point among the enclosure's.
int IndexOf(const ZooSite& site, const ::Transform* point) {
    const ::Transform* points = site.GetTransform()->Find("Working/VisitPoints");
    for (int i = 0; i < points->ChildCount(); ++i)
        if (points->GetChild(i) == point) return i;
    return -1;
}

TEST_F(Visits, AnEnclosureIsWorthVisitingOnlyWhenCleanAndSomeAnimalIsInView) {
    ZooSite* site = PlaceZoo(1);
    std::vector<bool> published;
    Rx::Disposable watching =
        site->SatisfyingVisitStateObservable().Subscribe([&](bool v) { published.push_back(v); });
    // No frame has run since subscribing, so the current state has to arrive with the subscription
    // itself.
    ASSERT_FALSE(published.empty());
    EXPECT_TRUE(published.back()) << "a clean enclosure with an idle lion";

    DropPoo(*site);
    Frames(2);
    EXPECT_TRUE(site->HasPoo());
    EXPECT_FALSE(published.back()) << "one poo spoils the visit";

    Item* poo = nullptr;
    // The poo leaves the container before it is destroyed, so the container is not left holding a
    // dead item.
    ASSERT_TRUE(site->PooContainer()->RemoveItem(poo));
    Object::Destroy(poo->GetGameObject());
    Frames(2);
    EXPECT_TRUE(published.back());

    // The trough is empty, so at the end of its stamina the lion goes to its cage and hides.
    ASSERT_TRUE(RunUntil([&] { return StateOf(*site, 0) == AnimalStateType::Hungry; }, 20.0f));
    EXPECT_FALSE(site->IsSomeAnimalVisible());
    EXPECT_TRUE(site->IsAllAnimalHungry());
    EXPECT_FALSE(published.back()) << "every animal hungry";
}

TEST_F(Visits, WithoutAnimalsThereIsNothingToSee) {
    ZooSite* site = PlaceZoo(0);
    bool latest = true;
    Rx::Disposable watching =
        site->SatisfyingVisitStateObservable().Subscribe([&](bool v) { latest = v; });
    EXPECT_FALSE(latest);
    EXPECT_FALSE(site->CanBeVisited());
}

TEST_F(Visits, EveryAnimalStatePublishesTheStateAgain) {
    ZooSite* site = PlaceZoo(1);
    int publications = 0;
    Rx::Disposable watching =
        site->SatisfyingVisitStateObservable().Subscribe([&](bool) { ++publications; });
    // Subscribing publishes too, so the baseline is taken afterwards; no frame runs before the
    // check, which leaves the state change as the one source.
    const int before = publications;
    site->GetAnimal(0)->StateMachine()->ChangeState(AnimalStateType::Idle);
    EXPECT_EQ(publications, before + 1) << "published although the value repeats";
}

struct FeeCase {
    const char* Name;
    int Animals;
    float Expected;
};

class FeeMultiplier : public Enclosure, public ::testing::WithParamInterface<FeeCase> {};

// The factor for n lions is entry n - 1 of {1, 1.5, 2}, times 2: two lions give 1.5 * 2 = 3. No
// lions give 2, the same as one.
TEST_P(FeeMultiplier, IsTheAnimalCountFactorTimesTheRewardMultiplier) {
    ZooSite* site = PlaceZoo(GetParam().Animals);
    EXPECT_FLOAT_EQ(site->GetVisitFeeMultiplier(), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, FeeMultiplier,
                         ::testing::Values(FeeCase{"NoAnimals", 0, 2.0f},
                                           FeeCase{"OneAnimal", 1, 2.0f},
                                           FeeCase{"TwoAnimals", 2, 3.0f},
                                           FeeCase{"ThreeAnimals", 3, 4.0f}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(Visits, ReservationsNeverShareAPointAndStopAtTheVisitorLimit) {
    ZooSite* site = PlaceZoo(1);
    ASSERT_TRUE(site->CanBeVisited());
    Random::InitState(3);
    std::vector<std::pair<int, Rx::Disposable>> held;
    for (int round = 0; round < 40; ++round) {
        // The first round fills four places; each later round fills the one left by the departure
        // at the end of the round before.
        while (static_cast<int>(held.size()) < zoo.MaxVisitorCount) {
            ::Transform* point = nullptr;
            Rx::Disposable reservation;
            ASSERT_TRUE(site->ReserveVisitSlot(point, reservation));
            const int index = IndexOf(*site, point);
            ASSERT_GE(index, 0);
            for (const auto& entry : held) ASSERT_NE(entry.first, index) << "handed out twice";
            // Moved into the list because the place is held as long as this handle lives; left in
            // the loop, it would be given back at once.
            held.emplace_back(index, std::move(reservation));
        }
        EXPECT_EQ(site->VisitorCount(), zoo.MaxVisitorCount);
        EXPECT_EQ(site->GetAvailableVisitSlotCount(), 0);
        EXPECT_FALSE(site->CanBeVisited());
        // Eight points and four visitors: points are free, but the limit holds.
        ::Transform* point = nullptr;
        Rx::Disposable refused;
        EXPECT_FALSE(site->ReserveVisitSlot(point, refused));
        EXPECT_EQ(point, nullptr);
        // One visitor leaves; its point may be handed out again.
        held.erase(held.begin() + Random::Range(0, static_cast<int>(held.size())));
        EXPECT_EQ(site->VisitorCount(), zoo.MaxVisitorCount - 1);
    }
    held.clear();
    EXPECT_EQ(site->VisitorCount(), 0);
    EXPECT_TRUE(site->CanBeVisited());
}

TEST_F(Visits, TheLowestFreePointIsOfferedAndNothingIsReserved) {
    ZooSite* site = PlaceZoo(1);
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        Random::InitState(seed);
        std::set<int> taken;
        // Three of four places leave room for GetVisitSlot, and the vector ends with each seed's
        // pass, so the next seed starts with no visitors.
        std::vector<Rx::Disposable> reservations(3);
        for (auto& reservation : reservations) {
            ::Transform* point = nullptr;
            ASSERT_TRUE(site->ReserveVisitSlot(point, reservation));
            taken.insert(IndexOf(*site, point));
        }
        // With points 0, 1 and 4 taken, the search stops at 2.
        int lowestFree = 0;
        while (taken.count(lowestFree)) ++lowestFree;
        // The second ask would expose a point kept by the first, because the offer would then move
        // on to another.
        for (int ask = 0; ask < 2; ++ask) {
            ::Transform* point = nullptr;
            ASSERT_TRUE(site->GetVisitSlot(point));
            EXPECT_EQ(IndexOf(*site, point), lowestFree) << "seed " << seed;
            ASSERT_TRUE(site->GetThiefVisitSlot(point));
            EXPECT_EQ(IndexOf(*site, point), lowestFree) << "seed " << seed;
        }
        EXPECT_EQ(site->VisitorCount(), 3) << "asking reserves nothing";
    }
}

TEST_F(Visits, AThiefFindsAPointWhenVisitorsFillTheLimit) {
    ZooSite* site = PlaceZoo(1);
    std::vector<Rx::Disposable> reservations(static_cast<size_t>(zoo.MaxVisitorCount));
    for (auto& reservation : reservations) {
        ::Transform* point = nullptr;
        ASSERT_TRUE(site->ReserveVisitSlot(point, reservation));
    }
    ::Transform* point = nullptr;
    // Four visitors reach the limit while four of the eight points stay free; the limit binds
    // GetVisitSlot but not GetThiefVisitSlot.
    EXPECT_FALSE(site->GetVisitSlot(point));
    EXPECT_TRUE(site->GetThiefVisitSlot(point));
    EXPECT_NE(point, nullptr);
    EXPECT_EQ(site->VisitorCount(), zoo.MaxVisitorCount);
}

TEST_F(Visits, AReservationOutlivingTheEnclosureIsHarmless) {
    ZooSite* site = PlaceZoo(1);
    ::Transform* point = nullptr;
    Rx::Disposable reservation;
    ASSERT_TRUE(site->ReserveVisitSlot(point, reservation));
    Rx::Disposable watching = site->RegisterVisitorObservation();
    Object::Destroy(site->GetGameObject());
    // Destroy takes effect at the end of the frame, so one must pass before the handles have
    // really outlived their enclosure.
    Frames(1);
    // An enclosure built after it, perhaps where it stood, keeps its own counts.
    ZooSite* next = PlaceZoo(1);
    ::Transform* nextPoint = nullptr;
    Rx::Disposable nextReservation;
    ASSERT_TRUE(next->ReserveVisitSlot(nextPoint, nextReservation));
    Rx::Disposable nextWatching = next->RegisterVisitorObservation();
    // The old handles end now; if they reached the new enclosure, its counts would fall from 1 to
    // 0.
    reservation.Dispose();
    watching.Dispose();
    EXPECT_EQ(next->VisitorCount(), 1);
    EXPECT_EQ(next->ObservingVisitorCount(), 1);
}

TEST_F(Visits, WatchersAreCountedWhileTheirHandleLives) {
    ZooSite* site = PlaceZoo(1);
    Rx::Disposable first = site->RegisterVisitorObservation();
    Rx::Disposable second = site->RegisterVisitorObservation();
    EXPECT_EQ(site->ObservingVisitorCount(), 2);
    EXPECT_EQ(site->CollectInfo().ObservingVisitorCount(), 2);
    // Ending one handle takes off one watcher; the second is still in scope, so 1 remains.
    first.Dispose();
    EXPECT_EQ(site->ObservingVisitorCount(), 1);
}

}  // namespace
}  // namespace ZooTest
