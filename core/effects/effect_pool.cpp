#include "core/effects/effects.h"

// Effects come later: until then nothing is spawned or drawn.
void SpawnEffect(int, int, int, int, int) {}
void UpdateEffects() {}
