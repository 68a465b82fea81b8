// The title: the one-frame music step and the title screen with its six items.
#pragma once

#include <cstdint>

void TitleMusicStep();
void TitleScreen(std::uint32_t padBits);
