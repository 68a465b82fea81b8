/*
 * Defines the logo and game-over handlers with empty bodies.
 */
#include "core/story_screens.h"

#include "core/records.h"

void LogoScreen(std::uint32_t) {}
void GameOverScreen(std::uint32_t) {}
