#include "stages.h"

#include <cstdio>

namespace gendata {

namespace {

constexpr int HEADER = STAGE_GRID_BYTES;

void Put(StageBytes& s, int col, int row, int code) { s[std::size_t(row * STAGE_COLS + col)] = std::uint8_t(code); }

StageBytes MakeStage(int world, int timeLimit) {
    StageBytes s{};
    Put(s, 0, 28, 1);   // long floor
    Put(s, 2, 25, 97);  // start
    Put(s, 15, 27, 98); // key
    Put(s, 30, 25, 99); // goal
    s[HEADER + 0] = 1;
    s[HEADER + 1] = std::uint8_t(timeLimit / 100);
    s[HEADER + 2] = std::uint8_t(timeLimit / 10 % 10);
    s[HEADER + 3] = std::uint8_t(timeLimit % 10);
    s[HEADER + 4] = 0;
    s[HEADER + 5] = std::uint8_t(world);
    for (int i = 0; i < 15; ++i) s[HEADER + 15 + i] = 99;  // blank name
    return s;
}

}  // namespace

std::vector<StageEntry> Stages() {
    std::vector<StageEntry> list;
    for (int n = 1; n <= 50; ++n) {
        char path[32];
        std::snprintf(path, sizeof path, "bin/bin%02d", n);
        list.push_back({path, MakeStage((n - 1) / 10 + 1, 100)});
    }
    const int extras[] = {11, 12, 13, 14, 15, 21, 22, 23, 24, 25, 31, 32, 33, 34, 35, 36,
                          37, 38, 39, 40, 41, 42, 43, 91, 92, 93, 94, 95, 96, 97, 98, 99};
    int i = 0;
    for (int id : extras) {
        char path[32];
        std::snprintf(path, sizeof path, "gsx/%d.stg", id);
        list.push_back({path, MakeStage(i % 6 + 1, 100)});
        ++i;
    }
    return list;
}

}  // namespace gendata
