/*
 * Slides an icon between an idle and a hidden point and holds the action for a press. Show stores
 * the action and slides in; Hide clears it and slides out; a click runs it and then hides. Show
 * and a Hide that takes effect both kill the running slide first, so the latest call decides where
 * the icon ends up.
 */
#include "game/ui/NotificationIcon.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"

void NotificationIcon::Awake() {
    if (Button* button = notificationButton.Get())
        run->clickListener = button->OnClick.AddListener([this] { OnClicked(); });
    else
        Log::Warning("NotificationIcon: '" + GetGameObject()->Name() +
                     "' has no notificationButton; it cannot be pressed");
    // Needed before Hide, which moves the icon through this reference.
    run->iconTransform = GetGameObject()->GetComponent<RectTransform>();
    Hide(true);
}

void NotificationIcon::OnDestroy() {
    // The tween and click callbacks hold a bare this, so both must be gone before the component
    // is.
    Tweens::Kill(this);
    if (Button* button = notificationButton.Get())
        button->OnClick.RemoveListener(run->clickListener);
    run->onClickedAction = nullptr;
}

void NotificationIcon::Show(std::function<void()> onClickedAction) {
    run->onClickedAction = std::move(onClickedAction);
    run->isHidden = false;
    // A hide still under way would otherwise end by switching the graphics off again.
    Tweens::Kill(this);
    SetGraphicsVisible(true);
    SlideTo(idlePoint.Get(), ShowDuration, Ease::OutBack, nullptr);
}

void NotificationIcon::Hide(bool immediate) {
    // Cleared even when the icon is already hidden.
    run->onClickedAction = nullptr;
    if (run->isHidden) return;
    run->isHidden = true;
    Tweens::Kill(this);
    if (immediate) {
        RectTransform* icon = run->iconTransform.Get();
        if (const RectTransform* point = hidePoint.Get(); icon && point)
            icon->AnchoredPosition = point->AnchoredPosition;
        SetGraphicsVisible(false);
        return;
    }
    // The graphics stay on until the slide ends, so the exit is seen.
    SlideTo(hidePoint.Get(), HideDuration, Ease::InBack, [this] { SetGraphicsVisible(false); });
}

// The callback is taken first: it may show the icon again with a new one, which the hide below
// then clears as it would any other.
void NotificationIcon::OnClicked() {
    // A copy, because the action may replace the stored one while it is still running.
    std::function<void()> action = run->onClickedAction;
    if (action) action();
    Hide(false);
}

void NotificationIcon::SlideTo(const RectTransform* point, float duration, Ease ease,
                               std::function<void()> arrived) {
    Ref<RectTransform> icon = run->iconTransform.Get();
    // A missing icon or point counts as arrived, so Hide still switches the graphics off.
    if (!icon || !point) {
        if (arrived) arrived();
        return;
    }
    // Read once; moving the point during the slide does not change where it ends.
    const glm::vec2 to = point->AnchoredPosition;
    Tween slide =
        Tweens::To(
            [icon] { return icon ? glm::vec3(icon->AnchoredPosition, 0.0f) : glm::vec3(0.0f); },
            [icon](glm::vec3 p) {
                if (RectTransform* t = icon.Get()) t->AnchoredPosition = glm::vec2(p);
            },
            glm::vec3(to, 0.0f), duration)
            .SetEase(ease)
            .SetTarget(this);
    if (arrived) slide.OnComplete(std::move(arrived));
}

void NotificationIcon::SetGraphicsVisible(bool visible) {
    if (GameObject* graphics = graphicsRoot.Get()) graphics->SetActive(visible);
}
