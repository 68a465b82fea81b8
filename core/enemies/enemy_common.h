// What the enemy families share with each other and with the code that hits
// enemies: the hit boxes, the defeat, and the turning tables of the circlers.
#pragma once

#include <array>
#include <cstdint>

#include "core/records.h"

// The hit box of an enemy kind, or nullptr for a kind that has none (kinds
// past the table, the key among them): such an enemy is never hit.
const EnemyHitBox* EnemyHitBoxOf(int kind);

// Defeats an enemy that is alive (EnemyActive): it starts its family's defeat
// animation. True when it was defeated; any other state is left alone. Plays
// no sound: a defeat by an attack sounds through the attack.
bool DefeatEnemy(Enemy& enemy);

// 1000 sin(d) and 1000 cos(d) for whole degrees d, rounded to nearest.
extern const std::array<std::int16_t, 360> sinTable;
extern const std::array<std::int16_t, 360> cosTable;
