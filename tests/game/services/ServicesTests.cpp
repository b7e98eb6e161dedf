/*
 * Covers three services separately: rewarded ads, the mapping from animal kinds to sounds, and the
 * sound player. The first two are plain calls with checked results. The sound player tests share a
 * fixture that installs a recording audio backend and a tiny sound configuration, then read the
 * backend's calls, volumes and loop count after each action.
 */
#include <gtest/gtest.h>

#include "engine/runtime/Application.h"
#include "game/services/AdManager.h"
#include "game/services/GameplayAudioUtils.h"
#include "game/services/SoundPlayer.h"

namespace {

TEST(AdManager, GrantsEveryOfferAtOnceBeforeReturning) {
    int granted = 0;
    int value = 0;
    auto reward = [&](int v) {
        ++granted;
        value = v;
    };
    EXPECT_EQ(AdManager::Instance().ShowAdsReward(reward, "HireStaff", true), 1);
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(value, 1);
    AdManager::Instance().ShowAdsReward(reward, "HireStaff", true);  // no state between calls
    EXPECT_EQ(granted, 2);
    // A missing callback is accepted and the return value stays 1.
    EXPECT_EQ(AdManager::Instance().ShowAdsReward(nullptr, "GetUpgrade"), 1);
}

struct AnimalSoundCase {
    int animal;
    TYPE_SOUND sound;
};

TEST(GameplayAudioUtils, AnimalSoundsFollowTheAnimalKinds) {
    // Covers kinds 0, 1 and 13, which have sounds, and then 14, the first value past the wolf. The
    // values -1 and 99 check that a cast from an arbitrary integer gives NONE.
    const AnimalSoundCase cases[] = {{0, TYPE_SOUND::Lion},  {1, TYPE_SOUND::Tiger},
                                     {13, TYPE_SOUND::Wolf}, {14, TYPE_SOUND::NONE},
                                     {-1, TYPE_SOUND::NONE}, {99, TYPE_SOUND::NONE}};
    for (const auto& c : cases)
        EXPECT_EQ(GameplayAudioUtils::GetAnimalSound(static_cast<AnimalType>(c.animal)), c.sound)
            << c.animal;
}

class SoundPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Audio::Install(&backend);
        SoundConfig config;
        // Only these two effects are bound, which leaves Lion as the unbound sound for the silent
        // case.
        config.ListSfx = {{TYPE_SOUND::Pop, "pop"}, {TYPE_SOUND::Money, "coins"}};
        config.ListBgm = {{"Main", "theme"}};
        SoundPlayer::Instance().Configure(config);
        // Music comes first and effects second: the tests below expect 0.5 for music and 0.7 for
        // shots.
        SoundPlayer::Instance().SetVolumes(0.5f, 0.7f);
    }
    void TearDown() override { Audio::Install(nullptr); }
    Application app;
    NullAudioBackend backend;
};

TEST_F(SoundPlayerTest, ShotsPlayTheirClipAtTheSoundVolume) {
    SoundPlayer::Instance().Shot(TYPE_SOUND::Pop);
    SoundPlayer::Instance().Shot(TYPE_SOUND::NONE);
    SoundPlayer::Instance().Shot(TYPE_SOUND::Lion);  // not bound: silent
    ASSERT_EQ(backend.calls.size(), 1u);
    EXPECT_EQ(backend.calls[0].clip, "pop");
    // Heard at the setting: the clip's level times the effects volume, not the setting twice.
    EXPECT_FLOAT_EQ(backend.calls[0].value * backend.effectsVolume, 0.7f);
}

TEST_F(SoundPlayerTest, PitchedSoundRisesUntilItsHandleIsDisposed) {
    {
        // The loop lives as long as this handle; leaving the block destroys it and must stop the
        // sound.
        Rx::Disposable handle = SoundPlayer::Instance().StartPitchedSound(TYPE_SOUND::Money);
        EXPECT_EQ(backend.liveLoops, 1);
        app.RunFor(1.0);
        EXPECT_GT(backend.lastPitch, SoundPlayer::PitchStart);
        EXPECT_LE(backend.lastPitch, SoundPlayer::PitchMax);
    }
    EXPECT_EQ(backend.liveLoops, 0);
    EXPECT_EQ(SoundPlayer::Instance().PitchedCount(), 0u);
}

TEST_F(SoundPlayerTest, MusicPlaysAtTheMusicVolumeAndFollowsChanges) {
    // With a single track configured, the random choice can only be the theme.
    SoundPlayer::Instance().PlayRandomMusic();
    ASSERT_EQ(backend.calls.size(), 1u);
    EXPECT_EQ(backend.calls[0].clip, "theme");
    EXPECT_FLOAT_EQ(backend.calls[0].value * backend.musicVolume, 0.5f);
    // The effects volume of 1.5 is out of range and is expected to be clamped to 1.0, while 0.2
    // passes unchanged.
    SoundPlayer::Instance().SetVolumes(0.2f, 1.5f);
    EXPECT_FLOAT_EQ(backend.musicVolume, 0.2f);
    EXPECT_FLOAT_EQ(backend.effectsVolume, 1.0f);
}

}  // namespace
