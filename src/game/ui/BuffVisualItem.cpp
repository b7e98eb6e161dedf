/*
 * Shows a buff's offer and countdown and passes the player's tap to the buff. The container
 * empties the type's slot, instantiates the template and initializes the item, which is then
 * linked to its buff through RegisterBuffInstance. A tap applies that instance, directly or by way
 * of the reward offer; the face changes only when OnStartApply is called, and OnUpdate then
 * refreshes the time left. The instance is held weakly, so taps do nothing once the buff is gone.
 */
#include "game/ui/BuffVisualItem.h"

#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/routine/RoutineRunner.h"
#include "engine/tween/Tweens.h"
#include "game/services/AdManager.h"
#include "game/services/AnalyticManager.h"

namespace {

// Whole seconds, never negative: a countdown shows the second it is in.
int WholeSeconds(float seconds) {
    // Written as a negated comparison so that NaN also gives 0 instead of reaching the cast.
    if (!(seconds > 0.0f)) return 0;
    return static_cast<int>(std::floor(seconds));
}

RectTransform* RectOf(GameObject* object) {
    return object ? object->GetComponent<RectTransform>() : nullptr;
}

}  // namespace

std::string BuffVisualItem::HumanizeDuration(float seconds) {
    const int total = WholeSeconds(seconds);
    // For 90.7 seconds the total is 90, so m is 1 and s is 30, and the text reads "1m 30s".
    const int m = total / 60 % 60;
    const int s = total % 60;
    if (s != 0) return std::to_string(m) + "m " + std::to_string(s) + "s";
    return std::to_string(m) + (m > 1 ? " mins" : " min");
}

std::string BuffVisualItem::CountdownText(float seconds) {
    const int total = WholeSeconds(seconds);
    // Both parts stay below 60, so the text takes five characters and its terminator. 3725 seconds
    // gives "02:05", the hour being dropped.
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", total / 60 % 60, total % 60);
    return text;
}

void BuffVisualItem::Awake() {
    if (Button* button = useButton.Get())
        run->useListener = button->OnClick.AddListener([this] { OnUseClicked(); });
    else
        Log::Warning("BuffVisualItem: '" + GetGameObject()->Name() +
                     "' has no useButton; the buff cannot be taken");
    // Has to be recorded before SetAppliedLayer first runs, since that moves the layer to this
    // position and would otherwise put it at zero.
    if (RectTransform* idle = RectOf(idleLayer.Get()))
        run->idleRestPosition = idle->AnchoredPosition;
}

void BuffVisualItem::OnDestroy() {
    // The listener captures a bare this, so it must not outlive the component.
    if (Button* button = useButton.Get()) button->OnClick.RemoveListener(run->useListener);
    run->shakeRoutine.Stop();
    if (RectTransform* idle = RectOf(idleLayer.Get())) Tweens::Kill(idle);
    run->buffInstance.reset();
}

void BuffVisualItem::Initialize(const BuffConfig& buffConfig, bool isFree) {
    run->buffType = buffConfig.Type;
    if (Text* text = durationText.Get()) text->SetText(HumanizeDuration(buffConfig.Duration));
    SetAppliedLayer(false);
    SetFreeState(isFree);
}

void BuffVisualItem::RegisterBuffInstance(std::weak_ptr<IBuffInstance> buffInstance) {
    run->buffInstance = std::move(buffInstance);
}

void BuffVisualItem::SetFreeState(bool isFree) {
    run->isFree = isFree;
    if (GameObject* ads = adsIcon.Get()) ads->SetActive(!isFree);
    if (GameObject* dot = redDotIcon.Get()) dot->SetActive(isFree);
}

void BuffVisualItem::OnStartApply() { SetAppliedLayer(true); }

void BuffVisualItem::OnUpdate(float remainingTime) {
    if (Text* label = remainingTimeLabel.Get()) label->SetText(CountdownText(remainingTime));
}

void BuffVisualItem::Remove() {
    if (run->removed) return;
    // The object stays until the frame ends; the flag makes it ignore taps and drop out of ItemOf
    // at once.
    run->removed = true;
    run->buffInstance.reset();
    Object::Destroy(GetGameObject());
}

// The reward offer is granted before it returns, so the buff starts inside this tap.
void BuffVisualItem::OnUseClicked() {
    if (run->applied || run->removed) return;
    std::shared_ptr<IBuffInstance> instance = run->buffInstance.lock();
    if (!instance) return;
    if (run->isFree) {
        instance->Apply();
        return;
    }
    // The reward callback uses only its own copies of the type and the shared pointer. The buff is
    // thus kept alive for the callback, which does not depend on this item still existing.
    const BuffType type = run->buffType;
    AdManager::Instance().ShowAdsReward(
        [instance, type](int) {
            AnalyticManager::LogEvent("use_buff", "buff_type", EnumToString(type));
            instance->Apply();
        },
        "UseBuff");
}

void BuffVisualItem::SetAppliedLayer(bool applied) {
    run->applied = applied;
    if (GameObject* idle = idleLayer.Get()) idle->SetActive(!applied);
    if (GameObject* face = appliedLayer.Get()) face->SetActive(applied);
    run->shakeRoutine.Stop();
    if (RectTransform* idle = RectOf(idleLayer.Get())) {
        // The order matters: the shake is completed first so that it no longer writes to the
        // layer, and only then is the layer put back at rest.
        Tweens::Complete(idle);
        idle->AnchoredPosition = run->idleRestPosition;
    }
    if (!applied) run->shakeRoutine = Routines::Start(this, IdleShake());
}

Routine BuffVisualItem::IdleShake() {
    for (;;) {
        // The wait comes first, so a new offer stays still for one interval. With the default of
        // 10 seconds, shakes start about 10.8 seconds apart.
        co_await WaitForSeconds(idleShakeInterval);
        Ref<RectTransform> idle = RectOf(idleLayer.Get());
        if (!idle) co_return;
        Tweens::Shake([idle] { return idle ? idle->AnchoredPosition : glm::vec2(0.0f); },
                      [idle](glm::vec2 p) {
                          if (RectTransform* t = idle.Get()) t->AnchoredPosition = p;
                      },
                      ShakeDuration, ShakeStrength, ShakeVibrato, ShakeRandomness, true)
            .SetTarget(idle.Get());
        // Waiting out the shake keeps two from overlapping on the same layer, however short the
        // interval is.
        co_await WaitForSeconds(ShakeDuration);
    }
}

void BuffVisualItemContainer::Awake() {
    for (const Ref<::Transform>& slot : buffItemSlots) EmptySlot(slot.Get());
}

::Transform* BuffVisualItemContainer::SlotOf(BuffType type) const {
    const auto index = static_cast<size_t>(type);
    return index < buffItemSlots.size() ? buffItemSlots[index].Get() : nullptr;
}

void BuffVisualItemContainer::EmptySlot(::Transform* slot) {
    if (!slot) return;
    // Destruction is deferred to the end of the frame, so the child list does not change under
    // this loop.
    for (::Transform* child : slot->Children()) Object::Destroy(child->GetGameObject());
}

IBuffVisual* BuffVisualItemContainer::SpawnBuff(const BuffConfig& config, bool isFree) {
    const auto index = static_cast<size_t>(config.Type);
    ::Transform* slot = SlotOf(config.Type);
    GameObject* prefab =
        index < buffVisualItemPrefabs.size() ? buffVisualItemPrefabs[index].Get() : nullptr;
    // Checked before the slot is emptied, so a type with no slot or template leaves the present
    // icon in place.
    if (!slot || !prefab) {
        Log::Warning("BuffVisualItemContainer: no slot or template for buff type " +
                     std::string(EnumToString(config.Type)) + "; its offer is not shown");
        return nullptr;
    }
    EmptySlot(slot);
    GameObject* icon = GameObject::Instantiate(prefab, slot);
    auto* item = icon ? icon->GetComponent<BuffVisualItem>() : nullptr;
    if (!item) {
        Log::Warning("BuffVisualItemContainer: the template of buff type " +
                     std::string(EnumToString(config.Type)) + " has no BuffVisualItem");
        if (icon) Object::Destroy(icon);
        return nullptr;
    }
    // The item has no buff instance yet; until the caller registers one, taps on it do nothing.
    item->Initialize(config, isFree);
    return item;
}

// EmptySlot destroys a replaced icon without marking it removed, so it is the newest-first order
// that passes over it. The IsRemoved test passes over an icon taken away by its own Remove.
BuffVisualItem* BuffVisualItemContainer::ItemOf(BuffType type) const {
    ::Transform* slot = SlotOf(type);
    if (!slot) return nullptr;
    // Icons replaced this frame are still there until the frame ends; the newest is last.
    for (auto it = slot->Children().rbegin(); it != slot->Children().rend(); ++it)
        if (auto* item = (*it)->GetGameObject()->GetComponent<BuffVisualItem>())
            if (!item->IsRemoved()) return item;
    return nullptr;
}
