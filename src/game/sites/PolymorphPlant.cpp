/*
 * Switches a plant between its little, fully grown and carried looks by setting the scale of its
 * graphics and, for kinds with a separate carried object, swapping two roots.
 */
#include "game/sites/PolymorphPlant.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"

void PolymorphPlant::Awake() {
    if (::PickupableItem* item = pickupableItem.Get()) item->SetPickupableState(false);
    // For kinds where SwitchesRoots is false, this is the one place the roots are set; ChangeState
    // then leaves them alone.
    ShowRoots(true);
    ChangeState(State::Little);
}

void PolymorphPlant::OnDestroy() { Tweens::Kill(this); }

void PolymorphPlant::ShowRoots(bool plant) {
    if (GameObject* root = plantRoot.Get()) root->SetActive(plant);
    if (GameObject* root = itemRoot.Get()) root->SetActive(!plant);
}

void PolymorphPlant::ChangeState(State next) {
    // Must come before the scale is set, or a growth tween still running would overwrite it.
    Tweens::Kill(this);
    *state = next;
    ::Transform* graphics = graphicsTransform.Get();
    switch (next) {
        case State::Little:
            if (SwitchesRoots()) ShowRoots(true);
            if (graphics) graphics->SetLocalScale(littleStateScale);
            break;
        case State::FullyGrown:
            if (SwitchesRoots()) ShowRoots(true);
            if (graphics)
                Tweens::Scale(graphics, fullyGrownStateScale, GrowDuration).SetTarget(this);
            break;
        case State::Item:
            if (SwitchesRoots()) ShowRoots(false);
            if (graphics) graphics->SetLocalScale(itemStateScale);
            break;
    }
}
