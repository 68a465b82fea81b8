// The handler of both play states: the first-frame set-up of an attempt, then
// every frame the background, the world in its fixed order, the darkness,
// the fades, the HUD and the pause box.
#pragma once

#include <cstdint>

void PlayFrame(std::uint32_t padBits);
