/*
 * Runs the StageIntro state. On the card's first frame SetUp resets play and builds the stage. It
 * takes the start dot from the built player position and the goal dot from the last live goal
 * object, both shrunk eightfold; the dots are shared globals. Each frame then redraws several
 * things: the stage, time and key counts as glyphs cut from one picture, the stage-size map with
 * its dots and legend, and the character and lives. It also counts frames up to the hand-over.
 */
#include "core/story/stage_intro.h"

#include "core/assets.h"
#include "core/records.h"
#include "core/stage/stage_builder.h"
#include "core/stage/stage_objects.h"
#include "platform/platform.h"

IntroDot introStartDot;
IntroDot introGoalDot;

namespace {

constexpr int GLYPH = 26;
constexpr int DIGIT_ROW = 548;
// The world is at most 1600 by 1200 pixels: the map shrinks it eightfold.
constexpr int MAP_SCALE = 8;
constexpr int MAP_X = 303;
constexpr int MAP_Y = 287;

bool stageHasGoal = false;

void Glyph(int sx, int sy, int x, int y) {
    DrawImageRegion(x, y, sx, sy, GLYPH, GLYPH, imageHandles.name, 1, 0);
}

// One decimal digit; a value from an out-of-range header still picks a
// digit cell of the picture.
void Digit(int value, int x, int y) {
    // C++ keeps the sign of %, so a value of -3 gives -3 here and is turned to 3. For stage 27,
    // Digit(27) draws 7 and Digit(27 / 10) draws 2.
    int d = value % 10;
    if (d < 0) d = -d;
    Glyph(GLYPH * d, DIGIT_ROW, x, y);
}

void SetUp() {
    cursor = 0;
    stateInitialised = 1;
    ResetPlayState();
    // The stage is built here and play goes on with this build. The card's map reads the built
    // player position and objects, so the build must come before the dots are taken.
    BuildStage();
    // A start at (800, 600) gives (100, 75), which DrawStageMap draws at (403, 362).
    introStartDot = {player.x / MAP_SCALE, player.y / MAP_SCALE};
    stageHasGoal = false;
    const int end = StageObjectWalkEnd();
    for (int i = 0; i < end; ++i) {
        const StageObject& o = stageObjects[i];
        // The last goal spawned wins. A freed slot within the count may still
        // hold a goal of an earlier stage.
        if (o.code == Goal && o.active == 1) {
            introGoalDot = {o.x / MAP_SCALE, o.y / MAP_SCALE};
            stageHasGoal = true;
        }
    }
}

void DrawStageRow() {
    const int y = 70;
    Glyph(494, DIGIT_ROW, 300, y);
    Glyph(520, DIGIT_ROW, 318, y);
    Glyph(546, DIGIT_ROW, 336, y);
    Glyph(572, DIGIT_ROW, 360, y);
    Glyph(598, DIGIT_ROW, 440, y);
    if (stageNumber < 10) {
        Digit(stageNumber, 395, y);
    } else {
        Digit(stageNumber / 10, 385, y);
        Digit(stageNumber, 405, y);
    }
}

void DrawTimeRow() {
    const int y = 140;
    Glyph(676, 574, 270, y);
    Glyph(702, 574, 290, y);
    Glyph(728, 574, 310, y);
    Glyph(754, 574, 330, y);
    Glyph(572, DIGIT_ROW, 360, y);
    // A value of 1000 or more shows only its last three digits: 1250 draws 2, 5, 0.
    const int t = timeLeft;
    if (t < 10) {
        Digit(t, 400, y);
    } else if (t < 100) {
        Digit(t / 10, 400, y);
        Digit(t, 420, y);
    } else {
        Digit(t / 100, 400, y);
        Digit(t / 10, 420, y);
        Digit(t, 440, y);
    }
}

void DrawKeysRow() {
    const int y = 210;
    Glyph(650, DIGIT_ROW, 270, y);
    Glyph(676, DIGIT_ROW, 290, y);
    Glyph(702, DIGIT_ROW, 310, y);
    Glyph(728, DIGIT_ROW, 330, y);
    Glyph(572, DIGIT_ROW, 360, y);
    if (keysNeeded < 10) {
        Digit(keysNeeded, 400, y);
    } else {
        Digit(keysNeeded / 10, 390, y);
        Digit(keysNeeded, 410, y);
    }
    Glyph(754, DIGIT_ROW, 440, y);
}

void DrawStageMap() {
    static const int sourceX[4] = {120, 454, 120, 454};
    static const int sourceY[4] = {75, 75, 300, 300};
    // A sizeType outside 1..4 draws no map picture, but the dots are still drawn.
    if (sizeType >= 1 && sizeType <= 4) {
        DrawImageRegion(285, 270, sourceX[sizeType - 1], sourceY[sizeType - 1], 225, 175,
                        imageHandles.stageType, 1, 0);
    }
    const unsigned int red = MakeColorCode(255, 0, 0);
    const unsigned int yellow = MakeColorCode(255, 255, 0);
    DrawCircleShape(MAP_X + introStartDot.x, MAP_Y + introStartDot.y, 3, red, 1);
    // A stage without a goal shows no goal dot.
    if (stageHasGoal) DrawCircleShape(MAP_X + introGoalDot.x, MAP_Y + introGoalDot.y, 3, yellow, 1);
    DrawCircleShape(320, 450, 3, red, 1);
    DrawImageRegion(330, 440, 24, 291, 57, 24, imageHandles.etc1, 1, 0);
    DrawCircleShape(415, 450, 3, yellow, 1);
    DrawImageRegion(425, 440, 24, 336, 57, 24, imageHandles.etc1, 1, 0);
}

void DrawCharacterAndLives() {
    const int sheet = imageHandles.playerSheet;
    if (player.character == Lusk) {
        DrawImageRegion(315, 460, 0, 80, 80, 80, sheet, 1, 0);
    } else if (player.character == Pellin) {
        DrawImageRegion(315, 460, 240, 0, 80, 80, sheet, 1, 0);
    } else {
        DrawImageRegion(340, 480, 210, 0, 30, 50, sheet, 1, 0);
    }
    Glyph(624, DIGIT_ROW, 380, 490);
    // Lives above 9 show only their last digit.
    Digit(player.lives, 405, 490);
}

}  // namespace

void StageIntroCard(std::uint32_t) {
    if (!stateInitialised) SetUp();
    DrawRectangle(0, 0, 800, 600, MakeColorCode(0, 0, 0), 1);
    DrawStageRow();
    DrawTimeRow();
    DrawKeysRow();
    DrawStageMap();
    DrawCharacterAndLives();
    // cursor counts the card's frames. Clearing stateInitialised lets the next state run its own
    // set-up.
    cursor += 1;
    if (cursor == INTRO_CARD_FRAMES) {
        gameState = TalkOrPlay;
        stateInitialised = 0;
        cursor = 0;
    }
}
