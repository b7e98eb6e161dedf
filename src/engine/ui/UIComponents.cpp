/*
 * Hands the interface's component types to the registry in one call, and builds an element as a
 * new object with a RectTransform, leaving the caller to add the graphic or widget it needs.
 */
#include "engine/ui/UIComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

void RegisterUIComponents() {
    ComponentRegistry::Register<Canvas, RectTransform, Image, Text, Button, Slider, Toggle,
                                ScrollView, CanvasGroup>();
}

namespace UIComponents {

RectTransform* CreateElement(const char* name, Transform* parent) {
    return GameObject::Create(name, parent)->AddComponent<RectTransform>();
}

}  // namespace UIComponents
