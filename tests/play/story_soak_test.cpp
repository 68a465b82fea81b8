// The whole placeholder story, played the way a player would: from the title
// with Decide through the title and the talks and Right through every stage.
// The road runs in five legs of ten stages so that each stays short: a leg
// starts from the title with the progress file the previous legs leave, picks
// its first stage on the title's selector and plays on to the next world (the
// last leg to stage 50's clear and the story ending).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "core/records.h"
#include "tests/play/play_support.h"

namespace {

constexpr int STAGES_PER_LEG = 10;

// Under the sanitizers a leg runs about four times slower: there only the
// first leg (the opening and most of the talks) runs (SANITIZED).

// The status a clear of story stage n writes: 2 unless the stage has a coin,
// since holding Right takes none of the coins placed off the walk.
int ExpectedStatus(int n) {
    char name[64];
    std::snprintf(name, sizeof name, "%s/bin/bin%02d", VM_PLACEHOLDER_DIR, n);
    std::ifstream in(name, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (int i = 0; i < STAGE_CELLS && i < static_cast<int>(bytes.size()); ++i) {
        if (static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]) == Coin) return 1;
    }
    return 2;
}

// The input of one frame for the current screen: the title's selector moved
// to the first stage, presses of Decide every other frame on the title and in
// the talks, Right in play.
int PlayerInput(int frame, int firstStage) {
    const bool press = frame % 2 == 0;
    switch (gameState) {
        case Title:
            if (cursorColumn < firstStage) return PAD_RIGHT;
            return press ? DECIDE : 0;
        case StageTalkState:
            return press ? DECIDE : 0;
        case CampaignPlay:
            return PAD_RIGHT;
        default:
            return 0;
    }
}

class StorySoak : public ::testing::TestWithParam<int> {};

TEST_P(StorySoak, TheLegPlaysFromTheTitleThroughItsTenStages) {
    if (SANITIZED && GetParam() != 1) GTEST_SKIP() << "the later legs run in the normal build only";
    const int firstStage = (GetParam() - 1) * STAGES_PER_LEG + 1;
    const int lastStage = firstStage + STAGES_PER_LEG - 1;
    TestGame game;
    // The progress of the legs before this one.
    std::vector<std::uint8_t> progressFile(PROGRESS_FILE_SIZE, 0);
    for (int n = 1; n < firstStage; ++n) {
        progressFile[static_cast<std::size_t>(n)] = static_cast<std::uint8_t>(ExpectedStatus(n));
    }
    game.WriteFile("data.dat", progressFile);
    // Minimal effects: the road is the same, and the run stays short without
    // the full-screen background pictures.
    game.WriteFile("setting.dat", SettingsFile({1, 2, 3, 4, 5, 6, 7, 8}, 0, 0, 0, MinimalEffects));
    ASSERT_EQ(game.Start(), 0);

    const int end = lastStage == 50 ? StoryEndingState : StageIntro;
    int intros = 0;
    int previousState = gameState;
    int expectedStage = firstStage;
    for (int frame = 0; frame < 60000; ++frame) {
        game.Step(PlayerInput(frame, firstStage));
        ASSERT_FALSE(game.Ended());
        ASSERT_NE(gameState, GameOver) << "lost every life on stage " << stageNumber;
        if (gameState == end && stageNumber == lastStage + (end == StageIntro ? 1 : 0)) break;
        if (gameState == StageIntro && previousState != StageIntro) {
            ++intros;
            // Each stage is entered once: no retries on the way.
            ASSERT_EQ(stageNumber, expectedStage);
            ++expectedStage;
        }
        previousState = gameState;
    }
    ASSERT_EQ(gameState, end);
    EXPECT_EQ(intros, STAGES_PER_LEG);
    EXPECT_EQ(player.lives, 5);

    const std::vector<std::uint8_t> saved = game.ReadFile("data.dat");
    ASSERT_EQ(saved.size(), static_cast<std::size_t>(PROGRESS_FILE_SIZE));
    for (int n = 1; n <= 50; ++n) {
        const int expected = n <= lastStage ? ExpectedStatus(n) : 0;
        EXPECT_EQ(saved[static_cast<std::size_t>(n)], expected) << "stage " << n;
    }
    const int finished = lastStage == 50 ? 1 : 0;
    EXPECT_EQ(saved[GAME_CLEARED_OFFSET], finished);
    EXPECT_EQ(saved[CHARACTER_SELECT_OPEN_OFFSET], finished);
}

INSTANTIATE_TEST_SUITE_P(Worlds, StorySoak, ::testing::Range(1, 6));

}  // namespace
