/*
 * Shows a sprite by its name within the atlas and can size the image to it; without an image or an
 * atlas name SetSprite changes nothing.
 */
#include "game/ui/UISprite.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIResources.h"

void UISprite::SetSprite(std::string_view spriteName) {
    Image* target = image.Get();
    if (!target || Atlas.empty()) return;
    // Atlas "ui" and name "coin" ask for "ui/coin".
    target->SetSprite(Atlas + "/" + std::string(spriteName));
}

void UISprite::MakePixelPerfect() {
    Image* target = image.Get();
    if (!target) return;
    RectTransform* rect = target->GetRectTransform();
    glm::ivec2 size(0);
    // The rect is tested first, and a sprite without a native size leaves the current size alone.
    if (!rect || !UISprites::NativeSize(target->Sprite(), size)) {
        Log::Warning("UISprite::MakePixelPerfect: '" + target->GetGameObject()->Name() +
                     (rect ? "' shows no sprite" : "' has no RectTransform") + "; size kept");
        return;
    }
    // Whatever the anchors, the size is their span plus SizeDelta.
    rect->SizeDelta += glm::vec2(size) - rect->LocalRect().Size();
}
