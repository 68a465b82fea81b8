// Every character's attack and special against live enemies of several
// families, played end to end: the enemies walk, crawl, chase, circle, stand
// and aim as they would in a stage, and only a cease-fire keeps their shots
// away.
#include <gtest/gtest.h>

#include "core/records.h"
#include "tests/effects/effects_support.h"

namespace {

using LiveEnemies = EffectsPlay;

constexpr int HEROINE_BLAST = 5;  // the heroine with the blast item's attack

struct Foe {
    int kind, col, row;
};
constexpr Foe WALKER{Walker, 14, 27};
constexpr Foe CRAWLER{Crawler, 14, 27};
constexpr Foe BREAKER{BlockBreaker, 14, 27};
constexpr Foe CHASER{Chaser, 14, 24};
constexpr Foe GUNNER{Gunner, 14, 26};
constexpr Foe LANCER{Lancer, 14, 25};
constexpr Foe CANNON{Cannon, 14, 26};
constexpr Foe CIRCLER{Circler, 8, 22};

TEST_F(LiveEnemies, EveryCharacterDefeatsLiveEnemiesOfSeveralFamilies) {
    struct Case {
        int character;
        Foe foe;
    };
    const Case cases[] = {
        {Norvek, WALKER}, {Norvek, CRAWLER}, {Norvek, BREAKER}, {Norvek, CHASER},
        // The blast flies at her chest: it meets the tall and the flying.
        {HEROINE_BLAST, GUNNER}, {HEROINE_BLAST, LANCER}, {HEROINE_BLAST, CANNON}, {HEROINE_BLAST, CHASER},
        {HEROINE_BLAST, CIRCLER},
        {Dimeta, WALKER}, {Dimeta, CRAWLER}, {Dimeta, GUNNER}, {Dimeta, LANCER}, {Dimeta, CANNON}, {Dimeta, CHASER},
        {Dimeta, CIRCLER},
        {Talsi, WALKER}, {Talsi, CRAWLER}, {Talsi, GUNNER}, {Talsi, LANCER}, {Talsi, CANNON}, {Talsi, CHASER},
        {Talsi, CIRCLER},
        {Lusk, WALKER}, {Lusk, CRAWLER}, {Lusk, BREAKER}, {Lusk, CHASER}, {Lusk, CIRCLER},
        {Pellin, WALKER}, {Pellin, CRAWLER}, {Pellin, GUNNER}, {Pellin, LANCER}, {Pellin, CANNON}, {Pellin, CHASER},
        {Pellin, CIRCLER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "character " << c.character << " against kind " << c.foe.kind);
        StageImage s = FloorStage();
        s.Put(c.foe.col, c.foe.row, 100 + c.foe.kind);
        const int character = c.character == HEROINE_BLAST ? Norvek : c.character;
        // The heroine finds her attack's item where she lands.
        if (character == Norvek) s.Put(START_COL, FLOOR_ROW - 1, c.character == HEROINE_BLAST ? BlastItem : StrikeItem);
        Play(s, character);
        ASSERT_EQ(player.attackKind, c.character == HEROINE_BLAST ? BlastAttack : BasicAttack);
        player.ceaseFireTimer = 30000;
        const Enemy& enemy = enemies[0];
        ASSERT_EQ(enemy.kind, c.foe.kind);
        // Pellin holds Decide; the others press it again as soon as they can.
        int frame = 0;
        int shots = 0;
        for (; frame < 300 && enemy.state == EnemyActive && player.state != Dying; ++frame) {
            game.Step(character == Pellin || frame % 2 == 0 ? DECIDE : 0);
            shots += CountEffects(EnemyBullet) + CountEffects(AimedBullet);
        }
        EXPECT_EQ(enemy.state, EnemyDefeated) << "after " << frame << " frames";
        EXPECT_NE(player.state, Dying);
        EXPECT_EQ(CountSounds("se/06.wav"), 1);
        EXPECT_EQ(shots, 0);
        // The defeated enemy fades and frees its slot.
        ASSERT_TRUE(game.StepUntil([&] { return enemy.state == EnemyFree; }, 0, 200));
        EXPECT_NE(player.state, Dying);
    }
}

// Talsi sets a ward, steps back out of its reach and bursts it when a walker
// comes over it: the walker goes down without the defeat sound, she lives.
TEST_F(LiveEnemies, TalsisWardBurstCatchesAWalkerThatComesOverIt) {
    StageImage s = FloorStage(10);  // she stands at x 200
    s.Put(25, 27, 100 + Walker);
    Play(s, Talsi);
    const Enemy& walker = enemies[0];
    game.Step(SPECIAL);
    game.Step(0, 14);
    ASSERT_EQ(CountEffects(Ward), 1);
    const Effect& ward = effects[SlotOf(Ward)];
    EXPECT_EQ(ward.x, 205);
    EXPECT_EQ(ward.y, 560 - 19);
    game.Step(PAD_LEFT, 34);
    ASSERT_LT(player.x + 25, ward.x - 41 + 15);  // out of the burst's reach
    // The burst covers x 179..254: wait for the walker to come over it.
    ASSERT_TRUE(game.StepUntil([&] { return walker.x < 240; }, 0, 400));
    ASSERT_EQ(walker.state, EnemyActive);
    game.ClearLog();
    game.Step(DECIDE);
    EXPECT_EQ(CountEffects(WardBurst), 1);
    EXPECT_EQ(walker.state, EnemyDefeated);
    EXPECT_EQ(CountSounds("se/31.wav"), 1);
    EXPECT_EQ(CountSounds("se/06.wav"), 0);
    game.Step(0, 70);
    EXPECT_EQ(player.state, Normal);
    EXPECT_EQ(player.specialCount, 0);
    EXPECT_EQ(CountEffects(WardBurst), 0);
}

// Pellin's charge, played: the power holds a walker, a chaser, a circler and
// a cannon where they are for as long as the gauge runs below 400 (the cannon
// would fire 150 frames in); her shots still defeat held enemies, which then
// fade on; the others move again after.
TEST_F(LiveEnemies, PellinsPowerHoldsLiveEnemiesWhileHerShotsStillDefeatThem) {
    StageImage s = FloorStage();
    s.Put(30, 27, 100 + Walker).Put(13, 18, 100 + Chaser).Put(8, 22, 100 + Circler).Put(10, 20, 100 + Cannon);
    Play(s, Pellin);
    auto find = [](int kind) -> const Enemy& {
        for (const Enemy& e : enemies) {
            if (e.kind == kind) return e;
        }
        return enemies[MAX_ENEMIES - 1];
    };
    const Enemy& walker = find(Walker);
    const Enemy& chaser = find(Chaser);
    const Enemy& circler = find(Circler);
    const Enemy& cannon = find(Cannon);
    game.Step(SPECIAL);
    ASSERT_TRUE(game.StepUntil([] { return player.powerOn != 0; }, 0, 70));
    const Enemy* const all[] = {&walker, &chaser, &circler, &cannon};
    int xs[4], ys[4];
    for (int i = 0; i < 4; ++i) xs[i] = all[i]->x, ys[i] = all[i]->y;
    // The circler has come down into her line of fire by now.
    for (int i = 0; i < 200; ++i) {
        game.Step(0);
        ASSERT_EQ(CountEffects(AimedBullet), 0) << "frame " << i;
    }
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(all[i]->kind);
        EXPECT_EQ(all[i]->state, EnemyActive);
        EXPECT_EQ(all[i]->x, xs[i]);
        EXPECT_EQ(all[i]->y, ys[i]);
    }
    ASSERT_EQ(player.state, Normal);
    ASSERT_TRUE(game.StepUntil([&] { return walker.state != EnemyActive; }, DECIDE, 120));
    EXPECT_EQ(walker.state, EnemyDefeated);
    EXPECT_NE(circler.state, EnemyActive);  // in the way, so hit first
    EXPECT_EQ(player.powerOn, 1);
    const int alpha = walker.alpha;
    game.Step(0, 10);
    EXPECT_LT(walker.alpha, alpha);
    ASSERT_TRUE(game.StepUntil([] { return player.powerOn == 0; }, 0, 400));
    EXPECT_EQ(chaser.state, EnemyActive);
    EXPECT_EQ(chaser.x, xs[1]);
    game.Step(0, 10);
    EXPECT_NE(chaser.x, xs[1]);
    EXPECT_TRUE(game.StepUntil([] { return CountEffects(AimedBullet) != 0; }, 0, 160));
}

}  // namespace
