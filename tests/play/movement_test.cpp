// The player's movement on small stages written by the tests: jumps,
// landing, walking, ice, conveyors, ladders, head-bumps, spikes, falling out,
// the goal and the camera.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/records.h"
#include "tests/play/play_support.h"

namespace {

class Movement : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(game.Start(), 0); }
    void Play(const StageImage& stage, int n = 2) {
        InstallStage(game, n, stage);
        BeginPlay(game, n);
    }
    // The highest point (smallest y) reached within the given frames.
    int TopOfJump(int cancelFrames, int frames) {
        int top = player.y;
        for (int i = 0; i < frames; ++i) {
            game.Step(i < cancelFrames ? CANCEL : 0);
            top = std::min(top, player.y);
        }
        return top;
    }
    TestGame game{StageSetup(true)};
};

TEST_F(Movement, FallsOntoTheFloorAndStands) {
    Play(FloorStage());
    EXPECT_EQ(player.x, 40);
    EXPECT_EQ(player.y, 500);
    ASSERT_TRUE(Settle(game));
    EXPECT_EQ(player.y, STANDING_Y);
    EXPECT_EQ(player.airborne, 0);
    EXPECT_EQ(player.landed, 1);
    game.Step(0, 10);
    EXPECT_EQ(player.y, STANDING_Y);
}

TEST_F(Movement, JumpHeightDependsOnHowLongCancelIsHeld) {
    struct Case {
        int cancelFrames;
        int height;
    };
    // A tap rises 9+8+...+1; a held button 9 px a frame for 11 frames, then 8..1.
    for (const Case c : {Case{1, 45}, Case{2, 54}, Case{30, 135}}) {
        SCOPED_TRACE(c.cancelFrames);
        Play(FloorStage());
        ASSERT_TRUE(Settle(game));
        game.Step(0, 2);
        EXPECT_EQ(TopOfJump(c.cancelFrames, 80), STANDING_Y - c.height);
        EXPECT_EQ(player.y, STANDING_Y);  // back on the floor
        EXPECT_EQ(player.jumping, 0);
    }
}

TEST_F(Movement, HeldCancelDoesNotJumpAgainAfterLanding) {
    Play(FloorStage());
    ASSERT_TRUE(Settle(game));
    EXPECT_EQ(TopOfJump(200, 60), STANDING_Y - 135);
    // Still held: the player stays down.
    for (int i = 0; i < 40; ++i) {
        game.Step(CANCEL);
        ASSERT_EQ(player.y, STANDING_Y);
    }
    // Released and pressed again: a new jump.
    game.Step(0);
    EXPECT_LT(TopOfJump(1, 30), STANDING_Y);
}

TEST_F(Movement, PressingCancelAgainRaisesTheJumpFurther) {
    Play(FloorStage());
    ASSERT_TRUE(Settle(game));
    game.Step(CANCEL);
    game.Step(0);
    int top = player.y;
    for (int i = 0; i < 40; ++i) {
        game.Step(i < 3 ? CANCEL : 0);
        top = std::min(top, player.y);
    }
    EXPECT_LT(top, STANDING_Y - 45);
    EXPECT_EQ(player.y, STANDING_Y);
}

TEST_F(Movement, WalkingOffAnEdgeFallsWithoutAJump) {
    StageImage s;
    s.Row(FLOOR_ROW, 0, 5, 26);  // a ledge up to x 100
    s.Put(0, 40, 1);             // the ground far below (off a one-screen stage)
    s.Put(2, 25, HeroineStart);
    Play(s);
    ASSERT_TRUE(Settle(game));
    game.StepUntil([] { return player.airborne == 1; }, PAD_RIGHT, 60);
    ASSERT_EQ(player.airborne, 1);
    const int y = player.y;
    game.Step(CANCEL, 5);
    EXPECT_GT(player.y, y);  // still falling: no jump in the air
    EXPECT_EQ(player.jumping, 0);
}

TEST_F(Movement, AttackingLimitsWalkingByCharacter) {
    struct Case {
        int character;
        bool jumping;
        bool moves, turns;
    };
    // The heroine stands still while attacking; the others turn on the
    // ground and move only in a jump.
    for (const Case c : {Case{Norvek, false, false, false}, Case{Dimeta, false, false, true},
                         Case{Dimeta, true, true, true}}) {
        SCOPED_TRACE(::testing::Message() << c.character << " " << c.jumping);
        Play(FloorStage(10));
        ASSERT_TRUE(Settle(game));
        player.character = c.character;
        if (c.jumping) game.Step(CANCEL);
        player.state = Attacking;
        const int x = player.x;
        game.Step(PAD_LEFT);
        EXPECT_EQ(player.x != x, c.moves);
        EXPECT_EQ(player.facing == 1, c.turns);
        player.character = Norvek;
    }
}

TEST_F(Movement, LuskGlidesAndLandsQuietly) {
    for (const int character : {Norvek, Lusk}) {
        SCOPED_TRACE(character);
        StageImage s;
        s.Put(0, FLOOR_ROW, 1);
        s.Put(2, 5, HeroineStart);
        player.character = character;
        Play(s);
        game.Step(0, 10);
        int previous = player.y;
        int fastest = 0;
        for (int i = 0; i < 10; ++i) {
            game.Step(SPECIAL);
            fastest = std::max(fastest, player.y - previous);
            previous = player.y;
        }
        EXPECT_EQ(fastest, character == Lusk ? 4 : 15);
        game.ClearLog();
        ASSERT_TRUE(game.StepUntil([] { return player.standingOn != NO_OBJECT; }, SPECIAL, 200));
        EXPECT_EQ(game.Sounds("se/02.wav"), character == Lusk ? 0 : 1);
    }
    player.character = Norvek;
}

TEST_F(Movement, ADyingPlayerFallsThroughLifts) {
    StageImage s;
    s.Put(0, FLOOR_ROW, 1);
    s.Put(2, 20, 57);  // a horizontal lift under the start
    s.Put(2, 17, HeroineStart);
    Play(s);
    ASSERT_TRUE(Settle(game));
    EXPECT_LT(player.y, 400);  // alive, he rides the lift
    player.state = Dying;
    player.fadeCounter = 0;
    game.Step(0, 60);
    EXPECT_EQ(player.y, STANDING_Y);
}

TEST_F(Movement, WalkingMovesThreePixelsAFrameAndTurns) {
    Play(FloorStage(10));
    ASSERT_TRUE(Settle(game));
    game.Step(PAD_RIGHT, 10);
    EXPECT_EQ(player.x, 230);
    EXPECT_EQ(player.facing, 0);
    EXPECT_EQ(player.walkAnim, 10);
    EXPECT_EQ(player.idle, 0);
    game.Step(PAD_LEFT, 4);
    EXPECT_EQ(player.x, 218);
    EXPECT_EQ(player.facing, 1);
    game.Step(0);
    EXPECT_EQ(player.walkAnim, 0);
}

TEST_F(Movement, WalkingStopsAtTheScreenEdgesOfANarrowStage) {
    Play(FloorStage(37));
    ASSERT_TRUE(Settle(game));
    game.Step(PAD_RIGHT, 20);
    EXPECT_EQ(player.x, 782);  // steps of 3 from 740 stop once past 780
    EXPECT_EQ(camera.x, 0);
    Play(FloorStage(1));
    ASSERT_TRUE(Settle(game));
    game.Step(PAD_LEFT, 20);
    EXPECT_EQ(player.x, -1);  // the last step from 2 passes the edge by one pixel
}

TEST_F(Movement, WallsStopTheWalk) {
    StageImage s = FloorStage(2);
    s.Column(8, 20, 8, 26);  // a wall of blocks at x 160..180
    Play(s);
    ASSERT_TRUE(Settle(game));
    game.Step(PAD_RIGHT, 60);
    EXPECT_EQ(player.x, 140);  // body strip x+10..x+20 ends at the wall's left side
    StageImage t = FloorStage(12);
    t.Column(8, 20, 8, 26);
    Play(t);
    ASSERT_TRUE(Settle(game));
    game.Step(PAD_LEFT, 60);
    EXPECT_EQ(player.x, 170);
}

TEST_F(Movement, IceKeepsMomentumUntilAWall) {
    StageImage s = FloorStage(2, 76);  // 40-wide ice blocks
    s.Column(30, 20, 8, 26);
    Play(s);
    ASSERT_TRUE(Settle(game));
    EXPECT_EQ(player.onIce, 1);
    const int x0 = player.x;
    // Holding Right on ice builds one step of speed every eleven frames.
    game.Step(PAD_RIGHT, 11);
    EXPECT_EQ(player.walkSpeed, 1);
    EXPECT_EQ(player.x, x0);
    game.Step(0, 5);
    EXPECT_EQ(player.x, x0 + 5);  // no input: the slide goes on
    game.Step(0, 600);
    EXPECT_EQ(player.x, 580);  // stopped by the wall at x 600
    EXPECT_EQ(player.walkSpeed, 0);
}

TEST_F(Movement, ConveyorsCarryTheStandingPlayer) {
    struct Case {
        int code;
        int step;
    };
    for (const Case c : {Case{48, 2}, Case{51, -2}, Case{66, 0}}) {
        SCOPED_TRACE(c.code);
        Play(FloorStage(20, c.code));
        ASSERT_TRUE(Settle(game));
        const int x0 = player.x;
        game.Step(0, 10);
        EXPECT_EQ(player.x, x0 + 10 * c.step);
    }
}

TEST_F(Movement, WalkingAgainstAConveyorHalvesTheSpeed) {
    Play(FloorStage(20, 51));
    ASSERT_TRUE(Settle(game));
    const int x0 = player.x;
    game.Step(PAD_RIGHT, 10);
    EXPECT_EQ(player.x, x0 + 10);  // 3 right, 2 left every frame
}

// A ladder along column 10 from the given row down to the floor, and the
// start above it: the player falls past the ladder onto the floor.
StageImage LadderStage(int topRow) {
    StageImage s;
    s.Put(0, FLOOR_ROW, 1);
    s.Column(10, topRow, FLOOR_ROW - topRow, Ladder);
    s.Put(10, topRow - 1, HeroineStart);
    return s;
}

TEST_F(Movement, LaddersAreClimbedAndTheirTopIsAFloor) {
    const StageImage s = LadderStage(20);  // world y 400..560
    Play(s);
    ASSERT_TRUE(Settle(game));
    EXPECT_EQ(player.y, STANDING_Y);
    game.Step(PAD_UP);
    EXPECT_EQ(player.climbing, 1);
    EXPECT_EQ(player.x, 196);  // snapped onto the ladder
    EXPECT_EQ(player.y, STANDING_Y - 2);
    game.Step(PAD_UP, 200);
    // Above the top cell he drops onto the ladder's top and stands there.
    EXPECT_EQ(player.climbing, 0);
    EXPECT_EQ(player.y, 350);
    game.Step(0, 10);
    EXPECT_EQ(player.y, 350);
    // Down from the top climbs down again, and the ladder's foot is the floor.
    game.Step(PAD_DOWN);
    EXPECT_EQ(player.climbing, 1);
    EXPECT_EQ(player.y, 352);
    game.Step(PAD_DOWN, 200);
    game.Step(0, 2);
    EXPECT_EQ(player.y, STANDING_Y);
}

TEST_F(Movement, CancelLetsGoOfTheLadder) {
    Play(LadderStage(16));
    ASSERT_TRUE(Settle(game));
    game.Step(PAD_UP, 40);
    ASSERT_EQ(player.climbing, 1);
    game.Step(CANCEL);
    EXPECT_EQ(player.climbing, 0);
    game.Step(0, 60);
    EXPECT_EQ(player.y, STANDING_Y);
}

TEST_F(Movement, HeadBumpBreaksBricksButNotBlocks) {
    struct Case {
        int code;
        bool breaks;
    };
    for (const Case c : {Case{20, true}, Case{26, false}}) {
        SCOPED_TRACE(c.code);
        StageImage s = FloorStage(2);
        s.Put(2, 22, c.code);  // world y 440..460, over the player's strip
        Play(s);
        ASSERT_TRUE(Settle(game));
        int index = -1;
        for (int i = 0; i < stageObjectCount; ++i) {
            if (stageObjects[i].code == c.code) index = i;
        }
        ASSERT_GE(index, 0);
        ASSERT_TRUE(game.StepUntil([] { return player.headBump == 1; }, CANCEL, 20));
        EXPECT_EQ(player.y, 462);  // pushed under the block's bottom
        EXPECT_EQ(stageObjects[index].active, c.breaks ? 0 : 1);
        // The bumped jump is over: holding Cancel does not lift him again.
        game.Step(CANCEL, 30);
        EXPECT_EQ(player.y, STANDING_Y);
    }
}

TEST_F(Movement, SpikesKillAndTheDeathFadeRetries) {
    StageImage s;
    s.Put(0, FLOOR_ROW, 1);
    s.Put(6, 27, 42);  // spike pointing up, on the floor
    s.Put(6, 20, HeroineStart);
    Play(s);
    player.lives = 3;
    ASSERT_TRUE(game.StepUntil([] { return player.state == Dying; }, 0, 60));
    EXPECT_LE(player.fadeCounter, 1);  // counted from the frame he lies still
    // The body lies still for 100 frames, then darkens to the intro card.
    ASSERT_TRUE(game.StepUntil([] { return gameState != CampaignPlay; }, 0, 500));
    EXPECT_EQ(gameState, StageIntro);
    EXPECT_EQ(stateInitialised, 0);
    EXPECT_EQ(player.lives, 2);
    EXPECT_EQ(stageNumber, 2);
}

TEST_F(Movement, FallingOutKillsAndTheLastLifeEndsTheGame) {
    StageImage s;
    s.Put(6, 20, HeroineStart);  // nothing to stand on
    Play(s);
    player.lives = 1;
    ASSERT_TRUE(game.StepUntil([] { return player.state == Dying; }, 0, 60));
    EXPECT_GT(player.y, 600);
    ASSERT_TRUE(game.StepUntil([] { return gameState != CampaignPlay; }, PAD_RIGHT, 600));
    EXPECT_EQ(gameState, GameOver);
    EXPECT_EQ(player.lives, 0);
}

TEST_F(Movement, TimeOverKillsOnTheTickAfterZero) {
    StageImage s = FloorStage(2);
    s.bytes[TIME_UNITS_OFFSET] = 1;
    s.bytes[TIME_TENS_OFFSET] = 0;
    s.bytes[TIME_HUNDREDS_OFFSET] = 0;
    Play(s);
    EXPECT_EQ(timeLeft, 1);
    ASSERT_TRUE(game.StepUntil([] { return timeLeft == 0; }, 0, 70));
    EXPECT_EQ(player.state, Normal);
    ASSERT_TRUE(game.StepUntil([] { return player.state == Dying; }, 0, 70));
    EXPECT_EQ(timeLeft, 0);
    ASSERT_TRUE(game.StepUntil([] { return gameState != CampaignPlay; }, 0, 600));
    EXPECT_EQ(gameState, StageIntro);
}

TEST_F(Movement, TheGoalNeedsEveryKey) {
    for (const bool keyOnTheWay : {false, true}) {
        SCOPED_TRACE(keyOnTheWay);
        StageImage s = FloorStage(2);
        s.Put(keyOnTheWay ? 6 : 30, keyOnTheWay ? 26 : 10, Key);
        s.Put(12, 25, Goal);
        Play(s);
        ASSERT_EQ(keysNeeded, 1);
        ASSERT_TRUE(Settle(game));
        // Walk onto the goal and stop on it.
        game.StepUntil([] { return player.x >= 230; }, PAD_RIGHT, 100);
        game.Step(0, 2);
        EXPECT_EQ(player.keysTaken, keyOnTheWay ? 1 : 0);
        const bool reached = player.state == GoalReached || player.state == Cleared;
        EXPECT_EQ(reached, keyOnTheWay);
    }
}

TEST_F(Movement, ThePlayFrameGuardsThePlayerWhileTheGoalIsReached) {
    StageImage s = FloorStage(2);
    s.Put(1, 25, Goal);  // under the player's start
    Play(s);
    ASSERT_TRUE(game.StepUntil([] { return player.state != Normal; }, 0, 60));
    game.Step(0);
    EXPECT_EQ(player.untouchable, 1);
}

TEST_F(Movement, FirstFramePlacesTheCamera) {
    struct Case {
        int sizeType;
        int startCol, startRow;
        int cameraX, cameraY;
        int playerX, playerY;
    };
    const Case cases[] = {
        {1, 5, 25, 0, 0, 100, 500},
        {2, 50, 15, 700, 0, 300, 300},
        {2, 75, 15, 800, 0, 700, 300},
        {2, 5, 15, 0, 0, 100, 300},
        {3, 5, 55, 0, -600, 100, 500},
        {3, 5, 5, 0, 0, 100, 100},
        {4, 5, 55, 0, -600, 100, 500},  // world (100, 1100)
        {4, 50, 30, 700, -300, 300, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.sizeType << " at " << c.startCol << ","
                                          << c.startRow);
        StageImage s(c.sizeType);
        s.Put(c.startCol, c.startRow, HeroineStart);
        Play(s);
        EXPECT_EQ(camera.x, c.cameraX);
        EXPECT_EQ(camera.y, c.cameraY);
        EXPECT_EQ(player.x, c.playerX);
        EXPECT_EQ(player.y, c.playerY);
    }
}

TEST_F(Movement, WideStagesScrollOnceThePlayerPassesTheMiddle) {
    StageImage s(2);
    s.Put(0, FLOOR_ROW, 1).Put(40, FLOOR_ROW, 1);
    s.Put(2, 25, HeroineStart);
    Play(s);
    ASSERT_TRUE(Settle(game));
    game.StepUntil([] { return camera.x > 0; }, PAD_RIGHT, 200);
    EXPECT_GE(player.x, 390);
    const int x = player.x;
    game.Step(PAD_RIGHT, 10);
    EXPECT_EQ(player.x, x);  // the camera moves instead
    game.Step(PAD_RIGHT, 400);
    EXPECT_GE(camera.x, 800);
    EXPECT_GE(player.x, 780);
    EXPECT_LE(player.x, 782);
    game.Step(PAD_LEFT, 500);
    EXPECT_LE(camera.x, 0);
}

TEST_F(Movement, TallStagesScrollWithTheFall) {
    StageImage s(3);
    s.Put(0, 58, 1);  // floor at world y 1160
    s.Put(2, 5, HeroineStart);
    Play(s);
    ASSERT_TRUE(game.StepUntil([] { return player.standingOn != NO_OBJECT; }, 0, 200));
    EXPECT_EQ(player.y - camera.y, 1110);  // world feet on the floor
    // The view has followed the fall down to the stage's bottom; it may
    // pass it by less than one step.
    EXPECT_LE(camera.y, -586);
    EXPECT_GE(camera.y, -614);
}

TEST_F(Movement, SpringsLaunchHigherThanJumps) {
    struct Case {
        int code;
        int height;
    };
    for (const Case c : {Case{70, 210}, Case{71, 325}, Case{72, 465}}) {
        SCOPED_TRACE(c.code);
        StageImage s(1);
        s.Put(0, FLOOR_ROW, 1);
        s.Put(2, 27, c.code);  // spring top at world y 540
        s.Put(2, 15, HeroineStart);
        Play(s);
        ASSERT_TRUE(game.StepUntil([] { return player.springJump == 1; }, 0, 60));
        const int base = player.y;
        EXPECT_EQ(base, 490);
        int top = base;
        for (int i = 0; i < 60; ++i) {
            game.Step(0);
            top = std::min(top, player.y);
        }
        EXPECT_EQ(base - top, c.height);
    }
}

TEST_F(Movement, ALadderLeftInAFreedSlotIsNoFloor) {
    // Stage A puts a ladder into slot 1.
    StageImage a;
    a.Put(0, 0, 26).Put(10, 20, Ladder).Put(30, 25, HeroineStart);
    Play(a, 2);
    ASSERT_EQ(stageObjects[1].code, Ladder);
    // In a character mode stage B's attack item is freed at once and its
    // slot reused, so the count reaches slot 1 with A's ladder still in it.
    StageImage b;
    b.Put(0, 1, BlastItem).Put(0, FLOOR_ROW, 1).Put(10, 17, HeroineStart);
    player.character = Dimeta;
    Play(b, 3);
    ASSERT_EQ(stageObjectCount, 2);
    ASSERT_EQ(stageObjects[1].code, Ladder);
    ASSERT_EQ(stageObjects[1].active, 0);
    ASSERT_TRUE(Settle(game));
    EXPECT_EQ(player.y, STANDING_Y);  // not on the invisible ladder's top at 350
    player.character = Norvek;
}

TEST_F(Movement, ANewAttemptForgetsTheLadderAndTheAttackLatch) {
    Play(FloorStage());
    player.onLadder = 1;
    player.ladderCentred = 1;
    player.ladderIndex = 0;
    player.attackHeld = 1;
    ResetPlayState();
    EXPECT_EQ(player.onLadder, 0);
    EXPECT_EQ(player.ladderCentred, 0);
    EXPECT_EQ(player.attackHeld, 0);
    // Up with no ladder around does not snap the player anywhere.
    Play(FloorStage());
    ASSERT_TRUE(Settle(game));
    const int x = player.x;
    game.Step(PAD_UP);
    EXPECT_EQ(player.climbing, 0);
    EXPECT_EQ(player.x, x);
}

TEST_F(Movement, ABumpedJumpIgnoresANewPressUntilLanding) {
    StageImage s = FloorStage(2);
    s.Put(2, 22, 26);  // a block over the player's strip
    Play(s);
    ASSERT_TRUE(Settle(game));
    ASSERT_TRUE(game.StepUntil([] { return player.headBump == 1; }, CANCEL, 20));
    game.Step(0);
    // Pressed again in the air after the bump: no lift.
    int previous = player.y;
    for (int i = 0; i < 40 && player.standingOn == NO_OBJECT; ++i) {
        game.Step(i % 2 == 0 ? CANCEL : 0);
        EXPECT_GE(player.y, previous);
        EXPECT_EQ(player.jumpPower, 0);
        previous = player.y;
    }
    EXPECT_EQ(player.y, STANDING_Y);
}

TEST_F(Movement, OnlyANormalLuskGlides) {
    struct Case {
        int character, state;
        int fastest;
    };
    const Case cases[] = {
        {Lusk, Normal, 4},
        {Lusk, Dying, 15},
        {Dimeta, Normal, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.character << " " << c.state);
        StageImage s;
        s.Put(0, FLOOR_ROW, 1);
        s.Put(2, 1, HeroineStart);
        player.character = c.character;
        Play(s);
        player.state = c.state;
        int previous = player.y;
        int fastest = 0;
        for (int i = 0; i < 25; ++i) {
            game.Step(SPECIAL);
            fastest = std::max(fastest, player.y - previous);
            previous = player.y;
        }
        EXPECT_EQ(fastest, c.fastest);
    }
    player.character = Norvek;
}

TEST_F(Movement, BelowTheScreenTheBodyStaysWhileTheFadeCounts) {
    StageImage s;
    s.Put(6, 20, HeroineStart);  // nothing to stand on
    s.Put(30, 2, 26);
    Play(s);
    ASSERT_TRUE(game.StepUntil([] { return player.state == Dying; }, 0, 60));
    const int y = player.y;
    EXPECT_GT(y, 600);
    const int fade = player.fadeCounter;
    game.Step(0, 10);
    EXPECT_EQ(player.y, y);
    EXPECT_EQ(player.fadeCounter, fade + 10);
}

TEST_F(Movement, BrokenBrickDefeatsTheWalkersStandingOnIt) {
    struct Case {
        const char* name;
        int kind, state, x, y;
        int after;
    };
    // The brick's world box is 40..60 by 440..460; an enemy's box is
    // x+2..x+18 by y+22..y+38.
    const Case cases[] = {
        {"on it", Walker, EnemyActive, 40, 410, EnemyDefeated},
        {"touching its left edge only", Walker, EnemyActive, 22, 410, EnemyActive},
        {"overlapping its left edge", Walker, EnemyActive, 23, 410, EnemyDefeated},
        {"touching its top only", Walker, EnemyActive, 40, 402, EnemyActive},
        {"overlapping its top", Walker, EnemyActive, 40, 403, EnemyDefeated},
        {"a key", KeyPickup, EnemyActive, 40, 410, EnemyActive},
        {"a kind without a hit box", 30, EnemyActive, 40, 410, EnemyActive},
        {"already defeated", Walker, EnemyDefeated, 40, 410, EnemyDefeated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StageImage s = FloorStage(2);
        s.Put(2, 22, 20);
        Play(s);
        ASSERT_TRUE(Settle(game));
        enemies[3].kind = c.kind;
        enemies[3].state = static_cast<std::int16_t>(c.state);
        enemies[3].x = c.x;
        enemies[3].y = c.y;
        enemies[3].animCounter = 7;
        player.timeStopTimer = 100;  // the enemy holds its place until the bump
        ASSERT_TRUE(game.StepUntil([] { return player.headBump == 1; }, CANCEL, 20));
        EXPECT_EQ(enemies[3].state, c.after);
        if (c.state == EnemyActive && c.after == EnemyDefeated) {
            EXPECT_EQ(enemies[3].animCounter, 0);
        }
        enemies[3].state = EnemyFree;
    }
}

TEST_F(Movement, ConveyorsScrollAWideStageLikeWalking) {
    struct Case {
        int sizeType, code, startCol;
        int dx, dCamera;
    };
    // The player is put at screen x 400, right of the middle, with the
    // view 100 px from the stage's left end.
    const Case cases[] = {
        {2, 48, 20, 0, 20},   // a wide stage: the view moves
        {4, 48, 20, 0, 20},
        {3, 48, 20, 20, 0},   // a narrow stage never scrolls
        {2, 51, 20, -12, -8},  // leftward: the player first, the view once x < 390
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.sizeType << " " << c.startCol);
        StageImage s(c.sizeType);
        s.Row(FLOOR_ROW, 0, 40, c.code);
        s.Put(c.startCol, 25, HeroineStart);
        Play(s);
        ASSERT_TRUE(Settle(game));
        camera.x = c.sizeType == 2 || c.sizeType == 4 ? 100 : 0;
        player.x = 400;
        const int x0 = player.x, camera0 = camera.x;
        game.Step(0, 10);
        EXPECT_EQ(player.x - x0, c.dx);
        EXPECT_EQ(camera.x - camera0, c.dCamera);
    }
}

TEST_F(Movement, ATallStageScrollsUpWithASpringJump) {
    StageImage s(3);
    s.Put(0, 58, 1);  // floor at world y 1160
    s.Put(2, 57, 72);  // the strongest spring, top at world y 1140
    s.Put(2, 50, HeroineStart);
    Play(s);
    ASSERT_TRUE(game.StepUntil([] { return player.springJump == 1; }, 0, 60));
    const int baseWorld = player.y - camera.y;
    EXPECT_EQ(baseWorld, 1090);
    int topWorld = baseWorld;
    int topScreen = player.y;
    for (int i = 0; i < 40; ++i) {
        game.Step(0);
        topWorld = std::min(topWorld, player.y - camera.y);
        topScreen = std::min(topScreen, player.y);
    }
    EXPECT_EQ(baseWorld - topWorld, 465);  // the same height as on a flat stage
    EXPECT_GE(topScreen, 150 - 30);         // the view followed instead
    EXPECT_GT(camera.y, -600);
}

// A spring jump high on a tall stage carries the view a few pixels past the
// stage top; landing on a ledge there must bring the view back to the top and
// keep the player where he is in the world (the view never shows what lies
// above the stage).
TEST_F(Movement, ALandingBringsAViewAboveTheStageTopBackToIt) {
    StageImage s(3);
    s.Put(0, 31, 1);   // floor at world y 620
    s.Put(2, 30, 72);  // the strongest spring, top at world y 600
    for (int col = 5; col < 10; ++col) s.Put(col, 12, 26);  // a ledge at world y 240
    s.Put(2, 25, HeroineStart);
    Play(s);
    int highestView = camera.y;
    ASSERT_TRUE(game.StepUntil([&] {
        highestView = std::max(highestView, camera.y);
        return player.springJump == 1 && player.rising == 0;
    }, 0, 120));
    ASSERT_GT(highestView, 0);  // the jump did carry the view past the top
    ASSERT_TRUE(game.StepUntil([] { return player.airborne == 0 && player.springJump == 0; },
                               PAD_RIGHT, 60));
    EXPECT_EQ(camera.y, 0);
    EXPECT_EQ(player.y - camera.y, 240 - 50);  // feet on the ledge
}

// Without its clear music the goal hands over to the clear fade on the frame
// it is reached; with the music it waits for the music to end.
TEST(GoalMusic, TheClearWaitsOnlyForMusicThatPlays) {
    for (const bool musicPresent : {true, false}) {
        SCOPED_TRACE(musicPresent);
        GameSetup setup = StageSetup();
        if (!musicPresent) setup.omit = {"bgm/clear.wav"};
        TestGame game(setup);
        ASSERT_EQ(game.Start(), 0);
        StageImage s = FloorStage(2);
        s.Put(1, 25, Goal);  // under the player's start
        InstallStage(game, 2, s);
        BeginPlay(game, 2);
        ASSERT_TRUE(game.StepUntil([] { return player.state != Normal; }, 0, 60));
        EXPECT_EQ(player.state, musicPresent ? GoalReached : Cleared);
        EXPECT_EQ(gameState, CampaignPlay);
    }
}

}  // namespace
