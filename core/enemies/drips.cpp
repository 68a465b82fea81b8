// Drips form under a ceiling, fall, shatter on what they hit and form again
// at their start, for ever. Character 4's power neither holds nor tints them.
#include "core/enemies/enemy_family.h"
#include "platform/platform.h"

namespace {

constexpr int FORMING_TIME = 100;
constexpr int HARMLESS_UNTIL = 80;  // a forming drip kills once its timer passes this
constexpr int MAX_FALL_SPEED = 6;
constexpr ProbeBox BODY{0, 20, 0, 20};

void Draw(const Enemy& e, int srcX) { DrawEnemySprite(e, 0, 0, srcX, 60, 20, 20, MARGIN_30); }

void Form(Enemy& e) {
    const int t = e.timer;
    if (t <= 60) {
        Draw(e, 0);
    } else if (t <= 70) {
        Draw(e, 20);
    } else if (t <= 80) {
        Draw(e, 40);
    } else if (t <= 90) {
        Draw(e, 60);
    } else {
        Draw(e, 80);
        Draw(e, 100);
    }
    if (EnemiesStopped()) return;
    e.timer += 1;
    if (e.timer >= FORMING_TIME) {
        e.timer = 0;
        e.subState = 2;
    }
}

bool BelowTheStage(const Enemy& e) {
    if (sizeType == 1 || sizeType == 2) return e.y > 640;
    if (sizeType == 3 || sizeType == 4) return e.y > 1240;
    return false;
}

void Shatter(Enemy& e) {
    e.state = EnemyDefeated;
    e.timer = 0;
    e.animCounter = 0;
}

void Fall(Enemy& e) {
    Draw(e, 100);
    if (EnemiesStopped()) return;
    e.y += e.fallSpeed;
    // The speed grows every second frame.
    if (e.animCounter == 255) {
        if (e.fallSpeed < MAX_FALL_SPEED) e.fallSpeed += 1;
        e.animCounter = 0;
    } else {
        e.animCounter = 255;
    }
    if (CountProbeHits(e, BODY) > 0 || BelowTheStage(e)) Shatter(e);
}

void Shattered(Enemy& e) {
    if (e.timer >= 0 && e.timer < 24) Draw(e, 120 + 20 * (e.timer / 8));
    if (EnemiesStopped()) return;
    const int bound = (e.kind == 15 ? 140 : 40) + GetRandomUpTo(20);
    e.timer += 1;
    if (e.timer > bound) {
        e.timer = 0;
        e.state = EnemyActive;
        e.subState = 1;
        e.x = e.startX;
        e.y = e.startY;
        e.fallSpeed = 0;
    }
}

}  // namespace

void UpdateDrip(int index) {
    Enemy& e = enemies[index];
    const bool tinted = e.kind == 16;
    if (tinted) SetDrawTint(168, 168, 255);
    if (e.state == EnemyActive) {
        if (e.subState == 1) Form(e);
        else if (e.subState == 2) Fall(e);
        // A falling drip also kills in the frame it shatters.
        if (e.timer > HARMLESS_UNTIL || e.subState == 2) CheckEnemyContact(index);
    } else if (e.state == EnemyDefeated) {
        Shattered(e);
    }
    if (tinted) SetDrawTint(255, 255, 255);
}
