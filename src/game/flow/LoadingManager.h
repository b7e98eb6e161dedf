#pragma once

#include <functional>
#include <map>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/routine/RoutineHandle.h"
#include "game/flow/SceneIndex.h"
#include "game/foundation/Singleton.h"
#include "game/world/GameplayInterfaces.h"

class Application;

// One scene load in the background, stepped in the scene-loading step of every frame. The file is
// prepared over a few frames while the progress climbs to 0.9; there it waits until activation
// is allowed, and in the next scene-loading step the current scene is torn down (objects that
// survive scene loads excepted) and the new one is built and brought to life. Progress is then 1
// and the load is done.
class SceneLoadOperation {
public:
    static constexpr float ReadyProgress = 0.9f;

    // Starts loading `scene` into the running application's world. A scene that is not known or
    // has no file finishes at once, unsucceeded, leaving the current scene as it is.
    static std::unique_ptr<SceneLoadOperation> Begin(SCENE_INDEX scene, int preparationFrames);
    ~SceneLoadOperation();
    SceneLoadOperation(const SceneLoadOperation&) = delete;
    SceneLoadOperation& operator=(const SceneLoadOperation&) = delete;

    SCENE_INDEX Scene() const { return scene; }
    float Progress() const { return progress; }
    bool IsDone() const { return done; }
    bool Succeeded() const { return succeeded; }
    bool AllowSceneActivation = true;

private:
    SceneLoadOperation(SCENE_INDEX scene, int preparationFrames);
    void Step();
    void Activate();
    void Finish(bool success);

    SCENE_INDEX scene;
    int preparationFrames;
    int framesPrepared = 0;
    float progress = 0.0f;
    bool done = false;
    bool succeeded = false;
    Application* app = nullptr;
    int hookId = 0;
};

// Loads scenes behind the loading screen, spread over frames, and runs the action registered for
// a scene once it has loaded.
class LoadingManager : public Singleton<LoadingManager> {
public:
    static constexpr double StartDelaySeconds = 0.1;
    static constexpr double HideDelaySeconds = 0.05;

    // Loads `type`. `action` becomes the scene's post-load action when it is given, or when
    // `overrideNullAction` is set (then an empty action clears an earlier one). A load still
    // running is abandoned for the new one.
    void LoadScene(SCENE_INDEX type, std::function<void()> action = {},
                   bool overrideNullAction = false);

    bool IsLoading() const { return loadRoutine.IsRunning(); }
    // The background load of the running routine; null before it starts and after it ends.
    const SceneLoadOperation* CurrentOperation() const { return operation.get(); }

    std::map<SCENE_INDEX, std::function<void()>> SceneLoadedSpecialAction;
    // How many frames the background part of a load takes.
    int PreparationFrames = 3;

private:
    Routine LoadSceneRoutine(SCENE_INDEX type);

    Ref<GameObject> loading;
    RoutineHandle loadRoutine;
    std::unique_ptr<SceneLoadOperation> operation;
};
