// The screens around play and the ends of an attempt: the opening scene, the
// intro card, the talk, the pause menu and the clear bookkeeping.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/assets.h"
#include "core/records.h"
#include "core/stage/stage_builder.h"
#include "core/stage_end.h"
#include "core/story/stage_intro.h"
#include "core/story/stage_talk.h"
#include "tests/play/play_support.h"

namespace {

// Floor, start, a key and a goal far apart: an attempt that does not end by
// itself.
StageImage QuietStage(int timeLimit = 100, int keys = 1) {
    // Size type 1, the stage kind the movement tests treat as one screen, with the given time
    // limit. The stage number is set later by InstallStage.
    StageImage s(1, timeLimit);
    // Code 1 in row 28 is the floor that Settle lands the player on.
    s.Put(0, 28, 1);
    s.Put(2, 25, HeroineStart);
    // The keys go in row 5, from column 10 rightwards, well above the walking line. keysNeeded
    // therefore equals the count passed in, as the card tests check.
    for (int k = 0; k < keys; ++k) s.Put(10 + k, 5, Key);
    // The goal sits at column 36. A 20-frame walk from column 2 at three pixels a frame only
    // reaches x 100, far short of it.
    s.Put(36, 25, Goal);
    return s;
}

// Each test builds its own TestGame but drives the game through namespace-level state (gameState,
// stageNumber, player, paused). Every test sets the fields it relies on before stepping.
class Flow : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(game.Start(), 0); }
    // Clearing stateInitialised makes the next Step run the card's set-up. That set-up builds the
    // stage, which is why timeLeft and keysNeeded hold the stage's values afterwards.
    void StartCard(int n) {
        stageNumber = static_cast<std::int16_t>(n);
        gameState = StageIntro;
        stateInitialised = 0;
    }
    // Test play of the quiet stage from the edit image: the player lands,
    // walks right for the given frames, and the pause menu opens.
    void PauseSingleStage(int walkFrames) {
        // Single-stage play builds from editStage, not from an installed stage number, so the
        // quiet stage is copied there first.
        QuietStage().CopyTo(editStage);
        gameState = SingleStagePlay;
        // The play state is reset before BuildStage so that nothing from an earlier attempt
        // survives into the new build.
        ResetPlayState();
        BuildStage();
        stateInitialised = 0;
        // One empty frame runs the play state's set-up before Settle waits for the landing.
        game.Step(0);
        ASSERT_TRUE(Settle(game));
        game.Step(PAD_RIGHT, walkFrames);
        game.Step(PAUSE);
        // Releasing the button after the press means the menu's next button counts as a fresh
        // press.
        game.Step(0);
    }
    // Entries of the draw log of one picture.
    // The HUD draws the time from gsx/num.png.
    bool HudDrawnSinceClear() const { return !Drawn("gsx/num.png").empty(); }
    std::vector<DrawLogEntry> Drawn(const std::string& path) const { return game.Drawn(path); }
    bool DrawnAt(const std::string& path, int x, int y, int srcX, int srcY) const {
        return game.DrawnAt(path, x, y, srcX, srcY);
    }
    // StageSetup(true) configures the game at construction. Start runs only in SetUp, and its
    // result must be 0.
    TestGame game{StageSetup(true)};
};

// INTRO_CARD_FRAMES is the card's length. After one frame fewer, the card is still showing.
TEST_F(Flow, IntroCardBuildsTheStageAndLasts152Frames) {
    InstallStage(game, 6, QuietStage(80, 2));
    StartCard(6);
    game.Step(0, INTRO_CARD_FRAMES - 1);
    EXPECT_EQ(gameState, StageIntro);
    EXPECT_EQ(timeLeft, 80);
    EXPECT_EQ(keysNeeded, 2);
    // Buttons do nothing on the card.
    game.Step(DECIDE | PAUSE);
    // The change on the last frame comes from the timer alone. The held Decide and Pause neither
    // shorten the card nor skip what follows.
    EXPECT_EQ(gameState, TalkOrPlay);
    EXPECT_EQ(stateInitialised, 0);
    // TalkOrPlay makes its choice within a single frame.
    game.Step(0);
    EXPECT_EQ(gameState, CampaignPlay);  // stage 6 has no talk
}

// The cases show a talk only for Norvek, and only on stages 1, 2 and 50. Stages 6 and 49 go
// straight to play, as do Dimeta on stage 2 and Pellin on stage 1.
TEST_F(Flow, TalkOrPlayChoosesByStageAndCharacter) {
    struct Case {
        int stage;
        int character;
        int next;
    };
    const Case cases[] = {
        {1, Norvek, StageTalkState}, {2, Norvek, StageTalkState}, {6, Norvek, CampaignPlay},
        {50, Norvek, StageTalkState}, {49, Norvek, CampaignPlay}, {2, Dimeta, CampaignPlay},
        {1, Pellin, CampaignPlay},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "stage " << c.stage << " character " << c.character);
        stageNumber = static_cast<std::int16_t>(c.stage);
        player.character = c.character;
        gameState = TalkOrPlay;
        game.Step(0);
        EXPECT_EQ(gameState, c.next);
    }
}

// Stage, time and keys are drawn on rows y 70, 140 and 210 with 20-pixel digit steps. The stage
// number is centred: one digit at 395, two at 385 and 405. The time always starts at 400, so 150
// gives 400, 420, 440. A single key digit is drawn at 400, while two digits are centred at 390 and
// 410.
TEST_F(Flow, IntroCardShowsStageTimeAndKeys) {
    struct Case {
        int stage, time, keys;
        // Digit glyphs expected: (x, y, digit).
        std::vector<std::array<int, 3>> digits;
    };
    const Case cases[] = {
        {7, 5, 3, {{395, 70, 7}, {400, 140, 5}, {400, 210, 3}}},
        {12, 50, 12, {{385, 70, 1}, {405, 70, 2}, {400, 140, 5}, {420, 140, 0},
                      {390, 210, 1}, {410, 210, 2}}},
        {40, 150, 0, {{385, 70, 4}, {405, 70, 0}, {400, 140, 1}, {420, 140, 5}, {440, 140, 0},
                      {400, 210, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        InstallStage(game, c.stage, QuietStage(c.time, c.keys));
        StartCard(c.stage);
        game.ClearLog();
        game.Step(0);
        for (const auto& d : c.digits) {
            // Each glyph comes from row 548 of the digit strip, 26 pixels per digit; digit 7, for
            // example, comes from x 182.
            EXPECT_TRUE(DrawnAt("gsx/name.png", d[0], d[1], 26 * d[2], 548))
                << "digit " << d[2] << " at " << d[0] << "," << d[1];
        }
    }
}

// Size type 4 reaches world (1580, 1180) at cell (79, 59), since cells are 20 pixels. The map
// scales world positions by one eighth and truncates, offset to (303, 287). The start gives 1580 /
// 8 = 197.5 → 197 and 1180 / 8 = 147.5 → 147. The goal gives (200, 400) → (25, 50).
TEST_F(Flow, IntroCardMapsTheStartAndTheGoal) {
    StageImage s(4);
    s.Put(79, 59, HeroineStart);  // world (1580, 1180)
    s.Put(10, 20, Goal);          // world (200, 400)
    InstallStage(game, 8, s);
    StartCard(8);
    game.ClearLog();
    game.Step(0);
    int red = 0, yellow = 0;
    for (const auto& e : game.Log()) {
        if (e.op != "DrawCircleShape") continue;
        if (e.x == 303 + 197 && e.y == 287 + 147) ++red;
        if (e.x == 303 + 25 && e.y == 287 + 50) ++yellow;
    }
    EXPECT_EQ(red, 1);
    EXPECT_EQ(yellow, 1);
    // A size type 4 stage draws exactly one size picture on its card.
    EXPECT_EQ(Drawn("gsx/stage_type.png").size(), 1u);
}

TEST_F(Flow, IntroCardShowsTheCharacterAndTheLives) {
    struct Case {
        int character;
        int srcX, srcY, w, h, x, y;
    };
    // Norvek, Dimeta and Talsi share one 30×50 figure at (340, 480). Lusk and Pellin each have
    // their own 80×80 region, drawn at (315, 460).
    const Case cases[] = {
        {Norvek, 210, 0, 30, 50, 340, 480}, {Dimeta, 210, 0, 30, 50, 340, 480},
        {Talsi, 210, 0, 30, 50, 340, 480},  {Lusk, 0, 80, 80, 80, 315, 460},
        {Pellin, 240, 0, 80, 80, 315, 460},
    };
    InstallStage(game, 6, QuietStage());
    int lives = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.character);
        player.character = c.character;
        // Each case raises the lives by one, from 2 to 6, so the lives digit's source x changes
        // from case to case: 52, 78 and so on.
        player.lives = static_cast<std::int16_t>(++lives);
        StartCard(6);
        game.ClearLog();
        game.Step(0);
        int figures = 0;
        for (const auto& e : game.Log()) {
            figures += e.op == "DrawImageRegion" && e.srcX == c.srcX && e.srcY == c.srcY && e.w == c.w &&
                       e.h == c.h && e.x == c.x && e.y == c.y;
        }
        EXPECT_EQ(figures, 1);
        // The glyph at source x 624 (26 × 24) is drawn just left of the lives digit in every case.
        EXPECT_TRUE(DrawnAt("gsx/name.png", 380, 490, 624, 548));
        EXPECT_TRUE(DrawnAt("gsx/name.png", 405, 490, 26 * lives, 548));
    }
}

TEST_F(Flow, IntroCardDrawsTheSizePictureOnlyForTheFourTypes) {
    struct Case {
        int sizeType, srcX, srcY;  // srcX -1: no picture
    };
    // Types 1 to 4 map onto a 2×2 sheet, with columns 120 and 454 and rows 75 and 300. Types 0 and
    // 5 fall outside it and draw nothing.
    const Case cases[] = {{1, 120, 75}, {2, 454, 75}, {3, 120, 300}, {4, 454, 300}, {0, -1, 0}, {5, -1, 0}};
    InstallStage(game, 6, QuietStage());
    StartCard(6);
    // The first step builds the card. The later steps in the loop only redraw it, so overriding
    // sizeType afterwards changes the picture without a rebuild.
    game.Step(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sizeType);
        sizeType = static_cast<std::int16_t>(c.sizeType);
        game.ClearLog();
        game.Step(0);
        const std::vector<DrawLogEntry> pictures = Drawn("gsx/stage_type.png");
        if (c.srcX < 0) {
            EXPECT_TRUE(pictures.empty());
        } else {
            ASSERT_EQ(pictures.size(), 1u);
            EXPECT_EQ(pictures[0].srcX, c.srcX);
            EXPECT_EQ(pictures[0].srcY, c.srcY);
            EXPECT_EQ(pictures[0].x, 285);
            EXPECT_EQ(pictures[0].y, 270);
        }
        int dots = 0;
        for (const auto& e : game.Log()) dots += e.op == "DrawCircleShape";
        // The number of dots does not depend on the picture: two map markers and the legend's
        // pair.
        EXPECT_EQ(dots, 4);  // start, goal and the legend's two
    }
}

TEST_F(Flow, IntroCardIgnoresAGoalLeftInAFreedSlot) {
    StageImage a;
    // The block takes slot 0 and the goal slot 1. The heroine start is not counted as a stage
    // object here.
    a.Put(0, 0, 26).Put(10, 20, Goal).Put(30, 25, HeroineStart);
    InstallStage(game, 8, a);
    StartCard(8);
    game.Step(0);
    ASSERT_EQ(stageObjects[1].code, Goal);
    // A character mode frees the attack item at once: the count reaches
    // slot 1, which still holds stage 8's goal.
    StageImage b;
    // Stage 9 places no goal of its own, so any goal dot on its card would have to come from stage
    // 8's stale slot 1.
    b.Put(0, 1, BlastItem).Put(0, 28, 1).Put(10, 17, HeroineStart);
    InstallStage(game, 9, b);
    player.character = Dimeta;
    StartCard(9);
    game.ClearLog();
    game.Step(0);
    // There are two objects because the freed attack item's slot was reused by the floor block.
    // That leaves slot 1 still holding stage 8's inactive goal.
    ASSERT_EQ(stageObjectCount, 2);
    int yellow = 0;
    for (const auto& e : game.Log()) {
        // Legend dots lie at y 450, so excluding that row leaves only a map marker for a goal.
        yellow += e.op == "DrawCircleShape" && e.colour == MakeColorCode(255, 255, 0) && e.y != 450;
    }
    EXPECT_EQ(yellow, 0);  // only the legend's dot
}

TEST_F(Flow, TalkTypesTheLinesAndDecideTwiceStartsPlay) {
    InstallStage(game, 1, QuietStage());
    StartCard(1);
    // The card's frames plus the TalkOrPlay frame bring the game into the talk.
    game.Step(0, INTRO_CARD_FRAMES + 1);
    ASSERT_EQ(gameState, StageTalkState);
    // Stage 1's first line of 62 bytes is complete on frame 155; the second
    // line's first character shows five frames later.
    game.Step(0, 154);
    EXPECT_EQ(talkLineState, 1);
    game.Step(0);
    EXPECT_EQ(talkLineState, 2);
    game.Step(0, 4);
    EXPECT_EQ(talkTypedChars, 0);
    game.Step(0);
    EXPECT_EQ(talkTypedChars, 1);
    // A held Decide completes the lines once, and does not start play.
    game.Step(DECIDE, 20);
    EXPECT_EQ(talkLineState, 3);
    EXPECT_EQ(gameState, StageTalkState);
    // A frame without Decide has to come in between, or the next Decide would not register as a
    // new press.
    game.Step(0);
    game.Step(DECIDE);
    EXPECT_EQ(gameState, CampaignPlay);
    EXPECT_EQ(stateInitialised, 0);
}

TEST_F(Flow, ALineOfOneRowCompletesTheTalkAtOnce) {
    InstallStage(game, 2, QuietStage());
    StartCard(2);
    game.Step(0, INTRO_CARD_FRAMES + 1);
    ASSERT_EQ(gameState, StageTalkState);
    // Fifteen two-byte characters × 5 frames = 75 frames.
    game.Step(0, 75);  // 30 bytes: complete on frame 75
    EXPECT_EQ(talkLineState, 2);
    game.Step(0);
    // An empty second line has nothing to type, so state 2 moves to 3 on the very next frame.
    EXPECT_EQ(talkLineState, 3);  // the empty second line
}

TEST_F(Flow, TalkFaceBlinksAndTheMouthRestsOnceTheLinesAreComplete) {
    InstallStage(game, 2, QuietStage());
    StartCard(2);
    game.Step(0, INTRO_CARD_FRAMES + 1);
    ASSERT_EQ(gameState, StageTalkState);
    struct Face {
        int counter, frameY;  // -1: no face drawn
    };
    // The face rows are 280 pixels apart. Counters 0–149 show row 0. The blink then closes at 150,
    // 157 and 164 up to row 1120 at 169, and opens again at 170, 179 and 184. At 185 nothing is
    // drawn, and the counter goes back to 0.
    const Face faces[] = {{0, 0},      {149, 0},    {150, 280}, {157, 560}, {164, 840},
                          {169, 1120}, {170, 840},  {179, 560}, {184, 280}, {185, -1}};
    for (const Face& f : faces) {
        SCOPED_TRACE(f.counter);
        talkFaceCounter = f.counter;
        game.ClearLog();
        game.Step(0);
        std::vector<int> drawn;
        for (const auto& e : Drawn("gsx/tals1.png")) {
            if (e.srcX == 520 && e.x == 428 && e.y == 0) drawn.push_back(e.srcY);
        }
        EXPECT_EQ(drawn, f.frameY < 0 ? std::vector<int>{} : std::vector<int>{f.frameY});
        EXPECT_EQ(talkFaceCounter, f.counter == 185 ? 0 : f.counter + 1);
    }
    struct Mouth {
        int lineState, frame, srcY;
    };
    // While a line is typing, the mouth row is 16 × frame (2 → 32, 3 → 48). Once the lines are
    // complete (state 3), row 0 is drawn whatever the frame.
    for (const Mouth m : {Mouth{1, 2, 32}, Mouth{1, 3, 48}, Mouth{3, 2, 0}}) {
        SCOPED_TRACE(::testing::Message() << "line state " << m.lineState << " frame " << m.frame);
        talkLineState = m.lineState;
        talkTypedChars = 0;
        talkMouthFrame = m.frame;
        talkMouthTimer = 0;
        game.ClearLog();
        game.Step(0);
        std::vector<int> drawn;
        for (const auto& e : Drawn("gsx/tals1.png")) {
            if (e.srcX == 498 && e.x == 535 && e.y == 166) drawn.push_back(e.srcY);
        }
        EXPECT_EQ(drawn, std::vector<int>{m.srcY});
    }
}

TEST_F(Flow, TalkLinesFitTheirTable) {
    struct Row {
        int stage, first, second;
    };
    const Row rows[] = {{1, 62, 28}, {2, 30, 0},  {3, 52, 0},  {4, 42, 52},
                        {5, 40, 26}, {11, 54, 0}, {15, 50, 0}, {21, 32, 54},
                        {28, 56, 0}, {31, 38, 24}, {41, 48, 28}, {50, 18, 34}};
    int withTalk = 0;
    // Stage 0 through TALK_STAGES are all counted, so the total of 12 proves that no other entry
    // in the table has its flag set.
    for (int n = 0; n <= TALK_STAGES; ++n) withTalk += talkFlags[n] != 0;
    EXPECT_EQ(withTalk, 12);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.stage);
        EXPECT_NE(talkFlags[r.stage], 0);
        EXPECT_EQ(std::strlen(talkText[r.stage][0]), static_cast<std::size_t>(r.first));
        EXPECT_EQ(std::strlen(talkText[r.stage][1]), static_cast<std::size_t>(r.second));
        // Typing goes two bytes at a time: every character is double-byte.
        for (int line = 0; line < 2; ++line) {
            const char* text = talkText[r.stage][line];
            // Checking the trailing byte as well means an odd-length line would fail on its last
            // lead byte, instead of reading past the terminator.
            for (std::size_t i = 0; text[i] != 0; i += 2) {
                EXPECT_TRUE(IsSjisLeadByte(static_cast<unsigned char>(text[i])));
                EXPECT_NE(text[i + 1], 0);
            }
        }
    }
    // This pins the exact 30 bytes of stage 2's first line, the line whose timing
    // ALineOfOneRowCompletesTheTalkAtOnce relies on.
    EXPECT_EQ(std::strcmp(talkText[2][0], "\x82\xA4\x82\xDC\x82\xAD\x83\x57\x83\x83\x83\x93\x83\x76\x82\xF0\x8E\x67\x82\xC1\x82\xC4\x90\x69\x82\xF1\x82\xC5\x81\x42"), 0);
}

TEST_F(Flow, OpeningWalksUpThenFadesToTheIntroCard) {
    gameState = Opening;
    stateInitialised = 0;
    // The opening walk rises from y 429 after two frames to 410 after forty, which is 19 pixels
    // over 38 frames.
    game.Step(0, 2);
    EXPECT_EQ(player.y, 429);
    game.Step(0, 38);
    EXPECT_EQ(player.y, 410);
    // StepUntil holds Decide for up to 400 frames. It has to return true, so the opening ends on
    // its own or through Decide within that limit.
    ASSERT_TRUE(game.StepUntil([] { return gameState != Opening; }, DECIDE, 400));
    EXPECT_EQ(gameState, StageIntro);
    EXPECT_EQ(stateInitialised, 0);
}

TEST_F(Flow, OpeningWalkFramesFollowTheCounter) {
    gameState = Opening;
    stateInitialised = 0;
    // The first frame sets up the opening. After that, fadeCounter is forced before each step to
    // pick the walk frame.
    game.Step(0);
    for (const int counter : {0, 4, 5, 17, 34, 39}) {
        SCOPED_TRACE(counter);
        player.fadeCounter = static_cast<std::int16_t>(counter);
        const int x = player.x, y = player.y;
        game.ClearLog();
        game.Step(0);
        std::vector<std::array<int, 3>> frames;  // source x, destination x and y
        for (const auto& e : game.Log()) {
            if (e.op == "DrawImageRegion" && e.w == 30 && e.h == 50) frames.push_back({e.srcX, e.x, e.y});
        }
        // The walk frame advances every five counts, 30 pixels across from 450: counter 17 gives
        // 450 + 30 × 3 = 540, and 39 gives 660. The frame is drawn where the player stood before
        // the step.
        const std::vector<std::array<int, 3>> expected = {{450 + 30 * (counter / 5), x, y}};
        EXPECT_EQ(frames, expected);
    }
}

// With a different GameSetup the fixture's game cannot be used. Without bgm/start.wav the opening
// changes state on its 25th frame.
TEST(FlowWithoutMusic, OpeningWithoutItsMusicLastsTwentyFiveFrames) {
    GameSetup setup = StageSetup();
    setup.omit = {"bgm/start.wav"};
    TestGame game(setup);
    ASSERT_EQ(game.Start(), 0);
    gameState = Opening;
    stateInitialised = 0;
    game.Step(0, 24);
    EXPECT_EQ(gameState, Opening);
    game.Step(0);
    EXPECT_EQ(gameState, StageIntro);
}

class Pause : public Flow {
protected:
    void SetUp() override {
        Flow::SetUp();
        // Stage 6 has no talk, so BeginPlay goes straight into CampaignPlay.
        InstallStage(game, 6, QuietStage());  // a stage without a talk
        BeginPlay(game, 6);
        ASSERT_TRUE(Settle(game));
    }
    // Each button is held for one frame and then released, so every call is a separate press.
    void Press(int bits) {
        game.Step(bits);
        game.Step(0);
    }
};

TEST_F(Pause, PauseOpensOnceAndClosesOnTheNextPress) {
    // Holding Pause for ten frames opens the menu once rather than toggling it every frame, and
    // the cursor starts on item 0.
    game.Step(PAUSE, 10);
    EXPECT_EQ(paused, 1);
    EXPECT_EQ(cursor, 0);
    game.Step(0);
    EXPECT_EQ(paused, 1);
    game.Step(PAUSE);
    EXPECT_EQ(paused, 0);
}

TEST_F(Pause, CursorWrapsBothWays) {
    Press(PAUSE);
    // The menu has three items, 0 to 2. Up from 0 wraps to 2, and down from 2 wraps to 0.
    Press(PAD_UP);
    EXPECT_EQ(cursor, 2);
    Press(PAD_DOWN);
    EXPECT_EQ(cursor, 0);
    Press(PAD_DOWN);
    Press(PAD_DOWN);
    EXPECT_EQ(cursor, 2);
    // Held Down moves the cursor only on the first frame, from 2 to 0.
    game.Step(PAD_DOWN, 10);  // held: one move
    EXPECT_EQ(cursor, 0);
}

TEST_F(Pause, NothingMovesWhilePaused) {
    Press(PAUSE);
    const int x = player.x;
    const int time = timeLeft;
    // Two hundred frames of input while paused leave both the player's x and the timer unchanged.
    game.Step(PAD_RIGHT | CANCEL, 200);
    EXPECT_EQ(player.x, x);
    EXPECT_EQ(timeLeft, time);
}

TEST_F(Pause, ResumeTakesTheDecidePress) {
    Press(PAUSE);
    game.Step(DECIDE);
    EXPECT_EQ(paused, 0);
    // Resuming sets decideConsumed, so the Decide that closed the menu stays blocked in play while
    // it is held. It is cleared on the first frame without Decide.
    EXPECT_EQ(decideConsumed, 1);
    game.Step(DECIDE, 5);
    EXPECT_EQ(decideConsumed, 1);  // held into play
    game.Step(0);
    EXPECT_EQ(decideConsumed, 0);
}

TEST_F(Pause, RetryInTheStoryShowsTheCardAgainWithoutLosingALife) {
    player.lives = 4;
    Press(PAUSE);
    // In the story, item 1 is Retry.
    Press(PAD_DOWN);
    game.ClearLog();
    game.Step(DECIDE);
    EXPECT_EQ(gameState, StageIntro);
    EXPECT_EQ(stateInitialised, 0);
    EXPECT_EQ(player.lives, 4);
    // The frame that starts the retry stops before the HUD, and no life is lost.
    EXPECT_FALSE(HudDrawnSinceClear());  // the rest of the frame was skipped
    // The card, TalkOrPlay and one further frame bring the game back into play, with the menu
    // closed.
    game.Step(0, INTRO_CARD_FRAMES + 2);
    EXPECT_EQ(gameState, CampaignPlay);
    EXPECT_EQ(paused, 0);
}

TEST_F(Pause, QuitGoesBackToTheTitle) {
    cursorColumn = 7;
    Press(PAUSE);
    // Up from item 0 wraps to item 2, Quit, and quitting resets cursorColumn to 1.
    Press(PAD_UP);
    game.Step(DECIDE);
    EXPECT_EQ(gameState, TitleMusic);
    EXPECT_EQ(cursorColumn, 1);
    EXPECT_EQ(stateInitialised, 0);
}

TEST_F(Pause, NoPauseWhileDying) {
    player.state = Dying;
    player.fadeCounter = 0;
    game.Step(PAUSE);
    EXPECT_EQ(paused, 0);
}

TEST_F(Pause, OnlyANormalOrAttackingPlayerPauses) {
    struct Case {
        int state;
        bool opens;
    };
    // The menu opens only for Normal and Attacking. Dying, GoalReached and Cleared ignore Pause.
    for (const Case c : {Case{Normal, true}, Case{Attacking, true}, Case{Dying, false},
                         Case{GoalReached, false}, Case{Cleared, false}}) {
        SCOPED_TRACE(c.state);
        paused = 0;
        player.state = c.state;
        player.fadeCounter = 0;
        game.Step(0);
        player.state = c.state;  // the goal may have turned into the clear
        game.Step(PAUSE);
        EXPECT_EQ(paused, c.opens ? 1 : 0);
    }
}

TEST_F(Pause, MenuSounds) {
    struct Case {
        const char* name;
        int cursorBefore;
        int bits;
        const char* sound;  // nullptr: none
    };
    // Moving the cursor plays se/23, Resume plays se/22 and Quit plays se/24. Closing with Pause
    // plays no sound.
    const Case cases[] = {
        {"up", 0, PAD_UP, "se/23.wav"},     {"down", 2, PAD_DOWN, "se/23.wav"},
        {"resume", 0, DECIDE, "se/22.wav"}, {"close", 1, PAUSE, nullptr},
        {"quit", 2, DECIDE, "se/24.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Press(PAUSE);
        ASSERT_EQ(paused, 1);
        cursor = c.cursorBefore;
        game.ClearLog();
        game.Step(c.bits);
        std::vector<std::string> sounds;
        for (const auto& e : game.Log()) {
            if (e.op == "PlaySoundHandle") sounds.push_back(e.path);
        }
        if (c.sound == nullptr) {
            EXPECT_TRUE(sounds.empty());
        } else {
            ASSERT_EQ(sounds.size(), 1u);
            EXPECT_EQ(sounds[0], c.sound);
        }
        // After the release and the forced close, the next case can open the menu with a fresh
        // Press.
        game.Step(0);
        paused = 0;
    }
}

class TestPlay : public Flow {
protected:
    void SetUp() override {
        Flow::SetUp();
        // Here the player has walked 20 frames from the start before pausing, so a retry has a
        // visible effect on x.
        ASSERT_NO_FATAL_FAILURE(PauseSingleStage(20));
        ASSERT_EQ(paused, 1);
    }
};

TEST_F(TestPlay, RetryRebuildsAndSkipsTheRestOfTheFrame) {
    game.ClearLog();
    game.Step(DECIDE);  // item 0: Retry
    EXPECT_EQ(gameState, SingleStagePlay);
    EXPECT_EQ(stateInitialised, 0);
    EXPECT_EQ(paused, 0);
    // Column 2 × 20 pixels gives 40, whereas after the walk the player stood near 100.
    EXPECT_EQ(player.x, 40);  // back on the start cell, in world pixels
    EXPECT_FALSE(HudDrawnSinceClear());
    game.Step(0);
    // The retry cleared stateInitialised, so the next frame runs the play set-up again.
    EXPECT_EQ(stateInitialised, 1);
}

TEST_F(TestPlay, TheBoxShowsTheTestPlayItems) {
    game.Step(PAD_DOWN);
    game.ClearLog();
    game.Step(0);
    // Test-play item labels come from column 540 of ef.png, on rows 423, 475 and 526. The
    // highlight for item 1 comes from row 298 and is drawn at y 261.
    EXPECT_TRUE(DrawnAt("gsx/ef.png", 343, 210, 540, 423));
    EXPECT_TRUE(DrawnAt("gsx/ef.png", 343, 260, 540, 475));
    EXPECT_TRUE(DrawnAt("gsx/ef.png", 343, 310, 540, 526));
    EXPECT_TRUE(DrawnAt("gsx/ef.png", 343, 261, 540, 298));  // Back to editor highlighted
}

TEST_F(TestPlay, BackToEditorKeepsTheEditorsSetUp) {
    game.Step(PAD_DOWN);
    game.Step(0);
    game.Step(DECIDE);
    // Returning to the editor keeps stateInitialised at 1, so the editor does not rerun its
    // set-up. Player and camera positions are zeroed.
    EXPECT_EQ(gameState, Editor);
    EXPECT_EQ(stateInitialised, 1);
    EXPECT_EQ(player.x, 0);
    EXPECT_EQ(player.y, 0);
    EXPECT_EQ(camera.x, 0);
}

class Bookkeeping : public Flow {
protected:
    void Clear(int stage, int collected, int inStage) {
        gameState = CampaignPlay;
        stageNumber = static_cast<std::int16_t>(stage);
        coinsInStage = static_cast<std::int16_t>(inStage);
        player.stageCoinsTaken = static_cast<std::int16_t>(collected);
        // coinsTaken wraps at 100, while stageCoinsTaken holds the full count. The bookkeeping
        // must judge all coins collected from the full count.
        player.coinsTaken = static_cast<std::int16_t>(collected % 100);
        StageClearBookkeeping();
    }
    // Reads one byte of the saved file, indexed like progress. at() throws if the file is shorter
    // than the offset.
    int Saved(int offset) const { return game.ReadFile("data.dat").at(static_cast<std::size_t>(offset)); }
};

TEST_F(Bookkeeping, StatusIsTwoWithAllCoinsAndNeverLowered) {
    struct Case {
        int before, collected, inStage, after;
    };
    // The status is 2 when every coin was taken, including a stage with no coins, and 1 otherwise.
    // An earlier status is never lowered, so 2 with 4 of 5 coins stays 2. Each clear also advances
    // to the next stage's card.
    const Case cases[] = {
        {0, 5, 5, 2}, {0, 4, 5, 1}, {1, 4, 5, 1}, {2, 4, 5, 2}, {1, 0, 0, 2},
        {0, 120, 120, 2},  // more than 100 coins: the wrapping count would say 20
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.before << " " << c.collected << "/" << c.inStage);
        progress[3] = static_cast<std::uint8_t>(c.before);
        Clear(3, c.collected, c.inStage);
        EXPECT_EQ(progress[3], c.after);
        EXPECT_EQ(Saved(3), c.after);
        EXPECT_EQ(stageNumber, 4);
        EXPECT_EQ(gameState, StageIntro);
        EXPECT_EQ(stateInitialised, 0);
    }
}

TEST_F(Bookkeeping, ClearingStageTenLoadsTheSecondWorld) {
    const int before = imageHandles.backgroundA;
    Clear(10, 0, 0);
    EXPECT_EQ(stageNumber, 11);
    // Clearing stage 10 moves the game to stage 11 and loads a new, valid background handle. The
    // next check shows that clearing 12 into 13 keeps it.
    EXPECT_NE(imageHandles.backgroundA, before);
    EXPECT_GT(imageHandles.backgroundA, 0);
    const int afterEleven = imageHandles.backgroundA;
    Clear(12, 0, 0);
    EXPECT_EQ(imageHandles.backgroundA, afterEleven);  // no new world at 13
}

TEST_F(Bookkeeping, StageFiftyEndsTheStoryOrTheCharacterMode) {
    struct Case {
        int character;
        int next;
    };
    // On stage 50 the character decides which ending follows. Both endings keep the stage number,
    // save status 1 for 1 of 2 coins, and set the cleared and character-select bytes.
    for (const Case c : {Case{Norvek, StoryEndingState}, Case{Talsi, CharacterEndingState}}) {
        progress[GAME_CLEARED_OFFSET] = 0;
        progress[CHARACTER_SELECT_OPEN_OFFSET] = 0;
        player.character = c.character;
        Clear(50, 1, 2);
        EXPECT_EQ(gameState, c.next);
        EXPECT_EQ(stageNumber, 50);
        EXPECT_EQ(Saved(50), 1);
        EXPECT_EQ(Saved(GAME_CLEARED_OFFSET), 1);
        EXPECT_EQ(Saved(CHARACTER_SELECT_OPEN_OFFSET), 1);
    }
}

TEST_F(Bookkeeping, SingleStagePlaysReturnToTheirScreens) {
    // A clear in user-list play returns to the list and drops the flag.
    userListPlay = 1;
    gameState = SingleStagePlay;
    StageClearBookkeeping();
    EXPECT_EQ(gameState, UserStageList);
    EXPECT_EQ(userListPlay, 0);

    extraStagePlay = 1;
    extraStageId = 120;
    stateInitialised = 1;
    gameState = SingleStagePlay;
    coinsInStage = 3;
    player.stageCoinsTaken = 3;
    StageClearBookkeeping();
    EXPECT_EQ(gameState, ExtraStageListState);
    EXPECT_EQ(stateInitialised, 1);
    // Extra-stage clears are saved at offset extraStageId: 3 of 3 coins gives status 2.
    // stateInitialised stays 1.
    EXPECT_EQ(Saved(120), 2);

    gameState = SingleStagePlay;
    player.x = 300;
    camera = {200, -100};
    // With neither list flag set, a single-stage clear returns to the editor and zeroes the
    // player's x and the camera.
    StageClearBookkeeping();
    EXPECT_EQ(gameState, Editor);
    EXPECT_EQ(stateInitialised, 1);
    EXPECT_EQ(player.x, 0);
    EXPECT_EQ(camera.x, 0);
    EXPECT_EQ(camera.y, 0);
}

}  // namespace

namespace {

class DeathFade : public Flow {
protected:
    // Runs the last step of the fade: the frame on which it is complete.
    void FinishFade() {
        player.state = Dying;
        // UpdateDeathFade completes the fade on counter 403. Below that it only darkens, as the
        // alpha cases show.
        player.fadeCounter = 403;
        UpdateDeathFade();
    }
};

TEST_F(DeathFade, StoryDeathsCostALifeAndTheLastOneEndsTheGame) {
    struct Case {
        int lives, livesAfter, next;
    };
    // A record with no life left still ends in the game over, without going
    // below zero.
    for (const Case c : {Case{5, 4, StageIntro}, Case{1, 0, GameOver}, Case{0, 0, GameOver}}) {
        SCOPED_TRACE(c.lives);
        gameState = CampaignPlay;
        stateInitialised = 1;
        player.lives = static_cast<std::int16_t>(c.lives);
        FinishFade();
        EXPECT_EQ(gameState, c.next);
        EXPECT_EQ(player.lives, c.livesAfter);
        EXPECT_EQ(stateInitialised, 0);
    }
}

TEST_F(DeathFade, TheFadeWaitsWhileTheBodyLiesStill) {
    gameState = CampaignPlay;
    player.state = Dying;
    player.fadeCounter = 100;
    // At 100 UpdateDeathFade leaves the counter unchanged, while from 101 on it advances it by one
    // per call.
    UpdateDeathFade();
    EXPECT_EQ(player.fadeCounter, 100);
    player.fadeCounter = 101;
    UpdateDeathFade();
    EXPECT_EQ(player.fadeCounter, 102);
    EXPECT_EQ(gameState, CampaignPlay);
}

TEST_F(DeathFade, TheScreenDarkensOnlyOnceTheCounterPassesOneHundredFifty) {
    struct Case {
        int counter, alpha;  // the counter before the step, the fade's strength
    };
    // The alpha is counter − 149 once the counter reaches 150 (200 → 51, 402 → 253) and 0 below
    // that. Exactly one full-screen rectangle is drawn in each case, even at alpha 0.
    for (const Case c : {Case{120, 0}, Case{149, 0}, Case{150, 1}, Case{200, 51}, Case{402, 253}}) {
        SCOPED_TRACE(c.counter);
        gameState = CampaignPlay;
        player.state = Dying;
        player.fadeCounter = static_cast<std::int16_t>(c.counter);
        game.ClearLog();
        UpdateDeathFade();
        std::vector<int> fades;
        for (const auto& e : game.Log()) {
            if (e.op == "DrawRectangle" && e.blendMode == 1 && e.w == 800 && e.h == 600) fades.push_back(e.blendParam);
        }
        EXPECT_EQ(fades, std::vector<int>{c.alpha});
        EXPECT_EQ(gameState, CampaignPlay);
    }
}

TEST_F(Bookkeeping, TheClearFadeDarkensTwoStepsAFrameThenGoesOn) {
    InstallStage(game, 6, QuietStage());
    BeginPlay(game, 6);
    player.state = Cleared;
    // A clear counts the fade up two per frame, so 250 becomes 252 and the rectangle is drawn at
    // that strength. The next frame ends the stage.
    player.fadeCounter = 250;
    game.ClearLog();
    game.Step(0);
    EXPECT_EQ(player.fadeCounter, 252);
    EXPECT_EQ(gameState, CampaignPlay);
    bool faded = false;
    for (const auto& e : game.Log()) {
        faded |= e.op == "DrawRectangle" && e.blendMode == 1 && e.blendParam == 252 && e.w == 800;
    }
    EXPECT_TRUE(faded);
    game.Step(0);
    // The clear continues to stage 7's card and saves stage 6's status. Stage 6 has no coins, so
    // the status is AllCoinsCleared.
    EXPECT_EQ(gameState, StageIntro);
    EXPECT_EQ(stageNumber, 7);
    EXPECT_EQ(Saved(6), AllCoinsCleared);  // a stage without coins
}

TEST_F(DeathFade, SingleStagePlaysReturnToTheirScreens) {
    gameState = SingleStagePlay;
    userListPlay = 1;
    FinishFade();
    EXPECT_EQ(gameState, UserStageList);
    EXPECT_EQ(userListPlay, 0);

    gameState = SingleStagePlay;
    extraStagePlay = 1;
    stateInitialised = 1;
    progress[120] = 0;
    extraStageId = 120;
    game.ClearLog();
    FinishFade();
    EXPECT_EQ(gameState, ExtraStageListState);
    EXPECT_EQ(stateInitialised, 1);
    // Dying in an extra stage leaves its progress byte alone, returns to the list and starts
    // bgm/openning.wav.
    EXPECT_EQ(progress[120], 0);  // a death writes nothing
    bool titleMusic = false;
    for (const auto& e : game.Log()) titleMusic |= e.op == "PlayMusicFile" && e.path == "bgm/openning.wav";
    EXPECT_TRUE(titleMusic);

    gameState = SingleStagePlay;
    // The player sheet is swapped before the editor case so that the return can be seen to restore
    // it.
    ReplacePlayerSheet("gsx/lusk.png");
    player.x = 123;
    FinishFade();
    EXPECT_EQ(gameState, Editor);
    EXPECT_EQ(stateInitialised, 1);
    EXPECT_EQ(player.x, 0);
    game.ClearLog();
    // The single logged draw shows which file the playerSheet handle now refers to: gsx/m01.png,
    // after the return to the editor.
    DrawImage(0, 0, imageHandles.playerSheet, 1);
    ASSERT_EQ(game.Log().size(), 1u);
    EXPECT_EQ(game.Log()[0].path, "gsx/m01.png");
}

class SingleStageRetry : public Flow {
protected:
    // Both flags are set before PauseSingleStage, so the test play starts as a user-list play or
    // an extra-stage play.
    void StartSingle(int listFlag, int extraFlag) {
        userListPlay = static_cast<std::uint8_t>(listFlag);
        extraStagePlay = static_cast<std::uint8_t>(extraFlag);
        ASSERT_NO_FATAL_FAILURE(PauseSingleStage(10));
        // Outside editor test play the cursor starts on item 0, so one Down reaches Retry.
        game.Step(PAD_DOWN);  // item 1: Retry
        game.Step(0);
        game.ClearLog();
        game.Step(DECIDE);
    }
};

TEST_F(SingleStageRetry, UserStageRetryRebuildsTheEditImage) {
    StartSingle(1, 0);
    EXPECT_EQ(gameState, SingleStagePlay);
    EXPECT_EQ(stateInitialised, 0);
    EXPECT_EQ(paused, 0);
    EXPECT_EQ(player.x, 40);
    // A user stage's retry builds from the edit image again and puts the player back on column 2.
    EXPECT_FALSE(HudDrawnSinceClear());
}

TEST_F(SingleStageRetry, ExtraStageRetryRebuildsFromTheListsSource) {
    struct Case {
        int collection, column, row;
        const char* path;
        bool fromImage;
        int character;  // -1: not checked
    };
    // Collection 4 entry (0, 0) plays the file with Talsi; collection 3 plays
    // the image the list filled. Collection 1 plays its first entry from the
    // image and the others from their files; collection 2 the other way round
    // for its entry (0, 2).
    const Case cases[] = {
        {4, 0, 0, "gsx/91.stg", false, Talsi}, {3, 1, 1, "gsx/91.stg", true, Norvek},
        {1, 0, 0, "gsx/91.stg", true, -1},     {1, 1, 0, "gsx/91.stg", false, -1},
        {2, 0, 2, "gsx/91.stg", false, -1},    {2, 1, 2, "gsx/91.stg", true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.collection << " " << c.column << "," << c.row);
        // The character is reset before each case, because collection 4 switches to Talsi.
        player.character = Norvek;
        extraCollection = static_cast<std::int16_t>(c.collection);
        cursorColumn = c.column;
        cursorRow = c.row;
        // snprintf copies the path with truncation and always adds a terminator.
        std::snprintf(extraStagePath, sizeof extraStagePath, "%s", c.path);
        StartSingle(0, 1);
        EXPECT_EQ(gameState, SingleStagePlay);
        EXPECT_EQ(stateInitialised, 0);
        if (c.character >= 0) {
            EXPECT_EQ(player.character, c.character);
        }
        // The image holds one key, the placeholder file two.
        EXPECT_EQ(keysNeeded, c.fromImage ? 1 : 2);
        EXPECT_FALSE(HudDrawnSinceClear());
    }
}

TEST_F(Pause, TheBoxShowsTheItemsOfTheKindOfPlay) {
    Press(PAUSE);
    Press(PAD_DOWN);
    game.ClearLog();
    game.Step(0);
    EXPECT_TRUE(DrawnAt("gsx/ui1.png", 305, 200, 0, 275));
    // Story-pause item labels come from column 665 of ef.png, inside the box drawn from row 275 of
    // ui1.png. In test play the labels come from column 540 instead.
    EXPECT_TRUE(DrawnAt("gsx/ef.png", 343, 210, 665, 423));
    EXPECT_TRUE(DrawnAt("gsx/ef.png", 343, 310, 665, 526));
    // In the story's box the highlight for item 1 is drawn at y 260, one pixel above its test-play
    // position.
    EXPECT_TRUE(DrawnAt("gsx/ef.png", 343, 260, 665, 298));  // Retry highlighted
}

}  // namespace
