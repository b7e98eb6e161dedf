/*
 * Joins several clickable areas into one ButtonClicked event and shows the visuals of the current
 * offer kind. Awake wires the areas and applies the stored kind; OnDestroy empties the events on
 * both sides. Listeners receive the shop button itself, so they can read its kind.
 */
#include "game/ui/ShopButton.h"

#include "engine/core/GameObject.h"
#include "game/foundation/MoneyUtils.h"

void ShopButton::Awake() {
    // A copied button may carry listeners meant for the original's owner.
    Ref<ShopButton> self = this;
    for (const Ref<Button>& area : buttons) {
        Button* button = area.Get();
        if (!button) continue;
        button->OnClick.RemoveAllListeners();
        button->OnClick.AddListener([self] {
            if (ShopButton* shop = self.Get()) shop->ButtonClicked.Invoke(shop);
        });
    }
    SetButtonType(buttonType);
}

void ShopButton::OnDestroy() {
    ButtonClicked.RemoveAllListeners();
    for (const Ref<Button>& area : buttons)
        if (Button* button = area.Get()) button->OnClick.RemoveAllListeners();
}

void ShopButton::SetButtonType(ShopButtonType type) {
    buttonType = type;
    // Entries of the same kind are shown together; a kind without an entry leaves all visuals
    // hidden.
    for (const ButtonVisualEntry& entry : buttonVisualEntries)
        if (GameObject* visual = entry.VisualObject.Get())
            visual->SetActive(entry.ButtonType == type);
}

void ShopButton::SetPriceInMoney(int value) {
    if (Text* price = priceInMoneyText.Get()) MoneyUtils::FormatMoneyInto(*price, value, 2);
}
