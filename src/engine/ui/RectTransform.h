#pragma once

#include <array>
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/UIRect.h"

class Canvas;

// Where an interface element sits inside its parent's rectangle. The anchors are fractions of the
// parent rectangle (min = max pins a point, min < max stretches); the pivot is the fraction of the
// element's own rectangle that sits at the anchor point moved by AnchoredPosition; SizeDelta is
// the size added to the anchors' span. On top of that the object's Transform local position
// (x, y) moves the pivot and its local scale (x, y) scales around it, so the transform tweens of
// panels move and scale interface elements too. Rotation is left out of the layout and of hit
// testing; a screen element is only drawn turned about its pivot.
//
// Rectangles are in the units of the root canvas, y up, origin at its bottom-left corner.
class RectTransform final : public Component {
public:
    glm::vec2 AnchorMin{0.5f, 0.5f};
    glm::vec2 AnchorMax{0.5f, 0.5f};
    glm::vec2 Pivot{0.5f, 0.5f};
    glm::vec2 AnchoredPosition{0.0f};
    glm::vec2 SizeDelta{100.0f, 100.0f};

    // Fills the parent rectangle.
    void Stretch() {
        AnchorMin = glm::vec2(0.0f);
        AnchorMax = glm::vec2(1.0f);
        SizeDelta = glm::vec2(0.0f);
        AnchoredPosition = glm::vec2(0.0f);
    }

    // The rectangle in the element's own frame (origin at the pivot, before scaling).
    UIRect LocalRect() const;
    // The rectangle in root-canvas units.
    UIRect CanvasRect() const;
    // For screen-space canvases: the rectangle in screen pixels. World-space elements give their
    // canvas rectangle; use WorldCorners for them.
    UIRect ScreenRect() const;
    // Corners in world space (bottom-left, top-left, top-right, bottom-right) for elements of
    // world-space canvases; for screen-space ones, the screen rectangle at z = 0.
    std::array<glm::vec3, 4> WorldCorners() const;
    // The root canvas above (or on) this element; null when there is none.
    Canvas* RootCanvas() const;

    template <class A>
    void Describe(A& a) {
        a("anchorMin", AnchorMin);
        a("anchorMax", AnchorMax);
        a("pivot", Pivot);
        a("anchoredPosition", AnchoredPosition);
        a("sizeDelta", SizeDelta);
    }
};

// Maps an element's own frame into root-canvas units: canvas = Origin + Scale * local.
struct UIFrame {
    glm::vec2 Origin{0.0f};
    glm::vec2 Scale{1.0f};
    glm::vec2 Apply(glm::vec2 local) const { return Origin + Scale * local; }
    UIRect Apply(const UIRect& local) const {
        const glm::vec2 a = Apply(local.Min), b = Apply(local.Max);
        return {glm::min(a, b), glm::max(a, b)};
    }
};

namespace UILayout {
// The frame and own rectangle of any node of an interface tree: a root canvas, a RectTransform,
// or a plain object (which takes its parent's rectangle, moved by its local position and scaled
// by its local scale about the parent's pivot). `root` receives the root canvas
// (null when the node is under none: it is then laid out on the whole screen).
void Resolve(const Transform* node, UIFrame& frame, UIRect& localRect, Canvas** root);
}  // namespace UILayout
