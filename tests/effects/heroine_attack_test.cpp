// The heroine's strike and blast played with Decide on small stages: what they
// defeat and break, the explosions a blast leaves (into whichever slot), and
// what a pause does to flying effects.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/records.h"
#include "tests/effects/effects_support.h"

namespace {

constexpr int BREAKABLE = 23;
constexpr int SOLID_BLOCK = 26;

using HeroineAttack = EffectsPlay;

TEST_F(HeroineAttack, StrikeDefeatsOrBreaksBesideHerOnEitherSide) {
    struct Case {
        bool faceLeft;
        bool block;  // else an enemy
        int attackKind;
        bool hits;
    };
    // She stands at x 120 (117 once turned left). The strike's area is
    // px+30..px+60 facing right, px-20..px+10 facing left.
    for (const Case c : {Case{false, false, BasicAttack, true}, Case{true, false, BasicAttack, true},
                         Case{false, true, BasicAttack, true}, Case{true, true, BasicAttack, true},
                         Case{false, false, NoAttack, false}}) {
        SCOPED_TRACE(::testing::Message() << c.faceLeft << c.block << c.attackKind);
        StageImage s = FloorStage(6);
        const int blockCol = c.faceLeft ? 4 : 8;
        if (c.block) s.Put(blockCol, 26, BREAKABLE);
        Play(s);
        HoldEnemies();
        player.attackKind = static_cast<std::int16_t>(c.attackKind);
        if (c.faceLeft) game.Step(PAD_LEFT);
        const int px = player.x;
        Enemy* enemy = c.block ? nullptr : &PutEnemy(0, Walker, c.faceLeft ? px - 27 : px + 40, 506);
        const int block = c.block ? ObjectAt(BREAKABLE, blockCol * 20, 520) : -1;
        game.ClearLog();
        game.Step(DECIDE);
        game.Step(0, 7);
        EXPECT_EQ(CountEffects(HeroineStrike), 0);  // it comes on the attack's tenth frame
        game.Step(0);
        EXPECT_EQ(CountEffects(HeroineStrike), c.hits ? 1 : 0);
        game.Step(0, 20);
        if (c.block) {
            EXPECT_EQ(stageObjects[block].active, c.hits ? 0 : 1);
            EXPECT_EQ(CountSounds("se/03.wav"), c.hits ? 1 : 0);
        } else {
            EXPECT_EQ(enemy->state != EnemyActive, c.hits);
            EXPECT_EQ(CountSounds("se/06.wav"), c.hits ? 1 : 0);
        }
        EXPECT_EQ(CountSounds("se/04.wav"), c.hits ? 1 : 0);
        EXPECT_EQ(CountEffects(HeroineStrike), 0);  // 14 steps, then gone
        game.Step(0, 15);
        EXPECT_EQ(player.state, Normal);
        EXPECT_EQ(player.attackFrame, 0);
    }
}

TEST_F(HeroineAttack, StrikeBreaksOneBlockAStepInIndexOrder) {
    StageImage s = FloorStage(6);  // area x 150..180 facing right
    s.Put(7, 26, BREAKABLE).Put(8, 26, BREAKABLE);
    Play(s);
    player.attackKind = BasicAttack;
    const int first = ObjectAt(BREAKABLE, 140, 520);
    const int second = ObjectAt(BREAKABLE, 160, 520);
    ASSERT_LT(first, second);
    game.Step(DECIDE);
    game.Step(0, 8);  // the strike's first step
    EXPECT_EQ(stageObjects[first].active, 0);
    EXPECT_EQ(stageObjects[second].active, 1);
    game.Step(0);
    EXPECT_EQ(stageObjects[second].active, 0);
}

// The flash keeps world coordinates and the blast screen coordinates: on a
// stage scrolled both ways they start where the player stands on the screen.
TEST_F(HeroineAttack, BlastAndFlashStartBesideHerOnAScrolledStage) {
    struct Case {
        bool faceLeft;
        int flashDx, flashDy, blastDx;
    };
    for (const Case c : {Case{false, -10, -25, 30}, Case{true, -49, -24, -10}}) {
        SCOPED_TRACE(c.faceLeft);
        StageImage s(4);  // two screens wide and high
        s.Row(50, 0, 80, 26);
        s.Put(40, 47, HeroineStart);
        Play(s);
        ASSERT_GT(camera.x, 0);
        ASSERT_LT(camera.y, 0);
        player.attackKind = BlastAttack;
        if (c.faceLeft) player.facing = 1;
        game.Step(DECIDE);
        const Effect& flash = effects[SlotOf(SwingFlash)];
        const Effect& blast = effects[SlotOf(HeroineBlast)];
        EXPECT_EQ(flash.x, player.x + camera.x + c.flashDx);
        EXPECT_EQ(flash.y, player.y - camera.y + c.flashDy);
        EXPECT_EQ(flash.direction, c.faceLeft ? 1 : 0);
        EXPECT_EQ(flash.param, 0);
        EXPECT_EQ(blast.x, player.x + c.blastDx + (c.faceLeft ? -10 : 10));  // stepped once
        EXPECT_EQ(blast.y, player.y + 15);
    }
}

TEST_F(HeroineAttack, HoldingDecideStrikesOnce) {
    Play(FloorStage());
    player.attackKind = BasicAttack;
    game.Step(DECIDE, 120);
    EXPECT_EQ(CountSounds("se/04.wav"), 1);
    game.Step(0);
    game.Step(DECIDE, 50);
    EXPECT_EQ(CountSounds("se/04.wav"), 2);
}

TEST_F(HeroineAttack, BlastFliesExplodesOnAnEnemyAndDefeatsIt) {
    Play(FloorStage());
    HoldEnemies();
    player.attackKind = BlastAttack;
    Enemy& enemy = PutEnemy(3, Walker, 300, 506);
    game.Step(DECIDE);
    EXPECT_EQ(CountSounds("se/29.wav"), 1);
    EXPECT_EQ(CountEffects(SwingFlash), 1);
    ASSERT_EQ(CountEffects(HeroineBlast), 1);
    EXPECT_EQ(effects[SlotOf(HeroineBlast)].x, START_X + 30 + 10);  // spawned and stepped once
    ASSERT_TRUE(game.StepUntil([] { return CountEffects(HeroineBlast) == 0; }, 0, 60));
    EXPECT_EQ(enemy.state, EnemyDefeated);
    EXPECT_EQ(CountSounds("se/06.wav"), 1);
    ASSERT_EQ(CountEffects(Explosion), 1);
    const Effect& x = effects[SlotOf(Explosion)];
    // Centred on the blast, whose box met the enemy's at x 300.
    EXPECT_EQ(x.x, 300 - 80);
    EXPECT_EQ(x.y, STANDING_Y + 15 - 80);
    // The explosion fades out unseen after its cells: 61 frames in all.
    game.Step(0, 58);
    EXPECT_EQ(CountEffects(Explosion), 1);
    game.Step(0, 3);
    EXPECT_EQ(CountEffects(Explosion), 0);
}

TEST_F(HeroineAttack, BlastReachesTheScreenEdgeAfter73StepsWithASparkleEveryFifth) {
    Play(FloorStage(5));  // she stands at x 100
    player.attackKind = BlastAttack;
    // A sparkle that has just started is one frame old.
    auto newSparkle = [] {
        for (const Burst& b : bursts) {
            if (b.active && b.kind == MagicSparkle && b.age == 1) return true;
        }
        return false;
    };
    std::vector<int> sparkleSteps;
    game.Step(DECIDE);
    int steps = 1;
    while (CountEffects(HeroineBlast) == 1 && steps < 200) {
        if (newSparkle()) sparkleSteps.push_back(steps);
        game.Step(0);
        steps += 1;
    }
    EXPECT_EQ(steps, 73);
    ASSERT_GE(sparkleSteps.size(), 3u);
    EXPECT_EQ(sparkleSteps[0], 4);
    EXPECT_EQ(sparkleSteps[1], 9);
    EXPECT_EQ(sparkleSteps[2], 14);
}

TEST_F(HeroineAttack, BlastEndsOnAnySolidObjectButPassesThroughLadders) {
    struct Case {
        int code;
        bool explodes;
        bool breaks;
    };
    for (const Case c : {Case{BREAKABLE, true, true}, Case{SOLID_BLOCK, true, false}, Case{Ladder, false, false}}) {
        SCOPED_TRACE(c.code);
        StageImage s = FloorStage();
        s.Put(15, 26, c.code);
        Play(s);
        player.attackKind = BlastAttack;
        const int block = ObjectAt(c.code, 300, 520);
        game.Step(DECIDE);
        int explosions = 0;
        for (int i = 0; i < 40; ++i) {
            game.Step(0);
            explosions = std::max(explosions, CountEffects(Explosion));
        }
        EXPECT_EQ(explosions, c.explodes ? 1 : 0);
        EXPECT_EQ(stageObjects[block].active, c.breaks ? 0 : 1);
        EXPECT_EQ(CountSounds("se/03.wav"), c.breaks ? 1 : 0);
    }
}

// A blast meeting a breakable block and an enemy in one step leaves two
// explosions, whichever slots are free: its own slot may take the first.
TEST_F(HeroineAttack, BlastOnABlockAndAnEnemyLeavesTwoExplosionsWhicheverSlotIsFree) {
    struct Case {
        int wardsBefore;   // long-lived effects in the lowest slots
        bool freeSlot0;    // ... of which the first is freed just before the hit
        int explosions;
    };
    // 0: the flash takes slot 0, the blast slot 1, the lowest free when it ends.
    // 57: the blast in 58, one slot left after it. 58: the blast in the last
    // slot; the pool has room for only the first explosion.
    for (const Case c : {Case{0, false, 2}, Case{1, true, 2}, Case{57, false, 2}, Case{58, false, 1}}) {
        SCOPED_TRACE(::testing::Message() << c.wardsBefore << c.freeSlot0);
        StageImage s = FloorStage();
        s.Put(15, 26, BREAKABLE);
        Play(s);
        HoldEnemies();
        player.attackKind = BlastAttack;
        for (int i = 0; i < c.wardsBefore; ++i) SpawnEffect(Ward, 1, 700, 100, 2);
        Enemy& enemy = PutEnemy(0, Walker, 300, 506);
        const int block = ObjectAt(BREAKABLE, 300, 520);
        game.Step(DECIDE);
        const int blastSlot = SlotOf(HeroineBlast);
        ASSERT_EQ(blastSlot, c.wardsBefore + 1);
        ASSERT_TRUE(game.StepUntil([&] { return effects[blastSlot].x >= 290; }, 0, 40));
        ASSERT_EQ(effects[blastSlot].kind, HeroineBlast);
        if (c.freeSlot0) effects[0].active = 0;
        game.Step(0);
        EXPECT_EQ(stageObjects[block].active, 0);
        EXPECT_EQ(enemy.state, EnemyDefeated);
        EXPECT_EQ(CountEffects(HeroineBlast), 0);
        EXPECT_EQ(CountEffects(Explosion), c.explosions);
        for (const Effect& e : effects) {
            if (e.active && e.kind == Explosion) {
                EXPECT_EQ(e.x, 300 - 80);
                EXPECT_EQ(e.y, STANDING_Y + 15 - 80);
            }
        }
        ResetPlayState();
    }
}

TEST_F(HeroineAttack, PauseFreezesFlyingEffectsWhileTheTrailClosesUp) {
    Play(FloorStage());
    player.attackKind = BlastAttack;
    game.Step(DECIDE);
    SpawnEffect(EnemyBullet, 1, 700, 300, 10);
    SpawnEffect(KeysCaption, 1, 400, 200, 15);
    game.Step(0, 3);
    const int blast = SlotOf(HeroineBlast);
    const int bullet = SlotOf(EnemyBullet);
    const int caption = SlotOf(KeysCaption);
    ASSERT_GE(blast, 0);
    const Effect before[3] = {effects[blast], effects[bullet], effects[caption]};
    game.Step(PAUSE);
    ASSERT_EQ(paused, 1);
    game.ClearLog();
    game.Step(0, 3);
    const int slots[3] = {blast, bullet, caption};
    for (int i = 0; i < 3; ++i) {
        const Effect& e = effects[slots[i]];
        SCOPED_TRACE(e.kind);
        EXPECT_EQ(e.active, 1);
        EXPECT_EQ(e.x, before[i].x);
        EXPECT_EQ(e.y, before[i].y);
        EXPECT_EQ(e.frame, before[i].frame);
        EXPECT_EQ(e.alpha, before[i].alpha);
    }
    // The blast's and the bullet's trails shift on while paused: the
    // after-images, apart before the pause, merge into the head.
    for (int i = 0; i < 2; ++i) {
        const Effect& e = effects[slots[i]];
        SCOPED_TRACE(e.kind);
        ASSERT_NE(before[i].trail[2].x, e.x);
        for (const auto& t : e.trail) {
            EXPECT_EQ(t.x, e.x);
            EXPECT_EQ(t.y, e.y);
        }
    }
    // All three are still drawn on each of the three paused frames: the blast
    // its after-image and its head twice or, on a multiple of 3 of its age,
    // three times; the bullet three trail images and its head four times;
    // the caption its picture twice.
    auto regions = [&](int w, int h, int srcY) {
        return game.CountLog([&](const DrawLogEntry& d) {
            return d.op == "DrawImageRegion" && d.path == "gsx/ef.png" && d.w == w && d.h == h && d.srcY == srcY;
        });
    };
    const int age = effects[blast].age;
    const int blastRow = age < 3 ? 0 : (age < 6 ? 80 : 160);
    EXPECT_EQ(regions(180, 80, blastRow), 3 * (1 + (age % 3 == 0 ? 3 : 2)));
    EXPECT_EQ(regions(50, 50, 550), 3 * (3 + 4));
    EXPECT_EQ(regions(94, 32, 542), 3 * 2);
    game.Step(PAUSE);
    game.Step(0);
    EXPECT_EQ(paused, 0);
    EXPECT_NE(effects[bullet].x, before[1].x);
}

}  // namespace
