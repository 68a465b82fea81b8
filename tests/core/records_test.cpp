// Records, resets, input mapping, the play clock and number drawing, checked
// on the records of a started game.
#include <gtest/gtest.h>

#include "core/assets.h"
#include "core/play_clock.h"
#include "core/input.h"
#include "core/number_drawing.h"
#include "core/records.h"
#include "platform/platform.h"
#include "tests/support/game_fixture.h"

namespace {

// SetUp asserts that Start returns 0, and a fatal assertion in SetUp stops the test before its
// body runs, so every test below works on the records of a game that started.
class Records : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(game.Start(), 0); }
    TestGame game{GameSetup{{}, {}, true}};
};

// Every pool is filled to its limit and every other field gets a value away from its default, so
// each check after the single ResetPlayState call shows whether that field was cleared or kept.
TEST_F(Records, ResetPlayStateFreesEveryPoolButKeepsRunningTotals) {
    // The record starts with two 1s, so both the active flag, which must drop to 0, and code,
    // which must stay 1, start non-zero.
    for (auto& o : stageObjects) o = StageObject{1, 1, 5, 5, 1, 0, 0, 0, 0, 0, 0, 0, 20, 0, 20, 0};
    // The counts start at their maximum, so only a full reset brings them to 0.
    stageObjectCount = MAX_STAGE_OBJECTS;
    for (auto& l : lights) l.active = 1;
    lightCount = MAX_LIGHTS;
    for (auto& e : enemies) e.state = EnemyActive;
    for (auto& e : effects) e.active = 1;
    for (auto& p : particles) p.active = 1;
    for (auto& b : bursts) b.active = 1;
    for (auto& s : backdropSprites) s.active = 1;
    player.lives = 2;
    player.modeCoins = 77;
    player.character = Lusk;
    player.coinsTaken = 12;
    player.keysTaken = 3;
    // Dying and object 4 are not the defaults; the reset must give Normal and NO_OBJECT.
    player.state = Dying;
    player.standingOn = 4;
    elapsedMinutes = 7;
    camera = {400, -300};
    paused = 1;
    keysNeeded = 4;
    coinsInStage = 30;
    repeatToggle = 1;
    playFrame = 33;
    // What the builders and the starting screens set stays.
    stageNumber = 23;
    timeLeft = 17;
    timeLimit = 200;
    sizeType = 4;
    darkness = 2;
    stageWorld = 3;
    extraStagePlay = 1;
    extraStageId = 104;

    // After the reset the fields fall into three groups: pools freed, values of the current
    // attempt cleared, and running totals and builder-set values kept.
    ResetPlayState();

    // ASSERT stops at the first slot still live rather than reporting every slot of the pool.
    for (const auto& o : stageObjects) ASSERT_EQ(o.active, 0);
    for (const auto& l : lights) ASSERT_EQ(l.active, 0);
    for (const auto& e : enemies) ASSERT_EQ(e.state, EnemyFree);
    for (const auto& e : effects) ASSERT_EQ(e.active, 0);
    for (const auto& p : particles) ASSERT_EQ(p.active, 0);
    for (const auto& b : bursts) ASSERT_EQ(b.active, 0);
    for (const auto& s : backdropSprites) ASSERT_EQ(s.active, 0);
    EXPECT_EQ(stageObjectCount, 0);
    EXPECT_EQ(lightCount, 0);
    // Old data stays in the freed slots; only the active fields change.
    EXPECT_EQ(stageObjects[0].code, 1);
    // Lives, mode coins, the chosen character and the elapsed minutes carry over the reset.
    EXPECT_EQ(player.lives, 2);
    EXPECT_EQ(player.modeCoins, 77);
    EXPECT_EQ(player.character, Lusk);
    EXPECT_EQ(elapsedMinutes, 7);
    // The values of the attempt go back to their start: counts 0, state Normal, standing on
    // nothing, idle 1, camera at the origin, pause and repeat toggle off, play frame 0.
    EXPECT_EQ(player.coinsTaken, 0);
    EXPECT_EQ(player.keysTaken, 0);
    EXPECT_EQ(player.state, Normal);
    EXPECT_EQ(player.standingOn, NO_OBJECT);
    EXPECT_EQ(player.idle, 1);
    EXPECT_EQ(camera.x, 0);
    EXPECT_EQ(camera.y, 0);
    EXPECT_EQ(paused, 0);
    EXPECT_EQ(keysNeeded, 0);
    EXPECT_EQ(coinsInStage, 0);
    EXPECT_EQ(repeatToggle, 0);
    EXPECT_EQ(playFrame, 0);
    // The stage number, time, size type, darkness, world and extra-stage values are the same as
    // before the call.
    EXPECT_EQ(stageNumber, 23);
    EXPECT_EQ(timeLeft, 17);
    EXPECT_EQ(timeLimit, 200);
    EXPECT_EQ(sizeType, 4);
    EXPECT_EQ(darkness, 2);
    EXPECT_EQ(stageWorld, 3);
    EXPECT_EQ(extraStagePlay, 1);
    EXPECT_EQ(extraStageId, 104);
}

// Each case writes all eight map entries, sets every flag to 1, makes one MapPadButtons call with
// the pad bits and checks all eight flags.
TEST_F(Records, MapPadButtonsFollowsTheButtonMap) {
    // map[k] is the action number for button k+1, and flags[a] is the expected flag of action a+1;
    // in the last case button 1 maps to 8 and button 8 to 1, so flags 0 and 7 are set.
    struct Case {
        std::int32_t map[8];
        std::uint32_t bits;
        std::uint8_t flags[8];
    };
    const Case cases[] = {
        // default map: button k sets action k
        {{1, 2, 3, 4, 5, 6, 7, 8}, PAD_BUTTON1 | PAD_BUTTON4, {1, 0, 0, 1, 0, 0, 0, 0}},
        // two buttons on one action: either sets it
        {{1, 1, 3, 4, 5, 6, 7, 8}, PAD_BUTTON2, {1, 0, 0, 0, 0, 0, 0, 0}},
        // entries of 0 and above 8 leave their buttons dead
        {{0, 9, 3, 4, 5, 6, 7, 8}, PAD_BUTTON1 | PAD_BUTTON2, {0, 0, 0, 0, 0, 0, 0, 0}},
        // directions never set actions
        {{1, 2, 3, 4, 5, 6, 7, 8}, PAD_LEFT | PAD_UP | PAD_DOWN | PAD_RIGHT, {0, 0, 0, 0, 0, 0, 0, 0}},
        // actions 5..8 can be reached
        {{8, 2, 3, 4, 5, 6, 7, 1}, PAD_BUTTON1 | PAD_BUTTON8, {1, 0, 0, 0, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        // buttonMap is shared, so each case overwrites every entry rather than inherit the last
        // case's map.
        for (int k = 0; k < 8; ++k) buttonMap[k] = c.map[k];
        for (auto& f : actionFlags) f = 1;  // stale flags must be cleared
        MapPadButtons(c.bits);
        // The bits and flag index go into the message because all cases share one loop.
        for (int a = 0; a < 8; ++a) EXPECT_EQ(actionFlags[a], c.flags[a]) << "bits " << c.bits << " flag " << a;
    }
}

// Frames (from 1) on which a held direction acts.
std::vector<int> ActingFrames(bool halfRate, int frames) {
    // The key is released first, so each run starts as a fresh press and frame 1 acts.
    ReleaseMenuInput();
    std::vector<int> acting;
    for (int f = 1; f <= frames; ++f) {
        // Each call stands for one frame with the direction held.
        if (halfRate ? KeyRepeatActsHalfRate() : KeyRepeatActs()) acting.push_back(f);
    }
    return acting;
}

TEST_F(Records, KeyRepeatActsOnceThenAfterTwentyFrames) {
    // Full rate acts on frame 1, is silent on frames 2 to 20, then acts on every frame from 21;
    // half rate acts on frame 1, then on every second frame from 22.
    EXPECT_EQ(ActingFrames(false, 24), (std::vector<int>{1, 21, 22, 23, 24}));
    EXPECT_EQ(ActingFrames(true, 27), (std::vector<int>{1, 22, 24, 26}));
}

// One row gives the records set before a single AdvancePlayClock call and the values expected
// after it.
struct ClockCase {
    const char* name;
    int gameStateValue;
    int initialised;
    int playerState;
    int pausedValue;
    int timeBefore;
    int playFrameBefore;
    // expected after one step
    int timeAfter;
    int secondsAfter;
    int playerStateAfter;
    int playFrameAfter;
};

// Going by the rows, a step on play frame 59 wraps the frame to 0 and takes one second off
// timeLeft while adding one to elapsedSeconds; pause, dying and the goal still wrap the frame but
// lose that second.
TEST_F(Records, PlayClockTicksEverySixtiethFrame) {
    const ClockCase cases[] = {
        {"mid second", CampaignPlay, 1, Normal, 0, 50, 10, 50, 0, Normal, 11},
        {"tick", CampaignPlay, 1, Normal, 0, 50, 59, 49, 1, Normal, 0},
        {"tick while attacking", SingleStagePlay, 1, Attacking, 0, 50, 59, 49, 1, Attacking, 0},
        {"tick lost while paused", CampaignPlay, 1, Normal, 1, 50, 59, 50, 0, Normal, 0},
        {"tick lost while dying", CampaignPlay, 1, Dying, 0, 50, 59, 50, 0, Dying, 0},
        {"tick lost at the goal", CampaignPlay, 1, GoalReached, 0, 50, 59, 50, 0, GoalReached, 0},
        {"last second: no elapsed time kept back", CampaignPlay, 1, Normal, 0, 1, 59, 0, 1, Normal, 0},
        {"time already out: death, not counted", CampaignPlay, 1, Normal, 0, 0, 59, 0, 0, Dying, 0},
        {"play frame not yet set up", CampaignPlay, 0, Normal, 0, 50, 59, 50, 0, Normal, 59},
        {"not a play state", Title, 1, Normal, 0, 50, 59, 50, 0, Normal, 59},
    };
    for (const ClockCase& c : cases) {
        gameState = c.gameStateValue;
        stateInitialised = c.initialised;
        player.state = c.playerState;
        // fadeCounter starts at 9, so the check below can show that a death caused by the step
        // sets it to 0.
        player.fadeCounter = 9;
        paused = static_cast<std::uint8_t>(c.pausedValue);
        timeLeft = static_cast<std::int16_t>(c.timeBefore);
        playFrame = c.playFrameBefore;
        // Elapsed time starts at zero, so secondsAfter is what this one step added.
        elapsedHours = elapsedMinutes = elapsedSeconds = 0;
        AdvancePlayClock();
        EXPECT_EQ(timeLeft, c.timeAfter) << c.name;
        EXPECT_EQ(elapsedSeconds, c.secondsAfter) << c.name;
        EXPECT_EQ(player.state, c.playerStateAfter) << c.name;
        EXPECT_EQ(playFrame, c.playFrameAfter) << c.name;
        // Only the row where the step itself kills the player checks fadeCounter; the row that
        // starts Dying makes no claim about it.
        if (c.playerStateAfter == Dying && c.playerState != Dying) {
            EXPECT_EQ(player.fadeCounter, 0) << c.name;
        }
    }
}

// One tick at 120:59:59 sets seconds and minutes to 0 and carries into hours, which go on from 120
// to 121.
TEST_F(Records, ElapsedTimeCarriesIntoMinutesAndUnboundedHours) {
    gameState = CampaignPlay;
    stateInitialised = 1;
    player.state = Normal;
    paused = 0;
    // A large timeLeft keeps this tick from running the time out.
    timeLeft = 999;
    elapsedHours = 120;
    elapsedMinutes = 59;
    elapsedSeconds = 59;
    playFrame = 59;
    AdvancePlayClock();
    EXPECT_EQ(elapsedHours, 121);
    EXPECT_EQ(elapsedMinutes, 0);
    EXPECT_EQ(elapsedSeconds, 0);
}

// With time already 0 the wrap frame kills the player, and the log must hold exactly one play of
// the kill sound.
TEST_F(Records, TimeOverPlaysTheKillSound) {
    gameState = CampaignPlay;
    stateInitialised = 1;
    player.state = Normal;
    timeLeft = 0;
    playFrame = 59;
    // The log is cleared so sounds from Start are not counted.
    game.ClearLog();
    AdvancePlayClock();
    EXPECT_EQ(game.Sounds("se/09.wav"), 1);
}

// One captured digit draw: its screen x, its source position and width in the digit image, and its
// tint.
struct DigitDraw {
    int x;
    int srcX;
    int srcY;
    int w;
    int tintR, tintG, tintB;
};

// The number is drawn at y 100, and only DrawImageRegion events are kept, each checked for y 100,
// transparency on and no mirroring.
std::vector<DigitDraw> DrawnDigits(TestGame& game, int value, int x, int style, int align, int noColour) {
    game.ClearLog();
    DrawNumber(value, x, 100, style, align, noColour);
    std::vector<DigitDraw> digits;
    for (const auto& e : game.Log()) {
        if (e.op != "DrawImageRegion") continue;
        EXPECT_EQ(e.y, 100);
        EXPECT_EQ(e.transparent, 1);
        EXPECT_EQ(e.mirror, 0);
        digits.push_back({e.x, e.srcX, e.srcY, e.w, e.tintR, e.tintG, e.tintB});
    }
    return digits;
}

// Normal digits are 9 wide, sit 10 apart and come from srcX 9·d in row 11·style; small digits are
// 6 wide, sit 7 apart and come from srcX 209+6·d at y 104.
TEST_F(Records, DrawNumberAlignsAndDropsLeadingZeros) {
    struct Case {
        int value, x, style, align;
        std::vector<int> xs;
        std::vector<int> digits;
    };
    const Case cases[] = {
        {0, 100, 0, AlignLeft, {100}, {0}},
        {10, 100, 0, AlignLeft, {100, 110}, {1, 0}},
        {305, 795, 0, AlignRight, {765, 775, 785}, {3, 0, 5}},  // covers 765..793
        {305, 400, 0, AlignCentre, {385, 395, 405}, {3, 0, 5}},
        {999999, 0, 0, AlignLeft, {0, 10, 20, 30, 40, 50}, {9, 9, 9, 9, 9, 9}},
        {1000000, 100, 0, AlignLeft, {}, {}},
        {7, 300, 0, 5, {0}, {7}},  // an unknown alignment draws from x 0
        {123, 100, SMALL_DIGITS, AlignLeft, {100, 107, 114}, {1, 2, 3}},
        {123, 100, SMALL_DIGITS, AlignCentre, {90, 97, 104}, {1, 2, 3}},  // half of 21 rounds toward zero
        {123, 100, SMALL_DIGITS, AlignRight, {79, 86, 93}, {1, 2, 3}},
    };
    // timeLeft 100 keeps the low-time tint, which starts below 10, out of these cases.
    timeLeft = 100;
    for (const Case& c : cases) {
        const auto drawn = DrawnDigits(game, c.value, c.x, c.style, c.align, 0);
        // The size is asserted first so the loop never reads past the expected lists.
        ASSERT_EQ(drawn.size(), c.xs.size()) << c.value;
        for (size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_EQ(drawn[i].x, c.xs[i]) << c.value << " digit " << i;
            if (c.style == SMALL_DIGITS) {
                EXPECT_EQ(drawn[i].srcX, 209 + 6 * c.digits[i]);
                EXPECT_EQ(drawn[i].srcY, 104);
                EXPECT_EQ(drawn[i].w, 6);
            } else {
                EXPECT_EQ(drawn[i].srcX, 9 * c.digits[i]);
                EXPECT_EQ(drawn[i].srcY, 11 * c.style);
                EXPECT_EQ(drawn[i].w, 9);
            }
        }
    }
}

// The number is always 480; only timeLeft, the style and noColour change, so the tint follows the
// time and not the number drawn.
TEST_F(Records, DrawNumberWarnsOfLowTimeWhateverTheNumber) {
    struct Case {
        int time, style, noColour;
        int r, g, b;
    };
    const Case cases[] = {
        {3, 0, 0, 255, 32, 32},     // red below 5
        {4, 0, 0, 255, 32, 32},
        {5, 0, 0, 255, 96, 0},      // orange 5..9
        {9, 0, 0, 255, 96, 0},
        {10, 0, 0, 255, 255, 255},  // no tint from 10 on
        {3, 0, 1, 255, 255, 255},   // suppressed
        {3, SMALL_DIGITS, 0, 255, 255, 255},  // the small strip is never tinted
    };
    for (const Case& c : cases) {
        timeLeft = static_cast<std::int16_t>(c.time);
        const auto drawn = DrawnDigits(game, 480, 10, c.style, AlignLeft, c.noColour);
        ASSERT_EQ(drawn.size(), 3u);
        for (const auto& d : drawn) {
            EXPECT_EQ(d.tintR, c.r) << "time " << c.time << " style " << c.style;
            EXPECT_EQ(d.tintG, c.g) << "time " << c.time << " style " << c.style;
            EXPECT_EQ(d.tintB, c.b) << "time " << c.time << " style " << c.style;
        }
    }
    // The tint is reset after the number.
    timeLeft = 3;
    // A tinted number is drawn with timeLeft 3, then a plain draw of the same digit image must
    // come out with green 255, so DrawNumber does not leave its tint behind.
    DrawNumber(5, 0, 0, 0, AlignLeft, 0);
    game.ClearLog();
    DrawImageRegion(0, 0, 0, 0, 9, 11, imageHandles.num, 1, 0);
    ASSERT_FALSE(game.Log().empty());
    EXPECT_EQ(game.Log().back().tintG, 255);
}

TEST_F(Records, WorldPicturesFollowTheStageNumber) {
    // Mode 2 loads only where a stage opens a world.
    stageNumber = 12;
    LoadWorldGraphics(2);
    // Both handles stay 0 after the call, so stage 12 loaded nothing.
    EXPECT_EQ(tileSet[0], 0);
    EXPECT_EQ(imageHandles.backgroundA, 0);
    // Stage 11 does open a world in mode 2, so real handles appear.
    stageNumber = 11;
    LoadWorldGraphics(2);
    EXPECT_GT(tileSet[0], 0);
    EXPECT_GT(imageHandles.backgroundA, 0);

    // World 4 brings the moon; world 5 leaves it in its slot.
    const int backgroundB = imageHandles.backgroundB;
    stageNumber = 35;
    LoadWorldGraphics(1);
    const int moon = imageHandles.backgroundC;
    EXPECT_GT(moon, 0);
    // Moving to stage 35 also replaces the second backdrop.
    EXPECT_NE(imageHandles.backgroundB, backgroundB);
    stageNumber = 45;
    LoadWorldGraphics(1);
    EXPECT_EQ(imageHandles.backgroundC, moon);

    // Above stage 50 lies world 6.
    const int backgroundA = imageHandles.backgroundA;
    const int tile = tileSet[0];
    stageNumber = 60;
    LoadWorldGraphics(1);
    EXPECT_NE(imageHandles.backgroundA, backgroundA);
    EXPECT_NE(tileSet[0], tile);
    // The world 6 backdrop and tiles change, but the third backdrop slot keeps the same handle.
    EXPECT_EQ(imageHandles.backgroundC, moon);
}

// Numbers 1 to 14 and 16 to 19 go to slot number−1, numbers 20 to 37 go to the slot of the same
// number, and 15, 0 and 38 have no slot; slots 14 and 19 are left empty.
TEST_F(Records, SoundSlotsSkipTheMissingNumbers) {
    const struct {
        int number, slot;
    } cases[] = {{1, 0}, {14, 13}, {15, -1}, {16, 15}, {19, 18}, {20, 20}, {37, 37}, {0, -1}, {38, -1}};
    for (const auto& c : cases) EXPECT_EQ(SoundSlot(c.number), c.slot) << c.number;
    EXPECT_EQ(soundHandles[14], 0);  // the two empty slots hold nothing
    EXPECT_EQ(soundHandles[19], 0);
}

}  // namespace
