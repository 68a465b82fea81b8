// Chasers, circlers, drips, giants and keys on played stages.
#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "core/enemies/enemy_common.h"
#include "core/records.h"
#include "tests/enemies/enemy_stage.h"

namespace {

using Others = EnemyStage;

TEST_F(Others, ChaserChasesInsideTwoHundredFiftyPixelsAtTwoPixelsAFrame) {
    Play(FloorStage(35).Put(20, 20, 109));
    game.Step(0, 5);
    EXPECT_EQ(enemies[0].subState, 1);  // the player is 300 away
    player.x = enemies[0].x - camera.x + 200;
    int x = enemies[0].x, y = enemies[0].y;
    bool movedRight = false;
    for (int i = 0; i < 200 && !Dead(); ++i) {
        game.Step(0);
        EXPECT_LE(std::abs(enemies[0].x - x), 2);
        EXPECT_LE(std::abs(enemies[0].y - y), 2);
        EXPECT_EQ(enemies[0].facing, enemies[0].x > x ? 0 : 1);
        movedRight = movedRight || enemies[0].x > x;
        x = enemies[0].x;
        y = enemies[0].y;
    }
    EXPECT_TRUE(movedRight);
    EXPECT_TRUE(Dead());
}

TEST_F(Others, ChaserStopsWhereItIsWhenThePlayerGetsAway) {
    Play(FloorStage(35).Put(20, 20, 110));
    player.x = enemies[0].x - camera.x + 150;
    game.Step(0, 10);
    ASSERT_EQ(enemies[0].subState, 2);
    player.x = enemies[0].x - camera.x - 260;
    game.Step(0);
    EXPECT_EQ(enemies[0].subState, 1);
    const int x = enemies[0].x, y = enemies[0].y;
    game.Step(0, 30);
    EXPECT_EQ(enemies[0].x, x);
    EXPECT_EQ(enemies[0].y, y);
}

// Right on the player (3 pixels or less) it keeps its speed: no division by 0.
TEST_F(Others, ChaserOnThePlayerKeepsItsSpeed) {
    Play(FloorStage(35).Put(20, 20, 109));
    player.invincibleTimer = 1000;
    Enemy& e = enemies[0];
    e.subState = 2;
    e.x = player.x + camera.x;
    e.y = player.y - camera.y;
    e.stepCounter = 1;
    e.auxY = 0;
    game.Step(0);
    EXPECT_EQ(e.stepCounter, 1);
    EXPECT_EQ(e.auxY, 0);
    EXPECT_EQ(e.x, player.x + camera.x + 1);
}

TEST_F(Others, DefeatedChaserPuffsAndFades) {
    Play(FloorStage(35).Put(20, 20, 109));
    DefeatEnemy(enemies[0]);
    game.Step(0);
    EXPECT_EQ(std::count_if(std::begin(bursts), std::end(bursts),
                            [](const Burst& b) { return b.active != 0 && b.kind == EnemyPuff; }),
              1);
    ASSERT_TRUE(game.StepUntil([] { return enemies[0].state == EnemyFree; }, 0, 100));
    EXPECT_EQ(std::count_if(std::begin(bursts), std::end(bursts),
                            [](const Burst& b) { return b.active != 0 && b.kind == EnemyPuff; }),
              1);
}

TEST_F(Others, CirclerLeavesItsCircleOnlyAtTheCheckPointWhereItStarted) {
    for (int code : {119, 120}) {
        SCOPED_TRACE(code);
        Play(FloorStage(35).Put(20, 20, code));
        player.invincibleTimer = 1000;
        player.x = enemies[0].x - camera.x;  // within 130 across and 250 up
        game.Step(0);
        ASSERT_EQ(enemies[0].subState, 2);
        game.Step(0, 10);
        player.x = enemies[0].x - camera.x - 300;  // gone at once
        int frames = 11, farthest = 0;
        while (enemies[0].subState == 2 && frames < 400) {
            game.Step(0);
            ++frames;
            farthest = std::max(farthest, std::abs(enemies[0].x - enemies[0].startX) +
                                              std::abs(enemies[0].y - enemies[0].startY));
        }
        // One whole circle of 72 steps, one step every second frame.
        EXPECT_GE(frames, 144);
        EXPECT_LE(frames, 146);
        EXPECT_GT(farthest, 40);
        EXPECT_EQ(enemies[0].x, enemies[0].startX);
        EXPECT_EQ(enemies[0].y, enemies[0].startY);
        game.Step(0, 30);
        EXPECT_EQ(enemies[0].subState, 1);
        EXPECT_EQ(enemies[0].x, enemies[0].startX);
    }
}

TEST_F(Others, FigureEightCirclerGoesRoundBothCirclesWhileThePlayerStays) {
    Play(FloorStage(35).Put(20, 20, 120));
    player.invincibleTimer = 1000;
    player.x = enemies[0].x - camera.x;
    int leftmost = enemies[0].x, rightmost = enemies[0].x;
    StepEach(300, [&] {
        leftmost = std::min(leftmost, enemies[0].x);
        rightmost = std::max(rightmost, enemies[0].x);
    });
    EXPECT_EQ(enemies[0].subState, 2);
    EXPECT_LT(leftmost, enemies[0].startX - 50);
    EXPECT_GT(rightmost, enemies[0].startX + 50);
}

TEST_F(Others, DripFormsFallsShattersAndFormsAgain) {
    struct Case {
        int code, reviveLow, reviveHigh;
    };
    for (const Case& c : {Case{115, 141, 161}, Case{116, 41, 61}}) {
        SCOPED_TRACE(c.code);
        StageImage s = FloorStage(35);
        s.Put(10, 19, 30).Put(10, 20, c.code);  // under a ceiling block
        Play(s, false);
        game.Step(0, 99);
        EXPECT_EQ(enemies[0].subState, 1);
        game.Step(0);
        EXPECT_EQ(enemies[0].subState, 2);
        EXPECT_EQ(enemies[0].y, 400);
        ASSERT_TRUE(game.StepUntil([] { return enemies[0].state == EnemyDefeated; }, 0, 100));
        EXPECT_GE(enemies[0].y, 540 - 6);  // on the floor
        const int frames = FramesWhileDefeated(300);
        EXPECT_GE(frames, c.reviveLow);
        EXPECT_LE(frames, c.reviveHigh);
        EXPECT_EQ(enemies[0].subState, 1);
        EXPECT_EQ(enemies[0].x, 200);
        EXPECT_EQ(enemies[0].y, 400);
        EXPECT_EQ(enemies[0].fallSpeed, 0);
    }
}

// While the power's red flash falls on every frame (a walker beside it is
// drawn red), each draw of a kind-16 drip, forming, falling and shattered, is
// blue and none is red.
TEST_F(Others, KindSixteenDripIsDrawnBlueAndNeverRed) {
    StageImage s = FloorStage(35);
    s.Put(10, 19, 30).Put(10, 20, 116).Put(20, 27, 101);  // the drip under a ceiling block
    Play(s, false);
    ASSERT_EQ(enemies[0].kind, 16);
    player.powerOn = 1;
    int dripDraws = 0, blue = 0, red = 0, walkerDraws = 0, walkerRed = 0;
    bool shattered = false;
    for (int i = 0; i < 170; ++i) {
        player.powerGauge = 3;
        game.ClearLog();
        game.Step(0);
        shattered = shattered || enemies[0].state == EnemyDefeated;
        for (const DrawLogEntry& e : game.Log()) {
            if (e.path != "gsx/en.png") continue;
            const bool isRed = e.tintR == 255 && e.tintG == 96 && e.tintB == 96;
            if (e.srcY == 60) {
                dripDraws += 1;
                blue += e.tintR == 168 && e.tintG == 168 && e.tintB == 255 ? 1 : 0;
                red += isRed ? 1 : 0;
            } else {
                walkerDraws += 1;
                walkerRed += isRed ? 1 : 0;
            }
        }
    }
    EXPECT_TRUE(shattered);
    EXPECT_EQ(walkerRed, walkerDraws);
    EXPECT_GT(walkerDraws, 0);
    EXPECT_GT(dripDraws, 100);
    EXPECT_EQ(blue, dripDraws);
    EXPECT_EQ(red, 0);
    player.powerOn = 0;
    player.powerGauge = 0;
}

TEST_F(Others, FormingDripKillsOnlyFromItsEightyFirstFrame) {
    // The drip forms inside the player's body.
    Play(FloorStage(10).Put(10, 26, 115), false);
    game.Step(0, 80);
    EXPECT_FALSE(Dead());
    game.Step(0);
    EXPECT_TRUE(Dead());
}

TEST_F(Others, DripFallingOutOfAOneScreenStageShattersAndFormsAgain) {
    StageImage s;
    s.Put(20, FLOOR_ROW, 4).Put(30, 25, HeroineStart).Put(5, 1, 115);  // nothing under the drip
    Play(s);
    ASSERT_TRUE(game.StepUntil([] { return enemies[0].state == EnemyDefeated; }, 0, 300));
    EXPECT_GT(enemies[0].y, 640);
    ASSERT_TRUE(game.StepUntil([] { return enemies[0].state == EnemyActive; }, 0, 200));
    EXPECT_EQ(enemies[0].y, 20);
}

TEST_F(Others, GiantTurnsOnceAndIsHarmless) {
    // Its cell on the floor's row above: the giant's top-left corner (200, 540)
    // lies within reach of a player standing on the floor.
    Play(FloorStage(35).Put(10, 27, 117), false);
    game.Step(0);
    EXPECT_EQ(enemies[0].facing, 0);  // the player is to the right
    EXPECT_EQ(enemies[0].subState, 2);
    player.x = 0;
    game.Step(0, 10);
    EXPECT_EQ(enemies[0].facing, 0);
    // Inside its body, with the contact box (x+10..x+20, y+10..y+51) around
    // its corner: any box of the giant's, even a single point, would kill.
    ASSERT_EQ(player.y, STANDING_Y);
    player.x = enemies[0].x - camera.x - 15;
    game.Step(0, 10);
    EXPECT_FALSE(Dead());
    EXPECT_EQ(SheetDraws(0, 210), 21);
}

TEST_F(Others, KeyEnemyGivesAKeyThatOpensTheGoal) {
    StageImage s = FloorStage(2);
    s.Put(4, 27, 150).Put(9, 25, Goal).Put(30, 5, Key);  // the key cell stays out of reach
    Play(s);
    ASSERT_EQ(keysNeeded, 1);
    ASSERT_TRUE(game.StepUntil([] { return player.keysTaken == 1; }, PAD_RIGHT, 60));
    EXPECT_EQ(enemies[0].state, EnemyFree);
    EXPECT_EQ(Sounds("se/05.wav"), 1);
    ASSERT_TRUE(game.StepUntil([] { return player.state == GoalReached; }, PAD_RIGHT, 100));
    EXPECT_EQ(player.keysTaken, 1);
}

TEST_F(Others, KeyIsTakenEvenInATimeStop) {
    Play(FloorStage(10).Put(10, 26, 150));
    EXPECT_EQ(player.keysTaken, 1);  // taken while the player settled on it
    Play(FloorStage(10).Put(12, 26, 150));
    player.timeStopTimer = 100;
    player.x += 20;
    game.Step(0);
    EXPECT_EQ(player.keysTaken, 1);
}

}  // namespace
