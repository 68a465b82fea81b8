// The enemy pool on stages played by the real game: spawning from the grid,
// the contact kill and what changes it, the freezes, and the red flash of
// character 4's power.
#include <algorithm>

#include "tests/enemies/enemy_stage.h"

namespace {

using EnemyPool = EnemyStage;

TEST_F(EnemyPool, FortyOneEnemyCellsGiveTheFirstFortyInFileOrder) {
    StageImage s = FloorStage(2);
    // Row 5 holds 41 cells of alternating kinds; no enemy there acts.
    for (int col = 0; col <= 40 && col < STAGE_COLS; ++col) s.Put(col, 5, col % 2 == 0 ? 130 : 131);
    s.Put(0, 6, 130);  // the 41st cell
    Play(s, false);
    for (int i = 0; i < MAX_ENEMIES; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(enemies[i].state, EnemyActive);
        EXPECT_EQ(enemies[i].x, 20 * i);
        EXPECT_EQ(enemies[i].y, 100);
        EXPECT_EQ(enemies[i].kind, i % 2 == 0 ? 30 : 31);
        EXPECT_EQ(enemies[i].facing, i % 2 == 0 ? 0 : 1);  // odd kinds start facing left
    }
}

TEST_F(EnemyPool, SpawnFillsTheRecord) {
    StageImage s = FloorStage(30);
    s.Put(3, 7, 101).Put(4, 7, 102).Put(6, 7, 105).Put(8, 7, 126);
    Play(s, false);
    const Enemy& walker = enemies[0];
    EXPECT_EQ(walker.kind, 1);
    EXPECT_EQ(walker.facing, 1);
    EXPECT_EQ(walker.x, 60);
    EXPECT_EQ(walker.startX, 60);
    EXPECT_EQ(walker.y, 140);
    EXPECT_EQ(walker.startY, 140);
    EXPECT_EQ(walker.animCounter, 255);
    EXPECT_EQ(walker.alpha, 255);
    EXPECT_EQ(walker.subState, 1);
    EXPECT_EQ(walker.timer, 0);
    EXPECT_EQ(walker.blockCount, 0);
    EXPECT_EQ(enemies[1].facing, 0);
    for (int i : {2, 3}) {  // gunner and rapid gunner: a random first look
        EXPECT_GE(enemies[i].timer, 0);
        EXPECT_LE(enemies[i].timer, 30);
        EXPECT_EQ(enemies[i].blockCount, 255);
    }
}

// A gunner stands still: its box, 20 x 40 from its corner, against the
// player's contact box (player x + 10..20, y + 10..51).
TEST_F(EnemyPool, ContactKillsOnlyWhenTheBoxesOverlap) {
    struct Case {
        int dx, dy;  // enemy corner relative to the player's screen position
        bool kills;
    };
    const Case cases[] = {
        {0, 0, true},    {-9, 0, true},   {-10, 0, false}, {19, 0, true},  {20, 0, false},
        {0, -29, true},  {0, -30, false}, {0, 50, true},   {0, 51, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        Play(FloorStage(10).Put(30, 10, 106));
        enemies[0].x = player.x + c.dx;
        enemies[0].y = player.y + c.dy;
        enemies[0].timer = 0;  // no look during the test
        game.Step(0);
        EXPECT_EQ(Dead(), c.kills);
        EXPECT_EQ(Sounds("se/09.wav"), c.kills ? 1 : 0);
        if (c.kills) {
            EXPECT_EQ(player.fadeCounter, 0);
        }
    }
}

TEST_F(EnemyPool, InvincibilityAloneSparesThePlayer) {
    struct Case {
        const char* name;
        std::function<void()> set;
        bool kills;
        bool moves;  // the walker walks on
    };
    const Case cases[] = {
        {"nothing", [] {}, true, true},
        {"invincible", [] { player.invincibleTimer = 100; }, false, true},
        {"time stop", [] { player.timeStopTimer = 100; }, true, false},
        {"cease-fire", [] { player.ceaseFireTimer = 100; }, true, true},
        {"pause menu", [] { paused = 1; }, true, false},
        {"power", [] { player.powerOn = 1; }, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A walker coming from the right, 3 cells away and on the player's floor.
        Play(FloorStage(10).Put(12, 27, 101));
        game.Step(0, 5);  // it walks a little
        const int x = enemies[0].x;
        ASSERT_FALSE(Dead());
        c.set();
        enemies[0].x = player.x;  // put it into the player
        const int placed = enemies[0].x;
        game.Step(0);
        EXPECT_EQ(Dead(), c.kills);
        EXPECT_EQ(enemies[0].x != placed, c.moves) << x;
        paused = 0;
    }
}

TEST_F(EnemyPool, NoSecondKillOfADyingPlayer) {
    Play(FloorStage(10).Put(12, 27, 101));
    enemies[0].x = player.x;
    game.Step(0);
    ASSERT_TRUE(Dead());
    player.fadeCounter = 7;
    game.Step(0);
    EXPECT_EQ(Sounds("se/09.wav"), 1);
}

// Kinds without a behaviour and without a hit box: placed on the player,
// they draw nothing, never move and never kill, and keep their slots.
TEST_F(EnemyPool, KindsWithoutRowAreInvisibleAndHarmless) {
    for (int code : {121, 122, 129, 130, 149, 151, 160, 169, 181, 200}) {
        SCOPED_TRACE(code);
        Play(FloorStage(10).Put(10, 26, code).Put(10, 25 + 0, HeroineStart));
        game.Step(0, 30);
        EXPECT_FALSE(Dead());
        EXPECT_EQ(EnemySheetDraws(), 0);
        EXPECT_EQ(enemies[0].state, EnemyActive);
        EXPECT_EQ(enemies[0].kind, code - 100);
        EXPECT_EQ(enemies[0].x, 200);
        EXPECT_EQ(enemies[0].y, 520);
    }
}

// Sprites whose corner lies 30 pixels or more beyond the screen's edge are
// skipped; the enemy acts all the same.
TEST_F(EnemyPool, SpritesFarOffTheScreenAreNotDrawn) {
    struct Case {
        int col;
        bool drawn;
    };
    for (const Case& c : {Case{41, true}, Case{42, false}}) {
        SCOPED_TRACE(c.col);
        StageImage s(2);  // 1600 wide; the view stays at the left
        s.Put(0, FLOOR_ROW, 1).Put(2, 25, HeroineStart).Put(c.col, 25, 106);
        Play(s);
        ASSERT_EQ(camera.x, 0);
        game.Step(0);
        // The body of a standing gunner is drawn 5 pixels left of its corner.
        int bodies = 0;
        for (const DrawLogEntry& e : game.Log()) {
            bodies += e.path == "gsx/en.png" && e.srcY == 90 && e.srcX < 90 ? 1 : 0;
        }
        EXPECT_EQ(bodies, c.drawn ? 1 : 0);
    }
}

TEST_F(EnemyPool, PowerHoldsLiveEnemiesButNotFallsFadesOrDrips) {
    // Slots follow the file order, row by row.
    enum { DRIP, FALLING, CRAWLER, WALKER, FADING };
    StageImage s = FloorStage(35);
    s.Put(20, 5, 115);   // a drip: it forms
    s.Put(10, 10, 101);  // a walker in the air: it falls
    s.Put(25, 20, 103);  // a crawler
    s.Put(5, 27, 101);   // a walker on the floor
    s.Put(15, 27, 102);  // a walker to be defeated: it fades
    Play(s);
    game.Step(0, 3);
    ASSERT_EQ(enemies[FALLING].subState, 3);
    enemies[FADING].state = EnemyDefeated;
    enemies[FADING].animCounter = 0;
    Enemy before[5];
    std::copy(enemies, enemies + 5, before);
    player.powerOn = 1;
    game.Step(0, 4);
    EXPECT_EQ(enemies[WALKER].x, before[WALKER].x);
    EXPECT_EQ(enemies[WALKER].animCounter, before[WALKER].animCounter);
    EXPECT_EQ(enemies[CRAWLER].x, before[CRAWLER].x);
    EXPECT_GT(enemies[FALLING].y, before[FALLING].y);
    EXPECT_EQ(enemies[FADING].alpha, before[FADING].alpha - 8);
    EXPECT_EQ(enemies[DRIP].timer, before[DRIP].timer + 4);
    // The pause menu stops them all.
    player.powerOn = 0;
    paused = 1;
    std::copy(enemies, enemies + 5, before);
    game.Step(0, 4);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(enemies[i].x, before[i].x);
        EXPECT_EQ(enemies[i].y, before[i].y);
        EXPECT_EQ(enemies[i].alpha, before[i].alpha);
        EXPECT_EQ(enemies[i].timer, before[i].timer);
        EXPECT_EQ(enemies[i].animCounter, before[i].animCounter);
    }
    paused = 0;
}

// Every enemy draw of a turn is red while the power runs and the gauge is a
// multiple of 3, unless the drips, or at the minimal effects level.
TEST_F(EnemyPool, PowerFlashesEnemiesRedEveryThirdGaugeStep) {
    struct Case {
        int gauge;
        int effects;
        bool red;
    };
    const Case cases[] = {{3, FullEffects, true}, {300, ReducedEffects, true}, {4, FullEffects, false},
                          {3, MinimalEffects, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gauge << " " << c.effects);
        StageImage s = FloorStage(35);
        s.Put(5, 27, 101).Put(20, 5, 115).Put(10, 27, 102).Put(30, 20, 150);
        Play(s);
        enemies[2].state = EnemyDefeated;
        enemies[2].animCounter = 0;
        effectsLevel = static_cast<std::uint8_t>(c.effects);
        player.powerOn = 1;
        player.powerGauge = c.gauge;
        game.ClearLog();
        game.Step(0);
        int red = 0, white = 0, dripRed = 0, keyRed = 0, playerRed = 0, playerDraws = 0;
        for (const DrawLogEntry& e : game.Log()) {
            if (e.op != "DrawImageRegion") continue;
            const bool isRed = e.tintR == 255 && e.tintG == 96 && e.tintB == 96;
            if (e.path == "gsx/ch02.png" && e.srcY == 40) keyRed += isRed ? 1 : 0;
            if (e.path == "gsx/m01.png") {  // drawn after the enemies
                playerRed += isRed ? 1 : 0;
                playerDraws += 1;
            }
            if (e.path != "gsx/en.png") continue;
            if (e.srcY == 60) {
                dripRed += isRed ? 1 : 0;
            } else {
                red += isRed ? 1 : 0;
                white += e.tintR == 255 && e.tintG == 255 && e.tintB == 255 ? 1 : 0;
            }
        }
        EXPECT_EQ(dripRed, 0);
        EXPECT_GT(playerDraws, 0);
        EXPECT_EQ(playerRed, 0);
        if (c.red) {
            EXPECT_EQ(red, 2);  // the walker and the fading walker
            EXPECT_EQ(keyRed, 1);
        } else {
            EXPECT_EQ(white, 2);
            EXPECT_EQ(keyRed, 0);
        }
        player.powerOn = 0;
        player.powerGauge = 0;
        effectsLevel = FullEffects;
    }
}

}  // namespace
