// The player's per-frame movement and drawing. The Player record itself and
// its enumerations live with the other shared records (core/records.h).
#pragma once

#include <cstdint>

// One frame of the player: the pause menu while paused; otherwise timers,
// gravity, landing, attacks, jumps, head-bumps, conveyors, ice, walking,
// ladders, walls and the camera that the player drives.
void UpdatePlayer(std::uint32_t padBits);
// Draws the player's frame, the invincibility glow, advances the pose counters
// and turns GoalReached into Cleared once the clear music has ended.
void DrawPlayer();

