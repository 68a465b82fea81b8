// The game's entry points. The program's main() calls GameMain(); the
// headless harness (tests, replay, benchmarks) configures the platform and
// then drives the same start-up and frame pass itself.
#pragma once

#include <cstdint>

// The window caption, in Shift-JIS.
extern const char WINDOW_CAPTION[];

// The start-up sequence, up to the first frame. 0, or -1 when the kit could
// not start (the program then ends with -1).
int GameStartup();
// One pass of the frame loop. 0 while the game goes on; 1 once the loop ends
// (window closed, Escape held or Quit chosen).
int GameFrame();
// Leaves the kit (nothing is saved at exit).
void GameShutdown();
// Start-up, the frame loop until it ends, shutdown. Returns the exit code.
int GameMain();

// A state's handler, run once a frame with this frame's pad value.
using StateHandler = void (*)(std::uint32_t frameBits);
// The handler of a game state, or nullptr for a state without one (its
// frames stay black).
StateHandler HandlerOf(int state);
// Runs the handler of the current game state with this frame's pad value.
void RunStateHandler(unsigned int frameBits);
