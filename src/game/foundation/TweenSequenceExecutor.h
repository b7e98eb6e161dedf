#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>

#include "engine/tween/Tween.h"

class TweenSequenceExecutor;

// A chain of tweens written as a coroutine that builds, starts and yields one tween at a time:
//
//   TweenGenerator Hop(Transform* t) {
//       co_yield Tweens::Move(t, up, 0.2f);
//       co_yield Tweens::Move(t, down, 0.2f);
//   }
//   Hop(t).Execute().OnComplete([] { ... });
//
// As with routines, write generators as member or free functions: a coroutine made from a
// temporary lambda outlives the lambda, and its captures with it.
class [[nodiscard]] TweenGenerator {
public:
    struct promise_type {
        Tween current;
        TweenGenerator get_return_object() { return TweenGenerator(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(Tween tween) noexcept {
            current = tween;
            return {};
        }
        void return_void() {}
        // The game uses no exceptions; one escaping a generator is a bug worth stopping for.
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    TweenGenerator() = default;
    TweenGenerator(TweenGenerator&& other) noexcept : handle(other.handle) {
        other.handle = nullptr;
    }
    TweenGenerator& operator=(TweenGenerator&& other) noexcept;
    TweenGenerator(const TweenGenerator&) = delete;
    TweenGenerator& operator=(const TweenGenerator&) = delete;
    ~TweenGenerator();

    // Runs the generator to its next tween; false once it has finished.
    bool MoveNext();
    Tween Current() const { return handle ? handle.promise().current : Tween(); }

    // Starts executing this chain at once (see TweenSequenceExecutor::Execute).
    TweenSequenceExecutor Execute() &&;

private:
    explicit TweenGenerator(Handle h) : handle(h) {}
    Handle handle;
};

// Plays the tweens of a generator one after another: each yielded tween gets a completion
// callback that asks the generator for the next one, and when the generator is done the done
// action runs. A copy of an executor is another handle on the same chain.
//
// A chain whose generator yields nothing finishes inside Execute, before a done action can be
// attached. Stop kills the running tween without completing it: the chain ends there, silently.
// A running tween killed by anyone else ends the chain the same way. The executor sets the
// completion callback of each tween it is given.
class TweenSequenceExecutor {
public:
    TweenSequenceExecutor() = default;
    explicit TweenSequenceExecutor(TweenGenerator sequence);

    static TweenSequenceExecutor Execute(TweenGenerator sequence);
    TweenSequenceExecutor& OnComplete(std::function<void()> doneAction);
    void StartExecute();
    void Stop();
    // Started and neither finished nor stopped.
    bool IsRunning() const;

private:
    struct State;
    static void Advance(const std::shared_ptr<State>& state);

    std::shared_ptr<State> state;
};
