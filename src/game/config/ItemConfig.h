#pragma once

#include <cstddef>
#include <glm/vec2.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/config/ConfigEnums.h"

// Icons and templates are names until the asset layer resolves them.
struct ItemConfig {
    ItemType Type = ItemType::Any;
    std::string Icon;
    std::string ObjectPrefab;
};

struct ItemConfigGroup {
    std::vector<ItemConfig> itemConfigs;

    // Builds the lookup by kind. A second record of a kind is an authoring error: it is reported
    // and the first record is kept.
    void Initialize();
    // The record of that kind; nullptr (and one logged line) when the kind has none or the group
    // was not initialized.
    const ItemConfig* GetItem(ItemType itemType) const;

private:
    // Indices rather than pointers, so a copied group stays valid.
    std::unordered_map<ItemType, size_t> itemConfigLookup;
};

struct AnimalConfig {
    AnimalType Type = AnimalType::Lion;
    // What the animal eats; an enclosure keeping it takes this food.
    ItemType FoodType = ItemType::Any;
    std::string Icon;
    std::string ObjectPrefab;
    // The carried form of the animal while a thief runs off with it.
    std::string AnimalAsItemPrefab;
    glm::vec2 WanderIdleDurationMinMax{3.0f, 4.0f};
    glm::vec2 IdleVariantDurationMinMax{3.0f, 4.0f};
    // Time from a meal until the animal is hungry again.
    float StaminaDuration = 10.0f;
    glm::vec2 PooReleaseDurationMinMax{3.0f, 4.0f};
    float EatDuration = 4.0f;
};

struct AnimalConfigGroup {
    std::vector<AnimalConfig> animalConfigs;

    const AnimalConfig* GetItem(AnimalType animalType) const;
    // Every record of that kind, in authored order: an enclosure shows them animal by animal.
    std::vector<const AnimalConfig*> GetItems(AnimalType animalType) const;
};
