#include "game/items/Item.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/routine/RoutineRunner.h"
#include "engine/tween/Tweens.h"
#include "game/items/PoolHelper.h"

namespace {

constexpr float VanishDuration = 0.5f;
constexpr float SwellAtPeak = 0.1f;

glm::quat Nlerp(const glm::quat& from, glm::quat to, float t) {
    // The shorter way round, as a normalised linear blend.
    if (glm::dot(from, to) < 0.0f) to = -to;
    glm::quat blended = from * (1.0f - t) + to * t;
    const float length = glm::length(blended);
    return length > 0.0f ? blended / length : to;
}

}  // namespace

::Transform* Item::ItemTransform() const {
    if (!run->itemTransform) run->itemTransform = GetTransform();
    return run->itemTransform.Get();
}

void Item::Awake() {
    run->itemTransform = GetTransform();
    run->restScale = run->itemTransform->LocalScale();
}

void Item::OnDisable() {
    // A vanish or move tween left running would finish on the item's next life in the pool.
    Tweens::Kill(ItemTransform());
    if (!run->vanishing) return;
    // Whoever asked for the vanish has already let go of the item: it left its container and was
    // counted as gone. Restoring it would leave an item no container knows of, and a pooled one
    // would never go back to its pool, so the interrupted vanish ends the item as the finished
    // one would. It ends on the next frame, since the switch-off may be the item's own
    // destruction, inside which handing it to the pool would park a dying object there.
    run->vanishing = false;
    run->interruptedVanishEnd.Start(this, EndAfterInterruptedVanish());
}

Routine Item::EndAfterInterruptedVanish() {
    co_await NextFrame{};
    DestroyItemCore();
}

void Item::OnSpawned() { ItemTransform()->SetLocalScale(run->restScale); }

void Item::OnDespawned() {
    // The pool is taking the item back, which is all an interrupted vanish had left to do.
    run->vanishing = false;
    run->interruptedVanishEnd.Stop();
}

void Item::SetParentTransform(::Transform* parent, bool resetItemTransform) {
    ::Transform* t = ItemTransform();
    t->SetParent(parent, true);
    if (resetItemTransform) {
        t->SetLocalPosition(glm::vec3(0.0f));
        t->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
}

void Item::SetVisibility(bool visible) { GetGameObject()->SetActive(visible); }

void Item::DestroyItem(bool useVanishAnimation) {
    if (!useVanishAnimation) {
        DestroyItemCore();
        return;
    }
    run->vanishing = true;
    Tweens::Scale(ItemTransform(), 0.0f, VanishDuration).OnComplete([this] {
        run->vanishing = false;
        DestroyItemCore();
    });
}

void Item::DestroyItemCore() {
    run->vanishing = false;
    run->interruptedVanishEnd.Stop();
    StopMove();
    if (isPooled) {
        PoolHelper::Despawn2(GetGameObject(), PoolName::Item, true);
    } else {
        Object::Destroy(GetGameObject());
    }
}

void Item::StopMove() {
    ++run->moveGeneration;
    run->moveRoutine.Stop();
}

void Item::MoveToFixed(const glm::vec3& targetPosition, const glm::quat& targetRotation,
                       const ItemMoveOption& moveOption, DoneAction doneAction) {
    StopMove();
    ItemMoveOption option = moveOption;
    if (!IsActiveAndEnabled())
        option = ItemMoveOption{.DontReparent = option.DontReparent,
                                .DestroyAfterMove = option.DestroyAfterMove};
    StartMove(MoveToFixedRoutine(targetPosition, targetRotation, option, std::move(doneAction),
                                 run->moveGeneration));
}

void Item::MoveTo(::Transform* targetTransform, const ItemMoveOption& moveOption,
                  DoneAction doneAction) {
    if (!targetTransform) {
        Log::Warning("Item.MoveTo: '" + GetGameObject()->Name() + "' was given no target");
        return;
    }
    StopMove();
    ItemMoveOption option = moveOption;
    if (!IsActiveAndEnabled()) option = ItemMoveOption{.DestroyAfterMove = option.DestroyAfterMove};
    StartMove(MoveToRoutine(targetTransform, option, std::move(doneAction), run->moveGeneration));
}

void Item::StartMove(Routine routine) {
    // A switched-off item cannot host an engine routine; its move was made instant above, so
    // the scheduler runs it to the end before returning.
    if (IsActiveAndEnabled()) {
        run->moveRoutine = Routines::Start(this, std::move(routine));
    } else {
        run->moveRoutine = RoutineScheduler::Run(this, std::move(routine));
    }
}

void Item::StepPose(const glm::vec3& start, const glm::quat& startRotation, const glm::vec3& target,
                    const glm::quat& targetRotation, float t, const ItemMoveOption& option) {
    const float arc = 4.0f * (t - t * t);
    glm::vec3 position = start + (target - start) * t;
    if (option.Jump) position.y += arc * option.JumpHeight;
    ::Transform* tr = ItemTransform();
    tr->SetPositionAndRotation(position, Nlerp(startRotation, targetRotation, t));
    tr->SetLocalScale(glm::vec3(1.0f + SwellAtPeak * arc));
}

Routine Item::MoveToFixedRoutine(glm::vec3 targetPosition, glm::quat targetRotation,
                                 ItemMoveOption option, DoneAction doneAction,
                                 uint32_t generation) {
    if (option.Delay > 0.0f) co_await WaitForSeconds(option.Delay);
    ::Transform* tr = ItemTransform();
    if (option.Duration > 0.0f) {
        if (option.Jump && option.JumpHeight <= 0.0f)
            option.JumpHeight = ItemMoveOption::DefaultJumpHeight;
        if (!option.DontReparent) tr->SetParent(nullptr, true);
        const glm::vec3 start = tr->Position();
        const glm::quat startRotation = tr->Rotation();
        const double end = Time::Seconds() + option.Duration;
        while (Time::Seconds() < end) {
            const float t = 1.0f - static_cast<float>((end - Time::Seconds()) / option.Duration);
            StepPose(start, startRotation, targetPosition, targetRotation, t, option);
            co_await NextFrame{};
        }
    }
    tr->SetPositionAndRotation(targetPosition, targetRotation);
    tr->SetLocalScale(glm::vec3(1.0f));
    Land(option, doneAction, generation);
}

Routine Item::MoveToRoutine(Ref<::Transform> target, ItemMoveOption option, DoneAction doneAction,
                            uint32_t generation) {
    if (option.Delay > 0.0f) co_await WaitForSeconds(option.Delay);
    ::Transform* tr = ItemTransform();
    // Where the target was last seen, should it be destroyed against the rules mid-flight.
    glm::vec3 lastPosition = target ? target->Position() : tr->Position();
    glm::quat lastRotation = target ? target->Rotation() : tr->Rotation();
    if (option.Duration > 0.0f) {
        if (option.Jump && option.JumpHeight <= 0.0f)
            option.JumpHeight = ItemMoveOption::DefaultJumpHeight;
        tr->SetParent(nullptr, true);
        const glm::vec3 start = tr->Position();
        const glm::quat startRotation = tr->Rotation();
        const double end = Time::Seconds() + option.Duration;
        while (Time::Seconds() < end) {
            if (::Transform* live = target.Get()) {
                lastPosition = live->Position();
                lastRotation = live->Rotation();
            }
            const float t = 1.0f - static_cast<float>((end - Time::Seconds()) / option.Duration);
            StepPose(start, startRotation, lastPosition, lastRotation, t, option);
            co_await NextFrame{};
        }
    }
    if (::Transform* live = target.Get()) {
        tr->SetParent(live, false);
        tr->SetLocalPosition(glm::vec3(0.0f));
        tr->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    } else {
        Log::Warning("Item.MoveTo: the target of '" + GetGameObject()->Name() +
                     "' was destroyed before it landed");
        tr->SetPositionAndRotation(lastPosition, lastRotation);
    }
    tr->SetLocalScale(glm::vec3(1.0f));
    Land(option, doneAction, generation);
}

void Item::Land(const ItemMoveOption& option, const DoneAction& doneAction, uint32_t generation) {
    if (doneAction) doneAction();
    // A done action that started another move or ended the item already decided what happens.
    if (option.DestroyAfterMove && generation == run->moveGeneration) DestroyItemCore();
}
