/*
 * Passes each animation request on to every member that still exists, in list order, so several
 * figures can be driven as one. The member references are resolved anew on each call and null ones
 * skipped. With an empty list requests do nothing, which Awake warns about.
 */
#include "game/animation/AnimatorGroup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

void AnimatorGroup::Awake() {
    if (Members.empty())
        Log::Warning("AnimatorGroup on '" + GetGameObject()->Name() +
                     "': no members; the group's figures stand still");
}

// A member destroyed before the group (a figure taken out of it) is passed over.
void AnimatorGroup::SetBool(int32_t id, bool value) {
    // The group stores no values itself, so a member added later does not receive what was set
    // before.
    for (const Ref<ProceduralAnimator>& member : Members)
        if (ProceduralAnimator* animator = member.Get()) animator->SetBool(id, value);
}

void AnimatorGroup::SetFloat(int32_t id, float value) {
    for (const Ref<ProceduralAnimator>& member : Members)
        if (ProceduralAnimator* animator = member.Get()) animator->SetFloat(id, value);
}

void AnimatorGroup::SetTrigger(int32_t id) {
    for (const Ref<ProceduralAnimator>& member : Members)
        if (ProceduralAnimator* animator = member.Get()) animator->SetTrigger(id);
}

void AnimatorGroup::ResetTrigger(int32_t id) {
    for (const Ref<ProceduralAnimator>& member : Members)
        if (ProceduralAnimator* animator = member.Get()) animator->ResetTrigger(id);
}

void AnimatorGroup::SetLayerWeight(int layerIndex, float weight) {
    for (const Ref<ProceduralAnimator>& member : Members)
        if (ProceduralAnimator* animator = member.Get())
            animator->SetLayerWeight(layerIndex, weight);
}
