/*
 * Handles the title's frames: a one-frame step starts the looped title music and hands over to the
 * title screen with stateInitialised cleared, so the screen's set-up runs on its next frame. Each
 * title frame draws its layers back to front, then reads the pad and may change gameState. cursor
 * is the chosen item (0..5), and cursorColumn is the start stage (1..50), moved only while item 0
 * is chosen. sceneCounterA and sceneCounterB drive the glow clock, buttonLatch keeps one action
 * per press, and player.fadeCounter serves as a frame toggle.
 */
#include "core/story/title.h"

#include "core/assets.h"
#include "core/input.h"
#include "core/records.h"
#include "core/stage/bursts.h"
#include "platform/platform.h"

namespace {

struct SpritePosition {
    int x, y;
};
// The drifting glow sprites: 0 and 1 "magic" falling left, 2 and 3
// "magic2" rising right at half speed.
SpritePosition titleSprites[4];
// Copied into titleSprites on each set-up; once a sprite leaves its path it is put back at a fixed
// point rather than at these starts.
constexpr SpritePosition titleSpriteStarts[4] = {{450, 0}, {1050, -600}, {-500, 0}, {-1100, 600}};

// The pixel step between menu rows, shared by the highlight and the sparkle bursts.
constexpr int ITEM_SPACING = 45;
// Items run 0..5, and Up and Down stop at the ends instead of wrapping.
constexpr int LAST_ITEM = 5;

// The glow's pass count rises from 1 to 20 and falls back to 1.
int GlowPasses() { return sceneCounterA < 20 ? sceneCounterA : 40 - sceneCounterA; }

// The first pass opaque, every further one additive at the given strength.
void GlowDrawRegion(int x, int y, int srcX, int srcY, int w, int h, int image, int passes, int strength) {
    // No passes draw nothing. GlowPasses gives 1..20: sceneCounterA 25 gives 40 - 25 = 15 passes.
    for (int pass = 0; pass < passes; ++pass) {
        SetBlendingMode(pass == 0 ? 0 : 2, pass == 0 ? 0 : strength);
        DrawImageRegion(x, y, srcX, srcY, w, h, image, 1, 0);
    }
    SetBlendingMode(0, 0);
}

// Draws sprites first and first + 1 of titleSprites. Full effects use one opaque pass and four
// additive passes at strength 8; other levels use one additive pass at full strength.
void DrawSpritePair(int first, int image) {
    if (effectsLevel == FullEffects) {
        for (int pass = 0; pass < 5; ++pass) {
            SetBlendingMode(pass == 0 ? 0 : 2, pass == 0 ? 0 : 8);
            DrawImage(titleSprites[first].x, titleSprites[first].y, image, 1);
            DrawImage(titleSprites[first + 1].x, titleSprites[first + 1].y, image, 1);
        }
    } else {
        SetBlendingMode(2, 255);
        DrawImage(titleSprites[first].x, titleSprites[first].y, image, 1);
        DrawImage(titleSprites[first + 1].x, titleSprites[first + 1].y, image, 1);
    }
    SetBlendingMode(0, 0);
}

// The status byte of the selected stage. A selector value that points
// outside the progress record (Left on the first frame after a screen left
// it at 0 makes it -1) reads as not cleared instead of reading past it.
int SelectorStatus(int stage) { return stage >= 0 && stage < PROGRESS_FILE_SIZE ? progress[stage] : 0; }

// Draws the start stage as two cells of a digit strip, with tens 0 below stage 10. For stage 37,
// tens 3 gives x 451, and units 7 gives 376 + 175 + 3 = 554. The number glows only while item 0 is
// chosen.
void DrawStartStage() {
    const int tens = cursorColumn >= 10 ? cursorColumn / 10 : 0;
    const int units = cursorColumn % 10;
    const int tensX = 376 + 25 * tens;
    // The units cells lie 25.5 pixels apart.
    const int unitsX = 376 + 25 * units + units / 2;
    if (cursor == 0) {
        const int passes = GlowPasses();
        GlowDrawRegion(245, 290, tensX, 551, 25, 35, imageHandles.font2, passes, 24);
        GlowDrawRegion(265, 290, unitsX, 551, 25, 35, imageHandles.font2, passes, 24);
    } else {
        DrawImageRegion(245, 290, tensX, 551, 25, 35, imageHandles.font1, 1, 0);
        DrawImageRegion(265, 290, unitsX, 551, 25, 35, imageHandles.font1, 1, 0);
    }
}

// One burst of each of three kinds; the third argument follows the item's row at 45 pixels per
// item.
void SpawnSparkles(int item) {
    SpawnBurst(StarSparkle, 80, ITEM_SPACING * item + 310, 0, 0);
    SpawnBurst(Star2Sparkle, 80, ITEM_SPACING * item + 325, 0, 0);
    SpawnBurst(Star3Sparkle, 80, ITEM_SPACING * item + 300, 0, 0);
}

// Stops at the first stage of 1..50 whose status is not AllCoinsCleared.
bool EveryStageHasAllCoins() {
    for (int stage = 1; stage <= 50; ++stage) {
        if (StageStatusOf(stage) != AllCoinsCleared) return false;
    }
    return true;
}

// Item 1 runs this whether or not it opens the character select.
void ClearModeFlagsAndClock() {
    userListPlay = 0;
    extraStagePlay = 0;
    elapsedHours = elapsedMinutes = elapsedSeconds = 0;
    player.modeCoins = 0;
}

// Acts on the chosen item. Only items 0 to 3 clear stateInitialised; item 5 only raises quitChosen
// and leaves gameState as it is.
void CarryOutItem() {
    switch (cursor) {
    case 0:
        PlaySe(24);
        userListPlay = 0;
        extraStagePlay = 0;
        player.character = Norvek;
        player.lives = 5;
        StopMusicFile();
        // Read before cursorColumn is reset below; stage 1 goes through the opening, any other
        // stage straight to its intro.
        stageNumber = static_cast<std::int16_t>(cursorColumn);
        cursorColumn = 1;
        gameState = stageNumber == 1 ? Opening : StageIntro;
        stateInitialised = 0;
        LoadWorldGraphics(1);
        ReplacePlayerSheet("gsx/m01.png");
        cursor = 0;
        break;
    case 1:
        // Both the all-coins check and the open flag are needed; otherwise sound 22 plays and
        // nothing else changes but the cleared flags and clock.
        if (EveryStageHasAllCoins() && progress[CHARACTER_SELECT_OPEN_OFFSET] == 1) {
            PlaySe(24);
            ClearModeFlagsAndClock();
            stateInitialised = 0;
            gameState = CharacterSelectState;
            cursor = 0;
            cursorRow = 0;
            cursorColumn = 1;
        } else {
            PlaySe(22);
            ClearModeFlagsAndClock();
        }
        break;
    case 2:
        PlaySe(24);
        userListPlay = 0;
        extraStagePlay = 0;
        StopMusicFile();
        gameState = UserStageList;
        cursor = 0;
        stateInitialised = 0;
        break;
    case 3:
        PlaySe(24);
        cursor = 0;
        stateInitialised = 0;
        gameState = ExtraCollections;
        screenTimer = 0;
        break;
    case 4:
        // The options screen has no set-up of its own: the flag stays.
        PlaySe(24);
        cursor = 0;
        gameState = Options;
        screenTimer = 0;
        break;
    case 5:
        PlaySe(24);
        quitChosen = true;
        break;
    default: break;
    }
}

// The first matching branch wins: Left, Right, Up, Down, then Decide. Left and Right act only on
// item 0 and repeat while held; otherwise they fall through to the later branches.
void HandleTitleInput(std::uint32_t bits) {
    if ((bits & PAD_LEFT) != 0 && cursor == 0) {
        if (KeyRepeatActs()) {
            PlaySe(25);
            // Any stage above 1 steps down freely. From 1 it wraps to 50 only when stage 50 is not
            // NotCleared; otherwise the sound plays and nothing moves.
            if (cursorColumn != 1) {
                --cursorColumn;
            } else if (SelectorStatus(50) != NotCleared) {
                cursorColumn = 50;
            }
        }
    } else if ((bits & PAD_RIGHT) != 0 && cursor == 0) {
        if (KeyRepeatActs()) {
            PlaySe(25);
            // Only a cleared stage opens the next one.
            if (SelectorStatus(cursorColumn) != NotCleared) cursorColumn = cursorColumn == 50 ? 1 : cursorColumn + 1;
        }
    } else if ((bits & PAD_UP) != 0) {
        if (buttonLatch == 0) {
            buttonLatch = 1;
            if (cursor > 0) {
                PlaySe(23);
                --cursor;
                // The sparkles mark the newly chosen item.
                SpawnSparkles(cursor);
            }
        }
    } else if ((bits & PAD_DOWN) != 0) {
        if (buttonLatch == 0) {
            buttonLatch = 1;
            if (cursor < LAST_ITEM) {
                PlaySe(23);
                ++cursor;
                SpawnSparkles(cursor);
            }
        }
    } else if (ActionHeld(Decide)) {
        if (buttonLatch == 0) {
            buttonLatch = 1;
            CarryOutItem();
        }
    } else {
        ReleaseMenuInput();
    }
}

}  // namespace

// Clears bursts so that none from an earlier screen show on the title.
void TitleMusicStep() {
    PlayBgm("bgm/openning.wav", MUSIC_LOOP);
    gameState = Title;
    stateInitialised = 0;
    phase = 0;
    ClearBursts();
}

// Set-up runs once per entry: it resets play state, starts the glow clock at 1 and puts the
// sprites at their starts.
void TitleScreen(std::uint32_t bits) {
    if (stateInitialised == 0) {
        ResetPlayState();
        stateInitialised = 1;
        sceneCounterA = 1;
        sceneCounterB = 0;
        for (int i = 0; i < 4; ++i) titleSprites[i] = titleSpriteStarts[i];
        player.fadeCounter = 0;
    }

    DrawImage(0, 0, imageHandles.title, 0);
    DrawImageRegion(70, 570, 283, 506, 182, 29, imageHandles.ef, 1, 0);

    // The frame toggle lives in the player's fade counter while the title runs.
    player.fadeCounter = static_cast<std::int16_t>(player.fadeCounter + 1 > 1 ? 0 : player.fadeCounter + 1);

    DrawSpritePair(2, imageHandles.magic2);
    if (player.fadeCounter == 0) {
        // The rising pair moves one pixel up and right on every second frame, that is, at half the
        // falling pair's speed.
        for (int i = 2; i < 4; ++i) {
            titleSprites[i].x += 1;
            titleSprites[i].y -= 1;
            if (titleSprites[i].y < -900) titleSprites[i] = {-799, 299};
        }
    }

    const int passes = GlowPasses();
    // The title2 layer follows the same pass count as the menu glow.
    if (effectsLevel == FullEffects) {
        for (int pass = 0; pass < passes; ++pass) {
            SetBlendingMode(pass == 0 ? 0 : 2, pass == 0 ? 0 : 16);
            DrawImage(0, 0, imageHandles.title2, 1);
        }
        SetBlendingMode(0, 0);
    } else {
        DrawImage(0, 0, imageHandles.title2, 1);
    }

    // sceneCounterA advances every second frame through 1..39, so one glow rise and fall lasts 78
    // frames.
    if (++sceneCounterB == 2) {
        sceneCounterB = 0;
        if (++sceneCounterA == 40) sceneCounterA = 1;
    }

    UpdateBursts();

    DrawImageRegion(0, 270, 0, 270, 280, 330, imageHandles.font1, 1, 0);
    const int itemY = 285 + ITEM_SPACING * cursor;
    // Source and target coordinates match, so the font2 copy lies exactly over the chosen row;
    // item 2 gives y 375.
    GlowDrawRegion(55, itemY, 55, itemY, 195, 50, imageHandles.font2, GlowPasses(), 24);
    DrawStartStage();

    // A translucent mark shows that the selected stage was cleared with all coins.
    if (SelectorStatus(cursorColumn) == AllCoinsCleared) {
        SetBlendingMode(1, 168);
        DrawImageRegion(300, 285, 289, 282, 53, 48, imageHandles.font1, 1, 0);
        SetBlendingMode(0, 0);
    }

    DrawSpritePair(0, imageHandles.magic);
    for (int i = 0; i < 2; ++i) {
        titleSprites[i].x -= 1;
        titleSprites[i].y += 1;
        // The falling pair moves one pixel each frame and restarts once it passes the bottom.
        if (titleSprites[i].y > 600) titleSprites[i] = {1049, -599};
    }

    // Drawn last so that it covers everything in the top-left 480 by 300.
    DrawImageRegion(0, 0, 0, 0, 480, 300, imageHandles.title3, 1, 0);

    HandleTitleInput(bits);
    // A 0 left by another screen is raised to 1 after this frame's input.
    if (cursorColumn == 0) cursorColumn = 1;
}
