// Enemy shots spawned straight into the pool beside a player standing on a
// small stage: what kills and what spares, the time stop, the fireball's aim,
// the death ghosts and the captions.
#include <gtest/gtest.h>

#include <vector>

#include "core/records.h"
#include "tests/effects/effects_support.h"

namespace {

using EnemyShots = EffectsPlay;

// One enemy shot to spawn: kind, direction, x, y and param go to SpawnEffect unchanged. deathSound
// is the sound expected once when it kills, and shotDown says whether that kill also sets
// player.shotDown and leaves two DeathGhost effects.
struct Shot {
    const char* name;
    int kind, direction, x, y, param;
    const char* deathSound;
    bool shotDown;
};

// Each reaches the player (box 45..65 x 520..561) within a few steps.
const Shot shots[] = {
    {"bullet", EnemyBullet, 1, 70, 530, 10, "se/13.wav", false},
    {"fireball", AimedBullet, 0, 60, 520, 0, "se/14.wav", true},
    {"thrust", EnemyStrike, 0, 40, 520, 0, "se/13.wav", false},
    {"wave", EnemyWave, 1, 60, 450, 0, "se/13.wav", false},
};

// The player's state set up before the shot spawns; AlreadyDying means the player was already
// Dying with fadeCounter 7.
enum Condition { Plain, Untouchable, TimeStop, CeaseFire, AlreadyDying };

TEST_F(EnemyShots, EachShotKillsUnlessUntouchableOrHeldByATimeStop) {
    struct Case {
        Condition condition;
        bool kills, moves;
    };
    for (const Shot& shot : shots) {
        // Each case gives whether the shot kills and whether it moves. Cease-fire still lets a
        // shot in the pool kill; only the time stop holds the shot still as well as sparing the
        // player.
        for (const Case c : {Case{Plain, true, true}, Case{Untouchable, false, true}, Case{TimeStop, false, false},
                             Case{CeaseFire, true, true}, Case{AlreadyDying, false, true}}) {
            SCOPED_TRACE(::testing::Message() << shot.name << " condition " << c.condition);
            Play(FloorStage());
            if (c.condition == Untouchable) player.invincibleTimer = 500;
            if (c.condition == TimeStop) player.timeStopTimer = 500;
            if (c.condition == CeaseFire) player.ceaseFireTimer = 500;
            if (c.condition == AlreadyDying) {
                player.state = Dying;
                player.fadeCounter = 7;
            }
            SpawnEffect(shot.kind, shot.direction, shot.x, shot.y, shot.param);
            const int slot = SlotOf(shot.kind);
            // A copy, not a reference, so the position and frame after the 12 steps can be
            // compared with those at spawn.
            const Effect start = effects[slot];
            // Clearing the log makes the sound counts below cover only these 12 steps.
            game.ClearLog();
            game.Step(0, 12);
            // An AlreadyDying player is Dying from the start, so that case counts as no kill
            // whatever the state reads.
            EXPECT_EQ(player.state == Dying && c.condition != AlreadyDying, c.kills);
            EXPECT_EQ(CountSounds(shot.deathSound), c.kills ? 1 : 0);
            EXPECT_EQ(player.shotDown, c.kills && shot.shotDown);
            EXPECT_EQ(CountEffects(DeathGhost), c.kills && shot.shotDown ? 2 : 0);
            if (c.condition == AlreadyDying) {
                EXPECT_GE(player.fadeCounter, 7);  // the death is not restarted
            }
            // A kill does not end the shot; a held one keeps its place and counters.
            EXPECT_EQ(effects[slot].active, 1);
            EXPECT_EQ(effects[slot].kind, shot.kind);
            // Position or animation frame changing counts as moving; under a time stop all three
            // stay as spawned.
            const bool moved = effects[slot].x != start.x || effects[slot].y != start.y ||
                               effects[slot].frame != start.frame;
            EXPECT_EQ(moved, c.moves);
        }
    }
}

TEST_F(EnemyShots, ThrustWaitsSilentAndHarmlessUntilTheTimeStopEnds) {
    Play(FloorStage());
    // A 10-step time stop: the first 8 steps stay silent and the player stays Normal, and by step
    // 12 the strike has sounded and killed.
    player.timeStopTimer = 10;
    SpawnEffect(EnemyStrike, 0, 40, 520, 0);
    game.Step(0, 8);
    EXPECT_EQ(CountSounds("se/12.wav"), 0);
    EXPECT_EQ(player.state, Normal);
    game.Step(0, 4);
    EXPECT_EQ(CountSounds("se/12.wav"), 1);
    EXPECT_EQ(player.state, Dying);
    // Dangerous for 39 steps, of which 3 have run.
    game.Step(0, 35);
    EXPECT_EQ(CountEffects(EnemyStrike), 1);
    game.Step(0);
    EXPECT_EQ(CountEffects(EnemyStrike), 0);
}

// The bullet goes left 10 pixels a step from x 400 and passes the wall column, so its x must match
// 400 - 10 * steps on every step it is still active.
TEST_F(EnemyShots, BulletsFlyThroughBlocksAndEndOffScreen) {
    StageImage s = FloorStage(30);  // the player far to the right
    s.Column(10, 20, 8, 26);        // a wall in the bullet's way
    Play(s);
    SpawnEffect(EnemyBullet, 1, 400, 450, 10);
    const int slot = SlotOf(EnemyBullet);
    int steps = 0;
    // The bound of 100 steps ends the loop even if the bullet never leaves the pool.
    while (effects[slot].active && steps < 100) {
        game.Step(0);
        steps += 1;
        if (effects[slot].active) {
            EXPECT_EQ(effects[slot].x, 400 - 10 * steps);
        }
    }
    // Ends on the step that takes it below -60: 400 - 10 * 47 = -70.
    EXPECT_EQ(steps, 47);
}

TEST_F(EnemyShots, ShotsKeepTheirPlaceInTheWorldWhenTheViewScrolls) {
    StageImage s(2);  // two screens wide
    s.Row(28, 0, 80, 26);
    s.Put(2, 25, HeroineStart);
    Play(s);
    SpawnEffect(EnemyWave, 1, 200, 300, 0);
    SpawnEffect(EnemyBullet, 0, 100, 200, 10);
    const int wave = SlotOf(EnemyWave);
    const int bullet = SlotOf(EnemyBullet);
    // The camera is moved directly, so the next step draws through an offset of 150 without any
    // scrolling by the player.
    camera.x = 150;
    game.ClearLog();
    game.Step(0);
    // The wave goes from 200 to 196 and the bullet, direction 0, from 100 to 110, both in world
    // pixels.
    EXPECT_EQ(effects[wave].x, 196);  // world pixels: 4 a step whatever the view
    EXPECT_EQ(effects[bullet].x, 110);
    // Drawn through the camera.
    bool waveDrawn = false;
    for (const auto& e : game.Log()) {
        if (e.op == "DrawImageRegion" && e.path == "gsx/ef.png" && e.srcY == 385) {
            waveDrawn = true;
            // Drawn at 50, the wave's x of 200 before this step's move less the camera's 150.
            EXPECT_EQ(e.x, 200 - 150);
        }
    }
    EXPECT_TRUE(waveDrawn);
    // The view moves on: the bullet, now left of -60 on the screen, ends.
    camera.x = 200;
    game.Step(0);
    EXPECT_EQ(effects[bullet].active, 0);
    EXPECT_EQ(effects[wave].active, 1);
}

TEST_F(EnemyShots, FireballAimsOnceAndNeverDividesByZero) {
    struct Case {
        int dx, dy;  // player minus fireball
        int vx, vy;
    };
    // d / 4 is the divisor; closer than 4 pixels it would be 0 and is taken as 1.
    for (const Case c : {Case{300, 0, 4, 0}, Case{-300, 0, -3, 0}, Case{0, 0, 15, 20}, Case{3, 0, 18, 20},
                         Case{0, 200, 0, 4}}) {
        SCOPED_TRACE(::testing::Message() << c.dx << "," << c.dy);
        // Column 17 gives x 340, far enough from the left edge for a fireball 300 pixels to either
        // side; invincibility keeps a hit from ending the case.
        Play(FloorStage(17));  // x 340
        player.invincibleTimer = 500;
        SpawnEffect(AimedBullet, 0, player.x - c.dx, player.y - c.dy, 0);
        const int slot = SlotOf(AimedBullet);
        game.Step(0);
        const Effect& e = effects[slot];
        EXPECT_EQ(e.alpha, 2);
        EXPECT_EQ(e.velocityX, c.vx);
        EXPECT_EQ(e.velocityY, c.vy);
        // It keeps that heading.
        const int x = e.x;
        game.Step(0, 2);
        // e is a reference into the pool, so it reads the fireball after the two further steps:
        // the velocity from the first step still applies.
        EXPECT_EQ(e.x, x + 2 * c.vx);
    }
}

TEST_F(EnemyShots, FireballEndsAfter1500StepsEvenOnScreen) {
    Play(FloorStage());
    player.invincibleTimer = 2000;
    SpawnEffect(AimedBullet, 0, START_X, STANDING_Y - 20, 0);
    const int slot = SlotOf(AimedBullet);
    game.Step(0);
    // The velocity is zeroed only after the first step has aimed it; the aim is not taken again,
    // so the fireball stays put.
    effects[slot].velocityX = 0;  // hold it on screen
    effects[slot].velocityY = 0;
    game.Step(0, 1498);
    // One step plus 1498 makes 1499 steps alive; the 1500th ends it.
    EXPECT_EQ(effects[slot].active, 1);
    game.Step(0);
    EXPECT_EQ(effects[slot].active, 0);
}

TEST_F(EnemyShots, DeathGhostShowsAfterItsDelayFadingAndRising) {
    struct Case {
        int delay, firstStep;
    };
    // Each ghost is first drawn two steps after its delay: delay 15 shows on step 17, delay 50 on
    // step 52.
    for (const Case c : {Case{15, 17}, Case{50, 52}}) {
        SCOPED_TRACE(c.delay);
        Play(FloorStage());
        SpawnEffect(DeathGhost, 1, 300, 200, c.delay);
        std::vector<int> drawnAt, strength, ys;
        for (int step = 1; step <= 120; ++step) {
            game.ClearLog();
            game.Step(0);
            for (const auto& e : game.Log()) {
                // Matching on x 300 and a 30 by 50 region picks out the ghost among all other
                // draws.
                if (e.op == "DrawImageRegion" && e.path == "gsx/m01.png" && e.x == 300 && e.w == 30 && e.h == 50) {
                    drawnAt.push_back(step);
                    strength.push_back(e.blendParam);
                    ys.push_back(e.y);
                    EXPECT_EQ(e.srcY, 50);
                }
            }
        }
        ASSERT_EQ(drawnAt.size(), 50u);
        EXPECT_EQ(drawnAt.front(), c.firstStep);
        EXPECT_EQ(drawnAt.back(), c.firstStep + 49);
        EXPECT_EQ(strength.front(), 250);
        // 50 frames from 250 down to 5 is a drop of 5 a frame: 250 - 49 * 5 = 5. Over the same 49
        // steps it rises 24 pixels.
        EXPECT_EQ(strength.back(), 5);
        EXPECT_EQ(ys.front() - ys.back(), 24);
        // After its 50 frames the ghost has left the pool.
        EXPECT_EQ(CountEffects(DeathGhost), 0);
    }
}

TEST_F(EnemyShots, AFireballDeathLeavesTwoGhostsBesideThePlayer) {
    Play(FloorStage());
    SpawnEffect(AimedBullet, 0, 200, 520, 0);
    // StepUntil gives false if the player is not Dying within 60 steps, and the assertion stops
    // the test there.
    ASSERT_TRUE(game.StepUntil([] { return player.state == Dying; }, 0, 60));
    std::vector<const Effect*> ghosts;
    for (const Effect& e : effects) {
        if (e.active && e.kind == DeathGhost) ghosts.push_back(&e);
    }
    ASSERT_EQ(ghosts.size(), 2u);
    EXPECT_EQ(ghosts[0]->x, player.x + 10);
    EXPECT_EQ(ghosts[1]->x, player.x - 5);
    EXPECT_EQ(ghosts[0]->y, player.y - 15);
    // The two ghosts' params, 15 and 50, are the delays traced in the test above, so the second
    // shows later.
    EXPECT_EQ(ghosts[0]->param, 15);
    EXPECT_EQ(ghosts[1]->param, 50);
}

TEST_F(EnemyShots, CaptionsShowFor54FramesFadingAfter30AndRising) {
    struct Case {
        int kind, srcX, srcY, firstWidth, secondWidth;
    };
    // The coins caption draws a narrower first region, 91 pixels, than its second.
    for (const Case c : {Case{KeysCaption, 13, 542, 94, 94}, Case{CoinsCaption, 11, 509, 91, 94}}) {
        SCOPED_TRACE(c.kind);
        Play(FloorStage());
        SpawnEffect(c.kind, 1, 300, 100, 15);
        int frames = 0;
        int firstY = 0, lastY = 0;
        std::vector<int> strengths;
        for (int step = 1; step <= 80; ++step) {
            game.ClearLog();
            game.Step(0);
            std::vector<DrawLogEntry> draws;
            for (const auto& e : game.Log()) {
                if (e.op == "DrawImageRegion" && e.path == "gsx/ef.png" && e.srcX == c.srcX && e.srcY == c.srcY) {
                    draws.push_back(e);
                }
            }
            // Steps before the caption appears draw nothing and are skipped; once shown it draws
            // exactly two regions a frame.
            if (draws.empty()) continue;
            ASSERT_EQ(draws.size(), 2u);
            EXPECT_EQ(draws[0].w, c.firstWidth);
            EXPECT_EQ(draws[1].w, c.secondWidth);
            EXPECT_EQ(draws[0].blendMode, 2);
            frames += 1;
            if (frames == 1) firstY = draws[0].y;
            lastY = draws[0].y;
            strengths.push_back(draws[0].blendParam);
        }
        EXPECT_EQ(frames, 54);
        // Full strength for the first 30 frames, then 10 less a frame: 255 - 10 * (53 - 29) = 15
        // on the 54th.
        EXPECT_EQ(strengths[29], 255);
        EXPECT_EQ(strengths[30], 245);
        EXPECT_EQ(strengths[53], 15);
        // A pixel every second step: 27 in its 54 steps.
        EXPECT_EQ(firstY - lastY, 27);
    }
}

TEST_F(EnemyShots, TakingTheLastKeyShowsTheKeysCaption) {
    StageImage s = FloorStage();
    // A single key beside the start, so walking right takes the last key on the stage.
    s.Put(4, 27, Key);
    Play(s);
    game.ClearLog();
    ASSERT_TRUE(game.StepUntil([] { return CountEffects(KeysCaption) == 1; }, PAD_RIGHT, 40));
    // Counted from the clear to the step StepUntil stopped on: the caption's two regions drawn
    // once.
    EXPECT_EQ(CountRegions("gsx/ef.png", 13, 542, 94, 32), 2);
}

}  // namespace
