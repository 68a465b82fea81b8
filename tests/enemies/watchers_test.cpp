// Gunners, rapid gunners, lancers and cannons on played stages: when they
// look, fire, vanish, advance, strike and fall.
#include <cstdlib>
#include <vector>

#include "core/enemies/enemy_common.h"
#include "core/records.h"
#include "tests/enemies/enemy_stage.h"

namespace {

using Watchers = EnemyStage;

// A gunner (or cannon) at (5, 25) beside a player standing at column 35;
// the player is then moved to the distance asked.
void PlacePlayerAt(int distance) { player.x = enemies[0].x - camera.x + distance; }

TEST_F(Watchers, GunnerLooksEvery150FramesAndFiresWithinFourHundredPixels) {
    struct Case {
        int distance;
        bool fires;
    };
    const Case cases[] = {{399, true}, {400, false}, {-399, true}, {-400, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        Play(FloorStage(35).Put(20, 25, 106));
        PlacePlayerAt(c.distance);
        enemies[0].timer = 140;
        game.Step(0, 9);
        EXPECT_EQ(enemies[0].subState, 1);
        game.Step(0);  // the look at 150
        EXPECT_EQ(enemies[0].subState, c.fires ? 2 : 1);
        EXPECT_EQ(enemies[0].timer, 0);
        EXPECT_EQ(enemies[0].facing, c.distance < 0 ? 1 : 0);
        if (!c.fires) continue;
        // It stands firing for 130 frames, then looks again 130..150 frames later.
        game.Step(0, 129);
        EXPECT_EQ(enemies[0].subState, 2);
        game.Step(0);
        EXPECT_EQ(enemies[0].subState, 1);
        EXPECT_LE(enemies[0].timer, 20);
    }
}

// Cease-fire takes the shot away, nothing else: the gunner goes through its
// firing phase all the same.
TEST_F(Watchers, CeaseFireLeavesTheFiringPhase) {
    for (bool ceaseFire : {false, true}) {
        SCOPED_TRACE(ceaseFire);
        Play(FloorStage(35).Put(20, 25, 105));
        PlacePlayerAt(100);
        enemies[0].timer = 149;
        if (ceaseFire) player.ceaseFireTimer = 400;
        game.Step(0);
        ASSERT_EQ(enemies[0].subState, 2);
        game.ClearLog();
        game.Step(0, 130);
        EXPECT_EQ(enemies[0].subState, 1);
        // The raised arm shows from timer 76 on.
        EXPECT_EQ(SheetDraws(120, 90), 54);
    }
}

TEST_F(Watchers, RapidGunnerVanishesAfterItsBurstAndIsHarmlessMeanwhile) {
    Play(FloorStage(35).Put(20, 25, 125));
    PlacePlayerAt(200);
    enemies[0].timer = 149;
    game.Step(0);
    ASSERT_EQ(enemies[0].subState, 2);
    game.Step(0, 149);
    EXPECT_EQ(enemies[0].state, EnemyActive);
    game.Step(0);
    ASSERT_EQ(enemies[0].state, EnemyVanished);
    // Walk the player into it: it neither kills nor can be defeated.
    player.x = enemies[0].x - camera.x;
    EXPECT_FALSE(DefeatEnemy(enemies[0]));
    game.ClearLog();
    int frames = 0;
    while (enemies[0].state == EnemyVanished && frames < 400) {
        game.Step(0);
        ++frames;
        if (enemies[0].state == EnemyVanished) {
            EXPECT_FALSE(Dead());
        }
    }
    EXPECT_EQ(frames, 201);
    // Blinks: every third frame of the first 15 and the last 15 of the counter.
    int blinks = 0;
    for (int a = 0; a <= 200; ++a) blinks += a % 3 == 0 && (a < 15 || a > 185) ? 1 : 0;
    EXPECT_EQ(SheetDraws(90, 90), blinks);
    EXPECT_FALSE(Dead());
    game.Step(0);  // back, and standing in the player
    EXPECT_TRUE(Dead());
}

TEST_F(Watchers, DefeatedGunnerShowsItsGhostAtOnceEvenInATimeStop) {
    Play(FloorStage(35).Put(20, 25, 105));
    player.timeStopTimer = 300;
    DefeatEnemy(enemies[0]);
    const Enemy before = enemies[0];
    game.ClearLog();
    game.Step(0, 5);
    EXPECT_EQ(enemies[0].stepCounter, before.x);
    EXPECT_EQ(enemies[0].auxY, before.y - 15);
    EXPECT_EQ(enemies[0].y, before.y);
    EXPECT_EQ(SheetDraws(240, 60), 5);  // the ghost
    EXPECT_EQ(SheetDraws(180, 90), 5);  // its halo
    player.timeStopTimer = 0;
    ASSERT_TRUE(game.StepUntil([] { return enemies[0].state == EnemyFree; }, 0, 300));
    EXPECT_GT(enemies[0].y, before.y);
}

// A lancer facing right on the floor, the player at the distance given.
TEST_F(Watchers, LancerSightIsLongerAheadThanBehind) {
    struct Case {
        int code, distance;
        bool advances;
    };
    const Case cases[] = {
        {112, 179, true}, {112, 180, false}, {112, -49, true},  {112, -50, false},
        {128, 199, true}, {128, 200, false}, {128, -99, true},  {128, -100, false},
        {111, -179, true}, {111, 49, true},  {111, 50, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " " << c.distance);
        Play(FloorStage(35).Put(20, 25, c.code));
        player.invincibleTimer = 1000;
        PlacePlayerAt(c.distance);
        game.Step(0);
        EXPECT_EQ(enemies[0].subState, c.advances ? 2 : 1);
        EXPECT_EQ(enemies[0].y, 500);  // seen on the floor
    }
}

TEST_F(Watchers, LancerAdvancesStrikesAndTurnsBackToWatching) {
    Play(FloorStage(35).Put(20, 25, 112));
    player.invincibleTimer = 1000;
    PlacePlayerAt(120);
    game.Step(0);
    ASSERT_EQ(enemies[0].subState, 2);
    const int x = enemies[0].x;
    ASSERT_TRUE(game.StepUntil([] { return enemies[0].subState == 3; }, 0, 100));
    // It walked 2 pixels a frame until the player was less than 40 ahead.
    EXPECT_EQ((enemies[0].x - x) % 2, 0);
    EXPECT_LT(player.x - (enemies[0].x - camera.x), 40);
    EXPECT_GE(player.x - (enemies[0].x - camera.x) + 2, 40);
    game.Step(0, 55);
    EXPECT_EQ(enemies[0].subState, 3);
    game.Step(0);
    EXPECT_EQ(enemies[0].subState, 1);
}

TEST_F(Watchers, LancerStopsAtAWallButNeverStartsAnAdvanceOnADyingPlayer) {
    StageImage s = FloorStage(35);
    s.Put(20, 25, 112).Column(23, 24, 4, 30);
    Play(s);
    player.invincibleTimer = 1000;
    PlacePlayerAt(150);
    game.Step(0, 40);
    EXPECT_EQ(enemies[0].subState, 2);
    EXPECT_EQ(enemies[0].x, 426);  // its next step would reach into the wall at x 460
    // A dying player is not looked at.
    Play(FloorStage(35).Put(20, 25, 112));
    PlacePlayerAt(100);
    player.state = Dying;
    game.Step(0, 5);
    EXPECT_EQ(enemies[0].subState, 1);
}

TEST_F(Watchers, LancerFallsFasterAndFasterButNeverWrapsBackUp) {
    StageImage s;
    s.Put(20, FLOOR_ROW, 4).Put(30, 25, HeroineStart).Put(5, 10, 111);  // nothing under the lancer
    Play(s);
    enemies[0].fallSpeed = 32760;  // as after a very long fall
    int y = enemies[0].y;
    StepEach(20, [&] {
        EXPECT_GT(enemies[0].y, y);
        EXPECT_GT(enemies[0].fallSpeed, 0);
        y = enemies[0].y;
    });
}

TEST_F(Watchers, LancerWalkingOffALedgeFallsFasterEachFrameAndLandsOnTheFloor) {
    StageImage s = FloorStage(35);
    s.Row(15, 5, 3, 30).Put(6, 12, 112);  // a short ledge, the lancer on it
    Play(s);
    ASSERT_EQ(enemies[0].y, 240);
    // Pushed off the ledge's edge, as after a walk, as it was set back.
    enemies[0].x = 160;
    enemies[0].fallSpeed = 0;
    std::vector<int> drops;
    int y = enemies[0].y;
    StepEach(8, [&] {
        drops.push_back(enemies[0].y - y);
        y = enemies[0].y;
    });
    const std::vector<int> expected = {0, 1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(drops, expected);
    ASSERT_TRUE(game.StepUntil([] { return enemies[0].fallSpeed == 0; }, 0, 60));
    EXPECT_EQ(enemies[0].y, 560 - 60);
}

// The rapid gunner's and the lancer2's own tints replace the power's red
// flash from their first tinted draw on; the gunner is red throughout.
TEST_F(Watchers, FamilyTintsReplaceThePowersRedFlash) {
    struct Case {
        int code;
        int firstR, firstG, firstB;  // the body
        int restR, restG, restB;     // every later draw in its turn
    };
    const Case cases[] = {
        {105, 255, 96, 96, 255, 96, 96},
        {125, 255, 128, 128, 255, 255, 255},
        {127, 255, 198, 255, 255, 198, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Play(FloorStage(35).Put(20, 25, c.code));
        player.powerOn = 1;
        player.powerGauge = 3;
        game.ClearLog();
        game.Step(0);
        std::vector<DrawLogEntry> draws;
        for (const DrawLogEntry& e : game.Log()) {
            if (e.op == "DrawImageRegion" && e.path == "gsx/en.png") draws.push_back(e);
        }
        ASSERT_FALSE(draws.empty());
        EXPECT_EQ(draws[0].tintR, c.firstR);
        EXPECT_EQ(draws[0].tintG, c.firstG);
        EXPECT_EQ(draws[0].tintB, c.firstB);
        for (std::size_t i = 1; i < draws.size(); ++i) {
            EXPECT_EQ(draws[i].tintR, c.restR);
            EXPECT_EQ(draws[i].tintG, c.restG);
            EXPECT_EQ(draws[i].tintB, c.restB);
        }
        player.powerOn = 0;
        player.powerGauge = 0;
    }
}

TEST_F(Watchers, CannonFiresWhenThePlayerIsWithinThreeHundredOnBothAxes) {
    struct Case {
        int distance;
        bool fires;
    };
    const Case cases[] = {{299, true}, {300, false}, {-299, true}, {-300, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        Play(FloorStage(35).Put(20, 25, 114));
        PlacePlayerAt(c.distance);
        enemies[0].timer = 149;
        game.Step(0);
        EXPECT_EQ(enemies[0].subState, c.fires ? 2 : 1);
        EXPECT_EQ(enemies[0].facing, c.distance < 0 ? 1 : 0);
        if (!c.fires) continue;
        game.Step(0, 30);
        EXPECT_EQ(enemies[0].subState, 2);
        game.Step(0);
        EXPECT_EQ(enemies[0].subState, 1);
    }
    // Too far above: the look falls and it waits another 150 frames.
    Play(FloorStage(35).Put(20, 10, 114));
    PlacePlayerAt(0);
    enemies[0].timer = 149;
    game.Step(0);
    EXPECT_EQ(enemies[0].subState, 1);
}

TEST_F(Watchers, DefeatAnimationsEndInAFreeSlot) {
    struct Case {
        int code, frames;
    };
    // Lancer: 30 frames, then the fade by 4 from 255 to below 4; cannon: 56 frames.
    const Case cases[] = {{111, 30 + 63}, {127, 30 + 63}, {113, 56}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Play(FloorStage(35).Put(5, 25, c.code));
        DefeatEnemy(enemies[0]);
        const int frames = FramesWhileDefeated();
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(enemies[0].state, EnemyFree);
    }
}

}  // namespace
