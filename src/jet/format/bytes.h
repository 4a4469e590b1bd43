// Bounded byte views and little/big-endian helpers. Decoders ask fits() before every
// read; reading outside the view is a bug of ours and stops the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/check.h"

namespace jet {

using Bytes = std::vector<std::uint8_t>;

// Holds a pointer and a length but owns nothing: the bytes must outlive the view, and a vector
// that reallocates leaves its views dangling. The implicit constructors let spans and Bytes be
// passed straight to decoders.
class ByteView {
public:
    ByteView() = default;
    ByteView(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    ByteView(std::span<const std::uint8_t> span) : data_(span.data()), size_(span.size()) {}  // NOLINT
    ByteView(const Bytes& bytes) : data_(bytes.data()), size_(bytes.size()) {}  // NOLINT

    const std::uint8_t* data() const noexcept { return data_; }
    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }

    // Subtracts instead of adding, so a huge offset or length from a damaged file cannot wrap
    // around and pass. With size 10, offset 8 and length 3 the test is 3 <= 2 and fails; offset 10
    // with length 0 fits.
    bool fits(std::size_t offset, std::size_t length) const noexcept {
        return offset <= size_ && length <= size_ - offset;
    }

    std::uint8_t u8(std::size_t offset) const {
        BASE_CHECK(fits(offset, 1));
        return data_[offset];
    }
    std::uint16_t u16(std::size_t offset) const {
        BASE_CHECK(fits(offset, 2));
        return static_cast<std::uint16_t>(data_[offset] | (data_[offset + 1] << 8));
    }
    // Low byte first: the bytes 01 02 03 give 0x030201.
    std::uint32_t u24(std::size_t offset) const {
        BASE_CHECK(fits(offset, 3));
        return data_[offset] | (data_[offset + 1] << 8) | (std::uint32_t{data_[offset + 2]} << 16);
    }
    std::uint32_t u32(std::size_t offset) const {
        BASE_CHECK(fits(offset, 4));
        // Bytes promote to int, which holds the shifts up to 16 bits; the top byte is widened to
        // unsigned first because shifting it by 24 could reach the sign bit.
        return data_[offset] | (data_[offset + 1] << 8) | (data_[offset + 2] << 16) |
               (std::uint32_t{data_[offset + 3]} << 24);
    }
    // Joins two u32 reads, low half first, and each half does its own bounds check.
    std::uint64_t u64(std::size_t offset) const {
        return u32(offset) | (std::uint64_t{u32(offset + 4)} << 32);
    }
    // The result points into the same memory and counts its offsets from the new start. An empty
    // view right at the end is allowed.
    ByteView sub(std::size_t offset, std::size_t length) const {
        BASE_CHECK(fits(offset, length));
        return {data_ + offset, length};
    }
    Bytes copy() const { return Bytes(data_, data_ + size_); }

private:
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

inline void PutU16(std::span<std::uint8_t> out, std::size_t offset, std::uint16_t v) {
    BASE_CHECK(offset + 2 <= out.size());
    out[offset] = static_cast<std::uint8_t>(v);
    out[offset + 1] = static_cast<std::uint8_t>(v >> 8);
}
inline void PutU24(std::span<std::uint8_t> out, std::size_t offset, std::uint32_t v) {
    BASE_CHECK(offset + 3 <= out.size());
    for (int i = 0; i < 3; ++i) out[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
// The span must already be large enough; the Put functions overwrite in place, while the Append
// functions grow a vector.
inline void PutU32(std::span<std::uint8_t> out, std::size_t offset, std::uint32_t v) {
    BASE_CHECK(offset + 4 <= out.size());
    for (int i = 0; i < 4; ++i) out[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void PutU64(std::span<std::uint8_t> out, std::size_t offset, std::uint64_t v) {
    PutU32(out, offset, static_cast<std::uint32_t>(v));
    PutU32(out, offset + 4, static_cast<std::uint32_t>(v >> 32));
}

inline void AppendU16(Bytes& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void AppendU32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// The view must not point into `out` itself, since vector insertion does not allow a source range
// from the same vector.
inline void AppendBytes(Bytes& out, ByteView bytes) { out.insert(out.end(), bytes.data(), bytes.data() + bytes.size()); }

// A pg_row pointer: row number in the low byte, page number above it.
constexpr std::uint32_t MakePageRow(std::uint32_t page, std::uint8_t row) { return (page << 8) | row; }
// For 0x00000503 this gives page 5 and RowOf gives row 3. Page numbers have 24 bits here, so
// higher bits are lost when the pointer is made.
inline std::uint32_t PageOf(std::uint32_t page_row) { return page_row >> 8; }
inline std::uint8_t RowOf(std::uint32_t page_row) { return static_cast<std::uint8_t>(page_row & 0xFF); }

}  // namespace jet
