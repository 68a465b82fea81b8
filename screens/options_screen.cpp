/*
 * Draws the option rows and changes the settings they hold: music and sound volume, full screen
 * and effects level, plus entries for button configuration and back. The shared cursor names the
 * selected row. DrawScreen draws the other rows plainly, then the selected one highlighted with a
 * pulse timed by screenTimer. HandleInput then steps a setting or leaves. Leaving saves the
 * settings and applies the sound volume to every sound slot, because stepping it changes only one
 * slot.
 */
#include "screens/options_screen.h"

#include "core/assets.h"
#include "core/records.h"
#include "core/save_files.h"
#include "core/stage/bursts.h"
#include "platform/platform.h"

namespace {

// BackRow is 6 and no row is 5. Up from Back goes to Effects and down from Effects goes to Back,
// so the back label sits one row lower, at y 418.
enum Row : int { MusicRow = 0, SoundRow = 1, FullScreenRow = 2, ButtonsRow = 3, EffectsRow = 4, BackRow = 6 };

constexpr int DIGIT_W = 25;
constexpr int DIGIT_H = 35;
constexpr int DIGIT_SRC_X = 376;
constexpr int DIGIT_SRC_Y = 551;
constexpr int PULSE_PERIOD = 40;
constexpr int MAX_EFFECTS_LEVEL = 2;

int RowY(int row) { return 100 + 53 * row; }
int LabelSourceY(int row) { return row == BackRow ? 279 : 14 + 53 * row; }

// A settings file may hold any byte: the screen shows and steps a volume as
// the nearest step of 10 below it within 0..100, so a step never leaves the
// range and the digits stay within their strip.
int VolumeStep(int volume) {
    // 47 shows as 40, 250 as 100, and -3 as 0.
    if (volume < 0) return 0;
    if (volume > 100) return 100;
    return volume - volume % 10;
}

// Levels above 2 read from the file show and step as 2.
int EffectsShown() { return effectsLevel > MAX_EFFECTS_LEVEL ? MAX_EFFECTS_LEVEL : effectsLevel; }

void DrawRegion(int x, int y, int srcX, int srcY, int w, int h, int image) {
    DrawImageRegion(x, y, srcX, srcY, w, h, image, 1, 0);
}

void DrawDigit(int x, int y, int digit, int font) {
    DrawRegion(x, y, DIGIT_SRC_X + DIGIT_W * digit, DIGIT_SRC_Y, DIGIT_W, DIGIT_H, font);
}

// 100 as three digits, 0 as one, any other value as its tens digit and 0.
void DrawVolume(int volume, int topY, int font, int shift) {
    const int v = VolumeStep(volume);
    // Digits are 25 apart from x 260. 100 fills 260, 285 and 310, and 40 draws 4 at 285 and 0 at
    // 310. shift moves the highlighted copy 5 to the right.
    if (v == 100) {
        DrawDigit(260 + shift, topY, 1, font);
        DrawDigit(285 + shift, topY, 0, font);
    } else if (v != 0) {
        DrawDigit(285 + shift, topY, v / 10, font);
    }
    DrawDigit(310 + shift, topY, 0, font);
}

int VolumeDigitTop(int row) { return row == MusicRow ? 106 : 159; }
int VolumeOf(int row) { return row == MusicRow ? bgmVolume : seVolume; }

void DrawVolumeArrows(int row) {
    const int shiftY = row == MusicRow ? 0 : 52;
    DrawRegion(227, 91 + shiftY, 336, 320, 57, 53, imageHandles.all01);
    DrawRegion(363, 88 + shiftY, 336, 371, 57, 53, imageHandles.all01);
}

void DrawPlainValues(int row) {
    const int all = imageHandles.all01;
    if (row == MusicRow || row == SoundRow) {
        DrawVolume(VolumeOf(row), VolumeDigitTop(row), imageHandles.font1, 0);
    } else if (row == FullScreenRow) {
        DrawRegion(270, 206, 20, 491, 318, 53, all);
        // Draws the off/on strip, then the chosen half again, at x 270 for off or 398 for on.
        if (fullScreen == 0) {
            DrawRegion(270, 206, 20, 544, 115, 53, all);
        } else {
            DrawRegion(398, 206, 148, 544, 115, 53, all);
        }
    } else if (row == EffectsRow) {
        for (int level = 0; level <= MAX_EFFECTS_LEVEL; ++level) {
            DrawRegion(305 + 70 * level, 312, 20 + 60 * level, 597, 70, 53, all);
        }
        const int l = EffectsShown();
        DrawRegion(305 + 70 * l, 312, 20 + 60 * l, 650, 70, 53, all);
    }
}

// The selected row's marker in its highlighted place (also one pulse layer).
void DrawSelectedMarker(int row) {
    const int all = imageHandles.all01;
    // These markers sit 5 right of and 1 below the plain ones.
    if (row == FullScreenRow) {
        if (fullScreen == 0) {
            DrawRegion(275, 207, 20, 544, 115, 53, all);
        } else {
            DrawRegion(403, 207, 148, 544, 115, 53, all);
        }
    } else if (row == EffectsRow) {
        const int l = EffectsShown();
        DrawRegion(310 + 70 * l, 313, 20 + 60 * l, 650, 70, 53, all);
    }
}

void DrawHighlightedLabel(int row) { DrawRegion(100, RowY(row), 336, LabelSourceY(row), 318, 53, imageHandles.all01); }

void DrawHighlightedValue(int row) {
    const int all = imageHandles.all01;
    if (row == MusicRow || row == SoundRow) {
        DrawVolume(VolumeOf(row), VolumeDigitTop(row), imageHandles.font2, 5);
        DrawVolumeArrows(row);
    } else if (row == FullScreenRow) {
        DrawRegion(270, 206, 336, 491, 318, 53, all);
        DrawSelectedMarker(row);
    } else if (row == EffectsRow) {
        for (int level = 0; level <= MAX_EFFECTS_LEVEL; ++level) {
            DrawRegion(307 + 70 * level, 311, 336 + 60 * level, 438, 70, 53, all);
        }
        DrawSelectedMarker(row);
    }
}

void DrawPulseLayer(int row) {
    DrawHighlightedLabel(row);
    if (row == MusicRow || row == SoundRow) {
        DrawVolume(VolumeOf(row), VolumeDigitTop(row), imageHandles.font2, 5);
        DrawVolumeArrows(row);
    } else {
        // Rows with no value, Buttons and Back, get no marker, so only their label pulses.
        DrawSelectedMarker(row);
    }
}

void DrawScreen() {
    DrawImage(0, 0, imageHandles.oriSele, 0);
    DrawRegion(352, 10, 252, 203, 104, 49, imageHandles.ef);
    const int rows[] = {MusicRow, SoundRow, FullScreenRow, ButtonsRow, EffectsRow, BackRow};
    for (int row : rows) {
        // Unselected rows are drawn first so the highlighted row lands on top.
        if (row != cursor) DrawRegion(100, RowY(row), 20, LabelSourceY(row), 318, 53, imageHandles.all01);
    }
    for (int row : rows) {
        if (row != cursor) DrawPlainValues(row);
    }
    SetBlendingMode(2, 128);
    DrawHighlightedLabel(cursor);
    DrawHighlightedValue(cursor);
    SetBlendingMode(0, 255);
    if (cursor == FullScreenRow) DrawRegion(490, 210, 344, 540, 250, 36, imageHandles.all01);
    if (cursor == EffectsRow) DrawRegion(312, 350, 344, 574 + 32 * EffectsShown(), 360, 32, imageHandles.all01);

    // Layers rise and fall over a 40-frame cycle: screenTimer 5 gives 5 layers, and 30 gives 40 -
    // 30 = 10. Each layer adds another faint copy of the highlighted row.
    const int layers = screenTimer < PULSE_PERIOD / 2 ? screenTimer : PULSE_PERIOD - screenTimer;
    for (int layer = 0; layer < layers; ++layer) {
        SetBlendingMode(2, 32);
        DrawPulseLayer(cursor);
    }
    SetBlendingMode(0, 255);
    if (++screenTimer >= PULSE_PERIOD) screenTimer = 0;
}

void ApplyVolume(int row, int value) {
    if (row == MusicRow) {
        bgmVolume = value;
        SetMusicVolume(value);
    } else {
        seVolume = value;
        // Only the slot of sound 23 gets the new volume, so the sound played next is heard at it.
        // Leave applies the volume to all slots.
        SetSoundHandleVolume(value, soundHandles[SoundSlot(23)]);
    }
    PlaySe(23);
}

void StepLeft() {
    if (cursor == MusicRow || cursor == SoundRow) {
        const int v = VolumeStep(VolumeOf(cursor));
        // Volume wraps: a step down from 0 goes to 100, and StepRight's step up from 100 goes to
        // 0. Full screen and effects stop at their ends and sound only when they change.
        ApplyVolume(cursor, v == 0 ? 100 : v - 10);
    } else if (cursor == FullScreenRow) {
        if (fullScreen != 0) {
            fullScreen = 0;
            PlaySe(23);
        }
    } else if (cursor == EffectsRow) {
        const int l = EffectsShown();
        if (l > 0) {
            effectsLevel = static_cast<std::uint8_t>(l - 1);
            PlaySe(23);
        }
    }
}

void StepRight() {
    if (cursor == MusicRow || cursor == SoundRow) {
        const int v = VolumeStep(VolumeOf(cursor));
        ApplyVolume(cursor, v == 100 ? 0 : v + 10);
    } else if (cursor == FullScreenRow) {
        if (fullScreen == 0) {
            fullScreen = 1;
            PlaySe(23);
        }
    } else if (cursor == EffectsRow) {
        const int l = EffectsShown();
        if (l < MAX_EFFECTS_LEVEL) {
            effectsLevel = static_cast<std::uint8_t>(l + 1);
            PlaySe(23);
        }
    }
}

void Leave(int sound) {
    stateInitialised = 0;
    cursor = 4;  // the title's Options item
    gameState = Title;
    phase = 0;
    ClearBursts();
    PlaySe(sound);
    SaveSettings();
    // Every slot takes the sound volume, including those that ApplyVolume left unchanged.
    for (int slot = 0; slot < SOUND_SLOTS; ++slot) SetSoundHandleVolume(seVolume, soundHandles[slot]);
}

void HandleInput(std::uint32_t bits) {
    // act is true only on the first frame of a press; a frame with no handled input clears
    // buttonLatch. Left and right come before up and down, then Decide, then Cancel.
    const bool act = buttonLatch == 0;
    if ((bits & PAD_LEFT) != 0) {
        if (act) StepLeft();
    } else if ((bits & PAD_RIGHT) != 0) {
        if (act) StepRight();
    } else if ((bits & PAD_UP) != 0) {
        if (act) {
            PlaySe(23);
            if (cursor == BackRow) {
                cursor = EffectsRow;
            } else if (cursor > 0) {
                --cursor;
            }
        }
    } else if ((bits & PAD_DOWN) != 0) {
        if (act) {
            PlaySe(23);
            if (cursor == EffectsRow) {
                cursor = BackRow;
            } else if (cursor < BackRow) {
                ++cursor;
            }
        }
    } else if (ActionHeld(Decide)) {
        if (act) {
            // Decide acts only on the Buttons and Back rows. Elsewhere it just sets the latch.
            if (cursor == ButtonsRow) {
                stateInitialised = 0;
                cursor = 0;
                gameState = ButtonConfig;
                PlaySe(24);
            } else if (cursor == BackRow) {
                Leave(24);
            }
        }
    } else if (ActionHeld(Cancel)) {
        if (act) Leave(22);
    } else {
        buttonLatch = 0;
        return;
    }
    buttonLatch = 1;
}

}  // namespace

void OptionsScreen(std::uint32_t bits) {
    // Drawing comes before input, so a change shows from the next frame.
    DrawScreen();
    HandleInput(bits);
}
