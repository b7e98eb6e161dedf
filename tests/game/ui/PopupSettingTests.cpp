/*
 * Runs the game to its play screen, opens the settings popup and moves its controls from code,
 * comparing three places: the control, the session's live settings and the JSON kept in the store.
 * A change made on a control must reach the session at once and raise the update event, while the
 * stored copy is read only after the popup has closed and the host has shut down. The popup object
 * is reused when shown again, so its listeners and shown values are checked across a second
 * opening.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/runtime/Application.h"
#include "engine/store/SqliteKeyValueStore.h"
#include "game/flow/FlowFixture.h"
#include "game/foundation/EventGlobalManager.h"
#include "game/persistence/GameData.h"
#include "game/startup/GameHost.h"
#include "game/ui/GUIManager.h"
#include "game/ui/PlayScreen.h"
#include "game/ui/PopupSetting.h"
#include "game/world/GameplayInterfaces.h"
#include "support/SourceDir.h"

namespace {

// The shipped game once the carnivore zone has started, with its settings popup open.
class SettingsPopup : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(host.Start(error)) << error;
        for (int i = 0; i < 120 && !PlayScreen::Instance(); ++i) app.Frame();
        ASSERT_NE(PlayScreen::Instance(), nullptr);
        session = IGameplaySession::Current();
        ASSERT_NE(session, nullptr);
        popup = PopupSetting::Show();
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(popup->MusicSlider() && popup->SoundSlider() && popup->HapticToggle());
    }
    void TearDown() override { app.Quit(); }

    // The settings as the store holds them.
    std::string Stored() {
        // The host is shut down before the file is opened here, so nothing may use the running
        // game after this call. If the store can't be opened the error text comes back instead,
        // which then fails to parse as settings.
        host.Shutdown();
        std::string error;
        auto store = SqliteKeyValueStore::Open(dir.path / GameHost::StoreFileName, error);
        return store ? store->GetString("GameData").value_or("") : error;
    }

    // Comes before `host`, which takes `dir.path` in its initialiser.
    FlowFixture::TempDir dir;
    Application app;
    GameHost host{{std::filesystem::path(SourceDir()) / "data", dir.path, "splash"}};
    IGameplaySession* session = nullptr;
    PopupSetting* popup = nullptr;
};

TEST_F(SettingsPopup, ShowsTheSettingsWithoutChangingThem) {
    const Faunel::Data::SettingData before = session->Settings();
    EXPECT_FLOAT_EQ(popup->MusicSlider()->Value(), before.MusicVolume);
    EXPECT_FLOAT_EQ(popup->SoundSlider()->Value(), before.SoundVolume);
    EXPECT_EQ(popup->HapticToggle()->IsOn(), before.Haptic);
    EXPECT_EQ(session->Settings(), before);
}

TEST_F(SettingsPopup, ASliderTakesEffectAtOnceAndIsSavedOnClose) {
    int changes = 0;
    EventRelay::ListenerId listener =
        EventGlobalManager::Instance()->OnUpdateSetting.AddListener([&] { ++changes; });
    popup->MusicSlider()->SetValue(0.2f);
    EXPECT_FLOAT_EQ(session->Settings().MusicVolume, 0.2f);
    EXPECT_EQ(changes, 1) << "the volume is applied now, not at the close";
    popup->SoundSlider()->SetValue(0.9f);
    popup->HapticToggle()->Toggle();
    // One event for each control moved: music, sound and the toggle make three.
    EXPECT_EQ(changes, 3);
    // Kept in a local because Stored() shuts the host down before the value is compared.
    const bool haptic = session->Settings().Haptic;
    // The listener holds a reference to the local `changes`, so it must not outlive the test body.
    EventGlobalManager::Instance()->OnUpdateSetting.RemoveListener(listener);

    popup->CloseButton()->Click();
    EXPECT_EQ(PopupSetting::Instance(), nullptr);
    EXPECT_EQ(GUIManager::Instance()->GetTopPopup(), nullptr);
    // With the last argument false, bad input gives a discarded value instead of an exception, and
    // `contains` is then false.
    const nlohmann::json stored = nlohmann::json::parse(Stored(), nullptr, false);
    ASSERT_TRUE(stored.contains("Setting")) << stored.dump();
    // The default of -1 lies far outside the tolerance, so a missing key fails. The tolerance
    // covers the step from float to double: 0.9f is about 0.89999998.
    EXPECT_NEAR(stored["Setting"].value("MusicVolume", -1.0), 0.2, 1e-6);
    EXPECT_NEAR(stored["Setting"].value("SoundVolume", -1.0), 0.9, 1e-6);
    // The default is the opposite of the expected value, so a missing key can't pass by chance.
    EXPECT_EQ(stored["Setting"].value("Haptic", !haptic), haptic);
}

TEST_F(SettingsPopup, ShownAgainItListensOnceAndFollowsTheSettings) {
    popup->CloseButton()->Click();
    // Changed while the popup is closed, so the slider can only show 0.35 if Show reads the
    // settings again.
    session->Settings().MusicVolume = 0.35f;
    ASSERT_EQ(PopupSetting::Show(), popup);
    EXPECT_FLOAT_EQ(popup->MusicSlider()->Value(), 0.35f);
    int changes = 0;
    EventRelay::ListenerId listener =
        EventGlobalManager::Instance()->OnUpdateSetting.AddListener([&] { ++changes; });
    popup->MusicSlider()->SetValue(0.6f);
    // Had the second Show added another slider listener beside the first, this one move would
    // count 2.
    EXPECT_EQ(changes, 1);
    EventGlobalManager::Instance()->OnUpdateSetting.RemoveListener(listener);
}

}  // namespace
