// Lancers watch for a player in sight, walk toward them and strike when
// close: the lancer with a thrust, the lancer2 with a travelling wave.
// Gravity pulls them down onto what they stand on.
#include "core/effects/effects.h"
#include "core/enemies/enemy_family.h"
#include "platform/platform.h"

namespace {

// A lancer that falls off the stage would otherwise speed up until the
// 16-bit speed wraps and it flies back up; no fall inside a stage comes near.
constexpr int MAX_FALL_SPEED = 1200;
constexpr int VERTICAL_RANGE = 150;

struct LancerRules {
    int sightAhead, sightBehind;
    int keepAdvancing;
    int reachAhead, reachBehind;
    int effectKind, effectAt, effectDy;
    int strikeEnd;
};
constexpr LancerRules LANCER{180, 50, 200, 40, 20, EnemyStrike, 20, 20, 55};
constexpr LancerRules LANCER2{200, 100, 220, 150, 100, EnemyWave, 24, -20, 80};

bool IsLancer2(const Enemy& e) { return e.kind == 27 || e.kind == 28; }
const LancerRules& RulesOf(const Enemy& e) { return IsLancer2(e) ? LANCER2 : LANCER; }

constexpr ProbeBox WALL_LEFT{-15, -5, 5, 55};
constexpr ProbeBox WALL_RIGHT{25, 35, 5, 55};

// Every lancer2 draw is tinted and the tint set back after it.
void Draw(const Enemy& e, int dx, int srcX, int srcY, int w, Margin margin) {
    if (IsLancer2(e)) SetDrawTint(255, 198, 255);
    DrawEnemySprite(e, dx, 0, srcX, srcY, w, 60, margin);
    if (IsLancer2(e)) SetDrawTint(255, 255, 255);
}

bool InVerticalRange(const Enemy& e) { return Abs(PlayerDy(e)) < VERTICAL_RANGE; }

void Watch(Enemy& e) {
    Draw(e, -5, 0, 300, 30, MARGIN_80);
    if (EnemiesHeld() || player.state == Dying) return;
    const LancerRules& r = RulesOf(e);
    if (WithinAheadBehind(e, PlayerDx(e), r.sightAhead, r.sightBehind) && InVerticalRange(e)) {
        e.subState = 2;
        e.animCounter = 0;
        FacePlayer(e);
    }
}

void Advance(Enemy& e) {
    Draw(e, -5, 30 * (e.animCounter / 4), 300, 30, MARGIN_80);
    if (EnemiesHeld()) return;
    const LancerRules& r = RulesOf(e);
    if (FirstProbeHit(e, FacingProbe(e, WALL_LEFT, WALL_RIGHT)) < 0) {
        e.x += e.facing == 1 ? -2 : 2;
        e.stepCounter += 2;
    }
    e.animCounter += 1;
    if (e.animCounter >= 32) e.animCounter = 0;
    if (e.stepCounter > 100) {
        e.stepCounter = 3;
        FacePlayer(e);
        if (player.state == Dying) {
            e.subState = 1;
            e.animCounter = 0;
        }
    }
    if (Abs(PlayerDx(e)) >= r.keepAdvancing || !InVerticalRange(e)) {
        e.subState = 1;
        e.animCounter = 0;
    }
    if (player.state != Dying && WithinAheadBehind(e, PlayerDx(e), r.reachAhead, r.reachBehind) &&
        InVerticalRange(e)) {
        e.subState = 3;
        e.animCounter = 0;
    }
}

int StrikeFrameX(int animCounter) {
    if (animCounter <= 7) return 0;
    if (animCounter <= 15) return 80;
    if (animCounter <= 19) return 160;
    if (animCounter <= 23) return 240;
    if (animCounter <= 27) return 320;
    if (animCounter <= 31) return 400;
    return 480;
}

void Strike(Enemy& e) {
    Draw(e, -30, StrikeFrameX(e.animCounter), 240, 80, NO_MARGIN);
    if (EnemiesHeld()) return;
    const LancerRules& r = RulesOf(e);
    e.animCounter += 1;
    if (e.animCounter == r.effectAt) {
        const bool left = e.facing == 1;
        SpawnEffect(r.effectKind, left ? 1 : 0, left ? e.x - 35 : e.x + 15, e.y + r.effectDy, 0);
    }
    if (e.animCounter > r.strikeEnd) {
        e.animCounter = 0;
        e.subState = 1;
        if (Abs(PlayerDx(e)) < 180 && InVerticalRange(e)) FacePlayer(e);
    }
}

// Tested after drawing: a lancer resting on a floor sinks a pixel every
// second frame and is set back at once, so it is always seen on the floor.
void Gravity(Enemy& e) {
    e.y += e.fallSpeed;
    if (e.fallSpeed < MAX_FALL_SPEED) e.fallSpeed += 1;
    const EnemyHitBox* box = EnemyHitBoxOf(e.kind);
    if (box == nullptr) return;
    const ProbeBox body{box->left, box->right, box->top, box->bottom};
    for (int j = 0; j < StageObjectWalkEnd(); ++j) {
        if (!ProbeMeets(e, body, j)) continue;
        e.y = stageObjects[j].y - 60;
        e.fallSpeed = 0;
    }
}

void Defeated(Enemy& e) {
    const int a = e.animCounter;
    if (a >= 24) {
        SetBlendingMode(1, e.alpha);
        Draw(e, -30, 320, 180, 80, NO_MARGIN);
        SetBlendingMode(0, 0);
    } else {
        Draw(e, -30, 80 * (a / 6), 180, 80, NO_MARGIN);
    }
    if (EnemiesStopped()) return;
    e.animCounter += 1;
    if (e.animCounter > 30) e.alpha -= 4;
    if (e.alpha < 4) e.state = EnemyFree;
}

}  // namespace

void UpdateLancer(int index) {
    Enemy& e = enemies[index];
    if (e.state == EnemyDefeated) {
        Defeated(e);
        return;
    }
    if (e.state != EnemyActive) return;
    switch (e.subState) {
        case 1: Watch(e); break;
        case 2: Advance(e); break;
        case 3: Strike(e); break;
        default: break;
    }
    CheckEnemyContact(index);
    if (!EnemiesStopped()) Gravity(e);
}
