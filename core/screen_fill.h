// Fades and veils: the whole screen covered in one colour.
#pragma once

#include "platform/platform.h"

// Covers the screen in the colour at blend level alpha, then draws opaque again.
inline void FillScreen(int r, int g, int b, int alpha) {
    SetBlendingMode(1, alpha);
    DrawRectangle(0, 0, 800, 600, MakeColorCode(r, g, b), 1);
    SetBlendingMode(0, 255);
}
