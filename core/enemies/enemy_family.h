// What the enemy families share inside the enemy folder: the freeze rules,
// the probes against the stage objects, sprite placement, the measures toward
// the player, the contact test and each family's per-frame branch.
#pragma once

#include "core/enemies/enemy_common.h"
#include "core/records.h"
#include "core/stage/stage_objects.h"

// ---- freezing ----------------------------------------------------------------------------
// Stopped: the pause menu is open or the time stop runs. Falls, gravity, the
// drips and every defeat animation wait only for this.
bool EnemiesStopped();
// Held: stopped, or character 4's power holds every live behaviour.
bool EnemiesHeld();

// ---- probes ------------------------------------------------------------------------------
// A box relative to the enemy's (x, y): [left, right] x [top, bottom].
struct ProbeBox {
    int left, right, top, bottom;
};
// True when the probe meets stage object j (solid, active, strict overlap).
bool ProbeMeets(const Enemy& e, const ProbeBox& probe, int j);
// Index of the first object the probe meets, or -1.
int FirstProbeHit(const Enemy& e, const ProbeBox& probe);
// Number of objects the probe meets.
int CountProbeHits(const Enemy& e, const ProbeBox& probe);
// The box on the side the enemy faces: `left` when facing left, else `right`.
inline const ProbeBox& FacingProbe(const Enemy& e, const ProbeBox& left, const ProbeBox& right) {
    return e.facing == 1 ? left : right;
}
// Width of the stage in pixels, for the side edges.
int StageWidth();
// One frame of a walker's or block breaker's fall: speeds up to 7 pixels a
// frame and lands on the last object under its feet.
void FallAndLand(Enemy& e);

// ---- drawing -----------------------------------------------------------------------------
// How far off the 800 x 600 screen a sprite's corner may lie and still be
// drawn; sprites further out are skipped. NO_MARGIN draws always.
struct Margin {
    int x, y;
};
constexpr Margin MARGIN_30{30, 30};
constexpr Margin GUNNER_MARGIN{30, 70};
constexpr Margin RAPID_GUNNER_MARGIN{70, 70};
constexpr Margin MARGIN_80{80, 80};
constexpr Margin NO_MARGIN{-1, -1};

// Draws a region of the enemy sheet at world (wx + dx, wy + dy), mirrored
// as given, unless the margin test skips it.
void DrawEnemySheetAt(int wx, int wy, int srcX, int srcY, int w, int h, int mirror, Margin margin);
// The same at the enemy's own position, mirrored by its facing.
inline void DrawEnemySprite(const Enemy& e, int dx, int dy, int srcX, int srcY, int w, int h, Margin margin) {
    DrawEnemySheetAt(e.x + dx, e.y + dy, srcX, srcY, w, h, e.facing, margin);
}
// A sprite drawn faded (alpha blending at the given opacity).
void DrawFadedSprite(const Enemy& e, int dx, int dy, int srcX, int srcY, int w, int h, int opacity, Margin margin);

// ---- measures toward the player (screen pixels) ------------------------------------------
// Horizontal distance from the enemy's centre line to the player's, positive
// when the player is to the right.
inline int PlayerDx(const Enemy& e) { return player.x - (e.x - camera.x); }
// The enemy's screen y less the player's.
inline int PlayerDy(const Enemy& e) { return e.y + camera.y - player.y; }
inline int Abs(int v) { return v < 0 ? -v : v; }
// Turns the enemy toward the player.
void FacePlayer(Enemy& e);
// True when d lies strictly within `ahead` pixels in front of the enemy and
// `behind` pixels behind it.
bool WithinAheadBehind(const Enemy& e, int d, int ahead, int behind);

// ---- contact -----------------------------------------------------------------------------
// Kills the player when the enemy's hit box meets the player's contact box;
// a kind without a hit box never kills.
void CheckEnemyContact(int index);

// ---- the families' branches (one call a frame for each live enemy) ------------------------
void UpdateWalker(int index);
void UpdateCrawler(int index);
void UpdateBlockBreaker(int index);
void UpdateGunner(int index);
void UpdateLancer(int index);
void UpdateCannon(int index);
void UpdateChaser(int index);
void UpdateCircler(int index);
void UpdateDrip(int index);
void UpdateGiant(int index);
void UpdateKeyPickup(int index);
