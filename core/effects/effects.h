// The effect pool's entry points: shots, strikes, ghosts and captions.
#pragma once

// Starts an effect of the given EffectKind; direction 0 right, 1 left. Dropped
// when the pool is full.
void SpawnEffect(int kind, int direction, int x, int y, int param);
// Draws and advances every live effect; once per play frame.
void UpdateEffects();
