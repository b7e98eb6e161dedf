#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/rx/Observable.h"

namespace Rx {

namespace Detail {

// The observer list shared by a subject and the handles of its subscriptions. Entries are never
// moved or freed while a notification walks the list; removals made meanwhile are only marked and
// swept once the outermost notification returns.
template <typename T>
class SubjectCore {
public:
    struct Entry {
        uint64_t id;
        Observer<T> observer;
        bool active = true;
    };

    // Counts a notification in progress for as long as it lives.
    class Walk {
    public:
        explicit Walk(SubjectCore& walked) : owner(walked) { ++owner.depth; }
        ~Walk() {
            if (--owner.depth == 0 && owner.dirty) owner.Sweep();
        }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;

    private:
        SubjectCore& owner;
    };

    static Disposable Add(const std::shared_ptr<SubjectCore>& core, Observer<T> observer,
                          Entry** added = nullptr) {
        const uint64_t id = core->nextId++;
        core->entries.push_back(std::make_unique<Entry>(Entry{id, std::move(observer), true}));
        ++core->activeCount;
        if (added) *added = core->entries.back().get();
        return Disposable([weak = std::weak_ptr<SubjectCore>(core), id] {
            if (auto alive = weak.lock()) alive->Remove(id);
        });
    }

    void Next(const T& value) {
        if (completed || closed || activeCount == 0) return;
        Walk walk(*this);
        // Subscribers added during this notification sit past `count` and wait for the next one.
        const size_t count = entries.size();
        for (size_t i = 0; i < count; ++i) {
            Entry* entry = entries[i].get();
            if (!entry->active) continue;
            entry->observer.OnNext(value);
            if (completed || closed) break;
        }
    }

    void Complete() {
        if (completed || closed) return;
        completed = true;
        Walk walk(*this);
        const size_t count = entries.size();
        for (size_t i = 0; i < count && !closed; ++i) {
            Entry* entry = entries[i].get();
            if (!entry->active) continue;
            Deactivate(*entry);
            entry->observer.OnCompleted();
        }
    }

    // The owning subject is gone: nobody is told anything and every subscription becomes inert.
    void Close() {
        closed = true;
        for (auto& entry : entries) {
            if (entry->active) Deactivate(*entry);
        }
        if (depth == 0) Sweep();
    }

    void Remove(uint64_t id) {
        auto it = std::lower_bound(
            entries.begin(), entries.end(), id,
            [](const std::unique_ptr<Entry>& e, uint64_t key) { return e->id < key; });
        if (it == entries.end() || (*it)->id != id || !(*it)->active) return;
        Deactivate(**it);
        if (depth > 0) return;
        // Destroying the observer can run arbitrary code (nested disposals), so it happens after
        // the list is whole again.
        std::unique_ptr<Entry> doomed = std::move(*it);
        entries.erase(it);
    }

    void Deactivate(Entry& entry) {
        entry.active = false;
        --activeCount;
        dirty = true;
    }

    void Sweep() {
        dirty = false;
        std::vector<std::unique_ptr<Entry>> doomed;
        size_t kept = 0;
        for (auto& entry : entries) {
            if (entry->active) {
                entries[kept++] = std::move(entry);
            } else {
                doomed.push_back(std::move(entry));
            }
        }
        entries.resize(kept);
        doomed.clear();
    }

    std::vector<std::unique_ptr<Entry>> entries;
    uint64_t nextId = 1;
    size_t activeCount = 0;
    int depth = 0;
    bool dirty = false;
    bool completed = false;
    bool closed = false;
};

template <typename T>
struct BehaviorCore : SubjectCore<T> {
    explicit BehaviorCore(T initial) : value(std::move(initial)) {}
    T value;
};

}  // namespace Detail

// A stream without replay: subscribers see only values sent after they subscribed. It is an
// Observable itself (operators and Subscribe work on it directly); AsObservable() hands out the
// read-only side. Destroying the subject silently ends every subscription.
template <typename T>
class Subject : public Observable<T> {
public:
    Subject() : Subject(std::make_shared<Detail::SubjectCore<T>>()) {}
    ~Subject() {
        if (core) core->Close();
    }
    Subject(Subject&&) noexcept = default;
    Subject& operator=(Subject&& other) noexcept {
        if (this != &other) {
            if (core) core->Close();
            Observable<T>::operator=(std::move(other));
            core = std::move(other.core);
        }
        return *this;
    }
    Subject(const Subject&) = delete;
    Subject& operator=(const Subject&) = delete;

    void OnNext(const T& value) {
        if (!core) return;
        // Held for the call: a subscriber may destroy this subject while being told.
        auto keepAlive = core;
        keepAlive->Next(value);
    }
    void OnNext() requires std::same_as<T, Unit> { OnNext(Unit{}); }
    void OnCompleted() {
        if (!core) return;
        auto keepAlive = core;
        keepAlive->Complete();
    }
    bool HasObservers() const { return core && core->activeCount > 0; }
    bool IsCompleted() const { return core && core->completed; }
    Observable<T> AsObservable() const { return *this; }

private:
    explicit Subject(std::shared_ptr<Detail::SubjectCore<T>> shared)
        : Observable<T>(MakeSubscribe(shared)), core(std::move(shared)) {}

    static typename Observable<T>::SubscribeFunction MakeSubscribe(
        const std::shared_ptr<Detail::SubjectCore<T>>& shared) {
        return [weak = std::weak_ptr<Detail::SubjectCore<T>>(shared)](Observer<T> observer) {
            auto alive = weak.lock();
            if (!alive || alive->closed) return Disposable();
            if (alive->completed) {
                observer.OnCompleted();
                return Disposable();
            }
            return Detail::SubjectCore<T>::Add(alive, std::move(observer));
        };
    }

    std::shared_ptr<Detail::SubjectCore<T>> core;
};

// A stream with a current value: each new subscriber is told the latest value at once, then
// every later one. After completion it replays nothing, only the completion.
template <typename T>
class BehaviorSubject : public Observable<T> {
public:
    BehaviorSubject() : BehaviorSubject(T{}) {}
    explicit BehaviorSubject(T initial)
        : BehaviorSubject(std::make_shared<Detail::BehaviorCore<T>>(std::move(initial)), 0) {}
    ~BehaviorSubject() {
        if (core) core->Close();
    }
    BehaviorSubject(BehaviorSubject&&) noexcept = default;
    BehaviorSubject& operator=(BehaviorSubject&& other) noexcept {
        if (this != &other) {
            if (core) core->Close();
            Observable<T>::operator=(std::move(other));
            core = std::move(other.core);
        }
        return *this;
    }
    BehaviorSubject(const BehaviorSubject&) = delete;
    BehaviorSubject& operator=(const BehaviorSubject&) = delete;

    void OnNext(const T& value) {
        if (!core || core->completed || core->closed) return;
        auto keepAlive = core;
        keepAlive->value = value;
        keepAlive->Next(value);
    }
    void OnNext() requires std::same_as<T, Unit> { OnNext(Unit{}); }
    void OnCompleted() {
        if (!core) return;
        auto keepAlive = core;
        keepAlive->Complete();
    }
    // The latest value (kept after completion).
    const T& Value() const {
        if (!core) {
            Log::Error("Rx: Value() read from a moved-from BehaviorSubject");
            static const T empty{};
            return empty;
        }
        return core->value;
    }
    bool HasObservers() const { return core && core->activeCount > 0; }
    bool IsCompleted() const { return core && core->completed; }
    Observable<T> AsObservable() const { return *this; }

private:
    using Core = Detail::BehaviorCore<T>;

    BehaviorSubject(std::shared_ptr<Core> shared, int)
        : Observable<T>(MakeSubscribe(shared)), core(std::move(shared)) {}

    static typename Observable<T>::SubscribeFunction MakeSubscribe(
        const std::shared_ptr<Core>& shared) {
        return [weak = std::weak_ptr<Core>(shared)](Observer<T> observer) {
            auto alive = weak.lock();
            if (!alive || alive->closed) return Disposable();
            if (alive->completed) {
                observer.OnCompleted();
                return Disposable();
            }
            typename Detail::SubjectCore<T>::Entry* entry = nullptr;
            std::shared_ptr<Detail::SubjectCore<T>> base = alive;
            Disposable subscription =
                Detail::SubjectCore<T>::Add(base, std::move(observer), &entry);
            // Listed before the replay, so a value sent from inside the replay reaches it too.
            // The copy keeps the replayed value steady if that happens.
            typename Detail::SubjectCore<T>::Walk walk(*alive);
            const T replay = alive->value;
            entry->observer.OnNext(replay);
            return subscription;
        };
    }

    std::shared_ptr<Core> core;
};

}  // namespace Rx
