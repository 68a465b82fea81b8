// Gunners stand and watch; every 150 frames, with the player near enough on
// their row, they fire straight ahead. Rapid gunners fire a burst of three
// and then vanish for a while. A defeated gunner sinks while its ghost rises.
#include "core/effects/effects.h"
#include "core/enemies/enemy_family.h"
#include "platform/platform.h"

namespace {

constexpr int LOOK_PERIOD = 150;
constexpr int FIRING_RANGE = 400;
constexpr int RETURN_TIME = 200;  // a vanished rapid gunner returns after this

bool IsRapid(const Enemy& e) { return e.kind == 25 || e.kind == 26; }

struct BodyFrame {
    int srcX, bodyDy, armDy;
};
// Three bands of 8 counts, and everything else falls to the last frame. Watch wraps after 32, so
// the last band lasts 9 counts.
BodyFrame BodyFrameOf(int animCounter) {
    if (animCounter >= 0 && animCounter <= 7) return {0, -9, -10};
    if (animCounter >= 8 && animCounter <= 15) return {30, -10, -11};
    if (animCounter >= 16 && animCounter <= 23) return {60, -11, -10};
    return {30, -10, -9};
}

Margin MarginOf(const Enemy& e) { return IsRapid(e) ? RAPID_GUNNER_MARGIN : GUNNER_MARGIN; }

// The arm offset is mirrored with the facing so that the arm stays in front of the body.
int ArmDx(const Enemy& e) { return e.facing == 1 ? -22 : 13; }

void SetBodyTint(const Enemy& e, int r, int g, int b) {
    if (IsRapid(e)) SetDrawTint(r, g, b);
}
void ResetBodyTint(const Enemy& e) {
    if (IsRapid(e)) SetDrawTint(255, 255, 255);
}

// The standing body of the animation table and the lowered arm.
void DrawStanding(const Enemy& e) {
    const BodyFrame f = BodyFrameOf(e.animCounter);
    SetBodyTint(e, 255, 128, 128);
    DrawEnemySprite(e, -5, f.bodyDy, f.srcX, 90, 30, 60, MarginOf(e));
    ResetBodyTint(e);
    DrawEnemySprite(e, ArmDx(e), f.armDy, 90, 90, 30, 60, MarginOf(e));
}

void Watch(int index) {
    Enemy& e = enemies[index];
    DrawStanding(e);
    if (!EnemiesHeld()) {
        e.animCounter += 1;
        if (e.animCounter > 32) e.animCounter = 0;
        e.timer += 1;
        if (e.timer >= LOOK_PERIOD) {
            e.timer = 0;
            // The timer restarts whether or not the player is in range, and only the horizontal
            // distance is checked. Watch leaves the timer at 0 for Fire, so the first shot comes
            // 100 counts later.
            if (Abs(PlayerDx(e)) < FIRING_RANGE) e.subState = 2;
        }
        // Turning runs only while not held, so a held gunner keeps its facing.
        FacePlayer(e);
    }
    CheckEnemyContact(index);
}

bool IsShotTime(const Enemy& e) {
    if (e.timer == 100) return true;
    return IsRapid(e) && (e.timer == 110 || e.timer == 120);
}

void Fire(int index) {
    Enemy& e = enemies[index];
    SetBodyTint(e, 255, 255, 128);
    DrawEnemySprite(e, -5, -10, 0, 90, 30, 60, MarginOf(e));
    // Every third count the body is drawn a second time with blend mode 2 at 128, which makes it
    // flash while aiming.
    if (e.timer % 3 == 0) {
        SetBlendingMode(2, 128);
        DrawEnemySprite(e, -5, -10, 0, 90, 30, 60, MarginOf(e));
        SetBlendingMode(0, 0);
    }
    ResetBodyTint(e);
    // The arm switches frames after count 75, before the shot at 100.
    DrawEnemySprite(e, ArmDx(e), -10, e.timer <= 75 ? 90 : 120, 90, 30, 60, MarginOf(e));
    if (!EnemiesHeld()) {
        e.timer += 1;
        // A cease-fire only drops the bullet; the timer runs on, so the gunner still goes back to
        // watching or vanishes on time.
        if (IsShotTime(e) && !(player.ceaseFireTimer > 0)) {
            const int left = e.facing == 1;
            SpawnEffect(EnemyBullet, left ? 1 : 0, left ? e.x - 10 : e.x + 10, e.y + 10, IsRapid(e) ? 15 : 10);
        }
        // The plain gunner restarts watching from a small random count, so its next look comes
        // slightly sooner than a full period and gunners drift apart.
        if (!IsRapid(e) && e.timer >= 130) {
            e.subState = 1;
            e.timer = static_cast<std::int16_t>(GetRandomUpTo(20));
        } else if (IsRapid(e) && e.timer >= 150) {
            // A rapid gunner vanishes 30 counts after its third shot at 120.
            e.state = EnemyVanished;
            e.timer = 0;
            e.animCounter = 0;
        }
    }
    CheckEnemyContact(index);
}

// Invisible and harmless, but for a blink after vanishing and before the return.
void Vanished(Enemy& e) {
    // animCounter runs from 0 alongside the timer, so the gunner shows every third count for the
    // first 15 counts and again from 186 until the return at 201.
    if (e.animCounter % 3 == 0 && (e.animCounter < 15 || e.animCounter > 185)) DrawStanding(e);
    if (EnemiesHeld()) return;
    e.timer += 1;
    e.animCounter += 1;
    if (e.timer > RETURN_TIME) {
        e.state = EnemyActive;
        e.subState = 1;
        e.animCounter = 0;
        e.timer = static_cast<std::int16_t>(GetRandomUpTo(20));
    }
}

// The body sinks and fades; the ghost, at (stepCounter, auxY) with opacity
// blockCount, rises out of it and fades later.
void Defeated(Enemy& e) {
    // At spawn alpha is 255 and it only falls here, so the ghost's start is captured on the first
    // defeated frame alone.
    if (e.alpha == 255) {
        e.stepCounter = e.x;
        e.auxY = e.y - 15;
    }
    const Margin margin = IsRapid(e) ? NO_MARGIN : GUNNER_MARGIN;
    if (e.alpha > 3) {
        SetBodyTint(e, 255, 128, 128);
        DrawFadedSprite(e, -5, -10, 210, 60, 30, 50, e.alpha, margin);
        ResetBodyTint(e);
    }
    // blockCount starts at 255 for gunners from the spawn, so the ghost begins fully opaque.
    SetBlendingMode(1, e.blockCount);
    const int ghostX = e.animCounter < 20 ? 240 : e.animCounter <= 24 ? 270 : 300;
    DrawEnemySheetAt(e.stepCounter - 5, e.auxY - 10, ghostX, 60, 30, 50, e.facing, margin);
    if (e.animCounter < 20) {
        DrawEnemySheetAt(e.stepCounter + (e.facing == 1 ? 7 : 10), e.auxY - 18, 180, 90, 30, 45, 0, margin);
    }
    SetBlendingMode(0, 0);
    if (EnemiesStopped()) return;
    e.animCounter += 1;
    // The timer cycles 0..3: the body sinks one pixel every four frames, and after count 25 the
    // ghost rises two pixels in those four.
    if ((e.timer == 0 || e.timer == 2) && e.animCounter > 25) e.auxY -= 1;
    if (e.timer >= 3) {
        e.y += 1;
        e.timer = 0;
    } else {
        e.timer += 1;
    }
    // The ghost starts fading on the 53rd frame, when alpha drops below 100, and is freed about 63
    // frames later. The body stops at alpha 3 and is then no longer drawn.
    if (e.alpha < 100) e.blockCount -= 4;
    if (e.alpha > 3) e.alpha -= 3;
    if (e.blockCount < 4) e.state = EnemyFree;
}

}  // namespace

void UpdateGunner(int index) {
    Enemy& e = enemies[index];
    switch (e.state) {
        case EnemyActive:
            if (e.subState == 1) Watch(index);
            else if (e.subState == 2) Fire(index);
            break;
        case EnemyVanished: Vanished(e); break;
        case EnemyDefeated: Defeated(e); break;
        default: break;
    }
}
