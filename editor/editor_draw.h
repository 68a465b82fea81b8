// Drawing and input conventions shared by the editor's screens.
#pragma once

#include "core/assets.h"
#include "core/input.h"
#include "core/records.h"
#include "core/screen_fill.h"
#include "editor/editor_records.h"
#include "platform/platform.h"

// A region of a picture, transparent, not mirrored.
inline void DrawPart(int image, int x, int y, int srcX, int srcY, int w, int h) {
    DrawImageRegion(x, y, srcX, srcY, w, h, image, 1, 0);
}

// A name glyph (0..37) of the name picture; blanks and other codes draw nothing.
inline void DrawGlyph(int nameImage, int code, int x, int y) {
    if (!IsNameGlyph(code)) return;
    DrawPart(nameImage, x, y, GlyphSourceX(code), GlyphSourceY(code), GLYPH_SIZE, GLYPH_SIZE);
}

// A glowing bar over a menu entry.
inline void DrawHighlight(int x1, int y1, int x2, int y2, int r = 128, int g = 128, int b = 255) {
    SetBlendingMode(2, 128);
    DrawRectangle(x1, y1, x2, y2, MakeColorCode(r, g, b), 1);
    SetBlendingMode(0, 255);
}

// The yes/no box in the lower right: its frame, the question (a region of
// ui1 at captionX, captionY), the two answers and the bar over choice 0 (yes)
// or 1 (no).
inline void DrawYesNoBox(int captionX, int captionY, int captionW, int captionH, int choice) {
    DrawPart(imageHandles.ui1, 495, 370, 404, 0, 256, 185);
    DrawPart(imageHandles.ui1, 520, 390, captionX, captionY, captionW, captionH);
    DrawPart(imageHandles.ui1, 605, 435, 438, 233, 60, 35);
    DrawPart(imageHandles.ui1, 600, 470, 438, 266, 60, 35);
    DrawHighlight(540, 433 + 33 * choice, 710, 463 + 30 * choice);
}

// One action per press: true when the press may act (and latches it).
inline bool Press() {
    if (buttonLatch) return false;
    buttonLatch = 1;
    return true;
}

// The editor screens' repeat for a held direction: a step on the first frame
// of the hold, then on every second frame once it has lasted 20 frames. A
// direction that cannot move takes no step and leaves the halving toggle.
inline bool EditorRepeatStep(bool possible) {
    if (possible) return KeyRepeatActsHalfRate();
    if (repeatCounter < 20) ++repeatCounter;
    return false;
}
