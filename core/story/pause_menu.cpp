#include "core/story/pause_menu.h"

#include "core/assets.h"
#include "core/records.h"
#include "core/screen_fill.h"
#include "core/stage/stage_builder.h"
#include "platform/platform.h"

namespace {

constexpr int ITEM_COUNT = 3;
constexpr int ITEM_X = 343;
constexpr int ITEM_W = 115;
constexpr int ITEM_H = 54;
const int itemY[ITEM_COUNT] = {210, 260, 310};
const int itemSourceY[ITEM_COUNT] = {423, 475, 526};
const int highlightSourceY[ITEM_COUNT] = {246, 298, 349};

// The editor's test play: single-stage play started neither from the user
// list nor from the extra stages. Its menu reads Retry, Back to editor, Resume.
bool InTestPlay() {
    return gameState == SingleStagePlay && !userListPlay && !extraStagePlay;
}

void Resume() {
    PlaySe(22);
    paused = 0;
}

// Rebuilds an extra stage from the same source the extra-stage list used.
void RebuildExtraStage() {
    const bool fromEditImage = (extraCollection == 1 && cursorColumn == 0 && cursorRow == 0) ||
                               (extraCollection == 2 && !(cursorColumn == 0 && cursorRow == 2)) ||
                               extraCollection == 3;
    if (fromEditImage) {
        BuildStage();
    } else {
        BuildExtraStage(extraStagePath);
    }
}

void Retry() {
    DrawRectangle(0, 0, 800, 640, MakeColorCode(0, 0, 0), 1);
    DrawImageRegion(300, 250, 291, 335, 188, 46, imageHandles.ef, 1, 0);
    skipRestOfFrame = 1;
    PlaySe(24);
    if (gameState == CampaignPlay) {
        // The intro card rebuilds the stage; no life is lost.
        StopMusicFile();
        stateInitialised = 0;
        camera = {0, 0};
        gameState = StageIntro;
    } else if (userListPlay) {
        stateInitialised = 0;
        camera = {0, 0};
        ResetPlayState();
        BuildStage();
    } else if (extraStagePlay) {
        stateInitialised = 0;
        ResetPlayState();
        RebuildExtraStage();
    }
}

void Quit() {
    PlaySe(24);
    skipRestOfFrame = 1;
    stateInitialised = 0;
    cursor = 0;
    cursorColumn = 1;
    gameState = TitleMusic;
    StopMusicFile();
    userListPlay = 0;
    extraStagePlay = 0;
    SetTextSize(16);
    SetTextThickness(2);
}

// Test play's Retry: the rest of this frame must not run on the rebuilt
// stage before the play frame's first-frame set-up has placed the camera.
void RetryTestPlay() {
    PlaySe(24);
    skipRestOfFrame = 1;
    stateInitialised = 0;
    camera = {0, 0};
    gameState = SingleStagePlay;
    ResetPlayState();
    BuildStage();
}

void BackToEditor() {
    PlaySe(24);
    skipRestOfFrame = 1;
    ReplacePlayerSheet("gsx/m01.png");
    gameState = Editor;  // stateInitialised stays set: the editor resumes where it was
    player.x = 0;
    player.y = 0;
    camera = {0, 0};
    cursor = 0;
    StopMusicFile();
}

void ChooseItem() {
    if (InTestPlay()) {
        switch (cursor) {
            case 0: RetryTestPlay(); break;
            case 1: BackToEditor(); break;
            case 2: Resume(); break;
            default: break;
        }
        return;
    }
    switch (cursor) {
        case 0: Resume(); break;
        case 1: Retry(); break;
        case 2: Quit(); break;
        default: break;
    }
}

}  // namespace

void UpdatePauseMenu(std::uint32_t padBits) {
    if (ActionHeld(Pause)) {
        if (!buttonLatch) paused = 0;
        buttonLatch = 1;
    } else if (ActionHeld(Decide)) {
        if (buttonLatch) return;
        buttonLatch = 1;
        decideConsumed = 1;
        ChooseItem();
    } else if (padBits & PAD_UP) {
        if (buttonLatch) return;
        buttonLatch = 1;
        PlaySe(23);
        cursor = cursor == 0 ? ITEM_COUNT - 1 : cursor - 1;
    } else if (padBits & PAD_DOWN) {
        if (buttonLatch) return;
        buttonLatch = 1;
        PlaySe(23);
        cursor = cursor == ITEM_COUNT - 1 ? 0 : cursor + 1;
    } else {
        buttonLatch = 0;
    }
}

void DrawPauseMenu() {
    FillScreen(0, 0, 0, 128);
    DrawImageRegion(305, 200, 0, 275, 195, 185, imageHandles.ui1, 1, 0);
    const bool testLayout = InTestPlay();
    const int sourceX = testLayout ? 540 : 665;
    for (int i = 0; i < ITEM_COUNT; ++i) {
        DrawImageRegion(ITEM_X, itemY[i], sourceX, itemSourceY[i], ITEM_W, ITEM_H, imageHandles.ef,
                        1, 0);
    }
    if (cursor >= 0 && cursor < ITEM_COUNT) {
        const int y = itemY[cursor] + (testLayout ? 1 : 0);
        DrawImageRegion(ITEM_X, y, sourceX, highlightSourceY[cursor], ITEM_W, ITEM_H,
                        imageHandles.ef, 1, 0);
    }
}
