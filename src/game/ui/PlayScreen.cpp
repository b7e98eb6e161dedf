#include "game/ui/PlayScreen.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/foundation/MoneyUtils.h"
#include "game/persistence/GameplayData.h"
#include "game/world/GameplayInterfaces.h"

PlayScreen::~PlayScreen() {
    if (instance.Get() == this) instance = nullptr;
}

PlayScreen* PlayScreen::Instance() { return instance.Get(); }

PlayScreen* PlayScreen::Show() {
    if (PlayScreen* current = instance.Get()) return current;
    AssetDatabase* assets = AssetDatabase::Current();
    if (!assets) return nullptr;
    GameObject* object = assets->Instantiate(TemplateName);
    if (!object) {
        Log::Error(std::string("PlayScreen: the template '") + TemplateName +
                   "' could not be built");
        return nullptr;
    }
    PlayScreen* screen = object->GetComponent<PlayScreen>();
    if (!screen) {
        Log::Error(std::string("PlayScreen: the template '") + TemplateName +
                   "' has no PlayScreen");
        Object::Destroy(object);
        return nullptr;
    }
    return screen;
}

void PlayScreen::Awake() {
    instance = this;
    if (RectTransform* frame = moneyContainerTransform.Get())
        moneyRestPosition = frame->AnchoredPosition;
    if (!moneyLabel)
        Log::Warning("PlayScreen: '" + GetGameObject()->Name() + "' has no money label");
}

void PlayScreen::OnEnable() { RegisterEvent(); }

void PlayScreen::OnDisable() { UnregisterEvent(); }

void PlayScreen::OnDestroy() {
    Tweens::Kill(this);
    if (RectTransform* frame = moneyContainerTransform.Get()) Tweens::Kill(frame);
    if (instance.Get() == this) instance = nullptr;
}

void PlayScreen::RegisterEvent() {
    UnregisterEvent();
    IGameplayManager* gameplay = IGameplayManager::Instance();
    Faunel::Data::GameplayData* data = gameplay ? gameplay->Data() : nullptr;
    if (!data) return;
    // The money stream replays its current value, so the counter is right from the first frame.
    eventSubscriptions->Add(data->MoneyObservable().Subscribe([this](int money) {
        if (Text* label = moneyLabel.Get()) MoneyUtils::FormatMoneyInto(*label, money, 2);
    }));
    eventSubscriptions->Add(
        data->InsufficientMoneyObservable().Subscribe([this](Rx::Unit) { ShakeMoney(); }));
}

// Cleared, not disposed: the screen registers again when it is shown again.
void PlayScreen::UnregisterEvent() { eventSubscriptions->Clear(); }

void PlayScreen::ShakeMoney() {
    RectTransform* frame = moneyContainerTransform.Get();
    if (!frame) return;
    Tweens::Kill(frame);
    // A shake cut short leaves the frame off its place; the next one starts from the rest place
    // so repeated shakes never walk the counter away.
    frame->AnchoredPosition = moneyRestPosition;
    Ref<RectTransform> target = frame;
    Tweens::Shake([target] { return target ? target->AnchoredPosition : glm::vec2(0.0f); },
                  [target](glm::vec2 p) {
                      if (RectTransform* t = target.Get()) t->AnchoredPosition = p;
                  },
                  ShakeDuration, ShakeStrength, ShakeVibrato, ShakeRandomness, true)
        .SetTarget(frame);
}
