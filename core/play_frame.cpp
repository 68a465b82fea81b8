/*
 * Runs one frame of stage play. While stateInitialised is 0, a call only clears the screen and
 * sets up the attempt: music, backdrop sprites, seeded particles and camera placement. Every later
 * call draws the parallax background for the stage's band of ten. It then updates stage objects,
 * the player, enemies, effects, bursts and particles in a fixed order before layering the
 * overlays. The player update can raise skipRestOfFrame to cut the frame short after itself.
 */
#include "core/play_frame.h"

#include "core/assets.h"
#include "core/effects/effects.h"
#include "core/enemies/enemies.h"
#include "core/number_drawing.h"
#include "core/player/attacks.h"
#include "core/player/player.h"
#include "core/records.h"
#include "core/stage/backdrop.h"
#include "core/stage/bursts.h"
#include "core/stage/lights.h"
#include "core/stage/particles.h"
#include "core/stage/stage_objects.h"
#include "core/stage_end.h"
#include "core/story/pause_menu.h"
#include "platform/platform.h"

namespace {

// Stage-select, user-list and extra-stage play count as a single stage, which changes how the
// first band's back layer is placed.
bool SingleStage() { return gameState == SingleStagePlay || userListPlay || extraStagePlay; }
bool CharacterMode() {
    // Only campaign play with a character from Dimeta to Pellin shows the coin count and the
    // elapsed clock.
    return gameState == CampaignPlay && player.character >= Dimeta && player.character <= Pellin;
}

// One track per band of ten stages. Numbers below 11, including any below 1, take the first track,
// and anything above 50 takes the last.
const char* StageMusic(int n) {
    if (n < 11) return "bgm/stage1.wav";
    if (n < 21) return "bgm/stage2.wav";
    if (n < 31) return "bgm/stage3.wav";
    if (n < 41) return "bgm/stage4.wav";
    if (n < 51) return "bgm/stage5.wav";
    return "bgm/stage_ki.wav";
}

// The moon of stages 31..40 drifts slower than the hills.
void DrawMoon(int cx, int cy) {
    static const int moonX[10] = {400, 200, 100, 450, 0, 500, -90, 700, 600, 750};
    static const int moonY[10] = {30, 80, 50, 50, 0, 30, -100, 0, 20, 10};
    // Indexes the tables by the stage's place within 31..40, the only stages that call this.
    const int i = stageNumber - 31;
    if (player.character == Lusk) SetDrawTint(255, 64, 64);
    DrawImage(moonX[i] - cx / 6, cy / 6 + moonY[i], imageHandles.backgroundC, 1);
    if (player.character == Lusk) SetDrawTint(255, 255, 255);
}

void DrawBackground() {
    // Far layers move by a third of the camera's horizontal offset: at camera.x 300 the layer sits
    // at x -100.
    const int cx = camera.x;
    const int cy = camera.y;
    const int n = stageNumber;
    const ImageHandles& h = imageHandles;
    if (n >= 1 && n <= 10) {
        if (!SingleStage()) {
            // Campaign stages 1..10 place the back layer by the scene counters rather than by the
            // camera.
            DrawImage(sceneCounterA, sceneCounterB, h.backgroundB, 0);
        } else if (sizeType == 1 || sizeType == 2) {
            DrawImage(cx / -3, sceneCounterB, h.backgroundB, 1);
        } else {
            DrawImage(cx / -3, cy / 2 - 100, h.backgroundB, 0);
        }
    } else if (n >= 11 && n <= 20) {
        DrawImage(cx / -3, cy / 2, h.backgroundA, 1);
    } else if (n >= 21 && n <= 30) {
        DrawImage(0, 0, h.backgroundB, 0);
        DrawImage(cx / -3, cy / 3, h.backgroundA, 1);
    } else if (n >= 31 && n <= 40) {
        DrawImage(0, 0, h.backgroundB, 0);
        if (darkness == 0) DrawMoon(cx, cy);
        DrawImage(cx / -3, cy / 2, h.backgroundA, 1);
    } else if (n >= 41 && n <= 50) {
        DrawImage(0, 0, h.backgroundA, 1);
        DrawImage(cx / -3, cy / 2 + 820, h.backgroundB, 1);
    } else {
        DrawImage(cx / -3, cy / 3, h.backgroundA, 1);
    }
}

// The player's start is a world position; wide and tall stages turn it into a
// screen position with the camera centred on it as far as the stage allows.
void PlaceCamera() {
    // sizeType 2 is wide, 3 is tall and 4 is both. Any other value keeps a fixed view and leaves
    // the start position as it is.
    const bool wide = sizeType == 2 || sizeType == 4;
    const bool tall = sizeType == 3 || sizeType == 4;
    if (!wide && !tall) return;
    // Puts the player at screen x 300. A start at world x 1500 gives camera.x 1200, which the
    // clamp below cuts to 800, moving the player to 700.
    if (wide) camera.x = player.x - 300;
    // camera.y runs from 0 at the stage top to -600 at the bottom. A start at world y 700 gives
    // camera.y -400 and screen y 300.
    if (tall) camera.y = 300 - player.y;
    player.x -= camera.x;
    player.y += camera.y;
    if (camera.x > 800) {
        player.x += camera.x - 800;
        camera.x = 800;
    }
    if (camera.x < 0) {
        player.x += camera.x;
        camera.x = 0;
    }
    if (camera.y < -600) {
        player.y -= camera.y + 600;
        camera.y = -600;
    }
    if (camera.y > 0) {
        player.y -= camera.y;
        camera.y = 0;
    }
}

void FirstFrame() {
    // Coins start from zero in stage-select and user-list play. Other modes carry the count over.
    if (gameState == SingleStagePlay || userListPlay) player.modeCoins = 0;
    // Set first. This frame shows only the black screen, and the next call runs normal play.
    stateInitialised = 1;
    cursor = 0;
    PlaceBackdropSprites();
    // The heroine starts without an attack and finds hers in items.
    if (player.character >= Dimeta) player.attackKind = BasicAttack;
    PlayBgm(StageMusic(stageNumber), 3);
    // Seeds the floating particles of stages above 40 all at once, so the field is full from the
    // first frame: 75 on size types 1 and 2, otherwise 150.
    if (effectsLevel == FullEffects && stageNumber > 40) {
        const int count = (sizeType == 1 || sizeType == 2) ? 75 : 150;
        for (int i = 0; i < count; ++i) SpawnParticle(0);
    }
    PlaceCamera();
    if (stageNumber == 1) player.idle = 0;
}

void DrawDarkness() {
    if (darkness == 0) return;
    // Only the two defined strengths; another value draws with whatever
    // blending was set last.
    if (darkness == 1) SetBlendingMode(1, 168);
    if (darkness == 2) SetBlendingMode(1, 210);
    // Dims the whole screen, then adds a light sprite around the player with blend mode 2, so the
    // area near him stays visible.
    DrawRectangle(0, 0, 800, 600, MakeColorCode(0, 0, 0), 1);
    SetBlendingMode(0, 0);
    SetDrawTint(255, 255, 255);
    SetBlendingMode(2, 128);
    DrawImageRegion(player.x - 130, player.y - 150, 367, 13, 310, 317, imageHandles.trAll04, 1, 0);
    SetBlendingMode(0, 0);
}

// Two digits: a leading 0 below 10.
void DrawClockField(int value, int x) {
    // DrawNumber does no padding. A value of 7 is drawn as a 0 at x and a 7 ten pixels to the
    // right, one large digit's advance.
    if (value < 10) {
        DrawNumber(0, x, 18, 0, 0, 1);
        DrawNumber(value, x + 10, 18, 0, 0, 1);
    } else {
        DrawNumber(value, x, 18, 0, 0, 1);
    }
}

void DrawHud() {
    // The time icon, then the limit right-aligned at x 795. The limit is the only HUD number drawn
    // with the low-time tint.
    DrawImageRegion(752, 5, 0, 44, 9, 11, imageHandles.num, 1, 0);
    DrawNumber(timeLeft, 795, 5, 0, 2, 0);
    if (!CharacterMode()) return;
    DrawImageRegion(1, 1, 9, 44, 9, 11, imageHandles.num, 1, 0);
    // The coins and the clock pass noColour, so they never turn red or orange.
    DrawNumber(player.modeCoins, 30, 1, 0, 0, 1);
    DrawClockField(elapsedHours, 725);
    DrawClockField(elapsedMinutes, 750);
    DrawClockField(elapsedSeconds, 775);
    // The colons dim in the second half of every second.
    if (playFrame > 30) SetBlendingMode(1, 128);
    static const char colon[] = "\x81\x46";  // full-width colon
    const unsigned int grey = MakeColorCode(198, 198, 198);
    // Each colon is drawn in black one pixel down and right as a shadow, then in grey on top.
    DrawTextFormat(766, 16, MakeColorCode(0, 0, 0), colon);
    DrawTextFormat(765, 15, grey, colon);
    DrawTextFormat(741, 16, MakeColorCode(0, 0, 0), colon);
    DrawTextFormat(740, 15, grey, colon);
    SetBlendingMode(0, 255);
}

}  // namespace

void PlayFrame(std::uint32_t padBits) {
    // Clears to black every frame, the set-up frame included, before anything else is drawn.
    DrawRectangle(0, 0, 800, 600, MakeColorCode(0, 0, 0), 1);
    if (!stateInitialised) {
        FirstFrame();
        return;
    }
    // At the minimal effects level and above, the background and backdrop sprites are not drawn at
    // all.
    if (effectsLevel < MinimalEffects) {
        DrawBackground();
        DrawBackdropSprites();
    }
    UpdateStageObjects();
    UpdatePlayer(padBits);
    // When the player update asks for it, enemies, effects, fades and HUD are neither updated nor
    // drawn this frame.
    if (skipRestOfFrame) return;
    // A player at the goal or cleared cannot be hurt. UpdatePlayer resets untouchable each frame,
    // so this is reapplied every frame.
    if (player.state == GoalReached || player.state == Cleared) player.untouchable = 1;
    UpdateEnemies();
    // The darkness covers stage objects and enemies but is drawn before the player and effects, so
    // those stay bright.
    DrawDarkness();
    DrawPlayer();
    UpdateEffects();
    UpdateBursts();
    DrawLights();
    // Particles keep spawning only on stages 41..50 at full effects, although set-up seeds them on
    // every stage above 40.
    if (effectsLevel == FullEffects && stageNumber >= 41 && stageNumber <= 50) {
        SpawnParticle(1);
        UpdateParticles();
    }
    // The time-up banner shows while a player who has run out of time is dying.
    if (timeLeft == 0 && player.state == Dying) {
        DrawImageRegion(320, 250, 114, 304, 171, 52, imageHandles.etc1, 1, 0);
    }
    UpdateDeathFade();
    UpdateClearFade();
    DrawChargeFlash();
    DrawHud();
    if (player.character == Pellin) DrawPowerGauge();
    if (paused) DrawPauseMenu();
}
