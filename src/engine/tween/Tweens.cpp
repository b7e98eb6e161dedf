/*
 * Builds the tweens that callers ask for: each factory checks its arguments, wraps them in a
 * plugin and passes that to the current manager, which does the timing. Most plugins read a start
 * value in Startup and then write a blend between it and their end value in Apply, so Startup must
 * come before Distance and Apply. For incremental loops they move both ends by the whole change
 * once per completed loop. A missing object or function logs a warning and returns an empty
 * handle, while a bad number is replaced and the tween still made.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"

namespace {

template <class T>
T Lerp(const T& a, const T& b, float t) {
    // Exact at both ends, so a tween lands precisely on its end value.
    return a * (1.0f - t) + b * t;
}

// The ends are returned as given, free of rounding; between them glm::slerp takes the shorter way
// round.
glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t) {
    if (t == 0.0f) return a;
    if (t == 1.0f) return b;
    return glm::slerp(a, b, t);
}

float DegreesBetween(const glm::quat& a, const glm::quat& b) {
    // A quaternion and its negative are the same rotation, hence the absolute value. The cap at 1
    // keeps rounding from giving acos an argument that yields NaN. The dot product belongs to half
    // the angle: 90 degrees apart gives about 0.707, so 45, doubled again below.
    const float d = std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
    return glm::degrees(2.0f * std::acos(d));
}

// `change` applied `times` times, for incremental loops of rotations.
glm::quat Repeat(const glm::quat& change, int times) {
    // The identity, so the first loop is not changed. Otherwise the angle grows about a fixed
    // axis: 90 degrees repeated 3 times is 270.
    if (times == 0) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    return glm::angleAxis(glm::angle(change) * static_cast<float>(times), glm::axis(change));
}

// Base for the plugins that write to a Transform. The raw pointer does the work and life tells
// whether it may still be used; the manager asks Alive before it starts or steps a tween.
class TransformPlugin : public TweenPlugin {
public:
    explicit TransformPlugin(Transform* t) : transform(t), life(t) {}
    bool Alive() const override { return life.Get() != nullptr; }

protected:
    Transform* transform;
    Ref<Transform> life;
};

class MovePlugin final : public TransformPlugin {
public:
    MovePlugin(Transform* t, glm::vec3 to, bool local)
        : TransformPlugin(t), end(to), local(local) {}
    void Startup() override { start = local ? transform->LocalPosition() : transform->Position(); }
    float Distance() const override { return glm::length(end - start); }
    void Apply(float eased, int increments) override {
        // From 0 to 5 with two loops done, the shift is 10 and this loop runs from 10 to 15.
        const glm::vec3 shift = (end - start) * static_cast<float>(increments);
        const glm::vec3 value = Lerp(start + shift, end + shift, eased);
        if (local)
            transform->SetLocalPosition(value);
        else
            transform->SetPosition(value);
    }

private:
    glm::vec3 start{0.0f};
    glm::vec3 end;
    bool local;
};

// Drives y alone. The position is read afresh for each write, in the same space it is written to,
// so x and z keep what others have set.
class MoveYPlugin final : public TransformPlugin {
public:
    MoveYPlugin(Transform* t, float to, bool local) : TransformPlugin(t), end(to), local(local) {}
    void Startup() override {
        start = local ? transform->LocalPosition().y : transform->Position().y;
    }
    float Distance() const override { return std::abs(end - start); }
    void Apply(float eased, int increments) override {
        const float shift = (end - start) * static_cast<float>(increments);
        // The other axes stay free for whatever else moves the object.
        glm::vec3 p = local ? transform->LocalPosition() : transform->Position();
        p.y = Lerp(start + shift, end + shift, eased);
        if (local)
            transform->SetLocalPosition(p);
        else
            transform->SetPosition(p);
    }

private:
    float start = 0.0f;
    float end;
    bool local;
};

// The mode decides the path. Fast takes the shorter arc between two quaternions, FastBeyond360
// blends the Euler angles and so can make full turns, and LocalAxisAdd adds a turn to the start
// rotation.
class RotatePlugin final : public TransformPlugin {
public:
    RotatePlugin(Transform* t, glm::vec3 euler, RotateMode mode, bool local)
        : TransformPlugin(t), euler(euler), mode(mode), local(local) {}
    void Startup() override {
        start = local ? transform->LocalRotation() : transform->Rotation();
        end = Transform::EulerToQuat(euler);
        // Blending angles needs a start in angles, so it is worked out from the quaternion.
        startEuler = Transform::QuatToEuler(start);
    }
    float Distance() const override {
        // The measure follows the path of each mode. From zero angles to 720 about y, Fast
        // measures 0 degrees, while FastBeyond360 measures 720, which takes 2 seconds at a speed
        // of 360.
        switch (mode) {
            case RotateMode::Fast:
                return DegreesBetween(start, end);
            case RotateMode::FastBeyond360:
                return glm::length(euler - startEuler);
            case RotateMode::LocalAxisAdd:
                return glm::length(euler);
        }
        return 0.0f;
    }
    void Apply(float eased, int increments) override {
        glm::quat q;
        const float k = static_cast<float>(increments);
        switch (mode) {
            case RotateMode::Fast:
                // Multiplying the change by start gives end, so repeating it from the left makes
                // each loop begin where the one before it ended.
                q = Repeat(end * glm::inverse(start), increments) * Slerp(start, end, eased);
                break;
            case RotateMode::FastBeyond360: {
                const glm::vec3 shift = (euler - startEuler) * k;
                q = Transform::EulerToQuat(Lerp(startEuler + shift, euler + shift, eased));
                break;
            }
            case RotateMode::LocalAxisAdd:
                // Multiplying from the right turns about the object's own axes. After two loops
                // and halfway through the third, the angles are 2.5 times those given.
                q = start * Transform::EulerToQuat(euler * (eased + k));
                break;
        }
        if (local)
            transform->SetLocalRotation(q);
        else
            transform->SetRotation(q);
    }

private:
    glm::vec3 euler;
    RotateMode mode;
    bool local;
    glm::quat start{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat end{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 startEuler{0.0f};
};

// World rotation to a fixed quaternion, or to the facing of a point read at start-up.
class QuaternionPlugin final : public TransformPlugin {
public:
    // Normalized here because Slerp returns the end as it stands when the progress reaches 1.
    QuaternionPlugin(Transform* t, glm::quat to) : TransformPlugin(t), end(glm::normalize(to)) {}
    // The facing cannot be worked out yet: it depends on where the transform is once any delay has
    // passed.
    QuaternionPlugin(Transform* t, glm::vec3 point)
        : TransformPlugin(t), point(point), lookAt(true) {}
    void Startup() override {
        start = transform->Rotation();
        if (!lookAt) return;
        // The fallback when the point lies on the transform itself: there is no direction to face
        // and normalizing would divide by zero, so the rotation stays as it is.
        end = start;
        glm::vec3 direction = point - transform->Position();
        if (glm::dot(direction, direction) < 1e-12f) return;
        direction = glm::normalize(direction);
        // The same facing as Transform::LookAt.
        glm::vec3 up(0.0f, 1.0f, 0.0f);
        // A direction within about 0.8 degrees of vertical leaves hardly any angle to the up axis,
        // and the facing would be undefined, so z serves as up instead.
        if (std::abs(glm::dot(direction, up)) > 0.9999f) up = glm::vec3(0.0f, 0.0f, 1.0f);
        end = glm::quatLookAtLH(direction, up);
    }
    float Distance() const override { return DegreesBetween(start, end); }
    void Apply(float eased, int increments) override {
        transform->SetRotation(Repeat(end * glm::inverse(start), increments) *
                               Slerp(start, end, eased));
    }

private:
    glm::quat start{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat end{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 point{0.0f};
    bool lookAt = false;
};

class ScalePlugin final : public TransformPlugin {
public:
    ScalePlugin(Transform* t, glm::vec3 to) : TransformPlugin(t), end(to) {}
    void Startup() override { start = transform->LocalScale(); }
    float Distance() const override { return glm::length(end - start); }
    void Apply(float eased, int increments) override {
        const glm::vec3 shift = (end - start) * static_cast<float>(increments);
        transform->SetLocalScale(Lerp(start + shift, end + shift, eased));
    }

private:
    glm::vec3 start{1.0f};
    glm::vec3 end;
};

// Swings the scale about its start in a sine that fades out. It has no Distance of its own, so a
// speed-based punch gets duration 0. Loops all look alike, as the increments are ignored.
class PunchScalePlugin final : public TransformPlugin {
public:
    PunchScalePlugin(Transform* t, glm::vec3 punch, int halfSwings, float elasticity)
        : TransformPlugin(t), punch(punch), halfSwings(halfSwings), elasticity(elasticity) {}
    void Startup() override { start = transform->LocalScale(); }
    void Apply(float eased, int) override {
        // Writes the start exactly at both ends, so no rounding error of the sine is left in the
        // scale.
        if (eased <= 0.0f || eased >= 1.0f) {
            transform->SetLocalScale(start);
            return;
        }
        const float phase = eased * static_cast<float>(halfSwings);
        const bool below = static_cast<int>(phase) & 1;
        // With 4 half swings, progress 0.125 is the top of the first: 1 times 0.875, so the start
        // plus 0.875 of the punch. Progress 0.375 is the bottom of the second: -0.625, scaled by
        // elasticity, so an elasticity of 0 removes the swings below the start.
        const float swing = std::sin(phase * std::numbers::pi_v<float>) * (1.0f - eased) *
                            (below ? elasticity : 1.0f);
        transform->SetLocalScale(start + punch * swing);
    }

private:
    glm::vec3 punch;
    int halfSwings;
    float elasticity;
    glm::vec3 start{1.0f};
};

// Writes through an interface that need not belong to an Object.
class AlphaPlugin final : public TweenPlugin {
public:
    AlphaPlugin(IAlphaTarget* target, Object* object, float to)
        : target(target), life(object), tracked(object != nullptr), end(to) {}
    // Without an Object there is nothing to watch and this stays true, so the caller must then
    // keep the target alive until the tween has ended.
    bool Alive() const override { return !tracked || life.Get() != nullptr; }
    void Startup() override { start = target->Alpha(); }
    float Distance() const override { return std::abs(end - start); }
    void Apply(float eased, int increments) override {
        const float shift = (end - start) * static_cast<float>(increments);
        target->SetAlpha(Lerp(start + shift, end + shift, eased));
    }

private:
    IAlphaTarget* target;
    Ref<Object> life;
    bool tracked;
    float start = 0.0f;
    float end;
};

// Drives a value through two functions. It does not override Alive, so whatever the functions
// capture must last as long as the tween.
template <class T>
class ValuePlugin final : public TweenPlugin {
public:
    ValuePlugin(std::function<T()> getter, std::function<void(T)> setter, T to)
        : getter(std::move(getter)), setter(std::move(setter)), end(to) {}
    void Startup() override { start = getter(); }
    float Distance() const override {
        if constexpr (std::is_same_v<T, glm::vec3>)
            return glm::length(end - start);
        else
            return std::abs(static_cast<float>(end) - static_cast<float>(start));
    }
    void Apply(float eased, int increments) override {
        const float k = static_cast<float>(increments);
        if constexpr (std::is_same_v<T, int>) {
            const float a = static_cast<float>(start);
            const float b = static_cast<float>(end);
            // The blend is done in float and rounded to the nearest integer, halves away from
            // zero: from 0 to 10 at 0.26 gives 3, where a cast would give 2. With two loops done
            // it gives 23.
            setter(static_cast<int>(std::lround(Lerp(a, b, eased) + (b - a) * k)));
        } else {
            const T shift = (end - start) * k;
            setter(Lerp(start + shift, end + shift, eased));
        }
    }

private:
    std::function<T()> getter;
    std::function<void(T)> setter;
    T start{};
    T end;
};

// Follows a path of offsets from the start value. The points are fixed at creation, so each loop
// repeats the same path.
class ShakePlugin final : public TweenPlugin {
public:
    ShakePlugin(std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter,
                std::vector<glm::vec2> points)
        : getter(std::move(getter)), setter(std::move(setter)), points(std::move(points)) {}
    void Startup() override { start = getter(); }
    void Apply(float eased, int) override {
        if (eased <= 0.0f || eased >= 1.0f || points.empty()) {
            setter(start);
            return;
        }
        // From the start through every shake point and back to the start.
        const int segments = static_cast<int>(points.size()) + 1;
        // Three points make four segments. Progress 0.6 gives 2.4, which is 40 percent of the way
        // from the second point to the third.
        const float x = eased * static_cast<float>(segments);
        // Just below progress 1 the product can round up to the number of segments, which would
        // index past the last point.
        const int segment = std::min(static_cast<int>(x), segments - 1);
        const glm::vec2 from = segment == 0 ? glm::vec2(0.0f) : points[size_t(segment - 1)];
        const glm::vec2 to = segment == segments - 1 ? glm::vec2(0.0f) : points[size_t(segment)];
        setter(start + Lerp(from, to, x - static_cast<float>(segment)));
    }

private:
    std::function<glm::vec2()> getter;
    std::function<void(glm::vec2)> setter;
    std::vector<glm::vec2> points;
    glm::vec2 start{0.0f};
};

// Lets time pass without writing anything and acts at the end. Completing the tween runs the
// action; killing it without completing does not. Inside a sequence that replays, the action runs
// each time the end is reached going forward.
class CallPlugin final : public TweenPlugin {
public:
    explicit CallPlugin(std::function<void()> action) : action(std::move(action)) {}
    void Apply(float, int) override {}
    void OnEnd() override {
        if (action) action();
    }

private:
    std::function<void()> action;
};

// Asked for on each call, so new tweens go to whichever manager is installed at that moment.
TweenManager& Manager() { return TweenManager::Current(); }

float CheckedDuration(float duration, const char* what) {
    // NaN fails this test as well and becomes 0.
    if (duration >= 0.0f) return duration;
    Log::Warning(std::string("Tweens::") + what + ": negative duration; using 0");
    return 0.0f;
}

bool CheckTransform(const Transform* transform, const char* what) {
    if (transform) return true;
    Log::Warning(std::string("Tweens::") + what + ": no transform given");
    return false;
}

}  // namespace

Tween Tweens::Move(Transform* transform, glm::vec3 to, float duration) {
    if (!CheckTransform(transform, "Move")) return {};
    // The transform is given twice: the plugin writes to it, and as the tween's target it is what
    // by-target Kill, Complete and IsTweening compare with.
    return Manager().Create(std::make_unique<MovePlugin>(transform, to, false),
                            CheckedDuration(duration, "Move"), transform);
}

Tween Tweens::MoveLocal(Transform* transform, glm::vec3 to, float duration) {
    if (!CheckTransform(transform, "MoveLocal")) return {};
    return Manager().Create(std::make_unique<MovePlugin>(transform, to, true),
                            CheckedDuration(duration, "MoveLocal"), transform);
}

Tween Tweens::MoveY(Transform* transform, float to, float duration) {
    if (!CheckTransform(transform, "MoveY")) return {};
    return Manager().Create(std::make_unique<MoveYPlugin>(transform, to, false),
                            CheckedDuration(duration, "MoveY"), transform);
}

Tween Tweens::MoveLocalY(Transform* transform, float to, float duration) {
    if (!CheckTransform(transform, "MoveLocalY")) return {};
    return Manager().Create(std::make_unique<MoveYPlugin>(transform, to, true),
                            CheckedDuration(duration, "MoveLocalY"), transform);
}

Tween Tweens::Rotate(Transform* transform, glm::vec3 eulerDegrees, float duration,
                     RotateMode mode) {
    if (!CheckTransform(transform, "Rotate")) return {};
    return Manager().Create(std::make_unique<RotatePlugin>(transform, eulerDegrees, mode, false),
                            CheckedDuration(duration, "Rotate"), transform);
}

Tween Tweens::RotateLocal(Transform* transform, glm::vec3 eulerDegrees, float duration,
                          RotateMode mode) {
    if (!CheckTransform(transform, "RotateLocal")) return {};
    return Manager().Create(std::make_unique<RotatePlugin>(transform, eulerDegrees, mode, true),
                            CheckedDuration(duration, "RotateLocal"), transform);
}

Tween Tweens::RotateQuaternion(Transform* transform, glm::quat to, float duration) {
    if (!CheckTransform(transform, "RotateQuaternion")) return {};
    return Manager().Create(std::make_unique<QuaternionPlugin>(transform, to),
                            CheckedDuration(duration, "RotateQuaternion"), transform);
}

Tween Tweens::LookAt(Transform* transform, glm::vec3 worldPoint, float duration) {
    if (!CheckTransform(transform, "LookAt")) return {};
    // Passing a point rather than a quaternion selects the constructor that works out the facing
    // at start-up.
    return Manager().Create(std::make_unique<QuaternionPlugin>(transform, worldPoint),
                            CheckedDuration(duration, "LookAt"), transform);
}

Tween Tweens::Scale(Transform* transform, glm::vec3 to, float duration) {
    if (!CheckTransform(transform, "Scale")) return {};
    return Manager().Create(std::make_unique<ScalePlugin>(transform, to),
                            CheckedDuration(duration, "Scale"), transform);
}

Tween Tweens::Scale(Transform* transform, float to, float duration) {
    // The same factor on all axes. A null transform is reported by the overload called here.
    return Scale(transform, glm::vec3(to), duration);
}

Tween Tweens::PunchScale(Transform* transform, glm::vec3 punch, float duration, int vibrato,
                         float elasticity) {
    if (!CheckTransform(transform, "PunchScale")) return {};
    // Checked before the rest because the number of swings is computed from it.
    duration = CheckedDuration(duration, "PunchScale");
    if (vibrato < 1) {
        Log::Warning("Tweens::PunchScale: vibrato below 1; using 1");
        vibrato = 1;
    }
    // Vibrato counts half swings per second: 10 over 0.5 seconds gives 5. At least one is kept, so
    // a very short punch still moves.
    const int halfSwings =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(vibrato) * duration)));
    Tween t =
        Manager().Create(std::make_unique<PunchScalePlugin>(transform, punch, halfSwings,
                                                            std::clamp(elasticity, 0.0f, 1.0f)),
                         duration, transform);
    // The plugin already shapes the motion over time; linear progress keeps its half swings evenly
    // long.
    t.SetEase(Ease::Linear);
    return t;
}

Tween Tweens::Fade(IAlphaTarget* target, float to, float duration) {
    if (!target) {
        Log::Warning("Tweens::Fade: no alpha target given");
        return {};
    }
    // Finds the Object behind the interface, if there is one. Otherwise this is null and the tween
    // is created without a target, so by-target control does not match it.
    Object* object = dynamic_cast<Object*>(target);
    return Manager().Create(std::make_unique<AlphaPlugin>(target, object, to),
                            CheckedDuration(duration, "Fade"), object);
}

namespace {

// Shared by the To overloads. There is no object to aim at, so the tween is created without a
// target.
template <class T>
Tween ValueTween(std::function<T()> getter, std::function<void(T)> setter, T to, float duration) {
    if (!getter || !setter) {
        Log::Warning("Tweens::To: a getter and a setter are needed");
        return {};
    }
    return Manager().Create(
        std::make_unique<ValuePlugin<T>>(std::move(getter), std::move(setter), to),
        CheckedDuration(duration, "To"), nullptr);
}

}  // namespace

Tween Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float to,
                 float duration) {
    return ValueTween<float>(std::move(getter), std::move(setter), to, duration);
}

Tween Tweens::To(std::function<int()> getter, std::function<void(int)> setter, int to,
                 float duration) {
    return ValueTween<int>(std::move(getter), std::move(setter), to, duration);
}

Tween Tweens::To(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
                 glm::vec3 to, float duration) {
    return ValueTween<glm::vec3>(std::move(getter), std::move(setter), to, duration);
}

Tween Tweens::Shake(std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter,
                    float duration, float strength, int vibrato, float randomness, bool fadeOut) {
    if (!getter || !setter) {
        Log::Warning("Tweens::Shake: a getter and a setter are needed");
        return {};
    }
    duration = CheckedDuration(duration, "Shake");
    if (vibrato < 1) {
        Log::Warning("Tweens::Shake: vibrato below 1; using 1");
        vibrato = 1;
    }
    // At 0 each shake goes exactly opposite to the last; at 180 it can go any way.
    randomness = std::clamp(randomness, 0.0f, 180.0f);
    const int shakes =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(vibrato) * duration)));
    std::vector<glm::vec2> points;
    points.reserve(static_cast<size_t>(shakes));
    float angle = Random::Range(0.0f, 360.0f);
    // From an angle of 30 with randomness 40, the next angle lies between 170 and 250. The angle
    // may grow past 360, which sine and cosine accept.
    for (int i = 0; i < shakes; ++i) {
        // Each shake heads back roughly the way the last one came.
        if (i > 0) angle += 180.0f + Random::Range(-randomness, randomness);
        // Fading lowers the strength in equal steps: strength 8 over 4 shakes gives 8, 6, 4 and 2.
        // The return to the start then covers the last part.
        const float amplitude =
            fadeOut ? strength * (1.0f - static_cast<float>(i) / static_cast<float>(shakes))
                    : strength;
        const float radians = glm::radians(angle);
        points.emplace_back(amplitude * std::cos(radians), amplitude * std::sin(radians));
    }
    Tween t = Manager().Create(
        std::make_unique<ShakePlugin>(std::move(getter), std::move(setter), std::move(points)),
        duration, nullptr);
    // Linear progress gives each segment of the path the same time.
    t.SetEase(Ease::Linear);
    return t;
}

Tween Tweens::DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale) {
    if (!callback) {
        Log::Warning("Tweens::DelayedCall: no callback given");
        return {};
    }
    // The wait is the tween's duration. Creating it runs nothing, so even a delay of 0 calls back
    // from a later Advance and not from inside this function.
    Tween t = Manager().Create(std::make_unique<CallPlugin>(std::move(callback)),
                               CheckedDuration(delay, "DelayedCall"), nullptr);
    t.SetUpdate(ignoreTimeScale);
    return t;
}

Sequence Tweens::NewSequence() { return Manager().CreateSequence(); }

// These calls reach the current manager alone; tweens made while another one was installed are not
// touched.
int Tweens::Kill(const Object* target, bool complete) { return Manager().Kill(target, complete); }
int Tweens::Complete(const Object* target) { return Manager().Complete(target); }
bool Tweens::IsTweening(const Object* target) { return Manager().IsTweening(target); }
int Tweens::KillById(int id, bool complete) { return Manager().KillById(id, complete); }
int Tweens::KillAll(bool complete) { return Manager().KillAll(complete); }
