// Walkers, crawlers and block breakers on played stages: where they turn,
// when they fall, what they break and ride, and their first frames.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/enemies/enemy_common.h"
#include "core/records.h"
#include "tests/enemies/enemy_stage.h"

namespace {

using Patrol = EnemyStage;

TEST_F(Patrol, WalkerPacesItsLedgeAndBetweenWalls) {
    struct Case {
        const char* name;
        StageImage stage;
        Span span;
    };
    // A ledge of five blocks (cols 8..12, row 21) with the walker on it.
    StageImage ledge = FloorStage(35);
    ledge.Row(21, 8, 5, 26).Put(10, 20, 101);
    // On the floor between walls at cols 5 and 15.
    StageImage walls = FloorStage(35);
    walls.Put(5, 27, 30).Put(15, 27, 30).Put(10, 27, 102);
    const Case cases[] = {{"ledge", ledge, {160, 240}}, {"walls", walls, {120, 280}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Play(c.stage);
        const int index = 0;
        bool yStayed = false;
        const Span s = Pace(index, 400, yStayed);
        EXPECT_EQ(s.low, c.span.low);
        EXPECT_EQ(s.high, c.span.high);
        EXPECT_TRUE(yStayed);
        EXPECT_EQ(enemies[index].subState, 1);
    }
}

TEST_F(Patrol, WalkerFallsWhenItsFloorGoesAndLandsOnTheTop) {
    StageImage s = FloorStage(35);
    s.Put(10, 20, 26).Put(10, 19, 101);  // a walker on a single block
    Play(s);
    game.Step(0, 10);
    // With no step ahead either way it turns on the spot.
    EXPECT_EQ(enemies[0].x, 200);
    EXPECT_EQ(enemies[0].y, 380);
    stageObjects[0].active = 0;  // the block is shot away
    std::vector<int> drops;
    int y = enemies[0].y;
    StepEach(12, [&] {
        drops.push_back(enemies[0].y - y);
        y = enemies[0].y;
    });
    // The next probe notices; the fall speeds up to 7 and ends on the floor.
    const std::vector<int> expected = {0, 1, 2, 3, 4, 5, 6, 7, 7, 7, 7, 7};
    ASSERT_EQ(enemies[0].subState, 3);
    EXPECT_EQ(drops, expected);
    game.Step(0, 30);
    EXPECT_EQ(enemies[0].subState, 1);
    EXPECT_EQ(enemies[0].y, 540);
    EXPECT_EQ(enemies[0].fallSpeed, 0);
}

TEST_F(Patrol, CrawlersFlyOverGapsAndTurnAtWallsAndStageSides) {
    struct Case {
        int code, speed;
        int wallCol;  // -1: none
        Span span;
    };
    const Case cases[] = {
        {103, 2, -1, {0, 780}},
        {123, 4, -1, {0, 780}},
        {104, 2, 2, {60, 780}},  // facing right at first, turns at the wall on the way back
        {124, 4, 30, {0, 580}},  // the wall at x 600: stops 20 short of it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        StageImage s = FloorStage(35);
        s.Put(10, 10, c.code);  // in mid-air
        if (c.wallCol >= 0) s.Put(c.wallCol, 10, 30);
        Play(s);
        const int index = 0;
        ASSERT_EQ(enemies[index].kind, c.code - 100);
        game.Step(0);  // the fresh counter wraps
        const int x = enemies[index].x;
        game.Step(0);
        EXPECT_EQ(std::abs(enemies[index].x - x), c.speed);
        bool yStayed = false;
        const Span span = Pace(index, 1200, yStayed);
        EXPECT_EQ(span.low, c.span.low);
        EXPECT_EQ(span.high, c.span.high);
        EXPECT_TRUE(yStayed);
    }
}

TEST_F(Patrol, CrawlerAndBreakerAreDrawnFromTheSecondFrameWalkerFromTheFirst) {
    struct Case {
        int code;
        int srcX, srcY;  // the first walking frame
        bool firstFrame;
    };
    const Case cases[] = {{101, 30, 0, true}, {103, 0, 390, false}, {123, 210, 390, false}, {107, 0, 150, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Play(FloorStage(35).Put(10, 27, c.code), false);
        game.Step(0);
        EXPECT_EQ(EnemySheetDraws(), c.firstFrame ? 1 : 0);
        game.ClearLog();
        game.Step(0);
        EXPECT_EQ(EnemySheetDraws(), 1);
        EXPECT_EQ(enemies[0].animCounter, 1);  // it wrapped to 0 and counts on
        game.ClearLog();
        game.Step(0, 10);
        EXPECT_EQ(EnemySheetDraws(), 10);
    }
}

TEST_F(Patrol, HeldCrawlerStillTurnsAtAWallButDoesNotMove) {
    StageImage s = FloorStage(35);
    s.Put(2, 10, 30).Put(3, 10, 103);  // facing left into a wall
    Play(s, false);
    player.powerOn = 1;
    game.Step(0, 5);
    EXPECT_EQ(enemies[0].facing, 0);
    EXPECT_EQ(enemies[0].x, 60);
    player.powerOn = 0;
    game.Step(0, 5);
    EXPECT_GT(enemies[0].x, 60);
}

TEST_F(Patrol, DefeatedCrawlerSinksWhileItsSpiritRises) {
    Play(FloorStage(35).Put(10, 10, 103));
    game.Step(0, 3);
    DefeatEnemy(enemies[0]);
    const int y = enemies[0].y;
    int frames = 0;
    while (enemies[0].state == EnemyDefeated && frames < 400) {
        game.Step(0);
        ++frames;
        if (frames == 20) {
            EXPECT_EQ(enemies[0].y, y + 20);
        }
    }
    EXPECT_EQ(frames, 127);
    EXPECT_EQ(enemies[0].state, EnemyFree);
    // The spirit showed in its three heights, five frames each.
    EXPECT_EQ(SheetDraws(120, 390), 5);
    EXPECT_EQ(SheetDraws(150, 390), 5);
    EXPECT_EQ(SheetDraws(180, 390), 5);
}

TEST_F(Patrol, BlockBreakerBreaksAPlainBlockAndTurnsAtOtherWalls) {
    // The breaker faces right on the floor with a block 3 cells ahead.
    for (int blockCode : {26, 30}) {
        SCOPED_TRACE(blockCode);
        StageImage s = FloorStage(35);
        s.Put(5, 27, 108).Put(8, 27, blockCode);
        Play(s);
        const int block = 0;  // the block comes before the floor in file order
        ASSERT_EQ(stageObjects[block].code, blockCode);
        ASSERT_TRUE(game.StepUntil([] { return enemies[0].subState == 2 || enemies[0].facing == 1; }, 0, 100));
        EXPECT_EQ(enemies[0].x, 140);
        if (blockCode != 26) {
            EXPECT_EQ(enemies[0].subState, 1);
            continue;
        }
        // The walking frame that found the block counts as the attack's first.
        game.Step(0, 22);
        EXPECT_EQ(stageObjects[block].active, 1);
        game.Step(0);
        EXPECT_EQ(stageObjects[block].active, 0);
        EXPECT_TRUE(std::any_of(std::begin(bursts), std::end(bursts),
                                [](const Burst& b) { return b.active != 0 && b.kind == BlockDebris; }));
        game.Step(0, 7);
        EXPECT_EQ(enemies[0].subState, 2);
        game.Step(0);
        EXPECT_EQ(enemies[0].subState, 1);
        // Through the gap to the stage's right side, where it turns.
        bool yStayed = false;
        const Span span = Pace(0, 800, yStayed);
        EXPECT_EQ(span.high, 780);
        EXPECT_TRUE(yStayed);
    }
}

TEST_F(Patrol, BlockBreakerTurnsAtTheLeftSideAndFallsOffDrops) {
    StageImage s;
    s.Put(20, FLOOR_ROW, 4).Put(25, 25, HeroineStart);  // a floor from x 400
    s.Row(10, 0, 6, 30).Put(3, 9, 107);                 // a ledge at the left side
    Play(s);
    const int breaker = 0;
    bool yStayed = false;
    const Span span = Pace(breaker, 300, yStayed);
    EXPECT_EQ(span.low, 0);  // turns where x - 10 < 0
    EXPECT_EQ(enemies[breaker].subState, 3);
    // With nothing below, it falls out of the stage and its slot is freed.
    ASSERT_TRUE(game.StepUntil([&] { return enemies[breaker].state == EnemyFree; }, 0, 400));
}

TEST_F(Patrol, BlockBreakerRidesAVerticalLift) {
    StageImage s = FloorStage(35);
    // Walls beside a short vertical lift keep the breaker on it.
    s.Put(10, 20, 54).Put(10, 19, 107);
    s.Column(9, 15, 7, 30).Column(12, 15, 7, 30);
    Play(s);
    int lift = -1;
    for (int j = 0; j < stageObjectCount; ++j) lift = stageObjects[j].code == 54 ? j : lift;
    ASSERT_GE(lift, 0);
    int low = enemies[0].y, high = enemies[0].y;
    StepEach(200, [&] {
        // Off by a pixel or two where the lift turns, set back at each probe.
        EXPECT_LE(std::abs(enemies[0].y - (stageObjects[lift].y - 20)), 2);
        low = std::min(low, enemies[0].y);
        high = std::max(high, enemies[0].y);
    });
    EXPECT_EQ(enemies[0].subState, 1);
    EXPECT_GE(high - low, 10);
}

}  // namespace
