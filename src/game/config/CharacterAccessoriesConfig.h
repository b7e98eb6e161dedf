#pragma once

#include <string>
#include <vector>

#include "game/config/ConfigEnums.h"

class RandomGenerator;

// An accessory a character can wear. For handed items `ObjectPrefab` is the left one and
// `ObjectPrefabExtra` the right one; otherwise the extra is empty.
struct CharacterAccessoriesConfig {
    AccessoriesType Type = AccessoriesType::Bag;
    std::string Icon;
    std::string ObjectPrefab;
    std::string ObjectPrefabExtra;
};

struct CharacterAccessoriesConfigGroup {
    std::vector<CharacterAccessoriesConfig> bagItemConfigs;
    std::vector<CharacterAccessoriesConfig> glassesItemConfigs;
    std::vector<CharacterAccessoriesConfig> hatItemConfigs;
    // Material names, indexed by a character's skin index.
    std::vector<std::string> glovesMaterials;
    std::vector<std::string> bootsMaterials;

    // A uniform category among bag, glasses and hat, then a uniform record of it; nullptr when
    // that category is empty.
    const CharacterAccessoriesConfig* GetRandomItem() const;
    const CharacterAccessoriesConfig* GetRandomItem(RandomGenerator& random) const;
    // Gloves or boots material for a skin, the last one standing in for higher indices; empty for
    // the other kinds or an empty list.
    std::string GetMaterialByTypeAndIndex(AccessoriesType type, int skinIndex) const;
};
