/*
 * Builds a map camera and map markers from bare GameObjects and checks how they are switched,
 * placed and turned. MakeMap hangs a downward-looking camera under a rig and gives it bounds, so
 * that normalized positions map to world positions worked out by hand. The registry test needs a
 * GameplayManager in place before the map and the markers are made, and then drives the markers
 * through that manager alone. The last test works on a single marker, with neither a manager nor a
 * map.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Application.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/camera/CameraFixture.h"
#include "game/camera/MapCameraController.h"
#include "game/camera/MapMarkerEntity.h"
#include "game/flow/GameplayManager.h"

using CameraTest::Make;

namespace {

class MapView : public ::testing::Test {
protected:
    MapCameraController* MakeMap() {
        return Make<MapCameraController>("Map Camera Rig", [](MapCameraController& m) {
            GameObject* camera = GameObject::Create("Map Camera", m.GetTransform());
            camera->AddComponent<Camera>();
            camera->GetTransform()->SetPosition({0, 40, 0});
            camera->GetTransform()->SetEulerAngles({90, 0, 0});
            m.mapCameraTransform = camera->GetTransform();
            // The y bounds limit world z, as the camera looks straight down from height 40. The
            // two ranges span 60 by 30, which is the size GetBoundsSize has to give.
            m.xBounds = {-30, 30};
            m.yBounds = {-20, 10};
        });
    }
    Application app;
};

TEST_F(MapView, TheMapCameraStartsOffAndPansWithinItsBounds) {
    MapCameraController* map = MakeMap();
    GameObject* camera = map->MapCameraTransform()->GetGameObject();
    EXPECT_FALSE(camera->ActiveSelf());
    EXPECT_EQ(map->GetBoundsSize(), glm::vec2(60, 30));

    map->SetActiveState(true);
    // ActiveInHierarchy also needs the rig above the camera to be active, so this asks more than
    // ActiveSelf would.
    EXPECT_TRUE(camera->ActiveInHierarchy());
    struct Case {
        const char* name;
        glm::vec2 normalized;
        glm::vec3 expected;
    };
    for (const Case& c : {
             // Each axis is clamped to 0..1 and then laid over its bounds: 0.25 gives -30 + 0.25 *
             // 60 = -15, and 0.75 gives -20 + 0.75 * 30 = 2.5. The height stays 40.
             Case{"middle", {0.5f, 0.5f}, {0, 40, -5}},
             Case{"corner", {0, 1}, {-30, 40, 10}},
             Case{"past the bounds: largest x, smallest z", {1.5f, -0.2f}, {30, 40, -20}},
             Case{"a quarter in", {0.25f, 0.75f}, {-15, 40, 2.5f}},
         }) {
        SCOPED_TRACE(c.name);
        map->SetPosition(c.normalized);
        EXPECT_EQ(map->MapCameraTransform()->Position(), c.expected);
    }
    map->SetActiveState(false);
    EXPECT_FALSE(camera->ActiveSelf());
}

// The registry gets its map camera and its markers as the scene creates them; showing the markers
// turns them to the map camera.
TEST_F(MapView, MarkersRegisterHiddenAndTheRegistryShowsThemFacingTheMapCamera) {
    GameplayManager* manager =
        GameObject::Create("GameplayManager")->AddComponent<GameplayManager>();
    MapCameraController* map = MakeMap();
    EXPECT_EQ(manager->MapCameraController(), map);

    auto marker = [](const char* name) {
        return Make<MapMarkerEntity>(name, [](MapMarkerEntity& m) {
            Transform* canvas = GameObject::Create("Canvas", m.GetTransform())->GetTransform();
            m.canvasTransform = canvas;
            m.lockedLayer = GameObject::Create("Locked", canvas);
            m.unlockedLayer = GameObject::Create("Unlocked", canvas);
            m.markerIcon = GameObject::Create("Icon", canvas)->AddComponent<Image>();
        });
    };
    MapMarkerEntity* a = marker("Lion marker");
    MapMarkerEntity* b = marker("Bear marker");
    // The turned parent tells world rotation from local: a canvas given the camera's rotation as
    // its local one would end up 70 degrees off here, while the unturned marker would still pass.
    b->GetTransform()->SetEulerAngles({0, 70, 0});
    for (MapMarkerEntity* m : {a, b})
        EXPECT_FALSE(m->canvasTransform->GetGameObject()->ActiveSelf());

    manager->ToggleMapMarkerEntitiesVisibility(true);
    const glm::quat view = map->MapCameraTransform()->Rotation();
    for (MapMarkerEntity* m : {a, b}) {
        EXPECT_TRUE(m->canvasTransform->GetGameObject()->ActiveInHierarchy());
        // A quaternion and its negation are the same rotation, so a dot product of 1 or -1 means
        // the canvas is aligned.
        EXPECT_NEAR(std::abs(glm::dot(m->canvasTransform->Rotation(), view)), 1.0f, 1e-5f);
    }

    Object::Destroy(a->GetGameObject());
    app.Frame();
    manager->ToggleMapMarkerEntitiesVisibility(
        false);  // the destroyed marker is gone from the list
    EXPECT_FALSE(b->canvasTransform->GetGameObject()->ActiveSelf());
}

TEST_F(MapView, AMarkerShowsItsStateIconAndLabel) {
    MapMarkerEntity* m = Make<MapMarkerEntity>("Marker", [](MapMarkerEntity& m) {
        m.lockedLayer = GameObject::Create("Locked", m.GetTransform());
        m.unlockedLayer = GameObject::Create("Unlocked", m.GetTransform());
        m.markerIcon = GameObject::Create("Icon", m.GetTransform())->AddComponent<Image>();
    });
    m->SetUnlockedState(false);
    EXPECT_TRUE(m->lockedLayer->ActiveSelf());
    EXPECT_FALSE(m->unlockedLayer->ActiveSelf());
    m->SetUnlockedState(true);
    EXPECT_FALSE(m->lockedLayer->ActiveSelf());
    EXPECT_TRUE(m->unlockedLayer->ActiveSelf());

    m->SetMarkerIcon("icons/Lion");
    EXPECT_EQ(m->markerIcon->Sprite(), "icons/Lion");
    m->SetMarkerLabel("Lions");  // no label: nothing to write, nothing breaks
    // The label is attached to a marker that already exists, so SetMarkerLabel has to look at the
    // field on each call.
    m->markerLabel = GameObject::Create("Label", m->GetTransform())->AddComponent<Text>();
    m->SetMarkerLabel("Lions");
    EXPECT_EQ(m->markerLabel->GetText(), "Lions");
}

}  // namespace
