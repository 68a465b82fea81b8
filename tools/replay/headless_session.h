// Starting the real game headless and feeding it input, shared by the replay
// tool and the test fixture.
#pragma once

#include "platform/headless.h"

// Resets every game and platform global (so one process can run many games),
// switches the platform to headless mode and runs the start-up in the
// current working directory. Returns GameStartup's result.
int StartHeadlessGame(const HeadlessOptions& options);

// Sets the pad bits and Escape that the next frame run sees.
void HoldHeadlessInput(int padBits, bool escape);
