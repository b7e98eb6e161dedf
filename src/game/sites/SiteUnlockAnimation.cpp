/*
 * Swaps a site's locked look for its working look, either by overlapping scale tweens or by
 * lifting a root into place. Each sequence has its component as target, which lets OnDestroy stop
 * it, and carries doneAction as its completion.
 */
#include "game/sites/SiteUnlockAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"

void SiteUnlockAnimation::OnDestroy() { Tweens::Kill(this); }

bool ExpandRootSiteUnlockAnimation::PlayAnimation(std::function<void()> doneAction) {
    GameObject* locked = lockedViewRoot.Get();
    GameObject* unlocked = unlockedViewRoot.Get();
    if (!locked && !unlocked) return false;
    Sequence sequence = Tweens::NewSequence();
    sequence.SetTarget(this);
    if (locked) {
        Ref<GameObject> lockedRef = locked;
        sequence.Insert(
            0.0f,
            Tweens::Scale(locked->GetTransform(), 0.0f, ShrinkDuration).OnComplete([lockedRef] {
                if (GameObject* o = lockedRef.Get()) Object::Destroy(o);
            }));
    }
    if (unlocked) {
        unlocked->SetActive(true);
        ::Transform* t = unlocked->GetTransform();
        // The authored scale is the end value of the tween, so it is read before the look is
        // zeroed.
        const glm::vec3 scale = t->LocalScale();
        t->SetLocalScale(glm::vec3(0.0f));
        // Growth spans 0.2 to 0.7 s and overlaps the shrink, which ends at 0.3 s; with both looks
        // present doneAction comes at 0.7 s.
        sequence.Insert(GrowDelay, Tweens::Scale(t, scale, GrowDuration).SetEase(Ease::OutBack));
    }
    sequence.OnComplete(std::move(doneAction));
    return true;
}

bool RisingRootSiteUnlockAnimation::PlayAnimation(std::function<void()> doneAction) {
    if (GameObject* locked = lockedViewRoot.Get()) Object::Destroy(locked);
    if (GameObject* unlocked = unlockedViewRoot.Get()) unlocked->SetActive(true);
    ::Transform* rising = risingRoot.Get();
    if (!rising) return false;
    const glm::vec3 rest = rising->Position();
    // Without a hide point the move runs from rest to rest, yet doneAction still comes after 0.4
    // s.
    if (const ::Transform* hide = hidePoint.Get()) rising->SetPosition(hide->Position());
    Sequence sequence = Tweens::NewSequence();
    sequence.SetTarget(this);
    sequence.Append(Tweens::Move(rising, rest, RiseDuration));
    sequence.OnComplete(std::move(doneAction));
    return true;
}
