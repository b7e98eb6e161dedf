#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// The listeners of one widget event (a click, a value change). Listeners may add or remove
// listeners, or destroy the widget's object, while the event runs: the event calls the listeners
// present when it started, skipping those removed meanwhile.
template <class... Args>
class UIEvent {
public:
    using ListenerId = uint32_t;

    UIEvent() = default;
    // A copied widget starts with no listeners: they were added by code that knew the original.
    UIEvent(const UIEvent&) {}
    UIEvent& operator=(const UIEvent&) { return *this; }

    ListenerId AddListener(std::function<void(Args...)> listener) {
        if (!listener) return 0;
        listeners.push_back({++lastId, std::move(listener)});
        return lastId;
    }
    void RemoveListener(ListenerId id) {
        for (auto& entry : listeners)
            if (entry.id == id) entry.id = 0;
        Compact();
    }
    void RemoveAllListeners() {
        for (auto& entry : listeners) entry.id = 0;
        Compact();
    }
    size_t ListenerCount() const {
        size_t count = 0;
        for (const auto& entry : listeners) count += entry.id != 0;
        return count;
    }

    void Invoke(Args... args) {
        ++depth;
        const size_t count = listeners.size();
        for (size_t i = 0; i < count; ++i) {
            if (listeners[i].id == 0) continue;
            // A copy: the listener may remove itself, and the vector may grow under it.
            auto call = listeners[i].call;
            call(args...);
        }
        --depth;
        Compact();
    }

private:
    struct Entry {
        ListenerId id;
        std::function<void(Args...)> call;
    };
    void Compact() {
        if (depth > 0) return;
        std::erase_if(listeners, [](const Entry& e) { return e.id == 0; });
    }

    std::vector<Entry> listeners;
    ListenerId lastId = 0;
    int depth = 0;
};
