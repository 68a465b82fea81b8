// The character mode's ending: the clear time enters the best-three ranking,
// then the character's ending picture with the times.
#pragma once
#include <cstdint>

#include "core/records.h"

void CharacterEnding(std::uint32_t padBits);
// Empties the entries whose time is 0:00:00, then enters the time of the
// given character: the new time replaces the third place when it is faster,
// then climbs past every slower place; a tie stays below the stored time.
void InsertClearTime(RankingEntry (&ranking)[RANKING_ENTRIES], int character, int hours, int minutes,
                     int seconds);
