// Placeholder extra stages, started the way their collection starts them
// (built from the edit image or by the extra-stage builder, with the
// character the list position gives), are cleared by holding Right.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "core/records.h"
#include "core/stage/stage_builder.h"
#include "platform/platform.h"
#include "tests/support/game_fixture.h"

namespace {

struct Collection {
    int number;
    int firstId;
    int firstBuiltByExtraBuilder;  // earlier ids are played from the edit image
    int lastWalked;  // the last id walked here; the static walk check covers all
};

// The four collections and how their stages are started. Walking the first
// stages of the long collections already meets every size type, both ways
// of building and every character; the walk in the game costs time under the
// sanitizers, so the rest is left to the static check.
constexpr Collection COLLECTIONS[] = {
    {1, 11, 12, 15},
    {2, 21, 25, 25},
    {3, 31, 44, 34},
    {4, 91, 91, 95},
};

void PrintTo(const Collection& c, std::ostream* os) { *os << "collection " << c.number; }

void StartExtraStage(const Collection& c, int id) {
    char path[32];
    std::snprintf(path, sizeof path, "gsx/%d.stg", id);
    const int entry = id - c.firstId;
    extraCollection = static_cast<std::int16_t>(c.number);
    cursorColumn = entry % 2;
    cursorRow = entry / 2;
    extraStagePlay = 1;
    userListPlay = 0;
    gameState = SingleStagePlay;
    stateInitialised = 0;
    if (id >= c.firstBuiltByExtraBuilder) {
        BuildExtraStage(path);
        return;
    }
    const int size = GetDataFileSize(path);
    ASSERT_EQ(size, STAGE_FILE_SIZE);
    KitFile file = OpenDataFile(path);
    ASSERT_NE(file, 0u);
    ReadDataFile(editStage.bytes, size, file);
    CloseDataFile(file);
    ResetPlayState();
    BuildStage();
}

class ExtraStageWalk : public ::testing::TestWithParam<Collection> {};

TEST_P(ExtraStageWalk, HoldingRightClearsTheStages) {
    const Collection& c = GetParam();
    TestGame game;
    // Minimal effects: the walk is the same without the background pictures,
    // and the run stays short.
    game.WriteFile("setting.dat", SettingsFile({1, 2, 3, 4, 5, 6, 7, 8}, 0, 0, 0, MinimalEffects));
    ASSERT_EQ(game.Start(), 0);
    for (int id = c.firstId; id <= c.lastWalked; ++id) {
        SCOPED_TRACE("gsx/" + std::to_string(id) + ".stg");
        StartExtraStage(c, id);
        ASSERT_EQ(gameState, SingleStagePlay);
        const bool ended = game.StepUntil([] { return player.state == GoalReached || player.state == Dying; },
                                          PAD_RIGHT, 1200);
        ASSERT_TRUE(ended) << "stuck at x " << player.x << " camera " << camera.x;
        EXPECT_EQ(player.state, GoalReached) << "died at x " << player.x << ", y " << player.y;
        EXPECT_GE(player.keysTaken, keysNeeded);
    }
}

INSTANTIATE_TEST_SUITE_P(Collections, ExtraStageWalk, ::testing::ValuesIn(COLLECTIONS),
                         [](const ::testing::TestParamInfo<Collection>& info) {
                             return "Collection" + std::to_string(info.param.number);
                         });

}  // namespace
