#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenPlugin.h"

// Runs every tween of the application; step 6 of the frame calls Advance. Tweens live in one
// contiguous array in creation order, so a frame walks them front to back; handles find them
// through a slot table with generations, so a handle to a finished tween stays harmless.
//
// A tween created before the step of a frame (from Update or a routine) is advanced by that step
// with the full delta; one created while tweens advance (from a tween callback) starts with the
// next frame's step. Killing and completing only mark records; they are swept at the edges of
// Advance, so any of it is safe from inside callbacks.
class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The running application's manager, or an idle fallback that is never advanced.
    static TweenManager& Current();
    static void Install(TweenManager* manager) { current = manager; }

    void Advance(float deltaTime, float unscaledDeltaTime);

    // By-target control acts on top-level tweens and sequences whose target is `target`.
    int Kill(const Object* target, bool complete = false);
    int Complete(const Object* target);
    bool IsTweening(const Object* target) const;
    int KillById(int id, bool complete = false);
    int KillAll(bool complete = false);

    // Live tweens, nested ones included.
    size_t ActiveCount() const;

    // Used by the factories: a new playing tween of `duration` seconds (or speed) that drives
    // `plugin`, targeted at `target` when given.
    Tween Create(std::unique_ptr<TweenPlugin> plugin, float duration, Object* target);
    Sequence CreateSequence();

private:
    friend class Tween;
    friend class Sequence;

    static constexpr uint32_t NoSlot = UINT32_MAX;
    enum class State : uint8_t { Alive, Finishing, Dead };

    struct Callbacks {
        std::function<void()> onStart, onUpdate, onComplete, onKill;
    };
    struct SequenceItem {
        double start = 0.0;   // on the sequence's timeline; a nested tween's delay included
        double length = 0.0;  // a nested tween's loops included; 0 for callbacks
        uint32_t slot = NoSlot;
        uint32_t generation = 0;
        std::function<void()> callback;
        bool fired = false;
    };
    struct SequenceData {
        std::vector<SequenceItem> items;  // kept ordered by start, ties in insertion order
        double lastInsert = 0.0;
        double playhead = 0.0;
        int pass = 0;
    };
    struct Record {
        std::unique_ptr<TweenPlugin> plugin;
        std::unique_ptr<SequenceData> sequence;
        // Out of line so that a callback keeps its address while it runs, even when it creates
        // tweens and the record array grows.
        std::unique_ptr<Callbacks> callbacks;
        Ref<Object> target;
        double position = 0.0;  // seconds into the loops
        double delayElapsed = 0.0;
        float duration = 0.0f;  // one loop; the speed until start-up when speed-based
        float delay = 0.0f;
        int loops = 1;
        int id = 0;
        uint32_t slot = NoSlot;
        uint32_t parent = NoSlot;  // the slot of the enclosing sequence
        Ease ease = Ease::Unset;
        LoopType loopType = LoopType::Restart;
        State state = State::Alive;
        bool hasTarget = false;
        bool ignoreTimeScale = false;
        bool speedBased = false;
        bool playing = true;
        bool started = false;
        bool touched = false;  // advanced or nested: too late to nest it
        bool reachedEnd = false;
    };
    struct Slot {
        uint32_t generation = 1;
        uint32_t dense = 0;
    };
    enum class Phase { Normal, Start, End };

    static TweenManager* Find(uint32_t managerId);
    // The live record behind a handle (Finishing included when `evenFinishing`), or null.
    static Record* Lookup(const Tween& handle, TweenManager** manager = nullptr,
                          bool evenFinishing = false);
    static Callbacks& CallbacksOf(Record& r);
    Tween Adopt(Record&& record);
    int IndexOf(uint32_t slot, uint32_t generation) const;
    int IndexOf(const Tween& handle) const { return IndexOf(handle.slot, handle.generation); }
    bool SubjectAlive(const Record& r) const;
    // False, after killing it silently, when what the tween drives is gone.
    bool EnsureAlive(size_t i);
    static double Total(const Record& r);

    void Step(size_t i, double delta);
    void Startup(size_t i, bool fire);
    void ApplyPlain(size_t i, double position, Phase phase);
    void Finish(size_t i);
    void KillRecord(size_t i, bool complete);
    void CompleteRecord(size_t i);
    void KillSilently(size_t i);
    void KillChildren(size_t i, bool fire);
    void MarkDead(Record& r);

    void SeekSequence(size_t i, double position, bool fire);
    void RenderPass(size_t i, double local, bool fire);
    void RenderItems(size_t i, double playhead, bool forwardPass, bool fire);
    void GotoChild(size_t child, double local, bool fire);
    void RewindChild(size_t child);
    void RewindItems(size_t i);
    void BeginPass(size_t i, int pass);

    enum class Placement { Append, Join, Insert, Prepend };
    Record* EditableSequence(const Sequence& sequence, const char* what);
    static void InsertItem(Record& sequence, SequenceItem&& item);
    void AddTween(const Sequence& sequence, const Tween& tween, Placement placement, double at,
                  const char* what);
    void AddCallback(const Sequence& sequence, std::function<void()> callback, bool append,
                     double at, const char* what);
    void AddInterval(const Sequence& sequence, double seconds, bool prepend, const char* what);

    // By-id, by-target and whole-manager control act on live tweens and sequences that are not
    // nested; by-target ones on those whose target is `target`.
    static bool IsTopLevel(const Record& r);
    static bool AimsAt(const Record& r, const Object* target);
    // Kills (or completes) every live top-level record that `match` accepts; returns how many.
    template <class Match>
    int KillWhere(const Match& match, bool complete);

    void Compact();
    void Fire(size_t i, std::function<void()> Callbacks::*which);

    // Marks a manager operation in progress: while one runs, Advance refuses to start, so records
    // are never swept from under code that holds their indices.
    struct Scope {
        explicit Scope(TweenManager& m) : manager(m) { ++manager.depth; }
        ~Scope() { --manager.depth; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        TweenManager& manager;
    };

    static inline TweenManager* current = nullptr;
    static inline TweenManager* firstLive = nullptr;
    static inline uint32_t nextManagerId = 1;

    TweenManager* nextLive = nullptr;
    uint32_t managerId;
    std::vector<Record> records;
    std::vector<Slot> slots;
    std::vector<uint32_t> freeSlots;
    size_t deadCount = 0;
    int depth = 0;
};
