#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <vector>

#include "engine/physics/Shapes.h"

// A uniform grid over the ground plane (x, z) that files items (small numbers chosen by the
// owner) under every cell their bounds cover, for volumes that seldom move. Height is left to
// the caller's own bounds test: maps are flat. Cells are kept once made, so a grid that has
// seen its map allocates nothing.
class SpatialGrid {
public:
    static constexpr float CellSize = 4.0f;
    // Bounds that would cover more cells than this are no business of the grid: their owner
    // keeps them on a list of their own.
    static constexpr int64_t MaxCells = 256;

    // An inclusive block of cells.
    struct Cells {
        int32_t MinX = 0;
        int32_t MinZ = 0;
        int32_t MaxX = -1;
        int32_t MaxZ = -1;
        friend bool operator==(const Cells&, const Cells&) = default;
    };

    // The cells that the ground rectangle [min, max] touches, edges included, so bounds that
    // merely touch share a cell. False when it is not finite or covers more than MaxCells.
    static bool Cover(const glm::vec2& min, const glm::vec2& max, Cells& out);
    static bool Cover(const Aabb& bounds, Cells& out) {
        return Cover({bounds.Min.x, bounds.Min.z}, {bounds.Max.x, bounds.Max.z}, out);
    }
    static uint64_t KeyOf(int32_t x, int32_t z) {
        return (uint64_t(uint32_t(x)) << 32) | uint32_t(z);
    }
    // The top `bits` bits of a well-mixed key.
    static size_t HashOf(uint64_t key, int bits) {
        return bits ? size_t((key * 0x9E3779B97F4A7C15ull) >> (64 - bits)) : 0;
    }

    // An item as filed: with its bounds on the ground and its first cell, so that a search
    // can pass over most of what it meets without looking the item up.
    struct Entry {
        uint32_t Item = 0;
        int32_t FirstX = 0;
        int32_t FirstZ = 0;
        glm::vec2 Min{0.0f};
        glm::vec2 Max{0.0f};
        bool Overlaps(const Aabb& b) const {
            return Min.x <= b.Max.x && b.Min.x <= Max.x && Min.y <= b.Max.z && b.Min.z <= Max.y;
        }
    };
    static Entry EntryOf(uint32_t item, const Aabb& bounds, const Cells& cells) {
        return {item,
                cells.MinX,
                cells.MinZ,
                {bounds.Min.x, bounds.Min.z},
                {bounds.Max.x, bounds.Max.z}};
    }

    void Insert(const Entry& entry, const Cells& cells);
    // The item must have been inserted with the same cells.
    void Remove(uint32_t item, const Cells& cells);
    // The items filed under one cell, in no particular order.
    std::span<const Entry> At(int32_t x, int32_t z) const;

private:
    static constexpr uint32_t NoList = UINT32_MAX;
    struct Slot {
        uint64_t Key = 0;
        uint32_t List = NoList;
    };
    std::vector<Entry>& ListAt(int32_t x, int32_t z);
    void Grow();

    std::vector<Slot> slots;  // open addressing, a power of two long
    int bits = 0;             // log2 of the slots
    std::vector<std::vector<Entry>> lists;
};

// Items filed by cell all at once, for volumes that move every step: filling it anew is one
// pass over them, and as its arrays keep their size between fills, a warm one allocates
// nothing however the items wander.
class SpatialSnapshot {
public:
    void Clear() { added.clear(); }
    void Add(const SpatialGrid::Entry& entry, const SpatialGrid::Cells& cells);
    // Files what was added since Clear; until then ForEach sees the previous filing.
    void Build();
    // Calls f(entry) for every item filed under the cell.
    template <class F>
    void ForEach(int32_t x, int32_t z, F&& f) const {
        if (starts.empty()) return;
        const uint64_t key = SpatialGrid::KeyOf(x, z);
        const size_t bucket = SpatialGrid::HashOf(key, bits);
        for (uint32_t i = starts[bucket]; i < starts[bucket + 1]; ++i)
            if (filed[i].Key == key) f(filed[i].Filed);
    }

private:
    struct Entry {
        uint64_t Key;
        SpatialGrid::Entry Filed;
    };
    std::vector<Entry> added;
    std::vector<Entry> filed;       // by bucket
    std::vector<uint32_t> starts;   // where each bucket begins in `filed`, and the end
    std::vector<uint32_t> cursors;  // while filing
    int bits = 0;
};
