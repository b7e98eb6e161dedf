/*
 * Turns SDL controller events into one joystick value for the input system. HandleEvent keeps a
 * record per pad, keyed by SDL's instance id, and Sample later works from those records without
 * asking SDL again. A record can come from a device-added event, which also opens the controller,
 * or from a motion event alone, and then it has no handle to close. If the subsystem did not
 * start, HandleEvent and Sample both return at once.
 */
#include "engine/input/GamepadInputSource.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace {

float AxisValue(Sint16 raw) { return std::max(-1.0f, static_cast<float>(raw) / 32767.0f); }

bool StartControllers(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) return true;
    error = SDL_GetError();
    return false;
}

}  // namespace

GamepadInputSource::GamepadInputSource() : GamepadInputSource(Options{}) {}

GamepadInputSource::GamepadInputSource(Options opts) : options(std::move(opts)) {
    // NaN would pass through the clamp below, so it is replaced first. The 0.95 ceiling keeps 1 -
    // DeadZone, the divisor in ApplyDeadZone, from reaching zero.
    if (!std::isfinite(options.DeadZone)) options.DeadZone = 0.0f;
    options.DeadZone = std::clamp(options.DeadZone, 0.0f, 0.95f);
    const bool ownStart = !options.StartSubsystem;
    std::string error;
    available = ownStart ? StartControllers(error) : options.StartSubsystem(error);
    // The destructor quits the subsystem only if it was started here; one started by an injected
    // StartSubsystem is left running. SDL counts starts, so a quit has to match a start that
    // succeeded.
    ownsSubsystem = available && ownStart;
    if (!available)
        Log::Warning("Gamepad: game controllers are not available (" +
                     (error.empty() ? std::string("no reason given") : error) +
                     "); playing without them");
}

GamepadInputSource::~GamepadInputSource() {
    // After SDL has shut the subsystem down the handles are gone already.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        for (Pad& pad : pads)
            if (pad.Controller) SDL_GameControllerClose(pad.Controller);
    pads.clear();
    if (ownsSubsystem) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// The result points into the vector's storage, so adding or removing a pad invalidates it.
GamepadInputSource::Pad* GamepadInputSource::Find(int32_t instanceId) {
    for (Pad& pad : pads)
        if (pad.InstanceId == instanceId) return &pad;
    return nullptr;
}

GamepadInputSource::Pad& GamepadInputSource::FindOrAdd(int32_t instanceId) {
    if (Pad* pad = Find(instanceId)) return *pad;
    Pad pad;
    pad.InstanceId = instanceId;
    pads.push_back(pad);
    return pads.back();
}

// An added event carries a device index, while the later events carry an instance id, so the id is
// looked up first and the record is stored under it.
void GamepadInputSource::Open(int deviceIndex) {
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (instance < 0) {
        Log::Warning("Gamepad: controller " + std::to_string(deviceIndex) +
                     " went away before it could be opened");
        return;
    }
    if (Pad* known = Find(instance); known && known->Controller) return;  // reported twice
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        Log::Warning("Gamepad: cannot open controller " + std::to_string(deviceIndex) + ": " +
                     SDL_GetError());
        return;
    }
    // If a motion event came first, its record gains the handle here and keeps the stick and
    // button state it already has.
    FindOrAdd(instance).Controller = controller;
    const char* name = SDL_GameControllerName(controller);
    Log::Info(std::string("Gamepad: connected ") + (name ? name : "a controller"));
}

void GamepadInputSource::Remove(int32_t instanceId) {
    Pad* pad = Find(instanceId);
    if (!pad) return;
    if (pad->Controller && SDL_WasInit(SDL_INIT_GAMECONTROLLER))
        SDL_GameControllerClose(pad->Controller);
    // The pointer's offset from the start of the storage gives the iterator to erase.
    pads.erase(pads.begin() + (pad - pads.data()));
}

bool GamepadInputSource::HandleEvent(const SDL_Event& event) {
    if (!available) return false;
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            Open(event.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            Remove(event.cdevice.which);
            return true;
        case SDL_CONTROLLERAXISMOTION: {
            Pad& pad = FindOrAdd(event.caxis.which);
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                pad.AxisX = AxisValue(event.caxis.value);
            else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                pad.AxisY = -AxisValue(event.caxis.value);  // SDL counts down as positive
            else
                return false;
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
            // Selects the flag to write, so one assignment below serves press and release. Other
            // buttons return before FindOrAdd and leave no record behind.
            bool Pad::*button = nullptr;
            switch (event.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                    button = &Pad::Left;
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                    button = &Pad::Right;
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_UP:
                    button = &Pad::Up;
                    break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
                    button = &Pad::Down;
                    break;
                default:
                    return false;
            }
            FindOrAdd(event.cbutton.which).*button = down;
            return true;
        }
        default:
            return false;
    }
}

void GamepadInputSource::ReleaseAll() {
    for (Pad& pad : pads) {
        pad.AxisX = pad.AxisY = 0.0f;
        pad.Left = pad.Right = pad.Up = pad.Down = false;
    }
}

// With a dead zone of 0.2, a raw (0.6, 0) becomes (0.6 - 0.2) / 0.8 = 0.5, giving (0.5, 0). A
// corner push of (1, 1) has length 1.41, is capped at 1 and gives about (0.71, 0.71). Scaling both
// axes by one factor keeps the direction.
glm::vec2 GamepadInputSource::ApplyDeadZone(glm::vec2 raw, float deadZone) {
    if (!std::isfinite(raw.x) || !std::isfinite(raw.y)) return glm::vec2(0.0f);
    const float magnitude = glm::length(raw);
    if (magnitude <= deadZone || magnitude <= 0.0f) return glm::vec2(0.0f);
    // Square-gated sticks reach past the unit circle in the corners: full push is 1.
    const float scaled = std::min(1.0f, (magnitude - deadZone) / (1.0f - deadZone));
    return raw * (scaled / magnitude);
}

glm::vec2 GamepadInputSource::PadStick(const Pad& pad) const {
    const glm::vec2 stick = ApplyDeadZone({pad.AxisX, pad.AxisY}, options.DeadZone);
    if (stick != glm::vec2(0.0f)) return stick;
    glm::vec2 dpad{(pad.Right ? 1.0f : 0.0f) - (pad.Left ? 1.0f : 0.0f),
                   (pad.Up ? 1.0f : 0.0f) - (pad.Down ? 1.0f : 0.0f)};
    // Keeps a diagonal at length 1 instead of 1.41, so the d-pad cannot outpush a stick when Stick
    // compares lengths.
    if (dpad.x != 0.0f && dpad.y != 0.0f) dpad *= 0.70710678f;
    return dpad;
}

glm::vec2 GamepadInputSource::Stick() const {
    glm::vec2 best(0.0f);
    float bestLength = 0.0f;
    for (const Pad& pad : pads) {
        const glm::vec2 stick = PadStick(pad);
        const float length = glm::length(stick);
        // The winning pad's vector is taken whole, not mixed axis by axis. On a tie the earlier
        // pad stays.
        if (length > bestLength) {
            best = stick;
            bestLength = length;
        }
    }
    return best;
}

void GamepadInputSource::Sample(double, InputState& state) {
    if (!available) return;
    const glm::vec2 stick = Stick();
    // At rest the state is left untouched, so StickEngaged stays false and InputSystem can end a
    // joystick release.
    if (stick == glm::vec2(0.0f)) return;
    state.Horizontal = stick.x;
    state.Vertical = stick.y;
    state.StickEngaged = true;
}
