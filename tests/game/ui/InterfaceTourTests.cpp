#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/desktop/DesktopInput.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTestSupport.h"
#include "engine/runtime/Application.h"
#include "engine/store/SqliteKeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UIScreen.h"
#include "game/flow/FlowFixture.h"
#include "game/flow/GameplayManager.h"
#include "game/startup/GameHost.h"
#include "game/ui/GUIManager.h"
#include "game/ui/PlayScreen.h"
#include "game/ui/PopupRating.h"
#include "game/ui/PopupSetting.h"
#include "game/world/GameplayInterfaces.h"
#include "support/SourceDir.h"

// The running game in a real window, its interface worked the way a person works it: the mouse
// pressed on what the screen shows, and what changed looked for in the game and in its store.
// With MENAGERIE_SCREENSHOT_DIR set, each panel is photographed there as it stands open.
namespace {

class InterfaceTour : public ::testing::Test {
protected:
    void SetUp() override {
        options = TestWindowOptions(1280, 720);
        if (const char* display = std::getenv("DISPLAY"); display && *display) {
            // Xvfb: a window of the X server, shown as a player's would be.
            options.VideoDriver = "x11";
            options.Hidden = false;
        }
        render = RenderSystem::Create(app, options);
        SKIP_WITHOUT_GL(render, options);
        input = std::make_unique<DesktopInput>(*render);
        std::string iconError;
        ASSERT_TRUE(
            render->Interface().LoadIconTable(SourceDir() + "/data/config/icons.json", iconError))
            << iconError;
        std::string error;
        ASSERT_TRUE(host.Start(error)) << error;
        for (int i = 0; i < 200 && !PlayScreen::Instance(); ++i) app.Frame();
        ASSERT_NE(PlayScreen::Instance(), nullptr);
        app.RunFor(1.0);
    }
    void TearDown() override {
        if (!render) return;
        app.Quit();
        input.reset();
    }

    static void Push(SDL_Event event) { SDL_PushEvent(&event); }
    static SDL_Event Mouse(Uint32 type, glm::vec2 window) {
        SDL_Event e{};
        e.type = type;
        const int x = int(window.x), y = int(window.y);
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        }
        return e;
    }
    // A point of an element in window coordinates (from the top-left), `share` across its
    // rectangle from the bottom-left.
    static glm::vec2 WindowPoint(const RectTransform* rect, glm::vec2 share = {0.5f, 0.5f}) {
        const UIRect r = rect->ScreenRect();
        const glm::vec2 screen = r.Min + share * r.Size();
        return {screen.x, UIScreen::Size().y - screen.y};
    }
    // A click: down and up a frame apart, then the game's answer.
    void Tap(const Component* target, glm::vec2 share = {0.5f, 0.5f}, double settle = 0.6) {
        ASSERT_NE(target, nullptr);
        const RectTransform* rect = target->GetGameObject()->GetComponent<RectTransform>();
        ASSERT_NE(rect, nullptr) << target->GetGameObject()->Name();
        const glm::vec2 at = WindowPoint(rect, share);
        Push(Mouse(SDL_MOUSEBUTTONDOWN, at));
        app.Frame();
        Push(Mouse(SDL_MOUSEBUTTONUP, at));
        app.RunFor(settle);
    }
    // The same with a finger on a touch screen, which SDL reports in fractions of the window.
    void TouchTap(const Component* target, double settle = 0.6) {
        ASSERT_NE(target, nullptr);
        const RectTransform* rect = target->GetGameObject()->GetComponent<RectTransform>();
        ASSERT_NE(rect, nullptr);
        const glm::vec2 at = WindowPoint(rect) / UIScreen::Size();
        SDL_Event e{};
        e.tfinger.touchId = 7;
        e.tfinger.fingerId = 1;
        e.tfinger.x = at.x;
        e.tfinger.y = at.y;
        e.type = SDL_FINGERDOWN;
        Push(e);
        app.Frame();
        e.type = SDL_FINGERUP;
        Push(e);
        app.RunFor(settle);
    }
    void Drag(const Component* target, glm::vec2 fromShare, glm::vec2 toShare) {
        ASSERT_NE(target, nullptr);
        const RectTransform* rect = target->GetGameObject()->GetComponent<RectTransform>();
        const glm::vec2 from = WindowPoint(rect, fromShare), to = WindowPoint(rect, toShare);
        Push(Mouse(SDL_MOUSEBUTTONDOWN, from));
        app.Frame();
        for (int step = 1; step <= 8; ++step) {
            Push(Mouse(SDL_MOUSEMOTION, from + (to - from) * (float(step) / 8.0f)));
            app.Frame();
        }
        Push(Mouse(SDL_MOUSEBUTTONUP, to));
        app.RunFor(0.3);
    }
    // The frame as it stands, kept as docs would show it when asked for.
    void Photograph(const std::string& name) {
        const char* folder = std::getenv("MENAGERIE_SCREENSHOT_DIR");
        const std::filesystem::path path =
            (folder && *folder ? std::filesystem::path(folder) : dir.path) / (name + ".png");
        render->RequestScreenshot(path.string());
        app.Frame();
        EXPECT_TRUE(render->LastScreenshotWritten()) << path;
    }
    nlohmann::json Stored(const char* key) {
        std::string error;
        auto store = SqliteKeyValueStore::Open(dir.path / GameHost::StoreFileName, error);
        const std::string text = store ? store->GetString(key).value_or("") : "";
        return nlohmann::json::parse(text, nullptr, false);
    }
    static PlayScreen* Play() { return PlayScreen::Instance(); }

    FlowFixture::TempDir dir;
    Application app;
    Window::Options options;
    std::unique_ptr<RenderSystem> render;
    std::unique_ptr<DesktopInput> input;
    GameHost host{{std::filesystem::path(SourceDir()) / "data", dir.path, "splash"}};
};

TEST_F(InterfaceTour, SettingsAVolumeDraggedIsHeardAtOnceAndSavedWhenClosed) {
    Tap(Play()->SettingButton());
    PopupSetting* settings = PopupSetting::Instance();
    ASSERT_NE(settings, nullptr) << "the settings button opens the settings";
    IGameplaySession* session = IGameplaySession::Current();
    ASSERT_NE(session, nullptr);
    Drag(settings->MusicSlider(), {0.9f, 0.5f}, {0.25f, 0.5f});
    const float music = session->Settings().MusicVolume;
    EXPECT_NEAR(music, 0.25f, 0.05f);
    Photograph("popup-settings");
    Tap(settings->CloseButton(), {0.5f, 0.5f}, 1.0);
    EXPECT_EQ(PopupSetting::Instance(), nullptr);
    const nlohmann::json stored = Stored("GameData");
    ASSERT_TRUE(stored.contains("Setting")) << stored.dump();
    EXPECT_NEAR(stored["Setting"].value("MusicVolume", -1.0), music, 1e-6);
}

TEST_F(InterfaceTour, RatingFourStarsThanksWithoutLeavingTheGameAndAFingerClosesIt) {
    GUIManager::Instance()->ShowRatingPopup();
    app.RunFor(0.6);
    PopupRating* rating = PopupRating::Instance();
    ASSERT_NE(rating, nullptr);
    Photograph("popup-rating");
    Tap(rating->StarButton(3));
    EXPECT_EQ(rating->RatingValue(), 3);
    Tap(rating->RateButton());
    Photograph("popup-rating-thanks");
    TouchTap(rating->CloseButton(), 1.0);
    EXPECT_EQ(PopupRating::Instance(), nullptr);
    EXPECT_EQ(GUIManager::Instance()->GetTopPopup(), nullptr);
}

}  // namespace
