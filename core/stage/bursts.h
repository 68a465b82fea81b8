// Short-lived particle bursts: debris, sparkles, puffs and shot pieces.
#pragma once

void SpawnBurst(int kind, int x, int y, int param, int sourceCode);
void UpdateBursts();
// Frees every burst slot.
void ClearBursts();
