// Lifts, crumbling blocks and springs, run frame by frame on hand-placed
// objects.
#include <vector>

#include "core/stage/stage_objects.h"
#include "tests/stage/play_world.h"

namespace {

class Devices : public PlayWorld {
protected:
    void Frames(int n) {
        for (int i = 0; i < n; ++i) UpdateStageObjects();
    }
    // Puts the player's feet on an object's top (screen coordinates).
    void StandOn(int index, int px) {
        player.x = px;
        player.y = stageObjects[index].y + camera.y - 50;
        player.standingOn = index;
    }
};

TEST_F(Devices, VerticalLiftRisesHalfALegThenSwingsAWholeLeg) {
    struct Case {
        int code, frames, y;
    };
    // Legs of 40, 120 and 240 pixels around a start at y 300.
    const Case cases[] = {
        {54, 20, 280}, {54, 60, 320}, {54, 100, 280}, {54, 101, 281},
        {55, 60, 240}, {55, 180, 360}, {55, 300, 240}, {56, 120, 180}, {56, 360, 420}, {56, 600, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " after " << c.frames);
        ResetPlayState();
        SpawnStageObject(c.code, 100, 300);
        player.x = 600;  // well away from the lift
        Frames(c.frames);
        EXPECT_EQ(stageObjects[0].y, c.y);
    }
}

TEST_F(Devices, HorizontalLiftMovesHalfALegLeftFirst) {
    SpawnStageObject(57, 300, 100);
    player.x = 700;
    Frames(20);
    EXPECT_EQ(stageObjects[0].x, 280);
    Frames(40);
    EXPECT_EQ(stageObjects[0].x, 320);
    Frames(40);
    EXPECT_EQ(stageObjects[0].x, 280);
}

TEST_F(Devices, LiftsStandWhilePaused) {
    SpawnStageObject(55, 100, 300);
    SpawnStageObject(58, 300, 100);
    paused = 1;
    Frames(30);
    EXPECT_EQ(stageObjects[0].y, 300);
    EXPECT_EQ(stageObjects[1].x, 300);
}

TEST_F(Devices, VerticalLiftCarriesItsRider) {
    SpawnStageObject(55, 100, 300);
    StandOn(0, 100);
    Frames(60);  // up 60
    EXPECT_EQ(stageObjects[0].y, 240);
    EXPECT_EQ(player.y, 190);
    Frames(30);  // down 30: the rider stays on its top
    EXPECT_EQ(stageObjects[0].y, 270);
    EXPECT_EQ(player.y, 220);
}

TEST_F(Devices, TallStageViewFollowsARiderInsteadOfMovingHim) {
    sizeType = 3;
    camera.y = -100;
    SpawnStageObject(55, 100, 600);  // on screen at y 500
    StandOn(0, 100);                 // py 450
    ASSERT_EQ(player.y, 450);
    Frames(60);                      // the lift rises to world 540
    EXPECT_EQ(player.y, 390);
    EXPECT_EQ(camera.y, -100);
    Frames(60);                      // down 60: below 450 the view moves
    EXPECT_EQ(stageObjects[0].y, 600);
    EXPECT_EQ(player.y, 450);
    EXPECT_EQ(camera.y, -100);
    Frames(10);
    EXPECT_EQ(camera.y, -110);
    EXPECT_EQ(player.y, 450);
}

TEST_F(Devices, DescendingLiftSetsAnyPlayerOnTopOfWhatHisFeetReach) {
    SpawnStageObject(54, 100, 300);
    SpawnStageObject(26, 400, 300);  // a block the player sinks into
    Frames(20);                      // the lift now descends
    player.x = 395;
    player.y = 260;  // feet box 285..311 reaches into the block at 300
    player.standingOn = NO_OBJECT;
    Frames(1);
    EXPECT_EQ(player.y, 250);
}

TEST_F(Devices, RisingLiftLetsGoOfAPlayerWhoseHeadMeetsABlock) {
    SpawnStageObject(54, 100, 300);
    SpawnStageObject(26, 100, 200);
    StandOn(0, 95);  // head box 250..270: clear
    Frames(1);
    EXPECT_EQ(player.platformBlocked, 0);
    player.y = 210;  // head box 210..230 inside the block (200..220)
    Frames(1);
    EXPECT_EQ(player.platformBlocked, 1);
    player.state = Dying;
    Frames(1);
    EXPECT_EQ(player.platformBlocked, 0);
}

TEST_F(Devices, HorizontalRiderAtTheEdgesOfTheView) {
    struct Case {
        int sizeType, cameraX, px, motion;
        int expectPx, expectCameraX;
    };
    const Case cases[] = {
        {2, 800, 780, 1, 780, 800},  // the view is at its end: the rider stays at 780
        {2, 400, 500, 1, 500, 401},  // past 390 the view follows
        {2, 400, 300, 1, 301, 400},
        {1, 0, 500, 1, 501, 0},
        {2, 0, 0, 2, 0, 0},          // at the left edge the rider stays at 0
        {2, 100, 300, 2, 300, 99},
        {2, 100, 500, 2, 499, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.sizeType << " camera " << c.cameraX << " px " << c.px);
        ResetPlayState();
        sizeType = static_cast<std::int16_t>(c.sizeType);
        camera.x = c.cameraX;
        // A lift under the player, already past its first half leg.
        SpawnStageObject(58, c.px + c.cameraX - 5, 400);
        stageObjects[0].motionState = static_cast<std::int16_t>(c.motion);
        stageObjects[0].liftCounterX = 10;
        StandOn(0, c.px);
        Frames(1);
        EXPECT_EQ(player.x, c.expectPx);
        EXPECT_EQ(camera.x, c.expectCameraX);
    }
}

TEST_F(Devices, RiderStopsAtAWallAndALiftPushesTheStandingPlayer) {
    // Riding right into a wall: stopped at its left side.
    SpawnStageObject(58, 95, 400);
    stageObjects[0].motionState = 1;
    SpawnStageObject(26, 120, 340);
    StandOn(0, 100);
    Frames(1);
    EXPECT_EQ(player.x, 100);

    // A player standing in the lift's way is shoved out in front of it.
    ResetPlayState();
    SpawnStageObject(58, 100, 400);
    stageObjects[0].motionState = 1;
    player.x = 125;
    player.y = 380;  // body 380..430 overlaps the lift
    player.standingOn = NO_OBJECT;
    Frames(1);
    EXPECT_EQ(player.x, 131);
}

TEST_F(Devices, PlayerSqueezedBetweenLiftAndWallIsPutOnTheLift) {
    SpawnStageObject(58, 100, 400);
    stageObjects[0].motionState = 1;
    SpawnStageObject(26, 145, 380);  // the wall just ahead of the pushed player
    player.x = 125;
    player.y = 380;
    player.standingOn = NO_OBJECT;
    Frames(1);
    EXPECT_EQ(player.x, 131);
    EXPECT_EQ(player.y, 350);
}

TEST_F(Devices, CrumblingBlockCountsOnlyFramesStoodOn) {
    SpawnStageObject(60, 200, 300);
    StandOn(0, 190);
    Frames(30);
    EXPECT_EQ(stageObjects[0].timer, 20);
    player.standingOn = NO_OBJECT;
    Frames(15);
    EXPECT_EQ(stageObjects[0].timer, 20);
    player.standingOn = 0;
    Frames(20);
    EXPECT_EQ(stageObjects[0].active, 1);
    Frames(1);  // the 21st frame after coming back
    EXPECT_EQ(stageObjects[0].active, 0);
    EXPECT_EQ(bursts[0].active, 1);
    EXPECT_EQ(bursts[0].kind, CrumbleDebris);
    EXPECT_EQ(bursts[1].active, 0);
}

TEST_F(Devices, WideCrumblingBlockLeavesTwoDebrisBursts) {
    SpawnStageObject(64, 200, 300);
    StandOn(0, 190);
    Frames(51);
    EXPECT_EQ(stageObjects[0].active, 0);
    EXPECT_EQ(bursts[0].sourceCode, 64);
    EXPECT_EQ(bursts[1].active, 1);
    EXPECT_EQ(bursts[1].pieceX[0], 220);
}

TEST_F(Devices, CrumblingBlockShowsItsStartedPictureOnceStoodOn) {
    SpawnStageObject(61, 200, 300);
    Frames(1);
    EXPECT_EQ(CountRegions("csx/1/60.png", 20, 0, 20, 20), 1);
    StandOn(0, 190);
    Frames(1);
    player.standingOn = NO_OBJECT;
    game_.ClearLog();
    Frames(1);
    // Started and left alone: drawn still, 2 pixels up and left.
    EXPECT_EQ(CountDraws([](const DrawLogEntry& e) {
                  return e.path == "csx/1/60.png" && e.srcX == 40 && e.x == 198 && e.y == 298;
              }),
              1);
}

// The source x of every frame of a bounce; -1 for the resting picture, -2
// for the frame below the sheet's rows, 0 for nothing drawn.
std::vector<int> BounceFrames(TestGame& game, int code) {
    std::vector<int> frames;
    for (int f = 0; f < 49; ++f) {
        game.ClearLog();
        UpdateStageObjects();
        int seen = 0;
        for (const DrawLogEntry& e : game.Log()) {
            if (e.path != "csx/1/70.png") continue;
            EXPECT_EQ(e.h, 22);
            if (e.srcY == 440)
                seen = -2;
            else if (e.srcY == 0 && e.srcX == 40 * (code - 70))
                seen = -1;
            else {
                EXPECT_EQ(e.srcY, 22 * (code - 70));
                seen = e.srcX;
            }
        }
        frames.push_back(seen);
    }
    return frames;
}

TEST_F(Devices, SpringBouncePlaysFortyNineFramesThenRestsAgain) {
    const int R = -1, A = -2, N = 0;
    const std::vector<int> expected = {
        120, 200, 280, 360, R, 400, 320, 240, 160, 120, 200, 280, 360,
        400, 320, 240, 200, 280, 360, A,   400, 320, 240, 200, 280,
        R,   400, 320, 280, 360, R, 400, 320, 280, 360, R,   400,
        N,   360, R,   400, 360, R, 400, 360, R,   400, 360, R,
    };
    for (int code : {70, 72}) {
        SCOPED_TRACE(code);
        ResetPlayState();
        SpawnStageObject(code, 200, 300);
        StageObject& spring = stageObjects[0];
        spring.motionState = 25;  // the player's landing
        EXPECT_EQ(BounceFrames(game_, code), expected);
        EXPECT_EQ(spring.motionState, 0);
        // At rest again it stays drawn, frame after frame.
        for (int i = 0; i < 3; ++i) {
            game_.ClearLog();
            Frames(1);
            EXPECT_EQ(CountRegions("csx/1/70.png", 40 * (code - 70), 0, 40, 20), 1);
            EXPECT_EQ(spring.motionState, 0);
        }
    }
}

TEST_F(Devices, SpringBounceRunsOnWhilePaused) {
    SpawnStageObject(71, 200, 300);
    stageObjects[0].motionState = 25;
    paused = 1;
    Frames(49);
    EXPECT_EQ(stageObjects[0].motionState, 0);
}

TEST_F(Devices, EditorShowsDeviceGuidesAndRestingPictures) {
    UpdateStageObject(Editor, 55, 100, 100, 0, 1);
    UpdateStageObject(Editor, 59, 100, 100, 0, 1);
    UpdateStageObject(Editor, 72, 100, 100, 0, 1);
    EXPECT_EQ(CountRegions("gsx/cursor.png", 41, 183, 24, 319), 1);
    EXPECT_EQ(CountRegions("gsx/cursor.png", 132, 284, 320, 26), 1);
    EXPECT_EQ(CountRegions("gsx/cursor.png", 345, 327, 60, 142), 1);
    EXPECT_EQ(CountRegions("csx/1/70.png", 80, 0, 40, 20), 1);
}

}  // namespace
