// The stage object pool and the static objects: boxes, the pool's bounds,
// spikes, blinking blocks, conveyors, ladders and the goal.
#include "core/stage/stage_objects.h"

#include <algorithm>

#include "tests/stage/play_world.h"

namespace {

// Frame runs only the objects' update and does not move the player, so a test sees what the
// objects alone did in one frame.
class StageObjects : public PlayWorld {
protected:
    // Runs one play frame of the objects.
    void Frame() { UpdateStageObjects(); }
};

TEST_F(StageObjects, SpawnSetsBoxSolidityBreakGroupAndTimerByCode) {
    struct Case {
        int code, width, height, solid, breakGroup, timer;
    };
    // Each case lists code, box width, box height, solid, break group and timer. Codes 15, 46, 69,
    // 86, 98 and 99 get an empty box. 79 and the last three are not solid. Only 21 and 24 belong
    // to a break group, and only 61 and 64 start with a timer of 50.
    const Case cases[] = {
        {1, 800, 20, 1, 0, 0},  {5, 400, 20, 1, 0, 0},  {8, 20, 600, 1, 0, 0}, {12, 20, 300, 1, 0, 0},
        {13, 20, 20, 1, 0, 0},  {15, 0, 0, 1, 0, 0},    {21, 20, 20, 1, 1, 0}, {24, 20, 20, 1, 2, 0},
        {28, 20, 20, 1, 0, 0},  {34, 20, 40, 1, 0, 0},  {37, 20, 60, 1, 0, 0}, {40, 40, 40, 1, 0, 0},
        {44, 20, 20, 1, 0, 0},  {46, 0, 0, 1, 0, 0},    {49, 40, 20, 1, 0, 0}, {55, 40, 20, 1, 0, 0},
        {61, 20, 20, 1, 0, 50}, {64, 40, 20, 1, 0, 50}, {67, 40, 20, 1, 0, 0}, {69, 0, 0, 1, 0, 0},
        {71, 40, 20, 1, 0, 0},  {74, 20, 20, 1, 0, 0},  {77, 40, 20, 1, 0, 0}, {79, 20, 20, 0, 0, 0},
        {86, 0, 0, 0, 0, 0},    {98, 0, 0, 0, 0, 0},    {99, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ResetPlayState();
        SpawnStageObject(c.code, 40, 60);
        const StageObject& o = stageObjects[0];
        EXPECT_EQ(o.active, 1);
        EXPECT_EQ(o.x, 40);
        EXPECT_EQ(o.y, 60);
        EXPECT_EQ(o.boxLeft, 0);
        EXPECT_EQ(o.boxTop, 0);
        EXPECT_EQ(o.boxRight, c.width);
        EXPECT_EQ(o.boxBottom, c.height);
        EXPECT_EQ(o.solid, c.solid);
        EXPECT_EQ(o.breakGroup, c.breakGroup);
        EXPECT_EQ(o.timer, c.timer);
    }
}

TEST_F(StageObjects, SpawnResetsCountersLeftInAReusedSlot) {
    SpawnStageObject(54, 0, 0);
    stageObjects[0].liftCounterX = 7;
    stageObjects[0].liftCounterY = 7;
    stageObjects[0].animCounter = 7;
    stageObjects[0].animPhase = 7;
    stageObjects[0].motionState = 7;
    // After the reset the next spawn reuses slot 0. It must zero the counters the first object
    // left there, or code 70 would start mid-animation.
    ResetPlayState();
    SpawnStageObject(70, 0, 0);
    const StageObject& o = stageObjects[0];
    EXPECT_EQ(o.liftCounterX + o.liftCounterY + o.animCounter + o.animPhase + o.motionState, 0);
}

TEST_F(StageObjects, FullPoolDropsTheSpawnWithoutCountingIt) {
    // MAX_STAGE_OBJECTS coins fill the pool. The extra coin is dropped before it adds to either
    // count.
    for (int i = 0; i < MAX_STAGE_OBJECTS; ++i) SpawnStageObject(Coin, 0, 0);
    EXPECT_EQ(stageObjectCount, MAX_STAGE_OBJECTS);
    EXPECT_EQ(coinsInStage, MAX_STAGE_OBJECTS);
    SpawnStageObject(Coin, 0, 0);
    EXPECT_EQ(stageObjectCount, MAX_STAGE_OBJECTS);
    EXPECT_EQ(coinsInStage, MAX_STAGE_OBJECTS);
}

TEST_F(StageObjects, CharacterModesLoseTheAttackItemsButCountThem) {
    // For Lusk, BlastItem takes slot 0 and is freed at once, so 26 reuses slot 0. StrikeItem takes
    // slot 1 and is freed, so the coin reuses it, and slot 2 is never used. All four spawns are
    // counted, but the coin count sees only the coin.
    player.character = Lusk;
    SpawnStageObject(BlastItem, 0, 0);
    SpawnStageObject(26, 20, 0);
    SpawnStageObject(StrikeItem, 40, 0);
    SpawnStageObject(Coin, 60, 0);
    EXPECT_EQ(stageObjectCount, 4);
    EXPECT_EQ(stageObjects[0].code, 26);  // the freed slot was taken again
    EXPECT_EQ(stageObjects[1].code, Coin);
    EXPECT_EQ(stageObjects[1].active, 1);
    EXPECT_EQ(stageObjects[2].active, 0);
    EXPECT_EQ(coinsInStage, 1);
}

// A character mode can count more spawns than the pool has slots; the walk
// must still stop at the last record (the sanitizer build sees an overrun).
TEST_F(StageObjects, WalkStopsAtThePoolEndWhenTheCountPassesIt) {
    player.character = Dimeta;
    // The 30 freed attack items still raise stageObjectCount, and 15 then fills every slot. The
    // count ends 30 past the pool, so StageObjectWalkEnd must clamp it to MAX_STAGE_OBJECTS for
    // Frame's walk.
    for (int i = 0; i < 30; ++i) SpawnStageObject(BlastItem, 0, 0);
    for (int i = 0; i < MAX_STAGE_OBJECTS; ++i) SpawnStageObject(15, 0, 0);
    EXPECT_EQ(stageObjectCount, MAX_STAGE_OBJECTS + 30);
    EXPECT_EQ(StageObjectWalkEnd(), MAX_STAGE_OBJECTS);
    Frame();
}

TEST_F(StageObjects, ResetObjectsAreNeitherDrawnNorRun) {
    SpawnStageObject(26, 100, 100);
    SpawnStageObject(27, 120, 100);
    // The reset leaves both records inactive, so the frame must neither draw nor update them.
    ResetPlayState();
    game_.ClearLog();
    Frame();
    // rfind("Draw", 0) == 0 matches any op whose name begins with Draw.
    EXPECT_EQ(CountDraws([](const DrawLogEntry& e) { return e.op.rfind("Draw", 0) == 0; }), 0);
}

TEST_F(StageObjects, SpikesKillOnlyFromTheSideTheyPointTo) {
    struct Case {
        int code, px, py;
        bool dies;
    };
    // The cell lies at (200, 200); the spike box is (px+10..px+20, py+35..py+51).
    const Case cases[] = {
        {13, 175, 170, true},   // box 185..195 left of the cell
        {13, 195, 150, false},  // standing on top
        {13, 180, 170, true},   // box 190..200: the whole zone
        {13, 190, 170, false},  // box 200..210 starts where the zone ends
        {13, 170, 170, false},  // box 180..190 ends where the zone starts
        {14, 205, 170, true},   {14, 175, 170, false},
        {42, 195, 150, true},   // the points face up: standing on it kills
        {42, 195, 170, false},
        {43, 195, 180, true},   {43, 195, 140, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " at " << c.px << "," << c.py);
        ResetPlayState();
        // Each case resets the play state and respawns the object, so the player state from the
        // last case's death does not carry over.
        SpawnStageObject(c.code, 200, 200);
        player.x = c.px;
        player.y = c.py;
        player.untouchable = 0;
        game_.ClearLog();
        Frame();
        EXPECT_EQ(player.state == Dying, c.dies);
        EXPECT_EQ(CountSounds("se/07.wav"), c.dies ? 1 : 0);
    }
}

TEST_F(StageObjects, SpikesSpareTheUntouchableAndTheDead) {
    SpawnStageObject(13, 200, 200);
    player.x = 175;
    player.y = 170;
    // An untouchable player survives the spike. A player already Dying is left alone: fadeCounter
    // stays 40 and no death sound plays.
    player.untouchable = 1;
    Frame();
    EXPECT_EQ(player.state, Normal);
    player.untouchable = 0;
    player.state = Dying;
    player.fadeCounter = 40;
    game_.ClearLog();
    Frame();
    EXPECT_EQ(player.fadeCounter, 40);
    EXPECT_EQ(CountSounds("se/07.wav"), 0);
}

TEST_F(StageObjects, BlinkingBlockBlinksInStepFromTheFirstFrame) {
    SpawnStageObject(27, 100, 100);
    for (int frame = 1; frame <= 300; ++frame) {
        SCOPED_TRACE(frame);
        game_.ClearLog();
        Frame();
        const bool drawn = CountRegions("csx/1/27.png", 0, 0, 20, 20) == 1;
        // Code 27 is drawn on frames 1..75 and 151..225 of a 150-frame cycle.
        EXPECT_EQ(drawn, (frame >= 1 && frame <= 75) || (frame >= 151 && frame <= 225));
        // The player moves after the objects: what he meets this frame.
        const bool solid = stageObjects[0].solid == 1;
        // Solidity changes one frame before the picture does. At frame 75 the block is passable
        // though still drawn, and at frame 150 it is solid though hidden; frame 300 starts the
        // next solid span.
        EXPECT_EQ(solid, (frame <= 74) || (frame >= 150 && frame <= 224) || frame == 300);
    }
}

TEST_F(StageObjects, BlinkingBlocksStandStillWhilePausedAndShowInTheEditor) {
    SpawnStageObject(29, 100, 100);
    paused = 1;
    // While paused, 400 frames leave animCounter at 0 and the block solid.
    for (int i = 0; i < 400; ++i) Frame();
    EXPECT_EQ(stageObjects[0].animCounter, 0);
    EXPECT_EQ(stageObjects[0].solid, 1);

    paused = 0;
    // After 175 frames code 29 is passable, while 27 would be solid then (150..224), so 29 runs on
    // a different phase. The editor then still draws 29 from region x 40 of the 27 sheet.
    for (int i = 0; i < 175; ++i) Frame();
    ASSERT_EQ(stageObjects[0].solid, 0);
    gameState = Editor;
    game_.ClearLog();
    UpdateStageObject(Editor, 29, 5, 5, 0, 1);
    EXPECT_EQ(CountRegions("csx/1/27.png", 40, 0, 20, 20), 1);
}

TEST_F(StageObjects, ConveyorFramesStepEveryThreeFramesAndMirrorForRightward) {
    SpawnStageObject(48, 100, 100);
    SpawnStageObject(52, 200, 100);
    // Conveyor pictures are 40 pixels wide, so srcX = 40 * f. The frame steps every three frames
    // through five pictures and is back at 0 on the 16th frame. 48 is drawn mirrored and 52 is
    // not, both from the 48 sheet.
    int expected[] = {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 0};
    for (int f : expected) {
        game_.ClearLog();
        Frame();
        EXPECT_EQ(CountDraws([&](const DrawLogEntry& e) {
                      return e.path == "csx/1/48.png" && e.srcX == 40 * f && e.x == 100 && e.mirror == 1;
                  }),
                  1);
        EXPECT_EQ(CountDraws([&](const DrawLogEntry& e) {
                      return e.path == "csx/1/48.png" && e.srcX == 40 * f && e.x == 200 && e.mirror == 0;
                  }),
                  1);
    }
}

// The picture of every code at rest, at screen (200, 200): in the editor
// (no record) and on the first play frame of a freshly spawned object.
TEST_F(StageObjects, EveryCodeDrawsItsPictureAtRest) {
    struct Case {
        int code;
        const char* path;
        int srcX, srcY, w, h, x, y, mirror;
    };
    // srcX -1 marks a whole-image draw (DrawImage), for which only the place and transparency are
    // checked. Most codes draw at the cell, but 13 draws 20 to its left, 42 draws 20 above, and 86
    // draws a 30x30 region 5 up and left.
    const Case cases[] = {
        {1, "csx/1/01.png", 0, 0, 800, 20, 200, 200, 0},     {3, "csx/1/01.png", 0, 40, 800, 20, 200, 200, 0},
        {5, "csx/1/01.png", 0, 20, 400, 20, 200, 200, 0},    {8, "csx/1/07.png", 0, 0, 20, 600, 200, 200, 0},
        {11, "csx/1/07.png", 0, 0, 20, 300, 200, 200, 0},    {13, "csx/1/13.png", 0, 0, 40, 20, 180, 200, 0},
        {14, "csx/1/13.png", 0, 20, 40, 20, 200, 200, 0},    {28, "csx/1/27.png", 20, 0, 20, 20, 200, 200, 0},
        {31, "csx/1/30.png", 20, 0, 20, 20, 200, 200, 0},    {35, "csx/1/33.png", 40, 0, 20, 40, 200, 200, 0},
        {37, "csx/1/36.png", 20, 0, 20, 60, 200, 200, 0},    {41, "csx/1/39.png", 80, 0, 40, 40, 200, 200, 0},
        {42, "csx/1/42.png", 0, 0, 20, 40, 200, 180, 0},     {43, "csx/1/42.png", 20, 0, 20, 40, 200, 200, 0},
        {49, "csx/1/48.png", 0, 0, 40, 20, 200, 200, 1},     {52, "csx/1/48.png", 0, 0, 40, 20, 200, 200, 0},
        {55, "csx/1/54.png", 40, 0, 40, 20, 200, 200, 0},    {59, "csx/1/57.png", 80, 0, 40, 20, 200, 200, 0},
        {62, "csx/1/60.png", 40, 0, 20, 20, 200, 200, 0},    {64, "csx/1/63.png", 40, 0, 40, 20, 200, 200, 0},
        {67, "csx/1/66.png", 40, 0, 40, 20, 200, 200, 0},    {71, "csx/1/70.png", 40, 0, 40, 20, 200, 200, 0},
        {74, "csx/1/73.png", 20, 0, 20, 20, 200, 200, 0},    {78, "csx/1/76.png", 80, 0, 40, 20, 200, 200, 0},
        {79, "csx/1/79.png", 0, 0, 20, 20, 200, 200, 0},     {81, "csx/1/80.png", 20, 0, 20, 20, 200, 200, 0},
        {83, "csx/1/80.png", 60, 0, 20, 20, 200, 200, 0},    {84, "csx/1/80.png", 80, 0, 20, 20, 200, 200, 0},
        {85, "csx/1/80.png", 100, 0, 20, 20, 200, 200, 0},   {86, "gsx/en.png", 600, 0, 30, 30, 195, 195, 0},
        {87, "csx/1/80.png", 120, 0, 20, 20, 200, 200, 0},   {Key, "csx/1/98.png", 0, 0, 20, 20, 200, 200, 0},
        {Goal, "gsx/ch02.png", 20, 0, 40, 60, 200, 200, 0},  {ClosedGoal, "gsx/ch02.png", 20, 0, 40, 60, 200, 200, 0},
        {20, "csx/1/20.png", -1, 0, 0, 0, 200, 200, 0},      {23, "csx/1/23.png", -1, 0, 0, 0, 200, 200, 0},
        {26, "csx/1/26.png", -1, 0, 0, 0, 200, 200, 0},
    };
    auto check = [&](const Case& c) {
        const auto& log = game_.Log();
        // Only the first draw from the case's picture file is checked. Later passes such as glows
        // or halos from the same file are ignored.
        const auto first = std::find_if(log.begin(), log.end(), [&](const DrawLogEntry& e) { return e.path == c.path; });
        ASSERT_NE(first, log.end());
        EXPECT_EQ(first->op, c.srcX < 0 ? "DrawImage" : "DrawImageRegion");
        EXPECT_EQ(first->x, c.x);
        EXPECT_EQ(first->y, c.y);
        EXPECT_EQ(first->transparent, 1);
        if (c.srcX < 0) return;
        EXPECT_EQ(first->srcX, c.srcX);
        EXPECT_EQ(first->srcY, c.srcY);
        EXPECT_EQ(first->w, c.w);
        EXPECT_EQ(first->h, c.h);
        EXPECT_EQ(first->mirror, c.mirror);
    };
    // At (600, 0) no spike, item or goal reacts, so the play frame draws each object at rest.
    player.x = 600;  // away from the spikes, items and goal
    player.y = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        game_.ClearLog();
        // The editor draw and the first play frame of a fresh spawn must give the same first draw.
        UpdateStageObject(Editor, c.code, 200, 200, 0, 1);
        {
            SCOPED_TRACE("editor");
            check(c);
        }
        ResetPlayState();
        SpawnStageObject(c.code, 200, 200);
        game_.ClearLog();
        Frame();
        {
            SCOPED_TRACE("play");
            check(c);
        }
    }

    // Codes that are no picture of their own, in play and in the editor.
    for (int code : {15, 19, 21, 22, 24, 25, 44, 45, 47, 69, 88, 96, 117, 118, 121, 122, 129, 169, 174, 180, 181,
                     200, 201, 203, 214, 255}) {
        SCOPED_TRACE(code);
        game_.ClearLog();
        UpdateStageObject(Editor, code, 200, 200, 0, 1);
        UpdateStageObject(CampaignPlay, code, 200, 200, 0, 0);
        EXPECT_EQ(CountDraws([](const DrawLogEntry& e) { return e.op.rfind("Draw", 0) == 0; }), 0);
    }
}

TEST_F(StageObjects, CullingWindowIsStrict) {
    struct Case {
        int code, x, y;
        bool drawn;
    };
    // For 26 the window is strict on every side: x must lie in -19..819 and y below 620. 33 is
    // still drawn at x 839, 36 at y 659, and code 1 is drawn even at (2000, 2000).
    const Case cases[] = {
        {26, 819, 100, true}, {26, 820, 100, false}, {26, -19, 100, true}, {26, -20, 100, false},
        {26, 100, 619, true}, {26, 100, 620, false}, {33, 839, 100, true}, {33, 840, 100, false},
        {36, 100, 659, true}, {36, 100, 660, false}, {1, 2000, 2000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " at " << c.x << "," << c.y);
        game_.ClearLog();
        UpdateStageObject(CampaignPlay, c.code, c.x, c.y, 0, 0);
        const int draws = CountDraws([](const DrawLogEntry& e) { return e.op.rfind("DrawImage", 0) == 0; });
        EXPECT_EQ(draws, c.drawn ? 1 : 0);
    }
}

TEST_F(StageObjects, CameraMovesThePictures) {
    camera.x = 300;
    camera.y = -200;
    // Play draws at (x - camera.x, y + camera.y) = (200, 200). The editor with last argument 0
    // scales the camera by 20, giving (500 - 6000, 400 + 4000). With last argument 1 it draws at
    // the given place unchanged.
    UpdateStageObject(CampaignPlay, 1, 500, 400, 0, 0);
    UpdateStageObject(Editor, 1, 500, 400, 0, 0);  // the editor scrolls in cells
    UpdateStageObject(Editor, 1, 500, 400, 0, 1);
    const auto& log = game_.Log();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].x, 200);
    EXPECT_EQ(log[0].y, 200);
    EXPECT_EQ(log[1].x, 500 - 6000);
    EXPECT_EQ(log[1].y, 400 + 4000);
    EXPECT_EQ(log[2].x, 500);
    EXPECT_EQ(log[2].y, 400);
}

TEST_F(StageObjects, LadderSetsTouchAndCentreFlags) {
    struct Case {
        int px, py;
        bool touch, centre;
    };
    // The ladder cell lies at (100, 100).
    const Case cases[] = {
        {90, 80, true, true},  {81, 80, true, false}, {80, 80, false, false}, {104, 80, true, true},
        {105, 80, true, false}, {90, 50, false, true}, {90, 69, false, true},  {90, 70, true, true},
        {90, 110, false, false},
    };
    SpawnStageObject(Ladder, 100, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.px << "," << c.py);
        // The flags are cleared before each frame, so each case sees only what this frame sets.
        player.onLadder = 0;
        player.ladderCentred = 0;
        player.ladderIndex = -1;
        player.x = c.px;
        player.y = c.py;
        Frame();
        EXPECT_EQ(player.onLadder == 1, c.touch);
        EXPECT_EQ(player.ladderCentred == 1, c.centre);
        EXPECT_EQ(player.ladderIndex, c.touch || c.centre ? 0 : -1);
    }
}

TEST_F(StageObjects, GoalEndsTheStageOnlyForANormalPlayerOnTheGroundWithEveryKey) {
    struct Case {
        int state;
        bool airborne, jumping, spring;
        int keysTaken, keysNeeded;
        int endState;
        bool open;
    };
    // Only a Normal player on the ground (not airborne, jumping or spring-jumping) with keysTaken
    // >= keysNeeded reaches the goal. An attacking player leaves it open but keeps attacking, and
    // an airborne or short-keyed player sees it closed.
    const Case cases[] = {
        {Normal, false, false, false, 0, 0, GoalReached, true},
        {Normal, false, false, false, 2, 2, GoalReached, true},
        {Normal, false, false, false, 1, 2, Normal, false},
        {Attacking, false, false, false, 2, 2, Attacking, true},
        {Normal, true, false, false, 2, 2, Normal, false},
        {Normal, false, true, false, 2, 2, Normal, false},
        {Normal, false, false, true, 2, 2, Normal, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state << c.airborne << c.jumping << c.spring << c.keysTaken);
        ResetPlayState();
        SpawnStageObject(Goal, 400, 300);
        player.state = c.state;
        player.airborne = c.airborne;
        player.jumping = c.jumping;
        player.springJump = c.spring;
        player.keysTaken = static_cast<std::int16_t>(c.keysTaken);
        keysNeeded = static_cast<std::uint8_t>(c.keysNeeded);
        player.x = 400;
        player.y = 310;
        player.fadeCounter = 9;
        game_.ClearLog();
        Frame();
        EXPECT_EQ(player.state, c.endState);
        EXPECT_EQ(CountRegions("gsx/ch02.png", c.open ? 60 : 20, 0, 40, 60), 1);
        const bool reached = c.endState == GoalReached;
        // Reaching the goal zeroes fadeCounter and starts bgm/clear.wav. The music call is logged
        // like a draw, so CountDraws finds it.
        EXPECT_EQ(player.fadeCounter, reached ? 0 : 9);
        EXPECT_EQ(CountDraws([](const DrawLogEntry& e) {
                      return e.op == "PlayMusicFile" && e.path == "bgm/clear.wav";
                  }),
                  reached ? 1 : 0);
    }
}

TEST_F(StageObjects, GoalIsClosedAwayFromThePlayerAndOutsidePlay) {
    SpawnStageObject(Goal, 400, 300);
    SpawnStageObject(ClosedGoal, 400, 300);
    player.x = 100;
    player.y = 100;
    Frame();
    player.x = 400;
    player.y = 310;
    UpdateStageObject(Editor, Goal, 400, 300, 0, 1);
    // With the player away, both goals draw closed on the frame, and the editor draws Goal closed
    // as well: three closed regions in all.
    EXPECT_EQ(CountRegions("gsx/ch02.png", 20, 0, 40, 60), 3);
    EXPECT_EQ(player.state, Normal);
    // Now the player is at the goals, so only Goal draws open; ClosedGoal stays closed.
    Frame();  // the closed goal never opens, the goal does
    EXPECT_EQ(CountRegions("gsx/ch02.png", 60, 0, 40, 60), 1);
}

TEST_F(StageObjects, EditorShowsIconsForCellsThatAreNoObjectsInPlay) {
    struct Case {
        int code;
        const char* path;
        int srcX, srcY, w, h;
    };
    const Case cases[] = {
        {HeroineStart, "gsx/ch02.png", 100, 0, 30, 50}, {173, "gsx/ch02.png", 220, 0, 30, 56},
        {101, "gsx/en.png", 0, 0, 30, 30},              {128, "gsx/en.png", 0, 300, 30, 60},
        {204, "gsx/sou.png", 0, 0, 20, 20},             {212, "gsx/sou.png", 12, 222, 182, 33},
    };
    // Starts, enemies and lamps are icons only: they draw in the editor, and CampaignPlay logs
    // nothing for them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        game_.ClearLog();
        UpdateStageObject(Editor, c.code, 100, 100, 0, 1);
        EXPECT_EQ(CountRegions(c.path, c.srcX, c.srcY, c.w, c.h), 1);
        game_.ClearLog();
        UpdateStageObject(CampaignPlay, c.code, 100, 100, 0, 0);
        EXPECT_TRUE(game_.Log().empty());
    }
}

// Every icon the editor shows for a start, an enemy or a light, drawn for a
// cell at screen (200, 200): picture, source, place, mirror and tint.
TEST_F(StageObjects, EditorIconTable) {
    struct Case {
        int code;
        const char* path;
        int srcX, srcY, w, h, x, y, mirror, tintR, tintG, tintB;
    };
    const Case cases[] = {
        {HeroineStart, "gsx/ch02.png", 100, 0, 30, 50, 200, 200, 0, 255, 255, 255},
        {170, "gsx/ch02.png", 130, 0, 30, 50, 200, 200, 0, 255, 255, 255},
        {171, "gsx/ch02.png", 160, 0, 30, 50, 200, 200, 0, 255, 255, 255},
        {172, "gsx/ch02.png", 190, 0, 30, 50, 200, 200, 0, 255, 255, 255},
        {173, "gsx/ch02.png", 220, 0, 30, 56, 198, 194, 0, 255, 255, 255},
        {101, "gsx/en.png", 0, 0, 30, 30, 195, 190, 1, 255, 255, 255},
        {102, "gsx/en.png", 0, 0, 30, 30, 195, 190, 0, 255, 255, 255},
        {103, "gsx/en.png", 60, 390, 30, 30, 195, 190, 1, 255, 255, 255},
        {104, "gsx/en.png", 60, 390, 30, 30, 195, 190, 0, 255, 255, 255},
        {105, "gsx/en.png", 0, 90, 30, 60, 195, 191, 1, 255, 255, 255},
        {106, "gsx/en.png", 0, 90, 30, 60, 195, 191, 0, 255, 255, 255},
        {107, "gsx/en.png", 0, 150, 30, 30, 195, 190, 1, 255, 255, 255},
        {108, "gsx/en.png", 0, 150, 30, 30, 195, 190, 0, 255, 255, 255},
        {109, "gsx/en.png", 0, 30, 30, 30, 195, 196, 0, 255, 255, 255},
        {110, "gsx/en.png", 0, 30, 30, 30, 195, 196, 0, 255, 255, 255},
        {111, "gsx/en.png", 0, 300, 30, 60, 195, 200, 1, 255, 255, 255},
        {112, "gsx/en.png", 0, 300, 30, 60, 195, 200, 0, 255, 255, 255},
        {113, "gsx/en.png", 0, 420, 40, 40, 200, 200, 1, 255, 255, 255},
        {114, "gsx/en.png", 0, 420, 40, 40, 200, 200, 0, 255, 255, 255},
        {115, "gsx/en.png", 60, 60, 20, 20, 200, 200, 0, 255, 255, 255},
        {116, "gsx/en.png", 60, 60, 20, 20, 200, 200, 0, 168, 168, 255},
        {119, "gsx/cursor.png", 27, 34, 164, 153, 140, 195, 0, 255, 255, 255},
        {120, "gsx/cursor.png", 201, 39, 246, 148, 95, 138, 0, 255, 255, 255},
        {123, "gsx/en.png", 270, 390, 30, 30, 195, 195, 1, 255, 255, 255},
        {124, "gsx/en.png", 270, 390, 30, 30, 195, 195, 0, 255, 255, 255},
        {125, "gsx/en.png", 0, 90, 30, 60, 195, 195, 1, 255, 128, 128},
        {126, "gsx/en.png", 0, 90, 30, 60, 195, 195, 0, 255, 128, 128},
        {127, "gsx/en.png", 0, 300, 30, 60, 195, 200, 1, 255, 198, 255},
        {128, "gsx/en.png", 0, 300, 30, 60, 195, 200, 0, 255, 198, 255},
        {204, "gsx/sou.png", 0, 0, 20, 20, 200, 200, 0, 255, 255, 255},
        {207, "gsx/sou.png", 0, 20, 20, 20, 200, 200, 0, 255, 255, 255},
        {210, "gsx/sou.png", 28, 89, 109, 40, 146, 190, 1, 255, 255, 255},
        {211, "gsx/sou.png", 13, 142, 167, 72, 117, 164, 0, 255, 255, 255},
        {212, "gsx/sou.png", 12, 222, 182, 33, 109, 193, 0, 255, 255, 255},
        {213, "gsx/sou.png", 6, 268, 286, 41, 57, 190, 0, 255, 255, 255},
    };
    // Only log[0] is checked. Paired enemy codes mirror the lower code (109 and 110 do not).
    // 30-wide enemy icons sit 5 left of the cell, and tints such as 168, 168, 255 mark variants.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        game_.ClearLog();
        UpdateStageObject(Editor, c.code, 200, 200, 0, 1);
        const auto& log = game_.Log();
        ASSERT_FALSE(log.empty());
        const DrawLogEntry& e = log[0];
        EXPECT_EQ(e.path, c.path);
        EXPECT_EQ(e.srcX, c.srcX);
        EXPECT_EQ(e.srcY, c.srcY);
        EXPECT_EQ(e.w, c.w);
        EXPECT_EQ(e.h, c.h);
        EXPECT_EQ(e.x, c.x);
        EXPECT_EQ(e.y, c.y);
        EXPECT_EQ(e.mirror, c.mirror);
        EXPECT_EQ(e.transparent, 1);
        EXPECT_EQ(e.tintR, c.tintR);
        EXPECT_EQ(e.tintG, c.tintG);
        EXPECT_EQ(e.tintB, c.tintB);
    }
    // The circlers' path guide comes first, then their own icon.
    for (int code : {119, 120}) {
        game_.ClearLog();
        UpdateStageObject(Editor, code, 200, 200, 0, 1);
        EXPECT_EQ(CountDraws([](const DrawLogEntry& e) {
                      return e.path == "gsx/en.png" && e.srcX == 90 && e.srcY == 360 && e.w == 30 && e.h == 30 &&
                             e.x == 195 && e.y == 195;
                  }),
                  1)
            << code;
    }
    // A lamp's halo is tinted by its code and added at strength 168.
    const struct {
        int code, r, g, b, haloY;
    } lamps[] = {{204, 255, 255, 168, 175}, {205, 168, 168, 255, 175}, {206, 255, 168, 168, 175},
                 {207, 255, 255, 168, 175}, {208, 168, 168, 255, 175}, {209, 255, 168, 168, 175}};
    // The tints repeat every three codes: 204 and 207 share one, as do 205 and 208, and 206 and
    // 209. Every halo sits at (180, 175) for a cell at (200, 200).
    for (const auto& lamp : lamps) {
        game_.ClearLog();
        UpdateStageObject(Editor, lamp.code, 200, 200, 0, 1);
        EXPECT_EQ(CountDraws([&](const DrawLogEntry& e) {
                      return e.path == "gsx/tr_all_01.png" && e.srcX == 579 && e.srcY == 44 && e.w == 61 &&
                             e.h == 60 && e.x == 180 && e.y == lamp.haloY && e.blendMode == 2 &&
                             e.blendParam == 168 && e.tintR == lamp.r && e.tintG == lamp.g && e.tintB == lamp.b;
                  }),
                  1)
            << lamp.code;
    }
}

TEST_F(StageObjects, EditorEnemyIconsMirrorTheLowerCodeAndTintWhereListed) {
    UpdateStageObject(Editor, 125, 100, 100, 0, 1);
    UpdateStageObject(Editor, 126, 100, 100, 0, 1);
    const auto& log = game_.Log();
    // Each icon is one draw. 125 is mirrored with green tint 128 at (95, 95), 5 up and left of its
    // cell.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].mirror, 1);
    EXPECT_EQ(log[1].mirror, 0);
    EXPECT_EQ(log[0].tintG, 128);
    EXPECT_EQ(log[0].x, 95);
    EXPECT_EQ(log[0].y, 95);
}

}  // namespace
