/*
 * Checks what the player earns without playing, offline and idle income, along with the ATM payout
 * and the staff count. Two table-driven suites call IncomeCalculator directly with plain numbers;
 * the fixtures after them build a manager or a zone scene over test sites and a stored save, and
 * look for the amounts that come out of it. Both levels take their settings from the same two
 * config helpers, so changing a value there shifts the expected amounts in the tables and in the
 * scenes alike. The save and the logout time are put in place before the manager is made.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RegistryFixture.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "game/config/GameplayConfig.h"
#include "game/flow/IncomeCalculator.h"
#include "game/items/MoneyItem.h"
#include "game/sites/CheckoutSite.h"
#include "game/sites/ServiceSiteFixture.h"

namespace {

using namespace RegistryTest;

OfflineIncomeConfig ShippedOffline() {
    OfflineIncomeConfig config;
    config.OfflineTimeMinMax = {600, 7200};
    config.IncomePercentMinMax = {0.1f, 0.5f};
    return config;
}

IdleIncomeConfig ShippedIdle() {
    IdleIncomeConfig config;
    config.IdleTimeMinMax = {300, 14400};
    config.IdleIncomeMinMax = {50, 20000};
    config.BaseRewardAmount = 1;
    config.staffCountPercentIncrease = 0.3f;
    config.zooSiteCountPercentIncrease = 0.5f;
    config.AdjustCoefficient = 0.05f;
    return config;
}

// One row of the offline table. The time bounds vary by row, while the percent bounds stay those
// of ShippedOffline.
struct OfflineCase {
    const char* name;
    glm::ivec2 timeMinMax;
    int64_t secondsAway;
    int money;
    int expected;
};

class OfflineIncomeShare : public ::testing::TestWithParam<OfflineCase> {};

// The share runs linearly between the percent bounds as the time away runs between the time
// bounds, and is then taken of the money held.
TEST_P(OfflineIncomeShare, GrowsWithTheTimeAwayBetweenTheBounds) {
    const OfflineCase& c = GetParam();
    OfflineIncomeConfig config = ShippedOffline();
    config.OfflineTimeMinMax = c.timeMinMax;
    EXPECT_EQ(IncomeCalculator::OfflineIncomeAmount(config, c.secondsAway, c.money), c.expected);
}

// HalfWay: (3900 - 600) / 6600 is 0.5, so the share is 0.1 + 0.5 x 0.4 = 0.3, and 0.3 of 1000 is
// 300. Below the minimum time nothing is paid, while exactly at it the lowest share is. Ten days
// are capped at the 0.5 share. Equal bounds leave no span to divide by, and the lowest share
// applies.
INSTANTIATE_TEST_SUITE_P(
    Cases, OfflineIncomeShare,
    ::testing::Values(OfflineCase{"HalfWay", {600, 7200}, 3900, 1000, 300},
                      OfflineCase{"ASecondTooSoon", {600, 7200}, 599, 1000, 0},
                      OfflineCase{"AtTheMinimum", {600, 7200}, 600, 1000, 100},
                      OfflineCase{"TenDaysAway", {600, 7200}, 864000, 1000, 500},
                      OfflineCase{"ClockSetBack", {600, 7200}, -3600, 1000, 0},
                      OfflineCase{"NothingHeld", {600, 7200}, 3900, 0, 0},
                      OfflineCase{"EqualBoundsUseTheMinimumShare", {600, 600}, 5000, 1000, 100}),
    [](const ::testing::TestParamInfo<OfflineCase>& info) { return std::string(info.param.name); });

struct IdleCase {
    const char* name;
    float idleSeconds;
    int staff;
    int zoos;
    int baseReward;
    int expected;
};

class IdleIncomeAmount : public ::testing::TestWithParam<IdleCase> {};

// 0.05 x idle x (0.3 x staff + 1) x (0.5 x zoos + 1) x base, held within [50, 20000].
TEST_P(IdleIncomeAmount, FollowsTheIdleTimeTheStaffAndTheEnclosures) {
    const IdleCase& c = GetParam();
    IdleIncomeConfig config = ShippedIdle();
    // Only the base reward varies by row, which lets one row push the amount past the upper bound
    // without touching the other factors.
    config.BaseRewardAmount = c.baseReward;
    EXPECT_EQ(IncomeCalculator::IdleIncomeAmount(config, c.idleSeconds, c.staff, c.zoos),
              c.expected);
}

// AnHour: 0.05 x 3600 = 180, times 1.6 for two staff, times 2.5 for three enclosures, is 720. The
// lower bound does not lift every result: no staff, or 299 s where 300 are needed, gives 0,
// whereas 300 s with one hire works out at 19.5 and is raised to 50. A base of 100 would give
// 72000 and is held at 20000.
INSTANTIATE_TEST_SUITE_P(
    Cases, IdleIncomeAmount,
    ::testing::Values(IdleCase{"AnHour", 3600, 2, 3, 1, 720},
                      IdleCase{"NoStaffNoIncome", 3600, 0, 3, 1, 0},
                      IdleCase{"TooShortAway", 299, 2, 3, 1, 0},
                      IdleCase{"IdleTimeCappedAtFourHours", 100000, 2, 3, 1, 2880},
                      IdleCase{"RaisedToTheMinimum", 300, 1, 0, 1, 50},
                      IdleCase{"HeldAtTheMaximum", 3600, 2, 3, 100, 20000}),
    [](const ::testing::TestParamInfo<IdleCase>& info) { return std::string(info.param.name); });

// A site whose kind and record the test chooses, for the registry to count.
template <class Record>
std::shared_ptr<Record> RecordFor(TestSite& site, SiteType kind) {
    auto record = std::make_shared<Record>();
    record->SiteUnlockState.Unlocked = true;
    site.Kind = kind;
    // The site and the caller share the one record, so a test can still change the returned record
    // after this and the site sees it.
    site.Record = record;
    return record;
}

class IncomeRegistry : public GameplayRegistry {
protected:
    void Configure(GameplayConfig& gameplay) override {
        gameplay.OfflineIncome = ShippedOffline();
        gameplay.ATMBaseRewardAmount = 300;
        gameplay.ATMZooCountExtraRewardAmount = 200;
    }
    void TearDown() override {
        // The clock is a member of this fixture, so it is uninstalled before it is destroyed;
        // otherwise later tests would read a dead clock.
        Clock::Install(nullptr);
        GameplayRegistry::TearDown();
    }
    TestSite* StaffRoom(const std::string& name, int hires) {
        return Make<TestSite>(name, [hires](TestSite& site) {
            RecordFor<Faunel::Data::StaffSiteStateData>(site, SiteType::Staff)->StaffCount = hires;
        });
    }
    // The site keeps the pointer rather than a copy, so the caller's config has to outlive every
    // read of it.
    TestSite* Enclosure(const std::string& name, const ZooSiteConfig* record) {
        return Make<TestSite>(name, [record](TestSite& site) {
            site.Kind = SiteType::Zoo;
            site.ConfigRecord = record;
        });
    }

    // Stands still unless a test moves it, which makes the time since a logout exact. It takes
    // effect only in tests that install it.
    ManualClock clock{
        LocalDateTime::FromUtcTicks(1'700'000'000LL * LocalDateTime::TicksPerSecond, 60)};
};

TEST_F(IncomeRegistry, StaffIsCountedOverTheWorkingStaffRooms) {
    GameplayManager* manager = Manager();
    StaffRoom("Feeders", 2);
    StaffRoom("Cleaners", 0);
    StaffRoom("Cashiers", 1);
    Make<TestSite>("LockedRoom", [](TestSite& site) {
        auto record = RecordFor<Faunel::Data::StaffSiteStateData>(site, SiteType::Staff);
        record->StaffCount = 5;
        record->SiteUnlockState.Unlocked = false;
    });
    // 2 + 0 + 1; the five hires of the locked room are left out.
    EXPECT_EQ(manager->GetStaffCount(), 3);
}

// Two enclosures of weight 1 and 1.5 in the herbivore zone (multiplier 2): 2 x (2.5 x 200 + 300).
TEST_F(IncomeRegistry, TheATMPaysABaseAndAShareOfEachEnclosuresWeightTimesTheZone) {
    store.SetString("GameplayData", R"({"_version": 1, "TutorialFinished": true})");
    GameplayManager* manager = Manager(GameplayScene::Herbivore);
    ZooSiteConfig light, heavy;
    light.VisitRewardMultiplier = 1.0f;
    heavy.VisitRewardMultiplier = 1.5f;
    Enclosure("Zebras", &light);
    Enclosure("Giraffes", &heavy);
    // A record of an enclosure on a site that is no enclosure adds nothing.
    Make<TestSite>("Shelf", [&](TestSite& site) { site.ConfigRecord = &heavy; });
    EXPECT_EQ(manager->CalculateATMMoneyAmount(), 1600);

    // The amount is worked out anew on each call, so changing the live data is enough: during the
    // tutorial a fixed amount replaces the one based on enclosures.
    manager->Data()->TutorialFinished = false;
    EXPECT_EQ(manager->CalculateATMMoneyAmount(), IncomeCalculator::TutorialATMMoneyAmount);
}

TEST_F(IncomeRegistry, OfflineIncomeIsWorkedOutOncePerRunAndWithoutPanelsOnlyTold) {
    Clock::Install(&clock);
    store.SetString("GameplayData", R"({"_version": 1, "Money": 1000, "TutorialFinished": true})");
    TestHost* host = Host();
    // The extra half second shows that the time away is counted in whole seconds: 3900 is
    // reported, and the share is the 0.3 of the HalfWay row.
    host->UserDocument.LastTimeLogOut = clock.Now().AddSeconds(-3900.5);
    Log::Capture capture;
    GameplayManager* manager = Manager();
    app.Frame();
    EXPECT_TRUE(capture.Contains("Offline income: 300 for 3900 s away")) << capture.Lines().size();
    // The mark sits on the host, which outlives the manager, and so carries over to the next zone
    // of the run.
    EXPECT_TRUE(host->OfflineIncomeChecked);
    // Without panels nothing pays it: the money stays as it was.
    EXPECT_EQ(manager->Data()->Money, 1000);

    // The next zone of the same run does not look again.
    Object::Destroy(manager->GetGameObject());
    app.Frame();
    // Without this the line logged by the first zone would still be found below.
    capture.Clear();
    Manager(GameplayScene::Herbivore);
    app.Frame();
    EXPECT_FALSE(capture.Contains("Offline income"));
}

// The check counts as done even though the tutorial kept it from paying.
TEST_F(IncomeRegistry, AFirstZoneBeforeTheTutorialEndsUsesUpTheRunsOfflineIncome) {
    Clock::Install(&clock);
    store.SetString("GameplayData", R"({"_version": 1, "Money": 1000})");
    TestHost* host = Host();
    host->UserDocument.LastTimeLogOut = clock.Now().AddSeconds(-3900);
    GameplayManager* manager = Manager();
    app.Frame();
    EXPECT_TRUE(host->OfflineIncomeChecked);
    manager->Data()->TutorialFinished = true;
    // 3900 s away with 1000 held would be worth 300, so the 0 comes from the check already being
    // used up.
    EXPECT_EQ(manager->CheckOfflineIncome(), 0);
}

// A zone scene with the shipped checkout: the idle income of zone 0, with its multiplier
// raised to 2, lands on the checkout's pile in bills of 100.
class IdleIncomeAtTheCheckout : public ServiceSiteTest::Scene {
protected:
    // Read by Configure when it writes the save, so a derived fixture has to set it before the
    // base SetUp runs.
    bool tutorialFinished = true;

    void Configure(GameplayConfig& gameplay) override {
        gameplay.IdleIncome = ShippedIdle();
        gameplay.ZoneConfigs[0].IncomeMultipler = 2;
        store.SetString(
            "GameplayData",
            std::string(R"({"_version": 1, "TutorialFinished": )") +
                (tutorialFinished ? "true" : "false") +
                R"(, "zoneUnlockStateBitSet": {"set": 7}, "zoneIdleTimes": [3600, 0, 0]})");
    }
    void SetUp() override {
        ServiceSiteTest::Scene::SetUp();
        checkout = Place<CheckoutSite>("sites/Checkout");
        ASSERT_NE(checkout, nullptr);
    }
    // The object stays inactive while configure fills the site in, so its kind and record are
    // already set when it becomes active.
    template <class F>
    TestSite* Site(const char* name, F&& configure) {
        GameObject* object = GameObject::Create(name);
        object->SetActive(false);
        TestSite* site = object->AddComponent<TestSite>();
        configure(*site);
        object->SetActive(true);
        return site;
    }
    // Called before the first frame of a test, since the income depends on the staff and
    // enclosures standing by then.
    void StaffAndEnclosures(int hires, int enclosures) {
        Site("Feeders", [hires](TestSite& site) {
            RecordFor<Faunel::Data::StaffSiteStateData>(site, SiteType::Staff)->StaffCount = hires;
        });
        for (int i = 0; i < enclosures; ++i)
            Site("Zoo", [](TestSite& site) { site.Kind = SiteType::Zoo; });
    }
    // Adds up what the active bills hold, not how many there are, because a bill may hold less
    // than a full 100.
    int OnThePile() {
        int total = 0;
        for (MoneyItem* bill : app.GetWorld().FindObjectsOfType<MoneyItem>())
            if (bill->GetGameObject()->ActiveInHierarchy()) total += bill->HoldingAmount;
        return total;
    }

    CheckoutSite* checkout = nullptr;
};

TEST_F(IdleIncomeAtTheCheckout, LandsOnThePileTimesTheZonesMultiplierAndUsesUpTheIdleTime) {
    StaffAndEnclosures(2, 3);
    Frames(1);
    // 720 for the hour, as in the AnHour row, times the zone's 2 is 1440: fourteen bills of 100
    // and one of 40.
    EXPECT_EQ(checkout->MoneyItemContainer()->Count(), 15);
    EXPECT_EQ(OnThePile(), 1440);
    EXPECT_EQ(Data().GetZoneIdleTime(0), 0.0f);
}

// An hour without staff is lost rather than saved up: hiring later does not bring its income back.
TEST_F(IdleIncomeAtTheCheckout, WithoutStaffNothingComesButTheIdleTimeIsStillUsedUp) {
    StaffAndEnclosures(0, 3);
    Frames(1);
    EXPECT_EQ(checkout->MoneyItemContainer()->Count(), 0);
    EXPECT_EQ(Data().GetZoneIdleTime(0), 0.0f);
}

class IdleIncomeDuringTheTutorial : public IdleIncomeAtTheCheckout {
protected:
    void SetUp() override {
        // Has to come before the base SetUp, during which the save is written with this flag.
        tutorialFinished = false;
        IdleIncomeAtTheCheckout::SetUp();
    }
};

TEST_F(IdleIncomeDuringTheTutorial, IsNeitherPaidNorUsedUp) {
    StaffAndEnclosures(2, 3);
    Frames(1);
    EXPECT_EQ(checkout->MoneyItemContainer()->Count(), 0);
    // The hour stays in the data untouched, unlike in the case without staff, where it is reset to
    // 0.
    EXPECT_EQ(Data().GetZoneIdleTime(0), 3600.0f);
}

}  // namespace
