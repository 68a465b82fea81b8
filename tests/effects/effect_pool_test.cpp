// The pool itself and the rules every kind shares: spawning into the lowest
// free slot, the walk order, follow-ups spawned into the slot being stepped,
// and hit boxes of enemies of every kind the grid can spawn.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/records.h"
#include "platform/platform.h"
#include "tests/effects/effects_support.h"

namespace {

constexpr int SOLID_BLOCK = 26;

using EffectPool = EffectsPlay;

TEST_F(EffectPool, SpawnTakesTheLowestFreeSlotAndAFullPoolDropsIt) {
    Play(FloorStage());
    for (int i = 0; i < MAX_EFFECTS; ++i) SpawnEffect(Ward, 1, 700, 100 + i, 2);
    EXPECT_EQ(CountEffects(Ward), MAX_EFFECTS);
    SpawnEffect(KeysCaption, 1, 300, 100, 15);
    EXPECT_EQ(CountEffects(KeysCaption), 0);
    effects[7].active = 0;
    effects[3].active = 0;
    SpawnEffect(AimedBullet, 1, 10, 20, 0);
    const Effect& e = effects[3];
    EXPECT_EQ(e.kind, AimedBullet);
    EXPECT_EQ(e.active, 1);
    EXPECT_EQ(e.direction, 1);
    EXPECT_EQ(e.frame, 1);
    EXPECT_EQ(e.alpha, 1);
    EXPECT_EQ(e.age, 0);
    EXPECT_EQ(e.fallSpeed, 0);
    EXPECT_EQ(e.velocityX, 0);
    for (const EffectPoint& p : e.trail) {
        EXPECT_EQ(p.x, 10);
        EXPECT_EQ(p.y, 20);
    }
    for (const int a : e.segmentAlpha) EXPECT_EQ(a, 255);
    EXPECT_EQ(effects[7].active, 0);
}

// Needles and Pellin's shots leave a hit burst for a wall and another for an
// enemy met in the same step; a fireball that kills on its last step leaves
// two ghosts. The first spawn takes the very slot being stepped.
TEST_F(EffectPool, FollowUpsOfAnEffectInTheLowestFreeSlot) {
    struct Case {
        const char* name;
        int kind, character;
        int followUp, expected;
    };
    for (const Case c : {Case{"needle", NeedleShot, Talsi, HitBurst, 2},
                         Case{"pellin", Character4Shot, Pellin, HitBurst, 2},
                         Case{"fireball", AimedBullet, Norvek, DeathGhost, 2}}) {
        SCOPED_TRACE(c.name);
        StageImage s = FloorStage();
        s.Put(15, 26, SOLID_BLOCK);  // x 300..320, y 520..540
        Play(s, c.character);
        HoldEnemies();
        if (c.followUp == HitBurst) {
            PutEnemy(0, Walker, 300, 506);  // box 300..320 x 510..526
            // Slot 0: the lowest free slot once the shot ends.
            SpawnEffect(c.kind, 0, 295, 520, 0);
        } else {
            player.timeStopTimer = 0;
            SpawnEffect(AimedBullet, 0, player.x, player.y + 20, 0);
            effects[0].frame = 1500;  // its last step, which also kills
        }
        ASSERT_EQ(effects[0].kind, c.kind);
        game.Step(0);
        EXPECT_EQ(CountEffects(c.kind), 0);
        EXPECT_EQ(CountEffects(c.followUp), c.expected);
        if (c.followUp == HitBurst) {
            EXPECT_EQ(enemies[0].state, EnemyDefeated);
            for (const Effect& e : effects) {
                if (!e.active || e.kind != HitBurst) continue;
                EXPECT_EQ(e.y, 520 - 43);
                // Pellin's shot tests before it moves, the needle after.
                EXPECT_EQ(e.x, c.kind == NeedleShot ? 305 - 40 : 295 - 45);
            }
        } else {
            EXPECT_EQ(player.state, Dying);
            EXPECT_EQ(effects[0].kind, DeathGhost);
            EXPECT_EQ(effects[0].param, 15);
            EXPECT_EQ(effects[1].param, 50);
        }
    }
}

// The grid spawns kinds up to 100 (the key is 50); only kinds with a row in
// the hit-box table can be hit, and a zero box (the giants) overlaps nothing.
TEST_F(EffectPool, EnemiesOfKindsWithoutAHitBoxAreNeverHit) {
    struct Case {
        int kind;
        bool hit;
    };
    for (const Case c : {Case{Walker, true}, Case{28, true}, Case{Giant, false}, Case{29, false},
                         Case{KeyPickup, false}, Case{100, false}}) {
        SCOPED_TRACE(c.kind);
        Play(FloorStage(20));
        HoldEnemies();
        // A ward burst and a blast both pass over it.
        Enemy& enemy = PutEnemy(39, c.kind, 300, 506);
        SpawnEffect(WardBurst, 1, 270, 480, 2);
        SpawnEffect(HeroineBlast, 1, 340, 520, 0);
        game.Step(0, 10);
        EXPECT_EQ(enemy.state == EnemyDefeated, c.hit);
    }
}

// Every cell an effect cuts from a picture lies inside the placeholder
// picture, for every character's sheet.
TEST_F(EffectPool, EveryRegionDrawnLiesInsideItsPicture) {
    for (int character = Norvek; character <= Pellin; ++character) {
        SCOPED_TRACE(character);
        Play(FloorStage(), character);
        const std::map<std::string, int> pictures = {
            {"gsx/ef.png", imageHandles.ef},       {"gsx/exp_01.png", imageHandles.exp01},
            {"gsx/etc1.png", imageHandles.etc1},   {"gsx/exp.png", imageHandles.exp},
            {SheetOf(character), imageHandles.playerSheet}};
        for (const int kind : {HeroineBlast, EnemyBullet, EnemyWave, KeysCaption, CoinsCaption, Explosion, SwingFlash,
                               NeedleShot, HitBurst, WardBurst, Ward, Character3Strike, ThrownShot}) {
            SpawnEffect(kind, kind % 2, 400, 100, 2);
            SpawnEffect(kind, 1 - kind % 2, 300, 200, 2);
        }
        SpawnEffect(DeathGhost, 1, 500, 300, 0);
        player.invincibleTimer = 500;
        int checked = 0;
        for (int frame = 0; frame < 70; ++frame) {
            game.ClearLog();
            game.Step(0);
            for (const auto& e : game.Log()) {
                const auto it = pictures.find(e.path);
                if (e.op != "DrawImageRegion" || it == pictures.end()) continue;
                int w = 0, h = 0;
                ASSERT_EQ(GetImageSize(it->second, &w, &h), 0) << e.path;
                EXPECT_GE(e.srcX, 0) << e.path;
                EXPECT_GE(e.srcY, 0) << e.path;
                EXPECT_LE(e.srcX + e.w, w) << e.path << " " << e.srcX << "," << e.srcY;
                EXPECT_LE(e.srcY + e.h, h) << e.path << " " << e.srcX << "," << e.srcY;
                checked += 1;
            }
        }
        EXPECT_GT(checked, 500);
    }
}

}  // namespace
