// The opening scene before stage 1 of the story.
#pragma once

#include <cstdint>

// Handler of the Opening state: the heroine walks up into the picture while
// the opening music plays once, then the screen fades to the intro card.
void OpeningScene(std::uint32_t padBits);
