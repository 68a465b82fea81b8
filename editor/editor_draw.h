// Drawing and input conventions shared by the editor's screens.
#pragma once

#include "core/input.h"
#include "core/records.h"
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

// A black veil over the whole screen.
inline void DarkenScreen(int alpha) {
    SetBlendingMode(1, alpha);
    DrawRectangle(0, 0, 800, 600, MakeColorCode(0, 0, 0), 1);
    SetBlendingMode(0, 255);
}

// A glowing bar over a menu entry.
inline void DrawHighlight(int x1, int y1, int x2, int y2, int r = 128, int g = 128, int b = 255) {
    SetBlendingMode(2, 128);
    DrawRectangle(x1, y1, x2, y2, MakeColorCode(r, g, b), 1);
    SetBlendingMode(0, 255);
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
