#pragma once

#include "engine/core/Component.h"

// The spinning lock over a site that is not working yet.
class LockModel final : public Component {
public:
    static constexpr float VanishDuration = 0.3f;

    bool autoRotate = true;
    // Turns per second about the local up axis.
    float rotateSpeed = 1.0f;

    template <class A>
    void Describe(A& a) {
        a("autoRotate", autoRotate);
        a("rotateSpeed", rotateSpeed);
    }

    // After `delay` seconds the lock shrinks away and its object is switched off.
    void Vanish(float delay);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};
