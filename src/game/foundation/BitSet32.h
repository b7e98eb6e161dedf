#pragma once

#include <cstdint>

// Thirty-two flags in one int: the unlocked zones, the occupied visit and eat points of an
// enclosure. Positions wrap modulo 32, as only their low five bits are used. Saved as {"set": n}.
struct BitSet32 {
    int32_t set = 0;

    BitSet32() = default;
    explicit BitSet32(int32_t value) : set(value) {}

    static BitSet32 AllSet() { return BitSet32(-1); }
    int32_t Value() const { return set; }
    void SetBit(int position) {
        set = static_cast<int32_t>(static_cast<uint32_t>(set) | Mask(position));
    }
    void SetBit(int position, bool state) {
        if (state)
            SetBit(position);
        else
            ClearBit(position);
    }
    void ClearBit(int position) {
        set = static_cast<int32_t>(static_cast<uint32_t>(set) & ~Mask(position));
    }
    bool IsSet(int position) const { return (static_cast<uint32_t>(set) & Mask(position)) != 0; }
    void ClearAll() { set = 0; }
    bool operator==(const BitSet32&) const = default;

    template <class Archive>
    void Describe(Archive& a) {
        a("set", set);
    }

private:
    static uint32_t Mask(int position) { return 1u << (static_cast<unsigned>(position) & 31u); }
};
