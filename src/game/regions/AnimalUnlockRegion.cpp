/*
 * Swaps the sprite on the linked icon image; without one, it logs a warning naming the object and
 * changes nothing.
 */
#include "game/regions/AnimalUnlockRegion.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

void AnimalUnlockRegion::SetAnimalIcon(std::string icon) {
    Image* image = animalIconImage.Get();
    if (!image) {
        Log::Warning("AnimalUnlockRegion: '" + GetGameObject()->Name() + "' has no icon image");
        return;
    }
    image->SetSprite(std::move(icon));
}
