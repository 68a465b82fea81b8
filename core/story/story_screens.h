// The logo at start-up and the game-over screen.
#pragma once

#include <cstdint>

void LogoScreen(std::uint32_t padBits);
void GameOverScreen(std::uint32_t padBits);
