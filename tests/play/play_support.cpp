/*
 * Builds stage files in memory and drives a test game into play on them. A StageImage starts as a
 * zeroed byte vector of the stage file's size: Put writes one cell's code at row * STAGE_COLS +
 * col, Row and Column repeat Put along a line, and Header writes the header bytes. InstallStage
 * writes the image over a built-in stage of a game made by StageSetup. BeginPlay then builds that
 * stage and runs one frame, and Settle steps until the player stands on something.
 */
#include "tests/play/play_support.h"

#include <algorithm>
#include <cstdio>

#include "core/records.h"
#include "core/stage/stage_builder.h"

StageImage::StageImage(int sizeType, int timeLimit, int darkness, int world) {
    // The time limit is split into decimal digits, so 100 gives 1, 0, 0 and 275 gives 2, 7, 5.
    Header(sizeType, timeLimit / 100, timeLimit / 10 % 10, timeLimit % 10, darkness, world);
}

StageImage& StageImage::Put(int col, int row, int code) {
    bytes[static_cast<std::size_t>(row * STAGE_COLS + col)] = static_cast<std::uint8_t>(code);
    return *this;
}

StageImage& StageImage::Row(int row, int col, int count, int code) {
    for (int i = 0; i < count; ++i) Put(col + i, row, code);
    return *this;
}

StageImage& StageImage::Column(int col, int row, int count, int code) {
    for (int i = 0; i < count; ++i) Put(col, row + i, code);
    return *this;
}

StageImage& StageImage::Header(int size, int hundreds, int tens, int units, int dark, int world) {
    bytes[SIZE_TYPE_OFFSET] = static_cast<std::uint8_t>(size);
    bytes[TIME_HUNDREDS_OFFSET] = static_cast<std::uint8_t>(hundreds);
    bytes[TIME_TENS_OFFSET] = static_cast<std::uint8_t>(tens);
    bytes[TIME_UNITS_OFFSET] = static_cast<std::uint8_t>(units);
    bytes[DARKNESS_OFFSET] = static_cast<std::uint8_t>(dark);
    bytes[WORLD_OFFSET] = static_cast<std::uint8_t>(world);
    return *this;
}

void StageImage::CopyTo(StageFile& image) const { std::copy(bytes.begin(), bytes.end(), image.bytes); }

GameSetup StageSetup(bool logDraws) {
    GameSetup setup;
    setup.copy = {"bin"};
    setup.logDraws = logDraws;
    return setup;
}

void InstallStage(const TestGame& game, int n, const StageImage& image) {
    char name[16];
    // %02d pads the number to two digits, so stage 2 becomes bin/bin02.
    std::snprintf(name, sizeof name, "bin/bin%02d", n);
    game.WriteFile(name, image.bytes);
}

void BeginPlay(TestGame& game, int n) {
    stageNumber = static_cast<std::int16_t>(n);
    ResetPlayState();
    BuildStage();
    // Clearing stateInitialised makes the Step(0) below the play frame's set-up frame, so the
    // player only moves on the next Step.
    gameState = CampaignPlay;
    stateInitialised = 0;
    game.Step(0);
}

bool Settle(TestGame& game) {
    // With no input held, this returns false if 60 frames pass without the player standing on an
    // object.
    return game.StepUntil([] { return player.standingOn != NO_OBJECT; }, 0, 60);
}

StageImage FloorStage(int startCol, int floorCode) {
    StageImage s;
    // Code 1 goes only in the row's first cell, as one block 800 wide; any other code fills all 40
    // cells of the row.
    if (floorCode == 1) {
        s.Put(0, FLOOR_ROW, 1);
    } else {
        s.Row(FLOOR_ROW, 0, 40, floorCode);
    }
    s.Put(startCol, 25, HeroineStart);
    return s;
}

const char* SheetOf(int character) {
    static const char* const sheets[] = {"gsx/m01.png", "gsx/dimeta.png", "gsx/talsi.png", "gsx/lusk.png",
                                         "gsx/pellin.png"};
    return sheets[character];
}

void SmallStagePlay::PlayStage(const StageImage& stage, bool settle) {
    InstallStage(game, 2, stage);
    BeginPlay(game, 2);
    if (settle) {
        ASSERT_TRUE(Settle(game));
    }
    game.ClearLog();
}
