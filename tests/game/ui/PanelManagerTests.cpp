/*
 * Runs the panel manager over a hand-built interface: the fixture makes a root canvas, five layers
 * and panel templates, and the tests open panels with NewPanel followed by OnAppear. They then
 * look at the screen stack, the popup list and queue, the sibling order and the state of the
 * panel's root. Time passes in whole frames of the fixture's Application, so a duration is a
 * number of Frame calls. Singletons and the screen size outlive a single test, so SetUp resets the
 * former and TearDown puts back the latter.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/runtime/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIComponents.h"
#include "engine/ui/UIScreen.h"
#include "game/foundation/Singleton.h"
#include "game/ui/GUIManager.h"
#include "game/ui/UIPanel.h"

namespace {

// Panels of any id, counting what they are told.
class TestScreen final : public UIPanel {
public:
    // Set on the template after the component is added; GetID reads it, which lets one class stand
    // in for several ids.
    UI_PANEL Id = UI_PANEL::MainScreen;
    int Appeared = 0;
    int Registered = 0;
    int Unregistered = 0;
    UI_PANEL GetID() const override { return Id; }
    // Counts first and then runs the real entrance, so the panel behaves as any other while the
    // test sees how often it was shown.
    void OnAppear(float dismissTimer) override {
        ++Appeared;
        UIPanel::OnAppear(dismissTimer);
    }

protected:
    // These replace the base hooks without calling them, so the counters are their whole effect.
    void RegisterEvent() override { ++Registered; }
    void UnregisterEvent() override { ++Unregistered; }
};

class TestPopup final : public UIPopupPanel {
public:
    UI_PANEL Id = UI_PANEL::PopupSetting;
    UI_PANEL GetID() const override { return Id; }
};

// A root canvas of 1920 × 1080 with the five layers, and templates for two screens, four popups
// and the notification overlay.
class PanelManager : public ::testing::Test {
protected:
    // The order matters: the screen size is set before any canvas exists, the singletons are reset
    // before the manager is asked for, and Init comes last, when the root, the layers and the
    // templates are all in place.
    void SetUp() override {
        screen = UIScreen::Size();
        UIScreen::SetSize({1920.0f, 1080.0f});
        ResetAllSingletons();
        gui = GUIManager::Instance();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a null
        // manager.
        ASSERT_NE(gui, nullptr);
        GameObject* rootObject = GameObject::Create("Root");
        Canvas* root = rootObject->AddComponent<Canvas>();
        // Equal to the screen size set above, so the tests can write distances in the same
        // numbers, such as 1080 for one screen up.
        root->ReferenceResolution = {1920.0f, 1080.0f};
        gui->Root = root;
        int order = 0;
        // The list holds pointers to the manager's own fields, so the loop can fill each one
        // through its pointer.
        for (Ref<Canvas>* layer : {&gui->LayerUI, &gui->LayerScreen, &gui->LayerPopup,
                                   &gui->LayerNotify, &gui->LayerLoading}) {
            RectTransform* node = UIComponents::CreateElement("Layer", rootObject->GetTransform());
            node->Stretch();
            Canvas* canvas = node->GetGameObject()->AddComponent<Canvas>();
            canvas->OverrideSorting = true;
            // Adds ten and assigns the result: the layers get 10, 20, 30, 40 and 50 in the order
            // of the list, so loading sorts highest.
            canvas->SortingOrder = order += 10;
            *layer = canvas;
        }
        for (UI_PANEL id : {UI_PANEL::MainScreen, UI_PANEL::PlayScreen})
            gui->Prefabs.push_back(Template<TestScreen>(id));
        for (UI_PANEL id : {UI_PANEL::PopupSetting, UI_PANEL::PopupGift, UI_PANEL::PopupMap,
                            UI_PANEL::PopupRating})
            gui->Prefabs.push_back(Template<TestPopup>(id));
        gui->Prefabs.push_back(Template<TestScreen>(UI_PANEL::NotificationOverlay));
        // The one template made without a CanvasGroup, for the test of a fade that has nothing to
        // fade.
        gui->Prefabs.push_back(Template<TestPopup>(UI_PANEL::PopupWarning, false));
        gui->Init();
    }

    // Builds a template from the id alone: its name serves both as the object's name and as the
    // key of the reference. The CanvasGroup is optional because a fade works through it.
    template <class T>
    TemplateRef Template(UI_PANEL id, bool fades = true) {
        GameObject* object = app.GetWorld().CreateTemplate(std::string(EnumToString(id)));
        RectTransform* rect = object->AddComponent<RectTransform>();
        rect->Stretch();
        if (fades) object->AddComponent<CanvasGroup>();
        T* panel = object->AddComponent<T>();
        panel->Id = id;
        TemplateRef ref;
        ref.Set(std::string(EnumToString(id)), object);
        return ref;
    }

    // Gives null when the manager has no panel for the id. OnAppear runs before the cast, so
    // asking for the wrong T still opens the panel but returns null.
    template <class T = UIPanel>
    T* Show(UI_PANEL id, float dismissTimer = 0.0f) {
        UIPanel* panel = gui->NewPanel(id);
        if (panel) panel->OnAppear(dismissTimer);
        return dynamic_cast<T*>(panel);
    }

    // Counts 60 frames to a second, rounded to the nearest: 0.6 gives 36 frames and 2.9 gives 174.
    // Without the added half, a product just under a whole number would lose a frame.
    void Seconds(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) app.Frame();
    }

    // Plain pointers can be compared with a braced list in order. A panel destroyed meanwhile
    // would appear as null.
    static std::vector<UIPanel*> Panels(const std::vector<Ref<UIPanel>>& list) {
        std::vector<UIPanel*> out;
        for (const Ref<UIPanel>& p : list) out.push_back(p.Get());
        return out;
    }

    // Runs even when SetUp stopped early, which is why SetUp saves the size before doing anything
    // else.
    void TearDown() override { UIScreen::SetSize(screen); }

    // Constructed with the fixture, before SetUp, so its world is there for the templates; each
    // test gets its own.
    Application app;
    GUIManager* gui = nullptr;
    glm::vec2 screen{0.0f};
};

// Needs no fixture, since the kind comes from the text of the id: screens give 2, popups 3, the
// overlay 4 and NONE 0.
TEST(PanelKinds, TheNameOfAnIdGivesItsKind) {
    struct Case {
        UI_PANEL id;
        int kind;
    };
    for (const Case& c : {Case{UI_PANEL::MainScreen, 2}, Case{UI_PANEL::PlayScreen, 2},
                          Case{UI_PANEL::PopupSetting, 3}, Case{UI_PANEL::PopupOfflineIncome, 3},
                          Case{UI_PANEL::NotificationOverlay, 4}, Case{UI_PANEL::NONE, 0}})
        EXPECT_EQ(GameHelper::GetPanelType(EnumToString(c.id)), c.kind) << EnumToString(c.id);
}

TEST_F(PanelManager, PanelsAreBuiltOnceOnTheLayerOfTheirKind) {
    UIPanel* main = Show(UI_PANEL::MainScreen);
    UIPanel* settings = Show(UI_PANEL::PopupSetting);
    UIPanel* overlay = Show(UI_PANEL::NotificationOverlay);
    ASSERT_TRUE(main && settings && overlay);
    EXPECT_EQ(main->GetTransform()->Parent(), gui->LayerScreen->GetTransform());
    EXPECT_EQ(settings->GetTransform()->Parent(), gui->LayerPopup->GetTransform());
    EXPECT_EQ(overlay->GetTransform()->Parent(), gui->LayerNotify->GetTransform());
    EXPECT_EQ(Panels(gui->ShowingNotifications()), std::vector<UIPanel*>{overlay});
    // Closing keeps the instance, so the next NewPanel hands back the same pointer; passing true
    // builds another one instead.
    settings->Close();
    EXPECT_EQ(gui->NewPanel(UI_PANEL::PopupSetting), settings) << "kept for reuse";
    EXPECT_NE(gui->NewPanel(UI_PANEL::PopupSetting, true), settings) << "unless asked anew";
}

// Being covered closes a screen's object but leaves its stack entry, and that entry is what GoBack
// returns to.
TEST_F(PanelManager, ASecondScreenCoversTheFirstAndBackShowsItAgain) {
    auto* main = Show<TestScreen>(UI_PANEL::MainScreen);
    auto* play = Show<TestScreen>(UI_PANEL::PlayScreen);
    ASSERT_TRUE(main && play);
    EXPECT_FALSE(main->GetGameObject()->ActiveSelf()) << "closed";
    EXPECT_EQ(main->Unregistered, 1);
    EXPECT_EQ(Panels(gui->ScreenStack()), (std::vector<UIPanel*>{main, play}))
        << "but not dismissed";
    EXPECT_EQ(gui->GetCurrentScreen(), play);

    play->GoBack();
    EXPECT_FALSE(play->GetGameObject()->ActiveSelf());
    EXPECT_TRUE(main->GetGameObject()->ActiveSelf());
    // Once from Show and once from GoBack: returning runs the full OnAppear again, not just an
    // activation of the object.
    EXPECT_EQ(main->Appeared, 2);
    EXPECT_EQ(Panels(gui->ScreenStack()), std::vector<UIPanel*>{main});

    // A screen shown again moves to the top of the stack instead of being pushed twice.
    Show(UI_PANEL::PlayScreen);
    // The stack starts as {main}; showing play makes it {main, play}, and showing main lifts its
    // entry to give {play, main}.
    Show(UI_PANEL::MainScreen);
    EXPECT_EQ(Panels(gui->ScreenStack()), (std::vector<UIPanel*>{play, main}));
}

TEST_F(PanelManager, APopupAlreadyOpenMovesToTheTop) {
    UIPanel* settings = Show(UI_PANEL::PopupSetting);
    UIPanel* gift = Show(UI_PANEL::PopupGift);
    EXPECT_EQ(gui->GetTopPopup(), gift);
    // Showing an open popup returns the same instance, so there is still one settings popup in the
    // list.
    EXPECT_EQ(Show(UI_PANEL::PopupSetting), settings);
    EXPECT_EQ(Panels(gui->ShowingPopups()), (std::vector<UIPanel*>{gift, settings}));
    // The two popups share a layer with indices 0 and 1, and a later sibling is drawn over an
    // earlier one.
    EXPECT_EQ(settings->GetTransform()->GetSiblingIndex(), 1) << "drawn last, on top";
    gui->DismissTopPopup();
    EXPECT_EQ(gui->GetTopPopup(), gift);
}

TEST_F(PanelManager, AQueuedPopupOpensOnlyWhenNoneIsOpen) {
    std::vector<std::string> opened;
    // The id is captured by value because the inner callback may run long after this lambda has
    // returned. The references stay valid, as their targets last to the end of the test.
    auto queue = [&](UI_PANEL id) {
        gui->AddPopupQueue([&, id] {
            opened.emplace_back(EnumToString(id));
            Show(id);
        });
    };
    queue(UI_PANEL::PopupGift);
    EXPECT_EQ(opened, std::vector<std::string>{"PopupGift"}) << "nothing open: at once";
    queue(UI_PANEL::PopupMap);
    queue(UI_PANEL::PopupRating);
    EXPECT_EQ(gui->QueuedPopupCount(), 2u);

    // Shown directly, this popup bypasses the queue, so two popups are open and both must close
    // before the next entry runs.
    UIPanel* settings = Show(UI_PANEL::PopupSetting);
    gui->GetPanel(UI_PANEL::PopupGift)->Close();
    EXPECT_EQ(opened.size(), 1u) << "the settings popup is still open";
    // The last open popup closes and one entry runs. It opens the map, which in turn holds back
    // the rating popup.
    settings->Close();
    EXPECT_EQ(opened, (std::vector<std::string>{"PopupGift", "PopupMap"}));
    gui->GetPanel(UI_PANEL::PopupMap)->Close();
    EXPECT_EQ(opened.back(), "PopupRating");
    EXPECT_EQ(gui->QueuedPopupCount(), 0u);
}

TEST_F(PanelManager, EntrancesAndExitsMoveScaleAndFadeTheRoot) {
    // Taken without Show, so that animIn can be chosen before OnAppear reads it.
    auto* panel = gui->NewPanel(UI_PANEL::MainScreen);
    ASSERT_NE(panel, nullptr);
    Transform* root = panel->GetTransform();
    int completions = 0;
    auto subscription = panel->AnimInCompleted().Subscribe([&] { ++completions; });

    panel->animIn = UIPanel::ANIM_IN::FROM_TOP;
    panel->OnAppear();
    // No frame has run yet: OnAppear itself puts the root in its starting pose, so nothing is
    // drawn at the final place first.
    EXPECT_FLOAT_EQ(root->LocalPosition().y, 1080.0f) << "one screen above";
    EXPECT_FLOAT_EQ(panel->RootGroup()->Alpha(), 0.0f);
    Seconds(0.6f);
    EXPECT_NEAR(root->LocalPosition().y, 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(panel->RootGroup()->Alpha(), 1.0f);
    EXPECT_EQ(completions, 1);

    panel->animIn = UIPanel::ANIM_IN::FROM_SCALE;
    panel->OnAppear();
    EXPECT_FLOAT_EQ(root->LocalScale().x, UIPanel::SmallScale);
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(root->LocalScale().x, 1.0f);
    EXPECT_EQ(completions, 2);

    // With an exit animation, Close only starts the way out; the object is switched off when the
    // movement ends.
    panel->animOut = UIPanel::ANIM_OUT::TO_RIGHT;
    panel->Close();
    EXPECT_TRUE(panel->GetGameObject()->ActiveSelf()) << "still on its way out";
    Seconds(0.6f);
    // The exit covers a quarter of the width, 0.25 × 1920 = 480, and the root stays there after it
    // is switched off.
    EXPECT_NEAR(root->LocalPosition().x, 0.25f * 1920.0f, 1e-3f);
    EXPECT_FALSE(panel->GetGameObject()->ActiveSelf());
}

// The fade needs the root's CanvasGroup. Without one the panel is still set up, but code waiting
// for AnimInCompleted would wait forever.
TEST_F(PanelManager, AFadeWithoutACanvasGroupNeverReportsItsEnd) {
    UIPanel* panel = gui->NewPanel(UI_PANEL::PopupWarning);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->RootGroup(), nullptr);
    int completions = 0;
    auto subscription = panel->AnimInCompleted().Subscribe([&] { ++completions; });
    panel->animIn = UIPanel::ANIM_IN::FADE_ALPHA;
    panel->OnAppear();
    Seconds(1.0f);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(panel->IsInited());
}

TEST_F(PanelManager, APanelAskedToCloseItselfGoesAfterItsTime) {
    UIPanel* popup = Show(UI_PANEL::PopupGift, 3.0f);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->IsCloseScheduled());
    // 174 frames leave a tenth of a second to go; the 12 after them reach 3.1 seconds, a tenth
    // past the time.
    Seconds(2.9f);
    EXPECT_TRUE(popup->GetGameObject()->ActiveSelf());
    Seconds(0.2f);
    EXPECT_FALSE(popup->GetGameObject()->ActiveSelf());
    EXPECT_EQ(gui->GetTopPopup(), nullptr) << "dismissed";
    EXPECT_FALSE(popup->IsCloseScheduled());
}

// A back key pressed on one frame.
class BackKey final : public IInputSource {
public:
    bool Pending = false;
    void Sample(double, InputState& state) override {
        // Reads and clears the flag in one step, so a press lasts for a single sample and the next
        // one writes false.
        state.BackPressed = std::exchange(Pending, false);
    }
};

TEST_F(PanelManager, TheBackKeyClosesTheTopPopupOnly) {
    // The input system owns the source from here; the returned pointer is kept only to set
    // Pending.
    auto* key = static_cast<BackKey*>(Input::AddSource(std::make_unique<BackKey>()));
    ASSERT_NE(key, nullptr);
    UIPanel* main = Show(UI_PANEL::MainScreen);
    UIPanel* settings = Show(UI_PANEL::PopupSetting);
    UIPanel* gift = Show(UI_PANEL::PopupGift);
    key->Pending = true;
    app.Frame();
    EXPECT_FALSE(gift->GetGameObject()->ActiveSelf());
    EXPECT_EQ(gui->GetTopPopup(), settings);
    app.Frame();
    EXPECT_EQ(gui->GetTopPopup(), settings) << "once per press";
    key->Pending = true;
    app.Frame();
    // The first of these two presses closes the settings; the second finds no popup and must leave
    // the screen alone.
    key->Pending = true;
    app.Frame();
    EXPECT_EQ(gui->GetTopPopup(), nullptr);
    EXPECT_TRUE(main->GetGameObject()->ActiveSelf()) << "screens stay";
}

TEST_F(PanelManager, ClearingForgetsEveryPanel) {
    // A Ref instead of a pointer, so the test can ask whether the panel is gone without touching a
    // dead object.
    Ref<UIPanel> main = Show(UI_PANEL::MainScreen);
    Show(UI_PANEL::PopupGift);
    // The gift is open, so this entry waits. Clearing removes the gift, and that must not count as
    // the close that lets the entry run.
    gui->AddPopupQueue([&] { Show(UI_PANEL::PopupMap); });
    ASSERT_EQ(gui->QueuedPopupCount(), 1u);
    gui->ClearGUI(true);
    app.Frame();
    EXPECT_EQ(gui->GetPanel(UI_PANEL::MainScreen), nullptr);
    EXPECT_EQ(gui->GetTopPopup(), nullptr);
    EXPECT_EQ(gui->GetCurrentScreen(), nullptr);
    EXPECT_EQ(gui->QueuedPopupCount(), 0u) << "nothing opens after a clear";
    EXPECT_EQ(gui->GetPanel(UI_PANEL::PopupMap), nullptr);
    EXPECT_FALSE(main.Get()) << "destroyed";
    // Clearing drops the instances but not the templates, so panels can still be built.
    EXPECT_NE(gui->NewPanel(UI_PANEL::MainScreen), nullptr) << "and built anew when asked";
}

}  // namespace
