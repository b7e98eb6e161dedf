/*
 * Merges what the input sources report into one set of values per frame and serves them to game
 * code. InputSystem::Current finds or creates the system of the running application and hooks its
 * Sample into the platform events stage. Sample stores the merged axes and pointer state, and the
 * getters read those stored values until the next sample. The static Input functions look the
 * system up on each call and fall back to neutral values when no application runs.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/runtime/Application.h"

namespace {

// One input per application. The frame hook owns it, so it goes with its application; this
// list only finds it again.
struct Registration {
    const Application* App;
    // Weak, so that this list does not keep a system alive after its application has dropped the
    // hook.
    std::weak_ptr<InputSystem> System;
};
std::vector<Registration>& Registrations() {
    static std::vector<Registration> list;
    return list;
}

// NaN and infinity read as 0, so a broken value counts as rest and not as a full push.
float Clean(float value) { return std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f; }

}  // namespace

InputSystem* InputSystem::Current() {
    Application* app = Application::Current();
    if (!app) return nullptr;
    auto& list = Registrations();
    // Expired entries go first: a new application could be placed at the address of a destroyed
    // one and would otherwise match its stale entry.
    std::erase_if(list, [](const Registration& r) { return r.System.expired(); });
    for (const auto& r : list)
        if (r.App == app) return r.System.lock().get();
    auto system = std::make_shared<InputSystem>();
    // The lambda's shared pointer is what keeps the system alive once this function returns, and
    // so what keeps the returned raw pointer valid.
    app->AddHook(FrameStage::PlatformEvents, [system] { system->Sample(Time::Seconds()); });
    list.push_back({app, system});
    return system.get();
}

IInputSource* InputSystem::AddSource(std::unique_ptr<IInputSource> source) {
    if (!source) {
        Log::Warning("Input.AddSource: no source given");
        return nullptr;
    }
    // Order matters, since Sample takes the pointer from the first source that has one. The
    // returned pointer is a handle for RemoveSource; ownership stays with this list.
    sources.push_back(std::move(source));
    return sources.back().get();
}

// Destroys the source, so the caller's pointer is dead afterwards. It must not run from inside a
// source's Sample, because the sampling loop is walking this vector.
void InputSystem::RemoveSource(const IInputSource* source) {
    std::erase_if(sources, [source](const auto& s) { return s.get() == source; });
}

void InputSystem::Sample(double gameTime) {
    InputState merged;
    bool pointerTaken = false;
    for (const auto& source : sources) {
        InputState state;
        source->Sample(gameTime, state);
        const float h = Clean(state.Horizontal);
        const float v = Clean(state.Vertical);
        // Axes are merged separately: sources reporting (0.8, 0.1) and (-0.5, -0.6) give (0.8,
        // -0.6).
        if (std::abs(h) > std::abs(merged.Horizontal)) merged.Horizontal = h;
        if (std::abs(v) > std::abs(merged.Vertical)) merged.Vertical = v;
        merged.StickEngaged = merged.StickEngaged || state.StickEngaged;
        merged.BackPressed = merged.BackPressed || state.BackPressed;
        if (!pointerTaken && state.HasPointer) {
            pointerTaken = true;
            merged.HasPointer = true;
            merged.PointerPosition = state.PointerPosition;
            merged.PointerHeld = state.PointerHeld;
            merged.PointerPressed = state.PointerPressed;
            merged.PointerReleased = state.PointerReleased;
        }
    }
    // A release lasts until a sample in which no source is engaged. This comes before the axes are
    // set, so they are usable again in that same sample.
    if (released && !merged.StickEngaged) released = false;
    const bool usable = visible && !released;
    horizontal = usable ? merged.Horizontal : 0.0f;
    vertical = usable ? merged.Vertical : 0.0f;
    // A tap that starts and ends between two samples leaves PointerHeld false in both; the pressed
    // and released flags still report down and up, both in this frame.
    pointerDown = (merged.PointerHeld && !previousHeld) || merged.PointerPressed;
    pointerUp = (!merged.PointerHeld && previousHeld) || merged.PointerReleased;
    previousHeld = merged.PointerHeld;
    current = merged;
}

float InputSystem::GetAxis(std::string_view name) {
    if (name == "Horizontal") return horizontal;
    if (name == "Vertical") return vertical;
    // insert reports true only for a name not yet in the set, which limits the warning to once per
    // name.
    if (warnedAxes.insert(std::string(name)).second)
        Log::Warning("Input.GetAxis: there is no axis '" + std::string(name) +
                     "' (there are \"Horizontal\" and \"Vertical\"); it reads 0");
    return 0.0f;
}

// Zeroing the axes here makes the release count for the rest of the current frame; the flag
// carries it into later samples.
void InputSystem::ReleaseJoystick() {
    released = true;
    horizontal = vertical = 0.0f;
}

void InputSystem::SetJoystickVisible(bool value) {
    visible = value;
    if (!visible) horizontal = vertical = 0.0f;
}

float Input::GetAxis(std::string_view name) {
    InputSystem* input = InputSystem::Current();
    return input ? input->GetAxis(name) : 0.0f;
}

bool Input::HasPointer() {
    InputSystem* input = InputSystem::Current();
    return input && input->HasPointer();
}

glm::vec2 Input::PointerPosition() {
    InputSystem* input = InputSystem::Current();
    return input ? input->PointerPosition() : glm::vec2(0.0f);
}

bool Input::BackPressed() {
    const InputSystem* input = InputSystem::Current();
    return input && input->BackPressed();
}

bool Input::PointerDown() {
    InputSystem* input = InputSystem::Current();
    return input && input->PointerDown();
}

bool Input::PointerHeld() {
    InputSystem* input = InputSystem::Current();
    return input && input->PointerHeld();
}

bool Input::PointerUp() {
    InputSystem* input = InputSystem::Current();
    return input && input->PointerUp();
}

void Input::ReleaseJoystick() {
    if (InputSystem* input = InputSystem::Current()) input->ReleaseJoystick();
}

void Input::SetJoystickVisible(bool visible) {
    if (InputSystem* input = InputSystem::Current()) input->SetJoystickVisible(visible);
}

// Without an application this reads true, matching a new system's default.
bool Input::IsJoystickVisible() {
    InputSystem* input = InputSystem::Current();
    return !input || input->IsJoystickVisible();
}

// With no application, the source passed in is destroyed on return.
IInputSource* Input::AddSource(std::unique_ptr<IInputSource> source) {
    InputSystem* input = InputSystem::Current();
    if (!input) {
        Log::Error("Input.AddSource: no application is running");
        return nullptr;
    }
    return input->AddSource(std::move(source));
}

void Input::RemoveSource(const IInputSource* source) {
    if (InputSystem* input = InputSystem::Current()) input->RemoveSource(source);
}
