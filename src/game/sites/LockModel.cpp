/*
 * Spins the lock while it is enabled and shrinks it away on request. Both tweens have this
 * component as their target, so disabling or destroying it ends either one.
 */
#include "game/sites/LockModel.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"

void LockModel::OnEnable() {
    // A turn takes 1 / rotateSpeed seconds, so 2 turns per second means 0.5 seconds each, and zero
    // must be kept out.
    if (!autoRotate || !(rotateSpeed > 0.0f)) return;
    ::Transform* t = GetTransform();
    // One turn per loop, linear and endless; the loop adds up relative to where it is.
    Tweens::RotateLocal(t, glm::vec3(0.0f, 360.0f, 0.0f), 1.0f / rotateSpeed,
                        RotateMode::LocalAxisAdd)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Incremental)
        .SetTarget(this);
}

void LockModel::OnDisable() { Tweens::Kill(this); }

void LockModel::OnDestroy() { Tweens::Kill(this); }

void LockModel::Vanish(float delay) {
    GameObject* object = GetGameObject();
    if (!object->ActiveInHierarchy()) return;
    Ref<GameObject> self = object;
    Tweens::Scale(GetTransform(), 0.0f, VanishDuration)
        .SetDelay(delay)
        .SetEase(Ease::InBack)
        .SetTarget(this)
        .OnComplete([self] {
            if (GameObject* o = self.Get()) o->SetActive(false);
        });
}
