// Chasers hover until the player comes within 250 pixels on both axes, then
// fly at the player, 1 or 2 pixels per axis a frame, until the player is
// 250 pixels away again.
#include <cmath>
#include <cstdint>

#include "core/enemies/enemy_family.h"
#include "core/stage/bursts.h"
#include "platform/platform.h"

namespace {

constexpr int RANGE = 250;
constexpr int MAX_SPEED = 2;

bool PlayerInRange(const Enemy& e) { return Abs(PlayerDx(e)) < RANGE && Abs(PlayerDy(e)) < RANGE; }

// Aims the speed at the player's screen position plus (aimX, 20); a player
// within 3 pixels leaves the speed as it was.
void Aim(Enemy& e, int aimX) {
    // The player's screen position minus the chaser's screen position.
    const int ax = player.x - (e.x - camera.x);
    const int ay = player.y - (e.y + camera.y);
    const double squared = static_cast<double>(ax) * ax + static_cast<double>(ay) * ay;
    const auto n = static_cast<std::int64_t>(std::sqrt(squared));
    if (n <= 3) return;
    // The speed is about 3 pixels a frame on the longer axis before clamping: ax 300, ay 0 and
    // aimX 5 give n 300, q 100, x speed 305 / 100 = 3, clamped later to 2.
    const auto q = static_cast<int>(n / 3);
    e.stepCounter = (ax + aimX) / q;
    e.auxY = (ay + 20) / q;
}

int Clamp(int v) { return v < -MAX_SPEED ? -MAX_SPEED : v > MAX_SPEED ? MAX_SPEED : v; }

struct Frame {
    int srcX, dy;
};
Frame FrameOf(int animCounter, int first) {
    // Returns the source x and the vertical draw offset.
    if (animCounter >= 0 && animCounter <= 7) return {first, -4};
    if (animCounter >= 16 && animCounter <= 23) return {first + 60, -6};
    return {first + 30, -5};
}

void Hover(int index) {
    Enemy& e = enemies[index];
    const Frame f = FrameOf(e.animCounter, 0);
    DrawEnemySprite(e, -5, f.dy, f.srcX, 30, 30, 30, MARGIN_30);
    if (!EnemiesHeld()) {
        e.animCounter += 1;
        if (e.animCounter > 32) e.animCounter = 0;
        if (PlayerInRange(e)) {
            e.animCounter = 0;
            e.subState = 2;
            // The first aim in Hover uses an x offset of 15; Chase aims with 5 every frame.
            Aim(e, 15);
        }
    }
    CheckEnemyContact(index);
}

void Chase(int index) {
    Enemy& e = enemies[index];
    if (!EnemiesHeld()) {
        e.animCounter += 1;
        if (e.animCounter > 32) e.animCounter = 0;
        Aim(e, 5);
        e.stepCounter = Clamp(e.stepCounter);
        e.auxY = Clamp(e.auxY);
        e.x += e.stepCounter;
        e.y += e.auxY;
        // It hovers where it lost the player rather than returning.
        if (!PlayerInRange(e)) e.subState = 1;  // hovers where it is
    }
    // Facing follows the x speed even while held; a speed of 0 faces left.
    e.facing = e.stepCounter > 0 ? 0 : 1;
    const Frame f = FrameOf(e.animCounter, 90);
    DrawEnemySprite(e, -5, f.dy, f.srcX, 30, 30, 30, MARGIN_30);
    CheckEnemyContact(index);
}

void Defeated(Enemy& e) {
    const bool first = e.animCounter >= 0 && e.animCounter <= 7;
    DrawFadedSprite(e, -5, first ? -4 : -5, first ? 180 : 210, 30, 30, 30, e.alpha, NO_MARGIN);
    if (EnemiesStopped()) return;
    e.animCounter += 1;
    if (e.animCounter > 16) e.animCounter = 0;
    // The puff is thrown only on the first unstopped frame, while alpha is still 255. From 255,
    // alpha falls by 4 to 3 after 63 frames, and the chaser is freed.
    if (e.alpha == 255) SpawnBurst(EnemyPuff, e.x - 10, e.y - 10, 0, 0);
    e.alpha -= 4;
    if (e.alpha < 4) e.state = EnemyFree;
}

}  // namespace

void UpdateChaser(int index) {
    Enemy& e = enemies[index];
    if (e.state == EnemyDefeated) {
        Defeated(e);
    } else if (e.state == EnemyActive) {
        if (e.subState == 1) Hover(index);
        else if (e.subState == 2) Chase(index);
    }
}
