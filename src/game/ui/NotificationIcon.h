#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEvent.h"
#include "game/world/GameplayInterfaces.h"

// The icon at the edge of the play screen that slides in to announce something waiting (the
// ATM's paid offer). Pressing it runs the announcer's callback and slides it out again. The idle
// and hide points are siblings of the icon with the same anchors: the icon takes their anchored
// positions.
class NotificationIcon final : public Component, public INotificationIcon {
public:
    static constexpr float ShowDuration = 0.5f;
    static constexpr float HideDuration = 0.4f;

    NotificationIcon() = default;
    NotificationIcon(const NotificationIcon&) = default;

    void Show(std::function<void()> onClickedAction) override;
    void Hide(bool immediate) override;
    bool IsHidden() const { return run->isHidden; }
    Button* NotificationButton() const { return notificationButton.Get(); }

    void Awake() override;
    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        a("graphicsRoot", graphicsRoot);
        a("notificationButton", notificationButton);
        a("idlePoint", idlePoint);
        a("hidePoint", hidePoint);
    }

private:
    void OnClicked();
    // Slides the icon to `point` and then runs `arrived` (when given).
    void SlideTo(const RectTransform* point, float duration, Ease ease,
                 std::function<void()> arrived);
    void SetGraphicsVisible(bool visible);

    Ref<GameObject> graphicsRoot;
    Ref<Button> notificationButton;
    Ref<RectTransform> idlePoint;
    Ref<RectTransform> hidePoint;

    struct Runtime {
        Ref<RectTransform> iconTransform;
        std::function<void()> onClickedAction;
        bool isHidden = false;
        UIEvent<>::ListenerId clickListener = 0;
    };
    PerInstance<Runtime> run;
};
