#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

struct CharacterAccessoriesConfigGroup;

// The renderer of a figure's gloves and boots as far as skins go: its material names by slot
// (slot 0 the boots, slot 1 the gloves). The figure's mesh renderer implements it.
class IMaterialSlots {
public:
    virtual ~IMaterialSlots() = default;
    virtual std::vector<std::string> Materials() const = 0;
    virtual void SetMaterials(std::vector<std::string> materials) = 0;
};

// Dresses a figure: one random bag, pair of glasses or hat, and gloves and boots whose skins
// follow upgrade levels (the configuration's last skin stands in for higher levels).
class CharacterAccessoriesController final : public Component {
public:
    static constexpr size_t BootsSlot = 0;
    static constexpr size_t GlovesSlot = 1;

    CharacterAccessoriesController() = default;
    CharacterAccessoriesController(const CharacterAccessoriesController&) = default;

    void AddRandomAccessories();
    void SetGlovesSkin(int skinIndex);
    void SetBootsSkin(int skinIndex);
    // Both skins, with the materials written back to the renderer once.
    void SetGlovesAndBootsSkin(int glovesSkinIndex, int bootsSkinIndex);

    void Awake() override;

    template <class A>
    void Describe(A& a) {
        a("bagPlaceholder", bagPlaceholder);
        a("glassesPlaceholder", glassesPlaceholder);
        a("hatPlaceholder", hatPlaceholder);
        a("glovesAndBootsRenderer", glovesAndBootsRenderer);
        a("addRandomAccessoriesAtStartup", addRandomAccessoriesAtStartup);
    }

private:
    // Gloves (g) and boots (b); a negative index leaves that slot as it is.
    void ApplySkins(int glovesSkinIndex, int bootsSkinIndex);
    const CharacterAccessoriesConfigGroup* Config() const;

    Ref<Transform> bagPlaceholder;
    Ref<Transform> glassesPlaceholder;
    Ref<Transform> hatPlaceholder;
    Ref<IMaterialSlots> glovesAndBootsRenderer;
    bool addRandomAccessoriesAtStartup = false;
};
