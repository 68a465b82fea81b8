// The story ending, the character ending with its ranking and the staff
// roll, from stage 50's clear back to the title.
#include <gtest/gtest.h>

#include <array>

#include "core/assets.h"
#include "core/stage_end.h"
#include "screens/character_ending.h"
#include "tests/screens/screen_game.h"

namespace {

// Stage 50 of the story (character 0) or of a character mode, just cleared.
void ClearStageFifty(int character) {
    player.character = character;
    player.lives = 3;
    stageNumber = 50;
    gameState = CampaignPlay;
    // StageClearBookkeeping reads the character, lives and stage number set just above, so they
    // must be in place before the call; the tests show it going to the story ending for Norvek and
    // to the character ending for the others.
    StageClearBookkeeping();
}

// Result of one run of the staff roll: the last credit picture seen and how many frames the roll
// lasted.
struct StaffRollRun {
    int lastCredit = -1;  // the credit picture shown when the roll waits
    int frames = 0;
};

// Steps the staff roll to its end, holding the given bits.
StaffRollRun RunStaffRoll(ScreenGame& s, int bits) {
    StaffRollRun run;
    // The 6000-frame cap makes a roll that never ends fail the test instead of hanging it.
    while (gameState == StaffRollState && run.frames < 6000) {
        // The log is cleared every frame, so Drawn sees only this frame's draws and lastCredit
        // follows the picture currently on screen.
        s.game.ClearLog();
        s.game.Step(bits);
        ++run.frames;
        if (phase >= 2) {
            // Credit pictures are taken 100 pixels apart in the sheet, so srcY 900 gives credit 9;
            // each later draw overwrites the value, leaving the one still shown when the roll
            // ends.
            for (const auto& e : s.Drawn("gsx/staff_roll.png")) run.lastCredit = e.srcY / 100;
        }
    }
    return run;
}

TEST(StoryEnding, FromStageFiftyThroughTheStaffRollToTheTitle) {
    ScreenGame s(Progress(StageCleared));
    ClearStageFifty(Norvek);
    ASSERT_EQ(gameState, StoryEndingState);
    // The cleared flag is already in the file after the bookkeeping, before any frame has been
    // stepped.
    EXPECT_EQ(s.game.ReadFile("data.dat")[GAME_CLEARED_OFFSET], 1);

    int frames = 0, walkSounds = 0, endMusic = 0, maxPage = 0, moonDrawn = 0;
    while (gameState == StoryEndingState && frames < 6000) {
        s.game.ClearLog();
        // Decide tapped every fourth frame turns the pages as they settle.
        s.game.Step(frames % 4 == 0 ? DECIDE : 0);
        ++frames;
        walkSounds += s.Sounds("se/30.wav");
        endMusic += s.Count("PlayMusicFile", "bgm/end.wav");
        // Counted on every frame and compared with frames below, so the moon must be drawn on each
        // frame of the ending.
        moonDrawn += s.DrawnAt("bsx/moon.png", 400, 30, 0, 0) ? 1 : 0;
        // Only the page phase (4 and on) is tracked; cursor holds the page, and the highest one
        // reached should be 20.
        if (phase >= 4 && cursor > maxPage) maxPage = cursor;
    }
    EXPECT_EQ(gameState, StaffRollState);
    EXPECT_EQ(walkSounds, 1);
    EXPECT_EQ(endMusic, 1);
    EXPECT_EQ(maxPage, 20);
    EXPECT_EQ(moonDrawn, frames);
    // Seven phases: 151 + 301 + 121 frames, the pages, 121 and 128 frames.
    EXPECT_GT(frames, 151 + 301 + 121 + 121 + 128);

    const StaffRollRun roll = RunStaffRoll(s, 0);
    EXPECT_EQ(gameState, TitleMusic);
    EXPECT_EQ(roll.lastCredit, 9);  // some stage lacks its coins
    EXPECT_EQ(cursorColumn, 1);
    // A single step from TitleMusic reaches the title.
    s.game.Step();
    EXPECT_EQ(gameState, Title);
}

TEST(StoryEnding, DecideDuringAFadeIsUsedUp) {
    ScreenGame s;
    ClearStageFifty(Norvek);
    s.game.Step();
    // Forcing phase 3 with a set timeLeft skips the opening phases, so the next step enters the
    // page phase.
    phase = 3;
    timeLeft = 120;
    s.game.Step();  // page 0 starts fading in
    ASSERT_EQ(phase, 4);
    s.game.Step(DECIDE);  // during the fade: nothing, and the press is used up
    // Decide is held for 20 more frames, but a held button is not a new press, so page 0 never
    // starts turning.
    s.game.Step(DECIDE, 20);
    EXPECT_EQ(endingPageState, 0);
    EXPECT_EQ(cursor, 0);
    // Decide is released first, so the next press counts as fresh and starts the turn
    // (endingPageState 1).
    s.game.Step(0);
    s.game.Step(DECIDE);
    EXPECT_EQ(endingPageState, 1);
    s.game.Step(0);
    s.game.Step(DECIDE);  // a second press during the turn skips nothing
    s.game.Step(0, 30);
    // After the turn, cursor is 1 and not 2, so the press made during the turn was dropped.
    EXPECT_EQ(cursor, 1);
    EXPECT_EQ(phase, 4);
}

TEST(StaffRoll, LastCreditTellsHowTheGameWasFinished) {
    struct Case {
        const char* name;
        int storyStatus, character, credit;
    };
    const Case cases[] = {
        {"story, coins missing", StageCleared, Norvek, 9},
        {"story, every coin", AllCoinsCleared, Norvek, 10},
        {"character mode", StageCleared, Lusk, 11},
        {"character mode, every coin", AllCoinsCleared, Talsi, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenGame s(Progress(c.storyStatus));
        player.character = c.character;
        gameState = StaffRollState;
        // gameState is set directly, and this is cleared so the roll begins as if newly entered.
        stateInitialised = 0;
        const StaffRollRun roll = RunStaffRoll(s, 0);
        EXPECT_EQ(roll.lastCredit, c.credit);
        EXPECT_EQ(gameState, TitleMusic);
    }
}

TEST(StaffRoll, FadesInFromBlackAndOutToWhite) {
    ScreenGame s(Progress(), {}, GameSetup{});
    gameState = StaffRollState;
    stateInitialised = 0;
    s.game.Step();
    const auto channels = [](std::uint32_t rgba) {
        // The top three bytes are taken as red, green and blue: 0xFF804000 gives {255, 128, 64},
        // and the lowest byte is ignored.
        return std::array<int, 3>{int(rgba >> 24), int(rgba >> 16 & 255), int(rgba >> 8 & 255)};
    };
    for (int c : channels(s.game.Pixel(400, 300))) EXPECT_LT(c, 16);
    // Decide is held so that the roll runs to its late part, where sceneCounterA passes 250 in
    // phase 3.
    ASSERT_TRUE(s.game.StepUntil([] { return phase == 3 && sceneCounterA > 250; }, DECIDE, 6000));
    for (int c : channels(s.game.Pixel(400, 300))) EXPECT_GT(c, 240);
    for (int c : channels(s.game.Pixel(10, 590))) EXPECT_GT(c, 240);
}

TEST(StaffRoll, DecideHeldToTheEndDoesNotStartAStory) {
    ScreenGame s;
    gameState = StaffRollState;
    stateInitialised = 0;
    const StaffRollRun roll = RunStaffRoll(s, DECIDE);
    ASSERT_EQ(gameState, TitleMusic);
    // Decide cannot shorten the credits, only the wait after them.
    EXPECT_GT(roll.frames, 401 + 9 * 301 + 250);
    // Decide, still held, carries over into the title without starting anything; only the fresh
    // press after the release leaves the title.
    s.game.Step(DECIDE, 10);
    EXPECT_EQ(gameState, Title);
    s.game.Step(0);
    s.game.Step(DECIDE);
    EXPECT_NE(gameState, Title);  // a fresh press starts the story
}

// ---- character ending and ranking -------------------------------------------------------

struct Entry {
    // Mirrors RankingEntry's fields as ints so that cases can be written as literals.
    int character, hours, minutes, seconds;
};
// The 99s fill a place with no time; the cases show ZERO places coming back as EMPTY after an
// insertion.
constexpr Entry EMPTY = {99, 99, 99, 99};
constexpr Entry ZERO = {0, 0, 0, 0};

bool operator==(const RankingEntry& a, const Entry& b) {
    return a.character == b.character && a.hours == b.hours && a.minutes == b.minutes && a.seconds == b.seconds;
}

TEST(Ranking, InsertionKeepsTheBestThreeWithTheirCharacters) {
    struct Case {
        const char* name;
        Entry before[3];
        Entry time;  // character and clear time
        Entry after[3];
    };
    // Characters 1, 2 and 3 cleared in 1, 2 and 3 hours; in the cases, a tie goes below the
    // existing entry, and a time equal to the third is not entered.
    const Entry a = {1, 1, 0, 0}, b = {2, 2, 0, 0}, c = {3, 3, 0, 0};
    const Case cases[] = {
        {"fresh", {ZERO, ZERO, ZERO}, {2, 1, 2, 3}, {{2, 1, 2, 3}, EMPTY, EMPTY}},
        {"tie ranks below", {a, b, c}, {4, 2, 0, 0}, {a, b, {4, 2, 0, 0}}},
        {"equal to the third", {a, b, c}, {4, 3, 0, 0}, {a, b, c}},
        {"slower than the third", {a, b, c}, {4, 5, 0, 0}, {a, b, c}},
        {"faster than all", {a, b, c}, {4, 0, 59, 59}, {{4, 0, 59, 59}, a, b}},
        {"between first and second", {a, b, c}, {4, 1, 30, 0}, {a, {4, 1, 30, 0}, b}},
        {"partly empty, after", {a, ZERO, ZERO}, {2, 2, 0, 0}, {a, b, EMPTY}},
        {"partly empty, before", {a, EMPTY, EMPTY}, {3, 0, 30, 0}, {{3, 0, 30, 0}, a, EMPTY}},
        {"seconds count", {a, b, c}, {4, 1, 0, 1}, {a, {4, 1, 0, 1}, b}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        RankingEntry ranking[RANKING_ENTRIES];
        for (int i = 0; i < RANKING_ENTRIES; ++i) {
            const Entry& e = k.before[i];
            // RankingEntry holds bytes, so each field is narrowed; every value used here, 99
            // included, fits.
            ranking[i] = {static_cast<std::uint8_t>(e.character), static_cast<std::uint8_t>(e.hours),
                          static_cast<std::uint8_t>(e.minutes), static_cast<std::uint8_t>(e.seconds)};
        }
        // The array is changed in place and keeps its three places: an entry pushed below third
        // place is dropped.
        InsertClearTime(ranking, k.time.character, k.time.hours, k.time.minutes, k.time.seconds);
        for (int i = 0; i < RANKING_ENTRIES; ++i) {
            EXPECT_TRUE(ranking[i] == k.after[i])
                << "place " << i + 1 << ": " << int(ranking[i].character) << " " << int(ranking[i].hours) << ":"
                << int(ranking[i].minutes) << ":" << int(ranking[i].seconds);
        }
    }
}

TEST(CharacterEnding, EntersTheTimeShowsTheEndingAndGoesToTheStaffRoll) {
    struct Case {
        int character;
        const char* picture;
        int music;
    };
    const Case cases[] = {{Dimeta, "gsx/omake.png", 1}, {Talsi, "gsx/end_tals.png", 1},
                          {Lusk, "gsx/end_lusk.png", 1}, {Pellin, "gsx/end_pellin.png", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.character);
        ScreenGame s(Progress(AllCoinsCleared));
        elapsedHours = 12;
        elapsedMinutes = 5;
        elapsedSeconds = 7;
        ClearStageFifty(c.character);
        ASSERT_EQ(gameState, CharacterEndingState);
        s.game.ClearLog();
        s.game.Step();
        const Bytes saved = s.game.ReadFile("data.dat");
        ASSERT_EQ(saved.size(), 150u);
        const Bytes expected = {static_cast<std::uint8_t>(c.character), 12, 5, 7, 99, 99, 99, 99, 99, 99, 99, 99};
        // First place gets character, 12, 5, 7, and the two other places are written as 99s.
        EXPECT_EQ(Bytes(saved.begin() + RANKING_OFFSET, saved.begin() + RANKING_OFFSET + 12), expected);
        EXPECT_EQ(s.Count("PlayMusicFile", "bgm/end.wav"), c.music);
        EXPECT_FALSE(s.Drawn(c.picture).empty());

        // Results after the fade; Decide counts only after 150 frames.
        s.game.Step(0, 90);
        ASSERT_EQ(phase, 2);
        s.game.ClearLog();
        s.game.Step(DECIDE);
        // 12:05:07 with the hours' tens digit, and the first place's icon.
        EXPECT_TRUE(s.DrawnAt("gsx/cursor.png", 390, 50, 168 + 14, 537));
        // Digits are 14 pixels wide on the strip starting at 168, so the seconds' units digit 7
        // comes from 168 + 98 = 266.
        EXPECT_TRUE(s.DrawnAt("gsx/cursor.png", 510, 50, 168 + 14 * 7, 537));
        EXPECT_TRUE(s.DrawnAt("gsx/cursor.png", 570, 500, 14, 537));
        const int iconY[5] = {0, 262, 299, 373, 410};
        // The icon comes from iconY, indexed by character; its y is 493, or 490 from Lusk on, and
        // 489 for Pellin.
        EXPECT_TRUE(s.DrawnAt("gsx/cursor.png", 720, c.character >= Lusk ? 500 - 10 - (c.character == Pellin) : 493,
                              710, iconY[c.character]));
        EXPECT_TRUE(s.DrawnAt("gsx/cursor.png", 720, 527 - 7, 710, 336));  // empty place
        // A held Decide counts here: 141 frames of it leave phase 2 unchanged, and 20 more pass
        // the 150-frame mark.
        s.game.Step(DECIDE, 140);
        EXPECT_EQ(phase, 2);
        s.game.Step(DECIDE, 20);
        EXPECT_EQ(phase, 3);
        EXPECT_TRUE(s.game.StepUntil([] { return gameState != CharacterEndingState; }, 0, 200));
        EXPECT_EQ(gameState, StaffRollState);
    }
}

TEST(CharacterEnding, ASlowerTimeLeavesTheRankingButRewritesTheFile) {
    Bytes data = Progress(AllCoinsCleared);
    const Bytes ranking = {1, 1, 0, 0, 2, 2, 0, 0, 3, 3, 0, 0};
    std::copy(ranking.begin(), ranking.end(), data.begin() + RANKING_OFFSET);
    ScreenGame s(data);
    // Filling the file with 7s shows that the bytes checked below come from the record in memory,
    // not from what the file held.
    s.game.WriteFile("data.dat", Bytes(150, 7));  // the ending writes the live record back
    elapsedHours = 3;
    ClearStageFifty(Pellin);
    s.game.Step();
    const Bytes saved = s.game.ReadFile("data.dat");
    // The 3-hour time is not faster than the third place's 3 hours, so the ranking is unchanged.
    EXPECT_EQ(Bytes(saved.begin() + RANKING_OFFSET, saved.begin() + RANKING_OFFSET + 12), ranking);
}

}  // namespace
