// Cannons stand still and, every 150 frames with the player near on both
// axes, fire one bullet that aims itself at the player.
#include "core/effects/effects.h"
#include "core/enemies/enemy_family.h"

namespace {

constexpr int LOOK_PERIOD = 150;
constexpr int RANGE = 300;

void Idle(int index) {
    Enemy& e = enemies[index];
    const int a = e.animCounter;
    // Counts 0 to 7 show x 0, 16 to 23 show x 80, and all others show x 40.
    const int frameX = a >= 0 && a <= 7 ? 0 : a >= 16 && a <= 23 ? 80 : 40;
    DrawEnemySprite(e, 0, 0, frameX, 420, 40, 40, MARGIN_80);
    if (!EnemiesHeld()) {
        e.animCounter += 1;
        if (e.animCounter > 32) e.animCounter = 0;
        e.timer += 1;
        // The timer counts only unheld frames, so the player is checked every 150 of them, and
        // outside that range the cannon just waits for the next check.
        if (e.timer >= LOOK_PERIOD) {
            e.timer = 0;
            const int dy = (player.y + 15) - (e.y + camera.y + 15);
            if (Abs(PlayerDx(e)) < RANGE && Abs(dy) < RANGE) {
                e.subState = 2;
                e.animCounter = 0;
            }
        }
        FacePlayer(e);
    }
    CheckEnemyContact(index);
}

void Fire(int index) {
    Enemy& e = enemies[index];
    DrawEnemySprite(e, 0, 0, e.animCounter < 10 ? 120 : 160, 420, 40, 40, NO_MARGIN);
    if (!EnemiesHeld()) {
        e.animCounter += 1;
        if (e.animCounter > 30) {
            e.animCounter = 0;
            e.subState = 1;
        }
        // One bullet leaves at count 10 unless ceaseFireTimer runs; facing left it starts 5 left
        // of x, facing right 25 right. Idle returns after count 30.
        if (e.animCounter == 10 && player.ceaseFireTimer == 0) {
            const bool left = e.facing == 1;
            SpawnEffect(AimedBullet, left ? 1 : 0, left ? e.x - 5 : e.x + 25, e.y + 5, 0);
        }
    }
    CheckEnemyContact(index);
}

void Defeated(Enemy& e) {
    const int a = e.animCounter;
    // Five frames of seven counts each; the cannon is freed after count 55.
    const int frame = a <= 6 ? 0 : a <= 13 ? 1 : a <= 20 ? 2 : a <= 27 ? 3 : 4;
    DrawEnemySprite(e, 0, 0, 200 + 40 * frame, 420, 40, 40, NO_MARGIN);
    if (EnemiesStopped()) return;
    e.animCounter += 1;
    if (e.animCounter > 55) e.state = EnemyFree;
}

}  // namespace

void UpdateCannon(int index) {
    Enemy& e = enemies[index];
    if (e.state == EnemyDefeated) {
        Defeated(e);
    } else if (e.state == EnemyActive) {
        if (e.subState == 1) Idle(index);
        else if (e.subState == 2) Fire(index);
    }
}
