#pragma once

#include <cstdint>
#include <string>
#include <vector>

// RGBA pixels, 4 bytes each, rows from the top.
struct FrameImage {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Pixels;

    bool Empty() const { return Width <= 0 || Height <= 0; }
    const uint8_t* At(int x, int y) const {
        return &Pixels[(size_t(y) * size_t(Width) + size_t(x)) * 4];
    }
};

namespace Screenshot {
// Reads the frame being drawn (call before it is presented) from the current context.
FrameImage Capture(int width, int height);
// Writes a PNG; logs and returns false when the file cannot be written.
bool WritePng(const std::string& path, const FrameImage& image);
}  // namespace Screenshot
