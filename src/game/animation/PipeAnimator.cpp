/*
 * Squashes or swells one part by writing its local scale while a clip runs. The setters only store
 * values; Tick, called from Update, turns pending triggers into a clip, advances its clock and
 * lets Pose write the scale. Pose works from the rest scale captured in Awake, not from the
 * current one, so nothing builds up from frame to frame, and before Awake it does nothing.
 */
#include "game/animation/PipeAnimator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace {
constexpr float Pi = std::numbers::pi_v<float>;
}  // namespace

PipeAnimator::Parameter* PipeAnimator::Find(int32_t id, bool trigger) {
    for (Parameter& p : run->parameters)
        if (p.id == id && p.trigger == trigger) return &p;
    return nullptr;
}

const PipeAnimator::Parameter* PipeAnimator::Find(int32_t id, bool trigger) const {
    for (const Parameter& p : run->parameters)
        if (p.id == id && p.trigger == trigger) return &p;
    return nullptr;
}

// The trigger flag is part of the key: a trigger and a float may share an id without overwriting
// each other, while bools and floats share one slot.
void PipeAnimator::Set(int32_t id, float value, bool trigger) {
    if (Parameter* p = Find(id, trigger)) {
        p->value = value;
        return;
    }
    run->parameters.push_back({id, value, trigger});
}

void PipeAnimator::SetBool(int32_t id, bool value) { Set(id, value ? 1.0f : 0.0f, false); }
void PipeAnimator::SetFloat(int32_t id, float value) { Set(id, value, false); }
void PipeAnimator::SetTrigger(int32_t id) { Set(id, 1.0f, true); }
void PipeAnimator::ResetTrigger(int32_t id) { Set(id, 0.0f, true); }

float PipeAnimator::GetFloat(int32_t id) const {
    if (const Parameter* p = Find(id, false)) return p->value;
    return id == SpeedMultiplierId ? 1.0f : 0.0f;
}

bool PipeAnimator::IsTriggerSet(int32_t id) const {
    const Parameter* p = Find(id, true);
    return p && p->value != 0.0f;
}

bool PipeAnimator::ConsumeTrigger(int32_t id) {
    Parameter* p = Find(id, true);
    if (!p || p->value == 0.0f) return false;
    p->value = 0.0f;
    return true;
}

::Transform* PipeAnimator::Part() {
    if (::Transform* pipe = Pipe.Get()) return pipe;
    return GetTransform();
}

void PipeAnimator::Awake() {
    run->restScale = Part()->LocalScale();
    run->hasRestScale = true;
}

void PipeAnimator::OnDisable() {
    // Cleared before Pose, which then keeps a factor of 1 and writes the rest scale.
    run->clip = Clip::None;
    run->clipTime = 0.0f;
    Pose();
}

void PipeAnimator::Update() { Tick(Time::DeltaTime()); }

void PipeAnimator::Tick(float deltaTime) {
    // A spit is the later request when both arrive together: the intake has finished by then.
    if (ConsumeTrigger(TransformTriggerId)) {
        run->clip = Clip::Transform;
        run->clipTime = 0.0f;
    }
    // Both triggers are consumed even if set together, so the intake does not start after the
    // spit.
    if (ConsumeTrigger(SpitOutTriggerId)) {
        run->clip = Clip::SpitOut;
        run->clipTime = 0.0f;
    }
    if (run->clip == Clip::None) return;
    // With 0 as the first argument, std::max turns a NaN rate into 0 as well as a negative one;
    // the clip then stands still.
    const float speed = std::max(0.0f, GetFloat(SpeedMultiplierId));
    run->clipTime += deltaTime * speed;
    const float length = run->clip == Clip::Transform ? ClipDuration : SpitOutDuration;
    // Written as a negation so that a NaN clip time also ends the clip. Pose below then restores
    // the rest scale in this same tick.
    if (!(run->clipTime < length)) {
        run->clip = Clip::None;
        run->clipTime = 0.0f;
    }
    Pose();
}

void PipeAnimator::Pose() {
    if (!run->hasRestScale) return;
    glm::vec3 factor(1.0f);
    if (run->clip == Clip::Transform && ClipDuration > 0.0f) {
        const float phase = run->clipTime / ClipDuration * static_cast<float>(PulseCount);
        const float s = std::sin(Pi * phase);
        // With the defaults, 0.5 s gives phase 0.5, s = 1 and depth 0.2, so the factor is (1.1,
        // 0.8, 1.1).
        const float depth = Squash * s * s;
        factor = {1.0f + 0.5f * depth, 1.0f - depth, 1.0f + 0.5f * depth};
    } else if (run->clip == Clip::SpitOut && SpitOutDuration > 0.0f) {
        const float swell = SpitOutBulge * std::sin(Pi * run->clipTime / SpitOutDuration);
        factor = glm::vec3(1.0f + swell);
    }
    Part()->SetLocalScale(run->restScale * factor);
}
