/*
 * Sends visitors from the gate through a lion enclosure to the checkout and back, and checks what
 * they pay, show and reserve on the way. The fixture sets up prices, speeds and visitor records,
 * builds the floor, the gate and the checkout, and puts in a seeded random generator. A test then
 * places its zoo, builds the walkable surface, and only after that spawns visitors, which need the
 * finished surface to find their way. Results are read from the visitor's state and bubble, the
 * bills on the pile and the run tally.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>

#include "engine/core/Random.h"
#include "engine/nav/NavSurface.h"
#include "engine/nav/NavVolumes.h"
#include "engine/rx/Subject.h"
#include "game/foundation/RunTally.h"
#include "game/items/MoneyItem.h"
#include "game/sites/CheckoutSite.h"
#include "game/zoo/VisitorController.h"
#include "game/zoo/ZooFixture.h"
#include "support/TestServices.h"

namespace ZooTest {
namespace {

using Faunel::Visitor::VisitorController;
using Faunel::Visitor::VisitorStateType;
using Emote = ThoughtBubbleController::EmoteType;

using TestBuffs = TestServices::Buffs;

// The lion enclosure at the origin on a walkable floor, a checkout to its south-east and the
// gate to its south-west; the lion stays fed for 40 s. One visitor record of each type; a visit
// lasts a second at walking speed 5; tickets cost 10 and the zone multiplies income by 3.
class Tour : public Enclosure {
protected:
    // Used both as the registry's gate point and as the place where spawned visitors are put, so
    // they start where they later leave.
    static constexpr glm::vec3 GatePosition{-10.0f, 0.0f, -12.0f};

    void Configure(GameplayConfig& config) override {
        Enclosure::Configure(config);
        // Lions stay fed through a tour unless a test waits for their hunger.
        for (AnimalConfig& animal : config.Animal.animalConfigs) animal.StaminaDuration = 40.0f;
        config.ZoneConfigs[0].IncomeMultipler = 3;
        // Takes effect only while the XIncome buff is on; without it a visitor pays the plain
        // amount.
        config.Buff.IncomeMultiplier = 2.0f;
        VisitorConfigGroup& group = config.Visitor;
        group.BaseTicketPrice = 10;
        group.MovementSpeed = 5.0f;
        group.PeakHourMovementSpeed = 8.0f;
        group.ZooSiteVisitDuration = 1.0f;
        group.PeakHourZooSiteVisitDuration = 0.5f;
        group.visitorConfigs = {
            {VisitorType::Single, "icons/visitor_single", "visitors/SingleA", 1.0f, 1.2f, {1, 1}},
            {VisitorType::Couple, "icons/visitor_couple", "visitors/Couple", 1.0f, 1.8f, {2, 2}},
            {VisitorType::Family, "icons/visitor_family", "visitors/Family", 1.0f, 2.5f, {1, 3}}};
        // Runs after the defaults are set and before Initialize, so a derived fixture can override
        // single values and have them in place when the group is initialised.
        ConfigureVisitors(config);
        group.Initialize();
    }
    virtual void ConfigureVisitors(GameplayConfig&) {}

    void ConfigureRegistry(GameplayManager& registry) override {
        buffs = GameObject::Create("Buffs")->AddComponent<TestBuffs>();
        SetField(registry, "buffManager", Ref<IBuffManager>(buffs));
        GameObject* gate = GameObject::Create("Gate");
        gate->GetTransform()->SetPosition(GatePosition);
        SetField(registry, "gatePoint", Ref<::Transform>(gate->GetTransform()));
    }

    void SetUp() override {
        // The tally is shared by the whole process, so counts from an earlier test would otherwise
        // add to this one's.
        RunTally::Reset();
        // Installed before the base setup so that random draws made there already come from the
        // seeded generator.
        Random::Install(&random);
        surface = GameObject::Create("Walkgrid")->AddComponent<NavSurface>();
        GameObject* ground = GameObject::Create("Ground");
        // The slab is one unit thick and sits half a unit down, which puts its top at height 0.
        // With 40 units a side, the gate and the checkout both stand on it.
        ground->GetTransform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<NavFloor>()->Size = {40, 1, 40};
        Enclosure::SetUp();
        checkout = Place<CheckoutSite>("sites/Checkout", {9.0f, 0.0f, -10.0f});
        ASSERT_NE(checkout, nullptr);
    }
    void TearDown() override {
        // The base teardown comes first, so that objects destroyed there still find a generator.
        // Afterwards it is uninstalled, because it is a member and dies with the fixture.
        Enclosure::TearDown();
        Random::Install(nullptr);
    }

    // Builds the walkable surface once everything that stands on it is placed.
    void Walkable() { ASSERT_TRUE(surface->Rebuild()); }

    // Returns null when the prefab cannot be made or has no visitor component. Visitors destroy
    // themselves on leaving, so callers that run frames should keep the result in a Ref rather
    // than a raw pointer.
    VisitorController* Spawn(const char* prefab = "visitors/SingleA") {
        GameObject* object = assets->Instantiate(prefab);
        EXPECT_NE(object, nullptr) << prefab;
        if (!object) return nullptr;
        // Moves the agent itself to the gate; a prefab without an agent stays where it was
        // created.
        if (auto* agent = object->GetComponent<NavAgent>()) agent->Warp(GatePosition);
        return object->GetComponent<VisitorController>();
    }

    // What the bills on the checkout's pile hold together.
    int MoneyOnPile() {
        // Adds up only the bills whose object is active in the hierarchy; the others do not count
        // as money on the pile.
        int total = 0;
        for (MoneyItem* bill : app.GetWorld().FindObjectsOfType<MoneyItem>())
            if (bill->GetGameObject()->ActiveInHierarchy()) total += bill->HoldingAmount;
        return total;
    }

    static ThoughtBubbleController* Bubble(VisitorController* visitor) {
        return visitor->thoughtBubbleController.Get();
    }
    const std::string& EmoteIcon(Emote emote) {
        // Indexed by the numeric value of the emote, so the order here has to match the enum, and
        // a fifth emote would need an entry of its own.
        static const std::array<std::string, 4> icons = {"icons/emote_happy", "icons/emote_love",
                                                         "icons/emote_angry", "icons/emote_poo"};
        return icons[static_cast<size_t>(emote)];
    }

    // Each test gets a new fixture and with it the same sequence from seed 7.
    RandomGenerator random{7};
    NavSurface* surface = nullptr;
    TestBuffs* buffs = nullptr;
    CheckoutSite* checkout = nullptr;
};

// One lion, so the fee multiplier is the reward multiplier: 1.5 here.
class VisitorPayments : public Tour {
protected:
    void ConfigureZoo() override { zoo.VisitRewardMultiplier = 1.5f; }
};

// One row of the payment table: ticket and profit go into the configuration before setup, boost is
// switched on during the run, and paid is the money expected on the pile.
struct PaymentCase {
    const char* name;
    int ticket;
    float profit;
    bool boost;
    int paid;
};

class VisitorPaymentTable : public VisitorPayments,
                            public ::testing::WithParamInterface<PaymentCase> {
protected:
    void ConfigureVisitors(GameplayConfig& config) override {
        config.Visitor.BaseTicketPrice = GetParam().ticket;
        // Record 0 is the single visitor, the one Spawn creates by default.
        config.Visitor.visitorConfigs[0].ProfitMultiplier = GetParam().profit;
    }
};

TEST_P(VisitorPaymentTable, PaysWhatItSawTimesTicketProfitBoostAndZoneAtTheCheckout) {
    const PaymentCase& c = GetParam();
    PlaceZoo(1);
    Walkable();
    Frames(1);
    // Sent before the visitor is spawned, so the boost covers its whole tour.
    if (c.boost) buffs->Changes.OnNext({BuffType::XIncome, true});
    Ref<VisitorController> visitor = Spawn();
    ASSERT_TRUE(visitor.Get());

    bool observed = false;
    bool reachedCheckout = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            // The visitor vanishes at the end of its tour, so it is looked up anew on each check,
            // and a null result ends the wait.
            if (VisitorController* v = visitor.Get()) {
                // Both flags are latched with |=, because the visitor passes through these moments
                // and is gone when they are checked.
                observed |= v->State() == VisitorStateType::ObserveZooSite;
                reachedCheckout |= v->HasPaid();
                return false;
            }
            return true;
        },
        60.0f))
        << "the visitor leaves through the gate";
    EXPECT_TRUE(observed);
    // A visitor that owes nothing never counts as having paid. In the belowOne case 0.9 is cut to
    // 0 before the zone's factor; multiplied first, 0.9 × 3 = 2.7 would have left 2.
    EXPECT_EQ(reachedCheckout, c.paid > 0);
    EXPECT_EQ(MoneyOnPile(), c.paid);
    EXPECT_EQ(RunTally::Get("moneyPaidAtCheckout"), c.paid);
    EXPECT_EQ(RunTally::Get("visitorsPaid"), c.paid > 0 ? 1 : 0);
}

// 1.5 × 10 × 1.2 = 18 → 54; boosted 36 → 108; 1.5 × 1 × 0.6 = 0.9 truncates to nothing.
INSTANTIATE_TEST_SUITE_P(Tour, VisitorPaymentTable,
                         ::testing::Values(PaymentCase{"plain", 10, 1.2f, false, 54},
                                           PaymentCase{"boosted", 10, 1.2f, true, 108},
                                           PaymentCase{"belowOne", 1, 0.6f, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Tour, WithNothingToSeeAVisitorNeverShowsAndGoesAtOnceWithoutPaying) {
    PlaceZoo(0);
    Walkable();
    Ref<VisitorController> visitor = Spawn();
    ASSERT_TRUE(visitor.Get());
    GameObject* graphics = visitor->graphicsRoot.Get();
    ASSERT_NE(graphics, nullptr);
    bool everShown = false;
    EXPECT_TRUE(RunUntil(
        [&] {
            // The visitor is tested before its graphics are read, since the raw pointer is of no
            // use once the visitor has been destroyed.
            everShown |= graphics && visitor.Get() && graphics->ActiveSelf();
            return !visitor.Get();
        },
        0.5f));
    EXPECT_FALSE(everShown);
    EXPECT_EQ(RunTally::Get("visitorsPaid"), 0);
    EXPECT_EQ(MoneyOnPile(), 0);
}

TEST_F(Tour, PooStopsTheVisitUntilItIsGoneThenTheVisitorLovesIt) {
    ZooSite* site = PlaceZoo(1);
    Walkable();
    // Dropped before the visitor arrives, so its visit starts with the enclosure already dirty.
    DropPoo(*site);
    Ref<VisitorController> visitor = Spawn();
    ASSERT_TRUE(RunUntil(
        [&] { return visitor.Get() && visitor->State() == VisitorStateType::ObserveZooSite; },
        30.0f));
    Frames(2);
    EXPECT_EQ(Bubble(visitor.Get())->CurrentIcon(), EmoteIcon(Emote::Poo));
    EXPECT_TRUE(Bubble(visitor.Get())->IsVisible());

    Seconds(3.0f);  // three visit lengths: the timer stands still
    ASSERT_TRUE(visitor.Get());
    EXPECT_EQ(visitor->State(), VisitorStateType::ObserveZooSite);

    Item* poo = nullptr;
    ASSERT_TRUE(site->PooContainer()->RemoveItem(poo));
    Object::Destroy(poo->GetGameObject());
    // The container reports its change on the next frame; the second frame lets the bubble follow.
    Frames(2);
    EXPECT_EQ(Bubble(visitor.Get())->CurrentIcon(), EmoteIcon(Emote::Love));
    // A full visit lasts one second, so whatever time remains fits into 1.5 s.
    EXPECT_TRUE(
        RunUntil([&] { return visitor->State() != VisitorStateType::ObserveZooSite; }, 1.5f))
        << "the rest of the visit runs once the enclosure is clean";
}

TEST_F(Tour, AnAnimalHidingInItsCageShowsTheEnclosureWithAQuestionMark) {
    ZooSite* site = PlaceZoo(1);
    Walkable();
    // The trough is empty: the lion's stamina runs out and it goes to hide in its cage.
    ASSERT_TRUE(RunUntil([&] { return StateOf(*site, 0) == AnimalStateType::Hungry; }, 60.0f));
    // Spawned only once the lion is in its cage, so the visitor never sees it outside during its
    // visit.
    Ref<VisitorController> visitor = Spawn();
    ASSERT_TRUE(RunUntil(
        [&] { return visitor.Get() && visitor->State() == VisitorStateType::ObserveZooSite; },
        30.0f));
    Seconds(3.0f);  // three visit lengths: the timer stands still
    ASSERT_TRUE(visitor.Get());
    EXPECT_EQ(visitor->State(), VisitorStateType::ObserveZooSite);
    // The bubble carries the enclosure's own icon here, not one of the emotes.
    EXPECT_EQ(Bubble(visitor.Get())->CurrentIcon(), site->Config()->Icon);
    EXPECT_TRUE(Bubble(visitor.Get())->IsQuestionMarkShown());
}

TEST_F(Tour, PlannedVisitsAreDrawnFromTheRecordsRangeBothEndsIncluded) {
    PlaceZoo(1);
    Walkable();
    std::map<int, int> families;
    for (int i = 0; i < 240; ++i) {
        VisitorController* couple = Spawn("visitors/Couple");
        ASSERT_NE(couple, nullptr);
        // The couple's record has the range {2, 2}, so every draw must give 2.
        EXPECT_EQ(couple->PlannedZooSiteVisitCount(), 2);
        Object::Destroy(couple->GetGameObject());
        VisitorController* family = Spawn("visitors/Family");
        ++families[family->PlannedZooSiteVisitCount()];
        Object::Destroy(family->GetGameObject());
        Frames(1);
    }
    // Exactly three keys means no draw fell outside 1 to 3. It has to come before the loop, whose
    // lookups would add a missing key with a count of zero.
    ASSERT_EQ(families.size(), 3u);
    for (int count : {1, 2, 3}) {
        // 240 draws over three equally likely counts give about 80 each; the limits of 50 and 110
        // leave 30 either way, about four standard deviations.
        EXPECT_GT(families[count], 50) << count;
        EXPECT_LT(families[count], 110) << count;
    }
}

TEST_F(Tour, AVisitorWithNoWayToTheCheckoutPaysAfterStandingStillAndLeaves) {
    PlaceZoo(1);
    Walkable();
    // The till stands far off the walkable ground: every way there is refused.
    checkout->CheckoutPoint()->SetPosition({200.0f, 0.0f, 200.0f});
    Ref<VisitorController> visitor = Spawn();
    ASSERT_TRUE(RunUntil(
        [&] { return visitor.Get() && visitor->State() == VisitorStateType::Checkout; }, 30.0f));
    const int priority = visitor->Agent()->AvoidancePriority();
    // The later check expects a smaller number, which needs room below the starting value.
    ASSERT_GT(priority, 0) << "the template gives visitors room to give way";

    Seconds(4.0f);
    ASSERT_TRUE(visitor.Get());
    EXPECT_EQ(visitor->State(), VisitorStateType::Checkout);
    EXPECT_LT(visitor->Agent()->AvoidancePriority(), priority)
        << "after three seconds of standing it gives way to others";

    // Together with the four seconds above this allows about 17 s at the till. The null test
    // guards the call to HasPaid, and the tally on the next line tells whether the visitor really
    // paid.
    EXPECT_TRUE(RunUntil([&] { return !visitor.Get() || visitor->HasPaid(); }, 13.0f));
    EXPECT_EQ(RunTally::Get("visitorsPaid"), 1);
    EXPECT_GT(MoneyOnPile(), 0);
    EXPECT_TRUE(RunUntil([&] { return !visitor.Get(); }, 30.0f)) << "and it still goes home";
}

TEST_F(Tour, APeakHourChangesTheWalkingSpeedAtOnce) {
    PlaceZoo(1);
    Walkable();
    VisitorController* visitor = Spawn();
    Frames(2);
    EXPECT_FLOAT_EQ(visitor->Agent()->Speed(), 5.0f);
    buffs->Changes.OnNext({BuffType::VisitorPeakHour, true});
    // No frame runs between the announcement and this check, so the speed has to change inside the
    // OnNext call itself.
    EXPECT_FLOAT_EQ(visitor->Agent()->Speed(), 8.0f);
    buffs->Changes.OnNext({BuffType::VisitorPeakHour, false});
    EXPECT_FLOAT_EQ(visitor->Agent()->Speed(), 5.0f);
}

TEST_F(Tour, AVisitorRemovedDuringItsVisitFreesTheVisitPoint) {
    ZooSite* site = PlaceZoo(1);
    Walkable();
    Ref<VisitorController> visitor = Spawn();
    ASSERT_TRUE(RunUntil(
        [&] { return visitor.Get() && visitor->State() == VisitorStateType::ObserveZooSite; },
        30.0f));
    std::vector<Rx::Disposable> held;
    // Counts the free visit points by reserving until the site refuses. Each reservation is moved
    // into held to keep it alive; if it were dropped at once, its point could become free again
    // and the loop might not end.
    auto reserveAll = [&] {
        int n = 0;
        ::Transform* point = nullptr;
        Rx::Disposable reservation;
        while (site->ReserveVisitSlot(point, reservation)) {
            held.push_back(std::move(reservation));
            ++n;
        }
        return n;
    };
    // The visitor standing at the enclosure holds one point, so one fewer than the maximum is
    // free.
    EXPECT_EQ(reserveAll(), zoo.MaxVisitorCount - 1);
    // Gives the points back before the visitor is removed, so the second count starts from the
    // same situation and differs only by the visitor's own point.
    for (Rx::Disposable& d : held) d.Dispose();
    held.clear();
    Object::Destroy(visitor->GetGameObject());
    // One frame for the destruction to take effect and release the reservation.
    Frames(1);
    EXPECT_EQ(reserveAll(), zoo.MaxVisitorCount);
    for (Rx::Disposable& d : held) d.Dispose();
}

}  // namespace
}  // namespace ZooTest
