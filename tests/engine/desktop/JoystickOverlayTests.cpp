/*
 * Checks that the overlay draws the joystick at the pixel positions its view callback reports, and
 * that it shows and hides with the view. The lambda captures the view by reference, so a change
 * made here reaches the overlay on the next Frame, and each group of checks follows one.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/desktop/JoystickOverlay.h"
#include "engine/runtime/Application.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIScreen.h"

namespace {

TEST(JoystickOverlay, FollowsTheJoystickInScreenPixelsAndHidesWithIt) {
    Application app;
    UIScreen::SetSize({1280.0f, 720.0f});
    PointerJoystickSource::View view;
    JoystickOverlay overlay(app, [&] { return view; });
    app.Frame();
    EXPECT_FALSE(overlay.Visible());

    view = {true, {300.0f, 200.0f}, {340.0f, 200.0f}, 60.0f};
    app.Frame();
    ASSERT_TRUE(overlay.Visible());
    const RectTransform* reach = overlay.Reach();
    const RectTransform* knob = overlay.Knob();
    ASSERT_TRUE(reach && knob);
    const UIRect ring = reach->ScreenRect();
    EXPECT_NEAR(ring.Center().x, 300.0f, 0.01f);
    EXPECT_NEAR(ring.Center().y, 200.0f, 0.01f);
    // The reach is drawn as the full circle, so a radius of 60 pixels gives a ring 120 pixels
    // wide.
    EXPECT_NEAR(ring.Width(), 120.0f, 0.01f);
    EXPECT_NEAR(knob->ScreenRect().Center().x, 340.0f, 0.01f);
    // The pictures never take presses from the game.
    EXPECT_FALSE(knob->GetGameObject()->GetComponent<Image>()->RaycastTarget);

    // On a resized window the pixels stay pixels.
    UIScreen::SetSize({640.0f, 360.0f});
    app.Frame();
    EXPECT_NEAR(reach->ScreenRect().Center().x, 300.0f, 0.01f);

    view.Visible = false;
    app.Frame();
    EXPECT_FALSE(overlay.Visible());
    UIScreen::SetSize({1080.0f, 1920.0f});
}

}  // namespace
