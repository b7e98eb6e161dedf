/*
 * Tests the purchases of upgrades and staff, paid with money or with a granted reward offer. Each
 * purchase is called directly on the registry's manager and records. The tests then compare the
 * returned result with the side effects: money, level or staff count, the saved document, change
 * pulses, haptics, analytics events and the run tally. Refusals get the same care, since they must
 * leave these untouched apart from the signal for too little money. A separate parameterized test
 * checks how zone caps decide whether a level is on sale.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/platform/Platform.h"
#include "game/config/SiteConfigs.h"
#include "game/foundation/RunTally.h"
#include "game/persistence/PurchaseInfo.h"
#include "game/persistence/UpgradeStateExtensions.h"
#include "game/regions/RegionFixture.h"
#include "game/services/AnalyticManager.h"
#include "game/services/GameServices.h"
#include "game/upgrades/UpgradePurchases.h"
#include "support/TestServices.h"

namespace {

using Faunel::Data::StaffSiteStateData;
using Faunel::Data::UpgradeState;
using Faunel::Data::UpgradeStateExtensions;
using PersistenceTest::StaffRoomID;

struct RecordingHaptics final : IHaptics {
    void Play(HapticKind kind) override { Played.push_back(kind); }
    std::vector<HapticKind> Played;
};

// Counts the change pulses of a record after the one it replays on subscription.
struct PulseCounter {
    // Starts at -1 because the replayed pulse raises it to 0. Watch does not reset it, so use one
    // counter for one stream: a second Watch would count another replay.
    int Count = -1;
    Rx::Disposable Subscription;
    void Watch(const Rx::Observable<Rx::Unit>& stream) {
        Subscription = stream.Subscribe([this](const Rx::Unit&) { ++Count; });
    }
};

// The world registry over the test configuration, with the outside services recorded. The
// player's hand capacity track is (5, 0), (6, 100), (8, 250); the first zone's feeder room hires
// two at 400 and 800, or one for every 3 reward offers.
class Purchases : public RegionTest::Scene {
protected:
    TestServices::RecordingAnalytics analytics;
    RecordingHaptics haptics;
    PulseCounter notified;
    RegionTest::Recorder<Rx::Unit> insufficient;

    // The recorders are installed before GameServices is created, so the services find them when
    // they start. The tally is cleared after that first frame, and the money signal is watched
    // last.
    void SetUp() override {
        RegionTest::Scene::SetUp();
        Platform::InstallAnalytics(&analytics);
        Platform::InstallHaptics(&haptics);
        GameObject::Create("Services")->AddComponent<GameServices>();
        Frames(1);  // the services start
        RunTally::Reset();
        insufficient.Watch(Data().InsufficientMoneyObservable());
    }
    // Takes out the recorders before the scene is torn down, since the platform was given plain
    // pointers to members of this fixture.
    void TearDown() override {
        Platform::InstallHaptics(nullptr);
        Platform::InstallAnalytics(nullptr);
        RegionTest::Scene::TearDown();
    }

    const IntUpgradeConfig& HandTrack() {
        return manager->Config()->Player.HandCapacityUpgradeConfig;
    }
    UpgradeState& HandState() { return Data().PlayerData()->HandCapacityUpgradeState; }

    // Loads the room and also starts the notified counter on it, so hiring tests must not call
    // Watch themselves. The returned room pointer owns nothing.
    std::pair<const StaffSiteConfig*, StaffSiteStateData*> FeederRoom() {
        auto [config, room] = Data().LoadStaffSiteStateData(StaffType::Feed, StaffRoomID);
        notified.Watch(room->ObservableState());
        return {config, room.get()};
    }

    // Parses the stored document afresh, so a check sees what was really written. With nothing
    // stored the result is a null JSON value, whose lookups give null and make a comparison fail
    // instead of throwing.
    nlohmann::json Saved() {
        const auto document = store.GetString("GameplayData");
        return document ? nlohmann::json::parse(*document) : nlohmann::json();
    }

    // Finds events by their unprefixed name. The pointers lead into the recorder's own list, so
    // call this after the purchases of interest have been made.
    std::vector<const TestServices::RecordingAnalytics::Event*> Logged(std::string_view name) {
        std::vector<const TestServices::RecordingAnalytics::Event*> found;
        for (const auto& e : analytics.Events)
            if (e.Name == AnalyticManager::Prefixed(name)) found.push_back(&e);
        return found;
    }
    static long long IntParameter(const TestServices::RecordingAnalytics::Event& e,
                                  std::string_view name) {
        for (const auto& p : e.Parameters)
            if (p.name == AnalyticManager::Prefixed(name)) return p.integer;
        // A fatal assertion cannot be used in a function that returns a value, so the failure is
        // recorded and -1 returned, and the test goes on.
        ADD_FAILURE() << "no parameter " << name << " in " << e.Name;
        return -1;
    }
    static std::string TextParameter(const TestServices::RecordingAnalytics::Event& e,
                                     std::string_view name) {
        for (const auto& p : e.Parameters)
            if (p.name == AnalyticManager::Prefixed(name)) return p.text;
        ADD_FAILURE() << "no parameter " << name << " in " << e.Name;
        return {};
    }
};

TEST_F(Purchases, MoneyBuysEachLevelOfATrackUpToItsEnd) {
    notified.Watch(Data().PlayerData()->ObservableState());
    SetMoney(1000);
    // The state holds the current level and the price of the next one: level 0 with 100 to pay for
    // level 1.
    ASSERT_EQ(HandState(), (UpgradeState{0, 100}));

    ASSERT_EQ(UpgradePurchases::BuyUpgradeWithMoney(*manager, HandTrack(), HandState(),
                                                    *Data().PlayerData()),
              PurchaseResult::Purchased);
    // After the 100 is paid the price moves on to the 250 of the third entry, and 1000 - 100
    // leaves 900.
    EXPECT_EQ(HandState(), (UpgradeState{1, 250}));
    EXPECT_EQ(Data().Money, 900);
    // The purchase itself saves; the test does not ask for it.
    EXPECT_EQ(Saved()["playerData"]["HandCapacityUpgradeState"]["CurrentUpgradeLevel"], 1);

    ASSERT_EQ(UpgradePurchases::BuyUpgradeWithMoney(*manager, HandTrack(), HandState(),
                                                    *Data().PlayerData()),
              PurchaseResult::Purchased);
    // Level 2 is the end of the track, so the price falls to 0; 900 - 250 leaves 650. A price of 0
    // means nothing left to buy, not a free level, as the refusals below show.
    EXPECT_EQ(HandState(), (UpgradeState{2, 0}));
    EXPECT_EQ(Data().Money, 650);

    // The last level: nothing more to charge for or to step.
    EXPECT_EQ(UpgradePurchases::BuyUpgradeWithMoney(*manager, HandTrack(), HandState(),
                                                    *Data().PlayerData()),
              PurchaseResult::NotOffered);
    EXPECT_EQ(UpgradePurchases::BuyUpgradeWithRewardOffer(*manager, HandTrack(), HandState(),
                                                          *Data().PlayerData()),
              PurchaseResult::NotOffered);
    EXPECT_EQ(HandState(), (UpgradeState{2, 0}));
    EXPECT_EQ(Data().Money, 650);

    // Four attempts were made and two went through, so the pulse, haptic, tally and event counts
    // stop at two.
    EXPECT_EQ(notified.Count, 2);
    EXPECT_EQ(haptics.Played, (std::vector<HapticKind>{HapticKind::Success, HapticKind::Success}));
    EXPECT_EQ(RunTally::Get("upgradesBought"), 2);
    const auto upgrades = Logged("upgrade");
    ASSERT_EQ(upgrades.size(), 2u);
    EXPECT_EQ(TextParameter(*upgrades[0], "upgrade_type"), HandTrack().AnalyticFriendlyID());
    // The event carries the level reached, not the level bought from.
    EXPECT_EQ(IntParameter(*upgrades[0], "upgrade_level"), 1);
    EXPECT_EQ(IntParameter(*upgrades[1], "upgrade_level"), 2);
    EXPECT_EQ(insufficient.Values.size(), 0u);
}

TEST_F(Purchases, TooLittleMoneySignalsAndChangesNothing) {
    notified.Watch(Data().PlayerData()->ObservableState());
    // One short of the price of 100, the nearest amount that must be refused.
    SetMoney(99);
    const int flushes = store.FlushCount();
    EXPECT_EQ(UpgradePurchases::BuyUpgradeWithMoney(*manager, HandTrack(), HandState(),
                                                    *Data().PlayerData()),
              PurchaseResult::InsufficientMoney);
    EXPECT_EQ(insufficient.Values.size(), 1u);
    EXPECT_EQ(HandState(), (UpgradeState{0, 100}));
    EXPECT_EQ(Data().Money, 99);
    // An unchanged flush count shows that a refused purchase does not save.
    EXPECT_EQ(store.FlushCount(), flushes);
    EXPECT_EQ(notified.Count, 0);
    EXPECT_TRUE(haptics.Played.empty());
    EXPECT_TRUE(Logged("upgrade").empty());
    EXPECT_EQ(RunTally::Get("upgradesBought"), 0);
}

TEST_F(Purchases, ARewardOfferBuysTheLevelWithoutMoney) {
    notified.Watch(Data().PlayerData()->ObservableState());
    SetMoney(0);
    EXPECT_EQ(UpgradePurchases::BuyUpgradeWithRewardOffer(*manager, HandTrack(), HandState(),
                                                          *Data().PlayerData()),
              PurchaseResult::Purchased);
    // The price moves on to 250 just as after a paid purchase, so a reward replaces the payment
    // and nothing else.
    EXPECT_EQ(HandState(), (UpgradeState{1, 250}));
    EXPECT_EQ(Data().Money, 0);
    EXPECT_EQ(notified.Count, 1);
    EXPECT_EQ(Logged("upgrade").size(), 1u);
    EXPECT_TRUE(insufficient.Values.empty());
}

TEST_F(Purchases, AOneEntryTrackIsNeverOnSale) {
    // The single entry is the starting level, so the track is at its end from the beginning.
    IntUpgradeConfig track({{5, 0}});
    UpgradeState state = UpgradeStateExtensions::CreateDefaultFrom(track);
    EXPECT_EQ(state, (UpgradeState{0, 0}));
    EXPECT_FALSE(
        Faunel::Data::Purchase::UpgradeItemPurchaseInfo(Data(), track, state).IsObservable());
    // The end of the track is reported as such, not as a zone cap; no caps are set here.
    EXPECT_EQ(UpgradePurchases::GetUpgradeOffer(track, state, 0), UpgradeOffer::AtHighestLevel);
    EXPECT_EQ(
        UpgradePurchases::BuyUpgradeWithRewardOffer(*manager, track, state, *Data().PlayerData()),
        PurchaseResult::NotOffered);
    EXPECT_EQ(state, (UpgradeState{0, 0}));
}

// One row of the cap table. The level is the one already reached, and the question is whether the
// next may be sold.
struct OfferCase {
    const char* name;
    int zoneIndex;
    int level;
    UpgradeOffer expected;
};

class ZoneCappedOffer : public ::testing::TestWithParam<OfferCase> {};

TEST_P(ZoneCappedOffer, OffersLevelsUpToTheCapOfTheHighestUnlockedZone) {
    IntUpgradeConfig track({{1, 0}, {2, 10}, {3, 20}, {4, 30}, {5, 40}, {6, 50}});
    // One cap per zone index: 2 for zone 0 and 4 for zone 1. A zone past the table, such as 3, is
    // limited by the length of the track alone.
    track.SetMaxUpgradeLevelForZoneProgress({2, 4});
    // Level 5 is the last of the six entries and gets a price of 0, as a finished track has. The
    // 10 for the others just marks that something is left to buy.
    const UpgradeState state{GetParam().level, GetParam().level < 5 ? 10 : 0};
    EXPECT_EQ(UpgradePurchases::GetUpgradeOffer(track, state, GetParam().zoneIndex),
              GetParam().expected);
}

// At level 2, zone 0 needs the next zone, while zone 1 at level 3 is still below its cap of 4. The
// names become part of the test names, so they may hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Caps, ZoneCappedOffer,
    ::testing::Values(OfferCase{"Zone0Level1", 0, 1, UpgradeOffer::OnSale},
                      OfferCase{"Zone0AtItsCap", 0, 2, UpgradeOffer::NeedsNextZone},
                      OfferCase{"Zone1PastZone0sCap", 1, 3, UpgradeOffer::OnSale},
                      OfferCase{"Zone3BeyondTheTable", 3, 4, UpgradeOffer::OnSale},
                      OfferCase{"Zone3LastLevel", 3, 5, UpgradeOffer::AtHighestLevel}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Purchases, TheZoneCapRefusesTheNextLevelWithoutCharging) {
    IntUpgradeConfig track({{1, 0}, {2, 10}, {3, 20}, {4, 30}});
    track.SetMaxUpgradeLevelForZoneProgress({2, 4});
    // Level 2 is exactly zone 0's cap. Its next level costs 30 and the player has 500, so the cap
    // is the one reason left for a refusal.
    UpgradeState state{2, 30};
    SetMoney(500);
    ASSERT_EQ(Data().GetHighestUnlockedZoneIndex(), 0);
    EXPECT_EQ(UpgradePurchases::BuyUpgradeWithMoney(*manager, track, state, *Data().PlayerData()),
              PurchaseResult::NotOffered);
    // A reward offer must not get past the cap either.
    EXPECT_EQ(
        UpgradePurchases::BuyUpgradeWithRewardOffer(*manager, track, state, *Data().PlayerData()),
        PurchaseResult::NotOffered);
    EXPECT_EQ(state, (UpgradeState{2, 30}));
    EXPECT_EQ(Data().Money, 500);
}

TEST_F(Purchases, MoneyHiresAtTheRisingPriceUntilTheRoomIsFull) {
    auto [config, room] = FeederRoom();
    // Enough for both hires: 1500 - 400 leaves 1100, and 1100 - 800 leaves 300.
    SetMoney(1500);
    ASSERT_EQ(UpgradePurchases::HireStaffWithMoney(*manager, *config, *room),
              PurchaseResult::Purchased);
    EXPECT_EQ(room->StaffCount, 1);
    EXPECT_EQ(Data().Money, 1100);
    // The saved lookup is keyed by the room's id written as text.
    EXPECT_EQ(Saved()["staffSiteDataLookup"][std::to_string(StaffRoomID)]["StaffCount"], 1);
    ASSERT_EQ(UpgradePurchases::HireStaffWithMoney(*manager, *config, *room),
              PurchaseResult::Purchased);
    EXPECT_EQ(room->StaffCount, 2);
    EXPECT_EQ(Data().Money, 300);
    EXPECT_EQ(notified.Count, 2);
    EXPECT_EQ(RunTally::Get("staffHired"), 2);

    const auto hires = Logged("hire_staff");
    ASSERT_EQ(hires.size(), 2u);
    EXPECT_EQ(TextParameter(*hires[1], "staff_type"), "Feed");
    // The count in the event includes the person just hired.
    EXPECT_EQ(IntParameter(*hires[1], "current_staff_count"), 2);
}

TEST_F(Purchases, HiringAtTheMaximumIsRefusedWithoutCharging) {
    auto [config, room] = FeederRoom();
    // Set directly, not through a hire, so neither a pulse nor a save comes from the preparation
    // and the zero counts below speak for the refusals.
    room->StaffCount = config->MaxStaffCount;
    SetMoney(5000);
    const int flushes = store.FlushCount();
    EXPECT_EQ(UpgradePurchases::HireStaffWithMoney(*manager, *config, *room),
              PurchaseResult::NotOffered);
    EXPECT_EQ(UpgradePurchases::HireStaffWithRewardOffer(*manager, *config, *room),
              PurchaseResult::NotOffered);
    EXPECT_EQ(room->StaffCount, config->MaxStaffCount);
    // A refused reward must not use up one of the three rewards either, and it logs no event.
    EXPECT_EQ(room->CurrentAdsWatchCountToHire, config->AdsWatchCountToHire);
    EXPECT_EQ(Data().Money, 5000);
    EXPECT_EQ(store.FlushCount(), flushes);
    EXPECT_EQ(notified.Count, 0);
    EXPECT_TRUE(Logged("hire_staff_with_ads").empty());
    EXPECT_TRUE(Logged("hire_staff").empty());
    EXPECT_EQ(RunTally::Get("staffHired"), 0);
}

TEST_F(Purchases, TooLittleMoneyForAHireSignalsAndChangesNothing) {
    auto [config, room] = FeederRoom();
    // One short of the first hire's price of 400.
    SetMoney(399);
    EXPECT_EQ(UpgradePurchases::HireStaffWithMoney(*manager, *config, *room),
              PurchaseResult::InsufficientMoney);
    EXPECT_EQ(insufficient.Values.size(), 1u);
    EXPECT_EQ(room->StaffCount, 0);
    EXPECT_EQ(Data().Money, 399);
    EXPECT_EQ(notified.Count, 0);
}

TEST_F(Purchases, TheThirdGrantedRewardHiresAndTheCounterStartsAgain) {
    auto [config, room] = FeederRoom();
    ASSERT_EQ(config->AdsWatchCountToHire, 3);
    ASSERT_EQ(room->CurrentAdsWatchCountToHire, 3);
    SetMoney(0);
    // The counter falls from 3 to 2 to 1 without a hire. Both calls still return Purchased, so
    // that result means the reward was accepted, not that somebody was hired.
    for (int reward = 1; reward <= 2; ++reward) {
        const int flushes = store.FlushCount();
        ASSERT_EQ(UpgradePurchases::HireStaffWithRewardOffer(*manager, *config, *room),
                  PurchaseResult::Purchased);
        EXPECT_EQ(room->CurrentAdsWatchCountToHire, 3 - reward);
        EXPECT_EQ(room->StaffCount, 0);
        EXPECT_GT(store.FlushCount(), flushes) << "every reward is saved";
    }
    // Counting down does not pulse the record; the pulse comes with the hire.
    EXPECT_EQ(notified.Count, 0);
    ASSERT_EQ(UpgradePurchases::HireStaffWithRewardOffer(*manager, *config, *room),
              PurchaseResult::Purchased);
    EXPECT_EQ(room->StaffCount, 1);
    // The third reward uses up the last count, hires one person and puts the counter back to 3 for
    // the next.
    EXPECT_EQ(room->CurrentAdsWatchCountToHire, 3);
    EXPECT_EQ(notified.Count, 1);
    EXPECT_EQ(Saved()["staffSiteDataLookup"][std::to_string(StaffRoomID)]["StaffCount"], 1);
    EXPECT_EQ(Data().Money, 0);
    EXPECT_EQ(RunTally::Get("staffHired"), 1);
    // Each of the three rewards is logged under this name, while the hire event, the tally and the
    // haptic come once, with the hire itself.
    EXPECT_EQ(Logged("hire_staff_with_ads").size(), 3u);
    const auto hires = Logged("hire_staff");
    ASSERT_EQ(hires.size(), 1u);
    EXPECT_EQ(IntParameter(*hires[0], "current_staff_count"), 1);
    EXPECT_EQ(haptics.Played, std::vector<HapticKind>{HapticKind::Success});
}

}  // namespace
