/*
 * Moves tweens and sequences through time and keeps the array they live in. Advance hands each
 * playing, unnested record its delta through Step, which goes on to ApplyPlain for a plugin or to
 * SeekSequence for a timeline; the latter reaches nested records by way of RenderPass, RenderItems
 * and GotoChild. User callbacks run in the middle of this and may create, kill or complete tweens,
 * so the array can move: code passes indices and fetches a record again after calling out. Ending
 * a record marks it Dead, and Compact later removes it and retires its handles.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Log.h"

namespace {

// However far one step goes, a looping sequence renders at most this many passes in it; the rest
// of the time is dropped rather than stalling the frame.
constexpr int MaxPassesPerStep = 1000;

}  // namespace

// Ids count up from 1, which leaves 0 for the empty handle. The list joined here is the one Find
// searches, so a handle that outlives its manager finds nothing.
TweenManager::TweenManager() : managerId(nextManagerId++) {
    nextLive = firstLive;
    firstLive = this;
}

TweenManager::~TweenManager() {
    if (current == this) current = nullptr;
    // Walking the links rather than the nodes lets the head and a middle entry be unlinked by the
    // same assignment.
    for (TweenManager** link = &firstLive; *link; link = &(*link)->nextLive)
        if (*link == this) {
            *link = nextLive;
            break;
        }
    // Cleared after unlinking, so a destructor of captured callback state that uses a tween handle
    // no longer finds this manager half torn down.
    records.clear();
}

TweenManager& TweenManager::Current() {
    if (current) return *current;
    static TweenManager fallback;
    return fallback;
}

TweenManager* TweenManager::Find(uint32_t id) {
    if (id == 0) return nullptr;
    for (TweenManager* m = firstLive; m; m = m->nextLive)
        if (m->managerId == id) return m;
    return nullptr;
}

TweenManager::Record* TweenManager::Lookup(const Tween& handle, TweenManager** manager,
                                           bool evenFinishing) {
    TweenManager* m = Find(handle.managerId);
    if (!m) return nullptr;
    // A killed record keeps its generation until Compact, so a matching handle can still lead to a
    // dead one; the state test below turns that into null.
    int index = m->IndexOf(handle);
    if (index < 0) return nullptr;
    Record& r = m->records[static_cast<size_t>(index)];
    if (r.state == State::Alive || (evenFinishing && r.state == State::Finishing)) {
        if (manager) *manager = m;
        return &r;
    }
    return nullptr;
}

TweenManager::Callbacks& TweenManager::CallbacksOf(Record& r) {
    if (!r.callbacks) r.callbacks = std::make_unique<Callbacks>();
    return *r.callbacks;
}

// The generation tells a current handle from an old one. A handle to slot 3, generation 1 gives -1
// once Compact has raised the slot to generation 2, even if a new tween now uses slot 3.
int TweenManager::IndexOf(uint32_t slot, uint32_t generation) const {
    if (slot >= slots.size() || slots[slot].generation != generation) return -1;
    return static_cast<int>(slots[slot].dense);
}

// Appending may reallocate the array, so references to records do not survive this call. A reused
// slot already has the generation that Compact raised.
Tween TweenManager::Adopt(Record&& record) {
    uint32_t slot;
    if (!freeSlots.empty()) {
        slot = freeSlots.back();
        freeSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots.size());
        slots.push_back({});
    }
    record.slot = slot;
    slots[slot].dense = static_cast<uint32_t>(records.size());
    records.push_back(std::move(record));
    return Tween(managerId, slot, slots[slot].generation);
}

Tween TweenManager::Create(std::unique_ptr<TweenPlugin> plugin, float duration, Object* target) {
    Record r;
    r.plugin = std::move(plugin);
    // The comparison is also false for NaN, so NaN and negative durations both become 0.
    r.duration = duration >= 0.0f ? duration : 0.0f;
    if (target) {
        r.target = target;
        // Kept apart from the reference, so that a tween which never had a target differs from one
        // whose target is gone.
        r.hasTarget = true;
    }
    return Adopt(std::move(r));
}

Sequence TweenManager::CreateSequence() {
    Record r;
    r.sequence = std::make_unique<SequenceData>();
    Tween t = Adopt(std::move(r));
    return Sequence(t.managerId, t.slot, t.generation);
}

// Being without a target or a plugin counts as alive; what counts as dead is one that was given
// and is now gone.
bool TweenManager::SubjectAlive(const Record& r) const {
    if (r.hasTarget && !r.target.Get()) return false;
    return !r.plugin || r.plugin->Alive();
}

// Length of all loops without the delay: 0.5 seconds looped 4 times gives 2. For a speed-based
// tween this holds once Startup has turned the speed into seconds.
double TweenManager::Total(const Record& r) {
    if (r.loops < 0) return std::numeric_limits<double>::infinity();
    return static_cast<double>(r.duration) * r.loops;
}

bool TweenManager::EnsureAlive(size_t i) {
    if (records[i].state == State::Dead) return false;
    if (SubjectAlive(records[i])) return true;
    KillSilently(i);
    return false;
}

// The call may grow the array or kill this very record, so a caller that goes on must fetch the
// record again and test its state.
void TweenManager::Fire(size_t i, std::function<void()> Callbacks::*which) {
    // The callbacks block lives apart from the record, so it stays put while the call runs.
    Callbacks* c = records[i].callbacks.get();
    if (c && c->*which) (c->*which)();
}

// Compact uses deadCount to decide whether to sweep, so a record must be marked once; callers make
// sure it is not Dead yet.
void TweenManager::MarkDead(Record& r) {
    r.state = State::Dead;
    ++deadCount;
}

size_t TweenManager::ActiveCount() const {
    return static_cast<size_t>(std::count_if(
        records.begin(), records.end(), [](const Record& r) { return r.state == State::Alive; }));
}

void TweenManager::Advance(float deltaTime, float unscaledDeltaTime) {
    if (depth > 0) {
        Log::Error("TweenManager::Advance: called while tweens are being updated; ignored");
        return;
    }
    Scope scope(*this);
    Compact();
    // Negative and NaN deltas become 0. Records are still visited then, so a tween without a delay
    // starts and writes its first value.
    const double scaled = deltaTime > 0.0f ? deltaTime : 0.0;
    const double unscaled = unscaledDeltaTime > 0.0f ? unscaledDeltaTime : 0.0;
    // Tweens created by callbacks during this loop land past `count` and wait for the next frame.
    const size_t count = records.size();
    for (size_t i = 0; i < count; ++i) {
        Record& r = records[i];
        // Nested records are moved by their sequence; stepping them here as well would advance
        // them twice.
        if (r.state != State::Alive || r.parent != NoSlot) continue;
        // Tested before the playing flag, so a paused tween whose target is gone is removed too.
        if (!SubjectAlive(r)) {
            KillSilently(i);
            continue;
        }
        if (!r.playing) continue;
        Step(i, r.ignoreTimeScale ? unscaled : scaled);
    }
    Compact();
}

void TweenManager::Step(size_t i, double delta) {
    Record* r = &records[i];
    r->touched = true;
    if (!r->started) {
        // Time beyond the delay is carried into the tween: with 0.2 seconds left to wait and a
        // delta of 0.5, it starts and moves on by 0.3 in the same step.
        const double wait = r->delay - r->delayElapsed;
        if (delta < wait) {
            r->delayElapsed += delta;
            return;
        }
        r->delayElapsed = r->delay;
        delta -= std::max(0.0, wait);
        Startup(i, true);
        if (records[i].state != State::Alive || !EnsureAlive(i)) return;
        r = &records[i];
    }
    // Read after Startup, which may just have replaced a speed by a duration.
    const double total = Total(*r);
    const double to = std::min(r->position + delta, total);
    if (r->sequence)
        SeekSequence(i, to, true);
    else
        ApplyPlain(i, to, Phase::Normal);
    if (records[i].state != State::Alive) return;
    // onUpdate comes before onComplete, and a kill inside it ends the step here, so onComplete
    // then does not fire.
    Fire(i, &Callbacks::onUpdate);
    r = &records[i];
    if (r->state != State::Alive) return;
    // The total of an endless tween is infinite, so this does not end it.
    if (r->position >= total) Finish(i);
}

void TweenManager::Startup(size_t i, bool fire) {
    // Rewinding leaves this set, so the start value is read once and replayed passes begin from
    // the same value.
    records[i].started = true;
    if (TweenPlugin* plugin = records[i].plugin.get()) {
        plugin->Startup();
        // Fetched only now, because a plugin's Startup can run a user getter that creates tweens
        // and moves the array. The plugin is a separate heap object and stays put.
        Record& r = records[i];
        if (r.speedBased) {
            const float speed = r.duration;
            if (speed > 0.0f) {
                // From here on duration holds seconds: a distance of 10 at speed 4 gives 2.5.
                r.duration = plugin->Distance() / speed;
            } else {
                Log::Warning("Tween: a speed-based tween needs a speed above 0; it ends at once");
                r.duration = 0.0f;
            }
        }
    }
    if (fire && records[i].state == State::Alive) Fire(i, &Callbacks::onStart);
}

void TweenManager::ApplyPlain(size_t i, double position, Phase phase) {
    Record& r = records[i];
    r.position = phase == Phase::Start ? 0.0 : position;
    if (!r.plugin) return;
    const double duration = r.duration;
    double loop = 0.0;
    double t = 0.0;
    if (phase == Phase::Start) {
        t = 0.0;
    } else if (duration <= 0.0) {
        // A tween without length goes straight to the end of its last loop, so three incremental
        // loops land with index 2.
        loop = r.loops > 0 ? r.loops - 1 : 0;
        t = 1.0;
    } else if (position >= Total(r)) {
        loop = r.loops - 1;
        t = 1.0;
    } else {
        const double loops = position / duration;
        // With duration 2, position 5 gives 2.5 loops: loop 2, with t at 0.5.
        loop = std::floor(loops);
        // Completing an endless tween on a loop boundary shows the end of that loop, not the
        // start of the next.
        if (phase == Phase::End && loop > 0.0 && loops == loop) loop -= 1.0;
        t = std::clamp(loops - loop, 0.0, 1.0);
    }
    // An endless tween can pass the range of int, and converting such a double would be undefined,
    // so the index is capped first.
    const int loopIndex =
        static_cast<int>(std::min(loop, static_cast<double>(std::numeric_limits<int>::max())));
    // Odd yoyo loops run back along the same curve. With duration 2, position 2.5 is a quarter
    // into loop 1, and the ease is given 0.75.
    const bool backward = r.loopType == LoopType::Yoyo && (loopIndex & 1);
    const float eased = Evaluate(r.ease, static_cast<float>(backward ? 1.0 - t : t));
    // The last use of r, since a user setter called from here may create tweens and move the
    // array.
    r.plugin->Apply(eased, r.loopType == LoopType::Incremental ? loopIndex : 0);
}

void TweenManager::Finish(size_t i) {
    Record& r = records[i];
    // KillRecord and CompleteRecord act on Alive records, so ending this one again from its own
    // end callbacks does nothing. The order is OnEnd, onComplete, onKill of the nested tweens,
    // then its own onKill.
    r.state = State::Finishing;
    r.reachedEnd = true;
    if (r.plugin) r.plugin->OnEnd();
    Fire(i, &Callbacks::onComplete);
    KillChildren(i, true);
    MarkDead(records[i]);
    Fire(i, &Callbacks::onKill);
}

void TweenManager::KillRecord(size_t i, bool complete) {
    if (records[i].state != State::Alive) return;
    // A tween whose target is gone dies silently, however it is killed.
    if (!EnsureAlive(i)) return;
    if (complete) {
        CompleteRecord(i);
        return;
    }
    // Marked before any callback runs, so a second kill from a child's onKill finds it dead and
    // onKill fires once.
    MarkDead(records[i]);
    KillChildren(i, true);
    Fire(i, &Callbacks::onKill);
}

void TweenManager::CompleteRecord(size_t i) {
    Record* r = &records[i];
    if (r->state != State::Alive) return;
    // Sending a nested tween to its end alone would put it out of step with the playhead of its
    // sequence.
    if (r->parent != NoSlot) {
        Log::Warning("Tween::Complete: the tween is nested in a sequence; complete the sequence");
        return;
    }
    r->touched = true;
    if (!r->started) {
        r->delayElapsed = r->delay;
        Startup(i, true);
        if (records[i].state != State::Alive || !EnsureAlive(i)) return;
        r = &records[i];
    }
    double end = Total(*r);
    // An endless tween completes the loop it is in: with duration 2, position 5 goes to 6. A
    // sequence uses its pass counter instead, because at position 4 it may still be at the end of
    // pass 1, which then ends at 4 and not at 6.
    if (std::isinf(end)) {
        const double duration = r->duration;
        if (r->sequence)
            end = (r->sequence->pass + 1) * duration;
        else
            end = duration > 0.0 ? (std::floor(r->position / duration) + 1.0) * duration
                                 : r->position;
    }
    if (r->sequence)
        SeekSequence(i, end, true);
    else
        ApplyPlain(i, end, Phase::End);
    if (records[i].state != State::Alive) return;
    Finish(i);
}

// Runs no callbacks, so the array does not move and indices and references held by the caller stay
// good.
void TweenManager::KillSilently(size_t i) {
    if (records[i].state == State::Dead) return;
    MarkDead(records[i]);
    KillChildren(i, false);
}

void TweenManager::KillChildren(size_t i, bool fire) {
    SequenceData* s = records[i].sequence.get();
    if (!s) return;
    for (const SequenceItem& item : s->items) {
        if (item.slot == NoSlot) continue;
        const int child = IndexOf(item.slot, item.generation);
        if (child < 0 || records[static_cast<size_t>(child)].state != State::Alive) continue;
        const size_t c = static_cast<size_t>(child);
        // A child whose own target is gone dies without onKill, and so does whatever is nested in
        // it, while its siblings still announce theirs.
        const bool announce = fire && SubjectAlive(records[c]);
        MarkDead(records[c]);
        KillChildren(c, announce);
        if (announce) Fire(c, &Callbacks::onKill);
    }
}

// Walks pass by pass, so that each pass shows its end and fires its callbacks even when one step
// spans several. With duration 2 and 3 loops, going from 1.5 to 4.5 renders pass 0 at 2, pass 1 at
// 2 and pass 2 at 0.5.
void TweenManager::SeekSequence(size_t i, double position, bool fire) {
    SequenceData* s = records[i].sequence.get();
    if (position < records[i].position) {
        // Played backwards (a yoyo of an enclosing sequence): rebuild silently from the start.
        RewindItems(i);
        s->pass = 0;
        records[i].position = 0.0;
        fire = false;
    }
    const double duration = records[i].duration;
    position = std::min(position, Total(records[i]));
    for (int guard = 0; guard < MaxPassesPerStep; ++guard) {
        const double passStart = s->pass * duration;
        const double to = std::min(position, passStart + duration);
        RenderPass(i, to - passStart, fire);
        Record& r = records[i];
        if (r.state == State::Dead) return;
        r.position = to;
        // The last pass is not left, so the playhead rests where that pass ends.
        if (r.loops >= 0 && s->pass >= r.loops - 1) return;
        if (duration <= 0.0) {
            // An empty endless sequence makes one pass per step.
            BeginPass(i, s->pass + 1);
            if (r.loops < 0) return;
            continue;
        }
        // The next pass begins only once time moves past the boundary.
        if (position <= passStart + duration) return;
        BeginPass(i, s->pass + 1);
    }
}

void TweenManager::RenderPass(size_t i, double local, bool fire) {
    const Record& r = records[i];
    const double duration = r.duration;
    // On an odd yoyo pass the playhead runs back: with duration 4, a local time of 1 puts it at 3.
    const bool forwardPass = !(r.loopType == LoopType::Yoyo && (r.sequence->pass & 1));
    double playhead = forwardPass ? local : duration - local;
    const Ease ease = r.ease == Ease::Unset ? Ease::Linear : r.ease;
    // The ease bends the playhead itself. Clamping keeps a curve that overshoots from leaving the
    // timeline.
    if (duration > 0.0 && ease != Ease::Linear)
        playhead =
            std::clamp(static_cast<double>(Evaluate(ease, static_cast<float>(playhead / duration))),
                       0.0, 1.0) *
            duration;
    RenderItems(i, playhead, forwardPass, fire);
}

void TweenManager::RenderItems(size_t i, double playhead, bool forwardPass, bool fire) {
    // Items cannot change once a sequence has started, so references into them stay valid
    // while callbacks run.
    SequenceData* s = records[i].sequence.get();
    // This can differ from forwardPass, since an ease may turn the playhead back within a forward
    // pass. The pass direction decides when callbacks are due; the real movement decides the item
    // order and whether nested tweens fire events.
    const bool movingForward = playhead >= s->playhead;
    const size_t count = s->items.size();
    for (size_t k = 0; k < count; ++k) {
        // Moving back visits later items first, so where tweens share a property the earlier one
        // writes last.
        SequenceItem& item = s->items[movingForward ? k : count - 1 - k];
        if (item.slot == NoSlot) {
            const bool reached = forwardPass ? playhead >= item.start : playhead <= item.start;
            if (reached && !item.fired) {
                // Set even on a silent render, so a callback passed silently does not run late in
                // a following step.
                item.fired = true;
                if (fire && item.callback) item.callback();
                if (records[i].state == State::Dead) return;
            }
            continue;
        }
        const int found = IndexOf(item.slot, item.generation);
        if (found < 0 || records[static_cast<size_t>(found)].state != State::Alive) continue;
        const size_t child = static_cast<size_t>(found);
        if (!SubjectAlive(records[child])) {
            KillSilently(child);
            continue;
        }
        const double local = playhead - item.start;
        if (local < 0.0) {
            const Record& c = records[child];
            // The playhead is now before a child it had entered, so the child goes back to its
            // start. The reachedEnd test covers a child of length 0, whose position is 0 even at
            // its end.
            if (c.started && (c.position > 0.0 || c.reachedEnd)) RewindChild(child);
            continue;
        }
        // A playhead that jumps past the child still brings it exactly to its end.
        const double clamped = std::min(local, item.length);
        const Record& c = records[child];
        // A child at rest is not written again, which leaves the property to a later tween in the
        // sequence that drives it too.
        if (c.started && c.position == clamped) continue;
        GotoChild(child, clamped, fire && movingForward);
        if (records[i].state == State::Dead) return;
    }
    // Stored last, because the direction test above needs the playhead of the previous render.
    s->playhead = playhead;
}

// A child that reaches its end stays Alive, unlike a top-level record in Finish, so that the
// sequence can rewind and replay it. It dies with the sequence in KillChildren.
void TweenManager::GotoChild(size_t child, double local, bool fire) {
    if (!records[child].started) {
        // The start value is read when the playhead arrives, so it includes what earlier items
        // have done to the same property.
        Startup(child, fire);
        if (records[child].state != State::Alive || !EnsureAlive(child)) return;
    }
    if (records[child].sequence)
        SeekSequence(child, local, fire);
    else
        ApplyPlain(child, local, Phase::Normal);
    if (records[child].state != State::Alive) return;
    // RenderItems compares this exact value on the next render to see whether the child has moved.
    records[child].position = local;
    if (fire) {
        Fire(child, &Callbacks::onUpdate);
        if (records[child].state != State::Alive) return;
    }
    Record& c = records[child];
    if (local < Total(c)) {
        c.reachedEnd = false;
        return;
    }
    // Limits the end events to one per arrival; dropping below the end or rewinding arms them
    // again. A silent arrival sets the flag too, so no late onComplete follows.
    if (c.reachedEnd) return;
    c.reachedEnd = true;
    if (!fire) return;
    if (c.plugin) c.plugin->OnEnd();
    if (records[child].state == State::Alive) Fire(child, &Callbacks::onComplete);
}

void TweenManager::RewindChild(size_t child) {
    // A child that has not started has no start value to write back.
    if (!records[child].started) return;
    if (records[child].sequence) {
        RewindItems(child);
        records[child].sequence->pass = 0;
    } else {
        ApplyPlain(child, 0.0, Phase::Start);
    }
    records[child].position = 0.0;
    records[child].reachedEnd = false;
}

void TweenManager::RewindItems(size_t i) {
    SequenceData* s = records[i].sequence.get();
    // Backwards, so that tweens sharing a property end on the earliest one's start value.
    for (size_t k = s->items.size(); k-- > 0;) {
        SequenceItem& item = s->items[k];
        item.fired = false;
        if (item.slot == NoSlot) continue;
        const int child = IndexOf(item.slot, item.generation);
        if (child >= 0 && records[static_cast<size_t>(child)].state == State::Alive &&
            EnsureAlive(static_cast<size_t>(child)))
            RewindChild(static_cast<size_t>(child));
    }
    s->playhead = 0.0;
}

// Yoyo keeps the children where they are, as the playhead turns round; other loop types rewind
// them. With duration 3, pass 1 marks a callback at 3 as fired and lets one at 1 fire again on the
// way back.
void TweenManager::BeginPass(size_t i, int pass) {
    SequenceData* s = records[i].sequence.get();
    s->pass = pass;
    if (records[i].loopType == LoopType::Yoyo) {
        // The callbacks at the turning point already fired at the end of the previous pass.
        const double turn = (pass & 1) ? records[i].duration : 0.0;
        for (SequenceItem& item : s->items)
            if (item.slot == NoSlot) item.fired = item.start == turn;
        return;
    }
    RewindItems(i);
}

// Closes the gaps without changing the order, since Advance updates records in creation order.
void TweenManager::Compact() {
    if (deadCount == 0) return;
    size_t write = 0;
    for (size_t read = 0; read < records.size(); ++read) {
        Record& r = records[read];
        if (r.state == State::Dead) {
            // Raised before the slot can be handed out again, so old handles cannot reach its next
            // tween.
            ++slots[r.slot].generation;
            freeSlots.push_back(r.slot);
            continue;
        }
        if (write != read) records[write] = std::move(r);
        // Handles go through the slot, so it must follow the record to its new place.
        slots[records[write].slot].dense = static_cast<uint32_t>(write);
        ++write;
    }
    records.erase(records.begin() + static_cast<std::ptrdiff_t>(write), records.end());
    deadCount = 0;
}

bool TweenManager::IsTopLevel(const Record& r) {
    return r.state == State::Alive && r.parent == NoSlot;
}

bool TweenManager::AimsAt(const Record& r, const Object* target) {
    return r.hasTarget && r.target.Get() == target;
}

// Callbacks of a killed record may create tweens (past `n`, left for the next frame) or kill
// others, which the state test then skips.
template <class Match>
int TweenManager::KillWhere(const Match& match, bool complete) {
    Scope scope(*this);
    int count = 0;
    const size_t n = records.size();
    for (size_t i = 0; i < n; ++i) {
        const Record& r = records[i];
        if (!IsTopLevel(r) || !match(r)) continue;
        ++count;
        KillRecord(i, complete);
    }
    return count;
}

int TweenManager::Kill(const Object* target, bool complete) {
    // A null target would otherwise match tweens whose target is gone, as their reference gives
    // null too.
    if (!target) {
        Log::Warning("Tweens::Kill: no target given");
        return 0;
    }
    return KillWhere([target](const Record& r) { return AimsAt(r, target); }, complete);
}

int TweenManager::Complete(const Object* target) {
    if (!target) {
        Log::Warning("Tweens::Complete: no target given");
        return 0;
    }
    return Kill(target, true);
}

bool TweenManager::IsTweening(const Object* target) const {
    if (!target) return false;
    return std::any_of(records.begin(), records.end(),
                       [target](const Record& r) { return IsTopLevel(r) && AimsAt(r, target); });
}

int TweenManager::KillById(int id, bool complete) {
    // Records start with id 0, so 0 matches the ones that were not given an id.
    return KillWhere([id](const Record& r) { return r.id == id; }, complete);
}

int TweenManager::KillAll(bool complete) {
    return KillWhere([](const Record&) { return true; }, complete);
}

TweenManager::Record* TweenManager::EditableSequence(const Sequence& sequence, const char* what) {
    Record* r = Lookup(sequence);
    if (!r) {
        Log::Warning(std::string("Sequence::") + what + ": the sequence is empty or finished");
        return nullptr;
    }
    if (!r->sequence) {
        Log::Warning(std::string("Sequence::") + what + ": the handle is not a sequence");
        return nullptr;
    }
    // Editing stops at the first step or once nested: rendering keeps references to items, and an
    // enclosing sequence has already stored this one's length.
    if (r->touched) {
        Log::Warning(std::string("Sequence::") + what +
                     ": the sequence has already started or is nested; ignored");
        return nullptr;
    }
    return r;
}

void TweenManager::InsertItem(Record& sequence, SequenceItem&& item) {
    auto& items = sequence.sequence->items;
    // The upper bound puts a new item behind those with the same start: with starts 0, 1, 1 and 2,
    // a new 1 goes just before the 2.
    auto at = std::upper_bound(items.begin(), items.end(), item.start,
                               [](double start, const SequenceItem& i) { return start < i.start; });
    items.insert(at, std::move(item));
}

void TweenManager::AddTween(const Sequence& sequence, const Tween& tween, Placement placement,
                            double at, const char* what) {
    Record* seq = EditableSequence(sequence, what);
    if (!seq) return;
    TweenManager* owner = nullptr;
    Record* child = Lookup(tween, &owner);
    const std::string where = std::string("Sequence::") + what;
    if (!child) {
        Log::Warning(where + ": the tween is empty or finished; ignored");
        return;
    }
    if (owner != this) {
        Log::Warning(where + ": the tween belongs to another tween manager; ignored");
        return;
    }
    if (child == seq) {
        Log::Warning(where + ": a sequence cannot contain itself; ignored");
        return;
    }
    // A nested sequence counts as touched and cannot be edited any more, so sequences cannot come
    // to contain each other in a circle.
    if (child->touched) {
        Log::Warning(where + ": the tween has already started or is nested; ignored");
        return;
    }
    // An endless child would give the sequence an infinite length.
    if (child->loops < 0) {
        Log::Warning(where + ": endless loops cannot be nested; the tween plays once");
        child->loops = 1;
    }
    // The length must be known now, but a speed turns into seconds only at start-up.
    if (child->speedBased) {
        Log::Warning(where +
                     ": a nested tween cannot be speed-based; its speed is used as duration");
        child->speedBased = false;
    }
    child->parent = seq->slot;
    child->touched = true;
    SequenceData& data = *seq->sequence;
    const double length = Total(*child);
    // The delay becomes part of the timeline. A child with delay 0.5 and two loops of 1 second,
    // appended at 3, starts at 3.5 with length 2 and stretches the sequence to 5.5.
    const double span = child->delay + length;
    if (placement == Placement::Prepend) {
        for (SequenceItem& item : data.items) item.start += span;
        at = 0.0;
    } else if (placement == Placement::Append) {
        at = seq->duration;
    } else if (placement == Placement::Join) {
        at = data.lastInsert;
    }
    // Kept without the delay, so that a joined tween lines up with the last one's insertion point
    // and adds its own delay.
    data.lastInsert = at;
    SequenceItem item;
    item.start = at + child->delay;
    item.length = length;
    item.slot = child->slot;
    item.generation = slots[child->slot].generation;
    InsertItem(*seq, std::move(item));
    if (placement == Placement::Prepend)
        seq->duration = static_cast<float>(seq->duration + span);
    else
        seq->duration = static_cast<float>(std::max<double>(seq->duration, at + span));
}

void TweenManager::AddCallback(const Sequence& sequence, std::function<void()> callback,
                               bool append, double at, const char* what) {
    Record* seq = EditableSequence(sequence, what);
    if (!seq) return;
    if (!callback) {
        Log::Warning(std::string("Sequence::") + what + ": no callback given; ignored");
        return;
    }
    // lastInsert stays as it is, so a Join after a callback still lines up with the last tween.
    if (append) at = seq->duration;
    SequenceItem item;
    item.start = at;
    item.callback = std::move(callback);
    InsertItem(*seq, std::move(item));
    seq->duration = static_cast<float>(std::max<double>(seq->duration, at));
}

void TweenManager::AddInterval(const Sequence& sequence, double seconds, bool prepend,
                               const char* what) {
    Record* seq = EditableSequence(sequence, what);
    if (!seq) return;
    // Written as a negation so that NaN is refused as well.
    if (!(seconds >= 0.0)) {
        Log::Warning(std::string("Sequence::") + what + ": negative interval; ignored");
        return;
    }
    if (prepend) {
        for (SequenceItem& item : seq->sequence->items) item.start += seconds;
        // Shifted with the items, so that a later Join still meets the tween it refers to. An
        // appended interval just lengthens the sequence, and the next Append begins after the gap.
        seq->sequence->lastInsert += seconds;
    }
    seq->duration = static_cast<float>(seq->duration + seconds);
}
