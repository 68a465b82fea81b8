// A key placed through the enemy codes: taken by touch, never frozen. It
// counts toward opening the goal but not toward the keys the stage needs.
#include "core/assets.h"
#include "core/enemies/enemy_family.h"
#include "platform/platform.h"

void UpdateKeyPickup(int index) {
    Enemy& e = enemies[index];
    if (e.state != EnemyActive) return;
    const int sx = e.x - camera.x;
    const int sy = e.y + camera.y;
    DrawImageRegion(sx, sy, 0, 40, 20, 20, imageHandles.ch02, 1, 0);
    if (sx < player.x + 25 && player.x + 5 < sx + 20 && sy < player.y + 51 && player.y + 15 < sy + 20) {
        player.keysTaken += 1;
        e.state = EnemyFree;
        PlaySe(5);
    }
}
