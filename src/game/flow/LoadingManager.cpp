/*
 * Replaces the running scene with another behind a loading panel, spread over several frames.
 * LoadScene shows the panel and starts a routine, which begins a SceneLoadOperation and polls it
 * once a frame. The operation advances on its own frame hook: it counts preparation frames up to
 * ReadyProgress, then holds until the routine sets AllowSceneActivation, and only then tears down
 * the old scene and builds the new one. When it is done, the routine announces the end, runs the
 * action registered for that scene if the load succeeded, and hides the panel.
 */
#include "game/flow/LoadingManager.h"

#include <filesystem>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/routine/RoutineRunner.h"
#include "engine/runtime/Application.h"
#include "game/foundation/EventGlobalManager.h"
#include "game/persistence/Database.h"

// At least one frame, which also keeps the division in Step away from zero.
SceneLoadOperation::SceneLoadOperation(SCENE_INDEX sceneIndex, int frames)
    : scene(sceneIndex), preparationFrames(frames < 1 ? 1 : frames) {}

// Never returns null: a load that cannot begin comes back already done and not succeeded, so the
// caller can poll both cases alike.
std::unique_ptr<SceneLoadOperation> SceneLoadOperation::Begin(SCENE_INDEX scene,
                                                              int preparationFrames) {
    std::unique_ptr<SceneLoadOperation> op(new SceneLoadOperation(scene, preparationFrames));
    const std::string_view name = SceneIndex::FileName(scene);
    AssetDatabase* assets = AssetDatabase::Current();
    Application* app = Application::Current();
    if (name.empty()) {
        Log::Error("LoadingManager: scene index " + std::to_string(static_cast<int>(scene)) +
                   " is not a scene");
    } else if (!assets || !app) {
        Log::Error("LoadingManager: no running application with assets; scene '" +
                   std::string(name) + "' was not loaded");
    } else if (std::string path =
                   assets->DataDirectory() + "/scenes/" + std::string(name) + ".json";
               !std::filesystem::exists(path)) {
        Log::Error("LoadingManager: " + path + " does not exist; the current scene stays");
    } else {
        op->app = app;
        // The hook holds a raw pointer to the operation, so it must be removed before the
        // operation dies; Finish or the destructor does that.
        op->hookId = app->AddHook(FrameStage::SceneLoading, [raw = op.get()] { raw->Step(); });
        return op;
    }
    op->Finish(false);
    return op;
}

SceneLoadOperation::~SceneLoadOperation() {
    if (hookId && app) app->RemoveHook(hookId);
}

void SceneLoadOperation::Step() {
    if (done) return;
    if (progress < ReadyProgress) {
        ++framesPrepared;
        // With 4 preparation frames, progress goes through 1/4, 1/2 and 3/4 of ReadyProgress. The
        // last frame assigns the constant itself, so rounding cannot leave it just below the
        // threshold. Activation comes on a later frame at the earliest.
        progress = framesPrepared >= preparationFrames
                       ? ReadyProgress
                       : ReadyProgress * static_cast<float>(framesPrepared) /
                             static_cast<float>(preparationFrames);
        return;
    }
    if (AllowSceneActivation) Activate();
}

void SceneLoadOperation::Activate() {
    World* world = World::Current();
    AssetDatabase* assets = AssetDatabase::Current();
    if (!world || !assets) {
        Log::Error("LoadingManager: the world or the assets went away during a scene load");
        Finish(false);
        return;
    }
    // The old scene goes before the new one is read, so from here on a failure has no scene to
    // fall back to.
    world->DestroySceneObjects();
    std::string error;
    const bool loaded = assets->LoadScene(SceneIndex::FileName(scene), error);
    if (!loaded) {
        // A zone that does not build is broken content, like a broken configuration: the run
        // ends, and the half-made session is not saved over the player's.
        Faunel::Data::Database::RefuseSaves(
            "the scene '" + std::string(SceneIndex::FileName(scene)) + "' did not build: " + error);
        Application::RequestQuit();
    }
    Finish(loaded);
}

// Progress reads 1 after a failure too; only the success flag tells the outcomes apart. Clearing
// hookId keeps the destructor from removing the hook a second time.
void SceneLoadOperation::Finish(bool success) {
    progress = 1.0f;
    done = true;
    succeeded = success;
    if (hookId && app) app->RemoveHook(hookId);
    hookId = 0;
}

void LoadingManager::LoadScene(SCENE_INDEX type, std::function<void()> action,
                               bool overrideNullAction) {
    if (!loading)
        if (IPanelManager* panels = IPanelManager::Find()) loading = panels->LoadingPanel();
    // A null action normally keeps the one registered earlier; with overrideNullAction it clears
    // it. The entry is not erased after use, so it runs again on each later successful load of
    // that scene.
    if (action || overrideNullAction) SceneLoadedSpecialAction[type] = std::move(action);
    if (EventGlobalManager* events = EventGlobalManager::Instance())
        events->OnStartLoadScene.Dispatch();
    if (GameObject* panel = loading.Get()) panel->SetActive(true);
    // A new request replaces one under way: its routine stops, and dropping the operation removes
    // its hook, so the earlier scene can no longer activate.
    if (loadRoutine.IsRunning()) Routines::Stop(loadRoutine);
    operation.reset();
    loadRoutine = Routines::Start(this, LoadSceneRoutine(type));
}

Routine LoadingManager::LoadSceneRoutine(SCENE_INDEX type) {
    co_await WaitForSeconds(StartDelaySeconds);
    operation = SceneLoadOperation::Begin(type, PreparationFrames);
    operation->AllowSceneActivation = false;
    while (!operation->IsDone()) {
        // Permission is given only once preparation is complete; the loop then keeps yielding
        // until the hook has done the activation.
        if (operation->Progress() >= SceneLoadOperation::ReadyProgress)
            operation->AllowSceneActivation = true;
        co_await NextFrame();
    }
    // Read before the reset, which destroys the operation.
    const bool loaded = operation->Succeeded();
    operation.reset();
    // Sent after a failed load as well, so each start that runs to its end is matched by a finish.
    if (EventGlobalManager* events = EventGlobalManager::Instance())
        events->OnFinishLoadScene.Dispatch();
    if (loaded) {
        auto found = SceneLoadedSpecialAction.find(type);
        if (found != SceneLoadedSpecialAction.end() && found->second) {
            // The action may register another one for this scene, so it runs from a copy.
            std::function<void()> action = found->second;
            action();
        }
    }
    // The panel is also hidden after a failure, which uncovers the current scene when the load
    // never began.
    co_await WaitForSeconds(HideDelaySeconds);
    if (GameObject* panel = loading.Get()) panel->SetActive(false);
}
