#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"

// The hint a new player sees on the play screen: press anywhere and drag to walk. The first press
// of the pointer dismisses it for good: the dismissed action runs once, the hint fades out and
// goes.
class JoystickTutorialPanel final : public Component {
public:
    static constexpr float FadeDuration = 0.5f;

    JoystickTutorialPanel() = default;
    JoystickTutorialPanel(const JoystickTutorialPanel&) = default;

    void SetPanelDismissedAction(std::function<void()> action) {
        run->panelDismissedAction = std::move(action);
    }
    bool IsDismissing() const { return run->isDismissing; }

    void Update() override;
    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        a("canvasGroup", canvasGroup);
    }

private:
    Ref<CanvasGroup> canvasGroup;

    struct Runtime {
        bool isDismissing = false;
        std::function<void()> panelDismissedAction;
    };
    PerInstance<Runtime> run;
};
