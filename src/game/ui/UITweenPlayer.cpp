/*
 * Starts a list of tweeners in one direction and times their common finish with a single delayed
 * call. That call is targeted at the player, so a new play can cancel it by killing the player's
 * tweens.
 */
#include "game/ui/UITweenPlayer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"

float UITweenPlayer::MaxDuration() const {
    float longest = 0.0f;
    for (const Ref<UITweener>& entry : ListTween)
        if (const UITweener* tweener = entry.Get())
            longest = std::max(longest, tweener->MaxDuration());
    return longest;
}

void UITweenPlayer::PlayForward() { Play(true); }

void UITweenPlayer::PlayReserve() { Play(false); }

void UITweenPlayer::Play(bool forward) {
    EventRelay::Signal& finished = forward ? OnForwardFinish : OnReserveFinish;
    // The finish of a play still under way would come early for this one.
    Tweens::Kill(this);
    // With no tweeners the finish is dispatched inside this call, before Play returns.
    if (ListTween.empty()) {
        finished.Dispatch();
        return;
    }
    for (const Ref<UITweener>& entry : ListTween) {
        UITweener* tweener = entry.Get();
        if (!tweener || !tweener->GetGameObject()->ActiveInHierarchy()) continue;
        // PlayAnim leaves Root where it stands until a step's delay is over, so the start values
        // are set first.
        if (forward)
            tweener->Reset();
        else
            tweener->Complete();
        tweener->PlayAnim(forward);
    }
    Tweens::DelayedCall(MaxDuration(), [this, forward] {
        (forward ? OnForwardFinish : OnReserveFinish).Dispatch();
    }).SetTarget(this);
}

void UITweenPlayer::OnEnable() {
    if (AutoPlay) PlayForward();
}
