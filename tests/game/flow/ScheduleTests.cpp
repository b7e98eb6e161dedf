/*
 * Checks when visitors and thieves turn up in a running zone, who or what is chosen, and what
 * keeps them away. Each fixture sets its own waits and progress levels through its Configure
 * override. The timing tests raise the progress level, let simulated seconds pass and read a
 * counter: the run tally for visitors, the schedule's attempt count for thieves. The other tests
 * call the spawning and choosing methods directly and need no waiting. Shares of random draws are
 * checked under a fixed seed and with wide margins.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "RegistryFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/config/GameplayConfig.h"
#include "game/flow/ThiefSchedule.h"
#include "game/flow/VisitorSchedule.h"
#include "game/foundation/RunTally.h"
#include "game/sites/CheckoutSite.h"
#include "game/sites/ServiceSiteFixture.h"

namespace {

using RegistryTest::TestGuide;
using RegistryTest::TestPlayer;
using RegistryTest::TestSite;

// Visitor kinds stand in as shipped item templates, so that each spawned object tells its kind by
// name: "Grass" is drawn three times as often as "Poo".
class Visitors : public ServiceSiteTest::Scene {
protected:
    static constexpr int VisitorLevel = 2;

    // The ordinary wait is 30 to 35 s and the peak-hour wait 3 to 4 s, far enough apart to tell
    // which range a wait was drawn from. The list of kinds is emptied first so that only these two
    // can be drawn, and Initialize runs once it is complete.
    void Configure(GameplayConfig& gameplay) override {
        gameplay.VisitorSpawnRequiredProgressLevel = VisitorLevel;
        gameplay.VisitorSpawnDurationMinMax = {30.0f, 35.0f};
        gameplay.Buff.VisitorSpawnDurationMinMax = {3.0f, 4.0f};
        gameplay.Visitor.visitorConfigs.clear();
        VisitorConfig common, rare;
        common.ObjectPrefab = "items/Grass";
        common.SpawnProbability = 3.0f;
        rare.ObjectPrefab = "items/Poo";
        rare.SpawnProbability = 1.0f;
        gameplay.Visitor.visitorConfigs = {common, rare};
        gameplay.Visitor.Initialize();
    }
    // The gate stands away from the origin, so an object left there is not counted as a visitor at
    // the gate.
    void ConfigureRegistry(GameplayManager& registry) override {
        gate = GameObject::Create("Gate")->GetTransform();
        gate->SetPosition({4.0f, 0.0f, -7.0f});
        SetField(registry, "gatePoint", gate);
    }
    // The tally is reached through static calls and is not tied to one test, so it is cleared
    // before the scene is built.
    void SetUp() override {
        RunTally::Reset();
        ServiceSiteTest::Scene::SetUp();
    }

    // Visitors at the gate, by kind.
    std::map<std::string, int> AtTheGate() {
        std::map<std::string, int> kinds;
        // Only root objects are looked at. The gate itself lies at distance 0 and has to be left
        // out by name.
        for (GameObject* object : app.GetWorld().RootObjects())
            if (glm::distance(object->GetTransform()->Position(), gate->Position()) < 1e-3f &&
                object->Name() != "Gate")
                ++kinds[object->Name()];
        return kinds;
    }
    int Spawned() const { return static_cast<int>(RunTally::Get("visitorsSpawned")); }
    // The object stays inactive until the fields are filled, so the site already has its kind and
    // its places when it is switched on.
    TestSite* Enclosure(int freeSlots, bool visitable = true) {
        GameObject* object = GameObject::Create("Enclosure");
        object->SetActive(false);
        TestSite* site = object->AddComponent<TestSite>();
        site->Kind = SiteType::Zoo;
        site->FreeVisitSlots = freeSlots;
        site->Visitable = visitable;
        object->SetActive(true);
        return site;
    }

    ::Transform* gate = nullptr;
};

TEST_F(Visitors, TheScheduleWaitsForItsProgressLevelThenComesFiveSecondsInAndEveryThirtyOdd) {
    Frames(1);
    Seconds(60.0f);
    EXPECT_EQ(Spawned(), 0) << "below the visitors' progress level";

    Data().UpdateUnlockProgress(VisitorLevel);
    Seconds(4.9f);
    EXPECT_EQ(Spawned(), 0);
    Seconds(0.2f);
    EXPECT_EQ(Spawned(), 1);
    // The checks fall 4.9, 5.1, 34.9 and 40.1 s after the level was reached. With the first
    // visitor at about 5 s, the second is due between 35 and 40 s.
    Seconds(29.8f);
    EXPECT_EQ(Spawned(), 1) << "the next wait is at least 30 s";
    Seconds(5.2f);
    EXPECT_EQ(Spawned(), 2) << "and at most 35 s";
}

TEST_F(Visitors, PeakHourShortensTheWaitsFromTheNextOneOn) {
    Data().UpdateUnlockProgress(VisitorLevel);
    Frames(1);
    Seconds(5.1f);
    ASSERT_EQ(Spawned(), 1);
    // The buff brings its group at once; with no enclosure room nobody comes with it.
    manager->OnBuffStateChanged({BuffType::VisitorPeakHour, true});
    EXPECT_EQ(Spawned(), 1);
    Seconds(29.8f);
    EXPECT_EQ(Spawned(), 1) << "the wait drawn before peak hour still runs";
    // Runs at most 360 frames and stops on the frame that brings the second visitor. The 2.9 s and
    // 4.1 s below are thus measured from that arrival, on either side of the 3 to 4 s range.
    for (int frame = 0; frame < 6 * 60 && Spawned() == 1; ++frame) app.Frame();
    ASSERT_EQ(Spawned(), 2);
    Seconds(2.9f);
    EXPECT_EQ(Spawned(), 2);
    Seconds(1.2f);
    EXPECT_EQ(Spawned(), 3) << "peak-hour waits are 3 to 4 s";
}

TEST_F(Visitors, AGroupIsHeldToTheFreeVisitPlacesOfVisitableEnclosures) {
    Enclosure(2);
    Enclosure(1);
    Enclosure(5, false);  // no animal to watch yet
    Frames(1);
    // The visitable enclosures offer 2 + 1 = 3 places, so a group of 4 is cut to 3. With the
    // closed enclosure counted there would be 8 places and all 4 would come.
    EXPECT_EQ(manager->TrySpawnGroupOfVisitors(4), 3);
    EXPECT_EQ(Spawned(), 3);
    int atGate = 0;
    for (const auto& [kind, count] : AtTheGate()) atGate += count;
    EXPECT_EQ(atGate, 3) << "all at once, at the gate";
    // The three visitors at the gate have taken no place in an enclosure, so 3 places are still
    // free and a group of 2 comes whole.
    EXPECT_EQ(manager->TrySpawnGroupOfVisitors(2), 2);
}

TEST_F(Visitors, KindsAreDrawnByTheirWeights) {
    Frames(1);
    Random::InitState(7);
    for (int i = 0; i < 400; ++i) ASSERT_NE(manager->SpawnVisitor(), nullptr);
    std::map<std::string, int> kinds = AtTheGate();
    EXPECT_EQ(kinds["Grass"] + kinds["Poo"], 400);
    // Weights 3 and 1 give shares of 3/4 and 1/4, so 400 draws should bring about 300 and 100. The
    // seed makes the result repeatable.
    EXPECT_NEAR(kinds["Grass"], 300, 30);
    EXPECT_NEAR(kinds["Poo"], 100, 30);
}

class VisitorsWithoutAGate : public Visitors {
protected:
    // The gate object exists, but the registry's gatePoint is left unset.
    void ConfigureRegistry(GameplayManager&) override {
        gate = GameObject::Create("Gate")->GetTransform();
    }
};

TEST_F(VisitorsWithoutAGate, NoneComesAndItIsSaidOnce) {
    Frames(1);
    Log::Capture capture;
    EXPECT_EQ(manager->SpawnVisitor(), nullptr);
    EXPECT_EQ(manager->SpawnVisitor(), nullptr);
    int lines = 0;
    for (const std::string& line : capture.Lines())
        if (line.find("has no gatePoint") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(Spawned(), 0);
}

class Thieves : public RegistryTest::GameplayRegistry {
protected:
    static constexpr int ThiefLevel = 1;
    void Configure(GameplayConfig& gameplay) override {
        gameplay.ThiefSpawnRequiredProgressLevel = ThiefLevel;
        // Equal bounds leave nothing to chance: the wait is exactly 60 s.
        gameplay.ThiefSpawnDurationMinMax = {60.0f, 60.0f};
    }
    // The guide has to be made before the registry, whose setup callback reads the member. Tests
    // call this once, before their first frame.
    GameplayManager* Registry() {
        guide = Make<TestGuide>("Guide", [](TestGuide&) {});
        GameplayManager* registry =
            Make<GameplayManager>("GameplayManager", [this](GameplayManager& m) {
                SetField(m, "guideManager", static_cast<IFocusGuide*>(guide));
            });
        player = GameObject::Create("Player")->AddComponent<TestPlayer>();
        registry->RegisterPlayer(player);
        return registry;
    }
    TestGuide* guide = nullptr;
    TestPlayer* player = nullptr;
};

TEST_F(Thieves, AttemptsWaitForTheProgressLevelAndForAFocusToEndInFiveSecondSteps) {
    GameplayManager* registry = Registry();
    app.Frame();
    Seconds(61.0f);
    EXPECT_EQ(registry->ThiefSpawnSchedule()->AttemptCount(), 0);

    registry->Data()->UpdateUnlockProgress(ThiefLevel);
    // The attempt falls due at 60 s and is put off to 65 s and then 70 s while the guide is
    // focusing. The focus ends at 66.9 s, yet the count is still 0 at 69.4 s and becomes 1 by 70.4
    // s.
    guide->Focusing = true;
    Seconds(59.9f);
    EXPECT_EQ(registry->ThiefSpawnSchedule()->AttemptCount(), 0);
    Seconds(7.0f);  // 60 s, then one 5 s step under the focus
    EXPECT_EQ(registry->ThiefSpawnSchedule()->AttemptCount(), 0);
    guide->Focusing = false;
    Seconds(2.5f);
    EXPECT_EQ(registry->ThiefSpawnSchedule()->AttemptCount(), 0) << "the step runs out first";
    Seconds(1.0f);
    EXPECT_EQ(registry->ThiefSpawnSchedule()->AttemptCount(), 1);
}

TEST_F(Thieves, NoAttemptWhileAThiefIsChasedOrAPopupShows) {
    GameplayManager* registry = Registry();
    app.Frame();
    ThiefSchedule* schedule = registry->ThiefSpawnSchedule();
    player->ThiefMode = true;
    registry->TrySpawnThief();
    // Thief mode is ended before the popup shows, so that the second refusal can come only from
    // the popup.
    player->ThiefMode = false;
    *registry->IsPopupShowing = true;
    registry->TrySpawnThief();
    EXPECT_EQ(schedule->AttemptCount(), 0);
    *registry->IsPopupShowing = false;
    registry->TrySpawnThief();
    EXPECT_EQ(schedule->AttemptCount(), 1);
}

TEST_F(Thieves, NothingToStealGivesNoThief) {
    GameplayManager* registry = Registry();
    TestSite* empty = MakeSite("EmptyZoo", SiteType::Zoo);
    auto record = std::make_shared<Faunel::Data::ZooSiteStateData>();
    record->SiteUnlockState.Unlocked = true;
    empty->Record = record;
    app.Frame();
    Log::Capture capture;
    // What a thief goes for is drawn at random, so several seeds are tried to reach different
    // choices.
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        Random::InitState(seed);
        EXPECT_FALSE(registry->ThiefSpawnSchedule()->ChooseTheft().has_value());
        registry->TrySpawnThief();
    }
    EXPECT_FALSE(capture.Contains("a thief would come")) << "no thief set out";
}

TEST_F(Thieves, AnAnimalIsTakenOnlyWhereTheZooKeepsOneAfterwards) {
    std::vector<Site*> sites;
    std::vector<std::shared_ptr<Faunel::Data::ZooSiteStateData>> records;
    auto enclosure = [&](int animals) {
        TestSite* site = MakeSite("Zoo" + std::to_string(animals), SiteType::Zoo);
        records.push_back(std::make_shared<Faunel::Data::ZooSiteStateData>());
        records.back()->SiteUnlockState.Unlocked = true;
        records.back()->AnimalCount = animals;
        site->Record = records.back();
        sites.push_back(site);
        return site;
    };
    // The rule looks at the animals of all enclosures together. One animal in total gives no
    // target; with 1 + 2 = 3, even the enclosure with a single animal may lose it.
    Site* lone = enclosure(1);
    EXPECT_EQ(GameplayManager::FindZooSiteForTheft(sites), nullptr) << "the only animal stays";
    Site* pair = enclosure(2);
    // Drawn among all stocked enclosures, the lone animal too, not only from the fullest.
    std::map<Site*, int> drawn;
    Random::InitState(11);
    for (int i = 0; i < 200; ++i) ++drawn[GameplayManager::FindZooSiteForTheft(sites)];
    EXPECT_EQ(drawn[lone] + drawn[pair], 200);
    EXPECT_GT(drawn[lone], 50);
    EXPECT_GT(drawn[pair], 50);
    // The empty enclosure is added last, which makes it sites.back(). It must never be drawn,
    // although the zoo has animals to spare.
    enclosure(0);
    for (int i = 0; i < 50; ++i)
        EXPECT_NE(GameplayManager::FindZooSiteForTheft(sites), sites.back());
}

}  // namespace
