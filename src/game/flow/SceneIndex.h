#pragma once

#include <array>
#include <string_view>

#include "game/persistence/GameplayScene.h"

// The scenes in build order. The first one holds the game manager; each zone has its own.
enum class SCENE_INDEX : int { NONE = -1, Splash = 0, Gameplay = 1, Gameplay2 = 2, Gameplay3 = 3 };

namespace SceneIndex {

// Indexed by the zone (GameplayScene value).
inline constexpr std::array<SCENE_INDEX, 3> GameplaySceneToSceneIndexMap = {
    SCENE_INDEX::Gameplay, SCENE_INDEX::Gameplay2, SCENE_INDEX::Gameplay3};

// NONE for a value that is not a zone.
constexpr SCENE_INDEX ForGameplayScene(GameplayScene scene) {
    const int zone = static_cast<int>(scene);
    if (zone < 0 || zone >= static_cast<int>(GameplaySceneToSceneIndexMap.size()))
        return SCENE_INDEX::NONE;
    return GameplaySceneToSceneIndexMap[static_cast<size_t>(zone)];
}

// The file under data/scenes/ that builds the scene; empty for NONE or an unknown value.
constexpr std::string_view FileName(SCENE_INDEX index) {
    switch (index) {
        case SCENE_INDEX::Splash:
            return "splash";
        case SCENE_INDEX::Gameplay:
            return "carnivore";
        case SCENE_INDEX::Gameplay2:
            return "herbivore";
        case SCENE_INDEX::Gameplay3:
            return "marine";
        case SCENE_INDEX::NONE:
            break;
    }
    return {};
}

// The member name, as analytics reports the zone ("Carnivore"); empty for None.
constexpr std::string_view GameplaySceneName(GameplayScene scene) {
    switch (scene) {
        case GameplayScene::Carnivore:
            return "Carnivore";
        case GameplayScene::Herbivore:
            return "Herbivore";
        case GameplayScene::Marine:
            return "Marine";
        case GameplayScene::None:
            break;
    }
    return {};
}

}  // namespace SceneIndex
