/*
 * Implements the tween and sequence handles, which hold no tween state themselves: each call asks
 * TweenManager::Lookup for the record behind the handle and then reads or changes that record.
 * When the lookup finds nothing, setters still return the handle, so a chain of calls carries on
 * without effect. The sequence builders check their own handle, then leave the placing of tweens,
 * intervals and callbacks to the manager. Settings that a timeline depends on are refused once a
 * tween is nested.
 */
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"

// The record is changed whether or not the tween has started or been nested, unlike the delay and
// the loops.
Tween& Tween::SetEase(Ease ease) {
    if (auto* r = TweenManager::Lookup(*this)) r->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    auto* r = TweenManager::Lookup(*this);
    if (!r) return *this;
    // A nested tween's delay has already gone into its place on the timeline, so it can no longer
    // be changed from here.
    if (r->parent != TweenManager::NoSlot) {
        Log::Warning("Tween::SetDelay: the tween is already nested in a sequence; ignored");
        return *this;
    }
    // Written as a negated test so that NaN also becomes 0.
    if (!(seconds >= 0.0f)) {
        Log::Warning("Tween::SetDelay: negative delay; using 0");
        seconds = 0.0f;
    }
    r->delay = seconds;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType loopType) {
    auto* r = TweenManager::Lookup(*this);
    if (!r) return *this;
    if (r->parent != TweenManager::NoSlot) {
        Log::Warning("Tween::SetLoops: the tween is already nested in a sequence; ignored");
        return *this;
    }
    // Only -1 means endless. A count of -5 becomes 1 with a warning, while 0 becomes 1 silently
    // further down.
    if (loops < -1) {
        Log::Warning("Tween::SetLoops: loops below -1; playing once");
        loops = 1;
    }
    if (r->sequence && loopType == LoopType::Incremental) {
        Log::Warning("Tween::SetLoops: a sequence cannot loop incrementally; restarting instead");
        loopType = LoopType::Restart;
    }
    r->loops = loops == 0 ? 1 : loops;
    r->loopType = loopType;
    return *this;
}

Tween& Tween::SetUpdate(bool ignoreTimeScale) {
    if (auto* r = TweenManager::Lookup(*this)) r->ignoreTimeScale = ignoreTimeScale;
    return *this;
}

Tween& Tween::SetSpeedBased(bool speedBased) {
    auto* r = TweenManager::Lookup(*this);
    if (!r) return *this;
    if (r->sequence || r->parent != TweenManager::NoSlot) {
        Log::Warning("Tween::SetSpeedBased: sequences and nested tweens cannot be speed-based");
        return *this;
    }
    // The speed is turned into a duration when the tween starts, so switching afterwards would
    // leave the stored duration with the wrong meaning.
    if (r->started) {
        Log::Warning("Tween::SetSpeedBased: the tween has already started; ignored");
        return *this;
    }
    r->speedBased = speedBased;
    return *this;
}

Tween& Tween::SetTarget(Object* target) {
    if (auto* r = TweenManager::Lookup(*this)) {
        // Passing null clears both fields, leaving a tween without a target.
        r->target = target;
        r->hasTarget = target != nullptr;
    }
    return *this;
}

Tween& Tween::SetId(int id) {
    if (auto* r = TweenManager::Lookup(*this)) r->id = id;
    return *this;
}

// Holds one callback: a second call replaces the first instead of adding to it. The three setters
// below work the same way.
Tween& Tween::OnComplete(std::function<void()> callback) {
    if (auto* r = TweenManager::Lookup(*this))
        TweenManager::CallbacksOf(*r).onComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnKill(std::function<void()> callback) {
    if (auto* r = TweenManager::Lookup(*this))
        TweenManager::CallbacksOf(*r).onKill = std::move(callback);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    if (auto* r = TweenManager::Lookup(*this))
        TweenManager::CallbacksOf(*r).onUpdate = std::move(callback);
    return *this;
}

Tween& Tween::OnStart(std::function<void()> callback) {
    if (auto* r = TweenManager::Lookup(*this))
        TweenManager::CallbacksOf(*r).onStart = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete) {
    TweenManager* m = nullptr;
    auto* r = TweenManager::Lookup(*this, &m);
    if (!r) return;
    // The scope stays open for the whole kill, so it must be created before KillRecord and outlive
    // it.
    TweenManager::Scope scope(*m);
    // KillRecord takes an index, worked out from the record's offset in the contiguous records
    // storage; r must still point into that storage here.
    m->KillRecord(static_cast<size_t>(r - m->records.data()), complete);
}

void Tween::Complete() { Kill(true); }

// Changes the flag alone, so the position is kept and Play carries on from it.
void Tween::Pause() {
    if (auto* r = TweenManager::Lookup(*this)) r->playing = false;
}

void Tween::Play() {
    if (auto* r = TweenManager::Lookup(*this)) r->playing = true;
}

bool Tween::IsActive() const { return TweenManager::Lookup(*this) != nullptr; }

bool Tween::IsPlaying() const {
    const auto* r = TweenManager::Lookup(*this);
    return r && r->playing;
}

float Tween::Duration(bool includeLoops) const {
    const auto* r = TweenManager::Lookup(*this, nullptr, true);
    if (!r) return 0.0f;
    return includeLoops ? static_cast<float>(TweenManager::Total(*r)) : r->duration;
}

// The position counts through all loops, so the time within one loop is what remains after whole
// loops are taken off. With a duration of 2 and a position of 5, that is 5 - 2 * 2 = 1. It counts
// upward in a Yoyo loop too.
float Tween::Elapsed(bool includeLoops) const {
    const auto* r = TweenManager::Lookup(*this, nullptr, true);
    if (!r) return 0.0f;
    // A zero duration takes this way out as well, since the division below needs a positive one.
    if (includeLoops || r->duration <= 0.0f) return static_cast<float>(r->position);
    const double duration = r->duration;
    // Without this, a finished tween would read 0: three loops of 2 seconds end at position 6,
    // which leaves no remainder.
    if (r->position >= TweenManager::Total(*r)) return r->duration;
    return static_cast<float>(r->position - std::floor(r->position / duration) * duration);
}

// The placement decides where the tween goes; the 0.0 is a filler, as it is for Join and Prepend.
// Only Insert passes a real time.
Sequence& Sequence::Append(Tween tween) {
    TweenManager* m = nullptr;
    if (TweenManager::Lookup(*this, &m))
        m->AddTween(*this, tween, TweenManager::Placement::Append, 0.0, "Append");
    return *this;
}

Sequence& Sequence::Join(Tween tween) {
    TweenManager* m = nullptr;
    if (TweenManager::Lookup(*this, &m))
        m->AddTween(*this, tween, TweenManager::Placement::Join, 0.0, "Join");
    return *this;
}

Sequence& Sequence::Insert(float atTime, Tween tween) {
    TweenManager* m = nullptr;
    // Checked before the time, so a dead sequence returns without a warning about its argument.
    if (!TweenManager::Lookup(*this, &m)) return *this;
    if (!(atTime >= 0.0f)) {
        Log::Warning("Sequence::Insert: negative time; using 0");
        atTime = 0.0f;
    }
    m->AddTween(*this, tween, TweenManager::Placement::Insert, atTime, "Insert");
    return *this;
}

Sequence& Sequence::Prepend(Tween tween) {
    TweenManager* m = nullptr;
    if (TweenManager::Lookup(*this, &m))
        m->AddTween(*this, tween, TweenManager::Placement::Prepend, 0.0, "Prepend");
    return *this;
}

// The flag picks the end of the timeline: false adds the interval at the back, true at the front.
Sequence& Sequence::AppendInterval(float seconds) {
    TweenManager* m = nullptr;
    if (TweenManager::Lookup(*this, &m)) m->AddInterval(*this, seconds, false, "AppendInterval");
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    TweenManager* m = nullptr;
    if (TweenManager::Lookup(*this, &m)) m->AddInterval(*this, seconds, true, "PrependInterval");
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    TweenManager* m = nullptr;
    // True asks for the current end of the timeline, so the time passed is a filler;
    // InsertCallback passes false with a real time.
    if (TweenManager::Lookup(*this, &m))
        m->AddCallback(*this, std::move(callback), true, 0.0, "AppendCallback");
    return *this;
}

Sequence& Sequence::InsertCallback(float atTime, std::function<void()> callback) {
    TweenManager* m = nullptr;
    if (!TweenManager::Lookup(*this, &m)) return *this;
    // NaN fails this test too and becomes 0, as in Insert.
    if (!(atTime >= 0.0f)) {
        Log::Warning("Sequence::InsertCallback: negative time; using 0");
        atTime = 0.0f;
    }
    m->AddCallback(*this, std::move(callback), false, atTime, "InsertCallback");
    return *this;
}
