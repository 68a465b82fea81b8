// The real game stepped headless on small stages written by the tests: the
// player meets springs, crumbling and blinking blocks, lifts, items, keys
// and the goal as the whole play frame runs them.
#include <algorithm>
#include <string>

#include "core/records.h"
#include "core/stage/stage_builder.h"
#include "platform/platform.h"
#include "tests/play/play_support.h"
#include "tests/support/game_fixture.h"

#include <gtest/gtest.h>

namespace {

// Runs the whole game headless through TestGame. PlaySetup copies "bin", and SetUp requires Start
// to return 0 before any test body.
class StagePlay : public ::testing::Test {
protected:
    StagePlay() : game_(PlaySetup()) {}
    static GameSetup PlaySetup() {
        GameSetup setup;
        setup.copy = {"bin"};
        return setup;
    }

    void SetUp() override { ASSERT_EQ(game_.Start(), 0); }

    // Writes the stage over story stage 1 and enters its play as the intro
    // card would, up to and including the play frame's set-up frame.
    void Play(const StageImage& image) {
        // The stage goes in as story stage 1. Resetting stateInitialised makes the next step run
        // the play state's set-up frame, and gameState must still be CampaignPlay after it.
        game_.WriteFile("bin/bin01", image.bytes);
        stageNumber = 1;
        ResetPlayState();
        BuildStage();
        gameState = CampaignPlay;
        stateInitialised = 0;
        game_.Step(0);
        ASSERT_EQ(gameState, CampaignPlay);
    }
    // Steps until the player stands on the object, at most maxFrames.
    bool LandOn(int index, int maxFrames = 120) {
        // Steps with no input until the player stands on slot index. Returns false if maxFrames
        // pass first.
        return game_.StepUntil([&] { return player.standingOn == index; }, 0, maxFrames);
    }

    TestGame game_;
};

TEST_F(StagePlay, SpringsLaunchThePlayerByTheirStrength) {
    struct Case {
        int code, height;
    };
    // A worked case: the spring at row 28 lies at y 560 on 20-pixel rows, so a player 50 tall
    // stands on it at y 510. The peak over the next 40 frames is 210, 325 or 465 pixels higher by
    // code.
    const Case cases[] = {{70, 210}, {71, 325}, {72, 465}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        StageImage image;
        image.Put(5, 20, HeroineStart).Put(5, 28, c.code);
        Play(image);
        ASSERT_TRUE(LandOn(0));
        EXPECT_EQ(player.y, 510);
        EXPECT_EQ(player.springJump, 1);
        // Landing sets motionState to 25, which starts the spring's bounce.
        EXPECT_EQ(stageObjects[0].motionState, 25);
        int top = player.y;
        for (int f = 0; f < 40; ++f) {
            game_.Step(0);
            top = std::min(top, player.y);
        }
        EXPECT_EQ(510 - top, c.height);
    }
}

TEST_F(StagePlay, CrumblingBlockGivesWayOnTheFiftyFirstFrameStoodOn) {
    StageImage image;
    image.Put(5, 20, HeroineStart).Put(5, 27, 60).Put(0, 29, 1);
    Play(image);
    ASSERT_TRUE(LandOn(0));
    int frames = 0;
    while (stageObjects[0].active == 1 && frames < 100) {
        game_.Step(0);
        ++frames;
    }
    // The block goes on the 51st frame after landing. The player then falls to the floor at row
    // 29: 29 × 20 - 50 = 530.
    EXPECT_EQ(frames, 51);
    ASSERT_TRUE(LandOn(1));
    EXPECT_EQ(player.y, 530);
    EXPECT_EQ(player.state, Normal);
}

TEST_F(StagePlay, BlinkingBlockDropsThePlayerWhenItTurnsPassable) {
    StageImage image;
    image.Put(5, 22, HeroineStart).Put(5, 27, 27).Put(0, 29, 1);
    Play(image);
    // Starting at row 22 keeps the fall to row 27 short. After 74 steps the player stands at 27 ×
    // 20 - 50 = 490, and the next step makes the block passable and drops him.
    game_.Step(0, 74);
    EXPECT_EQ(player.standingOn, 0);
    EXPECT_EQ(player.y, 490);
    game_.Step(0);
    EXPECT_EQ(stageObjects[0].solid, 0);
    EXPECT_EQ(player.standingOn, NO_OBJECT);
    ASSERT_TRUE(LandOn(1));
    EXPECT_EQ(player.y, 530);
}

TEST_F(StagePlay, VerticalLiftCarriesThePlayerUpAndDown) {
    StageImage image;
    image.Put(5, 20, HeroineStart).Put(5, 26, 55);
    Play(image);
    ASSERT_TRUE(LandOn(0));
    int lowest = 0, highest = 1000;
    for (int f = 0; f < 300; ++f) {
        game_.Step(0);
        ASSERT_EQ(player.standingOn, 0) << f;
        // The player rides the lift, staying 50 above its y on every frame, over a 120-pixel
        // travel.
        EXPECT_EQ(player.y, stageObjects[0].y - 50) << f;
        lowest = std::max(lowest, player.y);
        highest = std::min(highest, player.y);
    }
    EXPECT_EQ(lowest - highest, 120);
}

TEST_F(StagePlay, HorizontalLiftCarriesThePlayerAlong) {
    StageImage image;
    image.Put(10, 20, HeroineStart).Put(10, 26, 58);
    Play(image);
    ASSERT_TRUE(LandOn(0));
    const int offset = player.x - stageObjects[0].x;
    int left = 1000, right = 0;
    for (int f = 0; f < 300; ++f) {
        game_.Step(0);
        ASSERT_EQ(player.standingOn, 0) << f;
        // The player's offset from the lift stays fixed while both travel 120 pixels.
        EXPECT_EQ(player.x - stageObjects[0].x, offset) << f;
        left = std::min(left, player.x);
        right = std::max(right, player.x);
    }
    EXPECT_EQ(right - left, 120);
}

// A floor, the start at the left and a goal at column 20 on the floor.
StageImage GoalStage() {
    StageImage image;
    // Code 1 is 800 wide, so the floor at row 28 spans 40 columns. The goal at column 20 lies at x
    // 400.
    image.Put(2, 25, HeroineStart).Put(0, 28, 1).Put(20, 25, Goal);
    return image;
}

TEST_F(StagePlay, GoalNeedsEveryKey) {
    StageImage image = GoalStage();
    // The key at column 30 lies on the walk at x 600; the one at row 5 is never reached. Walking
    // right to 700 passes the goal at 400 with one key of two, and walking back to 380 still
    // leaves the stage running.
    image.Put(30, 27, Key).Put(10, 5, Key);  // the second key is out of reach
    Play(image);
    ASSERT_EQ(keysNeeded, 2);
    ASSERT_TRUE(game_.StepUntil([] { return player.x >= 700; }, PAD_RIGHT, 400));
    EXPECT_EQ(player.keysTaken, 1);
    EXPECT_EQ(player.state, Normal);
    ASSERT_TRUE(game_.StepUntil([] { return player.x <= 380; }, PAD_LEFT, 400));
    EXPECT_EQ(player.state, Normal);
}

TEST_F(StagePlay, GoalWithEveryKeyClearsTheStage) {
    StageImage image = GoalStage();
    image.Put(10, 27, Key);
    Play(image);
    ASSERT_TRUE(game_.StepUntil([] { return player.state == GoalReached; }, PAD_RIGHT, 400));
    EXPECT_EQ(player.keysTaken, 1);
    // After the goal, stepping with no input reaches stage 2's intro within 1500 frames. data.dat
    // is 150 bytes, and for this stage without coins byte 1 holds AllCoinsCleared.
    ASSERT_TRUE(game_.StepUntil([] { return gameState == StageIntro; }, 0, 1500));
    EXPECT_EQ(stageNumber, 2);
    const auto progress = game_.ReadFile("data.dat");
    ASSERT_EQ(progress.size(), 150u);
    EXPECT_EQ(progress[1], AllCoinsCleared);
}

// A hundred coins and more: the hundredth gives a life and the stage can
// still be recorded as cleared with all its coins.
TEST_F(StagePlay, StageOfManyCoinsIsClearedWithAllCoins) {
    StageImage image;
    // A second floor from column 40 extends the ground to the goal at column 70. Header sets size
    // 2 and time digits 3, 0, 0.
    image.Put(2, 25, HeroineStart).Put(0, 28, 1).Put(40, 28, 1).Put(70, 25, Goal).Header(2, 3, 0, 0, 0, 1);
    // Columns 4..63 in two rows give 60 × 2 = 120 coins.
    for (int col = 4; col < 64; ++col) image.Put(col, 26, Coin).Put(col, 27, Coin);
    Play(image);
    ASSERT_EQ(coinsInStage, 120);
    const int lives = player.lives;
    ASSERT_TRUE(game_.StepUntil([] { return player.state == GoalReached; }, PAD_RIGHT, 1000));
    EXPECT_EQ(player.stageCoinsTaken, 120);
    // 120 coins wrap the life count once: coinsTaken ends at 20 and one life is added, while
    // stageCoinsTaken keeps 120.
    EXPECT_EQ(player.coinsTaken, 20);
    EXPECT_EQ(player.lives, lives + 1);
    ASSERT_TRUE(game_.StepUntil([] { return gameState == StageIntro; }, 0, 1500));
    EXPECT_EQ(game_.ReadFile("data.dat")[1], AllCoinsCleared);
}

TEST_F(StagePlay, ItemsTakenOnTheWay) {
    StageImage image(1, 123);
    // The items lie at x 160..480 on the walk right to 600. Hourglass refills the 3 seconds left,
    // Invincibility makes the player untouchable, and BlastItem is taken after StrikeItem, so
    // BlastAttack is the attack kind that remains.
    image.Put(2, 25, HeroineStart).Put(0, 28, 1).Put(8, 27, Hourglass).Put(12, 27, ExtraLife);
    image.Put(16, 27, Invincibility).Put(20, 27, StrikeItem).Put(24, 27, BlastItem);
    Play(image);
    const int lives = player.lives;
    timeLeft = 3;
    ASSERT_TRUE(game_.StepUntil([] { return player.x >= 600; }, PAD_RIGHT, 400));
    EXPECT_GT(timeLeft, 100);  // refilled to 123, then a few ticks
    EXPECT_EQ(player.lives, lives + 1);
    EXPECT_GT(player.invincibleTimer, 0);
    EXPECT_EQ(player.untouchable, 1);
    EXPECT_EQ(player.attackKind, BlastAttack);
    // Afterwards only the code-1 floor is still active.
    for (int i = 0; i < stageObjectCount; ++i) EXPECT_EQ(stageObjects[i].active, stageObjects[i].code == 1) << i;
}


TEST_F(StagePlay, PauseHoldsTheObjectsWhileLampsAndSpringsGoOn) {
    StageImage image;
    image.Put(5, 20, HeroineStart).Put(5, 28, 70).Put(20, 20, 55).Put(30, 10, 205);
    // Same header as the default, except the darkness byte is 1.
    image.Header(1, 1, 2, 3, 1, 1);
    Play(image);
    // File order: the lift (0), the spring (1).
    ASSERT_TRUE(LandOn(1));  // the landing starts the spring's bounce
    // PAD_BUTTON4 on the frame after landing pauses the game.
    game_.Step(PAD_BUTTON4);
    ASSERT_EQ(paused, 1);
    const int liftY = stageObjects[0].y;
    const int bounce = stageObjects[1].motionState;
    const int bounceFrame = stageObjects[1].animCounter;
    const int flicker = lights[0].frameCounter;
    game_.Step(0, 5);
    EXPECT_EQ(stageObjects[0].y, liftY);
    int steps = 0;
    // While paused the lift holds still, but the spring's motionState drops by one on each even
    // animCounter frame. From bounceFrame 3, frames 3..7 have 4 and 6 even, so 2 steps. The lamp's
    // frameCounter goes on modulo 8.
    for (int f = bounceFrame; f < bounceFrame + 5; ++f) steps += f % 2 == 0 ? 1 : 0;
    EXPECT_EQ(stageObjects[1].motionState, bounce - steps);
    EXPECT_EQ(lights[0].frameCounter, (flicker + 5) % 8);
}
}  // namespace
