#pragma once

#include <cstdint>
#include <functional>

#include "engine/tween/Ease.h"

class Object;

enum class LoopType { Restart, Yoyo, Incremental };

enum class RotateMode {
    Fast,           // the shortest way to the target rotation
    FastBeyond360,  // the literal Euler angles, from the current ones
    LocalAxisAdd,   // adds the given Euler angles on top of the current rotation
};

// What a fade drives: the alpha of a canvas group or anything else with one.
class IAlphaTarget {
public:
    virtual ~IAlphaTarget() = default;
    virtual float Alpha() const = 0;
    virtual void SetAlpha(float alpha) = 0;
};

class TweenManager;

// A cheap, copyable handle to a running tween. An empty handle, or one whose tween has completed
// or been killed, is inert: setters do nothing and queries read as zero.
class Tween {
public:
    Tween() = default;

    Tween& SetEase(Ease ease);
    // Seconds to wait before the first loop. Start values are read when the delay is over.
    Tween& SetDelay(float seconds);
    // loops: the number of plays, -1 for endless.
    Tween& SetLoops(int loops, LoopType loopType = LoopType::Restart);
    Tween& SetUpdate(bool ignoreTimeScale);
    // The duration given at creation becomes a speed (units or degrees per second); the real
    // duration is worked out from the distance when the tween starts.
    Tween& SetSpeedBased(bool speedBased = true);
    // What Tweens::Kill / Complete / IsTweening find the tween by. The tween dies silently once
    // its target is destroyed.
    Tween& SetTarget(Object* target);
    Tween& SetId(int id);
    Tween& OnComplete(std::function<void()> callback);
    Tween& OnKill(std::function<void()> callback);
    Tween& OnUpdate(std::function<void()> callback);
    Tween& OnStart(std::function<void()> callback);

    // Ends the tween; OnKill runs. With complete, it first jumps to its end like Complete().
    void Kill(bool complete = false);
    // Jumps to the end: the end value is applied, OnComplete then OnKill run.
    void Complete();
    void Pause();
    void Play();
    bool IsActive() const;
    bool IsPlaying() const;
    // Infinity for endless loops when includeLoops is set. A speed-based tween reports its speed
    // until it starts.
    float Duration(bool includeLoops = true) const;
    float Elapsed(bool includeLoops = true) const;
    explicit operator bool() const { return IsActive(); }

    bool operator==(const Tween&) const = default;

protected:
    friend class TweenManager;
    Tween(uint32_t managerId, uint32_t slot, uint32_t generation)
        : managerId(managerId), slot(slot), generation(generation) {}

    uint32_t managerId = 0;
    uint32_t slot = 0;
    uint32_t generation = 0;
};

// A timeline of nested tweens, intervals and callbacks, built before it first advances. Nested
// tweens are driven by the sequence alone; their delays shift their place on the timeline.
class Sequence : public Tween {
public:
    Sequence() = default;

    // After the current end of the timeline.
    Sequence& Append(Tween tween);
    // At the start of the tween most recently appended, joined, inserted or prepended.
    Sequence& Join(Tween tween);
    Sequence& Insert(float atTime, Tween tween);
    // At the start; everything already there moves later by the tween's length.
    Sequence& Prepend(Tween tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    // Fires once each time the playhead reaches it, however large the step.
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float atTime, std::function<void()> callback);

private:
    friend class TweenManager;
    Sequence(uint32_t managerId, uint32_t slot, uint32_t generation)
        : Tween(managerId, slot, generation) {}
};
