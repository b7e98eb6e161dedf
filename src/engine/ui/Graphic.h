#pragma once

#include <cstdint>

#include "engine/core/Color.h"
#include "engine/core/Component.h"

class RectTransform;

// Something drawn in an interface rectangle: the base of images and text. RaycastTarget decides
// whether the pointer can hit it; the renderer compares Version() to know what changed.
class Graphic : public Component {
public:
    bool RaycastTarget = true;

    const Color& GetColor() const { return color; }
    void SetColor(const Color& value) {
        if (color == value) return;
        color = value;
        MarkChanged();
    }
    // The colour's alpha times the alpha of the canvas groups above.
    float EffectiveAlpha() const;
    RectTransform* GetRectTransform() const;
    uint32_t Version() const { return version; }

protected:
    Graphic() = default;
    Graphic(const Graphic&) = default;
    void MarkChanged() { ++version; }

    Color color = Color::White();

private:
    uint32_t version = 0;
};
