// The enemy pool's entry points used by the stage builder and the play frame.
#pragma once

// Creates an enemy of the given kind (map code - 100) at grid cell (col, row).
void SpawnEnemy(int kind, int col, int row);
// Draws, moves and tests every live enemy; once per play frame.
void UpdateEnemies();
