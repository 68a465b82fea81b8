// Reads a fuzz input front to back; past its end every read gives zeros.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class InputReader {
public:
    InputReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::size_t Left() const { return size_ - pos_; }
    int Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    std::vector<std::uint8_t> Bytes(std::size_t n) {
        if (n > Left()) n = Left();
        std::vector<std::uint8_t> out(data_ + pos_, data_ + pos_ + n);
        pos_ += n;
        return out;
    }
    // One pad step of two bytes: the low byte and the low four bits of the
    // high one are the pad bits, the high four bits one less than the frames
    // they are held.
    void PadStep(int& bits, int& frames) {
        const int low = Byte();
        const int high = Byte();
        bits = low | ((high & 0x0F) << 8);
        frames = (high >> 4) + 1;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};
