#pragma once

// What a tween drives. The manager handles timing, loops and easing; a plugin reads its start
// value when the tween starts and applies an eased progress.
class TweenPlugin {
public:
    virtual ~TweenPlugin() = default;
    // False once the thing the plugin writes to is gone; the tween then dies silently.
    virtual bool Alive() const { return true; }
    // Reads the start value (after the delay, when the tween begins).
    virtual void Startup() {}
    // Units or degrees between start and end, for speed-based tweens; valid after Startup.
    virtual float Distance() const { return 0.0f; }
    // `eased` is the eased progress of the current loop; `increments` the number of completed
    // loops for incremental looping (0 otherwise).
    virtual void Apply(float eased, int increments) = 0;
    // Each time the tween reaches its end.
    virtual void OnEnd() {}
};
