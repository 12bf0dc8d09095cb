// What the fuzz targets share: a broken invariant ends the run as a crash
// that libFuzzer reports with its input, and the input copied into a heap
// block of exactly its own size, so that AddressSanitizer sees any read
// past it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#define FUZZ_CHECK(condition) \
    do { \
        if (!(condition)) { \
            std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #condition); \
            std::abort(); \
        } \
    } while (0)

namespace fuzzing {

template <class T>
class ExactBlock {
public:
    explicit ExactBlock(std::size_t count) : data_(new T[count]), count_(count) {}
    T* get() const { return data_.get(); }
    std::size_t size() const { return count_; }
    T& operator[](std::size_t i) const { return data_[i]; }

private:
    std::unique_ptr<T[]> data_;
    std::size_t count_;
};

inline ExactBlock<std::uint8_t> exactBytes(const std::uint8_t* data, std::size_t size) {
    ExactBlock<std::uint8_t> block(size);
    if (size) std::memcpy(block.get(), data, size);
    return block;
}

inline unsigned le16(const std::uint8_t* p) { return static_cast<unsigned>(p[0]) | static_cast<unsigned>(p[1]) << 8; }

inline std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(le16(p)) | static_cast<std::uint32_t>(le16(p + 2)) << 16;
}

// The input's bytes as little-endian UTF-16 units (an odd last byte is
// left out), in a block of exactly that many units.
inline ExactBlock<char16_t> exactUnits(const std::uint8_t* data, std::size_t size) {
    ExactBlock<char16_t> units(size / 2);
    for (std::size_t i = 0; i < units.size(); ++i) units[i] = static_cast<char16_t>(le16(data + 2 * i));
    return units;
}

}  // namespace fuzzing
