#pragma once

#include <map>
#include <string>
#include <string_view>

#include "game/config/GameConfig.h"
#include "game/config/GameplayConfig.h"
#include "game/config/IdentifierTable.h"
#include "game/config/SiteConfigs.h"
#include "game/config/SoundConfig.h"

// Everything read from data/config: the two game-wide records, the one gameplay record the
// three zones share, the identifiers, and the fishing-site records that scenes name.
struct ConfigDatabase {
    IdentifierTable Identifiers;
    GameConfig Game;
    SoundConfig Audio;
    GameplayConfig Gameplay;
    // By record name; a fishing site in a scene names the record it uses.
    std::map<std::string, FishingSiteConfig, std::less<>> FishingSiteConfigs;

    const FishingSiteConfig* FindFishingSiteConfig(std::string_view name) const {
        auto found = FishingSiteConfigs.find(name);
        return found == FishingSiteConfigs.end() ? nullptr : &found->second;
    }
};
