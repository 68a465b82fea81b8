// The editor's grid: the cursor and the view on each size, placing and
// erasing against the limits and the pools, variants and the remaining count.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <vector>

#include "core/records.h"
#include "editor/cells.h"
#include "tests/editor/editor_support.h"

namespace {

int Cell(int column, int row) { return editStage.bytes[80 * row + column]; }

TEST(EditorGrid, EachSizeScrollsAsFarAsItReaches) {
    struct Case {
        int size;
        int maxCameraX, maxCameraY;
    };
    for (const Case c : {Case{1, 0, 0}, Case{2, 40, 0}, Case{3, 0, 30}, Case{4, 40, 30}}) {
        EditorGame e;
        e.EnterList();
        e.Remake(4, c.size);
        EXPECT_EQ(sizeType, c.size);
        EXPECT_EQ(editStage.bytes[SIZE_TYPE_OFFSET], c.size);
        // Right: the cursor stops at column 20 while the view scrolls.
        e.Tap(PAD_RIGHT, 25);
        EXPECT_EQ(player.x, c.maxCameraX > 0 ? 20 : 25) << c.size;
        e.Tap(PAD_RIGHT, 80);
        EXPECT_EQ(camera.x, c.maxCameraX) << c.size;
        EXPECT_EQ(player.x, 39);
        e.Tap(PAD_DOWN, 100);
        EXPECT_EQ(camera.y, c.maxCameraY) << c.size;
        EXPECT_EQ(player.y, 29);
        e.game.ClearLog();
        e.game.Step(0);
        const std::string expected = "(" + std::to_string(39 + c.maxCameraX) + "," + std::to_string(29 + c.maxCameraY) + ")";
        bool shown = false;
        for (const auto& d : e.game.Log()) shown |= d.op == "DrawTextFormat" && d.path == expected && d.x == 5 && d.y == 580;
        EXPECT_TRUE(shown) << expected;
        // And all the way back.
        e.Tap(PAD_UP, 100);
        e.Tap(PAD_LEFT, 100);
        EXPECT_EQ(camera.x, 0);
        EXPECT_EQ(camera.y, 0);
        EXPECT_EQ(player.x, 0);
        EXPECT_EQ(player.y, 0);
    }
}

TEST(EditorGrid, HeldDirectionStepsOnTheFirstFrameThenEverySecondFromThe22nd) {
    EditorGame e;
    e.EnterList();
    e.Remake(1, 1);
    e.game.ClearLog();
    std::vector<int> movedOn;
    int last = player.x;
    for (int frame = 1; frame <= 26; ++frame) {
        e.game.Step(PAD_RIGHT);
        if (player.x != last) movedOn.push_back(frame);
        last = player.x;
    }
    EXPECT_EQ(movedOn, (std::vector<int>{1, 22, 24, 26}));
    EXPECT_EQ(e.Sounds("se/20.wav"), 4);
}

TEST(EditorGrid, HeldDecidePaintsAndHeldCancelErases) {
    EditorGame e;
    e.EnterList();
    e.Remake(1, 1);
    // The step comes first, then the placement, on every frame.
    e.game.Step(DECIDE | PAD_RIGHT, 30);
    EXPECT_EQ(player.x, 6);  // frames 1, 22, 24, 26, 28, 30
    EXPECT_EQ(Cell(0, 0), 0);
    for (int c = 1; c <= 6; ++c) EXPECT_EQ(Cell(c, 0), 20) << c;
    EXPECT_EQ(editorState.blockCount, 6);
    e.game.Step(0);
    e.game.Step(CANCEL | PAD_LEFT);
    EXPECT_EQ(Cell(6, 0), 20);
    EXPECT_EQ(Cell(5, 0), 0);
    EXPECT_EQ(editorState.blockCount, 5);
}

TEST(EditorGrid, PlacingKeepsTheCountersEqualToTheGrid) {
    EditorGame e;
    e.EnterList();
    e.Remake(1, 4);
    e.Select(1, 0, 0);  // enemy 101
    e.PlaceAt(3, 3);
    EXPECT_EQ(editorState.enemyCount, 1);
    e.Select(0, 0, 0);  // block 20 replaces the enemy
    e.PlaceAt(3, 3);
    EXPECT_EQ(editorState.enemyCount, 0);
    EXPECT_EQ(editorState.blockCount, 1);
    e.Select(1, 0, 0);
    e.PlaceAt(70, 50);
    e.Select(0, 0, 0);
    e.CursorTo(70, 50);
    e.Tap(CANCEL);  // erasing an enemy whatever is selected
    EXPECT_EQ(Cell(70, 50), 0);
    EXPECT_EQ(editorState.enemyCount, 0);
    EXPECT_EQ(editorState.blockCount, 1);
}

// A stage image whose first n cells (in file order) hold a code.
void FillCells(int code, int count, int from = 0) {
    for (int i = from; i < from + count; ++i) editStage.bytes[i] = static_cast<std::uint8_t>(code);
}

// A digit of the small strip of gsx/ui1.png (6 by 12 cells from x 209, one
// per digit value) drawn on the count's line: its left edge and its value.
struct Digit {
    int x, value;
    bool operator==(const Digit& o) const { return x == o.x && value == o.value; }
};
void PrintTo(const Digit& d, std::ostream* os) { *os << d.value << "@" << d.x; }

std::vector<Digit> CountDigits(const EditorGame& e) {
    std::vector<Digit> digits;
    for (const auto& d : e.game.Log()) {
        if (d.path != "gsx/ui1.png" || d.y != 583 || d.srcY != 104 || d.w != 6 || d.h != 12) continue;
        if (d.srcX < 209 || (d.srcX - 209) % 6 != 0 || d.srcX > 209 + 6 * 9) continue;
        digits.push_back({d.x, (d.srcX - 209) / 6});
    }
    return digits;
}

TEST(EditorGrid, EveryLimitRefusesTheCellBeyondIt) {
    struct Case {
        const char* what;
        int code;       // placed to the limit, then once more
        int fill;       // cells of it already on the grid
        bool refused;   // the next placement on an empty cell
        int shown;      // the remaining count drawn for it
    };
    const Case cases[] = {
        {"start", HeroineStart, 1, true, 0},
        {"goal", Goal, 1, true, 0},
        {"items", Coin, 20, true, 0},
        {"items below", Coin, 19, false, 1},
        {"enemies", 101, 40, true, 0},
        {"blocks", 20, 2000, true, 0},
        {"blocks below", 20, 1999, false, 1},
        // Lamps share the blocks' limit but only 100 find a light.
        {"lamps", 204, 100, true, 0},
        {"lamps below", 204, 99, false, 1},
    };
    for (const Case& c : cases) {
        EditorGame e;
        e.EnterList();
        e.Remake(1, 4);
        FillCells(c.code, c.fill, 1);
        RecountCells();
        editorState.selectedCode = static_cast<std::int16_t>(c.code);
        EXPECT_EQ(RemainingCount(c.code), c.shown) << c.what;
        e.PlaceAt(79, 59);
        EXPECT_EQ(Cell(79, 59), c.refused ? 0 : c.code) << c.what;
        RecountCells();
        const std::int16_t* counters = &editorState.blockCount;
        std::int16_t before[5];
        std::memcpy(before, counters, sizeof before);
        e.PlaceAt(79, 59);  // the same code again: nothing
        EXPECT_EQ(std::memcmp(before, counters, sizeof before), 0) << c.what;
    }
}

TEST(EditorGrid, BlocksAndItemsShareTheObjectPoolSoTheGoalIsNeverLost) {
    EditorGame e;
    e.EnterList();
    e.Remake(1, 4);
    // 1990 blocks and 10 items fill the 2000 stage objects.
    FillCells(20, 1990);
    FillCells(Coin, 10, 1990);
    RecountCells();
    EXPECT_EQ(editorState.blockCount, 1990);
    EXPECT_EQ(RemainingCount(20), 0);  // the blocks' own limit leaves 10
    EXPECT_EQ(RemainingCount(Coin), 0);
    EXPECT_EQ(RemainingCount(Goal), 0);
    EXPECT_EQ(RemainingCount(101), 40);  // enemies have their own pool
    e.Select(0, 5, 2);  // the goal
    EXPECT_EQ(editorState.selectedCode, Goal);
    e.PlaceAt(79, 59);
    EXPECT_EQ(Cell(79, 59), 0);
    EXPECT_EQ(editorState.goalCount, 0);
    // A block may still replace a block, and the goal a block.
    editorState.selectedCode = 23;
    e.PlaceAt(0, 0);
    EXPECT_EQ(Cell(0, 0), 23);
    editorState.selectedCode = Goal;
    e.PlaceAt(1, 0);
    EXPECT_EQ(Cell(1, 0), Goal);
    EXPECT_EQ(editorState.goalCount, 1);
    EXPECT_EQ(editorState.blockCount, 1989);
    // The drawn count: the small digit "0" ends at x 710.
    editorState.selectedCode = 20;
    e.game.ClearLog();
    e.game.Step(0);
    EXPECT_TRUE(e.DrawnAt("gsx/ui1.png", 648, 580, 200, 80));
    EXPECT_EQ(CountDigits(e), (std::vector<Digit>{{703, 0}}));
}

TEST(EditorGrid, TheRemainingCountIsDrawnInSmallDigitsEndingAtX710) {
    struct Case {
        int code;    // selected, and already on the grid
        int placed;  // cells of it on the grid
        std::vector<Digit> digits;
    };
    // Each count's digits differ from each other and from a new stage's 2000.
    const Case cases[] = {
        {20, 1247, {{689, 7}, {696, 5}, {703, 3}}},  // 2000 - 1247 = 753
        {101, 26, {{696, 1}, {703, 4}}},             // 40 - 26 = 14
        {Coin, 11, {{703, 9}}},                      // 20 - 11 = 9
    };
    for (const Case& c : cases) {
        EditorGame e;
        e.EnterList();
        e.Remake(1, 4);
        FillCells(c.code, c.placed);
        RecountCells();
        editorState.selectedCode = static_cast<std::int16_t>(c.code);
        e.game.ClearLog();
        e.game.Step(0);
        EXPECT_TRUE(e.DrawnAt("gsx/ui1.png", 648, 580, 200, 80)) << c.code;
        EXPECT_EQ(CountDigits(e), c.digits) << c.code;
    }
}

TEST(EditorGrid, ARemainingCountOfAStageMadeElsewhereIsNeverNegative) {
    EditorGame e;
    StageImage two = NamedStage({1});
    two.Put(1, 1, HeroineStart).Put(5, 5, 170).Put(7, 7, Goal).Put(8, 8, Goal);
    e.WriteSlot(1, two);
    e.EnterList();
    e.Edit(1);
    EXPECT_EQ(editorState.startCount, 2);
    EXPECT_EQ(editorState.goalCount, 2);
    EXPECT_EQ(RemainingCount(HeroineStart), 0);
    EXPECT_EQ(RemainingCount(Goal), 0);
    // Over the limit even the start cell cannot change until one is erased;
    // then a start code replaces the start cell but no other.
    editorState.selectedCode = 170;
    e.PlaceAt(1, 1);
    EXPECT_EQ(Cell(1, 1), HeroineStart);
    e.CursorTo(5, 5);
    e.Tap(CANCEL);
    EXPECT_EQ(editorState.startCount, 1);
    e.PlaceAt(1, 1);
    EXPECT_EQ(Cell(1, 1), 170);
    EXPECT_EQ(editorState.startCount, 1);
    e.PlaceAt(2, 2);
    EXPECT_EQ(Cell(2, 2), 0);
    EXPECT_EQ(RemainingCount(HeroineStart), 0);
}

TEST(EditorGrid, PauseStepsThroughTheFamily) {
    struct Case {
        int progressCleared, characterSelect;
        int code;
        std::vector<int> steps;
    };
    const Case cases[] = {
        {0, 0, 20, {20, 20}},
        {0, 0, 30, {31, 32, 30}},
        {0, 0, 48, {51, 48}},
        {0, 0, 13, {14, 13}},
        {0, 0, 210, {211, 212, 213, 210}},
        {0, 0, 101, {102, 101}},
        {0, 0, 97, {97}},
        {1, 0, 97, {170, 97}},
        {1, 1, 97, {170, 171, 172, 173, 97}},
    };
    for (const Case& c : cases) {
        EditorGame e;
        // Set after start-up, which derives the character-select byte.
        progress[GAME_CLEARED_OFFSET] = static_cast<std::uint8_t>(c.progressCleared);
        progress[CHARACTER_SELECT_OPEN_OFFSET] = static_cast<std::uint8_t>(c.characterSelect);
        e.EnterList();
        e.Remake(1, 1);
        editorState.selectedCode = static_cast<std::int16_t>(c.code);
        editorState.variantStep = 0;
        std::vector<int> seen;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            e.Tap(PAUSE);
            seen.push_back(editorState.selectedCode);
        }
        EXPECT_EQ(seen, c.steps) << c.code;
    }
}

TEST(EditorGrid, APaletteChoiceLatchesDecideUntilEverythingIsReleased) {
    EditorGame e;
    e.EnterList();
    e.Remake(1, 1);
    editorState.selectedCode = 31;
    editorState.variantStep = 1;
    e.MenuItem(0);
    e.Tap(PAD_DOWN, 4);  // row 4 of column 0: 66
    e.game.Step(DECIDE);
    EXPECT_EQ(editorState.selectedCode, 66);
    EXPECT_EQ(editorState.variantStep, 0);
    e.game.Step(DECIDE, 5);
    EXPECT_EQ(Cell(0, 0), 0);
    e.game.Step(0);
    e.game.Step(DECIDE);
    EXPECT_EQ(Cell(0, 0), 66);
}

TEST(EditorGrid, EditorFramesLeaveTheFirstStageObjectAlone) {
    EditorGame e;
    StageImage busy = NamedStage({1});
    const int codes[] = {27, 48, 51, 54, 57, 60, 63, 70, 71, 72, 79, 80, 82, 85, 86, 87, 98, 99, 13, 42};
    for (int i = 0; i < 20; ++i) busy.Put(2 * i, 10, codes[i]);
    e.WriteSlot(1, busy);
    e.EnterList();
    e.Edit(1);
    StageObject before = stageObjects[0];
    const Player playerBefore = player;
    e.game.Step(0, 30);
    EXPECT_EQ(std::memcmp(&before, &stageObjects[0], sizeof before), 0);
    EXPECT_EQ(player.x, playerBefore.x);
    EXPECT_EQ(player.y, playerBefore.y);
}

}  // namespace
