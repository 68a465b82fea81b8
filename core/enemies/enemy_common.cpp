#include "core/enemies/enemy_common.h"

#include <array>

const EnemyHitBox* EnemyHitBoxOf(int kind) {
    if (kind < 0 || kind >= ENEMY_HIT_BOX_ROWS) return nullptr;
    return &enemyHitBoxes[kind];
}

bool DefeatEnemy(Enemy& enemy) {
    if (enemy.state != EnemyActive) return false;
    enemy.state = EnemyDefeated;
    enemy.animCounter = 0;
    enemy.timer = 0;
    return true;
}

namespace {

// 1000 sin(d degrees) rounded to nearest, worked out at compile time: the
// angle is folded into 0..90 degrees, where a short Taylor series is exact to
// far below the rounding step.
constexpr std::int16_t SineThousandths(int degrees) {
    int d = ((degrees % 360) + 360) % 360;
    const bool negative = d >= 180;
    if (negative) d -= 180;
    if (d > 90) d = 180 - d;
    const double x = d * 3.14159265358979323846 / 180.0;
    double term = x, sum = x;
    for (int n = 1; n < 12; ++n) {
        term = -term * x * x / ((2 * n) * (2 * n + 1));
        sum += term;
    }
    const int rounded = static_cast<int>(sum * 1000.0 + 0.5);
    return static_cast<std::int16_t>(negative ? -rounded : rounded);
}

constexpr std::array<std::int16_t, 360> Table(int phaseDegrees) {
    std::array<std::int16_t, 360> table{};
    for (int d = 0; d < 360; ++d) table[d] = SineThousandths(d + phaseDegrees);
    return table;
}

}  // namespace

constinit const std::array<std::int16_t, 360> sinTable = Table(0);
constinit const std::array<std::int16_t, 360> cosTable = Table(90);
