// Start-up, the frame loop's ends, the logo, the game over and the error
// screens, run on the real game.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/assets.h"
#include "core/records.h"
#include "platform/platform.h"
#include "tests/support/game_fixture.h"

namespace {

// The decide button of every test in this file is pad button 1.
const int DECIDE = PAD_BUTTON1;

// The blend strength the logo was drawn with on the last frame, as the
// platform applies it (clamped to 0..255); -1 when no logo was drawn.
int LogoStrength(const TestGame& game) {
    // The logo draw is told apart by its image, position and source x; the last match of the frame
    // wins, and -1 stays when nothing matched.
    int strength = -1;
    for (const auto& e : game.Log()) {
        if (e.op == "DrawImageRegion" && e.path == "gsx/ef.png" && e.x == 209 && e.y == 250 && e.srcX == 241) {
            strength = std::clamp(e.blendParam, 0, 255);
        }
    }
    return strength;
}

// Steps one logo frame and gives the strength it was drawn with.
int LogoFrame(TestGame& game, int bits = 0) {
    // The log is cleared first, so only this frame's draws are read.
    game.ClearLog();
    game.Step(bits);
    return LogoStrength(game);
}

// With no input the logo rises by 2 each frame up to 252 at frame 126, reads 255 through frame
// 250, falls as 755−2·frame (253 at frame 251, 1 at frame 377), then reads 0 until frame 426.
TEST(Logo, RunsItsTimelineWithoutInput) {
    TestGame game(GameSetup{{}, {}, true});
    ASSERT_EQ(game.Start(), 0);
    ASSERT_EQ(gameState, Logo);
    for (int frame = 1; frame <= 426; ++frame) {
        ASSERT_EQ(gameState, Logo) << "frame " << frame;
        const int strength = LogoFrame(game);
        if (frame <= 126) ASSERT_EQ(strength, 2 * frame) << "frame " << frame;
        else if (frame <= 250) ASSERT_EQ(strength, 255) << "frame " << frame;
        else if (frame <= 377) ASSERT_EQ(strength, 755 - 2 * frame) << "frame " << frame;
        else ASSERT_EQ(strength, 0) << "frame " << frame;
    }
    // After frame 426 the state is TitleMusic and not yet set up, and one more step moves on to
    // Title.
    EXPECT_EQ(gameState, TitleMusic);
    EXPECT_EQ(stateInitialised, 0);
    game.Step();
    EXPECT_EQ(gameState, Title);
}

TEST(Logo, PressesSkipTheFadeInAndStartTheFadeOut) {
    TestGame game(GameSetup{{}, {}, true});
    ASSERT_EQ(game.Start(), 0);
    // Nine empty frames, then the press on frame 10, which still draws at 2·10 = 20.
    game.Step(0, 9);
    EXPECT_EQ(LogoFrame(game, DECIDE), 20);  // the press acts after the draw
    // Held: the latch keeps it to one action.
    for (int frame = 11; frame <= 40; ++frame) ASSERT_EQ(LogoFrame(game, DECIDE), 255) << frame;
    // 159 frames carry on from frame 41 to frame 199.
    game.Step(0, 159);  // up to frame 199
    // Frame 200: the skipped fade-in brought the fade-out forward; the press
    // restarts it from opaque.
    EXPECT_EQ(LogoFrame(game, DECIDE), 755 - (254 + 2 * 190));
    EXPECT_EQ(cursor, 500);
    EXPECT_EQ(phase, 600);
    // On the frame after the restart the logo reads 253 and falls from there.
    EXPECT_EQ(LogoFrame(game), 253);
    // 124 frames take the count to frame 325, still Logo; frame 326 moves to TitleMusic.
    game.Step(0, 124);  // frame 326 ends the screen: 126 frames after the press
    EXPECT_EQ(gameState, Logo);
    game.Step();
    EXPECT_EQ(gameState, TitleMusic);
}

TEST(Logo, APressAfterTheFadeOutBeganLateDoesNothing) {
    TestGame game;
    ASSERT_EQ(game.Start(), 0);
    // After 310 frames the press on frame 311 changes neither value, so the screen still ends on
    // frame 426 as it would with no input.
    game.Step(0, 310);  // phase 620
    game.Step(DECIDE);
    EXPECT_EQ(phase, 622);
    EXPECT_EQ(cursor, 622);
    game.Step(0, 426 - 311 - 1);
    EXPECT_EQ(gameState, Logo);
    game.Step();
    EXPECT_EQ(gameState, TitleMusic);
}

// After the 426 logo frames, the TitleMusic step plays the title music and moves to Title with
// musicFailed left at 0.
TEST(Startup, TheTitleMusicStartsAfterTheLogo) {
    TestGame game(GameSetup{{}, {}, true});
    ASSERT_EQ(game.Start(), 0);
    game.Step(0, 426);
    game.ClearLog();
    game.Step();
    bool started = false;
    for (const auto& e : game.Log()) started |= e.op == "PlayMusicFile" && e.path == "bgm/openning.wav";
    EXPECT_TRUE(started);
    EXPECT_TRUE(IsMusicPlaying());
    EXPECT_EQ(gameState, Title);
    EXPECT_EQ(musicFailed, 0);
}

// The volumes of "setting.dat" are passed on unscaled: the effects volume to
// every one of the 38 sound slots at start-up, in slot order and the two
// empty slots included, the music volume after the title music starts.
TEST(Startup, TheStoredVolumesReachEverySoundSlotAndTheMusic) {
    TestGame game(GameSetup{{}, {}, true});
    std::vector<std::uint8_t> settings(100, 0);
    // Bytes 1 to 8 get the values 1 to 8, and by the checks below byte 13 is the music volume and
    // byte 14 the effects volume.
    for (int k = 0; k < 8; ++k) settings[1 + k] = static_cast<std::uint8_t>(k + 1);
    settings[13] = 55;
    settings[14] = 37;
    game.WriteFile("setting.dat", settings);
    ASSERT_EQ(game.Start(), 0);
    std::vector<int> handles;
    for (const auto& e : game.Log()) {
        if (e.op != "SetSoundHandleVolume") continue;
        // In these events x carries the volume and y the sound handle.
        EXPECT_EQ(e.x, 37);
        handles.push_back(e.y);
    }
    ASSERT_EQ(handles.size(), static_cast<size_t>(SOUND_SLOTS));
    // The handles come in slot order and match soundHandles, which holds 0 in slots 14 and 19.
    for (int slot = 0; slot < SOUND_SLOTS; ++slot) EXPECT_EQ(handles[slot], soundHandles[slot]) << slot;

    game.Step(0, 426);
    game.ClearLog();
    game.Step();
    std::vector<std::string> music;
    for (const auto& e : game.Log()) {
        if (e.op == "PlayMusicFile") music.push_back("play " + e.path);
        if (e.op == "SetMusicVolume") music.push_back("volume " + std::to_string(e.x));
    }
    // The volume is set after the music starts, with the stored 55 passed as it is.
    EXPECT_EQ(music, (std::vector<std::string>{"play bgm/openning.wav", "volume 55"}));
}

// True when at least one DrawTextFormat event drew exactly this text.
bool DrewText(const TestGame& game, const char* text) { return game.Count("DrawTextFormat", text) > 0; }

// "バージョンチェックエラー" and "ファイルエラー" in Shift-JIS
const char VERSION_HEADING[] = "\x83\x6F\x81\x5B\x83\x57\x83\x87\x83\x93\x83\x60\x83\x46\x83\x62\x83\x4E\x83\x47\x83\x89\x81\x5B";
const char FILE_HEADING[] = "\x83\x74\x83\x40\x83\x43\x83\x8B\x83\x47\x83\x89\x81\x5B";

// With the marker image missing, Start goes to VersionError, which keeps drawing its heading and
// never the logo through 30 frames of decide presses; Escape then ends the game without writing
// setting.dat.
TEST(Startup, AMissingMarkerStartsOnTheVersionError) {
    TestGame game(GameSetup{{"gsx/check4.jpg"}, {}, true});
    ASSERT_EQ(game.Start(), 0);
    EXPECT_EQ(gameState, VersionError);
    for (int i = 0; i < 30; ++i) {
        game.ClearLog();
        game.Step(DECIDE);
        ASSERT_EQ(gameState, VersionError);
        ASSERT_TRUE(DrewText(game, VERSION_HEADING));
        ASSERT_EQ(LogoStrength(game), -1);
    }
    EXPECT_EQ(game.Pixel(5, 5), 0x000000FFu);
    game.SetEscape(true);
    game.Step();
    EXPECT_TRUE(game.Ended());
    EXPECT_FALSE(game.FileExists("setting.dat"));
}

TEST(Startup, MissingTitleMusicShowsTheFileError) {
    // With the title music missing the logo still runs its 426 frames; the failure shows on the
    // TitleMusic step, and decide presses do not leave the file error.
    TestGame game(GameSetup{{"bgm/openning.wav"}, {}, true});
    ASSERT_EQ(game.Start(), 0);
    EXPECT_EQ(gameState, Logo);
    game.Step(0, 426);
    ASSERT_EQ(gameState, TitleMusic);
    game.Step();
    EXPECT_EQ(musicFailed, 1);
    EXPECT_EQ(gameState, FileError);
    for (int i = 0; i < 5; ++i) {
        game.ClearLog();
        game.Step(DECIDE);
        ASSERT_EQ(gameState, FileError);
        ASSERT_TRUE(DrewText(game, FILE_HEADING));
    }
}

// Each error page: its lines at x 30, top to bottom, white for the heading
// and the last line, light red for the body; the closing lines are the same
// on both pages.
TEST(ErrorPages, EveryLineInItsPlaceAndColour) {
    // The site line is expected third from last and the Escape line last on both pages.
    const char SITE[] =
        "Kestrowe\x8C\xF6\x8E\xAE\x83\x54\x83\x43\x83\x67\x82\xA9\x82\xE7\x83\x5F\x83\x45\x83\x93\x83\x8D"
        "\x81\x5B\x83\x68\x82\xC5\x82\xAB\x82\xDC\x82\xB7\x81\x42";
    const char ESC[] = "Esc\x83\x4C\x81\x5B\x82\xC5\x96\x7B\x83\x51\x81\x5B\x83\x80\x82\xF0\x8F\x49\x97\xB9\x82\xB5\x82\xDC\x82\xB7\x81\x42";
    const struct {
        int state;
        const char* heading;
        std::vector<int> bodyYs;
    } pages[] = {
        {VersionError, VERSION_HEADING, {100, 140, 180, 220, 300, 340}},
        {FileError, FILE_HEADING, {100, 130, 160, 190, 220, 300, 340}},
    };
    for (const auto& page : pages) {
        TestGame game(GameSetup{{}, {}, true});
        ASSERT_EQ(game.Start(), 0);
        // The state is set right after Start, so the next step draws that page from its first
        // frame.
        gameState = page.state;
        game.ClearLog();
        game.Step();
        const unsigned white = MakeColorCode(255, 255, 255);
        const unsigned lightRed = MakeColorCode(255, 128, 128);
        std::vector<int> ys;
        std::vector<std::string> texts;
        for (const auto& e : game.Log()) {
            if (e.op != "DrawTextFormat") continue;
            EXPECT_EQ(e.x, 30) << page.state;
            // Only the heading at y 50 and the last line at y 440 are white; every other line must
            // be light red.
            const bool outer = e.y == 50 || e.y == 440;
            EXPECT_EQ(e.colour, outer ? white : lightRed) << page.state << " y " << e.y;
            ys.push_back(e.y);
            texts.push_back(e.path);
        }
        // The expected order is the heading at 50, then the page's body lines, then 440.
        std::vector<int> expectedYs = page.bodyYs;
        expectedYs.insert(expectedYs.begin(), 50);
        expectedYs.push_back(440);
        ASSERT_EQ(ys, expectedYs) << page.state;
        EXPECT_EQ(texts.front(), page.heading);
        EXPECT_EQ(texts[texts.size() - 3], SITE) << page.state;
        EXPECT_EQ(texts.back(), ESC) << page.state;
    }
}

TEST(FrameLoop, EscapeEndsTheGameInAnyState) {
    // The list also holds values with no handler: 2, -5 and 99.
    const int states[] = {Logo, Title, GameOver, VersionError, CampaignPlay, 2, -5, 99};
    for (int state : states) {
        TestGame game;
        ASSERT_EQ(game.Start(), 0);
        // The progress file is read before and after, so Escape must leave it unchanged.
        const auto progressBefore = game.ReadFile("data.dat");
        game.Step(0, 3);
        gameState = state;
        stateInitialised = 0;
        game.Step();
        ASSERT_FALSE(game.Ended()) << state;
        game.SetEscape(true);
        // The present count must not move on the Escape step, so nothing is presented on it.
        const int before = HeadlessPresentCount();
        game.Step();
        EXPECT_TRUE(game.Ended()) << state;
        EXPECT_EQ(HeadlessPresentCount(), before) << "no frame is drawn once Escape is seen";
        EXPECT_FALSE(game.FileExists("setting.dat"));
        EXPECT_EQ(game.ReadFile("data.dat"), progressBefore);
    }
}

TEST(FrameLoop, ClosingTheWindowEndsTheGame) {
    TestGame game;
    ASSERT_EQ(game.Start(), 0);
    game.Step(0, 2);
    game.CloseWindow();
    game.Step();
    EXPECT_TRUE(game.Ended());
}

TEST(FrameLoop, StatesWithoutAHandlerGiveBlackFrames) {
    TestGame game;
    ASSERT_EQ(game.Start(), 0);
    // States without a handler keep their value through decide presses and give black pixels at
    // the centre and the corner.
    for (int state : {2, 5, 60, -1}) {
        gameState = state;
        game.Step(DECIDE, 3);
        EXPECT_EQ(gameState, state);
        EXPECT_EQ(game.Pixel(400, 300), 0x000000FFu) << state;
        EXPECT_EQ(game.Pixel(0, 0), 0x000000FFu) << state;
    }
}

// decideConsumed stays 1 while decide is held and clears on the first frame it is up, even in a
// state with no handler.
TEST(FrameLoop, DecideConsumedClearsOnceDecideIsUp) {
    TestGame game;
    ASSERT_EQ(game.Start(), 0);
    gameState = 60;
    decideConsumed = 1;
    game.Step(DECIDE);
    EXPECT_EQ(decideConsumed, 1);
    game.Step(0);
    EXPECT_EQ(decideConsumed, 0);
}

// A fatal assertion in this void helper returns only from the helper, so the calling test goes on.
void EnterGameOver(TestGame& game, int character) {
    ASSERT_EQ(game.Start(), 0);
    player.character = character;
    gameState = GameOver;
    stateInitialised = 0;
}

// Without the game over music, 80 frames still show the screen and the 81st moves to TitleMusic,
// not yet set up, with cursorColumn 1.
TEST(GameOver, LeavesAfterTheMusicAndEightyFrames) {
    // Without its music the screen shows for exactly 81 frames.
    TestGame game(GameSetup{{"bgm/gameover.wav"}, {}, false});
    EnterGameOver(game, Norvek);
    game.Step(0, 80);
    EXPECT_EQ(gameState, GameOver);
    game.Step();
    EXPECT_EQ(gameState, TitleMusic);
    EXPECT_EQ(stateInitialised, 0);
    EXPECT_EQ(cursorColumn, 1);
}

TEST(GameOver, WaitsForTheMusicToEnd) {
    TestGame game;
    EnterGameOver(game, Norvek);
    game.Step();
    ASSERT_TRUE(IsMusicPlaying());
    int frames = 1;
    // The 5000-frame limit keeps the loop from running forever; once the music stops, TitleMusic
    // must come within 81 frames.
    while (IsMusicPlaying() && frames < 5000) {
        game.Step();
        ++frames;
    }
    ASSERT_FALSE(IsMusicPlaying());
    EXPECT_EQ(gameState, GameOver);
    EXPECT_TRUE(game.StepUntil([] { return gameState == TitleMusic; }, 0, 81));
}

// Decide leaves the screen in one frame and sets cursorColumn 1; while it stays held the title
// shows with cursor 0, and only a release and a new press starts the Opening.
TEST(GameOver, DecideLeavesAtOnceAndIsNotTakenByTheTitle) {
    TestGame game;
    EnterGameOver(game, Norvek);
    cursorColumn = 7;
    game.Step(DECIDE);
    EXPECT_EQ(gameState, TitleMusic);
    EXPECT_EQ(cursorColumn, 1);
    // Still held: the title must not start a story on the same press.
    game.Step(DECIDE, 3);
    EXPECT_EQ(gameState, Title);
    EXPECT_EQ(cursor, 0);
    game.Step(0);
    game.Step(DECIDE);
    EXPECT_EQ(gameState, Opening);
}

// Norvek, Dimeta and Talsi share one figure and Lusk and Pellin another, each drawn at (330, 320)
// and 120 wide.
TEST(GameOver, TheFigureFollowsTheCharacter) {
    const struct {
        int character, srcX, srcY, h;
    } cases[] = {{Norvek, 671, 497, 103}, {Dimeta, 671, 497, 103}, {Talsi, 671, 497, 103},
                 {Lusk, 520, 292, 108},   {Pellin, 520, 292, 108}};
    for (const auto& c : cases) {
        TestGame game(GameSetup{{}, {}, true});
        EnterGameOver(game, c.character);
        game.ClearLog();
        game.Step();
        bool found = false;
        for (const auto& e : game.Log()) {
            if (e.op != "DrawImageRegion" || e.x != 330 || e.y != 320) continue;
            found = true;
            EXPECT_EQ(e.srcX, c.srcX);
            EXPECT_EQ(e.srcY, c.srcY);
            EXPECT_EQ(e.h, c.h);
            EXPECT_EQ(e.w, 120);
        }
        EXPECT_TRUE(found) << c.character;
    }
}

}  // namespace
