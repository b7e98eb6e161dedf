/*
 * Opens the player management popup with a click sound, and connects the attention dot to the
 * state that tells whether an upgrade can be bought.
 */
#include "game/ui/PlayerUpgradeButton.h"

#include "engine/core/GameObject.h"
#include "game/persistence/GameplayData.h"
#include "game/services/SoundPlayer.h"
#include "game/ui/PopupPlayerManage.h"
#include "game/world/GameplayInterfaces.h"

Button* PlayerUpgradeButton::ClickArea() const {
    return button ? button.Get() : GetGameObject()->GetComponent<Button>();
}

void PlayerUpgradeButton::Awake() {
    if (Button* area = ClickArea())
        *clickListener = area->OnClick.AddListener([] {
            SoundPlayer::Instance().Shot(TYPE_SOUND::BUTTON);
            PopupPlayerManage::Show();
        });
}

void PlayerUpgradeButton::Start() {
    IGameplayManager* manager = IGameplayManager::Instance();
    Faunel::Data::GameplayData* data = manager ? manager->Data() : nullptr;
    // Without a dot, a manager or its data nothing is connected, and the dot stays as it was.
    if (AttentionDot* dot = attentionDot.Get(); dot && data)
        dot->Initialize(data->PlayerUpgradePurchasableStateObservable());
}

void PlayerUpgradeButton::OnDestroy() {
    // ClickArea picks the button by the same rule as in Awake, so the listener is removed from the
    // button it was added to.
    if (Button* area = ClickArea()) area->OnClick.RemoveListener(*clickListener);
    *clickListener = 0;
}
