#include "core/enemies/enemies.h"

// Enemies come later: until then a stage's enemy cells spawn nothing.
void SpawnEnemy(int, int, int) {}
void UpdateEnemies() {}
