// Circlers wait until the player comes near, then fly round a circle (kind
// 19) or a figure eight through their start (kind 20), trailing two
// after-images; they stop only at the circle's check point.
#include "core/enemies/enemy_family.h"
#include "platform/platform.h"

namespace {

constexpr int RANGE_X = 130;
constexpr int RANGE_Y = 250;
constexpr int TURN = 5;

bool PlayerInRange(const Enemy& e) { return Abs(PlayerDx(e)) < RANGE_X && Abs(PlayerDy(e)) < RANGE_Y; }

int CirclingFrameX(int animCounter) {
    if (animCounter >= 0 && animCounter <= 5) return 0;
    if (animCounter >= 12 && animCounter <= 17) return 60;
    return 30;
}

void Wait(int index) {
    Enemy& e = enemies[index];
    DrawEnemySprite(e, -5, -5, 90, 360, 30, 30, MARGIN_30);
    if (!EnemiesHeld() && PlayerInRange(e)) {
        e.subState = 2;
        e.trailX1 = e.trailX2 = e.x;
        e.trailY1 = e.trailY2 = e.y;
        // Kind 19 starts its circle at angle 0, kind 20 at 90.
        e.angle = e.kind == 19 ? 0 : 90;
    }
    CheckEnemyContact(index);
}

// One step along the circle; the range is measured before the move.
void Step(Enemy& e) {
    const bool inRange = PlayerInRange(e);
    e.trailX2 = e.trailX1;
    e.trailY2 = e.trailY1;
    e.trailX1 = e.x;
    e.trailY1 = e.y;
    // An angle outside 0 to 359 reads the tables at 0.
    const int a = e.angle >= 0 && e.angle < 360 ? e.angle : 0;
    e.stepCounter = cosTable[a] / 200;
    e.auxY = sinTable[a] / 200;
    if (e.kind == 19) {
        e.angle += TURN;
        // With turns of 5 degrees a lap is 72 steps, and kind 19 can stop only where the angle
        // wraps to 0.
        if (e.angle >= 360) {
            e.angle = 0;
            if (!inRange) e.subState = 1;
        }
    } else {
        // blockCount is the turning sense. It flips each time the angle comes back to 90, so
        // alternate laps turn opposite ways and trace the eight, and that is the only place kind
        // 20 can stop.
        e.angle += e.blockCount == 0 ? TURN : -TURN;
        if (e.angle >= 360) e.angle = 0;
        if (e.angle < 0) e.angle = 355;
        if (e.angle == 90) {
            e.blockCount = e.blockCount == 0 ? 1 : 0;
            if (!inRange) e.subState = 1;
        }
    }
    e.x += e.stepCounter;
    e.y += e.auxY;
}

void Circle(int index) {
    Enemy& e = enemies[index];
    const int frameX = CirclingFrameX(e.animCounter);
    SetBlendingMode(1, 64);
    // The older after-image is drawn at 64, the newer at 148, then the circler itself.
    DrawEnemySheetAt(e.trailX2 - 5, e.trailY2 - 10, frameX, 360, 30, 30, e.facing, MARGIN_30);
    SetBlendingMode(0, 0);
    SetBlendingMode(1, 148);
    DrawEnemySheetAt(e.trailX1 - 5, e.trailY1 - 10, frameX, 360, 30, 30, e.facing, MARGIN_30);
    SetBlendingMode(0, 0);
    DrawEnemySprite(e, -5, -10, frameX, 360, 30, 30, MARGIN_30);
    if (!EnemiesHeld()) {
        // Step runs on even counts only, so a lap of 72 steps takes 144 unheld frames.
        if (e.animCounter % 2 == 0) Step(e);
        e.animCounter += 1;
        if (e.animCounter >= 24) e.animCounter = 0;
    }
    CheckEnemyContact(index);
}

void Defeated(Enemy& e) {
    if (e.animCounter >= 0 && e.animCounter < 30) {
        // Six frames of five counts each, then the circler is freed at count 30.
        DrawEnemySprite(e, -5, -10, 120 + 30 * (e.animCounter / 5), 360, 30, 30, NO_MARGIN);
    }
    if (EnemiesStopped()) return;
    e.animCounter += 1;
    if (e.animCounter >= 30) e.state = EnemyFree;
}

}  // namespace

void UpdateCircler(int index) {
    Enemy& e = enemies[index];
    if (e.state == EnemyDefeated) {
        Defeated(e);
    } else if (e.state == EnemyActive) {
        if (e.subState == 1) Wait(index);
        else if (e.subState == 2) Circle(index);
    }
}
