/*
 * Runs the game host against the real SDL mixer without a sound card and checks that the music
 * channel tracks the settings. The backend is opened and installed before the host starts, and the
 * test then edits the volume and dispatches the settings event to push it through. The nested
 * scopes fix the teardown order: game first, then backend, then the environment variable.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/audio/SdlAudioBackend.h"
#include "engine/runtime/Application.h"
#include "game/flow/FlowFixture.h"
#include "game/flow/GameManager.h"
#include "game/foundation/EventGlobalManager.h"
#include "game/startup/GameHost.h"
#include "support/SourceDir.h"

namespace {

// The game's sound through the real mixer on SDL's dummy device: the zone starts its music, and
// the settings' volumes reach the mixer as they change.
TEST(GameSound, TheZonePlaysItsMusicAtTheSettingsVolumes) {
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    // Copied at once, because the pointer from getenv may no longer be valid after the setenv
    // below.
    const std::string keep = previous ? previous : "";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    {
        SdlAudioBackend audio;
        std::string error;
        ASSERT_TRUE(
            audio.Open(std::filesystem::path(SourceDir()) / "data/config/sounds.json", error))
            << error;
        Audio::Install(&audio);
        FlowFixture::TempDir dir;
        {
            Application app;
            GameHost host({std::filesystem::path(SourceDir()) / "data", dir.path, "splash"});
            ASSERT_TRUE(host.Start(error)) << error;
            app.RunFor(1.0);
            EXPECT_TRUE(audio.IsMusicPlaying());
            EXPECT_TRUE(audio.CurrentMusic().starts_with("music/")) << audio.CurrentMusic();
            GameManager* game = GameManager::DirectInstance();
            ASSERT_NE(game, nullptr);
            EXPECT_NEAR(audio.MusicChannelVolume(), game->Data.Setting.MusicVolume, 0.01f);

            game->Data.Setting.MusicVolume = 0.2f;
            // The volume is checked straight after the dispatch with no frame run in between, so
            // the change must reach the mixer synchronously.
            EventGlobalManager::Instance()->OnUpdateSetting.Dispatch();
            EXPECT_NEAR(audio.MusicChannelVolume(), 0.2f, 0.01f);
            game->Data.Setting.MusicVolume = 0.0f;
            EventGlobalManager::Instance()->OnUpdateSetting.Dispatch();
            EXPECT_NEAR(audio.MusicChannelVolume(), 0.0f, 0.01f);
            app.Quit();
        }
        // The host and application are destroyed by now, and the pointer is cleared while the
        // backend still exists.
        Audio::Install(nullptr);
    }
    if (previous)
        setenv("SDL_AUDIODRIVER", keep.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
