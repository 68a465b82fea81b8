// The character select: picks one of the four further characters and starts
// its character mode, or goes back to the title.
#pragma once
#include <cstdint>

void CharacterSelect(std::uint32_t padBits);
