#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace EventRelay {

// Names one listener of one signal; 0 names none.
using ListenerId = uint32_t;

// An argument-less multicast signal. Listeners run in the order they were added. During a
// dispatch, a listener removed before its turn does not run, and one added does not run until the
// next dispatch.
class Signal {
public:
    Signal() = default;
    // Listeners belong to the signal they were added to: a copied component starts without any.
    Signal(const Signal&) {}
    Signal& operator=(const Signal&) { return *this; }
    ~Signal() = default;

    // 0 when `listener` is empty (one log line).
    ListenerId AddListener(std::function<void()> listener);
    // False when no listener has that id (removing twice is harmless).
    bool RemoveListener(ListenerId id);
    void RemoveAllListeners();
    void Dispatch();
    int ListenerCount() const;

private:
    struct Entry {
        ListenerId id;
        std::function<void()> fn;
        bool removed = false;
    };
    void Compact();

    // Entries stay where they are while a dispatch runs them, as adding may grow the list.
    std::vector<std::unique_ptr<Entry>> entries;
    ListenerId nextId = 1;
    int dispatchDepth = 0;
    bool hasRemoved = false;
};

}  // namespace EventRelay
