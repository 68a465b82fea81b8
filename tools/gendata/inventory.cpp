#include "inventory.h"

#include <cstdio>

namespace gendata {

namespace {

PictureSpec Png(const char* path, int w, int h, std::vector<CellBand> cells = {}) {
    return {path, w, h, PictureFormat::Png, std::move(cells)};
}

// A picture cut wholly into cells of one size.
PictureSpec Sheet(const char* path, int w, int h, int cellW, int cellH) {
    return Png(path, w, h, {{0, 0, w, h, cellW, cellH}});
}

PictureSpec Jpeg(const char* path, int w, int h) { return {path, w, h, PictureFormat::Jpeg, {}}; }

// The heroine, Dimeta and Talsi share a layout: 30 x 50 body frames in two
// rows, then rows of 80 x 80 strike, trail and death frames. Lusk and Pellin
// use rows of 80 x 80 frames; Pellin's sheet also holds a charge aura.
PictureSpec SmallFrameSheet(const char* path) {
    return Png(path, 800, 608, {{0, 0, 800, 100, 30, 50}, {0, 100, 640, 240, 80, 80}});
}

PictureSpec LargeFrameSheet(const char* path, bool aura) {
    std::vector<CellBand> cells = {{0, 0, 800, 480, 80, 80}};
    if (aura) cells.push_back({0, 483, 299, 118, 299, 118});
    return Png(path, 800, 608, cells);
}

struct TileSize {
    const char* name;
    int width, height;
    std::vector<CellBand> cells;
};

// Each tile picture is cut into the pieces its readers take: a variant per
// map code, or the frames of an animation.
const std::vector<TileSize>& Tiles() {
    static const std::vector<TileSize> tiles = {
        {"01.png", 800, 60, {{0, 0, 800, 60, 800, 20}}},   // long and half floors
        {"07.png", 20, 600, {}},                           // walls
        {"13.png", 40, 40, {{0, 0, 40, 40, 40, 20}}},      // spikes facing left, right
        {"20.png", 20, 20, {}},
        {"23.png", 20, 20, {}},
        {"26.png", 20, 20, {}},
        {"27.png", 60, 20, {{0, 0, 60, 20, 20, 20}}},
        {"30.png", 60, 20, {{0, 0, 60, 20, 20, 20}}},
        {"33.png", 60, 40, {{0, 0, 60, 40, 20, 40}}},
        {"36.png", 60, 60, {{0, 0, 60, 60, 20, 60}}},
        {"39.png", 120, 40, {{0, 0, 120, 40, 40, 40}}},
        {"42.png", 40, 40, {{0, 0, 40, 40, 20, 40}}},      // spikes facing up, down
        {"48.png", 200, 20, {{0, 0, 200, 20, 40, 20}}},    // conveyor frames
        {"54.png", 120, 20, {{0, 0, 120, 20, 40, 20}}},
        {"57.png", 120, 20, {{0, 0, 120, 20, 40, 20}}},
        {"60.png", 80, 20, {{0, 0, 80, 20, 20, 20}}},      // whole and shaking
        {"63.png", 160, 20, {{0, 0, 160, 20, 40, 20}}},
        {"66.png", 120, 20, {{0, 0, 120, 20, 40, 20}}},
        // Spring frames 40 x 22 in three rows, and the extra frame at y 440.
        {"70.png", 440, 462, {{0, 0, 440, 66, 40, 22}, {0, 440, 120, 22, 40, 22}}},
        {"73.png", 60, 20, {{0, 0, 60, 20, 20, 20}}},
        {"76.png", 120, 20, {{0, 0, 120, 20, 40, 20}}},
        {"79.png", 20, 20, {}},
        {"80.png", 160, 20, {{0, 0, 160, 20, 20, 20}}},    // items
        {"98.png", 20, 20, {}},
    };
    return tiles;
}

}  // namespace

std::vector<PictureSpec> Pictures() {
    std::vector<PictureSpec> list = {
        Png("gsx/title.png", 800, 600),
        Png("gsx/title2.png", 800, 600),
        Png("gsx/title3.png", 504, 592),
        Png("gsx/magic.png", 256, 256),
        Png("gsx/magic2.png", 256, 256),
        Png("gsx/star.png", 32, 32),
        Png("gsx/star2.png", 32, 32),
        Png("gsx/star3.png", 32, 32),
        Png("gsx/ef.png", 800, 600),
        // Digits 25 x 35 from (376, 551): the title's selector and the user-stage list.
        Png("gsx/font1.png", 640, 600, {{376, 551, 250, 35, 25, 35, true}}),
        Png("gsx/font2.png", 640, 600, {{376, 551, 250, 35, 25, 35, true}}),
        Png("gsx/font3.png", 640, 520),
        Png("gsx/font4.png", 640, 520),
        // Digit rows of 9 x 11 (digit d in column d), HUD icons in row 4.
        Png("gsx/num.png", 90, 55, {{0, 0, 90, 44, 9, 11, true}, {0, 44, 90, 11, 9, 11}}),
        // Holds the small digits, 6 x 12 from (209, 104).
        Png("gsx/ui1.png", 800, 605, {{209, 104, 60, 12, 6, 12, true}}),
        Png("gsx/ui2.png", 800, 600),
        Png("gsx/ui3.png", 800, 600),
        Png("gsx/ui4.png", 800, 600),
        Sheet("gsx/message1.png", 590, 690, 590, 23),
        Sheet("gsx/message2.png", 590, 575, 590, 23),
        Png("gsx/01.png", 567, 437),
        Png("gsx/02.png", 100, 1250),
        Png("csx/a/01.png", 200, 200),
        Png("csx/a/04.png", 200, 200),
        Png("csx/a/03.png", 801, 1000),
        Png("gsx/ch02.png", 250, 60),
        Png("gsx/en.png", 630, 460),
        Sheet("gsx/1up.png", 60, 20, 20, 20),
        Png("gsx/sou.png", 292, 374),
        Png("gsx/tr_all_01.png", 640, 104),
        Png("gsx/tr_all_04.png", 677, 330),
        Png("gsx/cursor.png", 800, 600),
        Png("gsx/etc1.png", 800, 600),
        Png("gsx/fire.png", 20, 20),
        Sheet("gsx/exp_01.png", 640, 640, 160, 160),
        Sheet("gsx/exp.png", 768, 384, 96, 96),
        Png("gsx/op.png", 800, 600),
        // The name glyphs are 26 x 26: codes 26-35 (the digits 0-9) and 36-37 from
        // (0, 548), followed by the save screen's labels and arrows; codes
        // 0-25 from (0, 574). Above them the save screen's keys, bars and
        // name field.
        Png("gsx/name.png", 800, 600,
            {{21, 23, 760, 39, 40, 39},
             {0, 140, 800, 60, 800, 60},
             {21, 232, 760, 39, 40, 39},
             {0, 349, 800, 60, 800, 60},
             {0, 488, 405, 58, 405, 58},
             {0, 548, 260, 26, 26, 26, true},
             {260, 548, 416, 26, 26, 26},
             {0, 574, 676, 26, 26, 26}}),
        Png("gsx/stage_type.png", 680, 475),
        Png("gsx/tals1.png", 800, 1400),
        Png("gsx/norvek1.png", 600, 800),
        Png("gsx/ori_sele.png", 800, 600),
        Png("gsx/all_01.png", 704, 703),
        Sheet("gsx/char_name.png", 400, 400, 400, 50),
        Png("gsx/room.png", 800, 622),
        Png("gsx/room2.png", 800, 600),
        Png("gsx/ending.png", 800, 600),
        Sheet("gsx/end_talk.png", 800, 1260, 800, 60),
        Sheet("gsx/staff_roll.png", 400, 1200, 400, 100),
        Jpeg("gsx/sky.jpg", 800, 1200),
        Png("gsx/user.png", 766, 600),
        Sheet("gsx/user_name.png", 300, 960, 300, 30),
        Jpeg("gsx/check4.jpg", 40, 40),
        // Character sheets.
        SmallFrameSheet("gsx/m01.png"),
        SmallFrameSheet("gsx/dimeta.png"),
        SmallFrameSheet("gsx/talsi.png"),
        LargeFrameSheet("gsx/lusk.png", false),
        LargeFrameSheet("gsx/pellin.png", true),
        // Character endings.
        Png("gsx/omake.png", 800, 600),
        Png("gsx/end_tals.png", 800, 600),
        Png("gsx/end_lusk.png", 800, 600),
        Png("gsx/end_pellin.png", 800, 600),
        // World backgrounds.
        Jpeg("bsx/back01_1.jpg", 1200, 1000),
        Jpeg("bsx/back02_1.jpg", 1067, 900),
        Png("bsx/03_1.png", 1067, 800),
        Jpeg("bsx/back03_1.jpg", 800, 600),
        Png("bsx/04_1.png", 1067, 900),
        Jpeg("bsx/back04_2.jpg", 800, 600),
        Png("bsx/moon.png", 128, 128),
        Png("bsx/05_1.png", 1067, 100),
        Jpeg("bsx/back06_1.jpg", 1067, 800),
    };
    for (int world = 1; world <= 6; ++world)
        for (const TileSize& t : Tiles()) {
            char path[32];
            std::snprintf(path, sizeof path, "csx/%d/%s", world, t.name);
            list.push_back(Png(path, t.width, t.height, t.cells));
        }
    return list;
}

std::vector<SoundSpec> Sounds() {
    std::vector<SoundSpec> list;
    for (int n = 1; n <= 37; ++n) {
        if (n == 15) continue;  // the game has no sound number 15
        char path[32];
        std::snprintf(path, sizeof path, "se/%02d.wav", n);
        // 0.1 .. 0.42 s, varying with the number.
        list.push_back({path, n, 0.1 + 0.08 * (n % 5), false, n == 30});
    }
    struct Track {
        const char* path;
        double seconds;
    };
    // Tracks played once last 1-2 s so that the screens waiting for them end
    // soon; looping tracks last 2-4 s.
    const Track tracks[] = {
        {"bgm/openning.wav", 3.0}, {"bgm/start.wav", 1.5},    {"bgm/stage1.wav", 3.0},
        {"bgm/stage2.wav", 2.5},   {"bgm/stage3.wav", 3.5},   {"bgm/stage4.wav", 2.0},
        {"bgm/stage5.wav", 4.0},   {"bgm/stage_ki.wav", 3.0}, {"bgm/clear.wav", 1.2},
        {"bgm/ishtar.wav", 2.5},   {"bgm/end.wav", 3.0},      {"bgm/staff.wav", 2.0},
        {"bgm/gameover.wav", 1.5},
    };
    int number = 1;
    for (const Track& t : tracks) {
        list.push_back({t.path, number, t.seconds, true, std::string(t.path) == "bgm/stage2.wav"});
        ++number;
    }
    return list;
}

}  // namespace gendata
