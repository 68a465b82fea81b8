// The staff roll after both endings: credits rise over a scrolling sky while
// the staff music plays once, then a fade to white and back to the title.
#pragma once
#include <cstdint>

void StaffRoll(std::uint32_t padBits);
