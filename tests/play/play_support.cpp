#include "tests/play/play_support.h"

#include <cstdio>

#include "core/records.h"
#include "core/stage_builder.h"

StageImage::StageImage(int sizeType, int timeLimit, int darkness, int world) {
    bytes[SIZE_TYPE_OFFSET] = static_cast<std::uint8_t>(sizeType);
    bytes[TIME_HUNDREDS_OFFSET] = static_cast<std::uint8_t>(timeLimit / 100);
    bytes[TIME_TENS_OFFSET] = static_cast<std::uint8_t>(timeLimit / 10 % 10);
    bytes[TIME_UNITS_OFFSET] = static_cast<std::uint8_t>(timeLimit % 10);
    bytes[DARKNESS_OFFSET] = static_cast<std::uint8_t>(darkness);
    bytes[WORLD_OFFSET] = static_cast<std::uint8_t>(world);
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

GameSetup StageSetup(bool logDraws) {
    GameSetup setup;
    setup.copy = {"bin"};
    setup.logDraws = logDraws;
    return setup;
}

void InstallStage(const TestGame& game, int n, const StageImage& image) {
    char name[16];
    std::snprintf(name, sizeof name, "bin/bin%02d", n);
    game.WriteFile(name, image.bytes);
}

void BeginPlay(TestGame& game, int n) {
    stageNumber = static_cast<std::int16_t>(n);
    ResetPlayState();
    BuildStage();
    gameState = CampaignPlay;
    stateInitialised = 0;
    game.Step(0);
}

bool Settle(TestGame& game) {
    return game.StepUntil([] { return player.standingOn != NO_OBJECT; }, 0, 60);
}
