#pragma once

#include <string>

#include "engine/ui/Image.h"
#include "game/foundation/TbMonobehavior.h"

// The icon beside the action region of the reward-offer animal unlock; the enclosure owns the
// flow (hold, reward offer, effect, unlock).
class AnimalUnlockRegion final : public TbMonobehavior {
public:
    AnimalUnlockRegion() = default;
    AnimalUnlockRegion(const AnimalUnlockRegion&) = default;

    void SetAnimalIcon(std::string icon);

    template <class A>
    void Describe(A& a) {
        a("animalIconImage", animalIconImage);
    }

private:
    Ref<Image> animalIconImage;
};
