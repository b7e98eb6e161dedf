/*
 * Finds the items near a place by hashing ground cells. Cover turns bounds into an inclusive block
 * of cells, which Insert, Remove and Add walk one by one. SpatialGrid reaches each cell's list
 * through a hash table of indices and changes it in place. SpatialSnapshot gathers entries and
 * sorts them into buckets only in Build, so the Add calls come before Build and Build before the
 * search.
 */
#include "engine/physics/SpatialGrid.h"

#include <algorithm>
#include <bit>
#include <cmath>

bool SpatialGrid::Cover(const glm::vec2& min, const glm::vec2& max, Cells& out) {
    // Beyond this the cell numbers would not fit; nothing on a map lies that far out.
    constexpr float Limit = 1e9f;
    // Every comparison with NaN is false, hence the negated test; an inverted rectangle fails here
    // too.
    if (!(min.x <= max.x && min.y <= max.y)) return false;  // not a number among them
    if (!(min.x >= -Limit && max.x <= Limit && min.y >= -Limit && max.y <= Limit)) return false;
    // Floor, unlike truncation, keeps cells equally wide across zero: with CellSize 4, -1 falls in
    // cell -1 and 3 in cell 0.
    out.MinX = int32_t(std::floor(min.x / CellSize));
    out.MinZ = int32_t(std::floor(min.y / CellSize));
    out.MaxX = int32_t(std::floor(max.x / CellSize));
    out.MaxZ = int32_t(std::floor(max.y / CellSize));
    return int64_t(out.MaxX - out.MinX + 1) * int64_t(out.MaxZ - out.MinZ + 1) <= MaxCells;
}

// Only the slots move; their indices into lists stay good. bits is set before rehashing because
// HashOf must match the new length.
void SpatialGrid::Grow() {
    std::vector<Slot> old = std::move(slots);
    slots.assign(std::max<size_t>(64, old.size() * 2), Slot{});
    bits = std::countr_zero(slots.size());
    const size_t mask = slots.size() - 1;
    for (const Slot& s : old) {
        if (s.List == NoList) continue;
        size_t i = HashOf(s.Key, bits);
        while (slots[i].List != NoList) i = (i + 1) & mask;
        slots[i] = s;
    }
}

// Makes the cell's list if there is none. Staying at most half full leaves empty slots to end
// every probe: 64 slots take 32 lists, and the next call doubles them. The reference lasts only
// until another list is made.
std::vector<SpatialGrid::Entry>& SpatialGrid::ListAt(int32_t x, int32_t z) {
    if ((lists.size() + 1) * 2 > slots.size()) Grow();
    const uint64_t key = KeyOf(x, z);
    const size_t mask = slots.size() - 1;
    size_t i = HashOf(key, bits);
    while (slots[i].List != NoList && slots[i].Key != key) i = (i + 1) & mask;
    if (slots[i].List == NoList) {
        slots[i] = {key, uint32_t(lists.size())};
        lists.emplace_back();
    }
    return lists[slots[i].List];
}

std::span<const SpatialGrid::Entry> SpatialGrid::At(int32_t x, int32_t z) const {
    if (slots.empty()) return {};
    const uint64_t key = KeyOf(x, z);
    const size_t mask = slots.size() - 1;
    for (size_t i = HashOf(key, bits); slots[i].List != NoList; i = (i + 1) & mask)
        if (slots[i].Key == key) return lists[slots[i].List];
    return {};
}

void SpatialGrid::Insert(const Entry& entry, const Cells& cells) {
    for (int32_t z = cells.MinZ; z <= cells.MaxZ; ++z)
        for (int32_t x = cells.MinX; x <= cells.MaxX; ++x) ListAt(x, z).push_back(entry);
}

void SpatialGrid::Remove(uint32_t item, const Cells& cells) {
    for (int32_t z = cells.MinZ; z <= cells.MaxZ; ++z)
        for (int32_t x = cells.MinX; x <= cells.MaxX; ++x) {
            std::vector<Entry>& list = ListAt(x, z);
            for (size_t i = 0; i < list.size(); ++i)
                if (list[i].Item == item) {
                    list[i] = list.back();
                    list.pop_back();
                    break;
                }
        }
}

void SpatialSnapshot::Add(const SpatialGrid::Entry& entry, const SpatialGrid::Cells& cells) {
    for (int32_t z = cells.MinZ; z <= cells.MaxZ; ++z)
        for (int32_t x = cells.MinX; x <= cells.MaxX; ++x)
            added.push_back({SpatialGrid::KeyOf(x, z), entry});
}

void SpatialSnapshot::Build() {
    // About one entry per bucket; the bucket count only changes when the crowd doubles or
    // halves, so the arrays keep their room from one step to the next.
    const size_t wanted = std::bit_ceil(std::max<size_t>(16, added.size()));
    const size_t buckets = size_t(1) << bits;
    // With 128 buckets, a wanted 32 keeps them, 16 shrinks them and 256 grows them.
    if (starts.empty() || wanted > buckets || wanted * 4 < buckets) bits = std::countr_zero(wanted);
    const size_t count = size_t(1) << bits;
    starts.assign(count + 1, 0);
    // Counts go one place up so that the running sum makes them beginnings: buckets of 2, 0 and 3
    // entries give 0, 2, 2, 5.
    for (const Entry& e : added) ++starts[SpatialGrid::HashOf(e.Key, bits) + 1];
    for (size_t b = 0; b < count; ++b) starts[b + 1] += starts[b];
    // Filing advances a copy, since ForEach needs starts unchanged.
    cursors.assign(starts.begin(), starts.end() - 1);
    filed.resize(added.size());
    for (const Entry& e : added) filed[cursors[SpatialGrid::HashOf(e.Key, bits)]++] = e;
}
