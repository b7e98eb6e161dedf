/*
 * Takes a panel through appearing and closing. OnAppear resets the root and group, starts the
 * entry tween, then the optional close timer, the subscriptions and the sound. Close runs
 * OnDisappear, starts the exit tween or hides at once, and then informs the panel manager; with an
 * exit tween, its completion does the hiding, so the object stays active while it leaves.
 * UIPopupPanel wraps the same steps with its close buttons and the shared popup flag.
 */
#include "game/ui/UIPanel.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIScreen.h"
#include "game/animation/IAnimationPlayer.h"
#include "game/services/SoundPlayer.h"
#include "game/ui/GUIManager.h"
#include "game/world/GameplayInterfaces.h"

namespace {

constexpr int32_t CloseState = IAnimationPlayer::ParameterId("Close");

}  // namespace

void UIPanel::Awake() {
    // Without authored ones the panel moves its own node and fades its own group.
    if (!Root) Root = GetComponent<::RectTransform>();
    if (!RootGraphic) RootGraphic = GetComponent<CanvasGroup>();
}

// The timer and the tweens on root and group are held outside the panel, so they are ended here
// rather than left to run on after it.
void UIPanel::OnDestroy() {
    CancelScheduledClose();
    if (::Transform* root = RootTransform()) Tweens::Kill(root);
    if (CanvasGroup* group = RootGraphic.Get()) Tweens::Kill(group);
}

GUIManager* UIPanel::Gui() const { return GUIManager::DirectInstance(); }

::Transform* UIPanel::RootTransform() const { return Root ? Root->GetTransform() : GetTransform(); }

// Without a canvas above the panel the distance falls back to UIScreen::Size(), so the slides
// still have a length.
glm::vec2 UIPanel::ScreenSize() const {
    const Canvas* canvas = GetGameObject()->GetComponentInParent<Canvas>();
    const Canvas* root = canvas ? canvas->RootCanvas() : nullptr;
    return root ? root->Size() : UIScreen::Size();
}

void UIPanel::OnAppear(float dismissTimer) {
    ::Transform* root = RootTransform();
    if (CanvasGroup* group = RootGraphic.Get()) {
        group->SetAlpha(1.0f);
        Tweens::Kill(group);
    }
    root->SetLocalScale(glm::vec3(1.0f));
    // Killed here rather than left to the Complete in AnimateIn: completing an exit tween that is
    // still running would call its finish and hide the panel that is just appearing.
    Tweens::Kill(root);
    run->isInited = true;
    AnimateIn();
    if (dismissTimer > 0.0f) ScheduleClose(dismissTimer);
    RegisterEvent();
    SoundPlayer::Instance().Shot(typeOpenSound);
}

void UIPanel::AnimateIn() {
    ::Transform* root = RootTransform();
    Tweens::Complete(root);
    const glm::vec2 screen = ScreenSize();
    // The completion may fire after the panel is gone, so it holds a Ref and looks the panel up
    // then instead of capturing this.
    Ref<UIPanel> self = this;
    auto finish = [self] {
        if (UIPanel* panel = self.Get()) panel->OnAnimInComplete();
    };
    // Places the root at the offset and tweens it to the local origin. On a canvas 1920 high,
    // FROM_TOP starts at y = 1920 and ends at 0. The offset is applied at once, so the panel waits
    // off screen during delayAnimIn.
    auto moveFrom = [&](glm::vec3 offset, bool alongY) {
        root->SetLocalPosition(offset);
        Tween move = alongY ? Tweens::MoveLocalY(root, 0.0f, animInTime)
                            : Tweens::MoveLocal(root, glm::vec3(0.0f), animInTime);
        move.SetDelay(delayAnimIn).SetUpdate(unscaleTime).OnComplete(finish);
    };
    switch (animIn) {
        case ANIM_IN::FROM_TOP:
            moveFrom({0.0f, screen.y, 0.0f}, true);
            if (CanvasGroup* group = RootGraphic.Get()) {
                group->SetAlpha(0.0f);
                // Carries no completion, since the move already reports it. With animInTime 0.5
                // the fade takes 0.375 s and ends before the move does.
                Tweens::Fade(group, 1.0f, FadeInShare * animInTime)
                    .SetDelay(delayAnimIn)
                    .SetUpdate(unscaleTime);
            }
            break;
        case ANIM_IN::FROM_LEFT:
            moveFrom({-screen.x, 0.0f, 0.0f}, false);
            break;
        case ANIM_IN::FROM_RIGHT:
            moveFrom({screen.x, 0.0f, 0.0f}, false);
            break;
        case ANIM_IN::FROM_BOT:
            moveFrom({0.0f, -screen.y, 0.0f}, true);
            break;
        case ANIM_IN::FADE_ALPHA:
            if (CanvasGroup* group = RootGraphic.Get()) {
                group->SetAlpha(0.0f);
                Tweens::Fade(group, 1.0f, animInTime)
                    .SetDelay(delayAnimIn)
                    .SetUpdate(unscaleTime)
                    .OnComplete(finish);
            }
            break;
        case ANIM_IN::FROM_SCALE:
            root->SetLocalScale(glm::vec3(SmallScale));
            Tweens::Scale(root, 1.0f, animInTime)
                .SetDelay(delayAnimIn)
                .SetUpdate(unscaleTime)
                .OnComplete(finish);
            break;
        // No tween runs, so OnAnimInComplete is not called and AnimInCompleted emits nothing.
        case ANIM_IN::NONE:
            break;
    }
}

void UIPanel::OnAnimInComplete() { run->animInCompleted.OnNext(); }

void UIPanel::OnDisappear() {
    UnregisterEvent();
    run->isInited = false;
}

void UIPanel::Close(bool dismiss) {
    // Subscriptions are dropped before the exit starts. With an exit tween, Dismiss and
    // CheckPopupQueue below run while the panel is still moving out, so a queued popup need not
    // wait for the animation.
    OnDisappear();
    CloseImmediately();
    GUIManager* gui = Gui();
    if (dismiss && gui) gui->Dismiss(this);
    if (gui) gui->CheckPopupQueue();
}

void UIPanel::CloseImmediately() {
    if (animOut != ANIM_OUT::NONE) {
        AnimateOut();
        return;
    }
    CancelScheduledClose();
    Hide();
}

void UIPanel::AnimateOut() {
    ::Transform* root = RootTransform();
    // An entry tween still running jumps to its end first, which also fires its completion, so the
    // exit starts from the resting place.
    Tweens::Complete(root);
    const glm::vec2 screen = ScreenSize();
    Ref<UIPanel> self = this;
    auto finish = [self] {
        if (UIPanel* panel = self.Get()) panel->OnAnimOutComplete();
    };
    switch (animOut) {
        case ANIM_OUT::TO_TOP:
        case ANIM_OUT::TO_BOT:
            // The target is a local position, not a step from the present one: on a canvas 1920
            // high, TO_TOP ends at y = 480 and TO_BOT at y = -480.
            Tweens::MoveLocalY(
                root, (animOut == ANIM_OUT::TO_TOP ? OutShift : -OutShift) * screen.y, animOutTime)
                .SetUpdate(unscaleTime)
                .OnComplete(finish);
            break;
        case ANIM_OUT::TO_LEFT:
        case ANIM_OUT::TO_RIGHT: {
            // Starts from the current position so that only x changes; y and z keep their values.
            glm::vec3 to = root->LocalPosition();
            to.x = (animOut == ANIM_OUT::TO_LEFT ? -OutShift : OutShift) * screen.x;
            Tweens::MoveLocal(root, to, animOutTime).SetUpdate(unscaleTime).OnComplete(finish);
            break;
        }
        case ANIM_OUT::FADE_ALPHA:
            if (CanvasGroup* group = RootGraphic.Get())
                Tweens::Fade(group, 0.0f, animOutTime).SetUpdate(unscaleTime).OnComplete(finish);
            break;
        case ANIM_OUT::TO_SCALE:
            Tweens::Scale(root, SmallScale, animOutTime).OnComplete(finish);
            break;
        case ANIM_OUT::NONE:
            break;
    }
}

void UIPanel::OnAnimOutComplete() {
    // Subscribers hear of the end while the object is still active; hiding comes last.
    run->animOutCompleted.OnNext();
    CancelScheduledClose();
    Hide();
}

void UIPanel::Hide() { GetGameObject()->SetActive(false); }

void UIPanel::ScheduleClose(float timer) {
    // Keeps at most one timer per panel: a new schedule replaces the one pending.
    CancelScheduledClose();
    Ref<UIPanel> self = this;
    run->closeTween = Tweens::DelayedCall(
        timer,
        [self] {
            if (UIPanel* panel = self.Get()) {
                // Cleared before Close, which can reach CancelScheduledClose and would otherwise
                // kill the tween whose callback is running. Close is the virtual one, so a popup
                // goes through its own override.
                panel->run->closeTween = Tween();
                panel->Close();
            }
        },
        unscaleTime);
    run->closeTween.SetTarget(this);
}

void UIPanel::CancelScheduledClose() {
    run->closeTween.Kill();
    run->closeTween = Tween();
}

void UIPanel::GoBack() {
    if (GUIManager* gui = Gui()) gui->GoBackLastScreen();
}

void UIPopupPanel::OnAppear(float dismissTimer) {
    // Read before the base call, which sets the flag: a second OnAppear without an OnDisappear
    // between them would otherwise add every close listener again.
    const bool wired = IsInited();
    UIPanel::OnAppear(dismissTimer);
    if (!wired) {
        Ref<UIPopupPanel> self = this;
        for (const Ref<Button>& close : closeButtons)
            if (Button* button = close.Get())
                closeListeners->push_back(button->OnClick.AddListener([self] {
                    SoundPlayer::Instance().Shot(TYPE_SOUND::BUTTON);
                    if (UIPopupPanel* popup = self.Get()) popup->Close();
                }));
    }
    if (IGameplayManager* registry = IGameplayManager::Instance()) registry->SetPopupShowing(true);
}

void UIPopupPanel::OnDisappear() {
    UIPanel::OnDisappear();
    UnwireCloseButtons();
    // Another popup may still be open beneath this one (a gift over a panel): the flag stays up
    // until the last one goes.
    bool othersOpen = false;
    // Close calls OnDisappear before Dismiss, so this popup may still be listed and has to be
    // skipped. A listed popup whose object is inactive does not hold the flag up either.
    if (const GUIManager* gui = Gui())
        for (const Ref<UIPanel>& popup : gui->ShowingPopups())
            if (const UIPanel* other = popup.Get();
                other && other != this && other->GetGameObject()->ActiveInHierarchy())
                othersOpen = true;
    if (IGameplayManager* registry = IGameplayManager::Instance())
        registry->SetPopupShowing(othersOpen);
}

void UIPopupPanel::OnDestroy() {
    UIPanel::OnDestroy();
    UnwireCloseButtons();
}

void UIPopupPanel::UnwireCloseButtons() {
    std::vector<UIEvent<>::ListenerId>& listeners = *closeListeners;
    for (size_t i = 0; i < listeners.size() && i < closeButtons.size(); ++i)
        if (Button* button = closeButtons[i].Get()) button->OnClick.RemoveListener(listeners[i]);
    // Emptied so that a second call, such as OnDestroy after OnDisappear, has nothing left to
    // remove.
    listeners.clear();
}

Button* UIPopupPanel::CloseButton(size_t index) const {
    return index < closeButtons.size() ? closeButtons[index].Get() : nullptr;
}

void UIPopupPanel::Close() {
    GameObject* body = popupBody ? popupBody.Get() : GetGameObject();
    // The trigger is set before the base Close, which switches the object off at once when animOut
    // is NONE.
    if (auto* player = body->GetComponent<IAnimationPlayer>()) player->SetTrigger(CloseState);
    UIPanel::Close(true);
}
