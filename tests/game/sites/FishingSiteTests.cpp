/*
 * Checks a fishing spot through the fishers that use it: who may enter and leave, when catches
 * reach the pile, what a full pile or a departure does to the rhythm, and what is logged when the
 * spot is wired wrongly. The fixture builds the shipped spot with its own config and unlock state,
 * then a bare test component or the real player enters it. Time is stepped in frames and the pile
 * count is read just before and just after each expected catch. The unlock state has to be written
 * before the spot is built, because building also activates it.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "game/animation/ProceduralAnimator.h"
#include "game/config/SiteConfigs.h"
#include "game/player/CharacterAnimationController.h"
#include "game/player/IFisherman.h"
#include "game/player/PlayerController.h"
#include "game/sites/FishingSite.h"
#include "game/sites/MachineFixture.h"

namespace {

using AnimationType = CharacterAnimationController::AnimationType;

// A fisher staff member as far as the spot sees one.
class TestFisher final : public Component, public IFisherman {
public:
    // Declaring the copy constructor removes the implicit default one, so both are spelled out.
    TestFisher() = default;
    TestFisher(const TestFisher&) = default;

    // MakeFisher fills in the animation controller. The other two fields record what the spot told
    // this fisher: Fishing follows each toggle, while Spot keeps the last spot entered and is not
    // cleared by this class on leaving.
    Ref<CharacterAnimationController> Animation;
    bool Fishing = false;
    IFishingSpot* Spot = nullptr;

    CharacterAnimationController* AnimationController() const override { return Animation.Get(); }
    void ToggleFishingMode(bool on) override { Fishing = on; }
    ::Transform* Transform() override { return GetTransform(); }
    void OnEnterFishingSite(IFishingSpot* fishingSite, TriggerInteractRegion*) override {
        Spot = fishingSite;
    }
};

class Fishing : public MachineTest::Scene {
protected:
    // The unlock state and the built site must use the same id, otherwise the site would not find
    // the state that Spot prepared for it.
    static constexpr int SpotID = 77;
    // The shipped spot's pile holds four; a catch flies for 0.5 s and the next waits 0.5 + 1 s.
    static constexpr int PileCapacity = 4;

    // A member and not a local of Spot, because the record handed to the site is set with its
    // address and the site goes on using it throughout the test.
    FishingSiteConfig config;

    void SetUp() override {
        Scene::SetUp();
        // This second is the part of the pause that the config controls. With the half second of
        // flight it puts 1.5 s between two catches.
        config.FishingDuration = 1.0f;
        config.UnlockCost = 300;
    }

    // Builds the shipped spot under SpotID. The unlock flag is set first because Build activates
    // the site before it returns. With unlocked false the saved state is left alone.
    FishingSite* Spot(bool unlocked = true) {
        if (unlocked)
            Data().LoadFishingSiteStateData(SpotID, config)->SiteUnlockState.Unlocked = true;
        RecordRef<FishingSiteConfig> record;
        record.Set("Marine.FishingSpot", &config);
        // Capturing the record by reference is fine here, since Build calls the function before it
        // returns.
        return Build<FishingSite>("sites/FishingSpot", SpotID, [&record](FishingSite& site) {
            MachineTest::SetField(site, "config", record);
        });
    }

    TestFisher* MakeFisher(const char* name = "Fisher") {
        GameObject* object = GameObject::Create(name);
        // Away from the stand point, so that a test can see the spot moving the fisher there.
        object->GetTransform()->SetPosition({10, 0, 10});
        object->AddComponent<ProceduralAnimator>();
        auto* fisher = object->AddComponent<TestFisher>();
        fisher->Animation = object->AddComponent<CharacterAnimationController>();
        return fisher;
    }

    // Looks up a child of the spot by its path of names. Callers use the result without a null
    // check, so the path has to exist in the template.
    static ::Transform* Node(FishingSite* site, const char* path) {
        return site->GetTransform()->Find(path);
    }
};

TEST_F(Fishing, AFisherIsPlacedAtTheStandAndCatchesFishOntoThePile) {
    FishingSite* site = Spot();
    ASSERT_NE(site, nullptr);
    EXPECT_EQ(site->ItemType(), ItemType::Fish);
    ItemContainer* pile = site->ItemContainer();
    ASSERT_NE(pile, nullptr);
    EXPECT_EQ(pile->Capacity(), PileCapacity);
    EXPECT_EQ(pile->Type, ContainerType::Source);
    Frames(2);

    TestFisher* fisher = MakeFisher();
    ASSERT_TRUE(site->TryEnter(fisher));
    EXPECT_EQ(site->CurrentFisher(), fisher);
    EXPECT_TRUE(fisher->Fishing);
    EXPECT_EQ(fisher->Spot, site);
    EXPECT_EQ(fisher->GetTransform()->Position(), site->FisherStandPoint()->Position());
    EXPECT_EQ(fisher->Animation->CurrentAnimationType(), AnimationType::FishIdle);

    // The first catch counts between 0.25 s and 0.35 s after entering, sooner than the half second
    // a fish is in the air. The pile therefore counts a fish while it is still flying, and landing
    // is checked separately at the end.
    Seconds(0.25f);
    EXPECT_EQ(pile->Count(), 0);
    Seconds(0.1f);
    ASSERT_EQ(pile->Count(), 1);
    EXPECT_EQ(fisher->Animation->CurrentAnimationType(), AnimationType::FishReel);

    // The splash and the ripple go where the fish came out, inside the spawn circle.
    const glm::vec3 center = Node(site, "Working/SpawnCenter")->Position();
    GameObject* splash = Node(site, "Working/Splash")->GetGameObject();
    const glm::vec3 catchPoint = splash->GetTransform()->Position();
    EXPECT_TRUE(splash->ActiveSelf());
    // The spawn circle has a radius of 1.8 around SpawnCenter, and the small extra allows for
    // rounding. The circle lies flat, so the height has to match the centre.
    EXPECT_LE(glm::length(catchPoint - center), 1.8f + 1e-4f);
    EXPECT_FLOAT_EQ(catchPoint.y, center.y);
    EXPECT_EQ(Node(site, "Working/Ripple")->Position(), catchPoint);

    // The second catch is due 1.5 s after the first, at about 1.8 s. This check is at 1.75 s and
    // the next at 1.85 s.
    Seconds(1.4f);
    EXPECT_EQ(pile->Count(), 1);
    Seconds(0.1f);
    EXPECT_EQ(pile->Count(), 2);
    // Each fish lands on the pile: it ends up under the pile, no longer moving.
    Seconds(1.0f);
    Item* fish = pile->GetGameObject()->GetComponentInChildren<Item>();
    ASSERT_NE(fish, nullptr);
    EXPECT_FALSE(fish->IsMoving());
}

TEST_F(Fishing, OneFisherAtATime) {
    FishingSite* site = Spot();
    ASSERT_NE(site, nullptr);
    TestFisher* staff = MakeFisher("Staff");
    TestFisher* player = MakeFisher("Player");
    ASSERT_TRUE(site->TryEnter(staff));
    // The refused player must not be switched into fishing mode, and its attempt to leave must not
    // push out the staff member who holds the spot.
    EXPECT_FALSE(site->TryEnter(player));
    EXPECT_FALSE(player->Fishing);
    EXPECT_FALSE(site->TryLeave(player));
    EXPECT_EQ(site->CurrentFisher(), staff);
    EXPECT_TRUE(staff->Fishing);
    EXPECT_TRUE(site->TryLeave(staff));
    EXPECT_FALSE(staff->Fishing);
    EXPECT_EQ(site->CurrentFisher(), nullptr);
    // Leaving twice is refused the second time, and the spot is free for the next fisher.
    EXPECT_FALSE(site->TryLeave(staff));
    EXPECT_TRUE(site->TryEnter(player));
}

TEST_F(Fishing, AFullPileWaitsUntilAFishIsTaken) {
    FishingSite* site = Spot();
    ASSERT_NE(site, nullptr);
    ItemContainer* pile = site->ItemContainer();
    Fill(pile, ItemType::Fish, PileCapacity);
    Frames(2);
    TestFisher* fisher = MakeFisher();
    ASSERT_TRUE(site->TryEnter(fisher));
    // Long enough for two catches at the normal pace, so the unchanged count shows that the full
    // pile holds them back. The fisher stays in fishing mode while the spot itself reports that it
    // is not fishing.
    Seconds(3.0f);
    EXPECT_EQ(pile->Count(), PileCapacity);
    EXPECT_FALSE(site->IsFishing());
    EXPECT_TRUE(fisher->Fishing);

    TakeOne(pile);
    // The new fish comes between 0.2 s and 0.5 s after room appears. A freed place thus starts
    // with the short delay of a first catch, not the 1.5 s between catches.
    Seconds(0.2f);
    EXPECT_EQ(pile->Count(), PileCapacity - 1);
    Seconds(0.3f);
    EXPECT_EQ(pile->Count(), PileCapacity);
}

TEST_F(Fishing, LeavingMidWaitStopsAndComingBackWaitsAgain) {
    FishingSite* site = Spot();
    ASSERT_NE(site, nullptr);
    ItemContainer* pile = site->ItemContainer();
    TestFisher* fisher = MakeFisher();
    ASSERT_TRUE(site->TryEnter(fisher));
    Seconds(0.5f);
    ASSERT_EQ(pile->Count(), 1);
    ASSERT_TRUE(site->TryLeave(fisher));
    EXPECT_FALSE(site->IsFishing());
    // Longer than the 1.5 s between catches, so the catch that was being waited for when the
    // fisher left must have been dropped.
    Seconds(2.0f);
    EXPECT_EQ(pile->Count(), 1);

    ASSERT_TRUE(site->TryEnter(fisher));
    // Coming back begins with the opening delay again: nothing at 0.25 s and a fish by 0.35 s, the
    // same as on a first visit.
    Seconds(0.25f);
    EXPECT_EQ(pile->Count(), 1);
    Seconds(0.1f);
    EXPECT_EQ(pile->Count(), 2);
}

TEST_F(Fishing, StaffAreOfferedTheSpotOnlyWithoutATaskAndWithRoom) {
    FishingSite* site = Spot();
    ASSERT_NE(site, nullptr);
    Frames(2);
    EXPECT_TRUE(site->IsAssignableToFisherStaff());
    site->FishingTaskAssigned = true;
    EXPECT_FALSE(site->IsAssignableToFisherStaff());
    // The flag is cleared before the pile is filled, so the last refusal can only come from the
    // lack of room.
    site->FishingTaskAssigned = false;
    Fill(site->ItemContainer(), ItemType::Fish, PileCapacity);
    EXPECT_FALSE(site->IsAssignableToFisherStaff());
}

// The player holds still on the spot's region to start and fishes until it walks off; a
// player that leaves the region some other way stops too.
class PlayerFishing : public Fishing {
protected:
    PlayerController* player = nullptr;

    void SetUp() override {
        // The base has to run first, since it creates the asset database the player is made from.
        // A fatal failure in SetUp keeps the test body from running, so the tests can use player
        // without checking it.
        Fishing::SetUp();
        GameObject* object = assets->Instantiate("player/Player");
        ASSERT_NE(object, nullptr);
        player = object->GetComponent<PlayerController>();
        ASSERT_NE(player, nullptr);
        // Far from the spot, so that its region is entered only when a test says so.
        object->GetTransform()->SetPosition({30, 0, 30});
    }

    // Stands the player on the spot's region until the hold ring fills.
    void HoldOnRegion(FishingSite* site) {
        Collider* volume =
            Node(site, "Working/FishingRegion")->GetGameObject()->GetComponent<Collider>();
        ASSERT_NE(volume, nullptr);
        // The enter event is sent by hand and the player is not moved. The spot puts it on the
        // stand point once the hold has completed.
        player->OnTriggerEnter(volume);
        Seconds(1.6f);
    }
};

TEST_F(PlayerFishing, HoldingOnTheRegionMakesThePlayerTheFisher) {
    FishingSite* site = Spot();
    ASSERT_NE(site, nullptr);
    HoldOnRegion(site);
    // The cast turns the player into the interface pointer that the spot stores. With several base
    // classes that pointer can differ from the player's own address.
    ASSERT_EQ(site->CurrentFisher(), static_cast<IFisherman*>(player));
    // While fishing, the hands take no items and the spot drives the animation. Both have to be
    // given back on leaving, as checked after the exit below.
    EXPECT_FALSE(player->Hands()->ContainerEnabled);
    EXPECT_TRUE(player->AnimationController()->IsExternallyControlled);
    EXPECT_EQ(player->GetTransform()->Position(), site->FisherStandPoint()->Position());
    Seconds(0.4f);
    EXPECT_EQ(site->ItemContainer()->Count(), 1);

    Collider* volume =
        Node(site, "Working/FishingRegion")->GetGameObject()->GetComponent<Collider>();
    // The exit event ends fishing within the call, as no frame runs before the checks. The 3 s
    // that follow would be enough for further catches if the spot were still working.
    player->OnTriggerExit(volume);
    EXPECT_EQ(site->CurrentFisher(), nullptr);
    EXPECT_TRUE(player->Hands()->ContainerEnabled);
    EXPECT_FALSE(player->AnimationController()->IsExternallyControlled);
    Seconds(3.0f);
    EXPECT_EQ(site->ItemContainer()->Count(), 1);
}

TEST_F(PlayerFishing, WalkingOffEndsFishing) {
    FishingSite* site = Spot();
    ASSERT_NE(site, nullptr);
    HoldOnRegion(site);
    ASSERT_EQ(site->CurrentFisher(), static_cast<IFisherman*>(player));
    Seconds(0.5f);
    // The input begins at rest and then pushes one axis fully. The test sends no exit event
    // itself, so here it is the player's movement that has to end the fishing.
    Input::AddSource(std::make_unique<ScriptedInputSource>(
        std::vector<ScriptedInputSource::Key>{{0.0, 0.0f, 0.0f}, {0.1, 0.0f, 1.0f}}));
    Seconds(0.3f);
    EXPECT_EQ(site->CurrentFisher(), nullptr);
    EXPECT_TRUE(player->Hands()->ContainerEnabled);
}

// One wrongly wired spot: Wire damages a single reference on an otherwise complete site, and
// Expected is part of the message that must be logged.
struct BadSpot {
    const char* Name;
    std::function<void(FishingSite&)> Wire;
    const char* Expected;
};

class BadSpots : public Fishing, public ::testing::WithParamInterface<BadSpot> {};

TEST_P(BadSpots, SayWhatIsMissingAndTakeNoFisher) {
    const BadSpot& bad = GetParam();
    // Unlocked as in the good cases, so that the refusal at the end is not caused by a locked
    // spot.
    Data().LoadFishingSiteStateData(SpotID, config)->SiteUnlockState.Unlocked = true;
    // Has to exist before Build, because the site is activated in there and the message would
    // otherwise be missed.
    Log::Capture log;
    auto* site = Build<FishingSite>("sites/FishingSpot", SpotID, [&](FishingSite& spot) {
        MachineTest::SetField(spot, "unlockable", false);
        RecordRef<FishingSiteConfig> record;
        record.Set("Marine.FishingSpot", &config);
        MachineTest::SetField(spot, "config", record);
        // Runs after the valid wiring, so that it can overwrite the config set above.
        bad.Wire(spot);
    });
    ASSERT_NE(site, nullptr);
    EXPECT_TRUE(log.Contains(bad.Expected)) << ::testing::PrintToString(log.Lines());
    EXPECT_FALSE(site->TryEnter(MakeFisher()));
    // Nothing is checked after this. The badly wired spot only has to get through a second of
    // frames.
    Seconds(1.0f);
}

// Each case replaces one reference with an empty one and leaves the others as they were.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadSpots,
    ::testing::Values(BadSpot{"NoConfig",
                              [](FishingSite& spot) {
                                  MachineTest::SetField(spot, "config",
                                                        RecordRef<FishingSiteConfig>());
                              },
                              "has no config"},
                      BadSpot{"NoRegion",
                              [](FishingSite& spot) {
                                  MachineTest::SetField(spot, "interactRegion",
                                                        Ref<TriggerInteractRegion>());
                              },
                              "is missing interactRegion"},
                      BadSpot{"NoPile",
                              [](FishingSite& spot) {
                                  MachineTest::SetField(spot, "fishItemContainer",
                                                        Ref<ItemContainer>());
                              },
                              "is missing fishItemContainer"}),
    [](const ::testing::TestParamInfo<BadSpot>& info) { return std::string(info.param.Name); });

}  // namespace
