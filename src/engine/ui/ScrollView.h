#pragma once

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

class RectTransform;

// A viewport (this object's rectangle, which also clips what the pointer can hit inside it) over
// a larger Content rectangle. The content offset is how far the content has scrolled: x to the
// right, y downwards, each clamped to [0, content size - viewport size] on the axes that scroll.
// Setting it moves the content's anchored position to (-x, y) from where it was authored.
//
// A press on the view that no widget inside it takes drags the content with the pointer.
class ScrollView final : public Selectable {
public:
    Ref<RectTransform> Content;
    bool Horizontal = false;
    bool Vertical = true;
    // The normalized position, each time the offset actually moves.
    UIEvent<glm::vec2> OnValueChanged;

    glm::vec2 ContentOffset() const { return offset; }
    void SetContentOffset(glm::vec2 value);
    void ScrollBy(glm::vec2 delta) { SetContentOffset(offset + delta); }
    // The largest offset on each axis (0 on an axis that does not scroll).
    glm::vec2 MaxOffset() const;
    // Offset over MaxOffset per axis, 0 where nothing can scroll.
    glm::vec2 NormalizedPosition() const;

    void Awake() override;
    void OnPointerDown(glm::vec2 screenPoint) override;
    void OnPointerDrag(glm::vec2 screenPoint) override;

    template <class A>
    void Describe(A& a) {
        a("content", Content);
        a("horizontal", Horizontal);
        a("vertical", Vertical);
    }

private:
    glm::vec2 offset{0.0f};
    glm::vec2 contentOrigin{0.0f};
    bool originKnown = false;
    glm::vec2 pressPoint{0.0f};
    glm::vec2 offsetAtPress{0.0f};
};
