#include "game/sites/ChickenTransformationSite.h"

#include "engine/core/GameObject.h"

// The meat slides onto the grill and off it again rather than being thrown.
ItemMoveOption ChickenTransformationSite::IntakeMoveOption() const {
    return Flight(0.0f, false, 0.0f, false);
}

ItemMoveOption ChickenTransformationSite::OutputMoveOption() const {
    return Flight(0.0f, false, 0.0f, false);
}

void ChickenTransformationSite::PlayWork() {
    if (GameObject* smoke = smokeFX.Get()) {
        smoke->SetActive(false);
        smoke->SetActive(true);
    }
}
