// Decimal numbers from the digit strips.
#pragma once

enum NumberAlign : int { AlignLeft = 0, AlignCentre = 1, AlignRight = 2 };
constexpr int SMALL_DIGITS = 4;  // style of the small strip in gsx/ui1.png

// value 0..999999 (larger draws nothing); y is the digits' top; style 4 the
// small strip, any other the large strip row of that number; the large style
// turns red or orange while timeLeft runs low unless noColour is set.
void DrawNumber(int value, int x, int y, int style, int align, int noColour);
