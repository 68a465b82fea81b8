// What every effect kind shares: freezing, the hit tests, breaking a block,
// defeating an enemy, killing the player and the fading life cycle. Only the
// effect groups include this; the rest of the game sees effects.h.
//
// A step that spawns a follow-up (an explosion, a hit burst, the death
// ghosts) first takes what it needs from its own record, collects its
// outcomes, ends itself, and spawns last: a spawn may take the very slot that
// is being stepped, so nothing may touch the record after it.
#pragma once

#include "core/records.h"
#include "core/stage/stage_objects.h"

// ---- freezing ----------------------------------------------------------------------------
// Enemy shots hang while the game is paused or a time stop runs.
inline bool EnemyShotsHeld() { return paused != 0 || player.timeStopTimer > 0; }

// ---- positions and boxes -------------------------------------------------------------------
// Screen position of a world-space effect.
inline int ScreenX(const Effect& e) { return e.x - camera.x; }
inline int ScreenY(const Effect& e) { return e.y + camera.y; }

// Shifts the three most recent positions, newest first.
void ShiftTrail(Effect& e);
// A flying shot is gone once it leaves the screen columns -60..859.
inline bool LeftTheScreen(int sx) { return sx >= 860 || sx < -60; }

// The first active object of the scan's filter whose box overlaps; -1 for none.
int FirstSolidObjectHit(const ScreenBox& box);
int FirstObjectHitInBreakGroup(const ScreenBox& box, int breakGroup);
// The enemy's box on the screen; false for a kind without a hit box or with
// an empty one.
bool EnemyScreenBox(const Enemy& e, ScreenBox& out);

// ---- acting on what was hit ------------------------------------------------------------------
// The object disappears; with `debris` its tile's debris burst is thrown.
void BreakBlock(StageObject& o, bool debris = true);
// Defeats the first alive enemy whose hit box overlaps, with the defeat sound
// ("se/06.wav"); false when none does. Kinds without a hit box are never hit.
bool DefeatFirstEnemyHit(const ScreenBox& box);
// True while the sound file number n plays.
bool SePlaying(int fileNumber);

// The kill rule of the enemy shots and the ward burst: a player who is not
// dying, not untouchable and whose box overlaps is killed with the given
// death sound. True when this call killed.
bool KillPlayerIn(const ScreenBox& box, int deathSound);
// The two ghosts that rise from a player shot down.
void SpawnDeathGhosts();

// Ends a shot that `ended` and then spawns `count` follow-ups of the kind at
// (x, y): last, as a spawn may take the shot's own slot.
void EndThenSpawn(Effect& e, bool ended, int count, int kind, int x, int y);

// ---- the fading life cycle --------------------------------------------------------------------
// Before drawing: a fresh effect starts at full strength.
inline void FadeBeginDraw(Effect& e) {
    if (e.frame == 1) e.alpha = 255;
}
// After drawing, when not paused: count, fade past the threshold, end when faint.
void FadeStep(Effect& e, int threshold, int step);

// ---- the steps of the kinds, one file per group ----------------------------------------------
void StepHeroineBlast(Effect& e);
void StepHeroineStrike(Effect& e);
void StepExplosion(Effect& e);
void StepSwingFlash(Effect& e);

void StepEnemyBullet(Effect& e);
void StepAimedBullet(Effect& e);
void StepEnemyStrike(Effect& e);
void StepEnemyWave(Effect& e);
void StepDeathGhost(Effect& e);
void StepCaption(Effect& e);

void StepThrownShot(Effect& e);
void StepNeedleShot(Effect& e);
void StepCharacter4Shot(Effect& e);
void StepHitBurst(Effect& e);
void StepWard(Effect& e);
void StepWardBurst(Effect& e);
void StepCharacter3Strike(Effect& e);
