// The player's sprite frames and pose counters, read from the draw log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/assets.h"
#include "core/player.h"
#include "core/records.h"
#include "tests/play/play_support.h"

namespace {

class PlayerDraw : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(game.Start(), 0);
        ResetPlayState();
        player.x = 100;
        player.y = 200;
        player.idle = 0;
        player.walkAnim = 0;
    }
    // The frames drawn from the character sheet by one DrawPlayer call.
    std::vector<DrawLogEntry> DrawnFrames(const char* sheet) {
        game.ClearLog();
        DrawPlayer();
        std::vector<DrawLogEntry> out;
        for (const auto& e : game.Log()) {
            if (e.op == "DrawImageRegion" && e.path == sheet) out.push_back(e);
        }
        return out;
    }
    TestGame game{StageSetup(true)};
};

struct FrameCase {
    const char* name;
    int character;
    int state;
    void (*pose)();
    int srcX, srcY, w, x, y, mirror;
};

const char* SheetOf(int character) {
    static const char* const sheets[] = {"gsx/m01.png", "gsx/dimeta.png", "gsx/talsi.png",
                                         "gsx/lusk.png", "gsx/pellin.png"};
    return sheets[character];
}

TEST_F(PlayerDraw, FramesFollowTheStateAndTheCounters) {
    const FrameCase cases[] = {
        {"walk 5", Norvek, Normal, [] { player.walkAnim = 5; }, 30, 50, 30, 100, 202, 0},
        {"walk 32 left", Norvek, Normal, [] { player.walkAnim = 32; player.facing = 1; },
         210, 50, 30, 100, 202, 1},
        // The counter reads 33 on the frame after 32; it shows the first step.
        {"walk 33", Norvek, Normal, [] { player.walkAnim = 33; }, 0, 50, 30, 100, 200, 0},
        {"dying right", Norvek, Dying, [] { player.fadeCounter = 10; }, 80, 260, 80, 55, 185, 0},
        {"dying left", Norvek, Dying, [] { player.fadeCounter = 20; player.facing = 1; },
         160, 260, 80, 100, 185, 1},
        {"shot down", Norvek, Dying, [] { player.shotDown = 1; }, 420, 50, 30, 100, 200, 0},
        {"goal left", Norvek, GoalReached, [] { player.poseCounter = 25; player.facing = 1; },
         60, 0, 30, 100, 200, 0},
        {"idle left", Dimeta, Normal, [] { player.idle = 1; player.idleAnim = 35; player.facing = 1; },
         30, 0, 30, 100, 200, 0},
        {"climbing", Talsi, Normal, [] { player.climbing = 1; player.climbAnim = 40; },
         390, 50, 30, 100, 200, 0},
        {"rising", Norvek, Normal, [] { player.jumping = 1; player.rising = 1; }, 330, 0, 30, 100, 200, 0},
        {"falling", Norvek, Normal, [] { player.airborne = 1; player.airAnim = 7; }, 390, 0, 30, 100, 200, 0},
        {"standing", Norvek, Normal, [] { player.poseCounter = 115; }, 270, 0, 30, 100, 200, 0},
        {"lusk walk", Lusk, Normal, [] { player.walkAnim = 20; }, 320, 0, 80, 75, 184, 0},
        {"lusk glide", Lusk, Normal, [] { player.airborne = 1; player.gliding = 1; player.airAnim = 8; },
         160, 160, 80, 75, 180, 0},
        {"lusk goal", Lusk, Cleared, [] { player.poseCounter = 40; }, 240, 0, 80, 75, 181, 0},
        {"pellin dying left", Pellin, Dying, [] { player.facing = 1; }, 0, 240, 80, 95, 184, 1},
        {"pellin standing", Pellin, Normal, [] { player.poseCounter = 125; }, 560, 0, 80, 75, 184, 0},
        {"pellin walk", Pellin, Normal, [] { player.walkAnim = 11; }, 160, 80, 80, 75, 188, 0},
    };
    int loaded = -1;
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (loaded != c.character) {
            ReplacePlayerSheet(SheetOf(c.character));
            loaded = c.character;
        }
        ResetPlayState();
        player.x = 100;
        player.y = 200;
        player.idle = 0;
        player.walkAnim = 0;
        player.airborne = 0;  // not one of the per-attempt fields
        player.gliding = 0;
        player.character = c.character;
        player.state = c.state;
        c.pose();
        const std::vector<DrawLogEntry> frames = DrawnFrames(SheetOf(c.character));
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].srcX, c.srcX);
        EXPECT_EQ(frames[0].srcY, c.srcY);
        EXPECT_EQ(frames[0].w, c.w);
        EXPECT_EQ(frames[0].x, c.x);
        EXPECT_EQ(frames[0].y, c.y);
        EXPECT_EQ(frames[0].mirror, c.mirror);
    }
}

TEST_F(PlayerDraw, StandingBreathesFiveCyclesThenPlaysTheLongPose) {
    for (int i = 0; i < 199; ++i) DrawPlayer();
    EXPECT_EQ(player.poseCounter, 39);
    EXPECT_EQ(player.poseCycles, 4);
    DrawPlayer();
    EXPECT_EQ(player.poseCounter, 100);
    EXPECT_EQ(player.poseCycles, 0);
    for (int i = 0; i < 40; ++i) DrawPlayer();
    EXPECT_EQ(player.poseCounter, 0);
}

TEST_F(PlayerDraw, PausedDrawingHoldsTheCounters) {
    paused = 1;
    player.airborne = 1;
    player.gliding = 1;
    for (int i = 0; i < 10; ++i) DrawPlayer();
    EXPECT_EQ(player.poseCounter, 0);
    EXPECT_EQ(player.idleAnim, 0);
    EXPECT_EQ(player.airAnim, 0);
    EXPECT_EQ(player.gliding, 1);
    paused = 0;
    DrawPlayer();
    EXPECT_EQ(player.gliding, 0);
}

TEST_F(PlayerDraw, InvincibilityDrawsTwiceWithTheBubbleAndRunsTheCountersDouble) {
    player.invincibleTimer = 30;  // divisible by 3: the cyan glow frame
    const std::vector<DrawLogEntry> frames = DrawnFrames("gsx/m01.png");
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1].tintR, 0);
    EXPECT_EQ(frames[1].blendMode, 2);
    int bubbles = 0;
    for (const auto& e : game.Log()) bubbles += e.path == "gsx/ef.png" && e.srcX == 7 && e.srcY == 8;
    EXPECT_EQ(bubbles, 2);
    EXPECT_EQ(player.idleAnim, 2);
    EXPECT_EQ(player.poseCounter, 2);
}

TEST_F(PlayerDraw, TheGoalTurnsIntoTheClearOnceTheMusicHasEnded) {
    player.state = GoalReached;
    player.fadeCounter = 7;
    PlayBgm("bgm/clear.wav", 1);
    DrawPlayer();
    EXPECT_EQ(player.state, GoalReached);
    StopMusicFile();
    DrawPlayer();
    EXPECT_EQ(player.state, Cleared);
    EXPECT_EQ(player.fadeCounter, 0);
}

}  // namespace
