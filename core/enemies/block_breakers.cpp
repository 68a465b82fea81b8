// Block breakers walk like walkers but break the plain blocks in their way,
// turn at any other wall and at the stage's sides, ride vertical lifts and
// fall off drops.
#include "core/enemies/enemy_family.h"
#include "core/stage/bursts.h"
#include "platform/platform.h"

namespace {

constexpr int PLAIN_BLOCK = 26;
constexpr ProbeBox GROUND{5, 15, 20, 23};
constexpr ProbeBox WALL_LEFT{-15, -5, 5, 15};
constexpr ProbeBox WALL_RIGHT{25, 35, 5, 15};

bool IsVerticalLift(int code) { return code >= 54 && code <= 56; }

// Runs also while frozen: a held breaker still turns at a wall.
void Probe(Enemy& e) {
    // The probe runs only when stepCounter is 0: once every 20 steps, or every frame while a wall
    // keeps the breaker from stepping.
    e.blockCount = 0;
    e.groundAhead = 0;
    const int ground = FirstProbeHit(e, GROUND);
    if (ground < 0) {
        // Without ground under it, the breaker switches to falling.
        e.subState = 3;
        return;
    }
    e.groundIndex = ground;
    e.groundCode = stageObjects[ground].code;
    e.y = stageObjects[ground].y - 20;  // settles on what it stands on
    const ProbeBox& wall = FacingProbe(e, WALL_LEFT, WALL_RIGHT);
    for (int j = 0; j < StageObjectWalkEnd(); ++j) {
        // Every overlapping object counts. A plain block starts breaking with it as the target, so
        // the last one found wins; any other object adds 10 and causes a turn.
        if (!ProbeMeets(e, wall, j)) continue;
        if (stageObjects[j].code == PLAIN_BLOCK) {
            e.subState = 2;
            e.animCounter = 0;
            e.targetBlock = static_cast<std::int16_t>(j);
        } else {
            e.blockCount += 10;
        }
    }
    // Facing left it turns when x - 10 is below 0, facing right when x + 40 passes the stage
    // width.
    if (e.facing == 1 ? e.x - 10 < 0 : e.x + 40 > StageWidth()) e.blockCount += 10;
    if (e.blockCount != 0) {
        e.facing = e.facing == 1 ? 0 : 1;
        // Resetting stepCounter makes the next frame probe again in the new direction.
        e.stepCounter = 0;
    }
}

void Walk(int index) {
    Enemy& e = enemies[index];
    if (e.stepCounter == 0) Probe(e);
    // Six frames of 4 counts; the fresh spawn's 255 draws nothing.
    if (e.animCounter >= 0 && e.animCounter < 24) {
        DrawEnemySprite(e, -5, -10, 30 * (e.animCounter / 4), 150, 30, 30, MARGIN_30);
    }
    if (!EnemiesHeld()) {
        // A probe that switched to breaking or falling stops this frame's step.
        if (e.blockCount == 0 && e.subState == 1) {
            e.x += e.facing == 1 ? -1 : 1;
            e.stepCounter += 1;
        }
        if (IsVerticalLift(e.groundCode) && e.groundIndex >= 0 && e.groundIndex < MAX_STAGE_OBJECTS) {
            const int motion = stageObjects[e.groundIndex].motionState;
            // On a lift the breaker rides up in motion states 0 and 2 and down in any other.
            e.y += motion == 0 || motion == 2 ? -1 : 1;
        }
        if (e.stepCounter == 20) e.stepCounter = 0;
        e.animCounter += 1;
        if (e.animCounter >= 24) e.animCounter = 0;
    }
    CheckEnemyContact(index);
}

void Break(int index) {
    Enemy& e = enemies[index];
    const int frameX = e.animCounter <= 7 ? 180 : e.animCounter <= 15 ? 230 : 280;
    DrawEnemySprite(e, -18, -24, frameX, 130, 50, 50, MARGIN_30);
    if (!EnemiesHeld()) {
        e.animCounter += 1;
        // The block vanishes at count 24; walking resumes at count 32.
        if (e.animCounter == 24 && e.targetBlock >= 0 && e.targetBlock < MAX_STAGE_OBJECTS) {
            StageObject& block = stageObjects[e.targetBlock];
            block.active = 0;
            SpawnBurst(BlockDebris, block.x, block.y, 0, block.code);
        }
        if (e.animCounter == 32) {
            e.animCounter = 0;
            e.subState = 1;
        }
    }
    CheckEnemyContact(index);
}

void Fall(int index) {
    Enemy& e = enemies[index];
    DrawEnemySprite(e, -5, -10, 0, 150, 30, 30, MARGIN_30);
    if (!EnemiesStopped()) {
        FallAndLand(e);
        // A breaker freed here skips the contact check for this frame.
        if (e.y > 1500) {
            e.state = EnemyFree;  // fell out of the stage
            return;
        }
    }
    CheckEnemyContact(index);
}

void Crumble(Enemy& e) {
    const int frameX = e.animCounter <= 4 ? 330 : e.animCounter <= 24 ? 360 : 390;
    DrawFadedSprite(e, -5, -10, frameX, 150, 30, 30, e.alpha, MARGIN_30);
    if (EnemiesStopped()) return;
    e.animCounter += 1;
    // From count 25 alpha drops by 2 each unheld frame until it falls below 2.
    if (e.animCounter >= 25) e.alpha -= 2;
    if (e.alpha < 2) e.state = EnemyFree;
}

}  // namespace

void UpdateBlockBreaker(int index) {
    Enemy& e = enemies[index];
    if (e.state == EnemyDefeated) {
        Crumble(e);
        return;
    }
    if (e.state != EnemyActive) return;
    switch (e.subState) {
        case 1: Walk(index); break;
        case 2: Break(index); break;
        case 3: Fall(index); break;
        default: break;
    }
}
