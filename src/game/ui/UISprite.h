#pragma once

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"

// Shows pictures of one sprite atlas by their short names: the atlas "icons" and the name
// "item_money" draw the sprite "icons/item_money".
class UISprite final : public Component {
public:
    std::string Atlas;

    UISprite() = default;
    UISprite(const UISprite&) = default;

    Image* GetImage() const { return image.Get(); }
    // Nothing happens unless both the image and the atlas are set.
    void SetSprite(std::string_view spriteName);
    // Sizes the image to the picture its sprite is drawn from.
    void MakePixelPerfect();

    template <class A>
    void Describe(A& a) {
        a("Atlas", Atlas);
        a("image", image);
    }

private:
    Ref<Image> image;
};
