// Enemies and the effects together, stepped in the real game: what the
// shooting families fire and that it kills, that an attack defeats every
// family and its defeat plays out, and the freezes as the player meets them
// (the time-stop item, character 4's power).
#include <string>

#include "core/assets.h"
#include "core/effects/effects.h"
#include "core/enemies/enemy_common.h"
#include "core/records.h"
#include "tests/enemies/enemy_stage.h"

namespace {

using Combat = EnemyStage;

int EffectSlot(int kind) {
    for (int i = 0; i < MAX_EFFECTS; ++i) {
        if (effects[i].active != 0 && effects[i].kind == kind) return i;
    }
    return -1;
}

int CountEffects(int kind) {
    int n = 0;
    for (const Effect& e : effects) n += e.active != 0 && e.kind == kind ? 1 : 0;
    return n;
}

// The enemy at (20, row) with the player moved to `distance` pixels from it,
// centre line to centre line; its look, where it has one, is due now.
void FaceOff(int distance) {
    player.x = enemies[0].x - camera.x + distance;
    enemies[0].timer = 149;
}

// Every family kills a player it touches while it is alive, and none does
// once defeated; the giant never does. The enemy is put with its box centred
// on the player's contact box.
TEST_F(Combat, EveryLiveFamilyKillsOnContactAndNoDefeatedOneDoes) {
    struct Case {
        int code;
        bool kills;
    };
    const Case cases[] = {{101, true}, {102, true}, {103, true}, {123, true}, {105, true}, {125, true},
                          {107, true}, {109, true}, {111, true}, {127, true}, {113, true}, {115, true},
                          {116, true}, {119, true}, {120, true}, {117, false}};
    for (const Case& c : cases) {
        for (const bool defeated : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.code << (defeated ? " defeated" : " alive"));
            Play(FloorStage(10).Put(30, 10, c.code));
            Enemy& e = enemies[0];
            const EnemyHitBox* box = EnemyHitBoxOf(e.kind);
            ASSERT_NE(box, nullptr);
            e.x = player.x + camera.x + 15 - (box->left + box->right) / 2;
            e.y = player.y - camera.y + 30 - (box->top + box->bottom) / 2;
            if (c.code == 115 || c.code == 116) e.timer = 90;  // a drip near the end of its forming
            if (defeated) {
                ASSERT_TRUE(DefeatEnemy(e));
            }
            game.Step(0);
            EXPECT_EQ(Dead(), c.kills && !defeated);
            EXPECT_EQ(Sounds("se/09.wav"), Dead() ? 1 : 0);
        }
    }
}

// Each shooter fires its own kind of shot, toward the player, from its own
// point, with its own parameter; the shot is created in the enemies' turn and
// has taken its first step when the frame ends. The trail of a new effect
// starts at its spawn point and the bullets' is shifted only once by then.
TEST_F(Combat, ShootersFireTheirShotFromTheirPointTowardThePlayer) {
    struct Case {
        int code, row, distance;
        int frames;  // from the first frame to the shot
        int kind, direction, dx, dy, param;
    };
    const Case cases[] = {
        {105, 26, 200, 1 + 100, EnemyBullet, 0, 10, 10, 10},
        {106, 26, -200, 1 + 100, EnemyBullet, 1, -10, 10, 10},
        {125, 26, 200, 1 + 100, EnemyBullet, 0, 10, 10, 15},
        {126, 26, -200, 1 + 100, EnemyBullet, 1, -10, 10, 15},
        {113, 25, 200, 1 + 10, AimedBullet, 0, 25, 5, 0},
        {114, 25, -200, 1 + 10, AimedBullet, 1, -5, 5, 0},
        // Lancers: one frame to see, one to come within reach, then the strike.
        {112, 25, 30, 2 + 20, EnemyStrike, 0, 15, 20, 0},
        {111, 25, -30, 2 + 20, EnemyStrike, 1, -35, 20, 0},
        {128, 25, 120, 2 + 24, EnemyWave, 0, 15, -20, 0},
        {127, 25, -120, 2 + 24, EnemyWave, 1, -35, -20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Play(FloorStage(35).Put(20, c.row, c.code));
        player.invincibleTimer = 1000;
        FaceOff(c.distance);
        game.Step(0, c.frames - 1);
        ASSERT_EQ(CountEffects(c.kind), 0);
        game.Step(0);
        const int x = enemies[0].x;
        const int y = enemies[0].y;
        const int slot = EffectSlot(c.kind);
        ASSERT_GE(slot, 0);
        const Effect& shot = effects[slot];
        EXPECT_EQ(shot.direction, c.direction);
        EXPECT_EQ(shot.trail[2].x, x + c.dx);
        EXPECT_EQ(shot.trail[2].y, y + c.dy);
        EXPECT_EQ(shot.param, c.param);
    }
}

TEST_F(Combat, RapidGunnerFiresThreeShotsTenFramesApart) {
    Play(FloorStage(35).Put(20, 25, 126));
    player.invincibleTimer = 1000;
    FaceOff(-300);
    game.Step(0, 101);
    EXPECT_EQ(CountEffects(EnemyBullet), 1);
    game.Step(0, 9);
    EXPECT_EQ(CountEffects(EnemyBullet), 1);
    game.Step(0);
    EXPECT_EQ(CountEffects(EnemyBullet), 2);
    game.Step(0, 10);
    EXPECT_EQ(CountEffects(EnemyBullet), 3);
    game.Step(0, 30);
    EXPECT_EQ(enemies[0].state, EnemyVanished);
}

// The shot, not the shooter's body, kills a player who stands still in its
// way; with the cease-fire running no shot comes and the player lives.
TEST_F(Combat, ShotsReachAndKillAStandingPlayerUnlessTheCeaseFireRuns) {
    struct Case {
        int code, row, distance, frames;
        const char* sound;  // the shot's kill sound; contact would be se/09
    };
    const Case cases[] = {
        {105, 26, 200, 140, "se/13.wav"},  // a gunner standing on the floor
        {126, 26, -300, 160, "se/13.wav"},
        {113, 25, 200, 90, "se/14.wav"},
        {112, 25, 30, 40, "se/13.wav"},
        {127, 25, -120, 60, "se/13.wav"},
    };
    for (const Case& c : cases) {
        for (const bool ceaseFire : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.code << " cease-fire " << ceaseFire);
            Play(FloorStage(35).Put(20, c.row, c.code));
            FaceOff(c.distance);
            if (ceaseFire) player.ceaseFireTimer = 500;
            const bool lancer = c.code == 112 || c.code == 127;
            game.Step(0, c.frames);
            // The lancers' strikes are no shots: the cease-fire leaves them.
            EXPECT_EQ(Dead(), !ceaseFire || lancer);
            EXPECT_EQ(Sounds(c.sound), Dead() ? 1 : 0);
            EXPECT_EQ(Sounds("se/09.wav"), 0);
        }
    }
}

// The heroine's strike defeats every family standing in front of her; each
// plays its defeat through and frees its slot (the drip forms again at its
// start). The giant and the key cannot be hit.
TEST_F(Combat, StrikeDefeatsEveryFamilyAndItsDefeatPlaysOut) {
    struct Case {
        int code, row;
        int frames;  // from the defeat to the free slot; 0: never hit
        int ahead = 35;  // how far in front of her it starts
    };
    const Case cases[] = {
        {101, 27, 127},       // walker: fades by 2
        {103, 27, 127},       // crawler: sinks and fades by 2
        {123, 27, 127, 65},   // crawler2: 4 pixels a frame toward her
        {105, 25, 115},       // gunner: the ghost fades once the body is below 100
        {125, 25, 115},       // rapid gunner
        {107, 27, 24 + 127},  // block breaker: fades from its 25th frame
        {109, 27, 63},        // chaser: fades by 4
        {111, 25, 30 + 63},   // lancer: fades by 4 after 30 frames
        {127, 25, 30 + 63},   // lancer2
        {113, 26, 56},        // cannon
        {119, 27, 30},        // circler: six frames of 5
        {117, 24, 0},         // giant
        {150, 27, 0},         // key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The player at column 10 (x 200); the enemy 35 pixels in front.
        StageImage s = FloorStage(10);
        s.Put(12, c.row, c.code);
        Play(s);
        player.invincibleTimer = 1000;
        player.attackKind = BasicAttack;
        enemies[0].x = player.x + camera.x + c.ahead;
        game.ClearLog();
        game.Step(DECIDE);
        const bool defeated =
            game.StepUntil([] { return enemies[0].state == EnemyDefeated || enemies[0].state == EnemyFree; }, 0, 20);
        if (c.frames == 0) {
            EXPECT_FALSE(defeated);
            EXPECT_EQ(Sounds("se/06.wav"), 0);
            continue;
        }
        ASSERT_TRUE(defeated);
        ASSERT_EQ(enemies[0].state, EnemyDefeated);
        EXPECT_EQ(Sounds("se/06.wav"), 1);
        const int frames = FramesWhileDefeated();
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(enemies[0].state, EnemyFree);
    }
}

TEST_F(Combat, StruckDripShattersAndFormsAgainAtItsStart) {
    for (const int code : {115, 116}) {
        SCOPED_TRACE(code);
        StageImage s = FloorStage(10);
        s.Put(12, 26, code);
        Play(s);
        player.invincibleTimer = 1000;
        player.attackKind = BasicAttack;
        enemies[0].x = player.x + camera.x + 35;
        enemies[0].startX = enemies[0].x;
        game.Step(DECIDE);
        ASSERT_TRUE(game.StepUntil([] { return enemies[0].state == EnemyDefeated; }, 0, 20));
        const int frames = FramesWhileDefeated();
        EXPECT_GE(frames, code == 115 ? 141 : 41);
        EXPECT_LE(frames, code == 115 ? 161 : 61);
        EXPECT_EQ(enemies[0].state, EnemyActive);
        EXPECT_EQ(enemies[0].subState, 1);
        EXPECT_EQ(enemies[0].timer, 0);
        EXPECT_EQ(enemies[0].x, enemies[0].startX);
        EXPECT_EQ(enemies[0].y, enemies[0].startY);
    }
}

// The time-stop item picked up in play: the enemies stand and their shots
// hang in the air for its 500 frames, then everything goes on.
TEST_F(Combat, TimeStopItemFreezesEnemiesAndTheirShots) {
    StageImage s = FloorStage(10);
    s.Put(10, 27, TimeStop).Put(30, 27, 101).Put(20, 25, 105);
    Play(s, false);
    ASSERT_TRUE(game.StepUntil([] { return player.timeStopTimer != 0; }, 0, 60));
    // Slots by file order: the gunner (row 25) first, then the walker.
    ASSERT_EQ(enemies[0].kind, 5);
    ASSERT_EQ(enemies[1].kind, 1);
    SpawnEffect(EnemyBullet, 1, enemies[0].x - 10, enemies[0].y + 10, 10);
    const Enemy gunner = enemies[0];
    const Enemy walker = enemies[1];
    const int shotX = effects[EffectSlot(EnemyBullet)].x;
    game.Step(0, 100);
    EXPECT_EQ(enemies[0].timer, gunner.timer);
    EXPECT_EQ(enemies[0].animCounter, gunner.animCounter);
    EXPECT_EQ(enemies[1].x, walker.x);
    EXPECT_EQ(effects[EffectSlot(EnemyBullet)].x, shotX);
    ASSERT_TRUE(game.StepUntil([] { return player.timeStopTimer == 0; }, 0, 500));
    game.Step(0, 2);
    EXPECT_NE(enemies[1].x, walker.x);
    EXPECT_NE(effects[EffectSlot(EnemyBullet)].x, shotX);
}

// Character 4's power as she charges it: while it runs the live enemies stand
// (a walker, a gunner's clock), a falling walker falls on and a defeated one
// fades on; once the gauge passes the power's end they move again.
TEST_F(Combat, CharacterFourPowerHoldsLiveEnemiesUntilItEnds) {
    enum { FALLING, GUNNER, WALKER, FADING };
    // The floor ends at column 36: a walker beyond it falls out of the stage.
    StageImage s;
    s.Row(FLOOR_ROW, 0, 36, 26).Put(2, 25, HeroineStart);
    s.Put(38, 5, 101).Put(20, 26, 105).Put(33, 27, 101).Put(25, 27, 102);
    InstallStage(game, 2, s);
    player.character = Pellin;
    ReplacePlayerSheet("gsx/pellin.png");
    BeginPlay(game, 2);
    ASSERT_TRUE(Settle(game));
    player.invincibleTimer = 30000;
    game.Step(SPECIAL);
    ASSERT_TRUE(game.StepUntil([] { return player.powerOn != 0; }, 0, 200));
    DefeatEnemy(enemies[FADING]);
    const Enemy before[4] = {enemies[0], enemies[1], enemies[2], enemies[3]};
    game.Step(0, 50);
    EXPECT_GT(enemies[FALLING].y, before[FALLING].y);
    EXPECT_EQ(enemies[GUNNER].timer, before[GUNNER].timer);
    EXPECT_EQ(enemies[GUNNER].animCounter, before[GUNNER].animCounter);
    EXPECT_EQ(enemies[WALKER].x, before[WALKER].x);
    EXPECT_EQ(enemies[WALKER].animCounter, before[WALKER].animCounter);
    EXPECT_EQ(enemies[FADING].alpha, before[FADING].alpha - 100);
    ASSERT_TRUE(game.StepUntil([] { return player.powerOn == 0; }, 0, 500));
    game.Step(0, 2);
    EXPECT_NE(enemies[WALKER].x, before[WALKER].x);
    EXPECT_NE(enemies[GUNNER].animCounter, before[GUNNER].animCounter);
}

}  // namespace
