// Pad-to-action mapping and the menu conventions shared by every screen.
#pragma once

#include <cstdint>

// Clears actionFlags, then sets the flag that buttonMap names for every held
// pad button; a map entry outside 1..8 leaves its button dead.
void MapPadButtons(std::uint32_t bits);

// True when each action 1..8 is held by some button of an 8-entry map, which
// makes the map an order of 1..8 with no entry outside that range. Only such
// a map leaves every action, Decide above all, within reach.
bool EveryActionHasAButton(const std::int32_t* map);

// Full-rate key repeat for a held direction: true on the first frame of the
// hold, then once the hold reaches 20 frames, on every frame.
bool KeyRepeatActs();
// Half-rate key repeat: acts on the first frame, then on every second frame
// once the hold has reached 20 frames.
bool KeyRepeatActsHalfRate();
// A frame without the screen's watched inputs: latch and repeat start over.
void ReleaseMenuInput();
