/*
 * Drives the gameplay record through its life: read from JSON, initialized against a configuration
 * with three zones, changed by money, progress, gifts, buffs and upgrades, and finally disposed.
 * Initialization comes after reading because it migrates old documents, fills what they lack and
 * starts the gift countdown. Recorders subscribe to the streams and keep what they were told as
 * integers, so a test can compare values, order and completion in one vector. Time passes only
 * through Application frames, and saves land in a memory store whose flush count shows whether a
 * change was written.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/runtime/Application.h"
#include "engine/store/MemoryKeyValueStore.h"
#include "game/persistence/Database.h"
#include "game/persistence/GameplayData.h"
#include "game/persistence/TestGameplayConfig.h"
#include "game/persistence/UpgradeStateExtensions.h"

using namespace Faunel::Data;

namespace {

// Records what a stream told, in order; -1 stands for completion.
template <class T>
struct Recorder {
    // Integers whatever T is: a bool is kept as 0 or 1 and a Unit as 0, so for Unit streams the
    // number of entries is what counts.
    std::vector<int> Values;
    Rx::Disposable Subscription;
    // The callbacks hold the address of this recorder, so it must not move or be copied into place
    // after Watch.
    void Watch(const Rx::Observable<T>& stream) {
        Subscription = stream.Subscribe(
            [this](const T& value) {
                if constexpr (std::is_same_v<T, Rx::Unit>)
                    Values.push_back(0);
                else
                    Values.push_back(static_cast<int>(value));
            },
            [this] { Values.push_back(-1); });
    }
};

// Each test gets its own application, store and configuration. The data object is a local of the
// test body, so it is gone before the store is uninstalled and before the configuration passed to
// Initialize is destroyed.
class GameplayState : public ::testing::Test {
protected:
    void SetUp() override { Database::Install(&store); }
    void TearDown() override { Database::Install(nullptr); }

    // The object as a document left it, then initialized in `zone`.
    std::unique_ptr<GameplayData> Load(const char* document, int zone = 0) {
        auto data = std::make_unique<GameplayData>();
        std::string error;
        // Reading has to come first. Initialize looks at the loaded version, zones, staff groups
        // and timer to decide what to migrate or fill in.
        EXPECT_TRUE(Json::Read(document, *data, error)) << error;
        data->Initialize(*config, zone);
        return data;
    }
    // An empty object leaves the defaults in place, so this is a new game.
    std::unique_ptr<GameplayData> Fresh(int zone = 0) { return Load("{}", zone); }
    // Runs separate frames of one game second each, so a per-second timer gets a frame for each of
    // its ticks.
    void Seconds(int count) {
        for (int i = 0; i < count; ++i) app.Frame(1.0f);
    }

    Application app;
    MemoryKeyValueStore store;
    std::unique_ptr<GameplayConfig> config = PersistenceTest::MakeGameplayConfig();
};

TEST_F(GameplayState, FreshGameIsInitializedToTheStartingState) {
    auto data = Fresh();
    EXPECT_EQ(data->Version(), 1);
    EXPECT_EQ(data->Money, 0);
    EXPECT_EQ(data->UnlockProgressLevel, 0);
    // Bit n stands for zone n, so a new game has zone 0 unlocked and nothing else.
    EXPECT_EQ(data->ZoneUnlockStateBitSet().Value(), 0b001);
    EXPECT_EQ(data->ZoneIdleTimes(), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(data->GiftCountdownTimer, config->GiftWaitTime);
    EXPECT_FALSE(data->GiftClaimed);

    ASSERT_EQ(data->StaffGroupDataList().size(), 3u);
    for (int zone = 0; zone < 3; ++zone) {
        const auto staff = data->GetStaffStateForZone(zone);
        ASSERT_NE(staff, nullptr);
        // An UpgradeState is the current level followed by the next price. Prices differ by zone,
        // 1000, 1001 and 1002, so a group filled from another zone's track would be noticed.
        EXPECT_EQ(staff->HandCapacityUpgradeState, (UpgradeState{0, 1000 + zone}));
        EXPECT_EQ(staff->MovementSpeedUpgradeState, (UpgradeState{0, 2000 + zone}));
    }
    ASSERT_NE(data->PlayerData(), nullptr);
    EXPECT_EQ(data->PlayerData()->HandCapacityUpgradeState, (UpgradeState{0, 100}));
    EXPECT_EQ(data->PlayerData()->MovementSpeedUpgradeState, (UpgradeState{0, 120}));

    const auto visitor = data->GetVisitorStateData(VisitorType::Family);
    EXPECT_EQ(visitor->MovementSpeed, 2.5f);
    EXPECT_EQ(visitor->ZooSiteVisitDuration, 4.0f);
    // Compares pointers: both visitor types share one state object, so a change made for one is
    // seen by the other.
    EXPECT_EQ(visitor, data->GetVisitorStateData(VisitorType::Single));

    Recorder<int> money, progress;
    money.Watch(data->MoneyObservable());
    progress.Watch(data->UnlockProgressObservable());
    // A new subscriber is told the current value at once, which is why each recorder starts with
    // one entry.
    EXPECT_EQ(money.Values, std::vector<int>{0});
    EXPECT_EQ(progress.Values, std::vector<int>{0});
    EXPECT_EQ(store.FlushCount(), 0);  // initializing saves nothing by itself
}

TEST_F(GameplayState, InitializeStreamsTheLoadedBalanceAndLevel) {
    auto data = std::make_unique<GameplayData>();
    Recorder<int> money;
    // Subscribed before the document is read. The 0 is the value at subscription, and the single
    // 640 shows that initialization passes the loaded balance to streams that already have
    // listeners.
    money.Watch(data->MoneyObservable());
    std::string error;
    ASSERT_TRUE(Json::Read(R"({"Money": 640, "UnlockProgressLevel": 12})", *data, error));
    data->Initialize(*config, 0);
    EXPECT_EQ(money.Values, (std::vector<int>{0, 640}));
    Recorder<int> progress;
    progress.Watch(data->UnlockProgressObservable());
    EXPECT_EQ(progress.Values, std::vector<int>{12});
}

struct ZoneMigrationCase {
    const char* name;
    const char* document;
    // One bit per zone, the lowest for zone 0.
    int expectedBits;
};

class ZoneUnlockMigration : public GameplayState,
                            public ::testing::WithParamInterface<ZoneMigrationCase> {};

TEST_P(ZoneUnlockMigration, RunsOnlyOnDocumentsBeforeTheFirstInitialization) {
    auto data = Load(GetParam().document);
    EXPECT_EQ(data->ZoneUnlockStateBitSet().Value(), GetParam().expectedBits);
    // Once the version is 1, later loads skip the migration, so a document goes through it one
    // time.
    EXPECT_EQ(data->Version(), 1);
}

// Old documents get zones from their level, 0b011 at 15 and 0b111 at 20, added to the bits already
// stored: 4 with zone 0 gives 0b101. A version 1 document is taken as it stands, so level 25 with
// bits 1 stays at 0b001, and one with no bits does not even get zone 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZoneUnlockMigration,
    ::testing::Values(
        ZoneMigrationCase{"NewGame", "{}", 0b001},
        ZoneMigrationCase{"OldSaveAtLevel15", R"({"UnlockProgressLevel": 15})", 0b011},
        ZoneMigrationCase{"OldSaveAtLevel20", R"({"UnlockProgressLevel": 20})", 0b111},
        ZoneMigrationCase{"OldSaveKeepsItsBits",
                          R"({"UnlockProgressLevel": 0, "zoneUnlockStateBitSet": {"set": 4}})",
                          0b101},
        ZoneMigrationCase{"Version1NeverMigratesAgain",
                          R"({"_version": 1, "UnlockProgressLevel": 25,
                              "zoneUnlockStateBitSet": {"set": 1}})",
                          0b001},
        ZoneMigrationCase{"Version1WithNoBits", R"({"_version": 1})", 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct IdleMigrationCase {
    const char* name;
    const char* document;
    std::vector<float> expected;
};

class ZoneIdleMigration : public GameplayState,
                          public ::testing::WithParamInterface<IdleMigrationCase> {};

TEST_P(ZoneIdleMigration, GivesOneIdleTimePerConfiguredZone) {
    auto data = Load(GetParam().document);
    EXPECT_EQ(data->ZoneIdleTimes(), GetParam().expected);
}

// The configuration has three zones. A shorter list is padded with zeros, a longer one loses its
// tail, and null counts as absent.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZoneIdleMigration,
    ::testing::Values(
        IdleMigrationCase{"Absent", "{}", {0, 0, 0}},
        IdleMigrationCase{"Null", R"({"zoneIdleTimes": null})", {0, 0, 0}},
        IdleMigrationCase{"TwoOfThree", R"({"zoneIdleTimes": [12.5, 7]})", {12.5f, 7, 0}},
        IdleMigrationCase{"FourOfThree", R"({"zoneIdleTimes": [1, 2, 3, 4]})", {1, 2, 3}},
        IdleMigrationCase{"Exact", R"({"zoneIdleTimes": [1, 2, 3]})", {1, 2, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameplayState, TwoStoredStaffGroupsAreKeptAndAThirdIsMadeForTheLastZone) {
    auto data = Load(R"({"_version": 1, "staffGroupDataList": [
        {"HandCapacityUpgradeState": {"CurrentUpgradeLevel": 1, "NextUpgradePrice": 0},
         "MovementSpeedUpgradeState": {"CurrentUpgradeLevel": 0, "NextUpgradePrice": 7}},
        null]})");
    // Stops on a wrong size, since the groups are looked up by index below.
    ASSERT_EQ(data->StaffGroupDataList().size(), 3u);
    // The stored prices 0 and 7 stay, although the tracks of zone 0 would start at 1000 and 2000.
    EXPECT_EQ(data->GetStaffStateData(0)->HandCapacityUpgradeState, (UpgradeState{1, 0}));
    EXPECT_EQ(data->GetStaffStateData(0)->MovementSpeedUpgradeState, (UpgradeState{0, 7}));
    // An empty stored slot is filled from its own zone's tracks, as is the new third one.
    EXPECT_EQ(data->GetStaffStateData(1)->HandCapacityUpgradeState, (UpgradeState{0, 1001}));
    EXPECT_EQ(data->GetStaffStateData(2)->HandCapacityUpgradeState, (UpgradeState{0, 1002}));
    EXPECT_EQ(data->GetStaffStateData(2)->MovementSpeedUpgradeState, (UpgradeState{0, 2002}));
}

TEST_F(GameplayState, StoredPlayerUpgradesAreKept) {
    auto data = Load(R"({"playerData": {
        "HandCapacityUpgradeState": {"CurrentUpgradeLevel": 2, "NextUpgradePrice": 0}}})");
    EXPECT_EQ(data->PlayerData()->HandCapacityUpgradeState, (UpgradeState{2, 0}));
    // The document has no movement speed state, and the field keeps its default {0, 0} instead of
    // the configured 120. A stored player record is not completed from the configuration; that
    // happens when there is no record at all.
    EXPECT_EQ(data->PlayerData()->MovementSpeedUpgradeState, (UpgradeState{0, 0}));
}

TEST_F(GameplayState, SubtractingMoreThanTheBalanceIsRefusedAndSignalled) {
    auto data = Fresh();
    data->AddMoney(49);
    Recorder<int> money;
    Recorder<Rx::Unit> shortfalls;
    money.Watch(data->MoneyObservable());
    shortfalls.Watch(data->InsufficientMoneyObservable());

    // One short of the price. The balance stays at 49 and the money stream is not told again, but
    // the shortfall stream is.
    EXPECT_FALSE(data->SubtractMoney(50));
    EXPECT_EQ(data->Money, 49);
    EXPECT_EQ(shortfalls.Values.size(), 1u);
    EXPECT_EQ(money.Values, std::vector<int>{49});

    // Spending the exact balance is allowed and leaves 0.
    EXPECT_TRUE(data->SubtractMoney(49));
    EXPECT_EQ(data->Money, 0);
    EXPECT_EQ(money.Values, (std::vector<int>{49, 0}));
    // Signals a shortfall without trying to subtract, for callers that have checked the price
    // themselves.
    data->NotifyInsufficientMoney();
    EXPECT_EQ(shortfalls.Values.size(), 2u);
    EXPECT_EQ(store.FlushCount(), 0);  // money changes alone do not save
}

TEST_F(GameplayState, AddingMoneySaturatesInsteadOfWrappingNegative) {
    auto data = Fresh();
    // Five below the limit, so adding 10 would overflow by 5. The balance must stop at INT_MAX,
    // since a wrapped sum would turn a fortune into a debt.
    data->AddMoney(INT_MAX - 5);
    data->AddMoney(10);
    EXPECT_EQ(data->Money, INT_MAX);
    data->AddMoney(INT_MAX);
    EXPECT_EQ(data->Money, INT_MAX);
    EXPECT_TRUE(data->SubtractMoney(INT_MAX));
    EXPECT_EQ(data->Money, 0);
}

TEST_F(GameplayState, ProgressRisesOnlyUpwardAndSavesWhenItDoes) {
    auto data = Load(R"({"UnlockProgressLevel": 5})");
    Recorder<int> progress;
    progress.Watch(data->UnlockProgressObservable());

    // Equal and lower levels are both refused, with no save and no stream value.
    EXPECT_FALSE(data->UpdateUnlockProgress(5));
    EXPECT_FALSE(data->UpdateUnlockProgress(3));
    EXPECT_EQ(store.FlushCount(), 0);
    EXPECT_EQ(progress.Values, std::vector<int>{5});

    EXPECT_TRUE(data->UpdateUnlockProgress(6));
    EXPECT_EQ(progress.Values, (std::vector<int>{5, 6}));
    // Without a save action installed, the object saves itself through the Database, and does so
    // before the call returns.
    EXPECT_EQ(store.FlushCount(), 1);
    Json::Value saved = Json::Value::parse(*store.FlushedString("GameplayData"));
    EXPECT_EQ(saved.at("UnlockProgressLevel"), 6);
}

TEST_F(GameplayState, FlagsThatMustNotBeLostSaveAtOnceAndTheBuffOfferWaits) {
    auto data = Fresh();
    int saves = 0;
    // The counter is captured by reference and stands in for the save, so the number of requests
    // can be checked without a store write.
    data->SetSaveAction([&] { ++saves; });
    // Sets the flag without asking for a save, so it reaches the store with whichever save comes
    // next.
    data->MarkBuffFreeOfferUsed();
    EXPECT_TRUE(data->BuffFreeOfferUsed);
    EXPECT_EQ(saves, 0);
    data->FinishTutorial();
    data->MarkJoystickTutorialShowed();
    EXPECT_TRUE(data->TutorialFinished);
    EXPECT_TRUE(data->HandTutorialShowed);
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(store.FlushCount(), 0);  // the installed save replaced the direct one
}

struct GiftCase {
    const char* name;
    int claims;
    int zone;
    int expected;
};

class GiftReward : public GameplayState, public ::testing::WithParamInterface<GiftCase> {};

// The expected amounts fit 500 plus 200 per claim, capped at 5000, then multiplied by 1, 2 or 3
// for the zone. Two claims in zone index 1 give (500 + 400) * 2 = 1800, and 22 claims give 4900,
// one step below the cap. The cap applies before the multiplier, hence 15000 in the third zone.
// With INT_MAX claims, a plain int product would overflow before the cap is reached.
TEST_P(GiftReward, GrowsWithClaimsUpToTheCapTimesTheZoneMultiplier) {
    auto data = Fresh(GetParam().zone);
    data->GiftClaimedCount = GetParam().claims;
    EXPECT_EQ(data->GetBaseGiftRewardAmount(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, GiftReward,
                         ::testing::Values(GiftCase{"FirstGift", 0, 0, 500},
                                           GiftCase{"TwoClaimsInZone2", 2, 1, 1800},
                                           GiftCase{"CappedInZone3", 30, 2, 15000},
                                           GiftCase{"JustBelowTheCap", 22, 0, 4900},
                                           GiftCase{"HugeCountDoesNotOverflow", INT_MAX, 2, 15000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameplayState, GiftTimerCountsDownInGameSecondsThenCompletes) {
    auto data = Fresh();
    Recorder<int> countdown;
    countdown.Watch(data->GiftCountdownTimerObservable());
    EXPECT_EQ(countdown.Values, std::vector<int>{3});

    // Half a second is not a full tick, so nothing is told until the second half arrives.
    app.Frame(0.5f);
    EXPECT_EQ(countdown.Values, std::vector<int>{3});
    app.Frame(0.5f);
    Seconds(2);
    EXPECT_EQ(countdown.Values, (std::vector<int>{3, 2, 1, 0}));
    EXPECT_EQ(data->GiftCountdownTimer, 0);
    // The tick that finds nothing left ends the countdown.
    Seconds(1);
    EXPECT_EQ(countdown.Values, (std::vector<int>{3, 2, 1, 0, -1}));
    // A finished countdown stays silent: no further zeros and no second completion.
    Seconds(5);
    EXPECT_EQ(countdown.Values.size(), 5u);
}

TEST_F(GameplayState, ClaimingAndResettingStartsANewCountdownStream) {
    auto data = Fresh();
    Recorder<Rx::Unit> available;
    Recorder<int> oldCountdown, newCountdown;
    available.Watch(data->GiftAvailableObservable());
    oldCountdown.Watch(data->GiftCountdownTimerObservable());
    // Three ticks to reach 0, one to complete, and one to spare.
    Seconds(5);
    ASSERT_EQ(oldCountdown.Values.back(), -1);

    data->ClaimGift();
    EXPECT_TRUE(data->GiftClaimed);
    EXPECT_EQ(data->GiftClaimedCount, 1);
    // Clears the claimed flag, puts the timer back to the configured wait of 3 and replaces the
    // countdown stream. The claim count is a separate matter and was raised by ClaimGift.
    data->ResetGift();
    EXPECT_FALSE(data->GiftClaimed);
    EXPECT_EQ(data->GiftCountdownTimer, 3);
    EXPECT_EQ(available.Values.size(), 2u);  // the replay, then the restart

    // The old stream has completed, so a listener must ask for the observable again after a reset.
    newCountdown.Watch(data->GiftCountdownTimerObservable());
    Seconds(1);
    EXPECT_EQ(newCountdown.Values, (std::vector<int>{3, 2}));
}

TEST_F(GameplayState, RestartMidCountdownDropsTheOldStreamWithoutCompleting) {
    auto data = Fresh();
    Recorder<int> oldCountdown;
    oldCountdown.Watch(data->GiftCountdownTimerObservable());
    Seconds(1);
    data->ResetGift();
    // Long enough for the new countdown to finish. The old listener gets neither its values nor a
    // completion, so it cannot mistake the restart for a gift that is ready.
    Seconds(10);
    EXPECT_EQ(oldCountdown.Values, (std::vector<int>{3, 2}));
    // Only one tick runs: the restarted timer went down one step per second, not two.
    auto fresh = Fresh();
    Recorder<int> restarted;
    // Restarts while the first timer is still running. If that timer survived, two ticks would hit
    // the same counter each second and the list would fall faster than 3, 2, 1.
    fresh->ResetGift();
    restarted.Watch(fresh->GiftCountdownTimerObservable());
    Seconds(2);
    EXPECT_EQ(restarted.Values, (std::vector<int>{3, 2, 1}));
}

TEST_F(GameplayState, ListenerMayRestartTheGiftFromTheCompletion) {
    auto data = Fresh();
    // The reset is called from inside the completion callback, while the old countdown is still
    // finishing.
    Rx::Disposable restartOnReady =
        data->GiftCountdownTimerObservable().Subscribe([](int) {}, [&] { data->ResetGift(); });
    // The completion comes with the fourth tick, so the timer has just been reset to 3. The next
    // second taking it to 2 shows that the end of the old countdown did not stop the new one.
    Seconds(4);
    EXPECT_EQ(data->GiftCountdownTimer, 3);
    Seconds(1);
    EXPECT_EQ(data->GiftCountdownTimer, 2);
}

struct StoredGiftCase {
    const char* name;
    const char* document;
    int expected;
};

class StoredGiftTimer : public GameplayState,
                        public ::testing::WithParamInterface<StoredGiftCase> {};

TEST_P(StoredGiftTimer, ContinuesAPositiveTimerAndRestartsAnExpiredOne) {
    EXPECT_EQ(Load(GetParam().document)->GiftCountdownTimer, GetParam().expected);
}

// Zero and negative timers start over at the configured 3. A positive one is kept even when it is
// longer than the wait, so 99 is not cut down to 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredGiftTimer,
    ::testing::Values(StoredGiftCase{"Positive", R"({"GiftCountdownTimer": 2})", 2},
                      StoredGiftCase{"ReadyButUnclaimed", R"({"GiftCountdownTimer": 0})", 3},
                      StoredGiftCase{"Negative", R"({"GiftCountdownTimer": -4})", 3},
                      StoredGiftCase{"LongerThanTheWait", R"({"GiftCountdownTimer": 99})", 99}),
    [](const auto& info) { return std::string(info.param.name); });

struct HighestZoneCase {
    const char* name;
    int bits;
    int expected;
};

class HighestUnlockedZone : public GameplayState,
                            public ::testing::WithParamInterface<HighestZoneCase> {};

TEST_P(HighestUnlockedZone, IsTheEndOfTheRunOfUnlockedZonesFromZero) {
    // Version 1 with no stored bits starts with no zone unlocked. A new game would have zone 0
    // unlocked by the migration and spoil the cases without it.
    auto data = Load(R"({"_version": 1})");
    for (int zone = 0; zone < 32; ++zone)
        if (GetParam().bits & (1 << zone)) data->MarkZoneAsUnlocked(zone);
    EXPECT_EQ(data->GetHighestUnlockedZoneIndex(), GetParam().expected);
}

// The result is 0 both when zone 0 alone is unlocked and when nothing is, so it does not tell
// whether zone 0 is open. With 0b101 the scan stops at the gap in zone 1 and zone 2 is not
// counted. With 0b11111 it ends at 2, the last configured zone.
INSTANTIATE_TEST_SUITE_P(
    Cases, HighestUnlockedZone,
    ::testing::Values(HighestZoneCase{"None", 0, 0}, HighestZoneCase{"OnlyZone0", 0b001, 0},
                      HighestZoneCase{"Zones01", 0b011, 1},
                      HighestZoneCase{"GapStopsTheScan", 0b101, 0},
                      HighestZoneCase{"OnlyZone1", 0b010, 0}, HighestZoneCase{"All", 0b111, 2},
                      HighestZoneCase{"BitsPastTheConfiguredZones", 0b11111, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameplayState, IdleTimeGoesToTheOtherUnlockedZonesOnly) {
    auto data = Load(R"({"_version": 1, "zoneIdleTimes": [5, 40, 0]})");
    data->MarkZoneAsUnlocked(0);
    data->MarkZoneAsUnlocked(1);
    // The first argument is the zone being played. Zone 0 goes from 5 to 105, and the played
    // zone's stored 40 is back at 0, since it has not been idle.
    data->LogIdleTime(1, 100.0f);
    EXPECT_EQ(data->ZoneIdleTimes(), (std::vector<float>{105, 0, 0}));  // zone 2 is locked

    data->MarkZoneAsUnlocked(2);
    data->LogIdleTime(1, 100.0f);
    EXPECT_EQ(data->ZoneIdleTimes(), (std::vector<float>{205, 0, 100}));
    EXPECT_EQ(data->GetZoneIdleTime(2), 100.0f);
    data->ResetZoneIdleTime(0);
    EXPECT_EQ(data->GetZoneIdleTime(0), 0.0f);
}

TEST_F(GameplayState, ZoneIndicesOutsideTheirTablesAreRefusedWithOneLine) {
    auto data = Fresh();
    // Five calls below use an index outside the range of their table, and each is worth one line.
    // The getters answer false, 0 or null instead of reading out of bounds.
    Log::Capture capture;
    EXPECT_FALSE(data->IsZoneUnlocked(-1));
    data->MarkZoneAsUnlocked(32);
    EXPECT_EQ(data->ZoneUnlockStateBitSet().Value(), 1);  // 32 must not wrap onto zone 0's bit
    EXPECT_EQ(data->GetZoneIdleTime(3), 0.0f);
    data->ResetZoneIdleTime(-2);
    EXPECT_EQ(data->GetStaffStateData(3), nullptr);
    EXPECT_EQ(capture.Lines().size(), 5u);
}

TEST_F(GameplayState, PeakHourSwapsTheVisitorTuningAndPublishesIt) {
    auto data = Fresh();
    // Taken before the buff and kept: the values below change in this same object, so holders of
    // the pointer see the new tuning without asking again.
    const auto visitor = data->GetVisitorStateData(VisitorType::Couple);
    Recorder<Rx::Unit> changes;
    changes.Watch(visitor->ObservableState());

    data->OnBuffApplied(BuffType::VisitorPeakHour);
    EXPECT_EQ(visitor->MovementSpeed, 4.0f);
    EXPECT_EQ(visitor->ZooSiteVisitDuration, 3.0f);
    data->OnBuffRemoved(BuffType::VisitorPeakHour);
    EXPECT_EQ(visitor->MovementSpeed, 2.5f);
    EXPECT_EQ(visitor->ZooSiteVisitDuration, 4.0f);
    // One entry from subscribing, one for the buff and one for its removal.
    EXPECT_EQ(changes.Values.size(), 3u);

    // A buff that has nothing to do with visitors must not publish their state.
    data->OnBuffApplied(BuffType::XIncome);
    EXPECT_EQ(changes.Values.size(), 3u);
}

TEST_F(GameplayState, StaffSpeedupTellsEveryStaffGroupOnStartAndEnd) {
    auto data = Fresh();
    // Sized up front because a recorder must stay where it is once it watches; growing the vector
    // later would move the recorders away from the addresses their callbacks hold.
    std::vector<Recorder<Rx::Unit>> groups(3);
    for (int zone = 0; zone < 3; ++zone)
        groups[zone].Watch(data->GetStaffStateData(zone)->ObservableState());
    data->OnBuffApplied(BuffType::StaffSpeedup);
    data->OnBuffRemoved(BuffType::StaffSpeedup);
    for (const auto& group : groups) EXPECT_EQ(group.Values.size(), 3u);
}

TEST_F(GameplayState, PlayerUpgradeSignalFollowsTheSettledBalance) {
    auto data = Fresh();
    Recorder<bool> purchasable;
    purchasable.Watch(data->PlayerUpgradePurchasableStateObservable());
    EXPECT_EQ(purchasable.Values, std::vector<int>{0});

    data->AddMoney(60);
    app.Frame(0.6f);
    // The second deposit restarts the wait, so 0.6 s after it the signal is still off although the
    // money is there. At 1.2 s without a change the balance counts as settled.
    data->AddMoney(60);  // 120 affords the hand upgrade (100) once the balance settles
    app.Frame(0.6f);
    EXPECT_EQ(purchasable.Values.back(), 0);
    app.Frame(0.6f);
    EXPECT_EQ(purchasable.Values.back(), 1);

    EXPECT_TRUE(data->SubtractMoney(100));
    Seconds(2);
    EXPECT_EQ(purchasable.Values.back(), 0);  // 20 left affords neither
}

TEST_F(GameplayState, PlayerUpgradeSignalCompletesOnceBothTracksAreFullyBought) {
    auto data = Fresh();
    data->AddMoney(10000);
    Recorder<bool> purchasable;
    purchasable.Watch(data->PlayerUpgradePurchasableStateObservable());
    // Lets the new balance settle, so the signal is on before the tracks are bought out.
    Seconds(2);
    ASSERT_EQ(purchasable.Values.back(), 1);

    const auto& player = config->Player;
    auto state = data->PlayerData();
    // Works on the state and the track without the data object, so no money is spent and no stream
    // hears of it. The loop ends when the hand track has no further level.
    while (UpgradeStateExtensions::TryUgrade(state->HandCapacityUpgradeState,
                                             player.HandCapacityUpgradeConfig)) {
    }
    ASSERT_TRUE(UpgradeStateExtensions::TryUgrade(state->MovementSpeedUpgradeState,
                                                  player.MovementSpeedUpgradeConfig));
    // The upgrades were made silently, so the signal has to be told. Unlike a balance change, this
    // is evaluated at once, with no frame in between.
    state->NotifyStateChange();
    // Both infos are dropped on this evaluation; the next one finds nothing left and completes.
    EXPECT_EQ(purchasable.Values.back(), 0);
    state->NotifyStateChange();
    EXPECT_EQ(purchasable.Values.back(), -1);
}

TEST_F(GameplayState, DisposeStopsEveryStreamAndTimer) {
    auto data = Fresh();
    Recorder<int> money, countdown;
    Recorder<bool> purchasable;
    money.Watch(data->MoneyObservable());
    countdown.Watch(data->GiftCountdownTimerObservable());
    purchasable.Watch(data->PlayerUpgradePurchasableStateObservable());
    data->Dispose();

    // The streams stay quiet after disposal and do not complete either, as a completion would have
    // left a -1 in the lists below.
    data->AddMoney(500);
    Seconds(5);
    EXPECT_EQ(money.Values, std::vector<int>{0});
    EXPECT_EQ(countdown.Values, std::vector<int>{3});
    EXPECT_EQ(purchasable.Values, std::vector<int>{0});
    EXPECT_EQ(data->GiftCountdownTimer, 3);
    data->ResetGift();  // a late call must not start a timer that outlives the object
    // The frames after this run without the object, so a timer still registered with the
    // application would call into freed memory.
    data.reset();
    Seconds(5);
}

// Without a configuration these four calls have nothing to work from: the readers give 0 and null,
// the other two do nothing, and each logs one line. No application or store is set up by the test,
// as the calls are refused before needing one.
TEST(GameplayStateBeforeInitialize, ConfigurationReadersAreRefusedWithOneLine) {
    GameplayData data;
    Log::Capture capture;
    EXPECT_EQ(data.GetBaseGiftRewardAmount(), 0);
    EXPECT_EQ(data.LoadZooSiteStateData(PersistenceTest::ZooID).second, nullptr);
    data.ResetGift();
    data.LogIdleTime(0, 10.0f);
    EXPECT_EQ(capture.Lines().size(), 4u);
}

}  // namespace
