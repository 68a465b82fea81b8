// A stage file under construction: a grid of map codes and its header.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/records.h"

// A stage image under construction.
struct StageImage {
    // Always STAGE_FILE_SIZE bytes, zero-filled, so every cell that is not Put holds 0 and CopyTo
    // writes the whole file.
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(STAGE_FILE_SIZE, 0);

    StageImage() { Header(1, 1, 2, 3, 0, 1); }
    // Cells are row-major with STAGE_COLS bytes per row, so Put(5, 20, c) writes index STAGE_COLS
    // * 20 + 5. The index is not checked and the code is cut to one byte. Returning *this lets
    // calls chain.
    StageImage& Put(int col, int row, int code) {
        bytes[STAGE_COLS * row + col] = static_cast<std::uint8_t>(code);
        return *this;
    }
    // The time is stored as three digit bytes, so Header(2, 3, 0, 0, 0, 1) stores the digits 3, 0
    // and 0.
    StageImage& Header(int size, int hundreds, int tens, int units, int dark, int world) {
        bytes[SIZE_TYPE_OFFSET] = static_cast<std::uint8_t>(size);
        bytes[TIME_HUNDREDS_OFFSET] = static_cast<std::uint8_t>(hundreds);
        bytes[TIME_TENS_OFFSET] = static_cast<std::uint8_t>(tens);
        bytes[TIME_UNITS_OFFSET] = static_cast<std::uint8_t>(units);
        bytes[DARKNESS_OFFSET] = static_cast<std::uint8_t>(dark);
        bytes[WORLD_OFFSET] = static_cast<std::uint8_t>(world);
        return *this;
    }
    void CopyTo(StageFile& image) const { std::copy(bytes.begin(), bytes.end(), image.bytes); }
};
