#pragma once

#include <functional>

#include "engine/core/Object.h"
#include "engine/input/PointerJoystickSource.h"
#include "engine/runtime/Application.h"
#include "engine/ui/RectTransform.h"

// The floating joystick drawn where a drag starts: a faint ring for its reach and a knob under
// the finger. It lives on its own screen canvas above the game's interface, kept across zone
// loads, and follows the pointer joystick every frame just before drawing.
class JoystickOverlay {
public:
    using ViewSource = std::function<PointerJoystickSource::View()>;
    static constexpr int SortingOrder = 1000;

    JoystickOverlay(Application& app, ViewSource source);
    ~JoystickOverlay();
    JoystickOverlay(const JoystickOverlay&) = delete;
    JoystickOverlay& operator=(const JoystickOverlay&) = delete;

    // Places the pictures from the current view (the render stage calls it).
    void Update();
    bool Visible() const;
    // The two pictures: the joystick's reach and its knob.
    RectTransform* Reach() const { return ring.Get(); }
    RectTransform* Knob() const { return knob.Get(); }

private:
    Application& app;
    ViewSource source;
    Application::HookId hook = 0;
    Ref<GameObject> root;
    Ref<RectTransform> ring;
    Ref<RectTransform> knob;
};
