/*
 * Exercises the small interface widgets (labels, on/off buttons, toggles, the pulse effect, reward
 * items, the loading line and bar) on live game objects. Each test builds its objects by hand,
 * fills references either directly or through SetField, then acts on the widget and reads back
 * what the scene shows. Time moves only when a test runs the application, so animated results are
 * read after Frame or RunFor, while clicks and setters are checked at once. The shared fixture
 * holds the application, a canvas and the event system that turns pointer positions into clicks.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/runtime/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIComponents.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UIResources.h"
#include "game/ui/OnOffToggleButton.h"
#include "game/ui/UIEffectBubbling.h"
#include "game/ui/UIItem.h"
#include "game/ui/UILabel.h"
#include "game/ui/UILoading.h"
#include "game/ui/UIProgressBar.h"
#include "game/ui/UISprite.h"
#include "game/ui/UIToggle.h"
#include "support/FieldSetter.h"

namespace {

// A screen canvas laid out 1:1 with the default screen, and frames of the application.
class GameWidgetTest : public ::testing::Test {
protected:
    // An element whose bottom-left corner is `min`.
    RectTransform* Box(::Transform* parent, glm::vec2 min, glm::vec2 size, const char* name) {
        // With both anchors and the pivot at zero, AnchoredPosition is the offset from the
        // parent's bottom-left corner and SizeDelta is the size itself, so tests can work out
        // pointer positions by simple addition.
        RectTransform* rect = UIComponents::CreateElement(name, parent);
        rect->AnchorMin = rect->AnchorMax = rect->Pivot = glm::vec2(0.0f);
        rect->AnchoredPosition = min;
        rect->SizeDelta = size;
        return rect;
    }
    GameObject* Child(GameObject* parent, const char* name) {
        return GameObject::Create(name, parent->GetTransform());
    }
    // The label gets only UIText, on its own object, and MeshText stays unset. A test that needs
    // an authored colour has to set it on UIText before the first frame.
    UILabel* NewLabel(const char* name) {
        GameObject* object = GameObject::Create(name);
        auto* label = object->AddComponent<UILabel>();
        label->UIText = object->AddComponent<Text>();
        return label;
    }

    // Members are built in declaration order, so the application exists before the canvas object
    // is created and outlives the event system on the way out.
    Application app;
    Canvas* canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
    UIEventSystem events;
};

TEST_F(GameWidgetTest, ALabelWritesEachRendererItHasAndTakesTheirAuthoredColour) {
    GameObject* object = GameObject::Create("Price");
    auto* screen = object->AddComponent<Text>();
    auto* scene = Child(object, "Mesh")->AddComponent<Text>();
    screen->SetColor({1, 0, 0, 1});
    scene->SetColor({0, 0, 1, 1});
    auto* label = object->AddComponent<UILabel>();
    label->UIText = screen;
    label->MeshText = scene;
    // The references and the authored colours are in place before this frame, by the end of which
    // the label has adopted a colour.
    app.Frame();
    EXPECT_EQ(label->GetColor(), (Color{0, 0, 1, 1})) << "the scene label's colour wins";

    label->SetText("1.5K");
    label->SetColor({0, 1, 0, 1});
    for (const Text* text : {screen, scene}) {
        EXPECT_EQ(text->GetText(), "1.5K");
        EXPECT_EQ(text->GetColor(), (Color{0, 1, 0, 1}));
    }
    // Hiding works on the renderers' enabled flags, so both must go off together and come back
    // together.
    label->Hide();
    EXPECT_FALSE(screen->Enabled());
    EXPECT_FALSE(scene->Enabled());
    label->Show();
    EXPECT_TRUE(screen->Enabled());
    EXPECT_TRUE(scene->Enabled());

    // One renderer is as good as two.
    UILabel* plain = NewLabel("Plain");
    plain->UIText->SetColor({1, 1, 0, 1});
    app.Frame();
    EXPECT_EQ(plain->GetColor(), (Color{1, 1, 0, 1}));
    plain->SetText("ok");
    EXPECT_EQ(plain->GetText(), "ok");
    EXPECT_EQ(plain->UIText->GetText(), "ok");
}

// Adds one button with an On and an Off child layer to the canvas, and records each state its
// event reports in heard, in order.
class OnOffButtonTest : public GameWidgetTest {
protected:
    OnOffButtonTest() {
        // The button covers x 100 to 300 and y 100 to 200, which puts its centre at (200, 150),
        // the point Click presses.
        RectTransform* rect = Box(canvas->GetTransform(), {100, 100}, {200, 100}, "Haptics");
        rect->GetGameObject()->AddComponent<Image>();
        button = rect->GetGameObject()->AddComponent<OnOffToggleButton>();
        on = Child(rect->GetGameObject(), "On");
        off = Child(rect->GetGameObject(), "Off");
        SetField(*button, "onLayer", on);
        SetField(*button, "offLayer", off);
        button->StateUpdated.AddListener([this](bool state) { heard.push_back(state); });
    }
    // Press and release at the same point, with no frame between or after, so the tests rely on
    // the event system delivering the click synchronously.
    void Click() {
        events.PointerDown({200, 150});
        events.PointerUp({200, 150});
    }
    OnOffToggleButton* button = nullptr;
    GameObject* on = nullptr;
    GameObject* off = nullptr;
    std::vector<bool> heard;
};

TEST_F(OnOffButtonTest, ShowsTheLayerOfItsStateAndAClickFlipsIt) {
    for (bool state : {true, false}) {
        button->SetValueWithoutNotify(state);
        EXPECT_EQ(button->IsOn(), state);
        EXPECT_EQ(on->ActiveSelf(), state);
        EXPECT_EQ(off->ActiveSelf(), !state);
    }
    // The silent setter changed the state and the layers twice, yet no listener may have run.
    EXPECT_TRUE(heard.empty());

    Click();
    EXPECT_TRUE(button->IsOn());
    EXPECT_TRUE(on->ActiveSelf());
    EXPECT_FALSE(off->ActiveSelf());
    Click();
    EXPECT_FALSE(button->IsOn());
    EXPECT_TRUE(off->ActiveSelf());
    button->SetIsOn(false);  // told even when it stays
    button->Toggle();
    // The two clicks report true and false, SetIsOn repeats false, and Toggle reports true.
    EXPECT_EQ(heard, (std::vector<bool>{true, false, false, true}));

    // Toggle left the button on. The release at (900, 900) is outside the button's rectangle, so
    // it must not count as a click and the state stays on.
    events.PointerDown({200, 150});
    events.PointerUp({900, 900});  // slid off before letting go
    EXPECT_TRUE(button->IsOn());
}

TEST_F(OnOffButtonTest, SwitchedOffItIgnoresClicksAndForgetsItsListeners) {
    button->GetGameObject()->SetActive(false);
    // Deactivating the object drops the listener added in the fixture's constructor, so code that
    // reuses a button must subscribe again after switching it back on.
    EXPECT_EQ(button->StateUpdated.ListenerCount(), 0u);
    Click();
    EXPECT_FALSE(button->IsOn());

    button->GetGameObject()->SetActive(true);
    Click();
    EXPECT_TRUE(button->IsOn());
    EXPECT_TRUE(heard.empty()) << "a listener from before it was switched off was called";
}

TEST_F(GameWidgetTest, BubblingPulsesEndlesslyAndStopsBackAtScaleOne) {
    GameObject* object = GameObject::Create("Gift");
    auto* bubbling = object->AddComponent<UIEffectBubbling>();
    ::Transform* node = object->GetTransform();
    bubbling->StartEffect();
    // Each 1.5 s run covers one leg of the pulse at the default settings: up to 1.2, back to 1.0,
    // and again.
    for (float peak : {1.2f, 1.0f, 1.2f, 1.0f}) {
        app.RunFor(1.5);
        EXPECT_NEAR(node->LocalScale().x, peak, 1e-4f);
    }
    // Four legs have ended at scale 1, so this is 0.7 s into a rising leg. A straight ramp would
    // stand near 1.09; the loose bound of 1.05 leaves room for easing.
    app.RunFor(0.7);
    EXPECT_GT(node->LocalScale().x, 1.05f);
    // A stop with false eases back: the scale is still above 1 after 0.15 s and exactly 1 by 0.35
    // s.
    bubbling->StopEffect(false);
    app.RunFor(0.15);
    EXPECT_GT(node->LocalScale().x, 1.0f);
    app.RunFor(0.2);
    EXPECT_EQ(node->LocalScale(), glm::vec3(1.0f));

    bubbling->StartEffect();
    app.RunFor(0.5);
    // A stop with true resets the scale before any frame runs. The half second that follows shows
    // that no leftover animation moves it again.
    bubbling->StopEffect(true);
    EXPECT_EQ(node->LocalScale(), glm::vec3(1.0f));
    app.RunFor(0.5);
    EXPECT_EQ(node->LocalScale(), glm::vec3(1.0f));
}

TEST_F(GameWidgetTest, BubblingStartsWhenSwitchedOnAndSettlesWhenSwitchedOff) {
    GameObject* object = GameObject::Create("Button");
    // The object stays inactive while its fields are filled, so that autoStart, the scale, the
    // duration and the target node are already set when SetActive switches the effect on.
    object->SetActive(false);
    GameObject* icon = Child(object, "Icon");
    auto* bubbling = object->AddComponent<UIEffectBubbling>();
    SetField(*bubbling, "autoStart", true);
    SetField(*bubbling, "targetScale", 2.0f);
    SetField(*bubbling, "duration", 1.0f);
    SetField(*bubbling, "rectTransform", icon->AddComponent<RectTransform>());
    object->SetActive(true);
    app.RunFor(1.0);
    EXPECT_NEAR(icon->GetTransform()->LocalScale().x, 2.0f, 1e-4f);
    EXPECT_EQ(object->GetTransform()->LocalScale(), glm::vec3(1.0f)) << "only the node pulses";
    // Half way through the return leg the scale is between 2 and 1, so switching off here has
    // something to settle. It must finish although the object is inactive.
    app.RunFor(0.5);
    object->SetActive(false);
    app.RunFor(0.35);
    EXPECT_EQ(icon->GetTransform()->LocalScale(), glm::vec3(1.0f));
}

TEST_F(GameWidgetTest, SelectingAToggleSwitchesTheRestOfItsGroupOff) {
    GameObject* groupObject = GameObject::Create("Tabs");
    auto* group = groupObject->AddComponent<UIToggleGroup>();
    group->ScaleDiff = true;
    std::vector<Ref<UIToggle>> toggles;
    std::vector<GameObject*> pages;
    // One counter per toggle. The listeners hold this vector by reference and their own index by
    // value.
    std::vector<int> fired(3, 0);
    for (int i = 0; i < 3; ++i) {
        GameObject* tab = Child(groupObject, "Tab");
        auto* toggle = tab->AddComponent<UIToggle>();
        pages.push_back(Child(tab, "Page"));
        // The link is made in both directions: each toggle knows its group, and the group gets the
        // full list after the loop.
        SetField(*toggle, "group", group);
        SetField(*toggle, "toggleObj", std::vector<Ref<GameObject>>{pages.back()});
        toggle->OnToggleEvent.AddListener([&fired, i] { ++fired[size_t(i)]; });
        toggles.push_back(toggle);
    }
    SetField(*group, "listToggle", toggles);

    toggles[1]->Select();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pages[size_t(i)]->ActiveSelf(), i == 1) << i;
        EXPECT_EQ(toggles[size_t(i)]->GetTransform()->LocalScale(),
                  glm::vec3(i == 1 ? 1.0f : UIToggle::UnselectedScale))
            << i;
    }
    // Only the toggle being selected fires its event; those switched off stay silent. Selecting
    // the third through the group then adds one to its own counter alone.
    EXPECT_EQ(fired, (std::vector<int>{0, 1, 0}));
    group->Select(toggles[2].Get());
    EXPECT_TRUE(pages[2]->ActiveSelf());
    EXPECT_FALSE(pages[1]->ActiveSelf());
    EXPECT_EQ(fired, (std::vector<int>{0, 1, 1}));

    // Without ScaleDiff the sizes stay; without a group there is nothing to select in.
    group->ScaleDiff = false;
    // A selected toggle is scaled to 1 when ScaleDiff is on, so a surviving 0.5 proves that the
    // group left the size alone.
    toggles[0]->GetTransform()->SetLocalScale(glm::vec3(0.5f));
    toggles[0]->Select();
    EXPECT_EQ(toggles[0]->GetTransform()->LocalScale(), glm::vec3(0.5f));
    auto* loose = GameObject::Create("Loose")->AddComponent<UIToggle>();
    // The capture must exist before Select runs. A toggle without a group is expected to log
    // exactly one line and do nothing worse.
    Log::Capture log;
    loose->Select();
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(GameWidgetTest, AnItemShowsItsIconFromTheAtlasAndItsCountAsMoneyIsWritten) {
    GameObject* object = Box(canvas->GetTransform(), {0, 0}, {300, 100}, "Reward")->GetGameObject();
    RectTransform* iconRect = Box(object->GetTransform(), {0, 0}, {40, 30}, "Icon");
    auto* image = iconRect->GetGameObject()->AddComponent<Image>();
    auto* sprite = iconRect->GetGameObject()->AddComponent<UISprite>();
    SetField(*sprite, "image", image);
    auto* item = object->AddComponent<UIItem>();
    item->ItemIcon = sprite;
    item->QuantityLb = NewLabel("Count");

    sprite->SetSprite("item_money");
    EXPECT_EQ(image->Sprite(), "") << "no atlas, no sprite";
    sprite->Atlas = "icons";
    // Init passes the code name to the sprite, which prefixes the atlas, and writes the count in
    // short form: 1500 becomes 1.5K, while 7 below stays 7.
    item->Init("item_money", 1500);
    EXPECT_EQ(item->CodeName, "item_money");
    EXPECT_EQ(image->Sprite(), "icons/item_money");
    EXPECT_EQ(item->QuantityLb->GetText(), "1.5K");
    EXPECT_EQ(iconRect->LocalRect().Size(), glm::vec2(40, 30)) << "not pixel perfect";

    // With this flag Init also resizes the icon, from the authored 40 by 30 to a square of
    // IconSize.
    item->PixelPerfect = true;
    item->Init("item_fish", 7);
    EXPECT_EQ(image->Sprite(), "icons/item_fish");
    EXPECT_EQ(item->QuantityLb->GetText(), "7");
    EXPECT_EQ(iconRect->LocalRect().Size(), glm::vec2(float(UISprites::IconSize)));
    // The image's sprite is changed behind the UISprite's back, so the 64 by 64 result shows that
    // MakePixelPerfect measures what the image currently holds.
    image->SetSprite("RoundedRect");
    sprite->MakePixelPerfect();
    EXPECT_EQ(iconRect->LocalRect().Size(), glm::vec2(64.0f));
}

TEST_F(GameWidgetTest, TheLoadingScreenWritesItsLineAndMovesItsBar) {
    GameObject* object = GameObject::Create("Loading");
    auto* loading = object->AddComponent<UILoading>();
    loading->LoadingLb = NewLabel("Line");
    RectTransform* fgRect = UIComponents::CreateElement("FG", object->GetTransform());
    auto* bar = object->AddComponent<UIProgressBar>();
    bar->FG = fgRect->GetGameObject()->AddComponent<Image>();
    // Starting from an empty bar means the half fill checked below can only come from Progress.
    bar->FG->SetFillAmount(0.0f);
    loading->ProgressBar = bar;

    loading->Write("Loading the zoo...");
    EXPECT_EQ(loading->LoadingLb->GetText(), "Loading the zoo...");
    loading->Progress(0.5f);
    // The value is already 0.5 before any frame runs; the drawn fill is read after 0.4 s, which
    // leaves the bar time to move.
    EXPECT_FLOAT_EQ(bar->Value(), 0.5f);
    app.RunFor(0.4);
    EXPECT_FLOAT_EQ(bar->FG->FillAmount(), 0.5f);
}

}  // namespace
