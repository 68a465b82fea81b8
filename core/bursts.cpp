/*
 * Spawning and updating bursts do nothing; ClearBursts only marks every burst inactive.
 */
#include "core/bursts.h"

#include "core/records.h"

void SpawnBurst(int, int, int, int, int) {}
void UpdateBursts() {}
void ClearBursts() {
    for (auto& b : bursts) b.active = 0;
}
