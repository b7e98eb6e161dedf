#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// The character storage of a text label, written in place by formatters that must not allocate
// (labels updated every frame). The label owns the storage; the writer asks for it, fills at most
// `capacity` characters and then states how many it wrote.
class ITextBuffer {
public:
    virtual ~ITextBuffer() = default;
    virtual char* Buffer(size_t& capacity) = 0;
    virtual void SetLength(size_t length) = 0;
};

// A label buffer of fixed size, for labels whose longest text is known (money, counters).
template <size_t N>
class FixedTextBuffer final : public ITextBuffer {
public:
    char* Buffer(size_t& capacity) override {
        capacity = N;
        return chars.data();
    }
    void SetLength(size_t value) override { length = value < N ? value : N; }
    std::string_view View() const { return std::string_view(chars.data(), length); }

private:
    std::array<char, N> chars{};
    size_t length = 0;
};
