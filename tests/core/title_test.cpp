// The title screen: its items, the start-stage selector and the way into
// the story, run on the real game.
#include <gtest/gtest.h>

#include <vector>

#include "core/assets.h"
#include "core/records.h"
#include "platform/platform.h"
#include "tests/support/game_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
// The pad bit that confirms an item; tests OR it with directions to check which input a frame
// obeys.
const int DECIDE = PAD_BUTTON1;

// A game started with the given story statuses, standing on the title.
class TitleGame : public GameOnTitle {
public:
    // The statuses become the progress file handed to GameOnTitle, and the log flag is the third
    // field of GameSetup; an empty list gives a fresh record with no stage cleared.
    explicit TitleGame(const std::vector<int>& statuses = {}, bool log = true)
        : GameOnTitle(GameSetup{{}, {}, log}, ProgressFile(statuses)) {}
    // Forwards to Sounds so a test can count the plays of one sound file; tests clear the log
    // before the frames they count.
    int SoundsPlayed(const char* file) const { return Sounds(file); }
};

// Builds the 50 story statuses with the first `last` set to `status` and the rest 0;
// ClearedUpTo(4) gives stages 1 to 4 status 1 and stages 5 to 50 status 0.
std::vector<int> ClearedUpTo(int last, int status = 1) {
    std::vector<int> s(50, 0);
    for (int i = 0; i < last; ++i) s[i] = status;
    return s;
}

// With no stage cleared, neither Right nor Left can leave stage 1, but Right still plays its
// sound.
TEST(TitleSelector, StaysOnStageOneOnAFreshRecord) {
    TitleGame t;
    t.game.ClearLog();
    t.Tap(PAD_RIGHT);
    EXPECT_EQ(cursorColumn, 1);
    EXPECT_EQ(t.SoundsPlayed("se/25.wav"), 1);  // the sound plays anyway
    t.Tap(PAD_LEFT);
    EXPECT_EQ(cursorColumn, 1);
}

// Six Right taps from 1 stop at 5, the first stage not cleared, and Left then goes back to 4.
TEST(TitleSelector, ReachesTheFirstStageNotCleared) {
    TitleGame t(ClearedUpTo(4));
    for (int i = 0; i < 6; ++i) t.Tap(PAD_RIGHT);
    EXPECT_EQ(cursorColumn, 5);
    t.Tap(PAD_LEFT);
    EXPECT_EQ(cursorColumn, 4);
}

// With only stage 50 cleared, Left from 1 wraps to 50 and Right from 50 wraps to 1; a record with
// every stage cleared wraps the same way.
TEST(TitleSelector, WrapsAroundWhereStageFiftyIsCleared) {
    std::vector<int> onlyLast(50, 0);
    onlyLast[49] = 1;
    TitleGame t(onlyLast);
    t.Tap(PAD_LEFT);
    EXPECT_EQ(cursorColumn, 50);
    t.Tap(PAD_RIGHT);  // stage 50 is cleared: on to 1
    EXPECT_EQ(cursorColumn, 1);

    TitleGame all(ClearedUpTo(50));
    all.Tap(PAD_LEFT);
    EXPECT_EQ(cursorColumn, 50);
    all.Tap(PAD_RIGHT);
    EXPECT_EQ(cursorColumn, 1);
}

// The first frame of the hold moves 1 to 2, frames 2 to 20 stay at 2, and from frame 21 each frame
// moves one more, so frame 24 (index 23) is at 6.
TEST(TitleSelector, HoldingRightRepeatsAfterTwentyFrames) {
    TitleGame t(ClearedUpTo(49));
    std::vector<int> columns;
    for (int i = 0; i < 24; ++i) {
        t.game.Step(PAD_RIGHT);
        columns.push_back(cursorColumn);
    }
    EXPECT_EQ(columns[0], 2);
    EXPECT_EQ(columns[19], 2);
    EXPECT_EQ(columns[20], 3);
    EXPECT_EQ(columns[21], 4);
    EXPECT_EQ(columns[23], 6);
}

TEST(TitleSelector, DirectionsOnTheStoryItemBlockTheOtherInputs) {
    TitleGame t(ClearedUpTo(10));
    // Five frames of Right, Down and Decide on item 0: the cursor stays on 0, the state stays
    // Title, and the column moves once to 2 because the repeat starts only after twenty frames.
    t.game.Step(PAD_RIGHT | PAD_DOWN | DECIDE, 5);
    EXPECT_EQ(cursor, 0);
    EXPECT_EQ(gameState, Title);
    EXPECT_EQ(cursorColumn, 2);
    // Left or Right on another item falls through to the others.
    t.game.Step(0);
    t.Tap(PAD_DOWN);
    EXPECT_EQ(cursor, 1);
    // On item 1 Left is not taken by the selector, so Down moves to item 2 and the column stays 2.
    t.game.Step(PAD_LEFT | PAD_DOWN);
    EXPECT_EQ(cursor, 2);
    EXPECT_EQ(cursorColumn, 2);
}

TEST(TitleSelector, ASelectorLeftAtZeroNeverReadsOutsideTheRecord) {
    TitleGame t(ClearedUpTo(50));
    // A screen returns to the title with the selector at 0; Left on that
    // first frame takes it below 1 before the title puts 0 back to 1.
    cursorColumn = 0;
    // Left on the first frame with the selector at 0; the release and later taps drive the
    // selector's checks of the record, and the test asks only that the game is still on the title.
    t.game.Step(PAD_LEFT);
    t.game.Step(0);
    for (int i = 0; i < 3; ++i) t.Tap(PAD_RIGHT);
    t.Tap(PAD_LEFT);
    EXPECT_EQ(gameState, Title);
}

// Up on item 0 neither moves nor plays se/23; eight Down taps from item 1 stop at item 5, the
// last.
TEST(TitleItems, UpAndDownMoveOncePerPressWithinTheList) {
    TitleGame t;
    t.game.ClearLog();
    t.Tap(PAD_UP);
    EXPECT_EQ(cursor, 0);
    EXPECT_EQ(t.SoundsPlayed("se/23.wav"), 0);
    t.game.Step(PAD_DOWN, 30);  // held: one step
    EXPECT_EQ(cursor, 1);
    EXPECT_EQ(t.SoundsPlayed("se/23.wav"), 1);
    int live = 0;
    for (const auto& b : bursts) live += b.active;
    EXPECT_EQ(live, 3);  // the sparkles of the new item
    t.game.Step(0);
    for (int i = 0; i < 8; ++i) t.Tap(PAD_DOWN);
    EXPECT_EQ(cursor, 5);
}

// Deciding on item 0 starts the story: column 1 goes to Opening and other columns to StageIntro,
// the stage number is the column, and the selector goes back to 1.
TEST(TitleItems, TheStoryStartsAtTheChosenStage) {
    const struct {
        int column;
        int state;
    } cases[] = {{1, Opening}, {3, StageIntro}, {25, StageIntro}};
    for (const auto& c : cases) {
        TitleGame t(ClearedUpTo(49));
        // Column c needs c - 1 Right taps from 1, all reachable because 49 stages are cleared.
        for (int i = 1; i < c.column; ++i) t.Tap(PAD_RIGHT);
        ASSERT_EQ(cursorColumn, c.column);
        // Lives set to 1 so the expected 5 shows that Decide resets them.
        player.lives = 1;
        t.game.ClearLog();
        t.game.Step(DECIDE);
        EXPECT_EQ(gameState, c.state) << c.column;
        EXPECT_EQ(stateInitialised, 0);
        EXPECT_EQ(stageNumber, c.column);
        EXPECT_EQ(cursorColumn, 1);
        EXPECT_EQ(player.lives, 5);
        EXPECT_EQ(player.character, Norvek);
        EXPECT_EQ(t.SoundsPlayed("se/24.wav"), 1);
        // The world's pictures are loaded at once: world 3 fills backgroundA,
        // world 1 leaves it empty.
        EXPECT_EQ(imageHandles.backgroundA > 0, WorldOfStage(c.column) != 1) << c.column;
        EXPECT_GT(tileSet[0], 0);
        EXPECT_FALSE(IsMusicPlaying());
    }
}

// Item 1 with every status 1 refuses: the title stays, se/22 plays instead of se/24, and the
// minutes, mode coins and user-list flag are zeroed. With every status 2 it opens the character
// select with music.
TEST(TitleItems, TheCharacterModeNeedsEveryCoin) {
    {
        TitleGame t(ClearedUpTo(50, 1));
        t.Tap(PAD_DOWN);
        // Nonzero values, so the refusal can be seen clearing them.
        elapsedMinutes = 3;
        player.modeCoins = 5;
        userListPlay = 1;
        t.game.ClearLog();
        t.game.Step(DECIDE);
        EXPECT_EQ(gameState, Title);
        EXPECT_EQ(t.SoundsPlayed("se/22.wav"), 1);
        EXPECT_EQ(t.SoundsPlayed("se/24.wav"), 0);
        EXPECT_EQ(elapsedMinutes, 0);
        EXPECT_EQ(player.modeCoins, 0);
        EXPECT_EQ(userListPlay, 0);
    }
    {
        TitleGame t(ClearedUpTo(50, 2));  // start-up opens the select from these statuses
        t.Tap(PAD_DOWN);
        t.game.ClearLog();
        t.game.Step(DECIDE);
        EXPECT_EQ(gameState, CharacterSelectState);
        EXPECT_EQ(t.SoundsPlayed("se/24.wav"), 1);
        EXPECT_EQ(cursorColumn, 1);
        EXPECT_TRUE(IsMusicPlaying());
    }
}

// Items 2 to 4 each change state with the cursor put back to 0; only Options marks itself
// initialised, and only the user stage list stops the music.
TEST(TitleItems, TheOtherItemsChangeState) {
    const struct {
        int item;
        int state;
        int initialised;
        bool music;
    } cases[] = {{2, UserStageList, 0, false}, {3, ExtraCollections, 0, true}, {4, Options, 1, true}};
    for (const auto& c : cases) {
        TitleGame t;
        // item Down taps from item 0 reach that item.
        for (int i = 0; i < c.item; ++i) t.Tap(PAD_DOWN);
        t.game.Step(DECIDE);
        EXPECT_EQ(gameState, c.state) << c.item;
        EXPECT_EQ(stateInitialised, c.initialised) << c.item;
        EXPECT_EQ(cursor, 0) << c.item;
        EXPECT_EQ(IsMusicPlaying(), c.music) << c.item;
    }
}

// Deciding on item 5 makes Step return 1 and still present that frame; the next Step ends the game
// without presenting again.
TEST(TitleItems, QuitFinishesTheFrameThenEnds) {
    TitleGame t;
    for (int i = 0; i < 5; ++i) t.Tap(PAD_DOWN);
    // Present count before Decide, so only the frames after it are counted.
    const int presented = HeadlessPresentCount();
    EXPECT_EQ(t.game.Step(DECIDE), 1);
    EXPECT_EQ(HeadlessPresentCount(), presented + 1);
    EXPECT_FALSE(t.game.Ended());
    t.game.Step();
    EXPECT_TRUE(t.game.Ended());
    EXPECT_EQ(HeadlessPresentCount(), presented + 1);
}

// Stage 2 has status 2 and stages 1 and 3 status 1; the badge, the font1.png region at source
// (289, 282), is drawn only while column 2 is selected.
TEST(TitleScreen, TheBadgeShowsOnlyForAllCoins) {
    std::vector<int> statuses = ClearedUpTo(3);
    statuses[1] = 2;
    TitleGame t(statuses);
    // Steps one frame on a cleared log and looks for that one region draw.
    const auto badgeShown = [&] {
        t.game.ClearLog();
        t.game.Step();
        for (const auto& e : t.game.Log()) {
            if (e.op == "DrawImageRegion" && e.srcX == 289 && e.srcY == 282 && e.path == "gsx/font1.png") return true;
        }
        return false;
    };
    EXPECT_FALSE(badgeShown());
    t.Tap(PAD_RIGHT);
    EXPECT_EQ(cursorColumn, 2);
    EXPECT_TRUE(badgeShown());
    t.Tap(PAD_RIGHT);
    EXPECT_FALSE(badgeShown());
}

// Column 27 is drawn as two digits from source row 551, each 25 wide from source x 376: "2" at x
// 245 from source 426, and "7" at x 265 from source 376 + 175 + 3 = 554.
TEST(TitleScreen, TheStartStageIsDrawnFromTheDigitRow) {
    TitleGame t(ClearedUpTo(49));
    for (int i = 1; i < 27; ++i) t.Tap(PAD_RIGHT);
    ASSERT_EQ(cursorColumn, 27);
    t.Tap(PAD_DOWN);  // plain digits off the story item
    t.game.ClearLog();
    t.game.Step();
    std::vector<std::pair<int, int>> digits;  // (x, source x)
    for (const auto& e : t.game.Log()) {
        if (e.op == "DrawImageRegion" && e.srcY == 551) digits.push_back({e.x, e.srcX});
    }
    ASSERT_EQ(digits.size(), 2u);
    EXPECT_EQ(digits[0], std::make_pair(245, 376 + 25 * 2));
    EXPECT_EQ(digits[1], std::make_pair(265, 376 + 25 * 7 + 3));
}

// On the title's first frame (stateInitialised 0) every enemy is set free, whatever state it held.
TEST(TitleScreen, TheFirstFrameEmptiesThePools) {
    TitleGame t;
    for (auto& e : enemies) e.state = EnemyActive;
    stateInitialised = 0;
    t.game.Step();
    for (const auto& e : enemies) EXPECT_EQ(e.state, EnemyFree);
}

}  // namespace

namespace {

// What one title frame drew: the logo glow passes, and the drifting sprites
// ("gsx/magic.png" and "gsx/magic2.png") with their blending.
struct TitleFrame {
    // glowPasses counts the title2.png draws of the frame; magic and magic2 keep their draw
    // entries in order.
    int glowPasses = 0;
    std::vector<DrawLogEntry> magic, magic2;
};

// Clears the log, steps one frame and sorts its DrawImage entries by picture path.
TitleFrame StepTitleFrame(TitleGame& t) {
    t.game.ClearLog();
    t.game.Step();
    TitleFrame f;
    for (const auto& e : t.game.Log()) {
        if (e.op != "DrawImage") continue;
        if (e.path == "gsx/title2.png") ++f.glowPasses;
        if (e.path == "gsx/magic.png") f.magic.push_back(e);
        if (e.path == "gsx/magic2.png") f.magic2.push_back(e);
    }
    return f;
}

// The logo glow rises from one pass to twenty and falls back, changing every
// second frame; the counter wraps from 39 to 1.
TEST(TitleScreen, TheLogoGlowRisesAndFallsEverySecondFrame) {
    // Pairs of (frame, passes): one pass on frames 1 and 2, two on 3 and 4, twenty on 39 and 40,
    // nineteen on 41, one again on 77 and 79, then two on 81.
    const std::vector<std::pair<int, int>> passesByFrame = {
        {1, 1}, {2, 1}, {3, 2}, {4, 2}, {39, 20}, {40, 20}, {41, 19}, {77, 1}, {79, 1}, {81, 2}};
    TitleGame t({}, true);
    gameState = TitleMusic;  // count the title's frames from its first
    stateInitialised = 0;
    t.game.Step();
    int frame = 0;
    for (const auto& [wanted, passes] : passesByFrame) {
        TitleFrame f;
        // The list ascends, so each pair steps on from the last frame reached and f holds the
        // wanted frame's draws.
        while (frame < wanted) {
            f = StepTitleFrame(t);
            ++frame;
        }
        EXPECT_EQ(f.glowPasses, passes) << "frame " << frame;
    }
}

// Full effects draw each picture 10 times, the first 2 in blend mode 0 and the rest in mode 2 with
// parameter 8; the reduced and minimal levels draw it twice, in mode 2 with parameter 255, and
// frame 5 has one glow pass instead of three.
TEST(TitleScreen, ReducedEffectsDrawEachSpriteOnceAdditive) {
    const struct {
        int level;
        size_t drawsPerPicture;
        int glowPassesOnFrame5;
    } cases[] = {{FullEffects, 10, 3}, {ReducedEffects, 2, 1}, {MinimalEffects, 2, 1}};
    for (const auto& c : cases) {
        TitleGame t({}, true);
        effectsLevel = static_cast<std::uint8_t>(c.level);
        gameState = TitleMusic;
        stateInitialised = 0;
        t.game.Step();
        TitleFrame f;
        for (int i = 0; i < 5; ++i) f = StepTitleFrame(t);
        EXPECT_EQ(f.glowPasses, c.glowPassesOnFrame5) << c.level;
        ASSERT_EQ(f.magic.size(), c.drawsPerPicture) << c.level;
        ASSERT_EQ(f.magic2.size(), c.drawsPerPicture) << c.level;
        for (size_t i = 0; i < f.magic.size(); ++i) {
            // Only the first two full-effect draws use blend mode 0.
            const bool firstPass = c.level == FullEffects && i < 2;
            EXPECT_EQ(f.magic[i].blendMode, firstPass ? 0 : 2) << c.level << " draw " << i;
            if (!firstPass) {
                EXPECT_EQ(f.magic[i].blendParam, c.level == FullEffects ? 8 : 255) << c.level;
            }
            // Each magic2 draw has the same blend mode as the magic draw of the same index.
            EXPECT_EQ(f.magic2[i].blendMode, f.magic[i].blendMode);
        }
    }
}

// Sprite 0 falls left every frame and is placed back once below the screen;
// sprite 2 rises right on every second frame and is placed back above it.
TEST(TitleScreen, TheDriftingSpritesArePlacedBack) {
    TitleGame t({}, true);
    effectsLevel = ReducedEffects;  // one draw a sprite keeps the long run short
    gameState = TitleMusic;
    stateInitialised = 0;
    t.game.Step();
    const auto at = [](const DrawLogEntry& e) { return std::make_pair(e.x, e.y); };
    TitleFrame f = StepTitleFrame(t);
    // On the first frame each picture's second draw is 600 away on both axes: magic at (+600,
    // -600), magic2 at (-600, +600).
    EXPECT_EQ(at(f.magic[0]), std::make_pair(450, 0));
    EXPECT_EQ(at(f.magic[1]), std::make_pair(1050, -600));
    EXPECT_EQ(at(f.magic2[0]), std::make_pair(-500, 0));
    EXPECT_EQ(at(f.magic2[1]), std::make_pair(-1100, 600));
    f = StepTitleFrame(t);  // frame 2: sprite 2 has not moved yet
    EXPECT_EQ(at(f.magic2[0]), std::make_pair(-500, 0));
    f = StepTitleFrame(t);
    // By frame 3 sprite 0 has moved (-1, +1) twice, while sprite 2 has moved (+1, -1) once.
    EXPECT_EQ(at(f.magic[0]), std::make_pair(448, 2));
    EXPECT_EQ(at(f.magic2[0]), std::make_pair(-499, -1));
    // 600 frames of (-1, +1) from (450, 0) leave sprite 0 at (-150, 600) on frame 601; on frame
    // 602 it is put back one step on from its second draw's first position (1050, -600).
    for (int frame = 4; frame <= 601; ++frame) f = StepTitleFrame(t);
    EXPECT_EQ(at(f.magic[0]), std::make_pair(-150, 600));
    f = StepTitleFrame(t);
    EXPECT_EQ(at(f.magic[0]), std::make_pair(1049, -599));
    // On frame 1802 sprite 2 is at (400, -900), 900 steps of (+1, -1) from (-500, 0); on the next
    // frame it is placed back at (-799, 299).
    for (int frame = 603; frame <= 1802; ++frame) f = StepTitleFrame(t);
    EXPECT_EQ(at(f.magic2[0]), std::make_pair(-500 + 900, -900));
    f = StepTitleFrame(t);
    EXPECT_EQ(at(f.magic2[0]), std::make_pair(-799, 299));
}

}  // namespace
