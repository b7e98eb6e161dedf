/*
 * Starts the game from its data directory and checks the camera rig as the scenes build it. The
 * first test goes through the three zones and looks at how the cameras are wired; the second moves
 * the player by scripted input, then focuses on another point and lets go again. Unlike tests on
 * hand-made cameras, these depend on the values stored in the scene data, such as the offset (-14,
 * 20, -14).
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <glm/glm.hpp>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/VirtualCamera.h"
#include "engine/runtime/Application.h"
#include "game/camera/CameraController.h"
#include "game/camera/MapCameraController.h"
#include "game/camera/VirtualFocusCamera.h"
#include "game/flow/FlowFixture.h"
#include "game/flow/GameplayManager.h"
#include "game/startup/GameHost.h"
#include "support/SourceDir.h"

namespace {

// Each zone's shipped scene builds the same camera rig: the follow camera on the player, the
// brain, the focus pair waiting off and the map camera registered and off.
TEST(CameraScenes, EveryZoneBuildsItsCamerasAroundThePlayer) {
    for (const char* zone : {"carnivore", "herbivore", "marine"}) {
        SCOPED_TRACE(zone);
        // Directory, application and host are made anew for each zone, so neither a save nor a
        // world carries over. The directory is declared first and so outlives the host that was
        // given a path in it.
        FlowFixture::TempDir dir;
        Application app;
        GameHost host({std::filesystem::path(SourceDir()) / "data", dir.path / zone, zone});
        std::string error;
        ASSERT_TRUE(host.Start(error)) << error;
        // Gives the scene half a second of frames before its objects are looked up.
        app.RunFor(0.5);

        Camera* main = Camera::Main();
        ASSERT_NE(main, nullptr);
        EXPECT_TRUE(main->CompareTag("MainCamera"));
        EXPECT_NE(main->GetComponent<CameraBrain>(), nullptr);
        CameraController* follow = CameraController::Instance();
        ASSERT_NE(follow, nullptr);
        EXPECT_EQ(follow->GetGameObject(), main->GetGameObject());
        // Fatal checks guard the pointers used on the following lines; a failure ends the whole
        // test, including the zones still to come.
        ASSERT_NE(follow->TargetFollow.Get(), nullptr);
        EXPECT_TRUE(follow->TargetFollow->CompareTag("Player"));
        EXPECT_EQ(follow->OriginOffset(), glm::vec3(-14, 20, -14));

        VirtualFocusCamera* focus = app.GetWorld().FindObjectOfType<VirtualFocusCamera>();
        ASSERT_NE(focus, nullptr);
        ASSERT_TRUE(focus->vCam1 && focus->vCam2);
        EXPECT_FALSE(focus->vCam1->Enabled());
        EXPECT_FALSE(focus->vCam2->Enabled());

        GameplayManager* registry = GameplayManager::Instance();
        ASSERT_NE(registry, nullptr);
        IMapCameraController* map = registry->MapCameraController();
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->GetBoundsSize(), glm::vec2(32, 32));
        EXPECT_FALSE(map->MapCameraTransform()->GetGameObject()->ActiveInHierarchy());
        EXPECT_EQ(Camera::AllCameras().size(), 1u) << "only the main camera draws";
    }
}

TEST(CameraScenes, TheCameraTrailsThePlayerAndFocusSwingsAwayAndBack) {
    FlowFixture::TempDir dir;
    Application app;
    std::string error;
    // Walk right for two seconds, then stand.
    auto script = ScriptedInputSource::FromText("0 1 0\n2 0 0\n", "walk", error);
    ASSERT_TRUE(script) << error;
    // The script is in place before the host starts, so its walk is there from the first frame.
    Input::AddSource(std::move(script));
    GameHost host({std::filesystem::path(SourceDir()) / "data", dir.path, "carnivore"});
    ASSERT_TRUE(host.Start(error)) << error;

    Transform* camera = Camera::Main()->GetTransform();
    Transform* player = CameraController::Instance()->TargetFollow.Get();
    ASSERT_NE(player, nullptr);
    const glm::vec3 start = player->Position();
    // Kept so that the end of the test can tell whether the zoom came back as well as the
    // position.
    const float followSize = Camera::Main()->OrthographicSize;
    app.RunFor(1.0);
    const float walked = glm::length(player->Position() - start);
    EXPECT_GT(walked, 2.0f);
    // Trailing: behind the offset point, but on its way.
    const glm::vec3 lag = player->Position() + glm::vec3(-14, 20, -14) - camera->Position();
    EXPECT_GT(glm::length(lag), 0.1f);
    // A camera that had not moved from its offset point would lag by the full distance walked, so
    // a smaller lag shows that it is following.
    EXPECT_LT(glm::length(lag), walked);

    app.RunFor(3.0);
    // The script lets go after 2 s and the two runs add up to 4 s, which leaves the camera about 2
    // s to close the gap to a standing player.
    EXPECT_LT(glm::length(player->Position() + glm::vec3(-14, 20, -14) - camera->Position()),
              0.05f);

    GameObject* poi = GameObject::Create("Point of interest");
    poi->GetTransform()->SetPosition({20, 0, 20});
    VirtualFocusCamera* focus = app.GetWorld().FindObjectOfType<VirtualFocusCamera>();
    focus->SetFocusTarget(poi->GetTransform(), 8.0f);
    app.RunFor(1.5);
    // The focus view keeps the same offset from its target: (20, 0, 20) plus (-14, 20, -14) is (6,
    // 20, 6).
    EXPECT_LT(glm::length(camera->Position() - glm::vec3(6, 20, 6)), 1e-3f);
    EXPECT_FLOAT_EQ(Camera::Main()->OrthographicSize, 8.0f);
    focus->StopFocus();
    app.RunFor(1.5);
    // The player has not moved since the focus began, so the view must return to the same offset
    // point.
    EXPECT_LT(glm::length(player->Position() + glm::vec3(-14, 20, -14) - camera->Position()),
              0.05f);
    EXPECT_FLOAT_EQ(Camera::Main()->OrthographicSize, followSize);
}

}  // namespace
