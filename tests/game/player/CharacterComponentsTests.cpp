#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/runtime/Application.h"
#include "game/config/ConfigDatabase.h"
#include "game/config/ConfigManager.h"
#include "game/player/CharacterAccessoriesController.h"
#include "game/player/CharacterAnimationController.h"
#include "game/regions/RegionComponents.h"
#include "game/startup/GameHost.h"

namespace {

using AnimationType = CharacterAnimationController::AnimationType;

// Records what the controller asked of the animation player, one line per call.
class RecordingAnimator : public Component, public IAnimationPlayer {
public:
    // Kept in call order and compared as a whole, so an extra, missing or reordered call fails a
    // test.
    std::vector<std::string> Calls;
    std::map<int32_t, std::string> Names;

    RecordingAnimator() {
        // The table turns an id back into its name. An id that is not entered here is logged as
        // "?", which fails a comparison but does not crash.
        for (const char* name : {"Idle", "Walk", "Angry 1", "Angry 2", "Catch", "WalkRob", "Fall",
                                 "FishIdle", "FishReel", "WalkSpeedMultiplier", "Walk bool"})
            Names[ParameterId(name)] = name;
    }
    void SetBool(int32_t id, bool value) override {
        Calls.push_back("bool " + Name(id) + "=" + (value ? "1" : "0"));
    }
    void SetFloat(int32_t id, float value) override {
        // std::to_string prints six decimals, so 1.5 is logged as 1.500000.
        Calls.push_back("float " + Name(id) + "=" + std::to_string(value));
    }
    void SetTrigger(int32_t id) override { Calls.push_back("trigger " + Name(id)); }
    void ResetTrigger(int32_t id) override { Calls.push_back("reset " + Name(id)); }
    void SetLayerWeight(int layer, float weight) override {
        // The weight is cut to a whole number to keep the log short: 1.0 becomes 1, and a fraction
        // such as 0.5 would be logged as 0.
        Calls.push_back("layer " + std::to_string(layer) + "=" + std::to_string(int(weight)));
    }

private:
    std::string Name(int32_t id) const {
        auto found = Names.find(id);
        return found == Names.end() ? "?" : found->second;
    }
};

class CharacterAnimationTest : public ::testing::Test {
protected:
    Application app;
    // Borrowed pointers into the scene, set anew in SetUp. The fixture does not delete the objects
    // itself.
    RecordingAnimator* animator = nullptr;
    CharacterAnimationController* controller = nullptr;

    void SetUp() override {
        GameObject* figure = GameObject::Create("Figure");
        // The animator goes on a child and is added before the controller, so it is already there
        // whenever the controller searches.
        GameObject* body = GameObject::Create("Body", figure->GetTransform());
        animator = body->AddComponent<RecordingAnimator>();
        // The controller finds the player in its children when none was authored.
        controller = figure->AddComponent<CharacterAnimationController>();
    }
};

TEST_F(CharacterAnimationTest, ParameterIdsAreDistinct) {
    // A set drops duplicates, so the size reaches 11 only if the nine ids of the array and the two
    // added below all differ.
    std::set<int32_t> ids(CharacterAnimationController::animationIDs.begin(),
                          CharacterAnimationController::animationIDs.end());
    ids.insert(CharacterAnimationController::walkBoolID);
    ids.insert(CharacterAnimationController::walkSpeedMultiplierID);
    EXPECT_EQ(ids.size(), 11u);
}

TEST_F(CharacterAnimationTest, WalkAndIdleDriveTheBoolAndRepeatsAreDropped) {
    // Of four requests three reach the player: the second Walk is a repeat and is dropped, while
    // the second Idle is a repeat too but is forced.
    controller->PlayAnimation(AnimationType::Walk);
    controller->PlayAnimation(AnimationType::Walk);
    controller->PlayAnimation(AnimationType::Idle);
    controller->PlayAnimation(AnimationType::Idle, true);
    EXPECT_EQ(animator->Calls, (std::vector<std::string>{"bool Walk bool=1", "bool Walk bool=0",
                                                         "bool Walk bool=0"}));
    EXPECT_EQ(controller->CurrentAnimationType(), AnimationType::Idle);
}

TEST_F(CharacterAnimationTest, OneShotsResetThenSetTheirTriggerAndForceRetriggers) {
    // The first Catch, the forced Catch and Angry2 each log a reset and a trigger, six lines in
    // all. The unforced repeat in between logs nothing.
    controller->PlayAnimation(AnimationType::Catch);
    controller->PlayAnimation(AnimationType::Catch);
    controller->PlayAnimation(AnimationType::Catch, true);
    controller->PlayAnimation(AnimationType::Angry2);
    EXPECT_EQ(animator->Calls,
              (std::vector<std::string>{"reset Catch", "trigger Catch", "reset Catch",
                                        "trigger Catch", "reset Angry 2", "trigger Angry 2"}));
}

TEST_F(CharacterAnimationTest, ExternalControlIgnoresOrdinaryRequestsButPlaysExternalOnes) {
    controller->IsExternallyControlled = true;
    // Even the force flag does not get an ordinary request through, and the current type keeps its
    // starting value, Idle.
    controller->PlayAnimation(AnimationType::Walk, true);
    EXPECT_TRUE(animator->Calls.empty());
    EXPECT_EQ(controller->CurrentAnimationType(), AnimationType::Idle);
    // External requests have no repeat check: the same type twice gives two full reset and trigger
    // pairs.
    controller->PlayAnimationExternalMode(AnimationType::FishReel);
    controller->PlayAnimationExternalMode(AnimationType::FishReel);
    EXPECT_EQ(animator->Calls, (std::vector<std::string>{"reset FishReel", "trigger FishReel",
                                                         "reset FishReel", "trigger FishReel"}));
    EXPECT_EQ(controller->CurrentAnimationType(), AnimationType::FishReel);
}

TEST_F(CharacterAnimationTest, CarryPoseIsLayerOneAndWalkSpeedIsAFloat) {
    // Carrying is the weight of layer 1, switched between 1 and 0, so it leaves the walk bool and
    // the triggers alone.
    controller->SetCarryState(true);
    controller->SetCarryState(false);
    controller->SetWalkSpeed(1.5f);
    EXPECT_EQ(animator->Calls, (std::vector<std::string>{"layer 1=1", "layer 1=0",
                                                         "float WalkSpeedMultiplier=1.500000"}));
}

// A renderer with two material slots that counts how often its materials were written.
class TestSkinRenderer : public Component, public IMaterialSlots {
public:
    // Slot 0 holds the boots and slot 1 the gloves. The starting names appear in no config, so a
    // slot that was not written is easy to spot.
    std::vector<std::string> Slots{"boots-start", "gloves-start"};
    // Counts writes of the whole list, which tells one combined change from two separate ones.
    int Writes = 0;
    std::vector<std::string> Materials() const override { return Slots; }
    void SetMaterials(std::vector<std::string> materials) override {
        Slots = std::move(materials);
        ++Writes;
    }
};

class CharacterAccessoriesTest : public ::testing::Test {
protected:
    Application app;
    std::filesystem::path dataDir;
    std::unique_ptr<AssetDatabase> assets;
    CharacterAccessoriesController* controller = nullptr;
    TestSkinRenderer* renderer = nullptr;
    GameObject* figure = nullptr;

    void SetUp() override {
        ConfigManager::ResetStaticState();
        auto database = std::make_shared<ConfigDatabase>();
        auto& group = database->Gameplay.CharacterAccessories;
        // The position in a list is the level that wears it. The lists differ in length so that
        // each has its own last level: 2 for gloves, 1 for boots.
        group.glovesMaterials = {"gloves0", "gloves1", "gloves2"};
        group.bootsMaterials = {"boots0", "boots1"};
        group.bagItemConfigs = {{AccessoriesType::Bag, "", "AccBag", ""}};
        group.glassesItemConfigs = {{AccessoriesType::Glasses, "", "AccGlasses", ""}};
        // Two hats let the test see a choice within one kind as well as between kinds.
        group.hatItemConfigs = {{AccessoriesType::Hat, "", "AccHatA", ""},
                                {AccessoriesType::Hat, "", "AccHatB", ""}};
        ConfigManager::Instance()->Assign(database);

        // The shipped templates may name any component the game has.
        RegisterGameComponents();
        // The fake renderer must be registered before the Figure template, which names it as a
        // component, is instantiated below.
        ComponentRegistry::Register<TestSkinRenderer>();
        // The process id keeps test processes that run side by side from writing to, or deleting,
        // each other's directory.
        dataDir = std::filesystem::temp_directory_path() /
                  ("menagerie-accessories-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dataDir / "templates");
        for (const char* name : {"Bag", "Glasses", "HatA", "HatB"}) {
            // Writes for example AccHatA.json with an object named HatA. The temporary stream
            // closes at the end of the statement, so the file is complete before it is read.
            std::ofstream(dataDir / "templates" / ("Acc" + std::string(name) + ".json"))
                << R"({"object": {"name": ")" << name << R"("}})";
        }
        std::ofstream(dataDir / "templates" / "Figure.json") << R"({"object": {
            "name": "Figure",
            "components": [
              {"type": "TestSkinRenderer"},
              {"type": "CharacterAccessoriesController", "fields": {
                 "bagPlaceholder": {"child": "Bag"}, "glassesPlaceholder": {"child": "Glasses"},
                 "hatPlaceholder": {"child": "Hat"}, "glovesAndBootsRenderer": {"child": ""}}}],
            "children": [{"name": "Bag"}, {"name": "Glasses"}, {"name": "Hat"}]}})";
        assets = std::make_unique<AssetDatabase>(dataDir.string());
        figure = assets->Instantiate("Figure");
        ASSERT_NE(figure, nullptr);
        controller = figure->GetComponent<CharacterAccessoriesController>();
        renderer = figure->GetComponent<TestSkinRenderer>();
        ASSERT_NE(controller, nullptr);
        ASSERT_NE(renderer, nullptr);
    }
    void TearDown() override {
        // The database goes first, while the directory it was opened on still exists.
        assets.reset();
        std::filesystem::remove_all(dataDir);
        ConfigManager::ResetStaticState();
    }
    // Lists the names of the objects under one placeholder. The name must be that of an existing
    // child of the figure, as the result of Find is used directly.
    std::vector<std::string> ChildrenOf(const char* placeholder) const {
        std::vector<std::string> names;
        for (Transform* child : figure->GetTransform()->Find(placeholder)->Children())
            names.push_back(child->GetGameObject()->Name());
        return names;
    }
};

TEST_F(CharacterAccessoriesTest, GlovesAndBootsFollowTheLevelsInOneWrite) {
    // Gloves come first in the arguments but second in the slots. Level 7 with three glove skins
    // is held to index 2, giving gloves2, and both slots change in a single write.
    controller->SetGlovesAndBootsSkin(7, 0);
    EXPECT_EQ(renderer->Slots, (std::vector<std::string>{"boots0", "gloves2"}))
        << "levels past the last skin wear the last one";
    EXPECT_EQ(renderer->Writes, 1);
    // A setter for one kind must carry the other slot over unchanged, since the renderer only
    // takes the full list.
    controller->SetBootsSkin(1);
    EXPECT_EQ(renderer->Slots, (std::vector<std::string>{"boots1", "gloves2"}));
    controller->SetGlovesSkin(0);
    EXPECT_EQ(renderer->Slots, (std::vector<std::string>{"boots1", "gloves0"}));
}

TEST_F(CharacterAccessoriesTest,
       EachRandomAccessoryGoesToItsKindsPlaceholderAndReplacesTheLastOne) {
    std::set<std::string> worn;
    // The pick is random, so there are enough rounds for all four accessories to turn up, which
    // the last check relies on.
    for (int i = 0; i < 40; ++i) {
        controller->AddRandomAccessories();
        // The frame lets the removal of the previous accessory finish before the children are
        // counted.
        app.Frame();
        for (const char* placeholder : {"Bag", "Glasses", "Hat"}) {
            const std::vector<std::string> children = ChildrenOf(placeholder);
            ASSERT_LE(children.size(), 1u) << placeholder;
            for (const std::string& name : children) {
                worn.insert(name);
                // The first three letters tie an accessory to its kind: HatA and HatB both match
                // Hat, and Glasses matches by "Gla".
                EXPECT_EQ(name.substr(0, 3), std::string(placeholder).substr(0, 3));
            }
        }
    }
    EXPECT_EQ(worn, (std::set<std::string>{"Bag", "Glasses", "HatA", "HatB"}));
}

}  // namespace
