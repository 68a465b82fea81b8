// The options: both volumes, the full-screen flag, the button configuration
// and the effects level.
#pragma once
#include <cstdint>

void OptionsScreen(std::uint32_t padBits);
