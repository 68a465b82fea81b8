// The pause menu: opened by the pause key in play, run by UpdatePlayer while
// paused and drawn by the play frame's HUD step.
#pragma once

#include <cstdint>

// One frame of menu input while paused; directions from padBits.
void UpdatePauseMenu(std::uint32_t padBits);
// The dimmed screen with the menu box of the current kind of play.
void DrawPauseMenu();
