#include "game/foundation/TweenSequenceExecutor.h"

#include <utility>

#include "engine/core/Log.h"

TweenGenerator& TweenGenerator::operator=(TweenGenerator&& other) noexcept {
    if (this != &other) {
        if (handle) handle.destroy();
        handle = std::exchange(other.handle, nullptr);
    }
    return *this;
}

TweenGenerator::~TweenGenerator() {
    if (handle) handle.destroy();
}

bool TweenGenerator::MoveNext() {
    if (!handle || handle.done()) return false;
    handle.promise().current = Tween();
    handle.resume();
    return !handle.done();
}

TweenSequenceExecutor TweenGenerator::Execute() && {
    return TweenSequenceExecutor::Execute(std::move(*this));
}

struct TweenSequenceExecutor::State {
    TweenGenerator sequence;
    std::function<void()> doneAction;
    Tween current;
    bool started = false;
    bool finished = false;
};

TweenSequenceExecutor::TweenSequenceExecutor(TweenGenerator sequence)
    : state(std::make_shared<State>()) {
    state->sequence = std::move(sequence);
}

TweenSequenceExecutor TweenSequenceExecutor::Execute(TweenGenerator sequence) {
    TweenSequenceExecutor executor(std::move(sequence));
    executor.StartExecute();
    return executor;
}

TweenSequenceExecutor& TweenSequenceExecutor::OnComplete(std::function<void()> doneAction) {
    if (state) state->doneAction = std::move(doneAction);
    return *this;
}

void TweenSequenceExecutor::StartExecute() {
    if (!state) {
        Log::Warning("TweenSequenceExecutor::StartExecute: the executor has no sequence");
        return;
    }
    if (state->started) return;
    state->started = true;
    Advance(state);
}

void TweenSequenceExecutor::Stop() {
    if (!state || state->finished) return;
    state->finished = true;
    Tween running = std::exchange(state->current, Tween());
    running.Kill(false);
}

bool TweenSequenceExecutor::IsRunning() const {
    // A tween killed by someone else leaves the chain unfinished but no longer running.
    return state && state->started && !state->finished && state->current.IsActive();
}

void TweenSequenceExecutor::Advance(const std::shared_ptr<State>& s) {
    // A yielded tween that is not running (an empty handle from a refused call) counts as done at
    // once, so the chain goes on with the next.
    while (!s->finished && s->sequence.MoveNext()) {
        Tween next = s->sequence.Current();
        if (!next.IsActive()) continue;
        s->current = next;
        // The callback keeps the chain alive while its tween runs; a tween killed before it ends
        // drops the callback and the chain with it.
        next.OnComplete([s] {
            s->current = Tween();
            Advance(s);
        });
        return;
    }
    if (s->finished) return;
    s->finished = true;
    s->current = Tween();
    if (s->doneAction) {
        auto done = std::move(s->doneAction);
        done();
    }
}
