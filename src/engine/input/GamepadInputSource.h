#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/input/IInputSource.h"

union SDL_Event;
struct _SDL_GameController;

// The joystick from game controllers: the left stick, or the d-pad while the stick rests. Pads
// come and go while the game runs (the window's raw controller events are fed in); with several
// connected, the one pushed furthest drives. The pads' state is kept from their events, so what
// the game sees is exactly what SDL reported.
//
// When SDL's game-controller subsystem cannot start, the source says so once and contributes
// nothing; the game plays on with the other sources.
class GamepadInputSource final : public IInputSource {
public:
    struct Options {
        // Stick deflections (0..1 of full travel, measured radially) below this read as rest;
        // above it the travel left is rescaled to 0..1, so walking starts smoothly at the edge.
        float DeadZone = 0.2f;
        // Starts the subsystem; null uses SDL's game-controller subsystem. Tests inject a failure.
        std::function<bool(std::string& error)> StartSubsystem;
    };

    GamepadInputSource();
    explicit GamepadInputSource(Options options);
    ~GamepadInputSource() override;
    GamepadInputSource(const GamepadInputSource&) = delete;
    GamepadInputSource& operator=(const GamepadInputSource&) = delete;

    // Takes controller events (added, removed, axis and button motion); anything else is
    // ignored. True when the event was a controller event this source used.
    bool HandleEvent(const SDL_Event& event);
    // Forgets every pad's held buttons and stick (focus lost): the player stops until the pads
    // report again.
    void ReleaseAll();

    void Sample(double gameTime, InputState& state) override;

    bool Available() const { return available; }
    size_t PadCount() const { return pads.size(); }
    // The merged stick of all pads, after the dead zone: what the next sample reports.
    glm::vec2 Stick() const;

    // Raw stick axes in [-1, 1] (x right, y up) to the joystick value after the radial dead zone.
    static glm::vec2 ApplyDeadZone(glm::vec2 raw, float deadZone);

private:
    struct Pad {
        int32_t InstanceId = -1;
        _SDL_GameController* Controller = nullptr;  // null for a pad known only by its events
        float AxisX = 0.0f;                         // right positive
        float AxisY = 0.0f;                         // up positive
        bool Left = false, Right = false, Up = false, Down = false;
    };
    Pad* Find(int32_t instanceId);
    Pad& FindOrAdd(int32_t instanceId);
    void Open(int deviceIndex);
    void Remove(int32_t instanceId);
    glm::vec2 PadStick(const Pad& pad) const;

    Options options;
    std::vector<Pad> pads;
    bool available = false;
    bool ownsSubsystem = false;
};
