#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

class Object;
class Transform;

// Factories and by-target control over the current application's tweens. Every tween starts
// playing at once with the default ease (OutQuad), except shakes and punches, which are linear.
// Transform tweens target their transform; by-target operations reach top-level tweens and
// sequences only, matching what SetTarget (or the factory) set.
struct Tweens {
    // World position.
    static Tween Move(Transform* transform, glm::vec3 to, float duration);
    static Tween MoveLocal(Transform* transform, glm::vec3 to, float duration);
    static Tween MoveY(Transform* transform, float to, float duration);
    static Tween MoveLocalY(Transform* transform, float to, float duration);
    static Tween Rotate(Transform* transform, glm::vec3 eulerDegrees, float duration,
                        RotateMode mode = RotateMode::Fast);
    static Tween RotateLocal(Transform* transform, glm::vec3 eulerDegrees, float duration,
                             RotateMode mode = RotateMode::Fast);
    // World rotation, the shortest way.
    static Tween RotateQuaternion(Transform* transform, glm::quat to, float duration);
    // Turns to face a world point, the shortest way; the facing is worked out when the tween
    // starts. Speed-based, the duration is degrees per second.
    static Tween LookAt(Transform* transform, glm::vec3 worldPoint, float duration);
    // Local scale.
    static Tween Scale(Transform* transform, glm::vec3 to, float duration);
    static Tween Scale(Transform* transform, float to, float duration);
    // Pops the local scale by `punch` and springs back to where it was: about `vibrato`
    // half-swings per second, fading to nothing; elasticity 0 never swings below the start.
    static Tween PunchScale(Transform* transform, glm::vec3 punch, float duration, int vibrato = 10,
                            float elasticity = 1.0f);
    // Targets the alpha holder when it is an engine object.
    static Tween Fade(IAlphaTarget* target, float to, float duration);
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float to,
                    float duration);
    static Tween To(std::function<int()> getter, std::function<void(int)> setter, int to,
                    float duration);
    static Tween To(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
                    glm::vec3 to, float duration);
    // Shakes a 2D value: `vibrato` shakes per second in directions about `randomness` degrees
    // off the reverse of the previous one, shrinking to nothing when fadeOut; it ends exactly at
    // the start value. The directions are drawn from the engine's Random when it is created.
    static Tween Shake(std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter,
                       float duration, float strength, int vibrato = 10, float randomness = 90.0f,
                       bool fadeOut = true);
    // Calls `callback` after `delay` seconds. Completing it early calls it too; killing does not.
    static Tween DelayedCall(float delay, std::function<void()> callback,
                             bool ignoreTimeScale = false);
    static Sequence NewSequence();

    // Each returns how many tweens it reached.
    static int Kill(const Object* target, bool complete = false);
    static int Complete(const Object* target);
    static bool IsTweening(const Object* target);
    static int KillById(int id, bool complete = false);
    static int KillAll(bool complete = false);
};
