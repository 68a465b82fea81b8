/*
 * Defines the title music step and title screen with empty bodies.
 */
#include "core/title.h"

#include "core/records.h"

void TitleMusicStep() {}
void TitleScreen(std::uint32_t) {}
