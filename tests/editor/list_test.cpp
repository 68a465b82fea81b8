// The user-stage list, stepped from the title: slots, names, scrolling, the
// panel, play from the list and the files it reads.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/records.h"
#include "editor/editor_records.h"
#include "tests/editor/editor_support.h"

namespace {

// The glyph cell of a name code in gsx/name.png.
int GlyphX(int c) { return c < 26 ? 26 * c : 26 * (c - 26); }
// Codes below 26 take the row at y 574 and codes from 26 up take the row at y 548, with GlyphX
// restarting the column count at 26, so code 37 reads from 26 * 11 = 286, 548 and code 2 from 52,
// 574.
int GlyphY(int c) { return c < 26 ? 574 : 548; }

// Slots 1, 9, 10 and 50 are written and every other slot of the 50 is left without a file, so
// entering the list must report exactly those four as present.
TEST(StageList, ShowsEverySlotWithItsNumberAndName) {
    EditorGame e;
    e.WriteSlot(1, NamedStage({0, 1, 2}));
    e.WriteSlot(9, NamedStage({37, 99, 26}));  // a blank in the middle leaves a gap
    e.WriteSlot(10, NamedStage({5}));
    e.WriteSlot(50, NamedStage({18, 19}));
    e.EnterList();
    for (int slot = 1; slot <= 50; ++slot) {
        const bool written = slot == 1 || slot == 9 || slot == 10 || slot == 50;
        // slotExists and slotNames are indexed from zero, so slot n is read at n - 1.
        EXPECT_EQ(slotExists[slot - 1], written ? 1 : 0) << "slot " << slot;
    }
    EXPECT_EQ(slotNames[8][0], 37);
    EXPECT_EQ(slotNames[8][1], BLANK_GLYPH);
    EXPECT_EQ(slotNames[8][2], 26);
    // Slot 3 was never written, yet its name still reads as blanks rather than as left-over data.
    EXPECT_EQ(slotNames[2][0], BLANK_GLYPH);

    e.game.ClearLog();
    e.game.Step();
    // Row 0: slot 1, highlighted, its digit from font1; the others from font2.
    EXPECT_TRUE(e.DrawnAt("gsx/font1.png", 37, 81, 376 + 25, 551));
    // Rows stand 85 pixels apart and digit d's cell starts at 376 + 25 * d, so slot 2 on row 1
    // reads its digit from 426.
    EXPECT_TRUE(e.DrawnAt("gsx/font2.png", 37, 81 + 85, 376 + 50, 551));
    // Name glyphs stand 22 pixels apart from x 80, so the third glyph sits at 80 + 44.
    EXPECT_TRUE(e.DrawnAt("gsx/name.png", 80, 83, GlyphX(0), GlyphY(0)));
    EXPECT_TRUE(e.DrawnAt("gsx/name.png", 80 + 44, 83, GlyphX(2), GlyphY(2)));

    // Slot 9 and 10 on the last rows once scrolled.
    e.Highlight(10);
    // The highlighted slot is listScroll + listCursor + 1: 4 + 5 + 1 = 10, so the cursor stops on
    // row 5 and the list scrolls under it.
    EXPECT_EQ(listCursor, 5);
    EXPECT_EQ(listScroll, 4);
    e.game.ClearLog();
    e.game.Step();
    // A slot's row is slot - listScroll - 1: 9 - 4 - 1 = 4 and 10 - 4 - 1 = 5.
    const int row9 = 4, row10 = 5;
    EXPECT_TRUE(e.DrawnAt("gsx/font2.png", 37, 81 + 85 * row9, 376 + 25 * 9, 551));
    EXPECT_TRUE(e.DrawnAt("gsx/name.png", 80, 83 + 85 * row9, GlyphX(37), GlyphY(37)));
    EXPECT_TRUE(e.DrawnAt("gsx/name.png", 80 + 44, 83 + 85 * row9, GlyphX(26), GlyphY(26)));
    // The blank in slot 9's name must leave its position empty rather than drawing glyph 0 there.
    EXPECT_FALSE(e.DrawnAt("gsx/name.png", 80 + 22, 83 + 85 * row9, GlyphX(0), GlyphY(0)));
    // A two-digit number is drawn as two cells at x 28 and 40, in place of the single digit at 37.
    EXPECT_TRUE(e.DrawnAt("gsx/font1.png", 28, 81 + 85 * row10, 376 + 25, 551));
    EXPECT_TRUE(e.DrawnAt("gsx/font1.png", 40, 81 + 85 * row10, 376, 551));

    e.Highlight(50);
    EXPECT_EQ(listScroll, 44);
    EXPECT_EQ(listCursor, 5);
    e.game.ClearLog();
    // At slot 50 (scroll 44, row 5) Down has nowhere to go, so neither the scroll nor the se/23
    // sound may change.
    e.Tap(PAD_DOWN);  // the end: nothing moves, nothing sounds
    EXPECT_EQ(listScroll, 44);
    EXPECT_EQ(e.Sounds("se/23.wav"), 0);
    // Slot 50's digits 5 and 0 come from 376 + 25 * 5 and 376, placed at x 26 and 42.
    EXPECT_TRUE(e.DrawnAt("gsx/font1.png", 26, 81 + 85 * 5, 376 + 25 * 5, 551));
    EXPECT_TRUE(e.DrawnAt("gsx/font1.png", 42, 81 + 85 * 5, 376, 551));
    EXPECT_TRUE(e.DrawnAt("gsx/name.png", 80 + 22, 83 + 85 * 5, GlyphX(19), GlyphY(19)));
}

// The slot under the cursor is tracked frame by frame while Down is held from frame 1 to 30.
TEST(StageList, HeldDownMovesOnTheFirstFrameThenEverySecondFromThe22nd) {
    EditorGame e;
    e.EnterList();
    std::vector<int> movedOn;
    int last = 0;
    for (int frame = 1; frame <= 30; ++frame) {
        e.game.Step(PAD_DOWN);
        const int slot = listScroll + listCursor;
        if (slot != last) movedOn.push_back(frame);
        last = slot;
    }
    // The first move comes on frame 1, then none until frame 22, then one every second frame up to
    // 30.
    EXPECT_EQ(movedOn, (std::vector<int>{1, 22, 24, 26, 28, 30}));
}

// Slot 3 has a file, so its panel opens on Play and can be tested against Down pressed in the same
// frame.
TEST(StageList, ButtonsActOnTheHighlightedSlotAndNothingMovesInThatFrame) {
    EditorGame e;
    e.WriteSlot(3, NamedStage({1}));
    e.EnterList();
    e.Highlight(3);
    e.game.ClearLog();
    // Decide and Down together: the panel opens on slot 3 and stays there.
    e.game.Step(DECIDE | PAD_DOWN);
    EXPECT_EQ(phase, 1);
    EXPECT_EQ(listScroll + listCursor + 1, 3);
    // The panel opens on item 0, Play, because the slot's file exists; an empty slot opens on 1,
    // as tested below.
    EXPECT_EQ(cursor, 0);  // Play: the slot has a file
    EXPECT_EQ(e.Sounds("se/23.wav"), 0);
    // The panel's own Down acts once per press, then Cancel closes it.
    e.game.Step(0);
    e.Tap(PAD_DOWN);
    EXPECT_EQ(cursor, 1);
    e.Tap(CANCEL);
    EXPECT_EQ(phase, 0);
    EXPECT_EQ(cursor, 0);
    EXPECT_EQ(listScroll + listCursor + 1, 3);
    // Cancel and Down: the title, on its user-stages item; the list keeps its place.
    e.game.Step(CANCEL | PAD_DOWN);
    EXPECT_EQ(gameState, TitleMusic);
    EXPECT_EQ(cursor, 2);
    EXPECT_EQ(listScroll + listCursor + 1, 3);
    // Two more frames are needed before the music state gives way to Title.
    e.game.Step(0, 2);
    EXPECT_EQ(gameState, Title);
}

// The panel's items run Play 0, Remake 1, Edit 2, Cancel 3; on an empty slot the cursor is held to
// 1 and 3 and never goes beyond them.
TEST(StageList, AnEmptySlotOffersOnlyRemakeAndCancel) {
    EditorGame e;
    e.EnterList();
    e.game.ClearLog();
    e.Tap(DECIDE);
    EXPECT_EQ(cursor, 1);
    e.Tap(PAD_UP);
    EXPECT_EQ(cursor, 1);
    e.Tap(PAD_DOWN);
    EXPECT_EQ(cursor, 3);
    e.Tap(PAD_DOWN);
    EXPECT_EQ(cursor, 3);
    e.Tap(PAD_UP);
    EXPECT_EQ(cursor, 1);
    EXPECT_EQ(e.Sounds("se/25.wav"), 4);
    // Play and Edit drawn greyed.
    EXPECT_TRUE(e.DrawnAt("gsx/font1.png", 520, 220, 240, 54));
    EXPECT_TRUE(e.DrawnAt("gsx/font1.png", 520, 324, 240, 158));
}

TEST(StageList, DamagedNamesReadAsBlanks) {
    EditorGame e;
    // Codes 38 and 200 lie outside the glyph codes and must be read as the blank 99; 99 and 37 are
    // kept as they are.
    StageImage odd = NamedStage({3, 38, 200, 99, 37});
    e.WriteSlot(1, odd);
    // The file is cut short after two name bytes, and the second is set to 4, so the name reads 3,
    // 4 with blanks after it.
    Bytes shortFile(odd.bytes.begin(), odd.bytes.begin() + NAME_OFFSET + 2);  // two name bytes
    shortFile[NAME_OFFSET + 1] = 4;
    e.WriteSlot(2, shortFile);
    // An empty file still counts as a present slot, but with an all-blank name.
    e.WriteSlot(3, Bytes{});
    // A directory at slot 4's path must not be taken for a stage file.
    std::filesystem::create_directory(e.game.Path(SlotFile(4)));  // not a file
    e.EnterList();
    const std::vector<int> first = {3, 99, 99, 99, 37, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};
    for (int i = 0; i < 15; ++i) EXPECT_EQ(slotNames[0][i], first[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(slotNames[1][0], 3);
    EXPECT_EQ(slotNames[1][1], 4);
    for (int i = 2; i < 15; ++i) EXPECT_EQ(slotNames[1][i], BLANK_GLYPH) << i;
    EXPECT_EQ(slotExists[2], 1);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(slotNames[2][i], BLANK_GLYPH);
    EXPECT_EQ(slotExists[3], 0);
}

TEST(StageList, PlayRunsTheSlotAndComesBackToTheListAfterADeath) {
    EditorGame e;
    // Time 1 second, world 3, start on a floor: the time runs out.
    StageImage stage = NamedStage({7}, 1, 1, 3);
    // A floor row and a start at column 5: the play position below becomes x 100, and with a
    // one-second limit the time runs out.
    stage.Row(28, 0, 40, 1).Put(5, 25, HeroineStart).Put(30, 25, Goal);
    e.WriteSlot(37, stage);
    e.EnterList();
    e.Choose(37, 0);
    EXPECT_EQ(gameState, SingleStagePlay);
    EXPECT_EQ(userListPlay, 1);
    // World w plays as stage 10 * (w - 1) + 1, so world 3 gives 21; the same rule holds for worlds
    // 1, 5 and 6 in the table below.
    EXPECT_EQ(stageNumber, 21);
    EXPECT_EQ(player.x, 100);
    // While the stage is played its file is renamed and slot 38 gets one:
    // the list shows both only if it reads the files again on its return.
    const std::vector<int> renamed = {12, 30, 4};
    e.WriteSlot(37, NamedStage(renamed, 1, 1, 3));
    e.WriteSlot(38, NamedStage({21}));
    // Both files are changed while the stage runs, so the checks after the return show whether the
    // list read the slots again.
    EXPECT_TRUE(e.game.StepUntil([] { return gameState == UserStageList; }, 0, 2000));
    e.game.ClearLog();
    e.game.Step(0);
    EXPECT_EQ(userListPlay, 0);
    EXPECT_EQ(listScroll + listCursor + 1, 37);
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(slotNames[36][i], i < 3 ? renamed[static_cast<std::size_t>(i)] : BLANK_GLYPH) << i;
    }
    EXPECT_EQ(slotExists[37], 1);
    EXPECT_EQ(slotNames[37][0], 21);
    const int row = listCursor;
    for (int i = 0; i < 3; ++i) {
        const int c = renamed[static_cast<std::size_t>(i)];
        EXPECT_TRUE(e.DrawnAt("gsx/name.png", 80 + 22 * i, 83 + 85 * row, GlyphX(c), GlyphY(c))) << i;
    }
    // The old first glyph 7 must be gone from the row, so a stale name cannot slip through.
    EXPECT_FALSE(e.DrawnAt("gsx/name.png", 80, 83 + 85 * row, GlyphX(7), GlyphY(7)));
}

TEST(StageList, ADecideHeldFromPlayDoesNotOpenThePanel) {
    EditorGame e;
    StageImage stage = NamedStage({7}, 1, 1, 3);
    stage.Row(28, 0, 40, 1).Put(5, 25, HeroineStart);
    e.WriteSlot(4, stage);
    e.EnterList();
    e.Choose(4, 0);
    ASSERT_EQ(gameState, SingleStagePlay);
    ASSERT_TRUE(e.game.StepUntil([] { return gameState == UserStageList; }, DECIDE, 2000));
    // Decide is still held five more frames after the return; it must not count as a new press
    // opening the panel.
    e.game.Step(DECIDE, 5);
    EXPECT_EQ(gameState, UserStageList);
    EXPECT_EQ(phase, 0) << "the panel opened on a press held from play";
}

TEST(StageList, AStageWithoutAStartIsPlayedByTheHeroine) {
    EditorGame e;
    e.WriteSlot(1, NamedStage({1}));
    e.EnterList();
    player.character = Lusk;
    e.Choose(1, 0);
    EXPECT_EQ(gameState, SingleStagePlay);
    EXPECT_EQ(player.character, Norvek);
}

TEST(StageList, WorldsOutsideTheStoryPlayAsTheLastWorld) {
    struct Case {
        int world, stageNumber;
    };
    // Worlds 0 and 9 lie outside 1-6: 0 plays as stage 1 and 9 as stage 51, the stage of world 6.
    for (const Case c : {Case{1, 1}, Case{5, 41}, Case{6, 51}, Case{0, 1}, Case{9, 51}}) {
        EditorGame e;
        e.WriteSlot(1, NamedStage({1}, 1, 100, c.world));
        e.EnterList();
        e.Choose(1, 0);
        EXPECT_EQ(stageNumber, c.stageNumber) << "world " << c.world;
        EXPECT_GE(stageWorld, 1);
    }
}

TEST(StageList, AFileGoneSinceEntryIsRefusedAndNotPlayed) {
    // Item 0 is Play and item 2 is Edit, two Downs below it; both must refuse once the file is
    // gone.
    for (int item : {0, 2}) {
        EditorGame e;
        e.WriteSlot(5, NamedStage({1}));
        e.EnterList();
        e.Highlight(5);
        e.Tap(DECIDE);
        // The file is removed after the panel has opened, so the slot's state at entry no longer
        // holds.
        std::filesystem::remove(e.game.Path(SlotFile(5)));
        if (item == 2) e.Tap(PAD_DOWN, 2);
        e.game.ClearLog();
        e.Tap(DECIDE);
        EXPECT_EQ(gameState, UserStageList) << item;
        EXPECT_EQ(e.Sounds("se/22.wav"), 1);
        // After the refusal the slot is marked absent and the cursor drops to Remake, the first
        // item an empty slot offers.
        EXPECT_EQ(cursor, 1);  // on Remake; Play and Edit are greyed now
        EXPECT_EQ(slotExists[4], 0);
    }
}

TEST(StageList, RemakeThenBackLeavesTheFileAndItsName) {
    EditorGame e;
    const StageImage stage = NamedStage({4, 5});
    e.WriteSlot(2, stage);
    e.EnterList();
    e.Choose(2, 1);
    EXPECT_EQ(gameState, NewStage);
    // Entering the new-stage screen blanks the slot's shown name.
    EXPECT_EQ(slotNames[1][0], BLANK_GLYPH);
    e.Tap(PAD_DOWN, 2);
    // Two Downs reach row 2, the Back row.
    EXPECT_EQ(cursorRow, 2);
    e.Tap(DECIDE);
    EXPECT_EQ(gameState, UserStageList);
    e.game.Step(0);
    EXPECT_EQ(slotNames[1][0], 4);
    // Backing out must leave the file byte for byte as it was written.
    EXPECT_EQ(e.ReadSlot(2), stage.bytes);
    // Cancel also goes back.
    e.Choose(2, 1);
    e.Tap(CANCEL);
    EXPECT_EQ(gameState, UserStageList);
}

}  // namespace
