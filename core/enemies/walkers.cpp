// Walkers pace the ground: they look ahead every 20 pixels and turn at walls
// and at the edge of a drop; a walker whose floor is gone falls.
#include "core/enemies/enemy_family.h"

namespace {

constexpr ProbeBox FEET{5, 15, 25, 35};
constexpr ProbeBox WALL_LEFT{-15, -5, 5, 15};
constexpr ProbeBox WALL_RIGHT{25, 35, 5, 15};
constexpr ProbeBox STEP_LEFT{-15, -5, 25, 35};
constexpr ProbeBox STEP_RIGHT{25, 35, 25, 35};

void Probe(Enemy& e) {
    e.blockCount = 0;
    e.groundAhead = 0;
    if (CountProbeHits(e, FEET) == 0) {
        e.subState = 3;  // falls from the next frame on
        return;
    }
    e.blockCount = static_cast<std::int16_t>(10 * CountProbeHits(e, FacingProbe(e, WALL_LEFT, WALL_RIGHT)));
    e.groundAhead = static_cast<std::int16_t>(CountProbeHits(e, FacingProbe(e, STEP_LEFT, STEP_RIGHT)));
    if (e.blockCount != 0 || e.groundAhead == 0) {
        e.facing = e.facing == 1 ? 0 : 1;
        e.stepCounter = 0;
    }
}

void Walk(int index) {
    Enemy& e = enemies[index];
    const bool held = EnemiesHeld();
    if (!held && e.stepCounter == 0) Probe(e);
    DrawEnemySprite(e, -5, -10, e.animCounter < 10 ? 0 : 30, 0, 30, 30, MARGIN_30);
    if (!held) {
        if (e.blockCount == 0 && e.groundAhead != 0) {
            e.x += e.facing == 1 ? -1 : 1;
            e.stepCounter += 1;
        }
        if (e.stepCounter == 20) e.stepCounter = 0;
        e.animCounter += 1;
        if (e.animCounter >= 20) e.animCounter = 0;
    }
    CheckEnemyContact(index);
}

}  // namespace

// The fall of a walker or a block breaker: speeds up to 7 and lands on the
// last object under its feet. Only the stop freezes it, not the power.
void FallAndLand(Enemy& e) {
    if (e.fallSpeed < 7) e.fallSpeed += 1;
    e.y += e.fallSpeed;
    for (int j = 0; j < StageObjectWalkEnd(); ++j) {
        if (!ProbeMeets(e, FEET, j)) continue;
        e.subState = 1;
        e.blockCount = 0;
        e.fallSpeed = 0;
        e.stepCounter = 0;
        e.y = stageObjects[j].y - 20;
    }
}

void UpdateWalker(int index) {
    Enemy& e = enemies[index];
    if (e.state == EnemyDefeated) {
        DrawFadedSprite(e, -5, -10, 60, 0, 30, 30, e.alpha, NO_MARGIN);
        if (EnemiesStopped()) return;
        e.alpha -= 2;
        if (e.alpha < 2) e.state = EnemyFree;
        return;
    }
    if (e.state != EnemyActive) return;
    if (e.subState == 1) {
        Walk(index);
    } else if (e.subState == 3) {
        DrawEnemySprite(e, -5, -10, 0, 0, 30, 30, NO_MARGIN);
        if (!EnemiesStopped()) FallAndLand(e);
        CheckEnemyContact(index);
    } else {
        CheckEnemyContact(index);
    }
}
