/*
 * Tests how buffs are offered, taken, expired and removed. A container that records each spawned
 * icon takes the place of the screen, and each icon keeps a weak link to its buff through which a
 * test can take it. The fixture joins the container, the manager and a registry, and collects the
 * manager's notices in a list. Tests then spawn buffs directly or by draw, let simulated seconds
 * pass, and compare the icons' records, the notices and the registry's buff states. Once Begin has
 * run, the manager's own schedule draws as well, so longer tests must expect icons they did not
 * ask for.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "game/flow/GameplayManager.h"
#include "game/flow/RegistryFixture.h"
#include "game/foundation/RunTally.h"
#include "game/persistence/GameplayData.h"
#include "game/persistence/SiteStateData.h"
#include "game/upgrades/BuffManager.h"
#include "support/FieldSetter.h"

namespace {

using namespace RegistryTest;

// An icon that writes down what it is told.
struct TestVisual final : Component, IBuffVisual {
    BuffType Type = BuffType::VisitorPeakHour;
    bool Free = false;
    int StartApplies = 0;
    int Removes = 0;
    // The remaining times in the order received, so a test can check both the first value and the
    // steps between them.
    std::vector<float> Updates;
    // Weak, so the icon does not keep a removed buff alive.
    std::weak_ptr<IBuffInstance> Instance;
    void SetFreeState(bool isFree) override { Free = isFree; }
    void OnStartApply() override { ++StartApplies; }
    void OnUpdate(float remainingTime) override { Updates.push_back(remainingTime); }
    void Remove() override { ++Removes; }
    void RegisterBuffInstance(std::weak_ptr<IBuffInstance> buffInstance) override {
        Instance = std::move(buffInstance);
    }
    // Acts as the player's tap on the icon. When the buff is already gone the lock fails and
    // nothing happens.
    void Take() {
        if (auto instance = Instance.lock()) instance->Apply();
    }
};

// Creates one icon object per offer and remembers them in spawn order. Removing a buff only raises
// a counter on its icon, so the pointers stay usable and tests can inspect an icon after its buff
// has ended.
struct TestContainer final : Component, IBuffVisualContainer {
    std::vector<TestVisual*> Spawned;
    IBuffVisual* SpawnBuff(const BuffConfig& config, bool isFree) override {
        auto* visual = GameObject::Create("Icon")->AddComponent<TestVisual>();
        visual->Type = config.Type;
        visual->Free = isFree;
        Spawned.push_back(visual);
        return visual;
    }
    TestVisual* Last() const { return Spawned.empty() ? nullptr : Spawned.back(); }
    // Counts each icon of the type spawned so far, including those whose buff has since been
    // removed.
    size_t Of(BuffType type) const {
        return static_cast<size_t>(std::count_if(
            Spawned.begin(), Spawned.end(), [type](TestVisual* v) { return v->Type == type; }));
    }
};

// The buff manager of a zone whose registry knows it, with every type allowed from level 0.
class BuffManagerTest : public GameplayRegistry {
protected:
    // Seconds. The expiry is shorter than the interval, so an ignored offer from one scheduled
    // draw is gone before the next: 60 against 90.
    static constexpr float Expire = 60.0f;
    static constexpr float Duration = 30.0f;
    static constexpr float Interval = 90.0f;

    void Configure(GameplayConfig& gameplay) override {
        BuffConfigGroup& group = gameplay.Buff;
        group.BuffSpawnProgressLevel = 2;
        group.BuffSpawnInterval = Interval;
        // Each entry holds type, icon, required level, weight, expiry and duration. The weights 1,
        // 1 and 2 give shares of 1/4, 1/4 and 2/4 when the three types may be drawn.
        // WhatMayBeOffered changes the income entry by its index 1, so the order must stay.
        group.BuffConfigs = {
            {BuffType::VisitorPeakHour, "icons/buff_peak_hour", 0, 1.0f, Expire, Duration},
            {BuffType::XIncome, "icons/buff_income", 0, 1.0f, Expire, Duration},
            {BuffType::StaffSpeedup, "icons/buff_staff_speed", 0, 2.0f, Expire, Duration}};
    }
    void SetUp() override {
        GameplayRegistry::SetUp();
        // The tally is reached through static calls and outlives a test, so it is cleared before a
        // test compares its counts.
        RunTally::Reset();
        container = GameObject::Create("Container")->AddComponent<TestContainer>();
        buffs = GameObject::Create("Buffs")->AddComponent<BuffManager>();
        // The registry is created last, because its setup callback needs the finished buff manager
        // to put into the buffManager field.
        registry = Make<GameplayManager>("GameplayManager", [&](GameplayManager& m) {
            SetField(m, "buffManager", Ref<IBuffManager>(buffs));
        });
        data = registry->Data();
        ASSERT_NE(data, nullptr);
        // The subscription is held in a member, so notices are collected for the whole test.
        notices = buffs->BuffInfoObservable().Subscribe(
            [this](const BuffManager::BuffInfo& info) { seen.push_back(info); });
    }
    void TearDown() override {
        // The seeded generators are locals of the test bodies and have already been destroyed
        // here, so the installed pointer is cleared before the rest of the teardown runs.
        Random::Install(nullptr);
        GameplayRegistry::TearDown();
    }
    // Starts the manager as the registry does once the level is reached.
    void Begin(bool tutorialFinished) {
        // The flag is set before the level, because reaching level 2, the configured
        // BuffSpawnProgressLevel, is what starts the manager.
        data->TutorialFinished = tutorialFinished;
        data->UpdateUnlockProgress(2);
        app.Frame();
    }
    // Adds a staff room whose record holds one hired person. The final assertion expects a count
    // of exactly 1, so this is meant to be called once per test.
    void HireStaff() {
        TestSite* room = MakeSite("Staff room", SiteType::Staff);
        auto record = std::make_shared<Faunel::Data::StaffSiteStateData>();
        record->StaffCount = 1;
        room->Record = record;
        ASSERT_EQ(registry->GetStaffCount(), 1);
    }
    // The type of each of `draws` draws, each offer let go again before the next.
    std::map<BuffType, int> Draw(int draws) {
        std::map<BuffType, int> drawn;
        for (int i = 0; i < draws; ++i) {
            const size_t before = container->Spawned.size();
            buffs->TrySpawnRandomBuff();
            // A draw may spawn nothing. It is then left out, and the counts can add up to less
            // than the number of draws.
            if (container->Spawned.size() == before) continue;
            ++drawn[container->Last()->Type];
            // A live type is not offered again, so without this the third draw at the latest would
            // use up the types and the shares would mean nothing.
            buffs->RemoveAll();
        }
        return drawn;
    }

    TestContainer* container = nullptr;
    BuffManager* buffs = nullptr;
    GameplayManager* registry = nullptr;
    Faunel::Data::GameplayData* data = nullptr;
    std::vector<BuffManager::BuffInfo> seen;
    Rx::Disposable notices;
};

TEST_F(BuffManagerTest, DrawsFollowTheWeightsAmongTheAllowedTypes) {
    // The fixed seed makes the sequence, and so the result, the same in each run.
    RandomGenerator seeded(20260);
    Random::Install(&seeded);
    // Without staff the speed-up is barred and its half of the weight would be missing from the
    // draw.
    HireStaff();
    Begin(true);
    const int draws = 8000;
    std::map<BuffType, int> drawn = Draw(draws);
    // The shares are 1/4, 1/4 and 2/4. Over 8000 draws a share of one half has a standard
    // deviation of about 0.0056, so 0.02 leaves more than three deviations of room.
    EXPECT_NEAR(drawn[BuffType::VisitorPeakHour] / double(draws), 0.25, 0.02);
    EXPECT_NEAR(drawn[BuffType::XIncome] / double(draws), 0.25, 0.02);
    EXPECT_NEAR(drawn[BuffType::StaffSpeedup] / double(draws), 0.5, 0.02);
    EXPECT_TRUE(seen.empty()) << "offers let go untaken tell nothing";
}

TEST_F(BuffManagerTest, WhatMayBeOffered) {
    struct Case {
        const char* name;
        bool tutorialFinished;
        bool staff;
        int incomeLevel;  // the income buff's RequiredUnlockProgressLevel
        std::vector<BuffType> offered;
    };
    // In order: staff, once hired, stays.
    const std::vector<Case> cases = {
        {"no staff, no staff speed-up",
         true,
         false,
         0,
         {BuffType::VisitorPeakHour, BuffType::XIncome}},
        {"everything",
         true,
         true,
         0,
         {BuffType::VisitorPeakHour, BuffType::XIncome, BuffType::StaffSpeedup}},
        {"income not reached yet",
         true,
         true,
         3,
         {BuffType::VisitorPeakHour, BuffType::StaffSpeedup}},
        {"the tutorial's first offer is peak hour", false, true, 0, {BuffType::VisitorPeakHour}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Index 1 is the income buff. With a required level of 3 it must drop out, as this test
        // does not raise the player's level.
        config->Buff.BuffConfigs[1].RequiredUnlockProgressLevel = c.incomeLevel;
        data->TutorialFinished = c.tutorialFinished;
        // Called again for each case after the flag is set, so that the manager starts from that
        // case's tutorial state.
        buffs->Initialize();
        // Hired once at most, since HireStaff asserts a total of one.
        if (c.staff && registry->GetStaffCount() == 0) HireStaff();
        if (!c.staff) {
            ASSERT_EQ(registry->GetStaffCount(), 0);
        }
        std::vector<BuffType> offered;
        // Asking spawns nothing, so no type is barred for being live. The result follows the order
        // of the configuration, and the expected lists are written in that order.
        for (const BuffConfig& buff : config->Buff.BuffConfigs)
            if (buffs->CanSpawnBuffType(buff, buff.Type)) offered.push_back(buff.Type);
        EXPECT_EQ(offered, c.offered);
    }
}

TEST_F(BuffManagerTest, StaffSpeedUpIsNeverDrawnWithoutStaff) {
    RandomGenerator seeded(7);
    Random::Install(&seeded);
    Begin(true);
    std::map<BuffType, int> drawn = Draw(2000);
    // Indexing the map adds a zero for a type that was not drawn, so this reads 0 and does not
    // fail on a missing key.
    EXPECT_EQ(drawn[BuffType::StaffSpeedup], 0);
    // The two remaining types weigh the same, so about 1000 of the 2000 draws go to each; 800 is a
    // loose lower bound.
    EXPECT_GT(drawn[BuffType::VisitorPeakHour], 800);
    EXPECT_GT(drawn[BuffType::XIncome], 800);
}

TEST_F(BuffManagerTest, TheTutorialsFirstOfferIsAFreePeakHourAndTheNextOnesAreDrawn) {
    // Staff are hired so that three types can be offered, which the later draws of this test rely
    // on.
    HireStaff();
    Begin(false);
    ASSERT_TRUE(buffs->InTutorialMode());
    buffs->TrySpawnRandomBuff();
    ASSERT_EQ(container->Spawned.size(), 1u);
    EXPECT_EQ(container->Last()->Type, BuffType::VisitorPeakHour);
    EXPECT_TRUE(container->Last()->Free);
    // One offer ends the tutorial mode, even though nobody has taken it.
    EXPECT_FALSE(buffs->InTutorialMode());
    // The live peak hour is not offered twice; the draw now goes to the others.
    buffs->TrySpawnRandomBuff();
    // No seed is installed here, so the two other types may come in either order; the checks below
    // hold for both.
    buffs->TrySpawnRandomBuff();
    ASSERT_EQ(container->Spawned.size(), 3u);
    EXPECT_NE(container->Spawned[1]->Type, BuffType::VisitorPeakHour);
    EXPECT_NE(container->Spawned[2]->Type, container->Spawned[1]->Type);
    EXPECT_FALSE(container->Spawned[1]->Free);
    buffs->TrySpawnRandomBuff();
    EXPECT_EQ(container->Spawned.size(), 3u) << "every type live: the draw does nothing";
}

TEST_F(BuffManagerTest, TheFirstBuffTakenUsesUpTheFreeOfferAndEveryIconLosesItsFreeMark) {
    Begin(true);
    // SpawnBuff sets the type and the free mark directly, so this part does not depend on a draw.
    buffs->SpawnBuff(BuffType::VisitorPeakHour, true);
    TestVisual* peak = container->Last();
    buffs->SpawnBuff(BuffType::XIncome, false);
    TestVisual* income = container->Last();
    ASSERT_TRUE(peak->Free);

    // The paid offer is the one taken, to show that the free mark on the other icon goes as well.
    income->Take();
    EXPECT_TRUE(data->BuffFreeOfferUsed);
    EXPECT_FALSE(peak->Free) << "the first buff taken, free or not, uses up the free offer";
    EXPECT_EQ(RunTally::Get("buffsTaken"), 1);

    // Removed so that peak hour can be offered again. Income is still live and no staff are hired,
    // which leaves peak hour as the type the draws can bring.
    buffs->LiveBuff(BuffType::VisitorPeakHour)->Destroy();
    RandomGenerator seeded(3);
    Random::Install(&seeded);
    for (int i = 0; i < 20 && !buffs->LiveBuff(BuffType::VisitorPeakHour); ++i)
        buffs->TrySpawnRandomBuff();
    ASSERT_NE(buffs->LiveBuff(BuffType::VisitorPeakHour), nullptr);
    // The loop stops at the draw that brings peak hour, so the last icon is the new one.
    EXPECT_FALSE(container->Last()->Free) << "no second free offer";
}

TEST_F(BuffManagerTest, AnIgnoredOfferGoesAfterItsExpiryWithoutNotices) {
    Begin(true);
    buffs->SpawnBuff(BuffType::XIncome, false);
    TestVisual* icon = container->Last();
    // 59.5 seconds after the spawn the offer must still stand; one second later, at 60.5, it must
    // be gone. The schedule draws once in between, at ten seconds, so the checks use the held icon
    // and the type, not the container's last icon or total.
    Seconds(Expire - 0.5f);
    EXPECT_NE(buffs->LiveBuff(BuffType::XIncome), nullptr);
    EXPECT_EQ(icon->Removes, 0);
    Seconds(1.0f);
    EXPECT_EQ(buffs->LiveBuff(BuffType::XIncome), nullptr);
    EXPECT_EQ(icon->Removes, 1);
    EXPECT_TRUE(seen.empty());
    icon->Take();
    EXPECT_TRUE(seen.empty()) << "a tap on a gone offer does nothing";
    buffs->SpawnBuff(BuffType::XIncome, false);
    EXPECT_EQ(container->Of(BuffType::XIncome), 2u) << "offered again once removed";
}

TEST_F(BuffManagerTest, ATakenBuffRunsForItsDurationCountingDownThenIsRemoved) {
    Begin(true);
    buffs->SpawnBuff(BuffType::XIncome, false);
    TestVisual* icon = container->Last();
    // Taken at 55 seconds, five before the offer would expire. The check ten seconds later, at 65,
    // therefore proves that the expiry no longer applies.
    Seconds(Expire - 5.0f);
    icon->Take();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Type, BuffType::XIncome);
    EXPECT_TRUE(seen[0].Applied);
    EXPECT_TRUE(registry->BuffXIncomeState());
    EXPECT_EQ(icon->StartApplies, 1);
    ASSERT_FALSE(icon->Updates.empty());
    // The first update arrives with the tap itself and carries the full duration.
    EXPECT_FLOAT_EQ(icon->Updates.front(), Duration);

    Seconds(10.0f);
    EXPECT_NE(buffs->LiveBuff(BuffType::XIncome), nullptr) << "taking it stopped the expiry";
    // Brings the time since the tap to 29.7 seconds, just before the end; the 0.6 after it reach
    // 30.3, just past it.
    Seconds(Duration - 10.0f - 0.3f);
    EXPECT_TRUE(registry->BuffXIncomeState());
    EXPECT_EQ(icon->Removes, 0);
    Seconds(0.6f);
    EXPECT_FALSE(registry->BuffXIncomeState());
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].Type, BuffType::XIncome);
    EXPECT_FALSE(seen[1].Applied);
    EXPECT_EQ(icon->Removes, 1);
    EXPECT_EQ(buffs->LiveBuff(BuffType::XIncome), nullptr);

    // Every half second, counting down.
    ASSERT_GE(icon->Updates.size(), 59u);
    for (size_t i = 1; i < icon->Updates.size(); ++i)
        EXPECT_NEAR(icon->Updates[i - 1] - icon->Updates[i], BuffManager::UpdateInterval, 0.02f);
    EXPECT_GT(icon->Updates.back(), 0.0f);
}

TEST_F(BuffManagerTest, TheScheduleWaitsTenSecondsThenDrawsEveryInterval) {
    Begin(true);
    // The checks lie close on both sides of each moment: nothing at 9.8 seconds and one icon at
    // 10.2, then still one at 99.7 and two at 100.7, around the second draw at 10 + 90 = 100.
    Seconds(BuffManager::FirstSpawnDelay - 0.2f);
    EXPECT_TRUE(container->Spawned.empty());
    Seconds(0.4f);
    ASSERT_EQ(container->Spawned.size(), 1u);
    Seconds(Interval - 0.5f);
    EXPECT_EQ(container->Spawned.size(), 1u);
    Seconds(1.0f);
    EXPECT_EQ(container->Spawned.size(), 2u);
}

TEST_F(BuffManagerTest, AManagerGoingMidBuffTellsTheBuffRemoved) {
    Begin(true);
    buffs->SpawnBuff(BuffType::VisitorPeakHour, false);
    container->Last()->Take();
    ASSERT_TRUE(registry->BuffPeakHourState());
    Object::Destroy(buffs->GetGameObject());
    // The frame lets the destruction happen. After it buffs is no longer used; the notices are
    // read from the fixture's own list.
    app.Frame();
    EXPECT_FALSE(registry->BuffPeakHourState()) << "no boost outlives its manager";
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(seen[1].Applied);
}

}  // namespace
