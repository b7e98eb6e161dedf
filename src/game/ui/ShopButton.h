#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/json/JsonTraits.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"

class GameObject;

// The buy buttons of the shop panels: one look per kind of offer (pay money, watch a reward
// offer, short of money, ...), of which exactly the current kind's is shown, and any number of
// clickable areas that all report the same click.
class ShopButton final : public Component {
public:
    enum class ShopButtonType : int32_t {
        BuyWithGold = 0,
        BuyWithGem = 1,
        BuyWithMoney = 2,
        BuyByWatchingAds = 3,
        Acquired = 4,
        InUse = 5,
        Use = 6,
        Free = 7,
        InsufficientMoney = 8,
    };

    struct ButtonVisualEntry {
        ShopButtonType ButtonType = ShopButtonType::BuyWithMoney;
        Ref<GameObject> VisualObject;

        template <class A>
        void Describe(A& a) {
            a("ButtonType", ButtonType);
            a("VisualObject", VisualObject);
        }
    };

    ShopButton() = default;
    ShopButton(const ShopButton&) = default;

    // Raised by every button of `buttons`, with this shop button.
    UIEvent<ShopButton*> ButtonClicked;

    ShopButtonType ButtonType() const { return buttonType; }
    void SetButtonType(ShopButtonType type);
    // Written with the money formatter; nothing without a price text.
    void SetPriceInMoney(int value);
    Text* PriceText() const { return priceInMoneyText.Get(); }
    Button* ClickArea(size_t index = 0) const {
        return index < buttons.size() ? buttons[index].Get() : nullptr;
    }

    void Awake() override;
    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        a("buttonVisualEntries", buttonVisualEntries);
        a("buttons", buttons);
        a("priceInMoneyText", priceInMoneyText);
        a("buttonType", buttonType);
    }

private:
    std::vector<ButtonVisualEntry> buttonVisualEntries;
    std::vector<Ref<Button>> buttons;
    Ref<Text> priceInMoneyText;
    ShopButtonType buttonType = ShopButtonType::BuyWithMoney;
};

template <>
struct Json::EnumNames<ShopButton::ShopButtonType> {
    using T = ShopButton::ShopButtonType;
    static constexpr Json::EnumEntry<T> Entries[] = {{T::BuyWithGold, "BuyWithGold"},
                                                     {T::BuyWithGem, "BuyWithGem"},
                                                     {T::BuyWithMoney, "BuyWithMoney"},
                                                     {T::BuyByWatchingAds, "BuyByWatchingAds"},
                                                     {T::Acquired, "Acquired"},
                                                     {T::InUse, "InUse"},
                                                     {T::Use, "Use"},
                                                     {T::Free, "Free"},
                                                     {T::InsufficientMoney, "InsufficientMoney"}};
};
