// What the enemies fire (bullets, fireballs, thrusts, waves), the ghost that
// rises from a player shot down, and the captions of the last key and coin.
// Enemy shots fly through walls and test only the player.
#include <cmath>

#include "core/assets.h"
#include "core/effects/effect_rules.h"
#include "core/effects/effects.h"
#include "platform/platform.h"

namespace {

constexpr double RADIANS_PER_DEGREE = 0.017453289;
constexpr int AIMED_BULLET_LIFE = 1500;

void DrawBulletAt(const Effect& e, int wx, int wy, int sourceX) {
    const int left = e.direction == 0 ? wx - camera.x - 5 : wx - camera.x - 25;
    DrawImageRegion(left, wy + camera.y - 20, sourceX, 550, 50, 50, imageHandles.ef, 1, e.direction);
}

}  // namespace

void StepEnemyBullet(Effect& e) {
    ShiftTrail(e);
    static const int trailStrength[3] = {198, 128, 96};
    for (int i = 2; i >= 0; --i) {
        SetBlendingMode(1, trailStrength[i]);
        DrawBulletAt(e, e.trail[i].x, e.trail[i].y, 288);
        SetBlendingMode(0, 0);
    }
    const int sourceX = e.frame <= 4 ? 288 : e.frame <= 9 ? 338 : 388;
    DrawBulletAt(e, e.x, e.y, sourceX);
    for (int i = 0; i < 3; ++i) {
        SetBlendingMode(2, 48);
        DrawBulletAt(e, e.x, e.y, sourceX);
        SetBlendingMode(0, 0);
    }
    if (EnemyShotsHeld()) return;

    e.frame += 1;
    if (e.frame == 15) e.frame = 0;
    e.x += e.direction == 0 ? e.param : -e.param;
    const int sx = ScreenX(e);
    const int sy = ScreenY(e);
    if (LeftTheScreen(sx)) e.active = 0;
    // The bullet flies on after a kill.
    KillPlayerIn({sx, sy, sx + 20, sy + 10}, 13);
}

void StepAimedBullet(Effect& e) {
    bool shotDown = false;
    if (!EnemyShotsHeld()) {
        e.spinA += 10;
        if (e.spinA >= 360) e.spinA = 0;
        e.spinB -= 10;
        if (e.spinB < 0) e.spinB = 350;
        e.frame += 1;
        if (e.frame > AIMED_BULLET_LIFE) e.active = 0;
        if (e.alpha == 1) {
            // Aim once at the player's middle, about 4 pixels a frame on the
            // longer axis, and keep that heading.
            const long long dx = player.x - ScreenX(e);
            const long long dy = player.y - ScreenY(e);
            const long long d = static_cast<long long>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
            long long q = d / 4;
            // Closer than 4 pixels there is no heading to speak of: step as
            // if from 4 pixels away rather than divide by zero.
            if (q == 0) q = 1;
            e.velocityX = static_cast<std::int32_t>((dx + 15) / q);
            e.velocityY = static_cast<std::int32_t>((dy + 20) / q);
            e.alpha = 2;
        } else {
            e.x += e.velocityX;
            e.y += e.velocityY;
            const int sx = ScreenX(e);
            const int sy = ScreenY(e);
            if (sx >= 860 || sx < -60 || sy >= 660 || sy < -60) e.active = 0;
        }
        const int sx = ScreenX(e);
        const int sy = ScreenY(e);
        if (KillPlayerIn({sx, sy, sx + 20, sy + 20}, 14)) {
            player.shotDown = 1;
            shotDown = true;
        }
    }
    const int cx = ScreenX(e) + 10;
    const int cy = ScreenY(e) + 10;
    for (int i = 0; i < 5; ++i) {
        SetBlendingMode(2, 64);
        DrawImageRotated(cx, cy, 1.0, e.spinA * RADIANS_PER_DEGREE, imageHandles.fire, 1, 0);
        SetBlendingMode(0, 0);
    }
    for (int i = 0; i < 5; ++i) {
        SetBlendingMode(2, 64);
        DrawImageRotated(cx, cy, 1.0, e.spinB * RADIANS_PER_DEGREE, imageHandles.fire, 1, 0);
        SetBlendingMode(0, 0);
    }
    // Last: a ghost may take this very slot when the bullet has ended.
    if (shotDown) SpawnDeathGhosts();
}

void StepEnemyStrike(Effect& e) {
    if (EnemyShotsHeld()) return;
    if (e.frame == 1) PlaySe(12);
    const int sx = ScreenX(e);
    const int sy = ScreenY(e);
    KillPlayerIn({sx, sy, sx + 40, sy + 40}, 13);
    e.frame += 1;
    if (e.frame >= 40) e.active = 0;
}

void StepEnemyWave(Effect& e) {
    const int sourceX = e.frame <= 7 ? 0 : e.frame <= 15 ? 68 : 136;
    for (int i = 0; i < 5; ++i) {
        if (i > 0) SetBlendingMode(2, 64);
        DrawImageRegion(ScreenX(e), ScreenY(e), sourceX, 385, 70, 108, imageHandles.ef, 1, e.direction);
        if (i > 0) SetBlendingMode(0, 0);
    }
    if (EnemyShotsHeld()) return;
    if (e.age == 0) PlaySe(12);
    e.age += 1;
    e.frame += 1;
    if (e.frame == 24) e.frame = 0;
    e.x += e.direction == 0 ? 4 : -4;
    const int sx = ScreenX(e);
    const int sy = ScreenY(e);
    if (sx < -50 || sx > 900) e.active = 0;
    KillPlayerIn({sx + 28, sy + 20, sx + 44, sy + 88}, 13);
}

void StepDeathGhost(Effect& e) {
    if (e.velocityX > e.param) {
        const int sourceX = e.frame <= 9 ? 450 : e.frame <= 19 ? 480 : 510;
        const int sourceY = player.character <= Talsi ? 50 : 160;
        SetBlendingMode(2, 255 - e.age);
        DrawImageRegion(ScreenX(e), ScreenY(e), sourceX, sourceY, 30, 50, imageHandles.playerSheet, 1, 0);
        SetBlendingMode(0, 0);
    }
    if (paused) return;
    e.velocityX += 1;
    if (e.velocityX > e.param) {
        e.frame += 1;
        if (e.frame % 2 == 0) e.y -= 1;
        e.age += 5;
        if (e.age > 250) e.active = 0;
    }
}

void StepCaption(Effect& e) {
    FadeBeginDraw(e);
    const bool keys = e.kind == KeysCaption;
    for (int i = 0; i < 2; ++i) {
        SetBlendingMode(2, e.alpha);
        if (keys) {
            DrawImageRegion(ScreenX(e), ScreenY(e), 13, 542, 94, 32, imageHandles.ef, 1, 0);
        } else {
            DrawImageRegion(ScreenX(e), ScreenY(e), 11, 509, i == 0 ? 91 : 94, 32, imageHandles.ef, 1, 0);
        }
        SetBlendingMode(0, 0);
    }
    if (paused) return;
    // The caption rises a pixel every second frame while it fades.
    if ((e.frame + 1) % 2 == 0) e.y -= 1;
    FadeStep(e, 30, 10);
}
