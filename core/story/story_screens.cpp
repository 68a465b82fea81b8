#include "core/story/story_screens.h"

#include "core/assets.h"
#include "core/records.h"
#include "platform/platform.h"

void LogoScreen(std::uint32_t) {
    // cursor is the fade value (0..756), phase the screen clock.
    if (stateInitialised == 0) {
        stateInitialised = 1;
        cursor = 0;
        phase = 0;
    }
    DrawRectangle(0, 0, 800, 600, MakeColorCode(255, 255, 255), 1);
    phase += 2;
    if (cursor < 755) cursor += 2;
    // The fade-out passes values beyond 0..255 and relies on the clamp.
    SetBlendingMode(1, cursor < 254 ? cursor : 755 - cursor);
    DrawImageRegion(209, 250, 241, 20, 382, 70, imageHandles.ef, 1, 0);
    SetBlendingMode(0, 0);

    if (ActionHeld(Decide)) {
        if (buttonLatch == 0) {
            buttonLatch = 1;
            if (cursor < 254) {
                cursor = 254;  // ends the fade-in; the clock runs on
            } else if (phase < 600) {
                phase = 600;   // the fade-out starts from opaque
                cursor = 500;
                return;
            }
        }
    } else {
        buttonLatch = 0;
    }

    if (phase > 850) {
        stateInitialised = 0;
        cursor = 0;
        phase = 0;
        gameState = TitleMusic;
    }
}

void GameOverScreen(std::uint32_t) {
    // cursor counts the frames since the music ended.
    if (stateInitialised == 0) {
        stateInitialised = 1;
        cursor = 0;
        PlayBgm("bgm/gameover.wav", MUSIC_ONCE);
    }
    DrawRectangle(0, 0, 800, 600, MakeColorCode(0, 0, 0), 1);
    DrawImageRegion(240, 150, 18, 374, 300, 55, imageHandles.etc1, 1, 0);
    // The sheets of characters 3 and 4 have larger frames.
    if (player.character == Lusk || player.character == Pellin) {
        DrawImageRegion(330, 320, 520, 292, 120, 108, imageHandles.playerSheet, 1, 0);
    } else {
        DrawImageRegion(330, 320, 671, 497, 120, 103, imageHandles.playerSheet, 1, 0);
    }
    if (IsMusicPlaying() && !ActionHeld(Decide)) return;
    ++cursor;
    if (ActionHeld(Decide) || cursor > 80) {
        // The held press must not also act on the title's first frame.
        if (ActionHeld(Decide)) buttonLatch = 1;
        stateInitialised = 0;
        cursor = 0;
        cursorColumn = 1;
        gameState = TitleMusic;
    }
}
