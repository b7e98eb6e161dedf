#pragma once

#include <glm/glm.hpp>

#include "engine/assets/AssetRefs.h"
#include "engine/core/Object.h"
#include "engine/rx/Disposable.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/GiftIcon.h"
#include "game/ui/NotificationIcon.h"
#include "game/ui/UIPanel.h"

namespace Faunel::Data {
class GameplayData;
}

// The heads-up display over the zone: for now the money counter, which follows the gameplay
// money and shakes when something could not be paid for, the gift icon and the notification
// icon. A screen of
// the panel manager, built anew each time a zone starts and current while shown.
class PlayScreen final : public UIPanel {
public:
    static constexpr float ShakeDuration = 0.5f;
    static constexpr float ShakeStrength = 10.0f;
    static constexpr int ShakeVibrato = 10;
    static constexpr float ShakeRandomness = 90.0f;

    PlayScreen() = default;
    PlayScreen(const PlayScreen&) = default;
    ~PlayScreen() override;

    UI_PANEL GetID() const override { return UI_PANEL::PlayScreen; }

    // The screen while it is shown, or null.
    static PlayScreen* Instance();
    // Builds the screen anew through the panel manager and shows it; null (with one log line)
    // without a panel manager that has its template.
    static PlayScreen* Show();

    RectTransform* MoneyContainer() const { return moneyContainerTransform.Get(); }
    Text* MoneyLabel() const { return moneyLabel.Get(); }
    ::NotificationIcon* NotificationIcon() const { return notificationIcon.Get(); }
    Button* SettingButton() const { return settingButton.Get(); }
    Button* MapButton() const { return mapButton.Get(); }
    ::GiftIcon* GiftIcon() const { return giftIcon.Get(); }
    // Shakes the money frame; a shake already running starts again from the frame's rest place.
    void ShakeMoney();

    void Awake() override;
    void OnDisappear() override;
    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        UIPanel::Describe(a);
        a("moneyContainerTransform", moneyContainerTransform);
        a("moneyLabel", moneyLabel);
        a("notificationIcon", notificationIcon);
        a("settingButton", settingButton);
        a("mapButton", mapButton);
        a("giftIcon", giftIcon);
        a("joystickTutorialPlaceholder", joystickTutorialPlaceholder);
        a("joystickTutorialPanelPrefab", joystickTutorialPanelPrefab);
    }

protected:
    void RegisterEvent() override;
    void UnregisterEvent() override;

private:
    // What the screen follows from its showing until it goes: the shakes, each new gift
    // countdown (the gift icon follows it); and the joystick hint
    // for a player who has not walked yet.
    void Initialize();
    void ShowJoystickTutorial(Faunel::Data::GameplayData& data);

    Ref<RectTransform> moneyContainerTransform;
    Ref<Text> moneyLabel;
    Ref<::NotificationIcon> notificationIcon;
    Ref<Button> settingButton;
    Ref<Button> mapButton;
    Ref<::GiftIcon> giftIcon;
    Ref<::Transform> joystickTutorialPlaceholder;
    TemplateRef joystickTutorialPanelPrefab;
    PerInstance<UIEvent<>::ListenerId> settingListener;
    PerInstance<UIEvent<>::ListenerId> mapListener;
    PerInstance<Rx::CompositeDisposable> eventSubscriptions;
    PerInstance<Rx::CompositeDisposable> screenSubscriptions;
    glm::vec2 moneyRestPosition{0.0f};  // where the money frame stands, taken when the screen wakes
    static inline Ref<PlayScreen> instance;
};
