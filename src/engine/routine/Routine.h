#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

#include "engine/routine/RoutineHandle.h"

class Component;
struct RoutineTask;

// A timed routine: a coroutine that waits with `co_await` on the awaitables below or on another
// Routine (which then runs nested, the caller resuming when it ends). Started on a host component
// (Routines::Start); it runs at once up to its first wait, and later in step 6 of the frame
// whenever its wait is over.
//
// Write routines as member functions or named lambdas: a coroutine made from a temporary lambda
// outlives the lambda, and its captures with it.
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle finished) noexcept;
        void await_resume() const noexcept {}
    };
    struct promise_type {
        RoutineTask* task = nullptr;
        std::coroutine_handle<> continuation;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        // The game uses no exceptions; one escaping a routine is a bug worth stopping for.
        void unhandled_exception() { std::terminate(); }
    };

    Routine(Routine&& other) noexcept : handle(other.handle) { other.handle = nullptr; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Nesting: `co_await Child();`
    bool await_ready() const noexcept { return !handle || handle.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

    Handle Release() {
        Handle h = handle;
        handle = nullptr;
        return h;
    }

private:
    explicit Routine(Handle h) : handle(h) {}
    Handle handle;
};

enum class RoutineWait : uint8_t { None, NextFrame, Seconds, UnscaledSeconds, Until, While };

// Awaitables. Every wait lasts at least until the next frame, as a zero-second wait does too.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct WaitForSeconds {
    explicit WaitForSeconds(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
// Resumes in the first routine step in which the condition holds (checked from the next frame).
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};
struct WaitWhile {
    explicit WaitWhile(std::function<bool()> c) : condition(std::move(c)) {}
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

namespace RoutineDetail {
template <class Wait, class Make>
Wait BuildWait(Make&& make) {
    return make();
}
}  // namespace RoutineDetail

// g++ 12 keeps a second, bitwise copy of every temporary inside a co_await expression and
// destroys both: `co_await WaitUntil([name] {...})`, whose lambda owns memory, freed it twice once
// the routine was stopped or resumed. These two macros build the wait inside a lambda that
// captures by reference, so the only temporaries the co_await holds are that trivially
// destructible lambda and the wait itself, which the compiler handles soundly. Any form a caller
// writes is then safe; declaring the wait first (`WaitUntil wait(...); co_await wait;`) still
// works, as the type keeps its name.
#define WaitUntil(...) \
    ::RoutineDetail::BuildWait<::WaitUntil>([&] { return ::WaitUntil(__VA_ARGS__); })
#define WaitWhile(...) \
    ::RoutineDetail::BuildWait<::WaitWhile>([&] { return ::WaitWhile(__VA_ARGS__); })
