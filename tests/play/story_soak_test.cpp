// The whole placeholder story, from the title to stage 50's clear, played the
// way a player would: Decide through the title and the talks, Right through
// every stage.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "core/records.h"
#include "tests/play/play_support.h"

namespace {

// The status a clear of story stage n writes: 2 when the stage has no coin,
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

// The input of one frame for the current screen: presses of Decide every
// other frame on the title and in the talks, Right in play.
int PlayerInput(int frame) {
    const bool press = frame % 2 == 0;
    switch (gameState) {
        case Title:
        case StageTalkState:
            return press ? DECIDE : 0;
        case CampaignPlay:
            return PAD_RIGHT;
        default:
            return 0;
    }
}

TEST(StorySoak, ThePlaceholderStoryPlaysThroughToStageFiftysClear) {
    TestGame game;
    ASSERT_EQ(game.Start(), 0);
    int highestStage = 0;
    int intros = 0;
    int previousState = gameState;
    for (int frame = 0; frame < 200000 && gameState != StoryEndingState; ++frame) {
        game.Step(PlayerInput(frame));
        ASSERT_FALSE(game.Ended());
        ASSERT_NE(gameState, GameOver) << "lost every life on stage " << stageNumber;
        if (gameState == StageIntro && previousState != StageIntro) {
            ++intros;
            // Each stage is entered once: no retries on the way.
            EXPECT_EQ(stageNumber, highestStage + 1);
            highestStage = stageNumber;
        }
        previousState = gameState;
    }
    ASSERT_EQ(gameState, StoryEndingState);
    EXPECT_EQ(intros, 50);
    EXPECT_EQ(player.lives, 5);

    const std::vector<std::uint8_t> saved = game.ReadFile("data.dat");
    ASSERT_EQ(saved.size(), static_cast<std::size_t>(PROGRESS_FILE_SIZE));
    for (int n = 1; n <= 50; ++n) {
        EXPECT_EQ(saved[static_cast<std::size_t>(n)], ExpectedStatus(n)) << "stage " << n;
    }
    EXPECT_EQ(saved[GAME_CLEARED_OFFSET], 1);
    EXPECT_EQ(saved[CHARACTER_SELECT_OPEN_OFFSET], 1);
}

}  // namespace
