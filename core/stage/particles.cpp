/*
 * Decorative particles drift down over the stage. SpawnParticle takes the lowest free slot within
 * a limit, picks one of three pictures (r below 20, below 50, else), a random x up to 1600 and a
 * speed. UpdateParticles draws each live one and, unless paused, moves it down and frees it past a
 * removal line. One-screen-high stages use half the pool and shallower depths.
 */
#include "core/stage/particles.h"

#include "core/assets.h"
#include "core/records.h"
#include "platform/platform.h"

namespace {

bool OneScreenHigh() { return sizeType == 1 || sizeType == 2; }

}  // namespace

void SpawnParticle(int mode) {
    // A stage one screen high keeps to half the pool.
    const int limit = OneScreenHigh() ? MAX_PARTICLES / 2 : MAX_PARTICLES;
    Particle* free = LowestFreeSlot(particles, limit);
    if (free == nullptr) return;
    Particle& p = *free;
    const int r = GetRandomUpTo(100);
    p.kind = r < 20 ? 0 : r < 50 ? 1 : 2;
    p.active = 1;
    p.x = GetRandomUpTo(1600);
    if (mode == 0)
        p.y = GetRandomUpTo(OneScreenHigh() ? 550 : 1180);
    else
        p.y = -50;
    p.speed = GetRandomUpTo(2);
    p.stepCounter = 1;
}

void UpdateParticles() {
    static constexpr int sourceY[] = {21, 46, 72};
    const int removalLine = OneScreenHigh() ? 650 : 1250;
    for (Particle& p : particles) {
        if (p.active == 0) continue;
        DrawImageRegion(p.x - camera.x, p.y + camera.y, 131, sourceY[p.kind], 28, 26, imageHandles.ef, 1, 0);
        if (paused) continue;
        p.stepCounter += 1;
        if (p.speed == 0) {
            // Speed 0 moves one pixel only on even stepCounter values, half the pace of speed 1.
            if (p.stepCounter % 2 == 0) p.y += 1;
        } else if (p.speed == 1) {
            p.y += 1;
        } else {
            p.y += 2;
        }
        if (p.y > removalLine) p.active = 0;
    }
}
