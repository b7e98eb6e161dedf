/*
 * Plays the real game data in a hidden 640 by 360 window, feeds it synthetic SDL mouse, key and
 * virtual controller events, and checks how far and which way the keeper moves. SetUp builds the
 * renderer, the input and the host in that order, then runs frames until the keeper exists. A test
 * notes the keeper's position, pushes events into SDL's queue, lets the application run so that
 * its frames pick them up, and compares positions. Directions are judged against the camera, so
 * the checks hold whichever way it faces.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/desktop/DesktopInput.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTestSupport.h"
#include "engine/runtime/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIComponents.h"
#include "game/flow/FlowFixture.h"
#include "game/startup/GameHost.h"
#include "support/SourceDir.h"

namespace {

// The carnivore zone in a (hidden) window, driven the way a person at a desktop does: through
// the window's own mouse and controller events.
class DesktopControls : public ::testing::Test {
protected:
    // A skip or a failed ASSERT returns from here early. GoogleTest then leaves out the test body
    // but still calls TearDown, which must cope with a half-built fixture.
    void SetUp() override {
        options = TestWindowOptions(640, 360);
        // The test window is hidden and never has the focus, which SDL otherwise requires
        // before it passes controller input on.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        render = RenderSystem::Create(app, options);
        SKIP_WITHOUT_GL(render, options);
        input = std::make_unique<DesktopInput>(*render);
        std::string iconError;
        ASSERT_TRUE(
            render->Interface().LoadIconTable(SourceDir() + "/data/config/icons.json", iconError))
            << iconError;
        std::string error;
        ASSERT_TRUE(host.Start(error)) << error;
        // The splash scene has to hand over to the zone first. The cap of 120 frames turns a zone
        // that never brings up a keeper into a failure instead of an endless loop.
        for (int i = 0; i < 120 && !Keeper(); ++i) app.Frame();
        ASSERT_NE(Keeper(), nullptr);
        app.RunFor(0.5);
    }
    void TearDown() override {
        // Without a renderer the test was skipped before anything started, so there is nothing to
        // shut down.
        if (!render) return;
        app.Quit();
        // Input was built on the renderer and must go before it. Left to the destructors, it would
        // also outlive host, which is declared later.
        input.reset();
    }

    // Looked up afresh on each call, and null until an object tagged Player exists.
    static Transform* Keeper() {
        GameObject* player = GameObject::FindWithTag("Player");
        return player ? player->GetTransform() : nullptr;
    }
    // The direction on the ground that is to the right on the screen.
    static glm::vec3 ScreenRight() {
        // With the height dropped and the length brought back to one, a dot product with a
        // normalized walk is the cosine of the angle between them: above 0.95 means within about
        // 18 degrees.
        glm::vec3 right = Camera::Main()->GetTransform()->Right();
        right.y = 0.0f;
        return glm::normalize(right);
    }
    // SDL copies the event into its queue, so the address of the parameter is enough. Nothing
    // reacts until a later frame reads the queue.
    static void Push(SDL_Event event) { SDL_PushEvent(&event); }
    static SDL_Event Mouse(Uint32 type, int x, int y) { return MouseEvent(type, x, y); }

    // Members are destroyed in reverse order, so the folder declared first is removed last, after
    // the host that saves into it.
    FlowFixture::TempDir dir;
    Application app;
    Window::Options options;
    std::unique_ptr<RenderSystem> render;
    std::unique_ptr<DesktopInput> input;
    GameHost host{{std::filesystem::path(SourceDir()) / "data", dir.path, "splash"}};
};

TEST_F(DesktopControls, AMouseDragWalksTheKeeperThatWayAndLettingGoStopsThem) {
    const glm::vec3 start = Keeper()->Position();
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 320, 180));
    Push(Mouse(SDL_MOUSEMOTION, 420, 180));
    app.RunFor(1.0);
    // The joystick is drawn where the drag started, its knob towards the pointer (window points
    // from the top-left; the interface counts pixels from the bottom-left).
    ASSERT_TRUE(input->Overlay().Visible());
    const UIRect reach = input->Overlay().Reach()->ScreenRect();
    EXPECT_NEAR(reach.Center().x, 320.0f, 1.0f);
    // 180 is the middle of 360 rows, so the expected height is the same counted from the top or
    // from the bottom.
    EXPECT_NEAR(reach.Center().y, 180.0f, 1.0f);
    EXPECT_GT(input->Overlay().Knob()->ScreenRect().Center().x, 330.0f);
    render->RequestScreenshot((dir.path / "drag.png").string());
    // The requested screenshot is taken by the next frame, so one has to run before the image is
    // read.
    app.Frame();
    const FrameImage& frame = render->LastScreenshot();
    const uint8_t* knob = frame.At(int(input->Overlay().Knob()->ScreenRect().Center().x), 179);
    // The three channels must average above 200 out of 255.
    EXPECT_GT(knob[0] + knob[1] + knob[2], 3 * 200) << "a light knob under the pointer";
    const glm::vec3 walked = Keeper()->Position() - start;
    EXPECT_GT(glm::length(walked), 2.0f);
    EXPECT_GT(glm::dot(glm::normalize(walked), ScreenRight()), 0.95f);

    Push(Mouse(SDL_MOUSEBUTTONUP, 420, 180));
    app.RunFor(0.2);
    EXPECT_FALSE(input->Overlay().Visible());
    // Taken a little after the release, so that coming to a halt is not counted as drift.
    const glm::vec3 stopped = Keeper()->Position();
    app.RunFor(0.5);
    EXPECT_LT(glm::length(Keeper()->Position() - stopped), 0.05f);
}

TEST_F(DesktopControls, ADragThatStartsOnTheInterfaceNeverMovesTheKeeper) {
    // A panel over the left half of the window, as a button or popup would be.
    GameObject* root = GameObject::Create("Panel canvas");
    root->AddComponent<Canvas>()->SortingOrder = 50;
    RectTransform* panel = UIComponents::CreateElement("Panel", root->GetTransform());
    // Anchors from (0, 0) to (0.5, 1) with no extra size stretch the panel over x from 0 to 320.
    // The first drag, 100 to 300, stays inside it and the second, from 500, starts outside.
    panel->AnchorMin = {0, 0};
    panel->AnchorMax = {0.5f, 1};
    panel->SizeDelta = {0, 0};
    panel->GetGameObject()->AddComponent<Image>();
    app.Frame();

    const glm::vec3 start = Keeper()->Position();
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 100, 180));
    Push(Mouse(SDL_MOUSEMOTION, 300, 180));
    app.RunFor(0.5);
    EXPECT_LT(glm::length(Keeper()->Position() - start), 0.01f);
    // The button has to come up, or the next press would not begin a new drag.
    Push(Mouse(SDL_MOUSEBUTTONUP, 300, 180));
    app.RunFor(0.1);

    // The same drag beside the panel walks.
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 500, 180));
    Push(Mouse(SDL_MOUSEMOTION, 600, 180));
    app.RunFor(0.5);
    EXPECT_GT(glm::length(Keeper()->Position() - start), 1.0f);
}

TEST_F(DesktopControls, HoldingAKeyWalksTheKeeperAndReleasingItStopsThem) {
    // Only the scancode identifies the key; the keycode stays zero.
    auto key = [](Uint32 type, SDL_Scancode code) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = code;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        return e;
    };
    const glm::vec3 start = Keeper()->Position();
    Push(key(SDL_KEYDOWN, SDL_SCANCODE_LEFT));
    app.RunFor(1.0);
    const glm::vec3 walked = Keeper()->Position() - start;
    EXPECT_GT(glm::length(walked), 2.0f);
    EXPECT_GT(glm::dot(glm::normalize(walked), -ScreenRight()), 0.95f);
    Push(key(SDL_KEYUP, SDL_SCANCODE_LEFT));
    app.RunFor(0.4);
    const glm::vec3 stopped = Keeper()->Position();
    app.RunFor(0.5);
    EXPECT_LT(glm::length(Keeper()->Position() - stopped), 0.05f);
}

TEST_F(DesktopControls, AGameControllersLeftStickWalksTheKeeper) {
    const int device = SDL_JoystickAttachVirtual(
        SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    if (device < 0) GTEST_SKIP() << "no virtual controller here: " << SDL_GetError();
    app.RunFor(0.1);  // the controller is announced and opened
    // SDL returns a joystick here only if it is already open, so a null result means the game did
    // not react to the new device.
    SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    ASSERT_NE(stick, nullptr) << "the game did not open the controller";
    const glm::vec3 start = Keeper()->Position();
    // Full left: the keeper walks to the left of the screen.
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    app.RunFor(1.0);
    const glm::vec3 walked = Keeper()->Position() - start;
    EXPECT_GT(glm::length(walked), 2.0f);
    EXPECT_GT(glm::dot(glm::normalize(walked), -ScreenRight()), 0.95f);

    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 0);
    app.RunFor(0.3);
    const glm::vec3 stopped = Keeper()->Position();
    app.RunFor(0.5);
    EXPECT_LT(glm::length(Keeper()->Position() - stopped), 0.05f);
    SDL_JoystickDetachVirtual(device);
    // Lets the removal event be handled while the input still exists.
    app.RunFor(0.1);
}

}  // namespace
