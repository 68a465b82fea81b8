// The character select, stepped from the title, and the first frames of the
// character mode it starts.
#include <gtest/gtest.h>

#include "core/assets.h"
#include "tests/screens/screen_game.h"

namespace {

class SelectGame : public ScreenGame {
public:
    SelectGame() : ScreenGame(Progress(AllCoinsCleared)) {
        ChooseTitleItem(1);
        EXPECT_EQ(gameState, CharacterSelectState);
        game.Step();  // the select's first frame
        EXPECT_EQ(cursorColumn, 0);
        EXPECT_EQ(cursorRow, 0);
        game.ClearLog();
    }
};

TEST(CharacterSelect, StartsACharacterModeFromStageOne) {
    const char* sheets[] = {"gsx/dimeta.png", "gsx/talsi.png", "gsx/lusk.png", "gsx/pellin.png"};
    for (int column = 0; column < 4; ++column) {
        SCOPED_TRACE(column);
        SelectGame s;
        // A clock left from an earlier mode starts again from zero.
        elapsedHours = 3;
        elapsedMinutes = elapsedSeconds = 7;
        extraStagePlay = 1;
        s.Tap(PAD_RIGHT, column);
        EXPECT_EQ(cursorColumn, column);
        s.game.ClearLog();
        s.Tap(DECIDE);
        EXPECT_EQ(player.character, column + 1);
        EXPECT_EQ(player.lives, 9);
        EXPECT_EQ(stageNumber, 1);
        EXPECT_EQ(elapsedHours + elapsedMinutes + elapsedSeconds, 0);
        EXPECT_EQ(extraStagePlay, 0);
        EXPECT_EQ(userListPlay, 0);
        int stops = 0;
        for (const auto& e : s.game.Log()) stops += e.op == "StopMusicFile";
        EXPECT_EQ(stops, 1);
        // The intro card, then play at once: no opening and no talk.
        EXPECT_EQ(gameState, StageIntro);
        s.game.Step();
        EXPECT_FALSE(s.Drawn(sheets[column]).empty());  // the card shows the new character
        EXPECT_TRUE(s.game.StepUntil([] { return gameState != StageIntro; }, 0, 400));
        EXPECT_EQ(gameState, TalkOrPlay);
        s.game.Step();
        EXPECT_EQ(gameState, CampaignPlay);
        s.game.Step(0, 70);
        EXPECT_EQ(gameState, CampaignPlay);
        EXPECT_EQ(elapsedHours, 0);
        EXPECT_EQ(elapsedMinutes, 0);
        EXPECT_GE(elapsedSeconds, 1);
        EXPECT_LE(elapsedSeconds, 2);
    }
}

TEST(CharacterSelect, CursorStopsAtTheEndsAndMovesUnderTheBackButton) {
    SelectGame s;
    s.Tap(PAD_LEFT);
    EXPECT_EQ(cursorColumn, 0);
    EXPECT_EQ(s.Sounds("se/23.wav"), 0);
    s.Tap(PAD_RIGHT, 4);
    EXPECT_EQ(cursorColumn, 3);
    EXPECT_EQ(s.Sounds("se/23.wav"), 3);
    s.Tap(PAD_DOWN);
    EXPECT_EQ(cursorRow, 1);
    s.Tap(PAD_LEFT);  // the hidden column moves
    EXPECT_EQ(cursorColumn, 2);
    s.game.ClearLog();
    s.game.Step();
    // On the back button every character is dimmed and no text is shown.
    int dimmed = 0;
    for (const auto& e : s.Drawn("gsx/title3.png")) dimmed += e.tintR == 128;
    EXPECT_EQ(dimmed, 4);
    EXPECT_TRUE(s.Drawn("gsx/char_name.png").empty());
    s.Tap(PAD_UP);
    s.game.ClearLog();
    s.game.Step();
    dimmed = 0;
    for (const auto& e : s.Drawn("gsx/title3.png")) dimmed += e.tintR == 128;
    EXPECT_EQ(dimmed, 3);
    EXPECT_EQ(s.Drawn("gsx/char_name.png").size(), 2u);
    s.Tap(PAD_LEFT, 2);
    s.game.ClearLog();
    s.game.Step();
    EXPECT_EQ(s.Drawn("gsx/char_name.png").size(), 1u);  // the first character has one line
}

TEST(CharacterSelect, BackButtonReturnsToTheTitlesCharacterItem) {
    SelectGame s;
    s.Tap(PAD_DOWN);
    s.Tap(DECIDE);
    EXPECT_EQ(gameState, Title);
    EXPECT_EQ(cursor, 1);
    EXPECT_EQ(cursorColumn, 1);
    EXPECT_EQ(s.Sounds("se/24.wav"), 1);
    s.game.Step(0, 3);
    EXPECT_EQ(gameState, Title);
    EXPECT_EQ(cursor, 1);
}

}  // namespace

namespace {

// The whole road of a character mode, shortened to its last stage: from the
// title through the select into play with the character's own attack, then
// stage 50 cleared by holding Right, the clear time ranked, the character's
// ending and the staff roll back to the title.
TEST(CharacterMode, LastStageClearedEntersTheRankingAndEndsOnTheTitle) {
    struct Case {
        int column;
        int attack;  // the effect the character's attack makes
        const char* ending;
    };
    const Case cases[] = {{0, ThrownShot, "gsx/omake.png"},
                          {1, NeedleShot, "gsx/end_tals.png"},
                          {2, Character3Strike, "gsx/end_lusk.png"},
                          {3, Character4Shot, "gsx/end_pellin.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        SelectGame s;
        s.Tap(PAD_RIGHT, c.column);
        s.Tap(DECIDE);
        ASSERT_EQ(gameState, StageIntro);
        // As if the first 49 stages had been played. The select needs every
        // story stage cleared with all coins; stage 50's status is put back
        // to not cleared now, in the record and in data.dat, so that only
        // the clear below can raise it.
        stageNumber = 50;
        LoadWorldGraphics(1);
        StageStatusOf(50) = NotCleared;
        s.game.WriteFile("data.dat", Bytes(progress, progress + PROGRESS_FILE_SIZE));
        ASSERT_TRUE(s.game.StepUntil([] { return gameState == CampaignPlay; }, 0, 600));
        s.game.Step(0, 2);
        bool attacked = false;
        for (int i = 0; i < 20 && !attacked; ++i) {
            s.game.Step(i % 2 == 0 ? DECIDE : 0);
            for (const Effect& e : effects) attacked = attacked || (e.active != 0 && e.kind == c.attack);
        }
        EXPECT_TRUE(attacked);
        ASSERT_TRUE(s.game.StepUntil([] { return gameState != CampaignPlay; }, PAD_RIGHT, 6000));
        ASSERT_EQ(gameState, CharacterEndingState);
        const int clock[3] = {elapsedHours, elapsedMinutes, elapsedSeconds};
        EXPECT_GT(clock[1] * 60 + clock[2], 0);
        const Bytes cleared = s.game.ReadFile("data.dat");
        ASSERT_EQ(cleared.size(), 150u);
        // The character mode writes the story's status byte; stage 50 holds
        // no coin, so its clear counts as one with all coins.
        EXPECT_EQ(cleared[50], AllCoinsCleared);

        s.game.ClearLog();
        s.game.Step();
        const Bytes saved = s.game.ReadFile("data.dat");
        const Bytes first = {static_cast<std::uint8_t>(c.column + 1), static_cast<std::uint8_t>(clock[0]),
                             static_cast<std::uint8_t>(clock[1]), static_cast<std::uint8_t>(clock[2])};
        EXPECT_EQ(Bytes(saved.begin() + RANKING_OFFSET, saved.begin() + RANKING_OFFSET + 4), first);
        EXPECT_FALSE(s.Drawn(c.ending).empty());

        ASSERT_TRUE(s.game.StepUntil([] { return gameState == StaffRollState; }, DECIDE, 600));
        // The roll is the same for every character: run it to the title once.
        if (c.column != 0) continue;
        int lastCredit = -1;
        while (gameState == StaffRollState && s.game.Frames() < 100000) {
            s.game.ClearLog();
            s.game.Step(DECIDE);
            if (phase >= 2) {
                for (const auto& e : s.Drawn("gsx/staff_roll.png")) lastCredit = e.srcY / 100;
            }
        }
        EXPECT_EQ(lastCredit, 11);
        EXPECT_EQ(gameState, TitleMusic);
        s.game.Step(0, 2);
        EXPECT_EQ(gameState, Title);
        EXPECT_EQ(cursorColumn, 1);
    }
}

}  // namespace
