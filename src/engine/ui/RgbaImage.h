#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Pixels in memory, 4 bytes each (R, G, B, A), rows from the top, no padding.
struct RgbaImage {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Pixels;

    bool Empty() const { return Width <= 0 || Height <= 0; }
    const uint8_t* At(int x, int y) const {
        return &Pixels[(size_t(y) * size_t(Width) + size_t(x)) * 4];
    }
    uint8_t* At(int x, int y) { return &Pixels[(size_t(y) * size_t(Width) + size_t(x)) * 4]; }
    void Resize(int width, int height) {
        Width = width;
        Height = height;
        Pixels.assign(size_t(width) * size_t(height) * 4, 0);
    }
};
