/*
 * Shows and hides a bubble by fading its canvas group and switching its object on and off, and
 * sets the icon and question mark independently of that. The visible flag holds the requested
 * state, not the current alpha, and the fades carry this component as their target so that a new
 * request can kill the old one first.
 */
#include "game/zoo/ThoughtBubbleController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"

namespace {
// CurrentIcon returns a reference, so its fallback needs a lifetime beyond the call.
const std::string NoIcon;
}

const std::string& ThoughtBubbleController::CurrentIcon() const {
    const Image* icon = thoughtIcon.Get();
    return icon ? icon->Sprite() : NoIcon;
}

bool ThoughtBubbleController::IsQuestionMarkShown() const {
    const GameObject* mark = questionMarkIcon.Get();
    return mark && mark->ActiveSelf();
}

GameObject* ThoughtBubbleController::BubbleObject() const {
    if (CanvasGroup* group = bubbleCanvasGroup.Get()) return group->GetGameObject();
    return GetGameObject();
}

void ThoughtBubbleController::Awake() {
    if (!bubbleCanvasGroup)
        Log::Warning("ThoughtBubbleController: '" + GetGameObject()->Name() +
                     "' has no bubbleCanvasGroup; it shows and hides without fading");
    SetVisibilityImmediate(false);
    if (GameObject* mark = questionMarkIcon.Get()) mark->SetActive(false);
}

void ThoughtBubbleController::SetVisibility(bool visible) {
    if (run->isVisible == visible) return;
    run->isVisible = visible;
    // Without this, an unfinished fade-out would complete later and switch off a bubble that has
    // been shown again.
    Tweens::Kill(this);
    GameObject* bubble = BubbleObject();
    CanvasGroup* group = bubbleCanvasGroup.Get();
    if (visible) {
        bubble->SetActive(true);
        if (group) Tweens::Fade(group, 1.0f, FadeDuration).SetTarget(this);
        return;
    }
    if (!group || bubble == GetGameObject()) {
        // Nothing to fade, or the fade would switch this component off with the bubble.
        if (bubble != GetGameObject()) bubble->SetActive(false);
        if (group) group->SetAlpha(0.0f);
        return;
    }
    // The bubble may be destroyed before the fade ends, so the completion looks it up through a
    // Ref.
    Ref<GameObject> target = bubble;
    Tweens::Fade(group, 0.0f, FadeDuration).SetTarget(this).OnComplete([target] {
        if (GameObject* o = target.Get()) o->SetActive(false);
    });
}

// Does not skip an unchanged value, unlike SetVisibility: Awake relies on it to hide the bubble
// although the flag already starts false.
void ThoughtBubbleController::SetVisibilityImmediate(bool visible) {
    Tweens::Kill(this);
    run->isVisible = visible;
    GameObject* bubble = BubbleObject();
    if (bubble != GetGameObject()) bubble->SetActive(visible);
    if (CanvasGroup* group = bubbleCanvasGroup.Get()) group->SetAlpha(visible ? 1.0f : 0.0f);
}

void ThoughtBubbleController::SetIcon(const std::string& icon, bool showQuestionMark) {
    if (Image* image = thoughtIcon.Get()) image->SetSprite(icon);
    if (GameObject* mark = questionMarkIcon.Get()) mark->SetActive(showQuestionMark);
}

void ThoughtBubbleController::SetEmoteIcon(EmoteType type) {
    const auto index = static_cast<size_t>(type);
    // A negative value wraps to a huge index and is refused here too; the previous icon then
    // stays.
    if (index >= emoteIcons.size()) {
        Log::Warning("ThoughtBubbleController: '" + GetGameObject()->Name() +
                     "' has no emote icon for emote " + std::to_string(static_cast<int>(type)));
        return;
    }
    SetIcon(emoteIcons[index], false);
}

void ThoughtBubbleController::OnDestroy() { Tweens::Kill(this); }
