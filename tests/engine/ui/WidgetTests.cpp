/*
 * Drives the interactive widgets as a pointer would and checks what they report. A test places
 * widgets on one shared canvas, sends presses, drags and releases in screen pixels through the
 * event system, and records the callbacks in a counter or a list. A press belongs to the widget
 * that took it until the release, so the order of down, drag and up matters in each sequence.
 * Scroll limits, group alpha and some setters are also tested directly, without the pointer. The
 * last test needs no scene and looks up the registered component types and their fields.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UITestSupport.h"

namespace {

// ImageBox is protected in UIFixture; it is made public here because the case functions further
// down call it through a Widgets reference.
class Widgets : public UIFixture {
public:
    using UIFixture::ImageBox;
    // Adds an Image before the widget, since the pointer finds a widget through a graphic.
    // Positions are canvas units, equal to screen pixels at the fixture's scale.
    template <class W>
    W* Widget(glm::vec2 min, glm::vec2 size, const char* name = "widget") {
        Image* image = ImageBox(canvas->GetTransform(), min, size, name);
        return image->GetGameObject()->AddComponent<W>();
    }
    // Initialised after the base class, when the world and the screen size already exist.
    Canvas* canvas = NewCanvas();
    UIEventSystem events;
};

TEST_F(Widgets, AButtonClicksWhenReleasedOverItOnly) {
    auto* button = Widget<Button>({100, 100}, {200, 100});
    int clicks = 0;
    button->OnClick.AddListener([&] { ++clicks; });

    // The return value says whether the UI took the press.
    EXPECT_TRUE(events.PointerDown({150, 150}));
    EXPECT_EQ(events.Pressed(), button);
    events.PointerUp({160, 140});
    EXPECT_EQ(clicks, 1);

    events.PointerDown({150, 150});
    // The button still owns this press, but the release is outside its rectangle, so it must end
    // unpressed and without a click.
    events.PointerUp({900, 900});  // slid off before letting go
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->IsPressed());

    EXPECT_FALSE(events.PointerDown({900, 900}));  // nothing there: the game gets the press
    events.PointerUp({150, 150});
    EXPECT_EQ(clicks, 1);

    // A direct call needs no pointer, yet it obeys Interactable, as the second call shows.
    button->Click();
    EXPECT_EQ(clicks, 2);
    button->Interactable = false;
    button->Click();
    EXPECT_EQ(clicks, 2);
}

TEST_F(Widgets, APressOnAChildGraphicReachesTheButtonAbove) {
    auto* button = Widget<Button>({0, 0}, {300, 300});
    // The icon covers 10..60 on both axes, so the press at (20, 20) lands on it. It has no widget
    // of its own, and the press passes up to its parent.
    Image* icon = ImageBox(button->GetTransform(), {10, 10}, {50, 50}, "icon");
    int clicks = 0;
    button->OnClick.AddListener([&] { ++clicks; });
    events.PointerDown({20, 20});
    events.PointerUp({20, 20});
    EXPECT_EQ(clicks, 1);
    EXPECT_NE(icon, nullptr);
}

// A blocked button gives no click, but the press must still count as taken, or it would go through
// to the game behind the UI.
TEST_F(Widgets, BlockedOrDisabledButtonsSwallowThePressWithoutClicking) {
    // The block functions are plain function pointers, so their lambdas capture nothing and get
    // the fixture and the button as arguments.
    struct Case {
        const char* name;
        void (*block)(Widgets&, Button*);
    };
    const Case cases[] = {
        {"NotInteractable", [](Widgets&, Button* b) { b->Interactable = false; }},
        {"GroupNotInteractable",
         [](Widgets& w, Button*) {
             w.canvas->GetGameObject()->AddComponent<CanvasGroup>()->Interactable = false;
         }},
        {"CoveredByAnImage",
         [](Widgets& w, Button*) {
             // Created after the button and therefore drawn above it; it contains the press point
             // (150, 150).
             w.ImageBox(w.canvas->GetTransform(), {0, 0}, {1000, 1000}, "cover");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World local;
        // Widget and the block functions reach the scene through this member, so each case
        // replaces it and does not inherit the group or cover of the one before.
        canvas = NewCanvas();
        auto* button = Widget<Button>({100, 100}, {200, 100});
        int clicks = 0;
        button->OnClick.AddListener([&] { ++clicks; });
        c.block(*this, button);
        EXPECT_TRUE(events.PointerDown({150, 150}));
        events.PointerUp({150, 150});
        EXPECT_EQ(clicks, 0);
    }
}

// The listener list changes while it is being run: a removed listener must not be called any more,
// and an added one waits for the next click.
TEST_F(Widgets, ListenersMayRemoveThemselvesAndOthersWhileTheClickRuns) {
    auto* button = Widget<Button>({0, 0}, {100, 100});
    std::vector<std::string> calls;
    // Declared ahead so that the first listener can refer to it. Both ids are captured by
    // reference and read only on a click, when they have been assigned.
    UIEvent<>::ListenerId second = 0;
    UIEvent<>::ListenerId first = button->OnClick.AddListener([&] {
        calls.push_back("first");
        button->OnClick.RemoveListener(first);
        button->OnClick.RemoveListener(second);
        button->OnClick.AddListener([&] { calls.push_back("late"); });
    });
    second = button->OnClick.AddListener([&] { calls.push_back("second"); });
    button->Click();
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
    button->Click();
    // The second click finds only the listener added during the first.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
    EXPECT_EQ(button->OnClick.ListenerCount(), 1u);
}

// The track runs from x = 100 to 500, so the value is (x - 100) / 400: 200 gives 0.25 and 400
// gives 0.75.
TEST_F(Widgets, ASliderTakesItsValueFromWherePressedAndDragged) {
    auto* slider = Widget<Slider>({100, 100}, {400, 50});
    Image* fill = ImageBox(slider->GetTransform(), {0, 0}, {400, 50}, "fill");
    fill->SetFillMethod(ImageFillMethod::Horizontal);
    slider->Fill = fill;
    std::vector<float> heard;
    slider->OnValueChanged.AddListener([&](float v) { heard.push_back(v); });

    events.PointerDown({200, 120});
    EXPECT_FLOAT_EQ(slider->Value(), 0.25f);
    events.PointerDrag({400, 500});  // dragging off vertically keeps following x
    // The same position again changes nothing and must not be heard.
    events.PointerDrag({400, 500});
    // Past the right end, so the value stops at 1.
    events.PointerDrag({2000, 500});
    events.PointerUp({2000, 500});
    EXPECT_EQ(heard, (std::vector<float>{0.25f, 0.75f, 1.0f}));
    EXPECT_FLOAT_EQ(fill->FillAmount(), 1.0f);

    // The left end of the track, which would give 0 if the slider were still following.
    events.PointerDrag({100, 120});  // released: no longer follows
    EXPECT_FLOAT_EQ(slider->Value(), 1.0f);
}

TEST_F(Widgets, SliderValuesAreClampedAndOnlyChangesAreHeard) {
    auto* slider = Widget<Slider>({0, 0}, {100, 10});
    std::vector<float> heard;
    slider->OnValueChanged.AddListener([&](float v) { heard.push_back(v); });
    // Of these calls three are heard: 0.5 once, 7 clamped to 1, and -1 clamped to 0. The quiet
    // setter changes the value without a callback.
    slider->SetValue(0.5f);
    slider->SetValue(0.5f);
    slider->SetValue(7.0f);
    slider->SetValue(-1.0f);
    slider->SetValueWithoutNotify(0.3f);
    // Started only now, so that the single line counted is the one for the value that is not a
    // number. That value is refused and 0.3 stays.
    Log::Capture capture;
    slider->SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(heard, (std::vector<float>{0.5f, 1.0f, 0.0f}));
    EXPECT_FLOAT_EQ(slider->Value(), 0.3f);
    EXPECT_EQ(capture.Lines().size(), 1u);
}

TEST_F(Widgets, AToggleFlipsOnClickAndReportsRealChanges) {
    auto* toggle = Widget<Toggle>({0, 0}, {100, 100});
    std::vector<bool> heard;
    toggle->OnValueChanged.AddListener([&](bool on) { heard.push_back(on); });
    events.PointerDown({50, 50});
    events.PointerUp({50, 50});
    EXPECT_TRUE(toggle->IsOn());
    // Already on, so this is silent, and so is the quiet change to off; the next click then
    // reports on for the second time.
    toggle->SetIsOn(true);
    toggle->SetIsOnWithoutNotify(false);
    // Two frames of pointer state, the first acting as a press and the second as a release.
    events.Process(true, true, false, {50, 50});
    events.Process(false, false, true, {50, 50});
    EXPECT_EQ(heard, (std::vector<bool>{true, true}));
    toggle->Interactable = false;
    events.PointerDown({50, 50});
    events.PointerUp({50, 50});
    EXPECT_TRUE(toggle->IsOn());
}

TEST_F(Widgets, AScrollViewClampsItsOffsetToTheContentThatOverhangs) {
    RectTransform* viewport = Box(canvas->GetTransform(), {0, 0}, {300, 400}, "viewport");
    auto* view = viewport->GetGameObject()->AddComponent<ScrollView>();
    // The content's top is at -600 + 1000 = 400, level with the viewport's top; that is offset 0.
    RectTransform* content = Box(viewport->GetTransform(), {0, -600}, {300, 1000}, "content");
    view->Content = content;
    // The overhang is 1000 - 400 = 600 vertically and 300 - 300 = 0 across.
    EXPECT_EQ(view->MaxOffset(), glm::vec2(0, 600));

    view->ScrollBy({50, 250});
    EXPECT_EQ(view->ContentOffset(), glm::vec2(0, 250));  // horizontal scrolling is off
    // A growing offset lifts the content: -600 + 250 = -350.
    EXPECT_EQ(content->AnchoredPosition, glm::vec2(0, -350));
    EXPECT_FLOAT_EQ(view->NormalizedPosition().y, 250.0f / 600.0f);
    // 250 + 1000 would be 1250, so it stops at the limit of 600.
    view->ScrollBy({0, 1000});
    EXPECT_EQ(view->ContentOffset(), glm::vec2(0, 600));
    view->SetContentOffset({0, -5});
    EXPECT_EQ(view->ContentOffset(), glm::vec2(0, 0));
    EXPECT_EQ(content->AnchoredPosition, glm::vec2(0, -600));

    content->SizeDelta = {300, 100};  // shorter than the viewport: nothing to scroll
    view->ScrollBy({0, 40});
    EXPECT_EQ(view->ContentOffset(), glm::vec2(0, 0));
}

// The content follows the pointer in canvas units, on the axes that scroll; a button inside keeps
// its own presses.
TEST_F(Widgets, ADragOnAScrollViewMovesItsContentWithThePointer) {
    canvas->ReferenceResolution = {500.0f, 1000.0f};  // two screen pixels to a canvas unit
    RectTransform* viewport = Box(canvas->GetTransform(), {0, 0}, {300, 400}, "viewport");
    viewport->GetGameObject()->AddComponent<Image>();
    auto* view = viewport->GetGameObject()->AddComponent<ScrollView>();
    view->Horizontal = true;
    RectTransform* content = Box(viewport->GetTransform(), {0, -600}, {500, 1000}, "content");
    content->GetGameObject()->AddComponent<Image>();
    view->Content = content;
    // The horizontal range is 500 - 300 = 200. Starting at 150 leaves room to see movement to
    // either side.
    view->SetContentOffset({150, 0});

    EXPECT_TRUE(events.PointerDown({200, 600}));
    EXPECT_EQ(events.Pressed(), view);
    events.PointerDrag({260, 700});  // right and up
    // The pointer moved (60, 100) pixels, or (30, 50) canvas units. Content moving right lowers
    // the x offset, 150 - 30 = 120, and content moving up raises the y offset to 50.
    EXPECT_EQ(view->ContentOffset(), glm::vec2(120, 50));
    events.PointerDrag({600, 3000});  // far beyond: clamped
    EXPECT_EQ(view->ContentOffset(), glm::vec2(0, 600));
    events.PointerUp({600, 3000});
    events.PointerDrag({200, 600});  // no longer pressed
    EXPECT_EQ(view->ContentOffset(), glm::vec2(0, 600));

    auto* button = ImageBox(content->GetTransform(), {0, 100}, {100, 100}, "row")
                       ->GetGameObject()
                       ->AddComponent<Button>();
    // Read after the scrolling, since the button has moved along with the content.
    const glm::vec2 onButton = button->GetComponent<RectTransform>()->ScreenRect().Center();
    events.PointerDown(onButton);
    EXPECT_EQ(events.Pressed(), button);
    events.PointerDrag(onButton + glm::vec2(0, -100));
    // The drag would have lowered the offset by 50 units had the view taken the press.
    EXPECT_EQ(view->ContentOffset(), glm::vec2(0, 600));
    events.PointerUp(onButton);
}

TEST_F(Widgets, CanvasGroupAlphaMultipliesDownAndClampsAsAFadeTarget) {
    auto* outer = canvas->GetGameObject()->AddComponent<CanvasGroup>();
    Image* image = ImageBox(canvas->GetTransform(), {0, 0}, {10, 10});
    auto* inner = image->GetGameObject()->AddComponent<CanvasGroup>();
    image->SetColor(Color::White().WithAlpha(0.5f));
    // The same group through its fade interface, which has to clamp just as the group does.
    IAlphaTarget* fade = outer;
    fade->SetAlpha(0.5f);
    inner->SetAlpha(0.5f);
    // Colour, inner and outer group multiply: 0.5 * 0.5 * 0.5 = 0.125.
    EXPECT_FLOAT_EQ(image->EffectiveAlpha(), 0.125f);
    fade->SetAlpha(3.0f);
    EXPECT_FLOAT_EQ(fade->Alpha(), 1.0f);
    inner->IgnoreParentGroups = true;
    outer->SetAlpha(0.0f);
    // The outer group is at 0 but is ignored, leaving colour times inner group: 0.5 * 0.5.
    EXPECT_FLOAT_EQ(image->EffectiveAlpha(), 0.25f);
}

// Registration comes first because the lookup is by type name. One field is checked for each type,
// not its whole list.
TEST(UIRegistry, RegistersTheComponentsWithTheirAuthoredFields) {
    RegisterUIComponents();
    struct Expect {
        const char* type;
        const char* field;
    };
    for (const Expect& e :
         {Expect{"Canvas", "referenceResolution"}, Expect{"RectTransform", "anchorMin"},
          Expect{"Image", "fillAmount"}, Expect{"Text", "text"}, Expect{"Button", "interactable"},
          Expect{"Slider", "value"}, Expect{"Toggle", "isOn"}, Expect{"ScrollView", "content"},
          Expect{"CanvasGroup", "blocksRaycasts"}}) {
        SCOPED_TRACE(e.type);
        const ComponentRegistry::Type* type = ComponentRegistry::Find(e.type);
        // Stops before the null pointer would be used below.
        ASSERT_NE(type, nullptr);
        EXPECT_NE(std::find(type->fields.begin(), type->fields.end(), e.field), type->fields.end());
    }
}

}  // namespace
