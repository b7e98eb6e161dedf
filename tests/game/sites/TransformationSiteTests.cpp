/*
 * Runs transformation machines through whole batches and checks what goes in, what comes out and
 * when. Working marks the record unlocked before it builds the machine, so the site registers as
 * it starts; Fill and TakeOne change the containers and Seconds lets the machine's routine
 * advance. A batch needs an item in each input and room in the output, and the machine goes idle
 * when either is lacking. Many checks sit just before and just after an expected moment, so they
 * depend on the configured durations. The last group breaks one piece of setup per case and
 * expects a log line and an idle machine.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/animation/PipeAnimator.h"
#include "game/sites/ChickenTransformationSite.h"
#include "game/sites/GrassTransformationSite.h"
#include "game/sites/MachineFixture.h"
#include "game/sites/SushiTransformationSite.h"

namespace {

class Machines : public MachineTest::Scene {
protected:
    // A working machine of the shipped template: its record says unlocked.
    template <class T>
    T* Working(const char* templateName, int id = MachineID) {
        // The unlock has to be in the record before Build, as the site reads it when it starts. An
        // id without configuration gives a null state, which is skipped.
        auto [config, state] = Data().LoadTransformationSiteStateData(id);
        if (state) state->SiteUnlockState.Unlocked = true;
        T* site = Build<T>(templateName, id);
        // googletest's ASSERT macros need a function returning void, so a null site is passed on
        // and the calling test asserts it.
        if (site) {
            EXPECT_TRUE(site->IsRegistered());
        }
        return site;
    }
    static PipeAnimator* Pipe(TransformationSite* site, const char* path) {
        ::Transform* node = site->GetTransform()->Find(path);
        // Null means either that the path does not exist or that its node has no PipeAnimator;
        // callers assert the result before using it.
        return node ? node->GetGameObject()->GetComponent<PipeAnimator>() : nullptr;
    }
};

TEST_F(Machines, AWorkingMachineIsAFoodSourceOfItsProductWithEmptyContainers) {
    auto* site = Working<GrassTransformationSite>("sites/GrassMachine");
    ASSERT_NE(site, nullptr);
    EXPECT_EQ(site->ItemType(), ItemType::GrassTuft);
    ASSERT_NE(site->ItemContainer(), nullptr);
    EXPECT_EQ(site->ItemContainer()->Type, ContainerType::Source);
    EXPECT_EQ(site->ItemContainer()->Capacity(), 2);
    ASSERT_NE(site->InputContainer(0), nullptr);
    EXPECT_EQ(site->InputContainer(0)->Type, ContainerType::Sink);
    EXPECT_EQ(site->InputContainer(0)->ItemType, ItemType::Grass);
    EXPECT_EQ(site->InputContainer(0)->Capacity(), 3);
    EXPECT_NE(site->FetchItemPoint(), nullptr);
    const auto sources = manager->ItemSources();
    EXPECT_NE(std::find(sources.begin(), sources.end(), site), sources.end());
    Frames(2);
    EXPECT_FALSE(site->IsTransformationRunning());
}

// Three in and room for two out: two products, one raw item left; taking a product restarts
// the machine.
TEST_F(Machines, AFullOutputStopsTheMachineUntilAProductIsTaken) {
    auto* site = Working<GrassTransformationSite>("sites/GrassMachine");
    ASSERT_NE(site, nullptr);
    ItemContainer* input = site->InputContainer(0);
    ItemContainer* output = site->ItemContainer();
    Fill(input, ItemType::Grass, 3);

    // The batch starts the frame after the trough fills: 0.6 + 0.4 + 2 s to the first product.
    Seconds(2.95f);
    EXPECT_EQ(output->Count(), 0);
    EXPECT_EQ(input->Count(), 2);
    Seconds(0.15f);
    EXPECT_EQ(output->Count(), 1);
    Seconds(3.0f);
    EXPECT_EQ(output->Count(), 2);
    // Enough time for another batch, but the output is at its capacity of 2. The third raw item
    // has to stay in the trough and not be used up in advance.
    Seconds(3.0f);
    EXPECT_EQ(output->Count(), 2);
    EXPECT_EQ(input->Count(), 1);
    EXPECT_FALSE(site->IsTransformationRunning());

    // Taking a product is the only change, with nothing added to the input, so it alone must wake
    // the machine. The 3.2 s covers one batch.
    TakeOne(output);
    Seconds(3.2f);
    EXPECT_EQ(output->Count(), 2);
    EXPECT_EQ(input->Count(), 0);
    Item* product = nullptr;
    ASSERT_TRUE(output->RemoveItem(product));
    EXPECT_EQ(product->Type(), ItemType::GrassTuft);
}

TEST_F(Machines, ItemsAddedWhileTheMachineRunsJoinTheOneRoutine) {
    auto* site = Working<GrassTransformationSite>("sites/GrassMachine");
    ASSERT_NE(site, nullptr);
    Fill(site->InputContainer(0), ItemType::Grass, 1);
    Seconds(0.3f);
    ASSERT_TRUE(site->IsTransformationRunning());
    // Added 0.3 s into the first batch. A second routine started here would give an extra product
    // soon after the first; with a single one there is 1 product at 3.3 s and 2 at 6.3 s.
    Fill(site->InputContainer(0), ItemType::Grass, 2);
    Seconds(3.0f);
    EXPECT_EQ(site->ItemContainer()->Count(), 1);
    EXPECT_TRUE(site->IsTransformationRunning());
    Seconds(3.0f);
    EXPECT_EQ(site->ItemContainer()->Count(), 2);
}

// Switching the machine off mid-batch ends its routine; switched on again it goes on working.
TEST_F(Machines, AMachineSwitchedOffMidBatchWorksAgainWhenSwitchedBackOn) {
    auto* site = Working<GrassTransformationSite>("sites/GrassMachine");
    ASSERT_NE(site, nullptr);
    // Two items, so there is still one to work on even if the interrupted batch has used up the
    // first.
    Fill(site->InputContainer(0), ItemType::Grass, 2);
    // Past the 1 s at which the work starts and before the product is due at 3 s, so the machine
    // is caught in the middle.
    Seconds(1.5f);
    ASSERT_TRUE(site->IsTransformationRunning());
    site->GetGameObject()->SetActive(false);
    // Checked without running a frame: switching off must end the routine at once.
    EXPECT_FALSE(site->IsTransformationRunning());
    site->GetGameObject()->SetActive(true);
    Seconds(3.2f);
    EXPECT_EQ(site->ItemContainer()->Count(), 1);
}

TEST_F(Machines, SushiWaitsForEveryInputAndTakesOneOfEach) {
    auto* site = Working<SushiTransformationSite>("sites/SushiMachine");
    ASSERT_NE(site, nullptr);
    ItemContainer* fish = site->InputContainer(0);
    ItemContainer* seaweed = site->InputContainer(1);
    ASSERT_NE(seaweed, nullptr);
    EXPECT_EQ(fish->ItemType, ItemType::Fish);
    EXPECT_EQ(seaweed->ItemType, ItemType::SeaWeed);

    Fill(fish, ItemType::Fish, 2);
    // Longer than a whole batch, so a machine that needed only fish would have shown it by now.
    // The fish must not be taken early either.
    Seconds(4.0f);
    EXPECT_FALSE(site->IsTransformationRunning());
    EXPECT_EQ(fish->Count(), 2);
    EXPECT_EQ(site->ItemContainer()->Count(), 0);

    Fill(seaweed, ItemType::SeaWeed, 1);
    Seconds(1.0f);
    EXPECT_EQ(fish->Count(), 1);
    EXPECT_EQ(seaweed->Count(), 0);
    PipeAnimator* outlet = Pipe(site, "Working/Body/OutletPipe");
    ASSERT_NE(outlet, nullptr);
    EXPECT_EQ(outlet->CurrentClip(), PipeAnimator::Clip::None);
    // Brings the time to 3.1 s after the seaweed came, just past the product's arrival, while the
    // outlet is still playing its clip.
    Seconds(2.1f);
    EXPECT_EQ(site->ItemContainer()->Count(), 1);
    EXPECT_EQ(outlet->CurrentClip(), PipeAnimator::Clip::SpitOut);
    // One fish is left but no seaweed, so the machine must not start another batch.
    Seconds(4.0f);
    EXPECT_EQ(site->ItemContainer()->Count(), 1);
    EXPECT_FALSE(site->IsTransformationRunning());
}

// At six seconds of work against a three-second clip the pipe plays at half speed, so one
// gulp lasts the whole transformation; it is on only while the machine runs.
TEST_F(Machines, TheIntakePipeLastsExactlyOneTransformation) {
    auto* site = Working<GrassTransformationSite>("sites/GrassMachine", SlowMachineID);
    ASSERT_NE(site, nullptr);
    PipeAnimator* pipe = Pipe(site, "Working/Body/Pipe");
    ASSERT_NE(pipe, nullptr);
    EXPECT_FLOAT_EQ(pipe->GetFloat(PipeAnimator::SpeedMultiplierId), 0.5f);
    Frames(2);
    EXPECT_FALSE(pipe->Enabled());

    const glm::vec3 rest = pipe->GetTransform()->LocalScale();
    // Two items, so a second batch follows directly; that is why the pipe is still enabled when
    // the first gulp has ended.
    Fill(site->InputContainer(0), ItemType::Grass, 2);
    Seconds(0.5f);
    EXPECT_TRUE(pipe->Enabled());
    EXPECT_EQ(pipe->CurrentClip(), PipeAnimator::Clip::None);
    // The work starts 1 s after the trough filled.
    Seconds(1.0f);
    EXPECT_EQ(pipe->CurrentClip(), PipeAnimator::Clip::Transform);
    Seconds(0.5f);
    EXPECT_LT(pipe->GetTransform()->LocalScale().y, rest.y);
    Seconds(4.8f);
    EXPECT_EQ(pipe->CurrentClip(), PipeAnimator::Clip::Transform);
    // 6.8 s have passed since the trough filled, 5.8 s of them work, and at half speed that is 2.9
    // s into the clip. The tolerance of 0.06 allows for about 0.12 s of scene time.
    EXPECT_NEAR(pipe->ClipTime(), 2.9f, 0.06f);
    // Now at 7.2 s, past the end of the first batch at 1 + 6 = 7 s.
    Seconds(0.4f);
    EXPECT_EQ(pipe->CurrentClip(), PipeAnimator::Clip::None);
    EXPECT_TRUE(pipe->Enabled());
    // Compared exactly: the clip must put the scale back to its resting value, or small errors
    // would add up over many gulps.
    EXPECT_EQ(pipe->GetTransform()->LocalScale(), rest);

    // Reaches 14.2 s, just after the second batch ends at 14 s and leaves nothing to work on.
    Seconds(7.0f);
    EXPECT_EQ(site->ItemContainer()->Count(), 2);
    EXPECT_FALSE(pipe->Enabled());
}

TEST_F(Machines, TheGrillSlidesTheMeatInDestroysItAndSmokesWhileCooking) {
    auto* site = Working<ChickenTransformationSite>("sites/ChickenGrill");
    ASSERT_NE(site, nullptr);
    ::Transform* smokeNode = site->GetTransform()->Find("Working/Body/Smoke");
    ASSERT_NE(smokeNode, nullptr);
    GameObject* smoke = smokeNode->GetGameObject();
    EXPECT_FALSE(smoke->ActiveSelf());

    Fill(site->InputContainer(0), ItemType::ChickenMeat, 1);
    ::Transform* trough = site->GetTransform()->Find("Working/InputTroughRoot/InputTrough");
    ASSERT_NE(trough, nullptr);
    Item* raw = trough->GetGameObject()->GetComponentInChildren<Item>();
    ASSERT_NE(raw, nullptr);
    // A Ref can be asked later whether the item still exists; the raw pointer tells nothing once
    // the item is destroyed.
    Ref<Item> meat = raw;
    // At 0.75 s the meat is still sliding, at 1.1 s it is gone and the smoke is on, and at 3.1 s
    // the product is ready.
    Seconds(0.75f);
    ASSERT_TRUE(meat.Get());
    EXPECT_TRUE(meat->IsMoving());
    Seconds(0.35f);
    EXPECT_FALSE(meat.Get());
    EXPECT_TRUE(smoke->ActiveSelf());
    Seconds(2.0f);
    Item* cooked = nullptr;
    ASSERT_TRUE(site->ItemContainer()->RemoveItem(cooked));
    EXPECT_EQ(cooked->Type(), ItemType::CookedChicken);
}

// One way to break a machine. Wire changes a field before the machine starts and may be empty;
// Expected is a part of the line that must be logged.
struct BadMachine {
    const char* Name;
    int ID;
    bool Unlockable;
    std::function<void(GrassTransformationSite&)> Wire;
    const char* Expected;
};

class BadMachines : public Machines, public ::testing::WithParamInterface<BadMachine> {};

// A machine that cannot work says what is missing in one line and leaves the rest of the scene
// alone.
TEST_P(BadMachines, SayWhatIsMissingAndStayIdle) {
    const BadMachine& bad = GetParam();
    // Unlocks the record wherever there is one, so that being locked cannot be the reason the
    // machine stays idle.
    if (auto [config, state] = Data().LoadTransformationSiteStateData(bad.ID); state)
        state->SiteUnlockState.Unlocked = true;
    Log::Capture log;
    auto* site = Build<GrassTransformationSite>(
        "sites/GrassMachine", bad.ID, [&bad](GrassTransformationSite& machine) {
            // Set before Wire runs, so a case could still override it.
            MachineTest::SetField(machine, "unlockable", bad.Unlockable);
            if (bad.Wire) bad.Wire(machine);
        });
    ASSERT_NE(site, nullptr);
    EXPECT_TRUE(log.Contains(bad.Expected)) << ::testing::PrintToString(log.Lines());
    // Asks for a batch directly, since no items are added that would trigger one. The machine has
    // to refuse by itself, and 4 s is longer than a normal batch.
    site->DoTransform();
    Seconds(4.0f);
    EXPECT_FALSE(site->IsTransformationRunning());
}

// The unknown id appears twice because the two paths report differently: an unlockable site fails
// on its missing state, while one that is always unlocked goes on and finds no record to work
// from.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadMachines,
    ::testing::Values(
        BadMachine{"UnknownIdentifier", MachineTest::Scene::UnconfiguredID, true, nullptr,
                   "no configuration for transformation site 999"},
        BadMachine{"UnknownIdentifierAlwaysUnlocked", MachineTest::Scene::UnconfiguredID, false,
                   nullptr, "has no configuration record; the machine does not work"},
        BadMachine{"NoInputs", MachineTest::Scene::MachineID, true,
                   [](GrassTransformationSite& machine) {
                       MachineTest::SetField(machine, "inputItemContainers",
                                             std::vector<Ref<ItemContainer>>{});
                   },
                   "has 0 inputItemContainers where it needs 1"},
        BadMachine{"NoOutput", MachineTest::Scene::MachineID, true,
                   [](GrassTransformationSite& machine) {
                       MachineTest::SetField(machine, "outputItemContainer", Ref<ItemContainer>());
                   },
                   "is missing outputItemContainer"},
        BadMachine{"NoProductRecord", MachineTest::Scene::MachineID, true,
                   [](GrassTransformationSite& machine) {
                       // A valid item type for which this scene's configuration has no record, so
                       // the wiring is complete and only the product lookup fails.
                       MachineTest::SetField(machine, "outputItemType", ItemType::CookedMeat);
                   },
                   "has no item record for its outputItemType"}),
    [](const ::testing::TestParamInfo<BadMachine>& info) { return std::string(info.param.Name); });

}  // namespace
