/*
 * Waits for the first pointer press, runs the dismissed action, then fades the hint out and
 * destroys it.
 */
#include "game/ui/JoystickTutorialPanel.h"

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/tween/Tweens.h"

void JoystickTutorialPanel::Update() {
    if (run->isDismissing || !Input::PointerDown()) return;
    // Set before the action runs, so presses during the fade change nothing.
    run->isDismissing = true;
    if (std::function<void()> action = std::move(run->panelDismissedAction)) action();
    Ref<GameObject> self = GetGameObject();
    CanvasGroup* group = canvasGroup ? canvasGroup.Get() : GetComponent<CanvasGroup>();
    // With no group to fade, the hint goes at once.
    if (!group) {
        Object::Destroy(GetGameObject());
        return;
    }
    Tweens::Fade(group, 0.0f, FadeDuration)
        .SetEase(Ease::Linear)
        .SetTarget(this)
        .OnComplete([self] {
            if (GameObject* hint = self.Get()) Object::Destroy(hint);
        });
}

void JoystickTutorialPanel::OnDestroy() { Tweens::Kill(this); }
