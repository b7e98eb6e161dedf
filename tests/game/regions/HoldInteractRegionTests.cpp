/*
 * Runs the shipped region templates frame by frame and checks how a ring that fills while someone
 * stands on it starts, completes, drains, hides and is destroyed. HoldRegionTest registers the
 * game's components before it opens the asset folder; Make then instantiates a template and points
 * three Recorders at its hold percent, completion and interacting streams. Tests call OnEnter and
 * OnExit themselves, or let a Walker do so through physics, and compare the recorded values with
 * the region's own. Times are worked out at 60 frames a second.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RegionFixture.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/UIComponents.h"
#include "game/items/ItemComponents.h"
#include "game/regions/ActionInteractRegion.h"
#include "game/regions/AnimalUnlockRegion.h"
#include "game/regions/ItemContainerInteractRegion.h"
#include "game/regions/RegionComponents.h"
#include "game/regions/TriggerInteractRegion.h"
#include "game/startup/GameHost.h"
#include "support/SourceDir.h"

namespace {

using RegionTest::Recorder;

// Stands in for the player's character: it tells the regions its trigger touches, by tag.
class Walker : public Component {
public:
    // The tag is checked first, so other colliders drop out before the component lookup; a tagged
    // object without a region is passed over as well.
    void OnTriggerEnter(Collider* other) override {
        if (!other->CompareTag(InteractRegion::RegionTag)) return;
        if (auto* region = other->GetComponent<InteractRegion>()) region->OnEnter();
    }
    void OnTriggerExit(Collider* other) override {
        if (!other->CompareTag(InteractRegion::RegionTag)) return;
        if (auto* region = other->GetComponent<InteractRegion>()) region->OnExit();
    }
};

class HoldRegionTest : public RegionTest::Scene {
protected:
    std::unique_ptr<AssetDatabase> assets;
    Recorder<float> percents;
    Recorder<Rx::Unit> completions;
    Recorder<bool> interacting;

    void SetUp() override {
        RegionTest::Scene::SetUp();
        // The shipped templates may name any component the game has.
        RegisterGameComponents();
        assets = std::make_unique<AssetDatabase>(SourceDir() + "/data");
    }

    // Gives nullptr when the template or the component R is missing, so callers assert on the
    // result first. R must offer the three observables watched here.
    template <class R>
    R* Make(const char* templateName) {
        GameObject* object = assets->Instantiate(templateName);
        if (!object) return nullptr;
        R* region = object->GetComponent<R>();
        if (!region) return nullptr;
        percents.Watch(region->HoldPercentObservable());
        completions.Watch(region->HoldCompletedObservable());
        interacting.Watch(region->InteractingObservable());
        return region;
    }
    static float Ring(HoldInteractRegion* region) {
        return region->GetTransform()
            ->Find("Canvas/Content/Ring")
            ->GetGameObject()
            ->GetComponent<Image>()
            ->FillAmount();
    }
    static glm::vec3 Scale(HoldInteractRegion* region, const char* path) {
        return region->GetTransform()->Find(path)->LocalScale();
    }
    // Frames until the first completion, at most `limit`.
    int FramesToComplete(int limit = 600) {
        // Stops after one frame if a completion is already recorded, so clear completions before
        // measuring again. With none in time the result is limit + 1, by default 601 frames or
        // about 10 s, which the callers' time checks reject.
        for (int frame = 1; frame <= limit; ++frame) {
            app.Frame();
            if (!completions.Values.empty()) return frame;
        }
        return limit + 1;
    }
};

TEST_F(HoldRegionTest, FullRingFiresOnceAndStaysFullWhileStanding) {
    auto* region = Make<ActionInteractRegion>("regions/Action");
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->GetGameObject()->Tag(), "InteractRegion");
    region->OnEnter();
    EXPECT_TRUE(region->IsInteracting());
    EXPECT_EQ(interacting.Values, std::vector<bool>{true});
    EXPECT_NEAR(FramesToComplete() / 60.0f, region->FillTime(), 1.5f / 60.0f);
    Seconds(3.0f);
    EXPECT_EQ(completions.Values.size(), 1u);
    EXPECT_EQ(region->CurrentHoldPercent(), 1.0f);
    EXPECT_EQ(Ring(region), 1.0f);
    EXPECT_TRUE(region->IsInteracting());
    EXPECT_NEAR(Scale(region, "Canvas/Content").x, HoldInteractRegion::ContentExpandedScale, 1e-4f);

    region->OnExit();
    // The drain takes 0.2 s, so after 0.5 s the ring must be exactly empty.
    Seconds(0.5f);
    EXPECT_EQ(region->CurrentHoldPercent(), 0.0f);
    EXPECT_EQ(percents.Values.back(), 0.0f);
    EXPECT_NEAR(Scale(region, "Canvas/Content").x, 1.0f, 1e-4f);
    EXPECT_EQ(interacting.Values, (std::vector<bool>{true, false}));
    EXPECT_EQ(completions.Values.size(), 1u);
}

TEST_F(HoldRegionTest, ReenteringRefillsFromWhereTheDrainLeftItInTheFullFillTime) {
    auto* region = Make<ActionInteractRegion>("regions/Action");
    ASSERT_NE(region, nullptr);
    region->OnEnter();
    // 0.9 / 1.5 = 0.6. The drain is then caught at half time with half of that 0.6 left, so it
    // takes its 0.2 s whatever level it starts from.
    Frames(54);  // 0.9 s of 1.5 s
    EXPECT_NEAR(region->CurrentHoldPercent(), 0.6f, 0.02f);
    region->OnExit();
    Frames(6);  // half of the 0.2 s drain
    EXPECT_NEAR(region->CurrentHoldPercent(), 0.3f, 0.02f);
    region->OnEnter();
    EXPECT_TRUE(completions.Values.empty());
    // From 30 % it still takes the whole 1.5 s.
    EXPECT_NEAR(FramesToComplete() / 60.0f, 1.5f, 1.5f / 60.0f);
}

// A second enter while occupied: the action region restarts its fill from the current value,
// the trigger region ignores it.
TEST_F(HoldRegionTest, SecondEnterRestartsAnActionFillButNotATriggerFill) {
    auto* action = Make<ActionInteractRegion>("regions/Action");
    ASSERT_NE(action, nullptr);
    action->OnEnter();
    Frames(45);
    action->OnEnter();
    // Half full after 0.75 s, the action region takes another full 1.5 s from the second enter:
    // 2.25 s or 135 frames in all.
    EXPECT_NEAR((45 + FramesToComplete()) / 60.0f, 0.75f + 1.5f, 1.5f / 60.0f);

    // FramesToComplete would otherwise report the action region's completion after a single frame.
    completions.Values.clear();
    auto* trigger = Make<TriggerInteractRegion>("regions/Trigger");
    ASSERT_NE(trigger, nullptr);
    Recorder<bool> enters;
    enters.Watch(trigger->EnterStateObservable());
    trigger->OnEnter();
    Frames(45);
    trigger->OnEnter();
    // 45 frames before and about 45 after the ignored enter: the first fill simply runs to its
    // end.
    EXPECT_NEAR((45 + FramesToComplete()) / 60.0f, 1.5f, 1.5f / 60.0f);
    EXPECT_EQ(enters.Values, std::vector<bool>{true});
    // One exit ends it although OnEnter was called twice, so enters are not counted up.
    trigger->OnExit();
    EXPECT_EQ(enters.Values, (std::vector<bool>{true, false}));
}

TEST_F(HoldRegionTest, TriggerFloorGrowsWhileOccupied) {
    auto* trigger = Make<TriggerInteractRegion>("regions/Trigger");
    ASSERT_NE(trigger, nullptr);
    trigger->OnEnter();
    Seconds(0.5f);
    EXPECT_NEAR(Scale(trigger, "Floor").x, 1.2f, 1e-4f);
    trigger->OnExit();
    Seconds(0.5f);
    EXPECT_NEAR(Scale(trigger, "Floor").x, 1.0f, 1e-4f);
}

TEST_F(HoldRegionTest, HideDuringAFillResetsTheRingAndNothingCompletes) {
    auto* region = Make<ActionInteractRegion>("regions/Action");
    ASSERT_NE(region, nullptr);
    region->OnEnter();
    Seconds(0.5f);
    region->Hide();
    EXPECT_FALSE(region->GetGameObject()->ActiveSelf());
    // No frame has run since Hide, so the reset is immediate and does not go through the 0.2 s
    // drain.
    EXPECT_EQ(percents.Values.back(), 0.0f);
    EXPECT_EQ(Ring(region), 0.0f);
    EXPECT_EQ(interacting.Values, (std::vector<bool>{true, false}));
    EXPECT_FALSE(region->IsInteracting());
    Seconds(3.0f);
    EXPECT_TRUE(completions.Values.empty());

    region->Show();
    EXPECT_TRUE(region->GetGameObject()->ActiveSelf());
    // Show tells false once more although the state was false already, so a listener must cope
    // with the repeat.
    EXPECT_EQ(interacting.Values, (std::vector<bool>{true, false, false}));
    region->OnEnter();
    EXPECT_NEAR(FramesToComplete() / 60.0f, 1.5f, 1.5f / 60.0f);
}

TEST_F(HoldRegionTest, TheMarkPulsesWhileSwitchedOn) {
    auto* region = Make<ActionInteractRegion>("regions/Action");
    ASSERT_NE(region, nullptr);
    // One way between 1.3 and 1 takes 30 frames, so frames 15 and 45 both pass the middle, 1.15,
    // once falling and once rising. Hide then puts the scale back to exactly 1 without waiting for
    // the pulse.
    Frames(15);  // halfway from 1.3 back to 1
    EXPECT_NEAR(Scale(region, "Canvas/Content/Target").x, 1.15f, 0.02f);
    Frames(30);  // and halfway up again
    EXPECT_NEAR(Scale(region, "Canvas/Content/Target").x, 1.15f, 0.02f);
    region->Hide();
    EXPECT_EQ(Scale(region, "Canvas/Content/Target").x, 1.0f);
}

TEST_F(HoldRegionTest, DestroyedRegionEndsItsStreamsAndTweens) {
    auto* region = Make<ActionInteractRegion>("regions/Action");
    ASSERT_NE(region, nullptr);
    region->OnEnter();
    Seconds(0.5f);
    // The raw pointer must not be used once the object is gone; the Ref turns false instead and
    // can still be asked.
    Ref<ActionInteractRegion> alive = region;
    region->Destroy();
    // Destruction waits for the end of the frame; from then on nothing is told.
    app.Frame();
    EXPECT_FALSE(alive);
    // Counted only after the frame that destroys the region, since values may still arrive up to
    // then. The fill had 1 s left to run, so a surviving tween would show itself within the 2 s.
    const size_t told = percents.Values.size();
    Seconds(2.0f);
    EXPECT_EQ(percents.Values.size(), told);
    EXPECT_TRUE(completions.Values.empty());
}

TEST_F(HoldRegionTest, TriggerFXPlaysTheSuccessPulseWithoutATemplate) {
    struct Pulses : IHaptics {
        std::vector<HapticKind> Played;
        void Play(HapticKind kind) override { Played.push_back(kind); }
    } pulses;
    Platform::InstallHaptics(&pulses);
    auto* region = Make<ActionInteractRegion>("regions/Action");
    ASSERT_NE(region, nullptr);
    region->PlayTriggerFX();
    // pulses lives on this test's stack, so the platform has to let go of it before the test
    // returns.
    Platform::InstallHaptics(nullptr);
    EXPECT_EQ(pulses.Played, std::vector<HapticKind>{HapticKind::MediumImpact});
}

TEST_F(HoldRegionTest, AnimalUnlockShowsTheIconBesideItsActionRegion) {
    GameObject* object = assets->Instantiate("regions/AnimalUnlock");
    ASSERT_NE(object, nullptr);
    ASSERT_NE(object->GetComponent<ActionInteractRegion>(), nullptr);
    auto* animal = object->GetComponent<AnimalUnlockRegion>();
    ASSERT_NE(animal, nullptr);
    animal->SetAnimalIcon("icons/Lion");
    EXPECT_EQ(object->GetTransform()
                  ->Find("Canvas/Content/AnimalIcon")
                  ->GetGameObject()
                  ->GetComponent<Image>()
                  ->Sprite(),
              "icons/Lion");
}

// The character finds the region through its trigger volume and tag, as in play.
TEST_F(HoldRegionTest, WalkingOntoTheRegionFillsTheRingAndWalkingOffDrainsIt) {
    auto* region = Make<ActionInteractRegion>("regions/Action");
    ASSERT_NE(region, nullptr);
    region->GetTransform()->SetPosition({0.0f, 0.0f, 0.0f});

    GameObject* walker = GameObject::Create("Player");
    walker->GetTransform()->SetPosition({6.0f, 0.0f, 0.0f});
    walker->AddComponent<Rigidbody>();
    walker->AddComponent<BoxCollider>()->IsTrigger = true;
    walker->AddComponent<Walker>();

    // At 6 units the two volumes do not touch; at 0.5 they overlap, and a single frame is enough
    // to carry the enter or the exit over to the region.
    Frames(3);
    EXPECT_FALSE(region->IsInteracting());
    walker->GetTransform()->SetPosition({0.5f, 0.0f, 0.0f});
    app.Frame();
    EXPECT_TRUE(region->IsInteracting());
    // The 1.5 s fill is 90 frames; two more are allowed.
    EXPECT_LE(FramesToComplete(), 92);
    walker->GetTransform()->SetPosition({6.0f, 0.0f, 0.0f});
    app.Frame();
    EXPECT_FALSE(region->IsInteracting());
}

}  // namespace

namespace {

TEST_F(HoldRegionTest, ItemRegionGrowsItsFloorWhileOccupied) {
    // The shipped templates may name any component the game has.
    RegisterGameComponents();
    GameObject* object = assets->Instantiate("regions/ItemContainer");
    ASSERT_NE(object, nullptr);
    auto* region = object->GetComponent<ItemContainerInteractRegion>();
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->ItemContainer(), nullptr) << "the owning site links its container";

    region->OnEnter();
    // Half a second lets the floor settle at the same 1.2 as the trigger region's, and later back
    // at 1. No ring or hold stream is looked at here.
    Seconds(0.5f);
    EXPECT_NEAR(object->GetTransform()->Find("Floor")->LocalScale().x, 1.2f, 1e-4f);
    region->OnExit();
    Seconds(0.5f);
    EXPECT_NEAR(object->GetTransform()->Find("Floor")->LocalScale().x, 1.0f, 1e-4f);
}

}  // namespace
