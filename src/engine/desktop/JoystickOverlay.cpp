/*
 * Draws the pointer joystick as a ring and a knob on a canvas of its own. A hook in the Render
 * stage calls Update, which pulls a fresh view from the source and copies it onto the two
 * elements. The objects belong to the world, so they are held through Refs and checked before use.
 */
#include "engine/desktop/JoystickOverlay.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIComponents.h"
#include "engine/ui/UIScreen.h"

namespace {

RectTransform* Disc(const char* name, Transform* parent, const char* sprite, Color color) {
    RectTransform* rect = UIComponents::CreateElement(name, parent);
    // Equal anchors make SizeDelta the full size and measure positions from the parent's zero
    // corner.
    rect->AnchorMin = rect->AnchorMax = glm::vec2(0.0f);
    Image* image = rect->GetGameObject()->AddComponent<Image>();
    image->SetSprite(sprite);
    image->SetColor(color);
    // Only a picture: the press under it belongs to the joystick, not to the interface.
    image->RaycastTarget = false;
    return rect;
}

}  // namespace

JoystickOverlay::JoystickOverlay(Application& app, ViewSource source)
    : app(app), source(std::move(source)) {
    GameObject* object = GameObject::Create("Joystick");
    Object::DontDestroyOnLoad(object);
    Canvas* canvas = object->AddComponent<Canvas>();
    canvas->SortingOrder = SortingOrder;
    // One canvas unit per pixel, so the view's pixels are positions as they stand.
    canvas->MatchWidthOrHeight = 0.0f;
    root = object;
    ring = Disc("Reach", object->GetTransform(), "Ring", Color{1.0f, 1.0f, 1.0f, 0.45f});
    knob = Disc("Knob", object->GetTransform(), "Circle", Color{1.0f, 1.0f, 1.0f, 0.75f});
    // Stays off until Update sees a visible view.
    object->SetActive(false);
    hook = app.AddHook(
        FrameStage::Render, [this] { Update(); }, -100);
}

JoystickOverlay::~JoystickOverlay() {
    // The hook captures this object, so it must not outlive it.
    app.RemoveHook(hook);
    if (GameObject* object = root.Get()) Object::Destroy(object);
}

bool JoystickOverlay::Visible() const {
    const GameObject* object = root.Get();
    return object && object->ActiveSelf();
}

void JoystickOverlay::Update() {
    GameObject* object = root.Get();
    RectTransform* reach = ring.Get();
    RectTransform* stick = knob.Get();
    if (!object || !reach || !stick) return;
    const PointerJoystickSource::View view = source ? source() : PointerJoystickSource::View{};
    // Switched only on a change, so steady frames cause no activation work.
    if (object->ActiveSelf() != view.Visible) object->SetActive(view.Visible);
    if (!view.Visible) return;
    Canvas* canvas = object->GetComponent<Canvas>();
    // Refreshed each visible frame, so one unit stays one pixel after a resize.
    canvas->ReferenceResolution = UIScreen::Size();
    reach->AnchoredPosition = view.Base;
    // A radius of 50 gives a ring 100 wide and a knob 45 wide.
    reach->SizeDelta = glm::vec2(view.Radius * 2.0f);
    stick->AnchoredPosition = view.Knob;
    stick->SizeDelta = glm::vec2(view.Radius * 0.9f);
}
