// The editor's menu, palettes, settings, size change, quit box and test play.
#include <gtest/gtest.h>

#include "core/records.h"
#include "editor/cells.h"
#include "tests/editor/editor_support.h"

namespace {

// The stage grid is 80 cells wide and stored row by row, so Cell(21, 0) is byte 21 and Cell(79,
// 59) is byte 4799.
int Cell(int column, int row) { return editStage.bytes[80 * row + column]; }

TEST(EditorMenu, WrapsAndStandsAwayFromTheCursor) {
    EditorGame e;
    e.EnterList();
    e.Remake(1, 2);
    e.game.ClearLog();
    e.Tap(SPECIAL);
    EXPECT_EQ(editorState.editorMode, EditorMenu);
    EXPECT_EQ(e.Sounds("se/21.wav"), 1);
    // With the cursor near the left the menu is drawn on the right, at x 550.
    EXPECT_TRUE(e.DrawnAt("gsx/ui1.png", 550, 110, 0, 0));
    e.Tap(PAD_UP);
    // Up from item 0 wraps to item 6, the last, and Down from 6 comes back to 0.
    EXPECT_EQ(cursor, 6);
    e.Tap(PAD_DOWN);
    EXPECT_EQ(cursor, 0);
    e.Tap(CANCEL);
    EXPECT_EQ(editorState.editorMode, Placing);
    // Putting the cursor at column 21 moves the menu over to x 50, away from it.
    player.x = 21;  // the cursor's column on the screen
    e.game.ClearLog();
    e.Tap(SPECIAL);
    EXPECT_TRUE(e.DrawnAt("gsx/ui1.png", 50, 110, 0, 0));
    // Special closes it again; a held Cancel closes it and then erases.
    e.Tap(SPECIAL);
    EXPECT_EQ(editorState.editorMode, Placing);
    // A cell is written straight into the stage, and RecountCells keeps the editor's counts in
    // step with it.
    editStage.bytes[21] = 20;
    RecountCells();
    e.Tap(SPECIAL);
    // The first frame of held Cancel only closes the menu, and the cell stays; the second frame,
    // still held, erases the cell under the cursor.
    e.game.Step(CANCEL);
    EXPECT_EQ(editorState.editorMode, Placing);
    EXPECT_EQ(Cell(21, 0), 20);
    e.game.Step(CANCEL);
    EXPECT_EQ(Cell(21, 0), 0);
}

TEST(EditorMenu, PalettesWrapAndChooseTheirEntry) {
    struct Case {
        // Left and Up from the top-left cell wrap around: on page 0 one Left gives column 5 and
        // one Up row 4, so it has six columns and five rows; on page 1 they give column 4 and row
        // 3.
        int page, left, up;  // taps from the top-left
        int code;
    };
    const Case cases[] = {
        {0, 1, 1, 97},   // column 5, row 4
        {0, 0, 0, 20},
        {0, 3, 0, 54},   // column 3
        {1, 1, 1, 87},   // column 4, row 3
        {1, 2, 0, 86},   // column 3, row 0
    };
    for (const Case& c : cases) {
        EditorGame e;
        e.EnterList();
        e.Remake(1, 1);
        e.MenuItem(c.page);
        e.Tap(PAD_LEFT, c.left);
        e.Tap(PAD_UP, c.up);
        e.game.ClearLog();
        e.Tap(DECIDE);
        EXPECT_EQ(editorState.selectedCode, c.code) << c.page << " " << c.left << " " << c.up;
        EXPECT_EQ(e.Sounds("se/24.wav"), 1);
    }
}

TEST(EditorMenu, APaletteHasNoWayBackButAChoice) {
    EditorGame e;
    e.EnterList();
    e.Remake(1, 1);
    e.MenuItem(1);
    e.Tap(CANCEL);
    // Cancel, Special and Pause all leave the palette open; only a choice closes it.
    e.Tap(SPECIAL);
    e.Tap(PAUSE);
    EXPECT_EQ(editorState.editorMode, EnemyItemPalette);
}

TEST(EditorSettings, TimeDarknessAndWorldAreWrittenOnAccept) {
    EditorGame e(23);  // worlds 1-3 open
    e.EnterList();
    e.Remake(1, 1);
    e.MenuItem(2);
    EXPECT_EQ(editorState.editorMode, StageSettings);
    EXPECT_EQ(editorState.editTime, 50);
    // The world row's cursor starts on column 1, the stage's world.
    EXPECT_EQ(cursorColumn, 1);
    // Time: held Right steps at once, then from the 22nd frame every second.
    e.game.ClearLog();
    // Held Right for 26 frames moves on frames 1, 22, 24 and 26, so 50 becomes 54.
    e.game.Step(PAD_RIGHT, 26);
    EXPECT_EQ(editorState.editTime, 54);
    EXPECT_EQ(e.Sounds("se/25.wav"), 5);  // the first press sounds twice
    e.game.Step(0);
    // Forty-seven taps of Left take 54 down to 7.
    e.Tap(PAD_LEFT, 47);
    EXPECT_EQ(editorState.editTime, 7);
    e.Tap(PAD_DOWN);
    e.Tap(PAD_LEFT);
    EXPECT_EQ(darkness, 1);
    e.Tap(PAD_DOWN);
    // Five Rights stop at column 3, the highest open world when 23 stages are cleared.
    e.Tap(PAD_RIGHT, 5);
    EXPECT_EQ(cursorColumn, 3);
    // Two Downs from the world row pass Back and reach Accept.
    e.Tap(PAD_DOWN, 2);
    e.Tap(DECIDE);
    EXPECT_EQ(editorState.editorMode, EditorMenu);
    // The accepted time 7 is stored as three digits: hundreds 0, tens 0, units 7.
    EXPECT_EQ(editStage.bytes[TIME_HUNDREDS_OFFSET], 0);
    EXPECT_EQ(editStage.bytes[TIME_TENS_OFFSET], 0);
    EXPECT_EQ(editStage.bytes[TIME_UNITS_OFFSET], 7);
    EXPECT_EQ(editStage.bytes[DARKNESS_OFFSET], 1);
    EXPECT_EQ(editStage.bytes[WORLD_OFFSET], 3);
    EXPECT_EQ(stageWorld, 3);
    EXPECT_EQ(stageNumber, 21);
    EXPECT_EQ(timeLimit, 7);
    // Opened again: the accepted values.
    e.Tap(DECIDE);
    EXPECT_EQ(editorState.editTime, 7);
    EXPECT_EQ(cursorColumn, 3);
    // Back drops the changes and restores the darkness.
    e.Tap(PAD_DOWN);
    // Darkness changes at once while it is edited, so Back has to put the earlier value back.
    e.Tap(PAD_RIGHT);
    EXPECT_EQ(darkness, 0);
    e.Tap(PAD_DOWN, 2);
    e.Tap(DECIDE);
    EXPECT_EQ(darkness, 1);
    EXPECT_EQ(editStage.bytes[DARKNESS_OFFSET], 1);
}

TEST(EditorSettings, OnlyOpenWorldsAreOffered) {
    struct Case {
        int cleared, stageWorld;
        int startColumn, highest;
    };
    const Case cases[] = {
        {0, 1, 1, 1}, {23, 1, 1, 3}, {50, 1, 1, 6}, {12, 4, 1, 2}, {12, 2, 2, 2},
        {0, 0, 1, 1},   // a header world of 0 is read as 1
        {50, 9, 6, 6},  // and one above 6 as 6
    };
    for (const Case& c : cases) {
        EditorGame e(c.cleared);
        e.WriteSlot(1, NamedStage({1}, 1, 100, c.stageWorld));
        e.EnterList();
        e.Edit(1);
        EXPECT_GE(editStage.bytes[WORLD_OFFSET], 1);
        e.MenuItem(2);
        EXPECT_EQ(cursorColumn, c.startColumn) << c.cleared << " " << c.stageWorld;
        e.Tap(PAD_DOWN, 2);
        // Eight Rights are more than the six worlds, so the cursor ends on the highest open world.
        e.Tap(PAD_RIGHT, 8);
        EXPECT_EQ(cursorColumn, c.highest) << c.cleared << " " << c.stageWorld;
    }
}

TEST(EditorSettings, ADamagedHeaderIsReadClampedAndSavedSo) {
    EditorGame e;
    StageImage odd = NamedStage({1});
    // Each damaged byte is clamped: size 9 becomes 4, hundreds 12 becomes 9, units 250 becomes 9,
    // and tens 3 is kept, giving 939; world 0 becomes 1.
    odd.bytes[SIZE_TYPE_OFFSET] = 9;
    odd.bytes[TIME_HUNDREDS_OFFSET] = 12;
    odd.bytes[TIME_TENS_OFFSET] = 3;
    odd.bytes[TIME_UNITS_OFFSET] = 250;
    odd.bytes[WORLD_OFFSET] = 0;
    e.WriteSlot(1, odd);
    e.EnterList();
    e.Edit(1);
    EXPECT_EQ(sizeType, 4);
    EXPECT_EQ(timeLimit, 939);
    EXPECT_EQ(stageWorld, 1);
    // The clamped values are written back into the edited stage as well, so a save stores them.
    EXPECT_EQ(editStage.bytes[SIZE_TYPE_OFFSET], 4);
    EXPECT_EQ(editStage.bytes[TIME_HUNDREDS_OFFSET], 9);
    EXPECT_EQ(editStage.bytes[TIME_UNITS_OFFSET], 9);
    EXPECT_EQ(editStage.bytes[WORLD_OFFSET], 1);
}

TEST(EditorSize, ChangingTheSizeKeepsEveryCell) {
    EditorGame e;
    e.EnterList();
    e.Remake(1, 4);
    editorState.selectedCode = 20;
    // Cell (79, 59) is the bottom-right corner of the largest grid, the test of whether shrinking
    // keeps cells.
    e.PlaceAt(79, 59);
    e.MenuItem(3);
    EXPECT_EQ(editorState.editorMode, SizeChange);
    EXPECT_EQ(cursorColumn, 1);
    EXPECT_EQ(cursorRow, 1);
    e.Tap(PAD_UP);
    e.Tap(PAD_LEFT);
    // Left at column 0 stays there rather than wrapping.
    e.Tap(PAD_LEFT);  // does not wrap
    EXPECT_EQ(cursorColumn, 0);
    e.Tap(CANCEL);    // does nothing here
    EXPECT_EQ(editorState.editorMode, SizeChange);
    e.Tap(DECIDE);
    // Column 0, row 0 is size 1, and the start at column 1, row 1 is size 4.
    EXPECT_EQ(sizeType, 1);
    EXPECT_EQ(editStage.bytes[SIZE_TYPE_OFFSET], 1);
    EXPECT_EQ(editorState.editorMode, EditorMenu);
    EXPECT_EQ(Cell(79, 59), 20);
    EXPECT_EQ(editorState.blockCount, 1);
    // Back: no change, and the view and cursor at the top-left.
    e.Tap(SPECIAL);
    e.CursorTo(30, 20);
    e.Tap(SPECIAL);
    e.MenuItem(3);
    // Three Downs from row 0 stop at row 2, the Back row.
    e.Tap(PAD_DOWN, 3);
    EXPECT_EQ(cursorRow, 2);
    e.game.ClearLog();
    e.Tap(DECIDE);
    EXPECT_EQ(e.Sounds("se/22.wav"), 1);
    EXPECT_EQ(sizeType, 1);
    // Backing out of the size change plays se/22 and puts the cursor and view at the top-left.
    EXPECT_EQ(player.x, 0);
    EXPECT_EQ(player.y, 0);
    EXPECT_EQ(camera.x, 0);
}

TEST(EditorQuit, YesLeavesForTheTitleWithoutSavingNoReturnsToTheMenu) {
    EditorGame e;
    const StageImage stage = NamedStage({2});
    e.WriteSlot(1, stage);
    e.EnterList();
    e.Edit(1);
    editorState.selectedCode = 20;
    e.PlaceAt(0, 0);
    e.MenuItem(6);
    EXPECT_EQ(editorState.editorMode, QuitConfirm);
    // The box opens on item 1, No.
    EXPECT_EQ(cursor, 1);
    e.Tap(CANCEL);  // nothing in the box
    EXPECT_EQ(editorState.editorMode, QuitConfirm);
    e.Tap(DECIDE);
    EXPECT_EQ(editorState.editorMode, EditorMenu);
    EXPECT_EQ(cursor, 0);
    e.MenuItem(6);
    e.Tap(PAD_UP);
    EXPECT_EQ(cursor, 0);
    e.game.Step(DECIDE);
    // Yes goes to the title with cursor 2 and cursorColumn 1, and the cell placed earlier is never
    // saved.
    EXPECT_EQ(gameState, TitleMusic);
    EXPECT_EQ(cursor, 2);
    EXPECT_EQ(cursorColumn, 1);
    e.game.Step(0, 2);
    EXPECT_EQ(gameState, Title);
    EXPECT_EQ(cursor, 2);
    EXPECT_EQ(e.ReadSlot(1), stage.bytes);
}

// A stage on which the heroine stands at her start.
StageImage TestStage(int goalColumn) {
    StageImage s = NamedStage({1}, 1, 100);
    // A floor row 28 from column 0 to 40, the start at column 5, row 25, and the goal on the same
    // row at goalColumn.
    s.Row(28, 0, 40, 1).Put(5, 25, HeroineStart).Put(goalColumn, 25, Goal);
    return s;
}

TEST(EditorTestPlay, StartsAtTheStartCellAndComesBackOnADeath) {
    EditorGame e;
    e.WriteSlot(1, TestStage(30));
    e.EnterList();
    e.Edit(1);
    // The cursor is moved before the test play so that its reset after the return can be seen.
    e.CursorTo(12, 7);
    e.MenuItem(4);
    EXPECT_EQ(gameState, SingleStagePlay);
    EXPECT_EQ(userListPlay, 0);
    EXPECT_EQ(extraStagePlay, 0);
    EXPECT_EQ(stageNumber, 1);
    EXPECT_EQ(player.x, 100);
    // A death: the fade ends in the editor's menu with its view reset and
    // the held Cancel latched, so no cell is erased unseen.
    player.state = Dying;
    player.fadeCounter = 0;
    // A cell changed during play, with Cancel held from the death on, must survive the return.
    editStage.bytes[0] = 20;
    EXPECT_TRUE(e.game.StepUntil([] { return gameState == Editor; }, CANCEL, 1000));
    EXPECT_EQ(stateInitialised, 1);
    EXPECT_EQ(player.x, 0);
    EXPECT_EQ(camera.x, 0);
    // Five more frames of held Cancel keep the menu open and leave the cell as it is.
    e.game.Step(CANCEL, 5);
    EXPECT_EQ(editorState.editorMode, EditorMenu);
    EXPECT_EQ(editStage.bytes[0], 20);
    e.game.Step(0);
    e.Tap(CANCEL);  // the menu closes on a new press
    EXPECT_EQ(editorState.editorMode, Placing);
}

TEST(EditorTestPlay, ComesBackOnAClear) {
    EditorGame e;
    // The goal at column 7 lies just right of the start, so held Right reaches it.
    e.WriteSlot(1, TestStage(7));
    e.EnterList();
    e.Edit(1);
    e.MenuItem(4);
    EXPECT_EQ(gameState, SingleStagePlay);
    EXPECT_TRUE(e.game.StepUntil([] { return gameState == Editor; }, PAD_RIGHT, 3000));
    EXPECT_EQ(editorState.editorMode, EditorMenu);
    // Right is still held at the return, so the latch is set; a frame without buttons clears it.
    EXPECT_EQ(buttonLatch, 1);
    e.game.Step(0);
    EXPECT_EQ(buttonLatch, 0);
}

TEST(EditorTestPlay, BackToEditorFromThePauseMenu) {
    EditorGame e;
    e.WriteSlot(1, TestStage(30));
    e.EnterList();
    e.Edit(1);
    e.MenuItem(4);
    e.game.Step(0, 3);
    e.Tap(PAUSE);
    EXPECT_EQ(paused, 1);
    // Item 1 of the pause menu leads back to the editor, which opens on its menu with cursor 0.
    e.Tap(PAD_DOWN);
    EXPECT_EQ(cursor, 1);
    e.Tap(DECIDE);
    EXPECT_EQ(gameState, Editor);
    EXPECT_EQ(cursor, 0);
    EXPECT_EQ(editorState.editorMode, EditorMenu);
}

TEST(EditorTestPlay, AStageWithoutStartOrGoalIsPlayedByTheHeroine) {
    EditorGame e;
    e.EnterList();
    e.Remake(1, 1);
    player.character = Pellin;
    e.MenuItem(4);
    EXPECT_EQ(gameState, SingleStagePlay);
    EXPECT_EQ(player.character, Norvek);
}

}  // namespace

namespace {

TEST(EditorOverlay, TheHintLabelFollowsTheSelectedCode) {
    struct Case {
        int code;
        int gameCleared;
        // Case 97 shows its label only when progress marks the game cleared; code 20 shows none.
        int srcX, srcY, x;  // srcX 0: no label
    };
    const Case cases[] = {
        {30, 0, 200, 0, 693},   {66, 0, 200, 0, 693},    {71, 0, 200, 20, 658},  {55, 0, 200, 40, 650},
        {43, 0, 200, 60, 668},  {116, 0, 597, 426, 625}, {120, 0, 597, 466, 675}, {101, 0, 597, 446, 700},
        {212, 0, 597, 546, 705}, {51, 0, 597, 486, 675}, {28, 0, 597, 506, 675}, {207, 0, 597, 526, 685},
        {97, 1, 597, 566, 645}, {97, 0, 0, 0, 0},        {20, 0, 0, 0, 0},
    };
    EditorGame e;
    e.EnterList();
    e.Remake(1, 1);
    for (const Case& c : cases) {
        // Progress and the selected code are changed between frames on the same editor, so each
        // case stands on its own frame's draw log.
        progress[GAME_CLEARED_OFFSET] = static_cast<std::uint8_t>(c.gameCleared);
        editorState.selectedCode = static_cast<std::int16_t>(c.code);
        e.game.ClearLog();
        e.game.Step(0);
        int labels = 0;
        // The label is the only ui1 piece at y 560, so counting those pieces tells whether one was
        // drawn.
        for (const auto& d : e.Drawn("gsx/ui1.png")) labels += d.y == 560;
        EXPECT_EQ(labels, c.srcX == 0 ? 0 : 1) << c.code;
        if (c.srcX != 0) {
            EXPECT_TRUE(e.DrawnAt("gsx/ui1.png", c.x, 560, c.srcX, c.srcY)) << c.code;
        }
        // The piece at 648, 580 is expected in every case, whatever the selected code.
        EXPECT_TRUE(e.DrawnAt("gsx/ui1.png", 648, 580, 200, 80));
    }
}

TEST(EditorOverlay, PaletteIconsAreMirroredAndTintedWhereListed) {
    EditorGame e;
    e.EnterList();
    e.Remake(1, 1);
    e.MenuItem(1);
    e.game.ClearLog();
    e.game.Step(0);
    bool tinted = false, plain = false;
    for (const auto& d : e.Drawn("gsx/en.png")) {
        // The icon at 269, 230 must be mirrored and tinted 255, 128, 128; the one at 360, 158
        // plain.
        if (d.x == 269 && d.y == 230) tinted = d.mirror == 1 && d.tintR == 255 && d.tintG == 128 && d.tintB == 128;
        if (d.x == 360 && d.y == 158) plain = d.mirror == 0 && d.tintG == 255;
    }
    EXPECT_TRUE(tinted);
    EXPECT_TRUE(plain);
    EXPECT_TRUE(e.DrawnAt("gsx/message2.png", 105, 533, 0, 0));
    e.Tap(PAD_RIGHT, 3);
    e.Tap(PAD_DOWN, 2);
    e.game.ClearLog();
    e.game.Step(0);
    // Three Rights and two Downs move the hint to message 14, the row of message2 at 23 * 14.
    EXPECT_TRUE(e.DrawnAt("gsx/message2.png", 105, 533, 0, 23 * 14));
    // The item columns' highlight stands 50 pixels further right.
    bool highlight = false;
    // On the item columns the highlight lies at x 478, 270 more than its base of 208, and y 304.
    for (const auto& d : e.game.Log()) highlight |= d.op == "DrawRectangle" && d.x == 208 + 270 && d.y == 134 + 170;
    EXPECT_TRUE(highlight);
}

TEST(NewStageScreen, LightsThePictureUnderTheCursorAndWrapsToBack) {
    EditorGame e;
    e.EnterList();
    e.Choose(1, 1);
    ASSERT_EQ(gameState, NewStage);
    e.Tap(PAD_RIGHT);
    e.game.ClearLog();
    e.game.Step(0);
    for (const auto& d : e.Drawn("gsx/stage_type.png")) {
        if (d.y == 0) continue;  // the caption
        // The picture under the cursor is drawn at full 255, all others at 128; the caption at y 0
        // is skipped.
        const int lit = d.x == 450 && d.y == 71 ? 255 : 128;
        EXPECT_EQ(d.tintR, lit) << d.x << "," << d.y;
    }
    EXPECT_TRUE(e.DrawnAt("gsx/font4.png", 505, 234, 505, 234));
    EXPECT_TRUE(e.DrawnAt("gsx/font3.png", 183, 234, 183, 234));
    // Up from the top row goes to Back, row 2, and every picture turns dim.
    e.Tap(PAD_UP);  // from the top row to Back
    EXPECT_EQ(cursorRow, 2);
    e.game.ClearLog();
    e.game.Step(0);
    for (const auto& d : e.Drawn("gsx/stage_type.png")) {
        if (d.y != 0) {
            EXPECT_EQ(d.tintR, 128);
        }
    }
    EXPECT_TRUE(e.DrawnAt("gsx/font1.png", 370, 515, 51, 159));
    e.Tap(PAD_DOWN);
    // Down from Back wraps to row 0 and keeps column 1; one more Down and Decide pick size 4.
    EXPECT_EQ(cursorRow, 0);
    EXPECT_EQ(cursorColumn, 1);
    e.Tap(PAD_DOWN);
    e.Tap(DECIDE);
    EXPECT_EQ(sizeType, 4);
    EXPECT_EQ(gameState, Editor);
}

}  // namespace
