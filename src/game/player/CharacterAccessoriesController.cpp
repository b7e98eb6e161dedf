/*
 * Puts a randomly chosen accessory on a figure and swaps the materials of its gloves and boots,
 * both from the gameplay configuration. The random path picks a record, maps its type to a
 * placeholder, empties that placeholder and instantiates the template under it. The skin setters
 * share one routine that reads the renderer's material list, replaces the requested slots and
 * writes the list back. A missing configuration, placeholder, template or renderer ends the
 * request with a warning.
 */
#include "game/player/CharacterAccessoriesController.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/config/ConfigManager.h"
#include "game/config/GameplayConfig.h"
#include "game/world/GameplayInterfaces.h"

void CharacterAccessoriesController::Awake() {
    if (addRandomAccessoriesAtStartup) AddRandomAccessories();
}

const CharacterAccessoriesConfigGroup* CharacterAccessoriesController::Config() const {
    const GameplayConfig* gameplay = nullptr;
    // The gameplay manager's configuration comes first; the configuration manager is asked only
    // when there is no gameplay manager or it has no configuration to give.
    if (IGameplayManager* manager = IGameplayManager::Instance()) gameplay = manager->Config();
    if (!gameplay) {
        if (ConfigManager* configs = ConfigManager::Instance()) gameplay = configs->Gameplay();
    }
    if (!gameplay) {
        Log::Warning("CharacterAccessoriesController: no gameplay configuration to dress '" +
                     GetGameObject()->Name() + "' from");
        return nullptr;
    }
    return &gameplay->CharacterAccessories;
}

void CharacterAccessoriesController::AddRandomAccessories() {
    const CharacterAccessoriesConfigGroup* config = Config();
    if (!config) return;
    const CharacterAccessoriesConfig* record = config->GetRandomItem();
    if (!record) return;

    Transform* placeholder = nullptr;
    switch (record->Type) {
        case AccessoriesType::Hat:
            placeholder = hatPlaceholder.Get();
            break;
        case AccessoriesType::Glasses:
            placeholder = glassesPlaceholder.Get();
            break;
        case AccessoriesType::Bag:
            placeholder = bagPlaceholder.Get();
            break;
        // Other types, gloves and boots among them, have no placeholder and end in the warning
        // below, as does a handled type whose placeholder reference is unset.
        default:
            break;
    }
    if (!placeholder) {
        Log::Warning("CharacterAccessoriesController: '" + GetGameObject()->Name() +
                     "' has no place for an accessory of kind " +
                     std::to_string(static_cast<int>(record->Type)));
        return;
    }

    // Clears what an earlier call put in this placeholder so accessories of one kind do not pile
    // up. The other placeholders are not touched.
    for (Transform* child : placeholder->Children()) Object::Destroy(child->GetGameObject());

    AssetDatabase* assets = AssetDatabase::Current();
    GameObject* original = assets ? assets->GetTemplate(record->ObjectPrefab) : nullptr;
    if (!original) {
        Log::Warning("CharacterAccessoriesController: accessory template '" + record->ObjectPrefab +
                     "' is not available");
        return;
    }
    GameObject::Instantiate(original, placeholder, false);
}

void CharacterAccessoriesController::SetGlovesSkin(int skinIndex) {
    // ApplySkins reads a negative index as "leave this slot alone", so a negative value from the
    // caller is raised to 0 to still select a skin.
    if (skinIndex < 0) skinIndex = 0;
    ApplySkins(skinIndex, -1);
}

void CharacterAccessoriesController::SetBootsSkin(int skinIndex) {
    if (skinIndex < 0) skinIndex = 0;
    ApplySkins(-1, skinIndex);
}

void CharacterAccessoriesController::SetGlovesAndBootsSkin(int glovesSkinIndex,
                                                           int bootsSkinIndex) {
    ApplySkins(glovesSkinIndex < 0 ? 0 : glovesSkinIndex, bootsSkinIndex < 0 ? 0 : bootsSkinIndex);
}

void CharacterAccessoriesController::ApplySkins(int glovesSkinIndex, int bootsSkinIndex) {
    IMaterialSlots* renderer = glovesAndBootsRenderer.Get();
    if (!renderer) {
        Log::Warning("CharacterAccessoriesController: '" + GetGameObject()->Name() +
                     "' has no gloves and boots renderer");
        return;
    }
    const CharacterAccessoriesConfigGroup* config = Config();
    if (!config) return;

    std::vector<std::string> materials = renderer->Materials();
    // A list too short for the gloves slot grows to two entries, which keeps both slot writes
    // below in range, since the boots slot comes before the gloves slot.
    if (materials.size() <= GlovesSlot) materials.resize(GlovesSlot + 1);
    if (glovesSkinIndex >= 0) {
        std::string gloves =
            config->GetMaterialByTypeAndIndex(AccessoriesType::Gloves, glovesSkinIndex);
        // An empty name from the configuration keeps the slot's present material instead of
        // blanking it.
        if (!gloves.empty()) materials[GlovesSlot] = std::move(gloves);
    }
    if (bootsSkinIndex >= 0) {
        std::string boots =
            config->GetMaterialByTypeAndIndex(AccessoriesType::Boots, bootsSkinIndex);
        if (!boots.empty()) materials[BootsSlot] = std::move(boots);
    }
    // The list was fetched by value, so the changes reach the renderer only through this call.
    renderer->SetMaterials(std::move(materials));
}
