/*
 * Drives SdlAudioBackend without a sound card by choosing an SDL driver through environment
 * variables. Under the dummy driver the tests read back what the backend reports: clips, playing
 * voices, pitches and channel volumes. Under the disk driver they read the mixed samples from a
 * file and measure their peak. The variables have to be set before Open and stay set while the
 * backend lives, so each ScopedEnv is declared ahead of the backend it serves.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/audio/SdlAudioBackend.h"
#include "engine/core/Log.h"
#include "support/SourceDir.h"

namespace {

// Restores one environment variable when the test ends.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name(name) {
        // The old value is copied before setenv, which may invalidate the pointer getenv returned.
        // The comma keeps both assignments under the if.
        if (const char* old = std::getenv(name)) previous = old, had = true;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (had)
            setenv(name, previous.c_str(), 1);
        else
            unsetenv(name);
    }

private:
    // Only the pointer is kept, so the text must outlive this object; the string literals passed
    // here do.
    const char* name;
    std::string previous;
    // Tells a variable that was set to an empty string, which is put back, from one that was not
    // set, which is removed again.
    bool had = false;
};

std::string RecipesFile() { return SourceDir() + "/data/config/sounds.json"; }

class SdlAudioDummy : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(audio.Open(RecipesFile(), error)) << error;
    }
    // Members are built in this order and destroyed in reverse, so the driver is chosen before
    // audio exists and restored after audio is gone.
    ScopedEnv driver{"SDL_AUDIODRIVER", "dummy"};
    SdlAudioBackend audio;
};

TEST_F(SdlAudioDummy, SynthesisesEveryRecipeAtStartUp) {
    EXPECT_EQ(audio.ClipCount(), 28u);
    EXPECT_TRUE(audio.HasClip("sfx/cash_register"));
    EXPECT_NEAR(audio.ClipSeconds("sfx/cash_register"), 0.55f, 1e-3f);
    EXPECT_NEAR(audio.ClipSeconds("music/sunny_paths"), 6.4f, 1e-3f);
}

TEST_F(SdlAudioDummy, OneShotsPlayOnFreeVoicesAndUnknownNamesWarnOnce) {
    audio.PlayOnce("sfx/success", 1.0f);
    audio.PlayOnce("sfx/pop", 1.0f);
    EXPECT_EQ(audio.PlayingEffects(), 2);
    // More than there are voices: the oldest give way, nothing fails.
    for (int i = 0; i < SdlAudioBackend::EffectChannels + 5; ++i) audio.PlayOnce("sfx/lion", 0.5f);
    // With the two sounds before the loop, EffectChannels + 7 have been requested; the count stops
    // at the number of channels.
    EXPECT_EQ(audio.PlayingEffects(), SdlAudioBackend::EffectChannels);

    // Three requests for the same unknown clip give one line, so the warning is remembered per
    // name and shared by one-shots and loops. A voice id of 0 means that no loop was started.
    Log::Capture capture;
    audio.PlayOnce("sfx/nothing", 1.0f);
    audio.PlayOnce("sfx/nothing", 1.0f);
    EXPECT_EQ(audio.StartLoop("sfx/nothing", 1.0f, 1.0f), 0u);
    EXPECT_EQ(capture.Lines().size(), 1u);
}

TEST_F(SdlAudioDummy, LoopsRunUntilStoppedAndStepTheirPitch) {
    const auto voice = audio.StartLoop("sfx/money", 0.8f, 1.0f);
    ASSERT_NE(voice, 0u);
    EXPECT_EQ(audio.PlayingLoops(), 1);
    EXPECT_FLOAT_EQ(audio.LoopPitch(voice), 1.0f);
    // 24 * log2(1.5) is about 14.04, which rounds to step 14, a pitch of about 1.4983.
    audio.SetLoopPitch(voice, 1.5f);
    // Quarter-tone steps: 1.5 lands on 2^(14/24).
    EXPECT_NEAR(audio.LoopPitch(voice), std::exp2(14.0f / 24.0f), 1e-5f);
    EXPECT_EQ(audio.PlayingLoops(), 1);
    // Pitch is capped at 4, two octaves up.
    audio.SetLoopPitch(voice, 100.0f);
    EXPECT_FLOAT_EQ(audio.LoopPitch(voice), 4.0f);
    audio.StopLoop(voice);
    EXPECT_EQ(audio.PlayingLoops(), 0);
    audio.StopLoop(voice);  // twice is harmless
    EXPECT_FLOAT_EQ(audio.LoopPitch(voice), 0.0f);

    // The earlier loop was stopped, so all loop channels are free and can be filled exactly. One
    // more is refused with id 0 and a warning, unlike a one-shot, which takes over the oldest
    // voice.
    std::vector<IAudioBackend::VoiceId> voices;
    for (int i = 0; i < SdlAudioBackend::LoopChannels; ++i)
        voices.push_back(audio.StartLoop("sfx/money", 1, 1));
    for (auto v : voices) EXPECT_NE(v, 0u);
    Log::Capture capture;
    EXPECT_EQ(audio.StartLoop("sfx/money", 1, 1), 0u);
    EXPECT_EQ(capture.Lines().size(), 1u);
}

TEST_F(SdlAudioDummy, VolumesApplyToWhatIsAlreadyPlaying) {
    audio.PlayMusic("music/feeding_time", 0.8f);
    EXPECT_TRUE(audio.IsMusicPlaying());
    EXPECT_EQ(audio.CurrentMusic(), "music/feeding_time");
    const auto voice = audio.StartLoop("sfx/money", 0.5f, 1.0f);
    // The tolerance is one step of 1/128, so a volume held in whole 128ths passes: 0.8 * 128 =
    // 102.4, and 102 / 128 is about 0.797.
    EXPECT_NEAR(audio.MusicChannelVolume(), 0.8f, 1.0f / 128);
    EXPECT_NEAR(audio.LoopChannelVolume(voice), 0.5f, 1.0f / 128);

    audio.SetMusicVolume(0.5f);
    audio.SetEffectsVolume(0.25f);
    // A channel's volume is its own volume times that of its group: 0.8 * 0.5 = 0.4 for the music
    // and 0.5 * 0.25 = 0.125 for the loop.
    EXPECT_NEAR(audio.MusicChannelVolume(), 0.4f, 1.0f / 128);
    EXPECT_NEAR(audio.LoopChannelVolume(voice), 0.125f, 1.0f / 128);
    audio.SetEffectsVolume(0.0f);
    EXPECT_EQ(audio.LoopChannelVolume(voice), 0.0f);

    audio.PlayMusic("music/sunny_paths", 1.0f);
    EXPECT_EQ(audio.CurrentMusic(), "music/sunny_paths");
    // The music volume set earlier carries over to the new track: 1.0 * 0.5.
    EXPECT_NEAR(audio.MusicChannelVolume(), 0.5f, 1.0f / 128);
}

TEST_F(SdlAudioDummy, OnlyOneBackendOpensAtATime) {
    // The fixture's own backend has been open since SetUp, so this one has to be turned away.
    SdlAudioBackend second;
    std::string error;
    Log::Capture capture;
    EXPECT_FALSE(second.Open(RecipesFile(), error));
    EXPECT_FALSE(error.empty());
    second.PlayOnce("sfx/pop", 1.0f);  // closed backends ignore calls
    EXPECT_EQ(second.StartLoop("sfx/pop", 1, 1), 0u);
}

TEST(SdlAudioOpen, ABadRecipesFileStopsTheOpenWithItsMessage) {
    ScopedEnv driver{"SDL_AUDIODRIVER", "dummy"};
    SdlAudioBackend audio;
    std::string error;
    Log::Capture capture;
    EXPECT_FALSE(audio.Open("/nonexistent/sounds.json", error));
    // The message carries the file's base name, not the path that was passed in.
    EXPECT_EQ(error, "sounds.json: cannot be read (missing or not readable)");
    EXPECT_FALSE(audio.IsOpen());
}

// The disk driver writes what the mixer produced to a file; a short delay per buffer keeps it
// running faster than real time without writing minutes of silence.
class SdlAudioDisk : public ::testing::Test {
protected:
    // Plays one effect through the disk driver and returns what was written, read as 16-bit
    // samples. The process id in the file name keeps parallel runs apart.
    std::vector<int16_t> Mix(float effectsVolume) {
        const auto file = std::filesystem::temp_directory_path() /
                          ("menagerie-audio-" + std::to_string(::getpid()) + ".raw");
        {
            // Leaving this block destroys the backend and then restores the variables; only after
            // that is the file read.
            ScopedEnv driver{"SDL_AUDIODRIVER", "disk"};
            ScopedEnv output{"SDL_DISKAUDIOFILE", file.string()};
            ScopedEnv delay{"SDL_DISKAUDIODELAY", "1"};
            SdlAudioBackend audio;
            std::string error;
            // EXPECT and not ASSERT, because ASSERT returns without a value and so can't be used
            // in a function that returns one.
            EXPECT_TRUE(audio.Open(RecipesFile(), error)) << error;
            audio.SetEffectsVolume(effectsVolume);
            audio.PlayOnce("sfx/cash_register", 1.0f);
            // Stops waiting when the effect has ended, or after 200 sleeps of 5 ms, about a
            // second, so a stuck voice can't hang the test.
            for (int i = 0; i < 200 && audio.PlayingEffects() > 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::ifstream in(file, std::ios::binary);
        std::vector<int16_t> samples;
        int16_t s;
        while (in.read(reinterpret_cast<char*>(&s), sizeof s)) samples.push_back(s);
        std::filesystem::remove(file);
        return samples;
    }
};

TEST_F(SdlAudioDisk, AnEffectIsMixedIntoTheOutputAtTheEffectsVolume) {
    const auto loud = Mix(1.0f);
    // The clip lasts 0.55 s; at 44100 frames of two channels that is 48510 samples, the least the
    // file must exceed.
    ASSERT_GT(loud.size(), size_t(0.55 * 44100 * 2));
    int peak = 0;
    for (int16_t s : loud) peak = std::max(peak, std::abs(int(s)));
    EXPECT_GT(peak, 3000);

    const auto silent = Mix(0.0f);
    // An empty file would also have a peak of 0 and let the last check pass without proving
    // anything.
    ASSERT_FALSE(silent.empty());
    int silentPeak = 0;
    for (int16_t s : silent) silentPeak = std::max(silentPeak, std::abs(int(s)));
    EXPECT_EQ(silentPeak, 0);
}

}  // namespace
