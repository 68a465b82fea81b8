// The player's sprite frames and pose counters, read from the draw log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/assets.h"
#include "core/player/player.h"
#include "core/records.h"
#include "tests/play/play_support.h"

namespace {

// One pose to check: the character whose sheet is loaded, the state set before pose runs, and the
// first frame expected from that sheet as source x, source y, width, screen x, screen y and mirror
// flag.
struct FrameCase {
    const char* name;
    int character;
    int state;
    void (*pose)();
    int srcX, srcY, w, x, y, mirror;
};

class PlayerDraw : public ::testing::Test {
protected:
    // Each test starts from a started game and reset play state, with the player at (100, 200) and
    // the idle and walk counters at 0; the screen positions expected below sit at or near that
    // spot.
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
        // Clearing first leaves only the entries of this one DrawPlayer call in the log.
        game.ClearLog();
        DrawPlayer();
        std::vector<DrawLogEntry> out;
        for (const auto& e : game.Log()) {
            // Only region draws from the given sheet are kept, so bubbles, flashes and anything
            // drawn from other images never reach the frame checks.
            if (e.op == "DrawImageRegion" && e.path == sheet) out.push_back(e);
        }
        return out;
    }
    // Draws each case's pose and checks the first frame taken from the
    // character's sheet; single: it must be the only one.
    template <std::size_t N>
    void CheckFirstFrames(const FrameCase (&cases)[N], bool single) {
        // -1 matches no character, so the first case always loads its sheet; later cases reload
        // only when the character changes.
        int loaded = -1;
        for (const FrameCase& c : cases) {
            SCOPED_TRACE(c.name);
            if (loaded != c.character) {
                ReplacePlayerSheet(SheetOf(c.character));
                loaded = c.character;
            }
            // Each case repeats SetUp's reset so that fields set by one case's pose can't carry
            // into the next.
            ResetPlayState();
            player.x = 100;
            player.y = 200;
            player.idle = 0;
            player.walkAnim = 0;
            player.airborne = 0;  // not one of the per-attempt fields
            player.gliding = 0;
            player.character = c.character;
            player.state = c.state;
            // The pose runs last, so it can override the state, the facing or any counter set
            // above.
            c.pose();
            const std::vector<DrawLogEntry> frames = DrawnFrames(SheetOf(c.character));
            // Some poses set paused; it is cleared after the draw so that a later case does not
            // draw with its counters held.
            paused = 0;
            if (single) {
                // An ASSERT failure returns from this helper, so the rest of the table is not run;
                // it also keeps frames[0] from being read on an empty result.
                ASSERT_EQ(frames.size(), 1u);
            } else {
                ASSERT_FALSE(frames.empty());
            }
            // Only the first frame is compared; any further frames from the sheet, as some attack
            // poses draw, are left unchecked.
            EXPECT_EQ(frames[0].srcX, c.srcX);
            EXPECT_EQ(frames[0].srcY, c.srcY);
            EXPECT_EQ(frames[0].w, c.w);
            EXPECT_EQ(frames[0].x, c.x);
            EXPECT_EQ(frames[0].y, c.y);
            EXPECT_EQ(frames[0].mirror, c.mirror);
        }
    }
    // The draw log is kept because DrawnFrames reads it.
    TestGame game{StageSetup(true)};
};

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
        // Facing left mirrors every pose but the goal, idle and climbing ones.
        {"climbing left", Norvek, Normal, [] { player.climbing = 1; player.facing = 1; },
         240, 50, 30, 100, 200, 0},
        {"rising left", Norvek, Normal, [] { player.springJump = 1; player.rising = 1; player.facing = 1; },
         330, 0, 30, 100, 200, 1},
        {"standing left", Talsi, Normal, [] { player.poseCounter = 25; player.facing = 1; },
         240, 0, 30, 100, 200, 1},
        {"lusk falling left", Lusk, Normal, [] { player.airborne = 1; player.airAnim = 30; player.facing = 1; },
         320, 160, 80, 75, 180, 1},
        {"pellin climbing left", Pellin, Normal, [] { player.climbing = 1; player.climbAnim = 14; player.facing = 1; },
         160, 320, 80, 75, 180, 0},
        {"pellin idle left", Pellin, Normal, [] { player.idle = 1; player.idleAnim = 31; player.facing = 1; },
         80, 0, 80, 75, 184, 0},
    };
    // Each of these poses must draw exactly one frame from its character's sheet.
    CheckFirstFrames(cases, true);
}

TEST_F(PlayerDraw, StandingBreathesFiveCyclesThenPlaysTheLongPose) {
    // Worked numbers: 199 draws leave the counter at 39 after 4 full cycles, so one breath is 40
    // draws (4 × 40 + 39 = 199). The 200th draw ends the fifth cycle, jumps the counter to 100 and
    // clears the cycle count; 40 more draws bring it back to 0.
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
    // While paused, none of the pose, idle or air counters moves and gliding stays set; the first
    // draw after unpausing clears gliding.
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
    // Two frames come from the sheet: the plain one, then, with timer 30, a second one drawn with
    // red tint 0 and blend mode 2.
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1].tintR, 0);
    EXPECT_EQ(frames[1].blendMode, 2);
    int bubbles = 0;
    for (const auto& e : game.Log()) bubbles += e.path == "gsx/ef.png" && e.srcX == 7 && e.srcY == 8;
    EXPECT_EQ(bubbles, 2);
    // The counters run double while invincible: from 0, a single draw leaves both the idle and the
    // pose counter at 2.
    EXPECT_EQ(player.idleAnim, 2);
    EXPECT_EQ(player.poseCounter, 2);
}

TEST_F(PlayerDraw, TheGoalTurnsIntoTheClearOnceTheMusicHasEnded) {
    player.state = GoalReached;
    player.fadeCounter = 7;
    // While the clear music plays, the state holds at GoalReached; once StopMusicFile has ended
    // it, the next draw switches to Cleared and resets fadeCounter from 7 to 0.
    PlayBgm("bgm/clear.wav", 1);
    DrawPlayer();
    EXPECT_EQ(player.state, GoalReached);
    StopMusicFile();
    DrawPlayer();
    EXPECT_EQ(player.state, Cleared);
    EXPECT_EQ(player.fadeCounter, 0);
}

TEST_F(PlayerDraw, AttackPosesByCharacterAndFrame) {
    const FrameCase cases[] = {
        {"blast 3", Norvek, Attacking, [] { player.attackKind = BlastAttack; player.attackFrame = 3; },
         90, 0, 30, 100, 200, 0},
        {"blast 15 left", Norvek, Attacking,
         [] { player.attackKind = BlastAttack; player.attackFrame = 15; player.facing = 1; },
         120, 0, 30, 100, 200, 1},
        {"strike 5", Norvek, Attacking, [] { player.attackKind = BasicAttack; player.attackFrame = 5; },
         0, 100, 80, 80, 185, 0},
        {"strike 36", Norvek, Attacking, [] { player.attackKind = BasicAttack; player.attackFrame = 36; },
         480, 100, 80, 80, 185, 0},
        {"throw 2", Dimeta, Attacking, [] { player.attackKind = BasicAttack; player.attackFrame = 2; },
         0, 100, 80, 80, 185, 0},
        {"throw 3", Dimeta, Attacking, [] { player.attackKind = BasicAttack; player.attackFrame = 3; },
         80, 100, 80, 80, 185, 0},
        {"throw 20", Dimeta, Attacking, [] { player.attackKind = BasicAttack; player.attackFrame = 20; },
         480, 100, 80, 80, 185, 0},
        {"ward 4", Talsi, Attacking,
         [] { player.attackKind = BasicAttack; player.attackFrame = 4; player.specialActive = 1; },
         740, 0, 30, 100, 200, 0},
        {"ward 8", Talsi, Attacking,
         [] { player.attackKind = BasicAttack; player.attackFrame = 8; player.specialActive = 1; },
         770, 0, 30, 100, 200, 0},
        {"ward burst", Talsi, Attacking,
         [] { player.attackKind = BasicAttack; player.attackFrame = 8; player.burstPose = 1; },
         710, 0, 30, 100, 200, 0},
        {"needles", Talsi, Attacking, [] { player.attackKind = BasicAttack; player.attackFrame = 9; },
         240, 100, 80, 80, 185, 0},
        {"lusk strike left", Lusk, Attacking,
         [] { player.attackKind = BasicAttack; player.attackFrame = 12; player.facing = 1; },
         320, 400, 80, 80, 185, 1},
        // Pellin's charge is never mirrored.
        {"pellin charge left", Pellin, Attacking,
         [] { player.attackKind = BasicAttack; player.specialActive = 1; player.facing = 1; },
         320, 240, 80, 75, 185, 0},
        // While paused the firing pose keeps its first column.
        {"pellin firing paused", Pellin, Attacking,
         [] { player.attackKind = BasicAttack; player.attackFrame = 5; paused = 1; },
         0, 400, 80, 75, 185, 0},
        {"pellin firing paused left", Pellin, Attacking,
         [] { player.attackKind = BasicAttack; player.attackFrame = 5; player.facing = 1; paused = 1; },
         0, 400, 80, 80, 185, 1},
        // The goal and death poses outrank a running attack.
        {"goal while attacking", Norvek, GoalReached,
         [] { player.attackKind = BasicAttack; player.attackFrame = 5; }, 0, 0, 30, 100, 200, 0},
    };
    // Attack poses may draw more from the sheet than the pose itself, such as the swing trail, so
    // only the first frame is checked.
    CheckFirstFrames(cases, false);
}

TEST_F(PlayerDraw, TheSwingTrailIsDrawnFiveTimesAdditively) {
    struct Case {
        int character, attackFrame;
        int trailX, x;  // -1: no trail frame, only the blend switches
        int strength;
    };
    const Case cases[] = {
        {Norvek, 12, 0, 80, 64},   {Norvek, 20, 90, 90, 64}, {Norvek, 35, 250, 90, 64},
        {Norvek, 8, -1, 0, 64},    {Dimeta, 6, 0, 80, 32},   {Dimeta, 16, 170, 90, 32},
        {Dimeta, 3, -1, 0, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.character << " " << c.attackFrame);
        ReplacePlayerSheet(SheetOf(c.character));
        ResetPlayState();
        player.x = 100;
        player.y = 200;
        player.character = c.character;
        player.state = Attacking;
        player.attackKind = BasicAttack;
        player.attackFrame = c.attackFrame;
        std::vector<DrawLogEntry> trail;
        for (const auto& e : DrawnFrames(SheetOf(c.character))) {
            // Trail frames are told apart from the pose frame by their source row of 180.
            if (e.srcY == 180) trail.push_back(e);
        }
        if (c.trailX < 0) {
            EXPECT_TRUE(trail.empty());
            continue;
        }
        // The five trail frames share one source x and one screen position: the first is drawn
        // with blend mode 0, the other four with blend mode 2 at the case's strength, which is 64
        // for Norvek and 32 for Dimeta.
        ASSERT_EQ(trail.size(), 5u);
        EXPECT_EQ(trail[0].blendMode, 0);
        for (std::size_t i = 0; i < trail.size(); ++i) {
            EXPECT_EQ(trail[i].srcX, c.trailX);
            EXPECT_EQ(trail[i].x, c.x);
            EXPECT_EQ(trail[i].y, 185);
            if (i > 0) {
                EXPECT_EQ(trail[i].blendMode, 2);
                EXPECT_EQ(trail[i].blendParam, c.strength);
            }
        }
    }
}

TEST_F(PlayerDraw, PellinsMuzzleFlashSitsBeforeTheBarrel) {
    struct Case {
        int facing, x;
    };
    ReplacePlayerSheet(SheetOf(Pellin));
    // With the player at x 100, the flash is drawn at x 112 facing right and at x 59 facing left,
    // unmirrored in both cases, at y 199 from the same cell of gsx/ef.png.
    for (const Case c : {Case{0, 112}, Case{1, 59}}) {
        SCOPED_TRACE(c.facing);
        player.character = Pellin;
        player.state = Attacking;
        player.attackKind = BasicAttack;
        player.attackFrame = 5;
        player.facing = c.facing;
        // Paused holds the firing pose at its first column, as in the attack table; it is cleared
        // right after the draw.
        paused = 1;
        const std::vector<DrawLogEntry> flashes = DrawnFrames("gsx/ef.png");
        paused = 0;
        ASSERT_EQ(flashes.size(), 1u);
        EXPECT_EQ(flashes[0].srcX, 297);
        EXPECT_EQ(flashes[0].srcY, 402);
        EXPECT_EQ(flashes[0].x, c.x);
        EXPECT_EQ(flashes[0].y, 199);
        EXPECT_EQ(flashes[0].mirror, 0);
    }
}

TEST_F(PlayerDraw, OnlyEveryThirdInvincibleFrameGlows) {
    struct Case {
        int timer;
        bool glow;
    };
    // Timers 30 and 3 are multiples of 3 and glow; 31 and 32 do not. A frame without the glow
    // still draws two sheet frames, the second with blend mode 0 and red tint 255, and only one
    // bubble.
    for (const Case c : {Case{30, true}, Case{31, false}, Case{32, false}, Case{3, true}}) {
        SCOPED_TRACE(c.timer);
        player.invincibleTimer = static_cast<std::int16_t>(c.timer);
        const std::vector<DrawLogEntry> frames = DrawnFrames("gsx/m01.png");
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[0].blendMode, 0);
        EXPECT_EQ(frames[1].blendMode, c.glow ? 2 : 0);
        EXPECT_EQ(frames[1].tintR, c.glow ? 0 : 255);
        int bubbles = 0;
        for (const auto& e : game.Log()) bubbles += e.path == "gsx/ef.png" && e.srcX == 7 && e.srcY == 8;
        EXPECT_EQ(bubbles, c.glow ? 2 : 1);
    }
}

}  // namespace
