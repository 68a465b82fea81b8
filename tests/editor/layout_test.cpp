// Where the save screen and the stage settings draw their parts: each piece
// from its region of its picture at its place on the screen, the caret and
// arrows only while they mean something, the locks only on closed worlds.
#include <gtest/gtest.h>

#include "core/records.h"
#include "tests/editor/editor_support.h"

namespace {

struct Piece {
    const char* path;
    int x, y, srcX, srcY, w, h;
};

// The pieces that are not in the last frame's draw log.
std::string Missing(const EditorGame& e, std::initializer_list<Piece> pieces) {
    std::string missing;
    for (const Piece& p : pieces) {
        bool found = false;
        for (const auto& d : e.game.Log()) {
            found |= d.path == p.path && d.x == p.x && d.y == p.y && d.srcX == p.srcX && d.srcY == p.srcY &&
                     d.w == p.w && d.h == p.h;
        }
        if (!found) missing += std::string(p.path) + " at " + std::to_string(p.x) + "," + std::to_string(p.y) + "; ";
    }
    return missing;
}

bool RectangleAt(const EditorGame& e, int x1, int y1, int x2, int y2) {
    for (const auto& d : e.game.Log()) {
        if (d.op == "DrawRectangle" && d.x == x1 && d.y == y1 && d.w == x2 - x1 && d.h == y2 - y1) return true;
    }
    return false;
}

TEST(EditorLayout, SaveScreenKeysNameCaretAndBox) {
    EditorGame e;
    e.WriteSlot(1, NamedStage({5}));
    e.EnterList();
    e.Edit(1);
    e.MenuItem(5);
    ASSERT_EQ(gameState, SaveStage);
    e.Tap(PAD_RIGHT, 3);  // key column 3 of row 0
    e.game.ClearLog();
    e.game.Step(0);
    EXPECT_EQ(Missing(e, {{"gsx/name.png", 141, 123, 141, 232, 40, 39},   // the selected key
                          {"gsx/name.png", 21, 123, 21, 23, 40, 39},     // the others
                          {"gsx/name.png", 141, 176, 141, 23, 40, 39},   // row 1
                          {"gsx/name.png", 0, 239, 0, 140, 800, 60},     // OK bar
                          {"gsx/name.png", 0, 290, 0, 140, 800, 60},     // Back bar
                          {"gsx/name.png", 68, 181, 26 * 20, 574, 26, 26},  // glyph 20 on its key
                          {"gsx/name.png", 28 + 40 * 18, 181, 26 * 11, 548, 26, 26},  // glyph 37
                          {"gsx/name.png", 360, 255, 338, 548, 26, 26},
                          {"gsx/name.png", 410, 255, 364, 548, 26, 26},
                          {"gsx/name.png", 360, 306, 390, 548, 26, 26},
                          {"gsx/name.png", 410, 306, 416, 548, 26, 26},
                          {"gsx/name.png", 60, 385, 0, 488, 405, 58},    // name field
                          {"gsx/name.png", 80, 401, 26 * 5, 574, 26, 26}}),  // the name's glyph
              "");
    EXPECT_TRUE(RectangleAt(e, 82 + 24, 428, 102 + 24, 430));  // the caret under the next position
    // The OK bar lit, then the box on Yes.
    e.Tap(PAD_DOWN, 2);
    e.Tap(DECIDE);
    ASSERT_EQ(phase, 1);
    e.game.ClearLog();
    e.game.Step(0);
    EXPECT_EQ(Missing(e, {{"gsx/name.png", 0, 239, 0, 349, 800, 60},
                          {"gsx/ui1.png", 495, 370, 404, 0, 256, 185},
                          {"gsx/ui1.png", 520, 390, 201, 438, 210, 35},
                          {"gsx/ui1.png", 605, 435, 438, 233, 60, 35},
                          {"gsx/ui1.png", 600, 470, 438, 266, 60, 35}}),
              "");
    EXPECT_TRUE(RectangleAt(e, 540, 433, 710, 463));
    e.Tap(PAD_DOWN);
    e.game.ClearLog();
    e.game.Step(0);
    EXPECT_TRUE(RectangleAt(e, 540, 466, 710, 493));  // on No
    // Fifteen glyphs: no caret.
    e.Tap(DECIDE);
    e.Tap(PAD_UP, 2);
    e.Tap(DECIDE, 14);
    ASSERT_EQ(cursor, 15);
    e.game.ClearLog();
    e.game.Step(0);
    for (int at = 0; at <= 15; ++at) EXPECT_FALSE(RectangleAt(e, 82 + 24 * at, 428, 102 + 24 * at, 430)) << at;
}

TEST(EditorLayout, SettingsRowsDigitsArrowsAndWorlds) {
    EditorGame e(12);  // worlds 1 and 2 open
    e.EnterList();
    e.Remake(1, 1);
    e.MenuItem(2);
    ASSERT_EQ(editorState.editorMode, StageSettings);
    e.Tap(PAD_LEFT);  // 50 -> 49 on the time row
    e.game.ClearLog();
    e.game.Step(0);
    EXPECT_EQ(Missing(e, {{"gsx/message2.png", 105, 493, 0, 23 * 20, 590, 23},
                          {"gsx/ui1.png", 132, 111, 205, 132, 97, 28},
                          {"gsx/ui1.png", 132, 171, 205, 162, 97, 28},
                          {"gsx/ui1.png", 132, 231, 205, 192, 97, 28},
                          {"gsx/ui1.png", 132, 380, 205, 252, 97, 28},
                          {"gsx/ui1.png", 132, 410, 205, 282, 97, 28},
                          {"gsx/ui1.png", 400, 171, 205, 222, 120, 28},
                          {"gsx/ui1.png", 450, 171, 255, 222, 60, 28},  // not dark, tinted
                          {"gsx/name.png", 400, 108, 0, 548, 26, 26},   // 0
                          {"gsx/name.png", 420, 108, 26 * 4, 548, 26, 26},  // 4
                          {"gsx/name.png", 440, 108, 26 * 9, 548, 26, 26},  // 9
                          {"gsx/name.png", 370, 109, 442, 548, 26, 26},
                          {"gsx/name.png", 473, 109, 468, 548, 26, 26},
                          {"gsx/etc1.png", 170, 280, 0, 535, 70, 65},
                          {"gsx/etc1.png", 620, 280, 350, 535, 70, 65},
                          {"gsx/etc1.png", 370, 295, 18, 242, 29, 37},   // world 3 locked
                          {"gsx/etc1.png", 640, 295, 18, 242, 29, 37}}),  // world 6 locked
              "");
    EXPECT_TRUE(RectangleAt(e, 125, 107, 650, 137));
    for (const auto& d : e.game.Log()) {
        EXPECT_FALSE(d.path == "gsx/etc1.png" && d.x == 280 && d.y == 295) << "world 2 is open";
        if (d.path == "gsx/ui1.png" && d.x == 450 && d.y == 171 && d.w == 60) {
            EXPECT_EQ(d.tintG, 128);
        }
    }
    EXPECT_TRUE(RectangleAt(e, 350, 280, 420, 345));  // the white box over world 3
    // Time 0: no left arrow. The world row: its highlight on world 1.
    e.Tap(PAD_LEFT, 60);
    ASSERT_EQ(editorState.editTime, 0);
    e.Tap(PAD_DOWN, 2);
    e.game.ClearLog();
    e.game.Step(0);
    EXPECT_EQ(Missing(e, {{"gsx/name.png", 370, 109, 442, 548, 26, 26}}), "gsx/name.png at 370,109; ");
    EXPECT_TRUE(RectangleAt(e, 165, 275, 245, 350));
    EXPECT_TRUE(RectangleAt(e, 125, 227, 650, 257));
    // The back and accept rows' highlights.
    e.Tap(PAD_DOWN);
    e.game.ClearLog();
    e.game.Step(0);
    EXPECT_TRUE(RectangleAt(e, 125, 375, 650, 405));
    e.Tap(PAD_DOWN);
    e.game.ClearLog();
    e.game.Step(0);
    EXPECT_TRUE(RectangleAt(e, 125, 407, 650, 437));
}

}  // namespace
