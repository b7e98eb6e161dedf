/*
 * Reads the back buffer into a top-down RGBA image and writes such an image as a PNG. Capture
 * needs a current context and must run before the buffers are swapped; WritePng works on memory
 * alone.
 */
#include "engine/render/Screenshot.h"

#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/GlApi.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace Screenshot {

FrameImage Capture(int width, int height) {
    FrameImage image;
    if (width <= 0 || height <= 0 || !Gl::ReadPixels) {
        Log::Warning("Screenshot.Capture: nothing to read (no context or an empty frame)");
        return image;
    }
    image.Width = width;
    image.Height = height;
    image.Pixels.resize(size_t(width) * size_t(height) * 4);
    Gl::BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    Gl::ReadBuffer(GL_BACK);
    // Rows are packed without padding, matching the stride used below.
    Gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    Gl::ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.Pixels.data());
    // GL's rows start at the bottom.
    size_t stride = size_t(width) * 4;
    std::vector<uint8_t> row(stride);
    // Swaps rows from the outside in; with a height of 5 it swaps 0 with 4 and 1 with 3, and row 2
    // stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* top = image.Pixels.data() + size_t(y) * stride;
        uint8_t* bottom = image.Pixels.data() + size_t(height - 1 - y) * stride;
        std::memcpy(row.data(), top, stride);
        std::memcpy(top, bottom, stride);
        std::memcpy(bottom, row.data(), stride);
    }
    // The window is opaque whatever alpha the frame holds.
    for (size_t i = 3; i < image.Pixels.size(); i += 4) image.Pixels[i] = 255;
    return image;
}

bool WritePng(const std::string& path, const FrameImage& image) {
    // The PNG writer takes a bare pointer and reads width * height * 4 bytes, so a shorter buffer
    // would be overrun.
    if (image.Empty() || image.Pixels.size() != size_t(image.Width) * size_t(image.Height) * 4) {
        Log::Error("Screenshot: no frame to write to '" + path + "'");
        return false;
    }
    if (!stbi_write_png(path.c_str(), image.Width, image.Height, 4, image.Pixels.data(),
                        image.Width * 4)) {
        Log::Error("Screenshot: cannot write '" + path + "'");
        return false;
    }
    return true;
}

}  // namespace Screenshot
