#pragma once

#include <map>

#include "engine/core/Clock.h"
#include "engine/json/JsonTraits.h"
#include "game/persistence/GameplayScene.h"
#include "game/persistence/PushNotificationType.h"

namespace Faunel::Data {

// Session bookkeeping of the one user. Money here is a user-level count nothing changes; the
// player's money lives in GameplayData.
struct UserData {
    int Money = 0;
    bool RatingDone = false;
    int SessionPlayed = 0;
    // Offline income measures the time away from this, so a new record starts "now".
    LocalDateTime LastTimeLogOut = Clock::Now();
    GameplayScene CurrentGameplaySceneIndex = GameplayScene::Carnivore;
    // What a later version saved here, written back as it was.
    Json::UnknownFields Unknown;

    template <class A>
    void Describe(A& a) {
        a("Money", Money);
        a("RatingDone", RatingDone);
        a("SessionPlayed", SessionPlayed);
        a("LastTimeLogOut", LastTimeLogOut);
        a("CurrentGameplaySceneIndex", CurrentGameplaySceneIndex);
        a("unknown", Unknown);
    }
    bool operator==(const UserData&) const = default;
};

struct SettingData {
    float MusicVolume = 0.5f;
    float SoundVolume = 0.7f;
    bool Haptic = true;
    bool HighPerformance = true;
    bool EnablePN = false;
    bool RequestedPN = false;
    // The platform's identifier of the notification last scheduled per kind, to cancel it.
    std::map<PushNotificationType, int> AndroidPNIndexes;
    Json::UnknownFields Unknown;

    template <class A>
    void Describe(A& a) {
        a("MusicVolume", MusicVolume, Json::FiniteRange{0.0f, 1.0f});
        a("SoundVolume", SoundVolume, Json::FiniteRange{0.0f, 1.0f});
        a("Haptic", Haptic);
        a("HighPerformance", HighPerformance);
        a("EnablePN", EnablePN);
        a("RequestedPN", RequestedPN);
        a("AndroidPNIndexes", AndroidPNIndexes);
        a("unknown", Unknown);
    }
    bool operator==(const SettingData&) const = default;
};

// The user document, saved under "GameData". GameManager owns the one instance of a run.
struct GameData {
    UserData User;
    SettingData Setting;
    Json::UnknownFields Unknown;

    template <class A>
    void Describe(A& a) {
        a("User", User);
        a("Setting", Setting);
        a("unknown", Unknown);
    }
    bool operator==(const GameData&) const = default;
};

// What a stored document may hold but the game never has (a negative count, a log-out later than
// now) is brought into range, each with a line naming the field.
void BringIntoRange(GameData& data);

}  // namespace Faunel::Data
