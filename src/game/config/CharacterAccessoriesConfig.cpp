/*
 * Draws a random accessory record and looks up glove or boot materials by skin index. The overload
 * without arguments forwards to the other with the shared generator.
 */
#include "game/config/CharacterAccessoriesConfig.h"

#include <algorithm>

#include "engine/core/Random.h"

const CharacterAccessoriesConfig* CharacterAccessoriesConfigGroup::GetRandomItem() const {
    return GetRandomItem(Random::Generator());
}

const CharacterAccessoriesConfig* CharacterAccessoriesConfigGroup::GetRandomItem(
    RandomGenerator& random) const {
    const std::vector<CharacterAccessoriesConfig>* category = nullptr;
    // Range leaves out its upper end, as the index draw below relies on, so this gives 0, 1 or 2
    // and the default case is 2.
    switch (random.Range(0, 3)) {
        case 0:
            category = &bagItemConfigs;
            break;
        case 1:
            category = &glassesItemConfigs;
            break;
        default:
            category = &hatItemConfigs;
            break;
    }
    // An empty category ends the draw; no other category is tried.
    if (category->empty()) return nullptr;
    return &(*category)[static_cast<size_t>(random.Range(0, static_cast<int>(category->size())))];
}

std::string CharacterAccessoriesConfigGroup::GetMaterialByTypeAndIndex(AccessoriesType type,
                                                                       int skinIndex) const {
    const std::vector<std::string>* materials = nullptr;
    if (type == AccessoriesType::Boots)
        materials = &bootsMaterials;
    else if (type == AccessoriesType::Gloves)
        materials = &glovesMaterials;
    if (!materials || materials->empty()) return {};
    const int last = static_cast<int>(materials->size()) - 1;
    // With three materials last is 2: index 5 gives the third one and a negative index the first.
    return (*materials)[static_cast<size_t>(std::clamp(skinIndex, 0, last))];
}
