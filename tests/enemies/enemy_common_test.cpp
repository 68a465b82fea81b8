// The hit-box lookup, the defeat and the turning tables that the enemy
// families and the attacks share.
#include <gtest/gtest.h>

#include <cmath>

#include "core/enemies/enemy_common.h"

namespace {

TEST(EnemyHitBoxes, KindsPastTheTableHaveNoBox) {
    for (int kind : {-1, ENEMY_HIT_BOX_ROWS, 29, 49, int{KeyPickup}, 51, 100, 1000}) {
        EXPECT_EQ(EnemyHitBoxOf(kind), nullptr) << kind;
    }
    // A kind inside the table returns its row: the cannon's box has its left edge at 10 and its
    // bottom at 30.
    const EnemyHitBox* cannon = EnemyHitBoxOf(Cannon + 1);
    ASSERT_NE(cannon, nullptr);
    EXPECT_EQ(cannon->left, 10);
    EXPECT_EQ(cannon->bottom, 30);
    ASSERT_NE(EnemyHitBoxOf(Lancer2 + 1), nullptr);
    EXPECT_EQ(EnemyHitBoxOf(Lancer2 + 1)->bottom, 60);
}

// DefeatEnemy returns true and moves the enemy to defeated only when it was active; that is also
// the only case that resets its counters.
TEST(DefeatEnemy, OnlyALiveEnemyIsDefeated) {
    struct Case {
        std::int16_t state;
        bool defeated;
        std::int16_t stateAfter;
    };
    const Case cases[] = {
        {EnemyActive, true, EnemyDefeated},
        {EnemyDefeated, false, EnemyDefeated},
        {EnemyVanished, false, EnemyVanished},
        {EnemyFree, false, EnemyFree},
    };
    for (const Case& c : cases) {
        // The counters start at 17 and 9, so a reset to 0 shows. Any state other than active
        // leaves the state and both counters as they were.
        Enemy e{};
        e.state = c.state;
        e.animCounter = 17;
        e.timer = 9;
        EXPECT_EQ(DefeatEnemy(e), c.defeated) << c.state;
        EXPECT_EQ(e.state, c.stateAfter);
        EXPECT_EQ(e.animCounter, c.defeated ? 0 : 17);
        EXPECT_EQ(e.timer, c.defeated ? 0 : 9);
    }
}

// Each table holds 1000 times the sine or cosine of a whole degree from 0 to 359, rounded to the
// nearest integer: sin 45 is 707.1, stored as 707, and sin 359 is -17.45, stored as -17.
TEST(TurningTables, WholeDegreesRoundedToNearest) {
    const std::pair<int, int> sines[] = {{0, 0}, {30, 500}, {45, 707}, {90, 1000}, {180, 0}, {210, -500}, {270, -1000}, {359, -17}};
    for (auto [d, v] : sines) EXPECT_EQ(sinTable[d], v) << d;
    const std::pair<int, int> cosines[] = {{0, 1000}, {60, 500}, {90, 0}, {120, -500}, {180, -1000}, {300, 500}};
    for (auto [d, v] : cosines) EXPECT_EQ(cosTable[d], v) << d;
    const double pi = std::acos(-1.0);
    // The sweep checks every index against std::lround, which rounds halves away from zero.
    for (int d = 0; d < 360; ++d) {
        EXPECT_EQ(sinTable[d], std::lround(1000.0 * std::sin(d * pi / 180.0))) << d;
        EXPECT_EQ(cosTable[d], std::lround(1000.0 * std::cos(d * pi / 180.0))) << d;
    }
}

}  // namespace
