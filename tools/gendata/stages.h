// The generated story and extra stages: simple stages that holding Right
// clears, with every object, enemy and light code placed off the walk.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace gendata {

constexpr int STAGE_COLS = 80;
constexpr int STAGE_ROWS = 60;
constexpr int STAGE_GRID_BYTES = STAGE_COLS * STAGE_ROWS;
constexpr int STAGE_FILE_BYTES = 4880;
using StageBytes = std::array<std::uint8_t, STAGE_FILE_BYTES>;

struct StageEntry {
    std::string path;  // "bin/bin01", "gsx/11.stg", ...
    StageBytes bytes;
};

// The 50 story stages then the 32 extra stages.
std::vector<StageEntry> Stages();

}  // namespace gendata
