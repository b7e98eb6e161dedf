/*
 * Works out afresh, on each call, whether a widget may respond.
 */
#include "engine/ui/Selectable.h"

#include "engine/ui/CanvasGroup.h"

bool Selectable::IsInteractable() const {
    return Interactable && IsActiveAndEnabled() && CanvasGroup::InteractionAllowed(GetTransform());
}
