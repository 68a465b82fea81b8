// Particle bursts: pool limits, lifetimes, movement and the pause.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/assets.h"
#include "core/records.h"
#include "core/stage/bursts.h"
#include "platform/platform.h"
#include "tests/support/game_fixture.h"

namespace {

class Bursts : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(game.Start(), 0);
        ResetPlayState();
        paused = 0;
    }
    int Live() const {
        int live = 0;
        for (const auto& b : bursts) live += b.active;
        return live;
    }
    // Frames until the first burst ends (at most limit).
    int Lifetime(int limit = 500) {
        for (int frame = 1; frame <= limit; ++frame) {
            UpdateBursts();
            if (bursts[0].active == 0) return frame;
        }
        return -1;
    }
    TestGame game{GameSetup{{}, {}, true}};
};

TEST_F(Bursts, TheFiftyFirstIsDropped) {
    for (int i = 0; i < MAX_BURSTS; ++i) SpawnBurst(StarSparkle, i, 0, 0, 0);
    EXPECT_EQ(Live(), MAX_BURSTS);
    const Burst before = bursts[0];
    SpawnBurst(BlockDebris, 999, 999, 0, 20);
    EXPECT_EQ(Live(), MAX_BURSTS);
    for (const auto& b : bursts) EXPECT_NE(b.pieceX[0], 999);
    EXPECT_EQ(bursts[0].kind, before.kind);
    // A freed slot is the next one taken.
    bursts[7].active = 0;
    SpawnBurst(EnemyPuff, 5, 5, 0, 0);
    EXPECT_EQ(bursts[7].kind, EnemyPuff);
}

TEST_F(Bursts, LifetimesByKind) {
    const struct {
        int kind;
        int sourceCode;
        int frames;
    } cases[] = {
        {BlockDebris, 20, 51}, {CrumbleDebris, 60, 51}, {BlockDebris, 30, 51},  // 30 draws nothing, lives on
        {StarSparkle, 0, 85},  {Star2Sparkle, 0, 85},   {Star3Sparkle, 0, 85},
        {EnemyPuff, 0, 83},    {MagicSparkle, 0, 25},   {ShotPieces, 0, 51},
    };
    for (const auto& c : cases) {
        ResetPlayState();
        SpawnBurst(c.kind, 100, 100, 1, c.sourceCode);
        EXPECT_EQ(Lifetime(), c.frames) << "kind " << c.kind << " code " << c.sourceCode;
    }
}

TEST_F(Bursts, DebrisOfAnUnknownCodeDrawsNothing) {
    LoadTileSet(1);
    SpawnBurst(BlockDebris, 100, 100, 0, 30);
    game.ClearLog();
    UpdateBursts();
    for (const auto& e : game.Log()) EXPECT_NE(e.op, "DrawImageRegion");
    SpawnBurst(BlockDebris, 100, 100, 0, 21);
    game.ClearLog();
    UpdateBursts();
    int drawn = 0;
    for (const auto& e : game.Log()) drawn += e.op == "DrawImageRegion" && e.path == "csx/1/20.png";
    EXPECT_EQ(drawn, 4);
}

// Debris shows the tile picture of its block's family; codes outside the
// four families draw nothing.
TEST_F(Bursts, DebrisShowsTheTileOfItsBlockFamily) {
    LoadTileSet(2);
    const struct {
        int code;
        const char* picture;  // nullptr: nothing drawn
    } cases[] = {
        {19, nullptr},          {20, "csx/2/20.png"}, {22, "csx/2/20.png"}, {23, "csx/2/23.png"},
        {25, "csx/2/23.png"},   {26, "csx/2/26.png"}, {28, "csx/2/26.png"}, {29, nullptr},
        {59, nullptr},          {60, "csx/2/60.png"}, {65, "csx/2/60.png"}, {66, nullptr},
    };
    for (const auto& c : cases) {
        ResetPlayState();
        SpawnBurst(CrumbleDebris, 100, 100, 0, c.code);
        game.ClearLog();
        UpdateBursts();
        std::vector<std::string> drawn;
        for (const auto& e : game.Log()) {
            if (e.op != "DrawImageRegion") continue;
            drawn.push_back(e.path);
            EXPECT_EQ(e.srcX, 0);
            EXPECT_EQ(e.srcY, 0);
            EXPECT_EQ(e.w, 10);
            EXPECT_EQ(e.h, 10);
        }
        const std::vector<std::string> expected =
            c.picture == nullptr ? std::vector<std::string>{} : std::vector<std::string>(4, c.picture);
        EXPECT_EQ(drawn, expected) << "code " << c.code;
    }
}

// Paused frames do not count for the debris, the puff, the magic sparkle and
// the shot pieces: after a pause they still live their whole unpaused span.
TEST_F(Bursts, PausedFramesDoNotCount) {
    const struct {
        int kind;
        int frames;
    } cases[] = {{CrumbleDebris, 51}, {EnemyPuff, 83}, {MagicSparkle, 25}, {ShotPieces, 51}};
    for (const auto& c : cases) {
        ResetPlayState();
        SpawnBurst(c.kind, 100, 100, 1, 20);
        paused = 1;
        for (int frame = 0; frame < 100; ++frame) UpdateBursts();
        EXPECT_EQ(bursts[0].pieceX[0], 100) << c.kind;
        EXPECT_EQ(bursts[0].pieceY[0], 100) << c.kind;
        EXPECT_EQ(bursts[0].pieceAlpha[0], 255) << c.kind;
        EXPECT_EQ(bursts[0].age, 0) << c.kind;
        paused = 0;
        EXPECT_EQ(Lifetime(), c.frames) << c.kind;
    }
}

TEST_F(Bursts, ABlockDebrisPieceRisesAndFallsBack) {
    SpawnBurst(BlockDebris, 100, 100, 0, 20);
    Burst& b = bursts[0];
    b.pieceRise[0] = 8;
    std::vector<int> heights;
    for (int frame = 0; frame < 30; ++frame) {
        const int before = b.pieceY[0];
        UpdateBursts();
        if (b.pieceY[0] != before || b.stepToggle == 1) heights.push_back(b.pieceY[0]);
    }
    ASSERT_GE(heights.size(), 15u);
    EXPECT_EQ(heights[0], 93);   // up 7
    EXPECT_EQ(heights[1], 87);   // up 6
    EXPECT_EQ(heights[14], 100); // back at the start after 15 moving steps
}

TEST_F(Bursts, AReusedSlotStartsItsStepPhaseAfresh) {
    SpawnBurst(BlockDebris, 100, 100, 0, 20);
    UpdateBursts();  // the toggle now reads 1
    ASSERT_EQ(bursts[0].stepToggle, 1);
    bursts[0].active = 0;
    SpawnBurst(BlockDebris, 100, 100, 0, 20);
    EXPECT_EQ(bursts[0].stepToggle, 0);
    UpdateBursts();
    // The first update flips to 1 and moves: a new burst always moves on its first frame.
    EXPECT_NE(bursts[0].pieceY[0], 100);
}

TEST_F(Bursts, PausedDebrisStaysButKeepsFlipping) {
    SpawnBurst(BlockDebris, 100, 100, 0, 20);
    paused = 1;
    for (int frame = 0; frame < 100; ++frame) {
        const int toggle = bursts[0].stepToggle;
        UpdateBursts();
        ASSERT_NE(bursts[0].stepToggle, toggle);
    }
    EXPECT_EQ(bursts[0].active, 1);
    EXPECT_EQ(bursts[0].pieceY[0], 100);
    EXPECT_EQ(bursts[0].pieceAlpha[0], 255);
}

TEST_F(Bursts, TitleSparklesIgnoreThePause) {
    SpawnBurst(Star2Sparkle, 100, 100, 0, 0);
    paused = 1;
    UpdateBursts();
    EXPECT_EQ(bursts[0].pieceX[0], 101);
    EXPECT_EQ(bursts[0].pieceAlpha[0], 252);
}

TEST_F(Bursts, AMagicSparkleKeepsItsScreenPlace) {
    SpawnBurst(MagicSparkle, 300, 200, 1, 0);
    camera = {400, -300};
    game.ClearLog();
    UpdateBursts();
    bool drawn = false;
    for (const auto& e : game.Log()) {
        if (e.op != "DrawImageRotated") continue;
        drawn = true;
        EXPECT_EQ(e.x, 300);
        EXPECT_EQ(e.y, 200);
    }
    EXPECT_TRUE(drawn);
    EXPECT_EQ(bursts[0].pieceX[0], 301);
}

TEST_F(Bursts, DriftStaysWithinThreePixels) {
    for (int round = 0; round < 20; ++round) {
        ResetPlayState();
        for (int i = 0; i < MAX_BURSTS; ++i) SpawnBurst(i % 8, 0, 0, 0, 20);
        for (const auto& b : bursts) {
            for (int p = 0; p < 4; ++p) {
                ASSERT_GE(b.pieceDrift[p], -3);
                ASSERT_LE(b.pieceDrift[p], 3);
            }
        }
    }
}

}  // namespace

namespace {

// The random numbers that follow a spawn of the given kind, on a fresh game.
std::vector<int> RandomsAfterSpawning(int kind) {
    TestGame game;
    EXPECT_EQ(game.Start(), 0);
    SpawnBurst(kind, 0, 0, 0, 0);
    std::vector<int> next;
    for (int i = 0; i < 4; ++i) next.push_back(GetRandomUpTo(1000000));
    return next;
}

// Every spawn but the shot pieces starts four pieces and draws their random
// numbers, even where only the first piece is shown.
TEST(BurstRandoms, OnePieceKindsDrawLikeTheStars) {
    const auto stars = RandomsAfterSpawning(StarSparkle);
    EXPECT_EQ(RandomsAfterSpawning(EnemyPuff), stars);
    EXPECT_EQ(RandomsAfterSpawning(MagicSparkle), stars);
    EXPECT_NE(RandomsAfterSpawning(ShotPieces), stars);
}

}  // namespace
