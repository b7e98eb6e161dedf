#pragma once

#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "game/foundation/TbMonobehavior.h"
#include "game/ui/UILabel.h"
#include "game/ui/UISprite.h"

// One entry of a list of things with a count (a reward, a pile of items): the thing's icon by
// its code name, and the count as money is written. Interaction is the button that picks it.
class UIItem final : public TbMonobehavior {
public:
    Ref<UISprite> ItemIcon;
    Ref<UILabel> QuantityLb;
    Ref<Button> Interaction;
    std::string CodeName;
    int ItemIndex = 0;
    bool PixelPerfect = false;

    UIItem() = default;
    UIItem(const UIItem&) = default;

    void Init(std::string_view codeName, int quantity);

    template <class A>
    void Describe(A& a) {
        a("ItemIcon", ItemIcon);
        a("QuantityLb", QuantityLb);
        a("Interaction", Interaction);
        a("CodeName", CodeName);
        a("ItemIndex", ItemIndex);
        a("PixelPerfect", PixelPerfect);
    }
};
