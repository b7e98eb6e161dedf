/*
 * Turns a list of steps into tweens on Root, plus a delayed call that ends the play. A play first
 * kills what the last one left, then starts a tween for each usable step; Finish ends the
 * stragglers, dispatches the signal and puts Root at the final values. The step tweens are
 * targeted at Root's CanvasGroup or transform and the finish at the tweener itself, so Reset and
 * Complete stop the steps but leave a pending finish running.
 */
#include "game/ui/UITweener.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace {

// The way each move goes: left, right, up, down.
bool MoveDirection(UITweener::ANIM anim, glm::vec3& direction) {
    switch (anim) {
        case UITweener::ANIM::MOVE_LEFT:
            direction = {-1.0f, 0.0f, 0.0f};
            return true;
        case UITweener::ANIM::MOVE_RIGHT:
            direction = {1.0f, 0.0f, 0.0f};
            return true;
        case UITweener::ANIM::MOVE_UP:
            direction = {0.0f, 1.0f, 0.0f};
            return true;
        case UITweener::ANIM::MOVE_DOWN:
            direction = {0.0f, -1.0f, 0.0f};
            return true;
        default:
            // The direction stays unset here, so callers may read it only after a true result.
            return false;
    }
}

}  // namespace

float UITweener::MaxDuration() const {
    // Steps with delay 0.25 and duration 0.5, and delay 0 and duration 0.5, give 0.75; an empty
    // list gives 0.
    float longest = 0.0f;
    for (const AnimUISetup& step : Anims) longest = std::max(longest, step.Delay + step.Duration);
    return longest;
}

void UITweener::KillRootTweens() {
    CanvasGroup* group = Root.Get();
    if (!group) return;
    // Fades are targeted at the group, moves and scales at its transform, so stopping every step
    // takes both calls.
    Tweens::Kill(group);
    Tweens::Kill(group->GetTransform());
}

void UITweener::Apply(bool endValues) {
    CanvasGroup* group = Root.Get();
    if (!group) return;
    ::Transform* node = group->GetTransform();
    // A move sets the whole position, so of two moves the later in the list wins: MOVE_LEFT by 100
    // and then MOVE_UP by 50 leave Root at originPos + (0, 50, 0).
    for (const AnimUISetup& step : Anims) {
        const float v = endValues ? step.ValueTo : step.ValueFrom;
        glm::vec3 direction;
        if (MoveDirection(step.Anim, direction))
            node->SetLocalPosition(originPos + direction * v);
        else if (step.Anim == ANIM::SCALE)
            node->SetLocalScale(glm::vec3(v));
        else if (step.Anim == ANIM::FADE)
            group->SetAlpha(v);
    }
}

void UITweener::Reset() {
    KillRootTweens();
    Apply(false);
}

void UITweener::Complete() {
    KillRootTweens();
    Apply(true);
}

void UITweener::AnimIn() {
    Reset();
    PlayAnim(true);
}

void UITweener::AnimOut() {
    Complete();
    PlayAnim(false);
}

void UITweener::OnEnable() {
    if (!AutoPlay) return;
    Reset();
    PlayAnim(true);
}

// Each step's tween exists from the start with the step's delay, and reads the value it starts
// from rather than Root's, so it sets the start value when its delay is over.
Tween UITweener::PlayStep(const AnimUISetup& step, bool forward) {
    CanvasGroup* group = Root.Get();
    if (!group) return {};
    const float from = forward ? step.ValueFrom : step.ValueTo;
    const float to = forward ? step.ValueTo : step.ValueFrom;
    ::Transform* node = group->GetTransform();
    Ref<::Transform> nodeRef = node;
    Tween tween;
    glm::vec3 direction;
    if (MoveDirection(step.Anim, direction)) {
        // Played backwards, a MOVE_UP with ValueFrom -200 and ValueTo 0 runs from originPos to
        // originPos + (0, -200, 0).
        const glm::vec3 start = originPos + direction * from;
        tween = Tweens::To([start] { return start; },
                           [nodeRef](glm::vec3 p) {
                               if (::Transform* n = nodeRef.Get()) n->SetLocalPosition(p);
                           },
                           originPos + direction * to, step.Duration)
                    .SetTarget(node);
    } else if (step.Anim == ANIM::SCALE) {
        tween = Tweens::To([from] { return from; },
                           [nodeRef](float s) {
                               if (::Transform* n = nodeRef.Get()) n->SetLocalScale(glm::vec3(s));
                           },
                           to, step.Duration)
                    .SetTarget(node);
    } else if (step.Anim == ANIM::FADE) {
        Ref<CanvasGroup> groupRef = group;
        tween = Tweens::To([from] { return from; },
                           [groupRef](float a) {
                               if (CanvasGroup* g = groupRef.Get()) g->SetAlpha(a);
                           },
                           to, step.Duration)
                    .SetTarget(group);
    } else {
        // A NONE step gives an empty tween, which PlayAnim drops, but its delay and duration still
        // count in MaxDuration.
        return {};
    }
    tween.SetDelay(step.Delay);
    if (HideInFinish) {
        // The tween belongs to Root and not to this tweener, so the callback looks the tweener up
        // again before using it.
        Ref<UITweener> self = this;
        tween.OnComplete([self] {
            if (UITweener* t = self.Get()) t->GetGameObject()->SetActive(false);
        });
    }
    return tween;
}

void UITweener::PlayAnim(bool forward) {
    if (!Root && !run->warnedNoRoot) {
        run->warnedNoRoot = true;
        Log::Warning("UITweener::PlayAnim: '" + GetGameObject()->Name() +
                     "' has no Root; its steps only keep time");
    }
    // The steps of an earlier play, waiting out their delays or not, go with Root's tweens; its
    // pending finish is the tweener's own.
    KillRootTweens();
    Tweens::Kill(this);
    ++run->play;
    run->steps.clear();
    // An empty list finishes at once, so its listeners run before PlayAnim returns.
    if (Anims.empty()) {
        Finish(forward);
        return;
    }
    for (const AnimUISetup& step : Anims)
        if (Tween tween = PlayStep(step, forward)) run->steps.push_back(tween);
    Tweens::DelayedCall(MaxDuration(), [this, forward] { Finish(forward); }).SetTarget(this);
}

void UITweener::Finish(bool forward) {
    // The finish and the longest step end together; the step's own frame may fall a hair later.
    std::vector<Tween> ending = std::move(run->steps);
    // The steps are taken out first because a completion callback may start another play, which
    // fills this list anew. A moved-from vector isn't promised to be empty, hence the clear.
    run->steps.clear();
    for (Tween& tween : ending)
        if (tween.IsActive()) tween.Complete();
    const int play = run->play;
    (forward ? OnForwardFinish : OnReserveFinish).Dispatch();
    // Complete and Reset kill Root's tweens, which would stop a play that a listener has just
    // begun. If the count went from 3 to 4 during the dispatch, Root is left to the new play.
    if (run->play != play) return;
    if (forward)
        Complete();
    else
        Reset();
}
