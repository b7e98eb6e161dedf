/*
 * Connects the play screen to the game state and its buttons. Show fetches the panel, makes it
 * current, lets it appear and then calls Initialize. Two groups of subscriptions are kept apart:
 * RegisterEvent and UnregisterEvent manage the money counter with the button listeners, while
 * Initialize fills the group for shakes, gift countdowns and the joystick hint. The callbacks
 * capture the screen itself, so both groups have to be cleared before it goes.
 */
#include "game/ui/PlayScreen.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/foundation/MoneyUtils.h"
#include "game/persistence/GameplayData.h"
#include "game/ui/GUIManager.h"
#include "game/ui/JoystickTutorialPanel.h"
#include "game/ui/PopupMap.h"
#include "game/ui/PopupSetting.h"
#include "game/world/GameplayInterfaces.h"

PlayScreen::~PlayScreen() {
    if (instance.Get() == this) instance = nullptr;
}

PlayScreen* PlayScreen::Instance() { return instance.Get(); }

PlayScreen* PlayScreen::Show() {
    auto* screen = GUIManager::PanelOf<PlayScreen>(UI_PANEL::PlayScreen, true);
    if (!screen) return nullptr;
    // Set before OnAppear and Initialize, so code they reach already finds this screen through
    // Instance.
    instance = screen;
    screen->OnAppear(0.0f);
    screen->Initialize();
    return screen;
}

void PlayScreen::Awake() {
    UIPanel::Awake();
    // The rest place has to be taken before the first shake moves the frame; ShakeMoney returns to
    // it each time.
    if (RectTransform* frame = moneyContainerTransform.Get())
        moneyRestPosition = frame->AnchoredPosition;
    if (!moneyLabel)
        Log::Warning("PlayScreen: '" + GetGameObject()->Name() + "' has no money label");
}

void PlayScreen::Initialize() {
    // Emptied first, so a repeated call doesn't leave two subscriptions that would each start a
    // shake.
    screenSubscriptions->Clear();
    IGameplayManager* gameplay = IGameplayManager::Instance();
    Faunel::Data::GameplayData* data = gameplay ? gameplay->Data() : nullptr;
    if (!data) return;
    screenSubscriptions->Add(
        data->InsufficientMoneyObservable().Subscribe([this](Rx::Unit) { ShakeMoney(); }));
    // Each new gift brings its own countdown, so the icon is handed the current one every time
    // this fires.
    screenSubscriptions->Add(data->GiftAvailableObservable().Subscribe([this, data](Rx::Unit) {
        if (::GiftIcon* icon = giftIcon.Get())
            icon->Initialize(data->GiftCountdownTimerObservable());
    }));
    if (!data->HandTutorialShowed) ShowJoystickTutorial(*data);
}

void PlayScreen::ShowJoystickTutorial(Faunel::Data::GameplayData& data) {
    GameObject* prefab = joystickTutorialPanelPrefab.Get();
    if (!prefab) return;
    // The hint goes under the placeholder when one is set, otherwise directly under the screen.
    GameObject* hint = GameObject::Instantiate(
        prefab, joystickTutorialPlaceholder ? joystickTutorialPlaceholder.Get() : GetTransform());
    auto* panel = hint ? hint->GetComponent<JoystickTutorialPanel>() : nullptr;
    if (!panel) {
        Log::Warning("PlayScreen: the joystick hint template has no JoystickTutorialPanel");
        if (hint) Object::Destroy(hint);
        return;
    }
    // The hint may be dismissed after the zone has changed, so the callback keeps plain pointers
    // and compares them with the current ones before use. The registry is compared first: only
    // when it is still the current one is its Data called, and only when that matches is the
    // target written to.
    Faunel::Data::GameplayData* target = &data;
    IGameplayManager* registry = IGameplayManager::Instance();
    panel->SetPanelDismissedAction([registry, target] {
        // The zone's data lives as long as its registry.
        if (IGameplayManager::Instance() == registry && registry && registry->Data() == target)
            target->MarkJoystickTutorialShowed();
    });
}

void PlayScreen::OnDisappear() {
    UIPanel::OnDisappear();
    // The money subscription is in the other group and is not touched here; UnregisterEvent and
    // OnDestroy clear that one.
    screenSubscriptions->Clear();
    if (instance.Get() == this) instance = nullptr;
}

void PlayScreen::OnDestroy() {
    UIPanel::OnDestroy();
    eventSubscriptions->Clear();
    screenSubscriptions->Clear();
    // Shakes are targeted at the money frame and not at the screen, so the frame needs its own
    // Kill below.
    Tweens::Kill(this);
    if (RectTransform* frame = moneyContainerTransform.Get()) Tweens::Kill(frame);
    if (instance.Get() == this) instance = nullptr;
}

void PlayScreen::RegisterEvent() {
    // Makes registering twice harmless: the old listeners and subscriptions go before new ones are
    // added. It comes before the data check, so without game data the screen ends up with nothing
    // registered, buttons included.
    UnregisterEvent();
    IGameplayManager* gameplay = IGameplayManager::Instance();
    Faunel::Data::GameplayData* data = gameplay ? gameplay->Data() : nullptr;
    if (!data) return;
    // The money stream replays its current value, so the counter is right from the first frame.
    eventSubscriptions->Add(data->MoneyObservable().Subscribe([this](int money) {
        if (Text* label = moneyLabel.Get()) MoneyUtils::FormatMoneyInto(*label, money, 2);
    }));
    if (Button* settings = settingButton.Get())
        *settingListener = settings->OnClick.AddListener([] { PopupSetting::Show(); });
    if (Button* map = mapButton.Get())
        *mapListener = map->OnClick.AddListener([] { PopupMap::Show(); });
}

// Cleared, not disposed: the screen registers again when it is shown again.
void PlayScreen::UnregisterEvent() {
    eventSubscriptions->Clear();
    if (Button* settings = settingButton.Get()) settings->OnClick.RemoveListener(*settingListener);
    *settingListener = 0;
    if (Button* map = mapButton.Get()) map->OnClick.RemoveListener(*mapListener);
    *mapListener = 0;
}

void PlayScreen::ShakeMoney() {
    RectTransform* frame = moneyContainerTransform.Get();
    if (!frame) return;
    // The old shake must be stopped before the frame is put back, or it would go on writing
    // positions alongside the new one.
    Tweens::Kill(frame);
    // A shake cut short leaves the frame off its place; the next one starts from the rest place
    // so repeated shakes never walk the counter away.
    frame->AnchoredPosition = moneyRestPosition;
    // The tween's callbacks hold this reference and test it at each step, because the frame may be
    // gone before the shake ends.
    Ref<RectTransform> target = frame;
    Tweens::Shake([target] { return target ? target->AnchoredPosition : glm::vec2(0.0f); },
                  [target](glm::vec2 p) {
                      if (RectTransform* t = target.Get()) t->AnchoredPosition = p;
                  },
                  ShakeDuration, ShakeStrength, ShakeVibrato, ShakeRandomness, true)
        .SetTarget(frame);
}
