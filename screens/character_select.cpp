/*
 * Shows the four character portraits and a back button, and moves a two-row cursor with latched
 * pad input. Decide either starts character mode with the chosen character or returns to the
 * title. The selection lives in the shared cursorRow and cursorColumn. buttonLatch makes each
 * press act once until all input is released.
 */
#include "screens/character_select.h"

#include "core/assets.h"
#include "core/records.h"
#include "core/stage/bursts.h"
#include "platform/platform.h"

namespace {

constexpr int COLUMNS = 4;
constexpr int CHARACTERS_ROW = 0;
constexpr int BACK_ROW = 1;
constexpr int MODE_LIVES = 9;

struct Portrait {
    int srcX, srcY, w, h, x, y;
};
constexpr Portrait portraits[COLUMNS] = {
    {0, 410, 114, 182, 80, 150},
    {114, 410, 130, 182, 230, 150},
    {251, 437, 115, 152, 400, 180},
    {377, 410, 127, 180, 565, 152},
};
const char* const sheets[COLUMNS] = {"gsx/dimeta.png", "gsx/talsi.png", "gsx/lusk.png", "gsx/pellin.png"};
// Source y of each column's name line and its second line (-1: none).
constexpr int nameLineY[COLUMNS] = {0, 50, 100, 150};
constexpr int secondLineY[COLUMNS] = {-1, 250, 300, 350};

void DrawScreen() {
    DrawImage(0, 0, imageHandles.oriSele, 0);
    DrawImageRegion(255, 30, 484, 547, 290, 50, imageHandles.cursorPicture, 1, 0);
    for (int column = 0; column < COLUMNS; ++column) {
        const Portrait& p = portraits[column];
        // Every portrait except the one under the cursor is drawn greyed. The tint is reset after
        // each portrait so later drawing is unaffected.
        if (cursorRow != CHARACTERS_ROW || cursorColumn != column) SetDrawTint(128, 128, 128);
        DrawImageRegion(p.x, p.y, p.srcX, p.srcY, p.w, p.h, imageHandles.title3, 1, 0);
        SetDrawTint(255, 255, 255);
    }
    if (cursorRow == CHARACTERS_ROW && cursorColumn >= 0 && cursorColumn < COLUMNS) {
        DrawImageRegion(200, 350, 0, nameLineY[cursorColumn], 400, 50, imageHandles.charName, 1, 0);
        if (secondLineY[cursorColumn] >= 0) {
            DrawImageRegion(195, 390, 0, secondLineY[cursorColumn], 400, 50, imageHandles.charName, 1, 0);
        }
    }
    DrawImageRegion(360, 468, 20, 279, 318, 53, imageHandles.all01, 1, 0);
    // The highlighted back button is drawn over the plain one.
    if (cursorRow == BACK_ROW) DrawImageRegion(356, 468, 336, 279, 318, 53, imageHandles.all01, 1, 0);
}

void BackToTitle() {
    stateInitialised = 0;
    cursor = 1;  // the title's character-mode item
    cursorColumn = 1;
    cursorRow = 0;
    gameState = Title;
    phase = 0;
    ClearBursts();
    PlaySe(24);
}

void StartCharacterMode() {
    userListPlay = 0;
    extraStagePlay = 0;
    // Clearing the elapsed time and the list and extra flags starts a fresh run, whose time the
    // ending later ranks. Column 0 becomes character 1.
    elapsedHours = elapsedMinutes = elapsedSeconds = 0;
    player.character = cursorColumn + 1;
    ReplacePlayerSheet(sheets[cursorColumn]);
    player.lives = MODE_LIVES;
    PlaySe(24);
    StopMusicFile();
    stageNumber = 1;
    cursorColumn = 0;
    gameState = StageIntro;
    stateInitialised = 0;
    LoadWorldGraphics(1);
}

}  // namespace

void CharacterSelect(std::uint32_t bits) {
    if (stateInitialised == 0) {
        stateInitialised = 1;
        cursorColumn = 0;
        cursorRow = 0;
    }
    DrawScreen();

    // act is true only on the first frame of a press. Any handled input sets buttonLatch, and only
    // a frame with none of these inputs clears it. The else-if order gives left priority, then
    // right, up, down and Decide.
    const bool act = buttonLatch == 0;
    if ((bits & PAD_LEFT) != 0) {
        if (act && cursorColumn > 0) {
            PlaySe(23);
            --cursorColumn;
        }
    } else if ((bits & PAD_RIGHT) != 0) {
        if (act && cursorColumn < COLUMNS - 1) {
            PlaySe(23);
            ++cursorColumn;
        }
    } else if ((bits & PAD_UP) != 0) {
        if (act && cursorRow == BACK_ROW) {
            PlaySe(23);
            cursorRow = CHARACTERS_ROW;
        }
    } else if ((bits & PAD_DOWN) != 0) {
        if (act && cursorRow == CHARACTERS_ROW) {
            PlaySe(23);
            cursorRow = BACK_ROW;
        }
    } else if (ActionHeld(Decide)) {
        if (act) {
            if (cursorRow == BACK_ROW) {
                BackToTitle();
            } else if (cursorColumn >= 0 && cursorColumn < COLUMNS) {
                StartCharacterMode();
            }
        }
    } else {
        buttonLatch = 0;
        return;
    }
    buttonLatch = 1;
}
