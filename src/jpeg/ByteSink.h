/*
 * Keeps a heap buffer of capacity_ bytes, of which the first size_ are written. The put methods
 * append, with words written high byte first. Cursor, Limit and SetCursor let a caller write
 * straight into room that Ensure has made, then move the write position past it.
 */
#pragma once
// Growable output buffer with a write position; sized once up front, so growing is the exception.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace jpeg {

class ByteSink {
public:
    explicit ByteSink(std::size_t capacity)
        : data_(std::make_unique_for_overwrite<std::uint8_t[]>(capacity)), capacity_(capacity) {}

    void Byte(unsigned value) {
        Ensure(1);
        data_[size_++] = static_cast<std::uint8_t>(value);
    }
    void Word(unsigned value) {
        Byte(value >> 8);
        Byte(value & 0xFF);
    }
    void Bytes(const void* bytes, std::size_t count) {
        Ensure(count);
        std::memcpy(data_.get() + size_, bytes, count);
        size_ += count;
    }
    void Marker(unsigned code) { Word(0xFF00 | code); }

    // Room for `count` more bytes at Cursor().
    void Ensure(std::size_t count) {
        // Subtracting rather than adding cannot overflow, because size_ never exceeds capacity_.
        if (capacity_ - size_ < count)
            Grow(size_ + count);
    }
    std::uint8_t* Cursor() { return data_.get() + size_; }
    std::uint8_t* Limit() { return data_.get() + capacity_; }
    void SetCursor(const std::uint8_t* cursor) { size_ = static_cast<std::size_t>(cursor - data_.get()); }

    const std::uint8_t* Data() const { return data_.get(); }
    std::size_t Size() const { return size_; }

private:
    void Grow(std::size_t needed) {
        // The buffer grows by half plus 64, or to exactly what is needed if that is more: capacity
        // 1000 needing 1600 gives 1564, raised to 1600. Pointers taken earlier from Cursor, Limit
        // or Data no longer hold after this.
        std::size_t capacity = capacity_ + capacity_ / 2 + 64;
        if (capacity < needed)
            capacity = needed;
        auto bigger = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
        std::memcpy(bigger.get(), data_.get(), size_);
        data_ = std::move(bigger);
        capacity_ = capacity;
    }

    std::unique_ptr<std::uint8_t[]> data_;
    std::size_t capacity_ = 0;
    std::size_t size_ = 0;
};

} // namespace jpeg
