#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/rx/Disposable.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/NotificationIcon.h"

// The heads-up display over the zone: for now the money counter, which follows the gameplay
// money and shakes when something could not be paid for, and the notification icon. One instance at
// a time, made from the "ui/PlayScreen" template when the zone starts and gone with the zone's
// scene.
class PlayScreen final : public Component {
public:
    static constexpr const char* TemplateName = "ui/PlayScreen";
    static constexpr float ShakeDuration = 0.5f;
    static constexpr float ShakeStrength = 10.0f;
    static constexpr int ShakeVibrato = 10;
    static constexpr float ShakeRandomness = 90.0f;

    PlayScreen() = default;
    PlayScreen(const PlayScreen&) = default;
    ~PlayScreen() override;

    // The current screen, or null.
    static PlayScreen* Instance();
    // The current screen, made from its template when there is none; null (with one log line)
    // when the template cannot be built, and quietly null when no assets are loaded.
    static PlayScreen* Show();

    RectTransform* MoneyContainer() const { return moneyContainerTransform.Get(); }
    Text* MoneyLabel() const { return moneyLabel.Get(); }
    ::NotificationIcon* NotificationIcon() const { return notificationIcon.Get(); }
    // Shakes the money frame; a shake already running starts again from the frame's rest place.
    void ShakeMoney();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        a("moneyContainerTransform", moneyContainerTransform);
        a("moneyLabel", moneyLabel);
        a("notificationIcon", notificationIcon);
    }

private:
    void RegisterEvent();
    void UnregisterEvent();

    Ref<RectTransform> moneyContainerTransform;
    Ref<Text> moneyLabel;
    Ref<::NotificationIcon> notificationIcon;
    PerInstance<Rx::CompositeDisposable> eventSubscriptions;
    glm::vec2 moneyRestPosition{0.0f};  // where the money frame stands, taken when the screen wakes
    static inline Ref<PlayScreen> instance;
};
