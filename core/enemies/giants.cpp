// Giants are large harmless figures: on their first frame they turn to face
// the player, and never move or turn again.
#include "core/enemies/enemy_family.h"

void UpdateGiant(int index) {
    Enemy& e = enemies[index];
    if (e.state != EnemyActive) return;
    DrawEnemySprite(e, -5, -10, 0, 210, 95, 80, NO_MARGIN);
    if (e.subState == 1 && !EnemiesStopped()) {
        e.facing = e.x - camera.x + 42 > player.x + 10 ? 1 : 0;
        e.subState = 2;
        e.animCounter = 0;
    }
}
