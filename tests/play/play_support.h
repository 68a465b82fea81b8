// Small stage images and shortcuts into play for the tests of the player, the
// play frame and the screens around it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/support/game_fixture.h"

// Pad bits of the default button map.
constexpr int DECIDE = PAD_BUTTON1;
constexpr int CANCEL = PAD_BUTTON2;
constexpr int SPECIAL = PAD_BUTTON3;
constexpr int PAUSE = PAD_BUTTON4;

// A 4880-byte stage file built cell by cell.
struct StageImage {
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(4880, 0);

    StageImage(int sizeType = 1, int timeLimit = 100, int darkness = 0, int world = 1);
    StageImage& Put(int col, int row, int code);
    // The same code in every cell of a row from col to col + count - 1.
    StageImage& Row(int row, int col, int count, int code);
    StageImage& Column(int col, int row, int count, int code);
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
