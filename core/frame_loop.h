// Pieces of the frame loop that other code and the tests reach directly.
#pragma once

// The window caption, in Shift-JIS.
extern const char WINDOW_CAPTION[];

// Runs the handler of the current game state with this frame's pad value.
void RunStateHandler(unsigned int frameBits);
// The play clock's step of the frame: the 60-frame tick, the elapsed time
// and the time limit (a play state after its first frame only).
void AdvancePlayClock();
