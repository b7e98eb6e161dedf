#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/animation/IAnimationPlayer.h"

class Transform;

// The animated pipe of a food machine, posed by formula: its part squashes and stretches about
// the scale it was authored with. The trigger "Transform" plays the intake clip (`pulseCount`
// gulps over `clipDuration` seconds at speed 1) and "SpitOut" one short bulge; the float
// "SpeedMultiplier" sets the playback rate of both. A machine sets that rate so one intake clip
// lasts exactly one transformation.
//
// Switching the component off ends the clip and puts the part back to its authored scale; a
// trigger set meanwhile waits until the component is on again.
class PipeAnimator final : public Component, public IAnimationPlayer {
public:
    enum class Clip : uint8_t { None, Transform, SpitOut };

    static constexpr int32_t TransformTriggerId = ParameterId("Transform");
    static constexpr int32_t SpitOutTriggerId = ParameterId("SpitOut");
    static constexpr int32_t SpeedMultiplierId = ParameterId("SpeedMultiplier");

    PipeAnimator() = default;

    // The part that moves; the component's own object when unset.
    Ref<::Transform> Pipe;
    // Seconds of the intake clip at a multiplier of 1.
    float ClipDuration = 3.0f;
    int PulseCount = 3;
    // Share of its height the part loses at the deepest gulp; it widens by half as much.
    float Squash = 0.2f;
    float SpitOutDuration = 0.4f;
    // Share by which the part swells at the height of a spit.
    float SpitOutBulge = 0.3f;

    template <class A>
    void Describe(A& a) {
        a("pipe", Pipe);
        a("clipDuration", ClipDuration);
        a("pulseCount", PulseCount);
        a("squash", Squash);
        a("spitOutDuration", SpitOutDuration);
        a("spitOutBulge", SpitOutBulge);
    }

    void SetBool(int32_t id, bool value) override;
    void SetFloat(int32_t id, float value) override;
    void SetTrigger(int32_t id) override;
    void ResetTrigger(int32_t id) override;
    // The pipe has one layer; weights are accepted and ignored.
    void SetLayerWeight(int, float) override {}

    // Parameters never set read as false / 0, the multiplier as 1.
    float GetFloat(int32_t id) const;
    bool IsTriggerSet(int32_t id) const;

    Clip CurrentClip() const { return run->clip; }
    // Seconds into the current clip, at the clip's own rate.
    float ClipTime() const { return run->clipTime; }

    void Awake() override;
    void OnDisable() override;
    void Update() override;

    // Starts the clip a pending trigger asks for, then advances by `deltaTime` seconds.
    void Tick(float deltaTime);

private:
    struct Parameter {
        int32_t id = 0;
        float value = 0.0f;
        bool trigger = false;
    };
    Parameter* Find(int32_t id, bool trigger);
    const Parameter* Find(int32_t id, bool trigger) const;
    void Set(int32_t id, float value, bool trigger);
    bool ConsumeTrigger(int32_t id);
    void Pose();
    ::Transform* Part();

    struct Runtime {
        std::vector<Parameter> parameters;
        Clip clip = Clip::None;
        float clipTime = 0.0f;
        bool hasRestScale = false;
        glm::vec3 restScale{1.0f};
    };
    PerInstance<Runtime> run;
};
