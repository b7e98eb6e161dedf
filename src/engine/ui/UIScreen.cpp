/*
 * Keeps the last positive screen size, refusing any other.
 */
#include "engine/ui/UIScreen.h"

#include <string>

#include "engine/core/Log.h"

void UIScreen::SetSize(glm::vec2 pixels) {
    // Written as negated comparisons so that NaN is refused too.
    if (!(pixels.x > 0.0f) || !(pixels.y > 0.0f)) {
        Log::Warning("UIScreen::SetSize: ignored a screen of " + std::to_string(pixels.x) + " x " +
                     std::to_string(pixels.y) + " pixels");
        return;
    }
    size = pixels;
}
