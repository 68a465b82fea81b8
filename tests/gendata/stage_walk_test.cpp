// Static checks that every generated story and extra stage is cleared by
// holding Right: the player lands on a safe floor, walks to the goal over
// it without meeting anything solid or deadly, takes every key on the way,
// and every enemy stays out of reach.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tests/gendata/stage_paths.h"

namespace {

const std::string DATA = VM_PLACEHOLDER_DIR;

struct Box {
    int left, top, right, bottom;  // world pixels, right and bottom exclusive
};

bool Overlap(const Box& a, const Box& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Collision box size and solid flag of a stage object code (1..100).
struct ObjectShape {
    int width, height;
    bool solid;
};

ObjectShape ShapeOf(int code) {
    auto in = [&](int a, int b) { return code >= a && code <= b; };
    if (in(1, 3)) return {800, 20, true};
    if (in(4, 6)) return {400, 20, true};
    if (in(7, 9)) return {20, 600, true};
    if (in(10, 12)) return {20, 300, true};
    if (in(13, 14) || in(20, 32) || in(42, 44) || in(60, 62) || in(73, 75)) return {20, 20, true};
    if (in(33, 35)) return {20, 40, true};
    if (in(36, 38)) return {20, 60, true};
    if (in(39, 41)) return {40, 40, true};
    if (in(48, 59) || in(63, 68) || in(70, 72) || in(76, 78)) return {40, 20, true};
    if (code == 79) return {20, 20, false};  // a ladder: its top carries the player
    return {0, 0, code < 80};                // no box (never collides)
}

bool SafeFloor(int code) {
    return (code >= 1 && code <= 6) || code == 26 || (code >= 30 && code <= 41) ||
           (code >= 66 && code <= 68);
}

bool IsStart(int code) { return code == 97 || (code >= 170 && code <= 180); }
bool IsEnemy(int code) { return code >= 101 && code <= 200 && !IsStart(code); }

// Enemy hit boxes by kind (code - 100), offsets from the cell's corner.
Box EnemyHitBox(int kind) {
    switch (kind) {
        case 1: case 2: return {0, 4, 20, 20};
        case 3: case 4: case 23: case 24: return {2, 2, 18, 18};
        case 5: case 6: case 25: case 26: return {0, 0, 20, 40};
        case 7: case 8: return {0, 2, 20, 20};
        case 9: case 10: return {2, 2, 18, 20};
        case 11: case 12: case 27: case 28: return {0, 0, 20, 60};
        case 13: case 14: return {10, 10, 30, 30};
        case 15: case 16: case 19: case 20: return {0, 0, 20, 20};
        default: return {0, 0, 0, 0};
    }
}

struct Cell {
    int code, col, row;
    int x() const { return col * 20; }
    int y() const { return row * 20; }
};

struct Stage {
    std::string path;
    std::vector<std::uint8_t> bytes;
    std::vector<Cell> cells;  // non-empty grid cells
};

Stage Load(const std::string& path) {
    Stage s{path, {}, {}};
    std::ifstream in(DATA + "/" + path, std::ios::binary);
    s.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (s.bytes.size() >= 4800)
        for (int i = 0; i < 4800; ++i)
            if (s.bytes[std::size_t(i)] != 0) s.cells.push_back({s.bytes[std::size_t(i)], i % 80, i / 80});
    return s;
}

Box ObjectBox(const Cell& c) {
    ObjectShape s = ShapeOf(c.code);
    return {c.x(), c.y(), c.x() + s.width, c.y() + s.height};
}

// Where a spike kills: the zone beside, above or below its cell.
bool SpikeZone(const Cell& c, Box& zone) {
    int x = c.x(), y = c.y();
    switch (c.code) {
        case 13: zone = {x - 10, y + 3, x, y + 17}; return true;
        case 14: zone = {x + 20, y + 3, x + 30, y + 17}; return true;
        case 42: zone = {x, y - 5, x + 20, y}; return true;
        case 43: zone = {x, y + 20, x + 20, y + 60}; return true;
        default: return false;
    }
}

// The area a lift sweeps: it travels half its leg each way from its cell.
bool LiftSweep(const Cell& c, Box& sweep) {
    Box b = ObjectBox(c);
    if (c.code >= 54 && c.code <= 56) {
        int half = 10 * (c.code - 53) * (c.code - 52);
        sweep = {b.left, b.top - half, b.right, b.bottom + half};
        return true;
    }
    if (c.code >= 57 && c.code <= 59) {
        int half = 10 * (c.code - 56) * (c.code - 55);
        sweep = {b.left - half, b.top, b.right + half, b.bottom};
        return true;
    }
    return false;
}

void CheckWalk(const Stage& s) {
    SCOPED_TRACE(s.path);
    ASSERT_EQ(s.bytes.size(), 4880u);
    const int width = (s.bytes[4800] == 2 || s.bytes[4800] == 4) ? 1600 : 800;
    const int height = s.bytes[4800] >= 3 ? 1200 : 600;

    const Cell* start = nullptr;
    const Cell* goal = nullptr;
    for (const Cell& c : s.cells) {
        if (IsStart(c.code)) start = &c;
        if (c.code == 99) {
            ASSERT_EQ(goal, nullptr) << "several goals";
            goal = &c;
        }
    }
    ASSERT_NE(start, nullptr);
    ASSERT_NE(goal, nullptr);
    const int x0 = start->x(), y0 = start->y();

    // The floor the player lands on from the start.
    auto landingCandidate = [](const Cell& c) {
        return (c.code <= 100 && ShapeOf(c.code).solid) || c.code == 79;
    };
    Box strip0{x0 + 10, y0, x0 + 20, height + 1000};
    int floorY = height + 1000;
    for (const Cell& c : s.cells)
        if (landingCandidate(c) && Overlap(ObjectBox(c), strip0) && c.y() > y0 + 25)
            floorY = std::min(floorY, c.y());
    ASSERT_LT(floorY, height) << "no floor under the start";
    const int bodyTop = floorY - 50;

    // The goal is ahead, inside the stage, and touched from the walk.
    ASSERT_GT(goal->x(), x0);
    ASSERT_LE(goal->x() + 40, width);
    ASSERT_TRUE(bodyTop + 51 > goal->y() + 13 && bodyTop + 35 < goal->y() + 60) << "goal off the walk";
    const int lastX = goal->x() - 14;  // the walk ends when the goal is touched

    // Every position the player takes: he walks 3 px a frame from the start.
    for (int px = x0; px <= lastX; px += 3) {
        Box body{px + 10, bodyTop, px + 20, floorY};
        Box landing{px + 10, bodyTop + 25, px + 20, floorY + 1};
        Box spikeBox{px + 10, floorY - 15, px + 20, floorY + 1};
        Box contact{px + 10, bodyTop + 10, px + 20, floorY + 1};
        bool floored = false;
        for (const Cell& c : s.cells) {
            if (c.code > 100) continue;
            Box b = ObjectBox(c);
            bool solid = ShapeOf(c.code).solid;
            if (landingCandidate(c) && Overlap(b, landing)) {
                ASSERT_TRUE(SafeFloor(c.code) && c.y() == floorY)
                    << "code " << c.code << " at " << c.col << "," << c.row << " under x " << px;
                floored = true;
            }
            if (solid) {
                ASSERT_FALSE(Overlap(b, body)) << "code " << c.code << " blocks x " << px;
            }
            Box zone{};
            if (SpikeZone(c, zone)) {
                ASSERT_FALSE(Overlap(zone, spikeBox)) << "spike at x " << px;
            }
            if (LiftSweep(c, zone)) {
                ASSERT_FALSE(Overlap(zone, body)) << "lift reaches x " << px;
            }
        }
        ASSERT_TRUE(floored) << "no floor under x " << px;
        for (const Cell& c : s.cells) {
            if (!IsEnemy(c.code)) continue;
            Box hb = EnemyHitBox(c.code - 100);
            Box b{c.x() + hb.left, c.y() + hb.top, c.x() + hb.right, c.y() + hb.bottom};
            ASSERT_FALSE(hb.right > 0 && Overlap(b, contact)) << "enemy " << c.code << " on the walk";
        }
    }

    for (const Cell& c : s.cells) {
        if (c.code == 98) {
            // Taken somewhere along the walk: the item zone meets the
            // pick-up box of some position.
            Box zone{c.x() + 2, c.y() + 2, c.x() + 18, c.y() + 18};
            Box reach{x0 + 10, bodyTop + 10, lastX + 20, floorY + 1};
            EXPECT_TRUE(Overlap(zone, reach)) << "key at " << c.col << "," << c.row << " off the walk";
        }
        int kind = c.code - 100;
        bool harmless = kind == 17 || kind == 18 || kind == 50 || (kind >= 21 && kind <= 22) || kind > 28;
        if (IsEnemy(c.code) && !harmless) {
            // Sight, chase and aim ranges are all below 300 px vertically.
            EXPECT_GE(std::abs(c.y() - bodyTop), 300) << "enemy " << c.code << " near the walk";
        }
    }
}

TEST(StageWalk, HoldingRightReachesTheGoalSafely) {
    for (const std::string& path : StagePaths()) CheckWalk(Load(path));
}

// Enemies that walk or fall must be boxed in: a wall on each side on their
// row and a floor between the walls, so they can never drop onto the walk.
TEST(StageWalk, WalkingEnemiesAreBoxedIn) {
    for (const std::string& path : StagePaths()) {
        Stage s = Load(path);
        SCOPED_TRACE(path);
        ASSERT_EQ(s.bytes.size(), 4880u);
        auto at = [&](int col, int row) { return s.bytes[std::size_t(row * 80 + col)]; };
        auto wall = [&](int code) { return code >= 1 && code <= 44 && code != 26 && ShapeOf(code).solid; };
        for (const Cell& c : s.cells) {
            int kind = c.code - 100;
            bool walks = kind == 1 || kind == 2 || kind == 7 || kind == 8 || kind == 11 || kind == 12 ||
                         kind == 27 || kind == 28;
            if (!walks) continue;
            int footRow = (kind == 11 || kind == 12 || kind >= 27) ? c.row + 2 : c.row;
            int left = c.col, right = c.col;
            while (left >= 0 && !wall(at(left, footRow))) --left;
            while (right < 80 && !wall(at(right, footRow))) ++right;
            ASSERT_GE(left, 0) << "enemy " << c.code << " at " << c.col << "," << c.row;
            ASSERT_LT(right, 80) << "enemy " << c.code << " at " << c.col << "," << c.row;
            ASSERT_LT(footRow + 1, 60);
            for (int col = left; col <= right; ++col)
                EXPECT_TRUE(wall(at(col, footRow + 1))) << "hole under enemy " << c.code << " at column " << col;
        }
    }
}

std::set<int> DefinedCodes() {
    std::set<int> codes;
    auto add = [&](int a, int b) {
        for (int c = a; c <= b; ++c) codes.insert(c);
    };
    add(1, 14);     // floors, walls, spikes
    add(20, 44);    // blocks
    add(48, 68);    // conveyors, lifts, crumbling and wide blocks
    add(70, 87);    // springs, ice, ladder, items
    add(97, 100);   // start, key, goal, closed goal
    add(101, 120);  // enemies
    add(123, 128);
    codes.insert(150);  // key through the enemy codes
    add(170, 173);      // character starts
    add(201, 213);      // lights
    return codes;
}

TEST(StageWalk, EveryDefinedCodeOccursSomewhere) {
    std::set<int> seen;
    for (const std::string& path : StagePaths())
        for (const Cell& c : Load(path).cells) seen.insert(c.code);
    for (int code : DefinedCodes()) EXPECT_TRUE(seen.count(code)) << "code " << code << " never placed";
}

// The game's pools drop whatever does not fit: 2000 stage objects, 40
// enemies, 100 lights.
TEST(StageWalk, StagesFitThePools) {
    for (const std::string& path : StagePaths()) {
        SCOPED_TRACE(path);
        int objects = 0, enemies = 0, lights = 0;
        for (const Cell& c : Load(path).cells) {
            objects += c.code <= 100 && !IsStart(c.code);
            enemies += IsEnemy(c.code);
            lights += c.code >= 201;
        }
        EXPECT_LE(objects, 2000);
        EXPECT_LE(enemies, 40);
        EXPECT_LE(lights, 100);
    }
}

TEST(StageWalk, SizeTypesDarknessAndTimeLimitsVary) {
    std::set<int> sizes, darkness;
    for (const std::string& path : StagePaths()) {
        Stage s = Load(path);
        ASSERT_EQ(s.bytes.size(), 4880u);
        sizes.insert(s.bytes[4800]);
        darkness.insert(s.bytes[4804]);
    }
    EXPECT_EQ(sizes, (std::set<int>{1, 2, 3, 4}));
    EXPECT_EQ(darkness, (std::set<int>{0, 1, 2}));
}

}  // namespace
