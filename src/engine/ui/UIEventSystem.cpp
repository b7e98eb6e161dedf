/*
 * Follows one press at a time: the widget found by walking up from the topmost graphic is kept
 * until the release, and drags go to it wherever the pointer is.
 */
#include "engine/ui/UIEventSystem.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIHitTest.h"

namespace {
Selectable* WidgetAbove(Graphic* hit) {
    if (!hit) return nullptr;
    for (Transform* t = hit->GetTransform(); t; t = t->Parent()) {
        std::vector<Selectable*> widgets;
        t->GetGameObject()->GetComponents(widgets);
        for (Selectable* s : widgets)
            if (s->Enabled()) return s;
    }
    return nullptr;
}
}  // namespace

bool UIEventSystem::PointerDown(glm::vec2 screenPoint) {
    // A press still open here never got its release; it is ended as outside, so it does not count
    // as a click.
    if (Selectable* previous = pressed.Get()) previous->OnPointerUp(screenPoint, false);
    pressed = nullptr;
    Graphic* hit = UIHitTest::Topmost(screenPoint);
    if (!hit) return false;
    Selectable* widget = WidgetAbove(hit);
    if (widget && widget->IsInteractable()) {
        pressed = widget;
        widget->OnPointerDown(screenPoint);
    }
    return true;
}

void UIEventSystem::PointerDrag(glm::vec2 screenPoint) {
    if (Selectable* widget = pressed.Get()) widget->OnPointerDrag(screenPoint);
}

void UIEventSystem::PointerUp(glm::vec2 screenPoint) {
    Selectable* widget = pressed.Get();
    // Cleared first, so listeners run by the release find no press under way.
    pressed = nullptr;
    if (!widget) return;
    const bool inside = WidgetAbove(UIHitTest::Topmost(screenPoint)) == widget;
    widget->OnPointerUp(screenPoint, inside);
}

void UIEventSystem::Process(bool down, bool held, bool up, glm::vec2 screenPoint) {
    if (down) PointerDown(screenPoint);
    // The frame of the press sends no drag, but a press and release in one frame both arrive, in
    // that order.
    if (held && !down) PointerDrag(screenPoint);
    if (up) PointerUp(screenPoint);
}
