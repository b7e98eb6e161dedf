#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace Rx {

class CompositeDisposable;

// Owns one undo action (usually "unsubscribe") and runs it once: on Dispose() or when the handle
// goes away. Move-only, so ownership of a subscription is always obvious.
class [[nodiscard]] Disposable {
public:
    Disposable() = default;
    explicit Disposable(std::function<void()> dispose) : action(std::move(dispose)) {}
    ~Disposable() { Dispose(); }

    Disposable(Disposable&& other) noexcept : action(std::move(other.action)) {
        other.action = nullptr;
    }
    Disposable& operator=(Disposable&& other) noexcept;
    Disposable(const Disposable&) = delete;
    Disposable& operator=(const Disposable&) = delete;

    static Disposable Create(std::function<void()> dispose) {
        return Disposable(std::move(dispose));
    }
    static Disposable Empty() { return Disposable(); }

    void Dispose();
    // True once disposed, and for a handle that never held anything.
    bool IsDisposed() const { return !action; }
    // Hands this subscription to `composite`; the handle is empty afterwards.
    void AddTo(CompositeDisposable& composite);

private:
    std::function<void()> action;
};

// A group of disposables with one owner, disposed together. Once disposed, anything added is
// disposed at once, so a late subscription cannot outlive its owner.
class CompositeDisposable {
public:
    CompositeDisposable() = default;
    ~CompositeDisposable() { Dispose(); }
    CompositeDisposable(CompositeDisposable&& other) noexcept;
    CompositeDisposable& operator=(CompositeDisposable&& other) noexcept;
    CompositeDisposable(const CompositeDisposable&) = delete;
    CompositeDisposable& operator=(const CompositeDisposable&) = delete;

    void Add(Disposable item);
    // Disposes every item; the group stays usable.
    void Clear();
    // Disposes every item and every item added later.
    void Dispose();
    size_t Count() const { return items.size(); }
    bool IsDisposed() const { return disposed; }

private:
    std::vector<Disposable> items;
    bool disposed = false;
};

// Holds at most one disposable; setting a new one disposes the one it replaces.
class SerialDisposable {
public:
    SerialDisposable() = default;
    ~SerialDisposable() { Dispose(); }
    SerialDisposable(SerialDisposable&& other) noexcept;
    SerialDisposable& operator=(SerialDisposable&& other) noexcept;
    SerialDisposable(const SerialDisposable&) = delete;
    SerialDisposable& operator=(const SerialDisposable&) = delete;

    void Set(Disposable item);
    void Dispose();
    bool IsDisposed() const { return disposed; }
    // Whether the held disposable is still live.
    bool HasDisposable() const { return !current.IsDisposed(); }

private:
    Disposable current;
    bool disposed = false;
};

}  // namespace Rx
