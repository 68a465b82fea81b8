/*
 * Helpers that drive the headless game from the title into the user-stage list and the editor with
 * pad taps, checking after each stage that the expected state was reached. Choose builds on
 * Highlight, Remake and Edit on Choose, Select on MenuItem and PlaceAt on CursorTo, so each call
 * needs the state its predecessor leaves: EnterList before any slot call, and the editor running
 * before MenuItem, CursorTo, PlaceAt or Select.
 */
#include "tests/editor/editor_support.h"

#include <algorithm>
#include <cstdio>

#include <gtest/gtest.h>

#include "core/records.h"

std::string SlotFile(int slot) {
    char name[16];
    // Two-digit slot number: slot 4 gives "stage/04.stg".
    std::snprintf(name, sizeof name, "stage/%02d.stg", slot);
    return name;
}

StageImage NamedStage(const std::vector<int>& name, int sizeType, int timeLimit, int world) {
    StageImage image(sizeType, timeLimit, 0, world);
    // Writes the 15 name bytes at NAME_OFFSET; codes past the given name become 99, and a name
    // longer than 15 is cut.
    for (int i = 0; i < 15; ++i) {
        image.bytes[static_cast<std::size_t>(NAME_OFFSET + i)] =
            static_cast<std::uint8_t>(i < static_cast<int>(name.size()) ? name[static_cast<std::size_t>(i)] : 99);
    }
    return image;
}

// storyCleared is clamped to 0 to 50 and gives that many status-1 entries, so 60 clears all 50.
EditorGame::EditorGame(int storyCleared, int gameCleared, int characterSelect)
    : GameOnTitle(GameSetup{{}, {}, true},
                  ProgressFile(std::vector<int>(static_cast<std::size_t>(std::clamp(storyCleared, 0, 50)), 1),
                               gameCleared, characterSelect)) {}

void EditorGame::EnterList() {
    while (cursor != 2) Tap(cursor < 2 ? PAD_DOWN : PAD_UP);
    Tap(DECIDE);
    EXPECT_EQ(gameState, UserStageList);
    EXPECT_EQ(stateInitialised, 1);
}

void EditorGame::Highlight(int slot) {
    // Slots are 1-based, the list scroll plus the highlight plus 1; after 100 taps the guard stops
    // and the check below fails.
    for (int guard = 0; guard < 100 && listScroll + listCursor + 1 != slot; ++guard) {
        Tap(listScroll + listCursor + 1 < slot ? PAD_DOWN : PAD_UP);
    }
    EXPECT_EQ(listScroll + listCursor + 1, slot);
}

void EditorGame::Choose(int slot, int item) {
    Highlight(slot);
    Tap(DECIDE);
    EXPECT_EQ(phase, 1);
    for (int guard = 0; guard < 8 && cursor != item; ++guard) Tap(cursor < item ? PAD_DOWN : PAD_UP);
    EXPECT_EQ(cursor, item);
    Tap(DECIDE);
}

void EditorGame::Remake(int slot, int size) {
    Choose(slot, 1);
    EXPECT_EQ(gameState, NewStage);
    // Size 1 takes no move, 2 Right, 3 Down and 4 both, matching the wide and tall sizes in
    // CursorTo.
    if (size == 2 || size == 4) Tap(PAD_RIGHT);
    if (size == 3 || size == 4) Tap(PAD_DOWN);
    Tap(DECIDE);
    EXPECT_EQ(gameState, Editor);
    EXPECT_EQ(editorState.editorMode, Placing);
}

void EditorGame::Edit(int slot) {
    Choose(slot, 2);
    EXPECT_EQ(gameState, Editor);
}

void EditorGame::MenuItem(int item) {
    // From placing, SPECIAL opens the menu; in any other mode the menu must already be open.
    if (editorState.editorMode == Placing) Tap(SPECIAL);
    EXPECT_EQ(editorState.editorMode, EditorMenu);
    for (int guard = 0; guard < 8 && cursor != item; ++guard) Tap(PAD_DOWN);
    EXPECT_EQ(cursor, item);
    Tap(DECIDE);
}

void EditorGame::CursorTo(int column, int row) {
    const bool wide = sizeType == 2 || sizeType == 4, tall = sizeType == 3 || sizeType == 4;
    // The view scrolls so the cursor stays at column 20 and row 15 where it can: column 70 on a
    // wide stage gives camera.x 40 and cursor x 30, column 25 gives camera.x 5 and cursor x 20.
    camera.x = wide ? std::min(40, std::max(0, column - 20)) : 0;
    camera.y = tall ? std::min(30, std::max(0, row - 15)) : 0;
    player.x = column - camera.x;
    player.y = row - camera.y;
}

void EditorGame::PlaceAt(int column, int row) {
    CursorTo(column, row);
    Tap(DECIDE);
}

void EditorGame::Select(int page, int column, int row) {
    MenuItem(page);
    EXPECT_EQ(editorState.editorMode, page == 0 ? BlockPalette : EnemyItemPalette);
    // Taps Right and Down the given number of times from the palette's first entry.
    Tap(PAD_RIGHT, column);
    Tap(PAD_DOWN, row);
    Tap(DECIDE);
    EXPECT_EQ(editorState.editorMode, Placing);
}
