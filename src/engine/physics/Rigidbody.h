#pragma once

#include "engine/core/Component.h"
#include "engine/physics/MovingBody.h"

// Marks the colliders of its object and of its descendants as moving, so that they are tested
// for contacts every frame. There is no dynamics: whatever moves the object (a navigation
// agent, a tween, game code) moves the volumes with it. Colliders that move with the same body
// never report contacts with each other.
class Rigidbody final : public Component {
public:
    Rigidbody() = default;
    Rigidbody(const Rigidbody&) = default;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    PerInstance<MovingBody> body;
};
