// The enemy pool: spawning from the stage grid and the frame walk that runs
// each live enemy's family branch.
#include "core/enemies/enemies.h"

#include "core/enemies/enemy_family.h"
#include "platform/platform.h"

namespace {

// Enemies mark a free slot by their state, not by an active flag.
Enemy* LowestFreeEnemySlot() {
    for (Enemy& e : enemies) {
        if (e.state == EnemyFree) return &e;
    }
    return nullptr;
}

bool IsGunnerKind(int kind) { return kind == 5 || kind == 6 || kind == 25 || kind == 26; }

void RunBranch(int index) {
    switch (enemies[index].kind) {
        case 1: case 2: UpdateWalker(index); break;
        case 3: case 4: case 23: case 24: UpdateCrawler(index); break;
        case 5: case 6: case 25: case 26: UpdateGunner(index); break;
        case 7: case 8: UpdateBlockBreaker(index); break;
        case 9: case 10: UpdateChaser(index); break;
        case 11: case 12: case 27: case 28: UpdateLancer(index); break;
        case 13: case 14: UpdateCannon(index); break;
        case 15: case 16: UpdateDrip(index); break;
        case 17: case 18: UpdateGiant(index); break;
        case 19: case 20: UpdateCircler(index); break;
        case KeyPickup: UpdateKeyPickup(index); break;
        default: break;  // kinds without behaviour keep their slot and do nothing
    }
}

}  // namespace

void SpawnEnemy(int kind, int col, int row) {
    Enemy* e = LowestFreeEnemySlot();
    if (e == nullptr) return;
    *e = Enemy{};
    e->kind = kind;
    e->state = EnemyActive;
    e->facing = kind % 2 != 0 ? 1 : 0;
    e->x = e->startX = col * CELL_SIZE;
    e->y = e->startY = row * CELL_SIZE;
    e->animCounter = 255;
    e->alpha = 255;
    e->subState = 1;
    if (IsGunnerKind(kind)) {
        e->timer = static_cast<std::int16_t>(GetRandomUpTo(30));
        e->blockCount = 255;
    }
}

void UpdateEnemies() {
    // Character 4's power flashes the enemies red every third gauge step;
    // the drips are never held by it and never flash.
    const bool tinting = player.powerGauge != 0 && effectsLevel < MinimalEffects;
    for (int i = 0; i < MAX_ENEMIES; ++i) {
        const Enemy& e = enemies[i];
        if (e.state == EnemyFree) continue;
        if (tinting && player.powerOn && e.kind != 15 && e.kind != 16 && player.powerGauge % 3 == 0) {
            SetDrawTint(255, 96, 96);
        }
        RunBranch(i);
        if (tinting) SetDrawTint(255, 255, 255);
    }
}
