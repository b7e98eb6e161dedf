#pragma once
// Placeholder until the tween library lands; the tween work replaces this file.
class TweenManager {
public:
    static TweenManager& Current() { return current ? *current : fallback; }
    static void Install(TweenManager* manager) { current = manager; }
    void Advance(float, float) {}
    void KillAll(bool) {}

private:
    static inline TweenManager* current = nullptr;
    static inline TweenManager fallback{};
};
