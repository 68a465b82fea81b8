// The play clock's step of the frame loop.
#pragma once

// The 60-frame tick, the elapsed time and the time limit (a play state after
// its first frame only). Run once a frame, after the state's handler.
void AdvancePlayClock();
