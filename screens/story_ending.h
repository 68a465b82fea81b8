// The story's ending cut-scene after stage 50: the room, the heroine's walk,
// the ending picture and two talks of dialogue pages.
#pragma once
#include <cstdint>

void StoryEnding(std::uint32_t padBits);
// Draws the dialogue page `cursor` and runs its fade-out and fade-in turn.
void EndingPageFade();
