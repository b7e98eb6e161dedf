/*
 * Plays the feedback at the given point, or at the region's own effect point when it is null;
 * sound and haptics need no effect template.
 */
#include "game/regions/ActionInteractRegion.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"
#include "game/services/SoundPlayer.h"

void ActionInteractRegion::PlayTriggerFX(::Transform* point) {
    if (!point) point = EffectPoint();
    if (GameObject* effect = triggerFXPrefab.Get())
        GameObject::Instantiate(effect, point->Position(), point->Rotation());
    SoundPlayer::Instance().Shot(TYPE_SOUND::Success);
    Platform::Haptics().Play(HapticKind::MediumImpact);
}
