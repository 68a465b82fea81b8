/*
 * Draws a non-negative decimal number digit by digit from an image strip. It places the number
 * left of, centred on or right of x by its digit count, and tints large digits by the time left in
 * the stage.
 */
#include "core/number_drawing.h"

#include "core/assets.h"
#include "core/records.h"
#include "platform/platform.h"

void DrawNumber(int value, int x, int y, int style, int align, int noColour) {
    if (value < 0 || value >= 1000000) return;
    int n = 1;
    // Counts digits: for 4321 the limit passes 10, 100 and 1000 and stops at 10000, giving n = 4.
    // n never exceeds 6.
    for (int limit = 10; n < 6 && value >= limit; limit *= 10) ++n;
    const bool small = style == SMALL_DIGITS;
    const int advance = small ? 7 : 10;
    const int width = advance * n;
    int left;
    switch (align) {
    case AlignLeft: left = x; break;
    case AlignCentre: left = x - width / 2; break;
    case AlignRight: left = x - width; break;
    // An unknown alignment draws from screen x 0.
    default: left = 0; break;
    }
    int divisor = 1;
    // divisor becomes 10^(n-1), so 4321 starts at 1000 and the digits come out most significant
    // first.
    for (int i = 1; i < n; ++i) divisor *= 10;
    for (; divisor > 0; divisor /= 10, left += advance) {
        const int d = value / divisor % 10;
        if (small) {
            DrawImageRegion(left, y, 209 + 6 * d, 104, 6, 12, imageHandles.ui1, 1, 0);
            continue;
        }
        // The colour warns of the stage's time, whatever number is drawn.
        if (noColour == 0 && timeLeft < 5) {
            SetDrawTint(255, 32, 32);
        } else if (noColour == 0 && timeLeft < 10) {
            SetDrawTint(255, 96, 0);
        }
        DrawImageRegion(left, y, 9 * d, 11 * style, 9, 11, imageHandles.num, 1, 0);
        SetDrawTint(255, 255, 255);
    }
}
