#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The enabled components of one kind, for the systems that visit them every frame (renderers,
// canvases, virtual cameras) instead of searching the world. Each member keeps its place in a
// Slot and enters or leaves in constant time; the order of the list is not kept.
template <class T>
class EnabledList {
public:
    // Held by each member. A copy starts outside the list: a copied component enters it in its
    // own life, when it is enabled.
    class Slot {
    public:
        Slot() = default;
        Slot(const Slot&) {}
        Slot& operator=(const Slot&) { return *this; }
        bool InList() const { return index != Outside; }

    private:
        friend class EnabledList;
        static constexpr size_t Outside = SIZE_MAX;
        size_t index = Outside;
    };

    // Every list member, every world's.
    static const std::vector<T*>& Items() { return Storage().items; }

    static void Add(T* item, Slot& slot) {
        if (slot.InList()) return;
        Store& store = Storage();
        slot.index = store.items.size();
        store.items.push_back(item);
        store.slots.push_back(&slot);
    }

    static void Remove(Slot& slot) {
        if (!slot.InList()) return;
        Store& store = Storage();
        const size_t at = slot.index;
        store.items[at] = store.items.back();
        store.slots[at] = store.slots.back();
        store.slots[at]->index = at;
        store.items.pop_back();
        store.slots.pop_back();
        slot.index = Slot::Outside;
    }

private:
    struct Store {
        std::vector<T*> items;
        std::vector<Slot*> slots;
    };
    static Store& Storage() {
        static Store store;
        return store;
    }
};
