// Little-endian reading and writing of byte buffers, every read checked against the buffer's end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace brand {

using Bytes = std::vector<uint8_t>;

// A read-only window on bytes. Reads take an offset and succeed only when
// the whole value lies inside the window.
class ByteView {
public:
    ByteView() = default;
    ByteView(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    explicit ByteView(const Bytes& bytes) : data_(bytes.data()), size_(bytes.size()) {}

    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }

    // True when [offset, offset + count) lies inside the window.
    bool Has(uint64_t offset, uint64_t count) const { return offset <= size_ && count <= size_ - offset; }

    bool U8(uint64_t offset, uint8_t& out) const {
        if (!Has(offset, 1)) return false;
        out = data_[offset];
        return true;
    }
    bool U16(uint64_t offset, uint16_t& out) const {
        if (!Has(offset, 2)) return false;
        out = static_cast<uint16_t>(data_[offset] | data_[offset + 1] << 8);
        return true;
    }
    bool U32(uint64_t offset, uint32_t& out) const {
        if (!Has(offset, 4)) return false;
        out = static_cast<uint32_t>(data_[offset]) | static_cast<uint32_t>(data_[offset + 1]) << 8 |
              static_cast<uint32_t>(data_[offset + 2]) << 16 | static_cast<uint32_t>(data_[offset + 3]) << 24;
        return true;
    }
    // Big-endian, as PNG stores its numbers.
    bool U32BigEndian(uint64_t offset, uint32_t& out) const {
        if (!Has(offset, 4)) return false;
        out = static_cast<uint32_t>(data_[offset]) << 24 | static_cast<uint32_t>(data_[offset + 1]) << 16 |
              static_cast<uint32_t>(data_[offset + 2]) << 8 | static_cast<uint32_t>(data_[offset + 3]);
        return true;
    }
    // The bytes [offset, offset + count); an empty view when they do not all lie inside.
    ByteView Sub(uint64_t offset, uint64_t count) const {
        if (!Has(offset, count)) return ByteView();
        return ByteView(data_ + offset, static_cast<size_t>(count));
    }
    Bytes Copy(uint64_t offset, uint64_t count) const {
        if (!Has(offset, count)) return Bytes();
        return Bytes(data_ + offset, data_ + offset + count);
    }

private:
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

inline void PutU16(Bytes& out, size_t offset, uint16_t value) {
    out[offset] = static_cast<uint8_t>(value);
    out[offset + 1] = static_cast<uint8_t>(value >> 8);
}

inline void PutU32(Bytes& out, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

inline void AppendU16(Bytes& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

inline void AppendU32(Bytes& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline void AppendText(Bytes& out, const std::u16string& text) {
    for (char16_t c : text) AppendU16(out, static_cast<uint16_t>(c));
}

// Zero bytes up to the next multiple of `alignment` (a power of two).
inline void PadTo(Bytes& out, size_t alignment) {
    while (out.size() % alignment != 0) out.push_back(0);
}

// `value` rounded up to a multiple of `alignment` (non-zero); 64-bit so that
// no value read from a file can overflow.
inline uint64_t AlignUp(uint64_t value, uint64_t alignment) {
    return (value + alignment - 1) / alignment * alignment;
}

}  // namespace brand
