/*
 * Implements a handle that runs its undo action once, and two owners of such handles: a group
 * disposed together and a slot with one replaceable item. Actions may call back into the object
 * being disposed, so state is updated before they run. An owner that is disposed disposes new
 * items on arrival.
 */
#include "engine/rx/Disposable.h"

#include <utility>

namespace Rx {

Disposable& Disposable::operator=(Disposable&& other) noexcept {
    if (this != &other) {
        Dispose();
        action = std::move(other.action);
        // A moved-from std::function has an unspecified value; without this reset the source might
        // run the action too.
        other.action = nullptr;
    }
    return *this;
}

void Disposable::Dispose() {
    if (!action) return;
    // Cleared before running, so an action that reaches back to this handle finds it done.
    auto run = std::move(action);
    action = nullptr;
    run();
}

void Disposable::AddTo(CompositeDisposable& composite) { composite.Add(std::move(*this)); }

CompositeDisposable::CompositeDisposable(CompositeDisposable&& other) noexcept
    : items(std::move(other.items)), disposed(other.disposed) {
    other.items.clear();
    other.disposed = false;
}

CompositeDisposable& CompositeDisposable::operator=(CompositeDisposable&& other) noexcept {
    if (this != &other) {
        Clear();
        items = std::move(other.items);
        disposed = other.disposed;
        other.items.clear();
        other.disposed = false;
    }
    return *this;
}

void CompositeDisposable::Add(Disposable item) {
    if (disposed) {
        item.Dispose();
        return;
    }
    items.push_back(std::move(item));
}

void CompositeDisposable::Clear() {
    // Disposing can run code that adds to this group; it must land in a consistent list.
    std::vector<Disposable> doomed = std::move(items);
    items.clear();
    for (Disposable& item : doomed) item.Dispose();
}

void CompositeDisposable::Dispose() {
    // Set before Clear, so an item added by a running action is disposed at once instead of being
    // stored.
    disposed = true;
    Clear();
}

SerialDisposable::SerialDisposable(SerialDisposable&& other) noexcept
    : current(std::move(other.current)), disposed(other.disposed) {
    other.disposed = false;
}

SerialDisposable& SerialDisposable::operator=(SerialDisposable&& other) noexcept {
    if (this != &other) {
        // Assigning disposes the item held until now.
        current = std::move(other.current);
        disposed = other.disposed;
        other.disposed = false;
    }
    return *this;
}

void SerialDisposable::Set(Disposable item) {
    if (disposed) {
        item.Dispose();
        return;
    }
    // The new item is in place before the old action runs, so a callback into this object sees the
    // replacement.
    Disposable previous = std::move(current);
    current = std::move(item);
    previous.Dispose();
}

void SerialDisposable::Dispose() {
    disposed = true;
    current.Dispose();
}

}  // namespace Rx
