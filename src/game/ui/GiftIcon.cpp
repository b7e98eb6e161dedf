/*
 * Shows a countdown on a label and opens the gift popup when the countdown completes or the icon
 * is tapped. Awake wires the button and Initialize subscribes to a timer. Disabling the icon drops
 * that subscription, so Initialize must be called again before the label follows a timer once
 * more.
 */
#include "game/ui/GiftIcon.h"

#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/persistence/GameplayData.h"
#include "game/ui/PopupGift.h"
#include "game/world/GameplayInterfaces.h"

// Negative times read "00:00". Minutes wrap at 60, so the text is five characters and fits the
// buffer with its terminator.
std::string GiftIcon::CountdownText(int seconds) {
    if (seconds < 0) seconds = 0;
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", (seconds / 60) % 60, seconds % 60);
    return text;
}

void GiftIcon::Awake() {
    if (Button* button = iconButton.Get()) {
        button->OnClick.RemoveAllListeners();
        Ref<GiftIcon> self = this;
        button->OnClick.AddListener([self] {
            if (GiftIcon* icon = self.Get()) icon->OnClick();
        });
    }
}

void GiftIcon::Initialize(const Rx::Observable<int>& giftTimer) {
    // Dropped first, or two countdowns would write to the same label in turn.
    timerSubscription->Dispose();
    Ref<GiftIcon> self = this;
    *timerSubscription = giftTimer.Subscribe(
        [self](int seconds) {
            GiftIcon* icon = self.Get();
            if (Text* label = icon ? icon->countdownLabel.Get() : nullptr)
                label->SetText(CountdownText(seconds));
        },
        [self] {
            if (GiftIcon* icon = self.Get())
                if (RectTransform* gift = icon->giftIconRectTransform.Get()) {
                    // Finishes a punch still running, so the new one does not start from a scale
                    // caught mid-swing.
                    Tweens::Complete(gift->GetTransform());
                    Tweens::PunchScale(gift->GetTransform(), glm::vec3(0.25f), 0.6f, 8);
                }
            PopupGift::Show(false);
        });
}

void GiftIcon::OnClick() {
    IGameplayManager* registry = IGameplayManager::Instance();
    // With no manager or no data the claimed check is skipped and the popup opens.
    const Faunel::Data::GameplayData* data = registry ? registry->Data() : nullptr;
    // While a claimed gift is still on its way the popup has nothing to show.
    if (data && data->GiftClaimed) return;
    PopupGift::Show(true);
}

void GiftIcon::OnDisable() { timerSubscription->Dispose(); }

void GiftIcon::OnDestroy() {
    timerSubscription->Dispose();
    if (RectTransform* gift = giftIconRectTransform.Get()) Tweens::Kill(gift->GetTransform());
}
