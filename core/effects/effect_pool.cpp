/*
 * Keeps the pool of short-lived effects: SpawnEffect fills the lowest free slot with a fresh
 * record, and UpdateEffects walks the pool once per frame, handing each active record to the step
 * of its kind. The remaining functions are shared by those steps. They shift a trail, scan stage
 * objects and enemies for a screen-space box, break blocks, defeat enemies, kill the player, raise
 * the death ghosts and fade. All of them read and write the shared effects, stageObjects, enemies,
 * player and camera state. A step that may spawn must do so last, because the new effect can land
 * in the slot being stepped.
 */
#include "core/assets.h"
#include "core/effects/effect_rules.h"
#include "core/effects/effects.h"
#include "core/enemies/enemy_common.h"
#include "core/stage/bursts.h"
#include "platform/platform.h"

// Does nothing when LowestFreeSlot finds no slot. The record starts at frame 1 and alpha 1: the
// aimed bullet reads alpha 1 as not yet aimed, and FadeBeginDraw raises it to 255 on frame 1.
void SpawnEffect(int kind, int direction, int x, int y, int param) {
    Effect* e = LowestFreeSlot(effects);
    if (e == nullptr) return;
    e->kind = kind;
    e->direction = direction;
    e->x = x;
    e->y = y;
    e->param = param;
    e->active = 1;
    e->age = 0;
    e->frame = 1;
    e->alpha = 1;
    e->velocityX = 0;
    e->velocityY = 0;
    e->spinA = 0;
    e->spinB = 0;
    e->fallSpeed = 0;
    // Every trail point starts at the spawn point, so after-images drawn before three shifts sit
    // on the effect instead of elsewhere.
    for (EffectPoint& p : e->trail) p = {x, y};
    for (std::int32_t& a : e->segmentAlpha) a = 255;
}

void UpdateEffects() {
    // An effect spawned into a later slot takes its first step in this walk,
    // one spawned into an earlier slot in the next frame's.
    for (Effect& e : effects) {
        if (e.active == 0) continue;
        switch (e.kind) {
            case HeroineBlast: StepHeroineBlast(e); break;
            case HeroineStrike: StepHeroineStrike(e); break;
            case ThrownShot: StepThrownShot(e); break;
            case EnemyBullet: StepEnemyBullet(e); break;
            case AimedBullet: StepAimedBullet(e); break;
            case EnemyStrike: StepEnemyStrike(e); break;
            case EnemyWave: StepEnemyWave(e); break;
            case DeathGhost: StepDeathGhost(e); break;
            // Both caption kinds share one step, which tells them apart by kind.
            case KeysCaption:
            case CoinsCaption: StepCaption(e); break;
            case Explosion: StepExplosion(e); break;
            case SwingFlash: StepSwingFlash(e); break;
            case NeedleShot: StepNeedleShot(e); break;
            case HitBurst: StepHitBurst(e); break;
            case WardBurst: StepWardBurst(e); break;
            case Ward: StepWard(e); break;
            case Character3Strike: StepCharacter3Strike(e); break;
            case Character4Shot: StepCharacter4Shot(e); break;
            // A kind with no case stays active but is never drawn or stepped.
            default: break;
        }
    }
}

void ShiftTrail(Effect& e) {
    e.trail[2] = e.trail[1];
    e.trail[1] = e.trail[0];
    // After the shift, trail[0] equals the current position and trail[1] the position one shift
    // earlier.
    e.trail[0] = {e.x, e.y};
}

// The scan stops at StageObjectWalkEnd and returns the lowest matching index, so of two
// overlapping objects the earlier one wins.
int FirstSolidObjectHit(const ScreenBox& box) {
    const int end = StageObjectWalkEnd();
    for (int i = 0; i < end; ++i) {
        const StageObject& o = stageObjects[i];
        if (ObjectBlocks(o) && BoxesOverlap(ObjectScreenBox(o), box)) return i;
    }
    return -1;
}

int FirstObjectHitInBreakGroup(const ScreenBox& box, int breakGroup) {
    const int end = StageObjectWalkEnd();
    for (int i = 0; i < end; ++i) {
        const StageObject& o = stageObjects[i];
        // Unlike FirstSolidObjectHit, this needs only an active object of the group and does not
        // ask ObjectBlocks.
        if (o.active == 1 && o.breakGroup == breakGroup && BoxesOverlap(ObjectScreenBox(o), box)) return i;
    }
    return -1;
}

bool EnemyScreenBox(const Enemy& e, ScreenBox& out) {
    const EnemyHitBox* hb = EnemyHitBoxOf(e.kind);
    // The giants' all-zero row is an empty box: a point, even one inside a
    // wide area, is not hit.
    if (hb == nullptr || hb->right <= hb->left || hb->bottom <= hb->top) return false;
    // World to screen as in ScreenX and ScreenY (x minus camera.x, y plus camera.y): an enemy at x
    // 300 with left 5 and camera.x 100 gives a left edge of 205.
    out = {e.x + hb->left - camera.x, e.y + hb->top + camera.y, e.x + hb->right - camera.x,
           e.y + hb->bottom + camera.y};
    return true;
}

bool DefeatFirstEnemyHit(const ScreenBox& box) {
    for (Enemy& e : enemies) {
        if (e.state != EnemyActive) continue;
        ScreenBox eb;
        // Enemies are tested in array order and the scan returns at the first overlap, so one call
        // defeats at most one enemy.
        if (EnemyScreenBox(e, eb) && BoxesOverlap(eb, box)) {
            DefeatEnemy(e);
            PlaySe(6);
            return true;
        }
    }
    return false;
}

void BreakBlock(StageObject& o, bool debris) {
    o.active = 0;
    // The burst reads o.x, o.y and o.code after the object is switched off; only active changes.
    if (debris) SpawnBurst(BlockDebris, o.x, o.y, 0, o.code);
}

void EndThenSpawn(Effect& e, bool ended, int count, int kind, int x, int y) {
    if (ended) e.active = 0;
    // Follow-ups always get direction 0 and param 0; a count of 0 only ends the shot.
    for (int i = 0; i < count; ++i) SpawnEffect(kind, 0, x, y, 0);
}

bool SePlaying(int fileNumber) {
    const int slot = SoundSlot(fileNumber);
    // A negative slot counts as not playing.
    return slot >= 0 && IsSoundHandlePlaying(soundHandles[slot]) == 1;
}

bool KillPlayerIn(const ScreenBox& box, int deathSound) {
    if (player.state == Dying || player.untouchable) return false;
    // The player's body is a 20 by 41 box set 5 right of and 10 below the player's position.
    const ScreenBox body = {player.x + 5, player.y + 10, player.x + 25, player.y + 51};
    if (!BoxesOverlap(body, box)) return false;
    player.state = Dying;
    player.fadeCounter = 0;
    PlaySe(deathSound);
    return true;
}

void SpawnDeathGhosts() {
    const int wx = player.x + camera.x;
    // Screen to world, the inverse of ScreenX and ScreenY, 15 pixels above the player.
    const int wy = player.y - camera.y - 15;
    // param is a delay: StepDeathGhost draws and rises only once velocityX passes it, so one ghost
    // appears after 15 unpaused frames and the other after 50.
    SpawnEffect(DeathGhost, 1, wx + 10, wy, 15);
    SpawnEffect(DeathGhost, 1, wx - 5, wy, 50);
}

// Depends on FadeBeginDraw on frame 1, otherwise the spawn's alpha of 1 ends the effect at once.
// With threshold 30 and step 10, alpha drops from frame 31 and reaches 5 after 25 drops, ending
// the effect at frame 55.
void FadeStep(Effect& e, int threshold, int step) {
    e.frame += 1;
    if (e.frame > threshold) e.alpha -= step;
    if (e.alpha < 10) e.active = 0;
}
