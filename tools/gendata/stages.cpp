#include "stages.h"

#include <cstdio>
#include <iterator>

namespace gendata {

namespace {

constexpr int HEADER = STAGE_GRID_BYTES;
constexpr int START = 97, KEY = 98, GOAL = 99;
constexpr int KEY_ENEMY = 150;  // a key placed through the enemy codes

// Where an exhibit stands inside its showcase (BuildShowcase below): on the
// floor, hanging under the ceiling, or raised so that a 40- or 60-pixel-tall
// body ends on the floor.
enum class Spot { Floor, Ceiling, Tall40, Tall60 };

struct Exhibit {
    int code;
    Spot spot;
};

// Everything the stages show off the walk, one per showcase, enemies and
// objects interleaved so that every stage gets a mix. Every enemy kind with
// a behaviour, every object and item code with a picture or a behaviour.
const std::vector<Exhibit>& ShowcaseExhibits() {
    static const std::vector<Exhibit> list = [] {
        const Exhibit enemies[] = {
            {101, Spot::Floor},  {102, Spot::Floor},  {103, Spot::Floor},   {104, Spot::Floor},
            {105, Spot::Tall40}, {106, Spot::Tall40}, {107, Spot::Floor},   {108, Spot::Floor},
            {109, Spot::Floor},  {110, Spot::Floor},  {111, Spot::Tall60},  {112, Spot::Tall60},
            {113, Spot::Tall40}, {114, Spot::Tall40}, {115, Spot::Ceiling}, {116, Spot::Ceiling},
            {117, Spot::Floor},  {118, Spot::Floor},  {119, Spot::Floor},   {120, Spot::Floor},
            {123, Spot::Floor},  {124, Spot::Floor},  {125, Spot::Tall40},  {126, Spot::Tall40},
            {127, Spot::Tall60}, {128, Spot::Tall60},
        };
        std::vector<Exhibit> objects;
        auto add = [&](int from, int to, Spot spot) {
            for (int c = from; c <= to; ++c) objects.push_back({c, spot});
        };
        add(13, 14, Spot::Floor);   // spikes
        add(20, 32, Spot::Floor);   // bricks, breakable, plain and blinking blocks
        add(33, 35, Spot::Tall40);  // 20 x 40 blocks
        add(36, 38, Spot::Tall60);  // 20 x 60 blocks
        add(39, 41, Spot::Tall40);  // 40 x 40 blocks
        add(42, 44, Spot::Floor);   // spikes, invisible block
        add(48, 53, Spot::Floor);   // conveyors
        add(54, 54, Spot::Tall40);  // the short vertical lift: rises and falls 20 px
        add(57, 57, Spot::Floor);   // the short horizontal lift: 20 px each way
        add(60, 68, Spot::Floor);   // crumbling blocks, wide blocks
        add(70, 79, Spot::Floor);   // springs, ice, ladder
        add(80, 87, Spot::Floor);   // items
        add(100, 100, Spot::Tall60);  // closed goal, 40 x 60
        std::vector<Exhibit> mixed;
        std::size_t e = 0, o = 0;
        while (e < std::size(enemies) || o < objects.size()) {
            if (e < std::size(enemies)) mixed.push_back(enemies[e++]);
            for (int k = 0; k < 2 && o < objects.size(); ++k) mixed.push_back(objects[o++]);
        }
        return mixed;
    }();
    return list;
}

// Lifts that travel too far for a showcase; they go into the open area of
// the tall stages, each at its own place.
struct FreePlacement {
    int code, col, row;
};
constexpr FreePlacement FREE_AREA[] = {
    {56, 4, 28},   // vertical, 120 px each way
    {55, 12, 24},  // vertical, 60 px each way
    {59, 20, 30},  // horizontal, 120 px each way
    {58, 31, 20},  // horizontal, 60 px each way
    {54, 36, 34},
    {57, 10, 36},
};

struct Layout {
    int sizeType;
    int cols, rows;  // the playable area
    int floorRow;    // the walk's floor; the player walks in the three rows above
};

Layout MakeLayout(int index) {
    Layout l;
    l.sizeType = index % 4 + 1;
    l.cols = (l.sizeType == 2 || l.sizeType == 4) ? 80 : 40;
    l.rows = l.sizeType >= 3 ? 60 : 30;
    // Tall stages alternate between a walk along the bottom, with the whole
    // upper screen free, and a walk across the upper screen.
    l.floorRow = (l.rows == 60 && index / 4 % 2 == 0) ? 58 : 28;
    return l;
}

class StageGrid {
public:
    StageGrid() : bytes_{} {}
    void Put(int col, int row, int code) {
        bytes_[std::size_t(row * STAGE_COLS + col)] = std::uint8_t(code);
    }
    StageBytes& Bytes() { return bytes_; }

private:
    StageBytes bytes_;
};

// The floor under the whole walk, built from the codes that are safe to walk
// on; the pattern changes from stage to stage so that each of them is used.
void BuildWalkFloor(StageGrid& g, const Layout& l, int index) {
    int row = l.floorRow;
    switch (index % 6) {
        case 0:  // long floors, 800 px each
            for (int c = 0; c < l.cols; c += 40) g.Put(c, row, 1 + index / 6 % 3);
            break;
        case 1:  // half floors, 400 px each
            for (int c = 0; c < l.cols; c += 20) g.Put(c, row, 4 + (c / 20 + index / 6) % 3);
            break;
        case 2: {  // single blocks
            const int codes[] = {26, 30, 31, 32};
            for (int c = 0; c < l.cols; ++c) g.Put(c, row, codes[(c + index / 6) % 4]);
            break;
        }
        case 3:  // 40 x 20 blocks
            for (int c = 0; c < l.cols; c += 2) g.Put(c, row, 66 + c / 2 % 3);
            break;
        case 4:  // 40 x 40 blocks
            for (int c = 0; c < l.cols; c += 2) g.Put(c, row, 39 + c / 2 % 3);
            break;
        default:  // tall blocks whose tops make the floor
            for (int c = 0; c < l.cols; ++c) g.Put(c, row, 33 + c % 6);
            break;
    }
}

// A showcase: a closed box of plain blocks, 8 cells wide and 5 high, that
// keeps an enemy or an object away from the walk. Walkers, crawlers and
// block breakers turn at its walls, drips shatter on its floor, lancers
// stand on it.
void BuildShowcase(StageGrid& g, int col, int row, const Exhibit& exhibit, int wallCode) {
    for (int c = col; c < col + 8; ++c) {
        g.Put(c, row, wallCode);
        g.Put(c, row + 4, wallCode);
    }
    for (int r = row + 1; r <= row + 3; ++r) {
        g.Put(col, r, wallCode);
        g.Put(col + 7, r, wallCode);
    }
    int exhibitRow = row + 3;
    switch (exhibit.spot) {
        case Spot::Floor: break;
        case Spot::Ceiling: exhibitRow = row + 1; break;
        case Spot::Tall40: exhibitRow = row + 2; break;
        case Spot::Tall60: exhibitRow = row + 1; break;
    }
    g.Put(col + 3, exhibitRow, exhibit.code);
    // Block breakers get a plain block to break on their way.
    if (exhibit.code == 107 || exhibit.code == 108) g.Put(col + 5, row + 3, 26);
}

void WriteHeader(StageGrid& g, const Layout& l, int timeLimit, int darkness, int world) {
    StageBytes& s = g.Bytes();
    s[HEADER + 0] = std::uint8_t(l.sizeType);
    s[HEADER + 1] = std::uint8_t(timeLimit / 100);
    s[HEADER + 2] = std::uint8_t(timeLimit / 10 % 10);
    s[HEADER + 3] = std::uint8_t(timeLimit % 10);
    s[HEADER + 4] = std::uint8_t(darkness);
    s[HEADER + 5] = std::uint8_t(world);
    for (int i = 0; i < 15; ++i) s[HEADER + 15 + i] = 99;  // blank name
}

// Stage number `index` (0-based over story then extra stages). Holding Right
// from the start clears it: a flat safe floor under the whole walk, the keys
// and the goal on the walk, nothing solid or deadly in the player's way, and
// everything else in showcases well above or below the walk, out of reach of
// every enemy's sight and shots.
StageBytes MakeStage(int index, int world, int startCode, std::size_t& nextExhibit,
                     int& nextLight) {
    StageGrid g;
    Layout l = MakeLayout(index);
    int walkTop = l.floorRow - 3;  // the rows the player's body passes through
    BuildWalkFloor(g, l, index);

    const int startCol = 2, goalCol = l.cols - 6;
    g.Put(startCol, walkTop, startCode);
    g.Put(goalCol, walkTop, GOAL);
    int keys = 1 + index % 3;
    for (int k = 0; k < keys; ++k) {
        int col = startCol + 4 + (goalCol - startCol - 8) * (k + 1) / (keys + 1);
        g.Put(col, l.floorRow - 1 - k % 2, KEY);  // both rows lie in the pick-up reach
    }
    if (index % 3 == 1) g.Put(startCol + 3, l.floorRow - 1, KEY_ENEMY);

    // The stage's edges: a long wall at the far left, which the walk never
    // reaches, and a half wall high up at the far right.
    g.Put(0, 0, 7 + index % 3);
    g.Put(l.cols - 1, 1, 10 + index % 3);

    // Showcase rows: enemies stand at least 300 px above or below the walk,
    // beyond every sight range and aiming distance.
    std::vector<int> showcaseRows = {2};
    if (l.rows == 60 && l.floorRow == 58) showcaseRows.push_back(10);
    if (l.rows == 60 && l.floorRow == 28) showcaseRows.insert(showcaseRows.end(), {44, 52});
    const std::vector<Exhibit>& exhibits = ShowcaseExhibits();
    int wallCode = 30 + index % 3;
    for (int row : showcaseRows)
        for (int col = 0; col + 8 <= l.cols; col += 8) {
            BuildShowcase(g, col, row, exhibits[nextExhibit % exhibits.size()], wallCode);
            ++nextExhibit;
        }
    // The open area of the stages walked along the bottom.
    if (l.rows == 60 && l.floorRow == 58)
        for (const FreePlacement& p : FREE_AREA) g.Put(p.col, p.row, p.code);

    // Lamps along the walk (they matter most in dark stages) and a swinging
    // decoration between the showcases and the walk.
    for (int col = 5; col < l.cols; col += 10) {
        g.Put(col, l.floorRow - 6, 201 + nextLight % 9);
        ++nextLight;
    }
    g.Put(l.cols / 2, l.floorRow - 9, 210 + index % 4);

    int timeLimit = 100 + index * 53 % 201;
    int darkness = index % 5 == 4 ? 1 + index / 5 % 2 : 0;
    WriteHeader(g, l, timeLimit, darkness, world);
    return g.Bytes();
}

}  // namespace

std::vector<StageEntry> Stages() {
    std::vector<StageEntry> list;
    std::size_t nextExhibit = 0;
    int nextLight = 0;
    int index = 0;
    for (int n = 1; n <= 50; ++n, ++index) {
        char path[32];
        std::snprintf(path, sizeof path, "bin/bin%02d", n);
        list.push_back({path, MakeStage(index, (n - 1) / 10 + 1, START, nextExhibit, nextLight)});
    }
    const int extras[] = {11, 12, 13, 14, 15, 21, 22, 23, 24, 25, 31, 32, 33, 34, 35, 36,
                          37, 38, 39, 40, 41, 42, 43, 91, 92, 93, 94, 95, 96, 97, 98, 99};
    for (int id : extras) {
        char path[32];
        std::snprintf(path, sizeof path, "gsx/%d.stg", id);
        // Some extra stages start one of the other characters (codes
        // 170..173); the extra-stage list keeps those of collections 2 and 3.
        int startCode = (id >= 21 && id <= 24) ? 170 + (id - 21) : START;
        int world = index % 6 + 1;
        list.push_back({path, MakeStage(index, world, startCode, nextExhibit, nextLight)});
        ++index;
    }
    return list;
}

}  // namespace gendata
