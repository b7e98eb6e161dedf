/*
 * Writes a code name and a count into the entry's icon and label, where present.
 */
#include "game/ui/UIItem.h"

#include "game/foundation/MoneyUtils.h"

void UIItem::Init(std::string_view codeName, int quantity) {
    CodeName = codeName;
    if (UILabel* label = QuantityLb.Get()) label->SetText(MoneyUtils::FormatMoney(quantity, 2));
    if (UISprite* icon = ItemIcon.Get()) {
        icon->SetSprite(codeName);
        // Comes after SetSprite because the size follows the sprite shown.
        if (PixelPerfect) icon->MakePixelPerfect();
    }
}
