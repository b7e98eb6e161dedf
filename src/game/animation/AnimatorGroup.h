#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/animation/IAnimationPlayer.h"
#include "game/animation/ProceduralAnimator.h"

// The animation player of a group that walks as one figure (a couple, a family): every request
// goes to each member's own animator, so one figure controller moves them all while each keeps
// its own pace (a child takes more steps than its parents).
class AnimatorGroup final : public Component, public IAnimationPlayer {
public:
    AnimatorGroup() = default;

    std::vector<Ref<ProceduralAnimator>> Members;

    template <class A>
    void Describe(A& a) {
        a("members", Members);
    }

    void SetBool(int32_t id, bool value) override;
    void SetFloat(int32_t id, float value) override;
    void SetTrigger(int32_t id) override;
    void ResetTrigger(int32_t id) override;
    void SetLayerWeight(int layerIndex, float weight) override;

    void Awake() override;
};
