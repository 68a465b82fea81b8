// The heroine's attacks: the blast and the explosion it leaves, the invisible
// strike beside her, and the flash at the start of a swing.
#include "core/assets.h"
#include "core/effects/effect_rules.h"
#include "core/effects/effects.h"
#include "core/stage/bursts.h"
#include "platform/platform.h"

namespace {

constexpr int SHOT_SPEED = 10;

void DrawBlastAt(const Effect& e, int x, int y, int row) {
    // Facing right the 180 by 80 sprite starts 120 left of x, facing left 50 left of x, and it is
    // flipped by direction.
    const int left = e.direction == 0 ? x - 120 : x - 50;
    DrawImageRegion(left, y - 35, 620, row, 180, 80, imageHandles.ef, 1, e.direction);
}

}  // namespace

void StepHeroineBlast(Effect& e) {
    ShiftTrail(e);
    // Age 0 to 2 uses row 0, age 3 to 5 row 80, and later ages row 160.
    const int row = e.age < 3 ? 0 : e.age < 6 ? 80 : 160;
    SetBlendingMode(1, 128);
    // The faint copy sits one step back, at trail[1], because ShiftTrail has just put the current
    // position in trail[0].
    DrawBlastAt(e, e.trail[1].x, e.trail[1].y, row);
    SetBlendingMode(0, 0);
    // The head flares on every third frame.
    const int heads = e.age % 3 == 0 ? 3 : 2;
    for (int i = 0; i < heads; ++i) {
        SetBlendingMode(2, 128);
        DrawBlastAt(e, e.x, e.y, row);
        SetBlendingMode(0, 0);
    }
    if (paused) return;

    e.age += 1;
    e.frame += 1;
    if (e.frame == 10) e.frame = 0;
    e.x += e.direction == 0 ? SHOT_SPEED : -SHOT_SPEED;
    // The blast's x and y are used as screen coordinates here and in its box, and the explosion
    // adds camera.x to place itself in the world.
    bool ended = LeftTheScreen(e.x);
    // frame cycles 0 to 9, so a sparkle is thrown every fifth unpaused frame.
    if (e.frame == 0 || e.frame == 5) {
        SpawnBurst(MagicSparkle, e.direction == 0 ? e.x - 30 : e.x, e.y + 5, e.direction, 0);
    }

    // A block and an enemy hit in the same step leave an explosion each.
    int explosions = 0;
    const ScreenBox box = {e.x, e.y, e.x + 10, e.y + 10};
    const int hitObject = FirstSolidObjectHit(box);
    if (hitObject >= 0) {
        StageObject& o = stageObjects[hitObject];
        // Only group 2 breaks, but any solid object stops the blast and leaves an explosion.
        if (o.breakGroup == 2) {
            BreakBlock(o);
            PlaySe(3);
        }
        explosions += 1;
        ended = true;
    }
    if (DefeatFirstEnemyHit(box)) {
        explosions += 1;
        ended = true;
    }
    // The 80 offset centres the 160-pixel explosion cell on the blast.
    EndThenSpawn(e, ended, explosions, Explosion, e.x + camera.x - 80, e.y - camera.y - 80);
}

void StepHeroineStrike(Effect& e) {
    // The area follows the player every unpaused frame for 15 frames and each frame can break one
    // block and defeat one enemy.
    if (paused) return;
    const int px = player.x;
    const int py = player.y;
    const ScreenBox area = player.facing == 0 ? ScreenBox{px + 30, py + 5, px + 60, py + 45}
                                              : ScreenBox{px - 20, py + 5, px + 10, py + 45};
    const int hitObject = FirstObjectHitInBreakGroup(area, 2);
    if (hitObject >= 0) {
        BreakBlock(stageObjects[hitObject]);
        if (!SePlaying(3)) PlaySe(3);
    }
    DefeatFirstEnemyHit(area);
    e.frame += 1;
    if (e.frame >= 15) e.active = 0;
}

void StepExplosion(Effect& e) {
    FadeBeginDraw(e);
    // There are 16 cells, 4 to a row, each shown for two frames: frame 13 gives cell 6 at source
    // (320, 160). From frame 32 nothing is drawn, but the effect still fades.
    if (e.frame < 32) {
        const int cell = e.frame / 2;
        SetBlendingMode(2, e.alpha);
        DrawImageRegion(ScreenX(e), ScreenY(e), 160 * (cell % 4), 160 * (cell / 4), 160, 160,
                        imageHandles.exp01, 1, 0);
        SetBlendingMode(0, 0);
    }
    if (paused) return;
    FadeStep(e, 12, 5);
}

void StepSwingFlash(Effect& e) {
    FadeBeginDraw(e);
    int sourceX = 360;
    if (e.frame <= 2) {
        sourceX = 0;
    } else if (e.frame <= 5) {
        sourceX = 90;
    } else if (e.frame <= 8) {
        sourceX = 180;
    } else if (e.frame <= 11) {
        sourceX = 270;
    }
    const bool red = e.param == 2;
    // A param of 2 tints the flash red, and the tint goes back to white after the draw.
    if (red) SetDrawTint(255, 64, 64);
    SetBlendingMode(2, e.alpha);
    DrawImageRegion(ScreenX(e), ScreenY(e), sourceX, 445, 90, 90, imageHandles.etc1, 1, 0);
    SetBlendingMode(0, 0);
    if (red) SetDrawTint(255, 255, 255);
    if (paused) return;
    FadeStep(e, 3, 10);
}
