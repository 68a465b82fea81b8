/*
 * Holds the helpers every enemy family calls each frame. The freeze tests read only the global
 * pause, time stop and power state. The probe functions walk the stage objects up to
 * StageObjectWalkEnd() and all rely on ProbeMeets for the overlap test. Drawing turns world
 * positions into screen positions as x minus camera.x and y plus camera.y, then culls by margin.
 * The contact test compares the enemy hit box with a fixed box around the player.
 */
#include "core/enemies/enemy_family.h"

#include "core/assets.h"
#include "core/stage/stage_objects.h"
#include "platform/platform.h"

bool EnemiesStopped() { return paused != 0 || player.timeStopTimer != 0; }
bool EnemiesHeld() { return EnemiesStopped() || player.powerOn != 0; }

bool ProbeMeets(const Enemy& e, const ProbeBox& probe, int j) {
    const StageObject& o = stageObjects[j];
    if (!ObjectBlocks(o)) return false;
    // The comparisons are strict, so boxes that only touch do not meet: an object whose right edge
    // equals e.x + probe.left is not hit.
    return o.x + o.boxLeft < e.x + probe.right && e.x + probe.left < o.x + o.boxRight &&
           o.y + o.boxTop < e.y + probe.bottom && e.y + probe.top < o.y + o.boxBottom;
}

int FirstProbeHit(const Enemy& e, const ProbeBox& probe) {
    // Returns the lowest index that meets, so the earlier object wins when several overlap.
    for (int j = 0; j < StageObjectWalkEnd(); ++j) {
        if (ProbeMeets(e, probe, j)) return j;
    }
    return -1;
}

int CountProbeHits(const Enemy& e, const ProbeBox& probe) {
    int n = 0;
    for (int j = 0; j < StageObjectWalkEnd(); ++j) n += ProbeMeets(e, probe, j) ? 1 : 0;
    return n;
}

// Size types 1 and 3 are 800 wide; every other value, 2 and 4 included, gives 1600.
int StageWidth() { return sizeType == 1 || sizeType == 3 ? 800 : 1600; }

void DrawEnemySheetAt(int wx, int wy, int srcX, int srcY, int w, int h, int mirror, Margin margin) {
    const int sx = wx - camera.x;
    const int sy = wy + camera.y;
    // A negative margin.x turns culling off. With MARGIN_30, sx = -30 is skipped while sx = -29 is
    // drawn.
    if (margin.x >= 0 && !(-margin.x < sx && sx < 800 + margin.x && -margin.y < sy && sy < 600 + margin.y)) return;
    DrawImageRegion(sx, sy, srcX, srcY, w, h, imageHandles.en, 1, mirror);
}

void DrawFadedSprite(const Enemy& e, int dx, int dy, int srcX, int srcY, int w, int h, int opacity, Margin margin) {
    SetBlendingMode(1, opacity);
    DrawEnemySprite(e, dx, dy, srcX, srcY, w, h, margin);
    SetBlendingMode(0, 0);
}

// Facing 1 means left, and it is chosen only when the enemy lies strictly right of the player; a
// tie faces right.
void FacePlayer(Enemy& e) { e.facing = e.x - camera.x + 15 > player.x + 15 ? 1 : 0; }

bool WithinAheadBehind(const Enemy& e, int d, int ahead, int behind) {
    // For an enemy facing left, ahead means negative d. With ahead 180 and behind 50, d must lie
    // in (-180, 50).
    if (e.facing == 1) return -ahead < d && d < behind;
    return -behind < d && d < ahead;
}

void CheckEnemyContact(int index) {
    if (player.untouchable || player.state == Dying) return;
    const Enemy& e = enemies[index];
    const EnemyHitBox* box = EnemyHitBoxOf(e.kind);
    if (box == nullptr) return;
    const int left = e.x + box->left - camera.x;
    const int right = e.x + box->right - camera.x;
    const int top = e.y + box->top + camera.y;
    const int bottom = e.y + box->bottom + camera.y;
    // The player's contact box spans x + 10 to x + 20 and y + 10 to y + 51, tested with strict
    // overlap.
    if (player.x + 20 > left && player.x + 10 < right && player.y + 51 > top && player.y + 10 < bottom) {
        player.state = Dying;
        PlaySe(9);
        player.fadeCounter = 0;
    }
}
