/*
 * Drives scene loading frame by frame against small scenes written to a temporary folder, and
 * reads the outcome from the root objects in the world, the global start and finish events and the
 * loading panel. The fixture gives each test fresh singletons, its own application and an asset
 * database over that folder. Tests either request a load through the manager and step frames until
 * it is idle, or hold a load operation themselves to control its activation. The last test checks
 * the zone-to-scene mapping alone and needs no world.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/runtime/Application.h"
#include "game/flow/FlowFixture.h"
#include "game/flow/LoadingManager.h"
#include "game/foundation/EventGlobalManager.h"
#include "game/foundation/Singleton.h"
#include "game/startup/GameHost.h"

namespace {

// Looks at root objects only, so an object with a parent is not found; of several roots with the
// same name the first one wins. The tests use it to tell which scene stands, by the name of its
// floor.
GameObject* FindRoot(const std::string& name) {
    for (GameObject* root : World::Current()->RootObjects())
        if (root->Name() == name) return root;
    return nullptr;
}

// Stands in for the interface's panel manager: it owns a loading screen that survives scene loads.
class TestPanels final : public Component, public IPanelManager {
public:
    void Init() override { ++inits; }
    void ClearGUI(bool) override { ++clears; }
    GameObject* LoadingPanel() override { return panel.Get(); }
    Ref<GameObject> panel;
    int inits = 0;
    int clears = 0;
};

class LoadingManagerTest : public ::testing::Test {
protected:
    // The reset comes first so that no listener or stored action of an earlier test is still
    // registered when this one starts loading.
    void SetUp() override {
        ResetAllSingletons();
        FlowFixture::WriteScenes(dir.path);
    }
    // The world is emptied while the singletons still stand; only then are they reset.
    void TearDown() override {
        app.GetWorld().Clear();
        ResetAllSingletons();
    }
    LoadingManager& Loading() { return *LoadingManager::Instance(); }
    void RunUntilIdle() {
        // The cap of 120 frames, about two seconds at 60 frames a second, turns a load that never
        // ends into a failure instead of a hang. The assertion leaves only this helper, so the
        // calling test goes on after it.
        for (int i = 0; i < 120 && Loading().IsLoading(); ++i) app.Frame();
        ASSERT_FALSE(Loading().IsLoading());
    }

    // The order matters: `assets` is built from `dir.path`, so the folder must be declared before
    // it, and it is also destroyed after it.
    FlowFixture::TempDir dir;
    Application app;
    AssetDatabase assets{dir.path.string()};
};

TEST_F(LoadingManagerTest, TheLoadClimbsToReadyOverFramesAndActivatesTheFrameAfter) {
    GameObject::Create("old scene object");
    GameObject* kept = GameObject::Create("kept object");
    Object::DontDestroyOnLoad(kept);
    GameObject* panelHolder = GameObject::Create("panels");
    Object::DontDestroyOnLoad(panelHolder);
    auto* panels = panelHolder->AddComponent<TestPanels>();
    // As a child of the kept holder the screen lives through the scene change. It starts hidden,
    // so finding it active later proves that LoadScene showed it.
    panels->panel = GameObject::Create("loading screen", panelHolder->GetTransform());
    panels->panel->SetActive(false);

    int starts = 0;
    // One entry per finish event, telling whether the new floor already stood then. Comparing with
    // a single `true` checks both that the event came once and that it came after the scene was
    // built.
    std::vector<bool> floorAtFinish;
    EventGlobalManager::Instance()->OnStartLoadScene.AddListener([&] { ++starts; });
    EventGlobalManager::Instance()->OnFinishLoadScene.AddListener(
        [&] { floorAtFinish.push_back(FindRoot("carnivore floor") != nullptr); });
    int actions = 0;
    // Three preparation frames split the climb to 0.9 into steps of 0.3, which gives the four
    // readings 0, 0.3, 0.6 and 0.9 expected below.
    Loading().PreparationFrames = 3;
    Loading().LoadScene(SCENE_INDEX::Gameplay, [&] { ++actions; });
    // Checked before any frame has run: the start event and the loading screen belong to the
    // LoadScene call itself.
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(panels->panel->ActiveSelf());

    std::vector<float> progress;
    std::optional<double> beganAt;
    bool builtWhileLoading = false;
    // Ends on the frame that builds the new floor. That frame must no longer expose an operation,
    // or a fifth progress value would be recorded and `builtWhileLoading` would turn true.
    for (int frame = 0; frame < 30 && !FindRoot("carnivore floor"); ++frame) {
        app.Frame();
        if (const SceneLoadOperation* op = Loading().CurrentOperation()) {
            if (!beganAt) beganAt = Time::Seconds();
            progress.push_back(op->Progress());
            builtWhileLoading |= FindRoot("carnivore floor") != nullptr;
        }
    }
    ASSERT_TRUE(beganAt.has_value());
    // The clock reading is compared with the delay directly, which works because the load was
    // requested before the first frame. The upper bound leaves room for the delay to be noticed on
    // a frame boundary.
    EXPECT_GE(*beganAt, LoadingManager::StartDelaySeconds - 1e-6);
    EXPECT_LT(*beganAt, LoadingManager::StartDelaySeconds + 2.0 / 60.0);
    ASSERT_EQ(progress.size(), 4u);
    EXPECT_FLOAT_EQ(progress[0], 0.0f);
    EXPECT_FLOAT_EQ(progress[1], 0.3f);
    EXPECT_FLOAT_EQ(progress[2], 0.6f);
    EXPECT_FLOAT_EQ(progress[3], 0.9f);
    EXPECT_FALSE(builtWhileLoading);

    EXPECT_NE(FindRoot("carnivore floor"), nullptr);
    // The unmarked object goes with the old scene, while the one passed to DontDestroyOnLoad
    // stays.
    EXPECT_EQ(FindRoot("old scene object"), nullptr);
    EXPECT_NE(FindRoot("kept object"), nullptr);
    EXPECT_EQ(floorAtFinish, std::vector<bool>{true});
    EXPECT_EQ(actions, 1);

    // The loading screen goes 0.05 s after the finish.
    EXPECT_TRUE(panels->panel->ActiveSelf());
    app.Frame();
    EXPECT_TRUE(panels->panel->ActiveSelf());
    app.RunFor(LoadingManager::HideDelaySeconds + 1.0 / 60.0);
    EXPECT_FALSE(panels->panel->ActiveSelf());
    EXPECT_FALSE(Loading().IsLoading());
}

TEST_F(LoadingManagerTest, HeldActivationKeepsTheLoadAtReadyUntilAllowed) {
    // Begins the operation without the manager, so no start delay, event or panel takes part. Two
    // preparation frames are long over after the 30 frames below, so only the flag can be holding
    // the load back.
    std::unique_ptr<SceneLoadOperation> op = SceneLoadOperation::Begin(SCENE_INDEX::Gameplay2, 2);
    op->AllowSceneActivation = false;
    for (int i = 0; i < 30; ++i) app.Frame();
    EXPECT_FLOAT_EQ(op->Progress(), SceneLoadOperation::ReadyProgress);
    EXPECT_FALSE(op->IsDone());
    EXPECT_EQ(FindRoot("herbivore floor"), nullptr);

    op->AllowSceneActivation = true;
    // One frame is enough once activation is allowed, as the preparation is already complete.
    app.Frame();
    EXPECT_TRUE(op->IsDone());
    EXPECT_TRUE(op->Succeeded());
    EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
    EXPECT_NE(FindRoot("herbivore floor"), nullptr);
}

// One row for a second load that follows a first one with an action; the expected counts cover the
// second load only.
struct ActionCase {
    const char* name;
    bool secondHasAction;
    bool overrideNullAction;
    int expectedFirstRuns;
    int expectedSecondRuns;
};

TEST_F(LoadingManagerTest, PostLoadActionsAreReplacedKeptOrClearedAsAsked) {
    const ActionCase cases[] = {
        {"a new action replaces the stored one", true, false, 0, 1},
        {"no action keeps the stored one", false, false, 1, 0},
        {"an override without action clears it", false, true, 0, 0},
    };
    for (const ActionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The stored action outlives a load and captures the counters of its own round by
        // reference, so it has to go before the next round loads anything.
        Loading().SceneLoadedSpecialAction.clear();
        int first = 0;
        int second = 0;
        Loading().LoadScene(SCENE_INDEX::Gameplay, [&] { ++first; });
        RunUntilIdle();
        ASSERT_EQ(first, 1);
        // Drops the run from the first load. In the "keeps" row the second load then brings
        // `first` back to 1, while in the other two rows it stays 0.
        first = 0;
        std::function<void()> next;
        // Otherwise `next` stays an empty function, which is how a load without an action is
        // passed.
        if (c.secondHasAction) next = [&] { ++second; };
        Loading().LoadScene(SCENE_INDEX::Gameplay, next, c.overrideNullAction);
        RunUntilIdle();
        EXPECT_EQ(first, c.expectedFirstRuns);
        EXPECT_EQ(second, c.expectedSecondRuns);
    }
}

TEST_F(LoadingManagerTest, AnotherLoadAbandonsTheOneRunning) {
    Loading().LoadScene(SCENE_INDEX::Gameplay);
    // Long enough for the start delay to pass and the operation to exist, yet short enough that it
    // is still running, which the next assertion confirms.
    app.RunFor(0.12);
    ASSERT_NE(Loading().CurrentOperation(), nullptr);
    Loading().LoadScene(SCENE_INDEX::Gameplay3);
    bool carnivoreSeen = false;
    for (int i = 0; i < 60; ++i) {
        app.Frame();
        // Looked at after each frame, since a first scene that appeared briefly and was then
        // replaced would not show at the end.
        carnivoreSeen |= FindRoot("carnivore floor") != nullptr;
    }
    EXPECT_FALSE(carnivoreSeen);
    EXPECT_NE(FindRoot("marine floor"), nullptr);
}

TEST_F(LoadingManagerTest, AMissingSceneFileLeavesTheCurrentSceneStanding) {
    // SetUp has written all the scenes, so the file is removed here, before the load asks for it.
    std::filesystem::remove(dir.path / "scenes/marine.json");
    GameObject::Create("old scene object");
    int finishes = 0;
    int actions = 0;
    EventGlobalManager::Instance()->OnFinishLoadScene.AddListener([&] { ++finishes; });
    // Has to be alive before the load starts so that it catches the message naming the file.
    Log::Capture log;
    Loading().LoadScene(SCENE_INDEX::Gameplay3, [&] { ++actions; });
    RunUntilIdle();
    EXPECT_NE(FindRoot("old scene object"), nullptr);
    EXPECT_TRUE(log.Contains("marine.json")) << testing::PrintToString(log.Lines());
    EXPECT_EQ(finishes, 1);  // the loading screen still goes away
    // The post-load action depends on a scene having been loaded, unlike the finish event, which
    // is raised after a failure too.
    EXPECT_EQ(actions, 0);
}

TEST(SceneIndexMap, ZonesMapToTheirScenesInBuildOrder) {
    EXPECT_EQ(SceneIndex::ForGameplayScene(GameplayScene::Carnivore), SCENE_INDEX::Gameplay);
    EXPECT_EQ(SceneIndex::ForGameplayScene(GameplayScene::Herbivore), SCENE_INDEX::Gameplay2);
    EXPECT_EQ(SceneIndex::ForGameplayScene(GameplayScene::Marine), SCENE_INDEX::Gameplay3);
    EXPECT_EQ(SceneIndex::ForGameplayScene(GameplayScene::None), SCENE_INDEX::NONE);
    // Pins the number itself, so inserting or reordering entries before it in the enum fails here.
    EXPECT_EQ(static_cast<int>(SCENE_INDEX::Gameplay3), 3);
    EXPECT_EQ(SceneIndex::FileName(SCENE_INDEX::Splash), "splash");
    // NONE has no scene behind it and gives an empty name, matching the zone None above.
    EXPECT_EQ(SceneIndex::FileName(SCENE_INDEX::NONE), "");
}

}  // namespace
