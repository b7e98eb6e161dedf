#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

// The bubble over a head or a cage: one icon, optionally with a question mark over it, faded in
// and out as a whole. Visitors show where they are heading and how they feel; an enclosure shows
// the food its animals wait for.
class ThoughtBubbleController final : public Component {
public:
    enum class EmoteType : int32_t { Happy = 0, Love = 1, Angry = 2, Poo = 3 };

    static constexpr float FadeDuration = 1.0f;

    ThoughtBubbleController() = default;
    ThoughtBubbleController(const ThoughtBubbleController&) = default;

    bool IsVisible() const { return run->isVisible; }
    // The sprite now in the icon image; empty without one.
    const std::string& CurrentIcon() const;
    bool IsQuestionMarkShown() const;

    // Fades the bubble in or out over a second; asking for what it already is does nothing.
    void SetVisibility(bool visible);
    void SetVisibilityImmediate(bool visible);
    void SetIcon(const std::string& icon, bool showQuestionMark);
    void SetEmoteIcon(EmoteType type);

    void Awake() override;
    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        a("bubbleCanvasGroup", bubbleCanvasGroup);
        a("thoughtIcon", thoughtIcon);
        a("emoteIcons", emoteIcons);
        a("questionMarkIcon", questionMarkIcon);
    }

private:
    // What fades and switches off: the canvas group's object, else this one.
    GameObject* BubbleObject() const;

    Ref<CanvasGroup> bubbleCanvasGroup;
    Ref<Image> thoughtIcon;
    // Sprite names indexed by EmoteType.
    std::vector<std::string> emoteIcons;
    Ref<GameObject> questionMarkIcon;

    struct Runtime {
        bool isVisible = false;
    };
    PerInstance<Runtime> run;
};
