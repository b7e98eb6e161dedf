#pragma once

#include <cstdint>

// Game time of the running application. Scaled time follows TimeScale (the game keeps it at 1);
// unscaled time always follows the frame's real delta.
struct TimeState {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    double time = 0.0;
    double unscaledTime = 0.0;
    float timeScale = 1.0f;
    int64_t frameCount = 0;

    void Advance(float unscaledDelta) {
        unscaledDeltaTime = unscaledDelta;
        deltaTime = unscaledDelta * timeScale;
        unscaledTime += unscaledDelta;
        time += deltaTime;
        ++frameCount;
    }
};

class Time {
public:
    static float DeltaTime() { return State().deltaTime; }
    static float UnscaledDeltaTime() { return State().unscaledDeltaTime; }
    // Seconds of game time since the application started.
    static double Seconds() { return State().time; }
    static double UnscaledSeconds() { return State().unscaledTime; }
    static float TimeScale() { return State().timeScale; }
    static void SetTimeScale(float scale) { State().timeScale = scale < 0.0f ? 0.0f : scale; }
    static int64_t FrameCount() { return State().frameCount; }

    // The state read by the accessors; the running Application installs its own.
    static TimeState& State() { return *current; }
    static void Install(TimeState* state) { current = state ? state : &fallback; }

private:
    static inline TimeState fallback{};
    static inline TimeState* current = &fallback;
};
