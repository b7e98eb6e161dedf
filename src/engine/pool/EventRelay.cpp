/*
 * Runs a list of callbacks that may themselves add, remove or dispatch while it is running.
 * Removal during a dispatch only marks an entry. dispatchDepth tells the outermost Dispatch when
 * it may call Compact to drop the marked ones.
 */
#include "engine/pool/EventRelay.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace EventRelay {

ListenerId Signal::AddListener(std::function<void()> listener) {
    if (!listener) {
        Log::Warning("EventRelay::Signal::AddListener: the listener is empty");
        return 0;
    }
    ListenerId id = nextId++;
    if (nextId == 0) nextId = 1;
    entries.push_back(std::make_unique<Entry>(Entry{id, std::move(listener)}));
    return id;
}

bool Signal::RemoveListener(ListenerId id) {
    if (id == 0) return false;
    for (auto& e : entries)
        if (e->id == id && !e->removed) {
            // A listener may remove itself, and its function must not be destroyed while it runs.
            e->removed = true;
            hasRemoved = true;
            if (dispatchDepth == 0) Compact();
            return true;
        }
    return false;
}

void Signal::RemoveAllListeners() {
    if (dispatchDepth == 0) {
        entries.clear();
        hasRemoved = false;
        return;
    }
    for (auto& e : entries) e->removed = true;
    hasRemoved = !entries.empty();
}

void Signal::Dispatch() {
    // Fixing the count leaves out listeners added on the way; a nested Dispatch takes its own
    // count and does run them.
    const size_t count = entries.size();
    ++dispatchDepth;
    for (size_t i = 0; i < count && i < entries.size(); ++i) {
        Entry* e = entries[i].get();
        if (!e->removed) e->fn();
    }
    --dispatchDepth;
    if (dispatchDepth == 0 && hasRemoved) Compact();
}

int Signal::ListenerCount() const {
    return static_cast<int>(
        std::count_if(entries.begin(), entries.end(), [](const auto& e) { return !e->removed; }));
}

void Signal::Compact() {
    std::erase_if(entries, [](const auto& e) { return e->removed; });
    hasRemoved = false;
}

}  // namespace EventRelay
