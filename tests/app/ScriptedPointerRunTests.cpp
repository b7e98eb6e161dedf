#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameRun.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/PointerJoystickSource.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/runtime/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UIComponents.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UIScreen.h"
#include "game/flow/FlowFixture.h"
#include "game/startup/GameHost.h"
#include "support/SourceDir.h"

// Input scripts pressing the interface headless, wired as the command line wires them.
namespace {

// A box of the given size whose bottom-left corner sits at `min` in its parent, with an image
// to hit.
RectTransform* Box(Transform* parent, glm::vec2 min, glm::vec2 size, const char* name) {
    RectTransform* rect = UIComponents::CreateElement(name, parent);
    rect->AnchorMin = rect->AnchorMax = rect->Pivot = glm::vec2(0.0f);
    rect->AnchoredPosition = min;
    rect->SizeDelta = size;
    rect->GetGameObject()->AddComponent<Image>();
    return rect;
}

// How a script names a screen point: fractions of the screen from its top-left corner.
std::string Fractions(glm::vec2 screenPoint) {
    const glm::vec2 screen = UIScreen::Size();
    char text[64];
    std::snprintf(text, sizeof text, "%.6f %.6f", screenPoint.x / screen.x,
                  1.0f - screenPoint.y / screen.y);
    return text;
}

// A point of an element, as a share of its screen rectangle.
glm::vec2 PointOf(const RectTransform* rect, glm::vec2 share) {
    const UIRect r = rect->ScreenRect();
    return r.Min + share * r.Size();
}

class ScriptedPointerRun : public ::testing::Test {
protected:
    void SetUp() override {
        ConnectInterfaceEvents(app, events);
        canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
    }

    void Play(const std::string& text) {
        std::string error;
        auto script = ScriptedInputSource::FromText(text, "script", error);
        ASSERT_NE(script, nullptr) << error;
        ConnectScriptedPointer(*script);
        Input::AddSource(std::move(script));
    }

    Transform* Root() { return canvas->GetTransform(); }

    Application app;
    UIEventSystem events;
    Canvas* canvas = nullptr;
};

TEST_F(ScriptedPointerRun, ATapClicksTheButtonUnderItOnce) {
    RectTransform* rect = Box(Root(), {100, 1500}, {300, 150}, "Shop");
    auto* button = rect->GetGameObject()->AddComponent<Button>();
    int clicks = 0;
    button->OnClick.AddListener([&] { ++clicks; });
    // The second tap lands where the first would if the script's y counted from the bottom.
    const glm::vec2 centre = PointOf(rect, {0.5f, 0.5f});
    Play("0.1 tap " + Fractions(centre) + "\n0.3 tap " +
         Fractions({centre.x, UIScreen::Size().y - centre.y}) + "\n");
    app.RunFor(0.1);
    EXPECT_TRUE(button->IsPressed()) << "pressed on the frame at 0.1 s";
    EXPECT_EQ(clicks, 0);
    app.Frame();
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(clicks, 1);
    app.RunFor(0.5);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScriptedPointerRun, ADragMovesASliderFrameByFrameAndScrollsAScrollView) {
    RectTransform* track = Box(Root(), {100, 900}, {800, 80}, "Volume");
    auto* slider = track->GetGameObject()->AddComponent<Slider>();
    std::vector<float> values;
    slider->OnValueChanged.AddListener([&](float v) { values.push_back(v); });

    RectTransform* viewport = Box(Root(), {100, 100}, {600, 500}, "List");
    auto* view = viewport->GetGameObject()->AddComponent<ScrollView>();
    view->Content = Box(viewport->GetTransform(), {0, -1500}, {600, 2000}, "Rows");

    // Along the slider from a fifth to four fifths over half a second; then the list's content
    // dragged up by 120 screen pixels.
    const glm::vec2 grab = PointOf(viewport, {0.5f, 0.3f});
    Play("0.1 drag " + Fractions(PointOf(track, {0.2f, 0.5f})) + " " +
         Fractions(PointOf(track, {0.8f, 0.5f})) + " 0.5\n" + "1 drag " + Fractions(grab) + " " +
         Fractions(grab + glm::vec2(0, 120)) + " 0.2\n");
    app.RunFor(0.9);
    ASSERT_GE(values.size(), 25u) << "a value for each frame of the drag";
    EXPECT_NEAR(values.front(), 0.2f, 1e-3f);
    EXPECT_NEAR(values.back(), 0.8f, 1e-3f);
    for (size_t i = 1; i < values.size(); ++i) EXPECT_GT(values[i], values[i - 1]);

    app.RunFor(0.5);
    EXPECT_NEAR(view->ContentOffset().y, 120.0f / canvas->ScaleFactor(), 0.05f);
    EXPECT_FALSE(view->IsPressed());
}

// A click shorter than a frame (the window's mouse can do that) is still a click.
TEST_F(ScriptedPointerRun, APressAndReleaseInOneFrameStillClick) {
    RectTransform* rect = Box(Root(), {400, 400}, {200, 200}, "Ok");
    auto* button = rect->GetGameObject()->AddComponent<Button>();
    int clicks = 0;
    button->OnClick.AddListener([&] { ++clicks; });
    auto* mouse = static_cast<PointerJoystickSource*>(
        Input::AddSource(std::make_unique<PointerJoystickSource>()));
    ASSERT_NE(mouse, nullptr);
    app.Frame();
    mouse->Press(PointOf(rect, {0.5f, 0.5f}));
    mouse->Lift(PointOf(rect, {0.6f, 0.5f}));
    app.Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->IsPressed());
}

// The carnivore zone from a new game, headless, with a panel over the left half of the screen.
TEST(ScriptedPointerZone, ADragThatStartsOnTheInterfaceNeverMovesTheKeeper) {
    FlowFixture::TempDir dir;
    Application app;
    GameHost host({std::filesystem::path(SourceDir()) / "data", dir.path, "splash"});
    std::string error;
    ASSERT_TRUE(host.Start(error)) << error;
    auto keeper = [] {
        GameObject* player = GameObject::FindWithTag("Player");
        return player ? player->GetTransform() : nullptr;
    };
    for (int i = 0; i < 120 && !keeper(); ++i) app.Frame();
    ASSERT_NE(keeper(), nullptr);
    app.RunFor(0.5);

    GameObject* root = GameObject::Create("Panel canvas");
    root->AddComponent<Canvas>()->SortingOrder = 50;
    RectTransform* panel = UIComponents::CreateElement("Panel", root->GetTransform());
    panel->AnchorMin = {0, 0};
    panel->AnchorMax = {0.5f, 1};
    panel->SizeDelta = {0, 0};
    panel->GetGameObject()->AddComponent<Image>();

    // The same drag to the right, first from the panel, then from beside it.
    const double now = Time::Seconds();
    auto at = [now](double t) { return std::to_string(now + t); };
    std::string text =
        at(0.1) + " drag 0.1 0.5 0.4 0.5 0.6\n" + at(1.5) + " drag 0.6 0.5 0.9 0.5 0.6\n";
    auto script = ScriptedInputSource::FromText(text, "script", error);
    ASSERT_NE(script, nullptr) << error;
    ConnectScriptedPointer(*script);
    const IInputSource* added = Input::AddSource(std::move(script));

    const glm::vec3 start = keeper()->Position();
    app.RunFor(1.2);
    EXPECT_LT(glm::length(keeper()->Position() - start), 0.01f);
    app.RunFor(1.5);
    EXPECT_GT(glm::length(keeper()->Position() - start), 1.0f);
    Input::RemoveSource(added);
    app.Quit();
}

}  // namespace
