// Small stage images and shortcuts into play for the tests of the player, the
// play frame and the screens around it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/records.h"
#include "platform/platform.h"
#include "tests/support/game_fixture.h"

// Pad bits of the default button map.
constexpr int DECIDE = PAD_BUTTON1;
constexpr int CANCEL = PAD_BUTTON2;
constexpr int SPECIAL = PAD_BUTTON3;
constexpr int PAUSE = PAD_BUTTON4;

// A 4880-byte stage file built cell by cell.
struct StageImage {
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(STAGE_FILE_SIZE, 0);

    StageImage(int sizeType = 1, int timeLimit = 100, int darkness = 0, int world = 1);
    StageImage& Put(int col, int row, int code);
    // The same code in every cell of a row from col to col + count - 1.
    StageImage& Row(int row, int col, int count, int code);
    StageImage& Column(int col, int row, int count, int code);
    // The header as its bytes: size type, the time limit's digits, darkness
    // and world.
    StageImage& Header(int size, int hundreds, int tens, int units, int dark, int world);
    // Into the single-stage image the editor and test play use.
    void CopyTo(StageFile& image) const;
};

// A game whose built-in stages can be replaced ("bin" is copied).
GameSetup StageSetup(bool logDraws = false);
// Writes the image over the built-in stage n ("bin/binNN").
void InstallStage(const TestGame& game, int n, const StageImage& image);
// Builds story stage n and runs the play frame's first frame, as the intro
// card and the talk would have left it: the next Step moves the player.
void BeginPlay(TestGame& game, int n);
// Steps without input until the player stands on something (at most 60 frames).
bool Settle(TestGame& game);

// A floor along row 28 (world y 560): a player standing on it has y 510; an
// enemy cell in row 27 stands on it.
constexpr int FLOOR_ROW = 28;
constexpr int STANDING_Y = 510;

// The floor and the player's start at (startCol, 25). Code 1 is one block
// 800 wide; any other code is laid in each of the row's 40 cells.
StageImage FloorStage(int startCol = 2, int floorCode = 1);

// The sprite sheet of a character (Norvek .. Pellin).
const char* SheetOf(int character);

// A game on which each test plays small stages as story stage 2, with the
// draw log kept.
class SmallStagePlay : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(game.Start(), 0); }
    // Builds the stage as story stage 2 and runs the play frame's set-up
    // frame; when settle is set the player then lands on the floor. The draw
    // log is cleared at the end.
    void PlayStage(const StageImage& stage, bool settle = true);

    TestGame game{StageSetup(true)};
};
