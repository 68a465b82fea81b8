#include "core/player/attacks.h"

#include "core/assets.h"
#include "core/effects/effects.h"
#include "core/records.h"
#include "platform/platform.h"

namespace {

constexpr int MAX_WARDS = 10;
constexpr int WARD_FRAME = 5;  // the ward branch's frame that places the ward
constexpr int CHARGE_FRAMES = 60;
constexpr int CHARGE_NEARLY_FULL = 51;
constexpr int POWER_END = 400;
constexpr int RECHARGED = 1200;

bool DecideDown() { return ActionHeld(Decide); }
bool SpecialDown() { return ActionHeld(Special); }

void EndAttack() {
    player.attackFrame = 0;
    player.state = Normal;
}

// Blades and needles: three shots from the player's front, the middle one
// with the throw sound.
void ThrowThree(int kind) {
    const int d = player.facing == 1 ? 1 : 0;
    const int x = d == 1 ? player.x - 5 : player.x + 20;
    const int y = player.y;
    if (player.attackFrame == 6) SpawnEffect(kind, d, x, y + 20, 0);
    if (player.attackFrame == 7) {
        SpawnEffect(kind, d, x, y + 3, 0);
        PlaySe(16);
        SpawnEffect(kind, d, x, y + 37, 0);
    }
}

// The flash of a swing (world position); param 2 makes it red.
void SwingFlashAt(int leftDx, int rightDx, int leftDy, int rightDy, int param) {
    const int d = player.facing == 1 ? 1 : 0;
    const int wx = player.x + camera.x + (d == 1 ? leftDx : rightDx);
    const int wy = player.y - camera.y + (d == 1 ? leftDy : rightDy);
    SpawnEffect(SwingFlash, d, wx, wy, param);
}

// Every ward out bursts at once, in slot order.
void BurstWards() {
    for (Effect& e : effects) {
        if (e.active == 0 || e.kind != Ward) continue;
        const int x = e.x;
        const int y = e.y;
        e.active = 0;
        SpawnEffect(WardBurst, 1, x - 41, y - 22, 2);
    }
}

void NorvekStep() {
    if (player.attackFrame == 10) {
        SpawnEffect(HeroineStrike, player.facing, player.x, player.y, 0);
        PlaySe(4);
    }
    if (player.attackFrame > 40) EndAttack();
}

void DimetaStep() {
    ThrowThree(ThrownShot);
    if (player.attackFrame > 20) EndAttack();
}

void TalsiStep() {
    if (player.specialActive) {
        // Placing a ward.
        if (player.attackFrame == WARD_FRAME) {
            SpawnEffect(Ward, 1, player.x + camera.x + 5, player.y - camera.y, 2);
        }
        if (player.attackFrame > 12) {
            EndAttack();
            player.specialActive = 0;
        }
    } else if (player.burstPose != 0 ||
               (player.specialCount != 0 && !SpecialDown() && player.attackFrame == 2)) {
        // Bursting the wards. A burst begins only on an attack's first frame
        // and, once begun, runs to its end whatever Special does meanwhile:
        // its end is what clears the count and the pose.
        if (player.attackFrame == 2) {
            BurstWards();
            PlaySe(31);
            player.burstPose = 1;
        }
        if (player.attackFrame > 12) {
            player.specialCount = 0;
            EndAttack();
            player.burstPose = 0;
        }
    } else {
        // Needles.
        if (player.attackFrame == 2 && !SpecialDown()) SwingFlashAt(-49, -10, -24, -25, 2);
        ThrowThree(NeedleShot);
        if (player.attackFrame > 20) EndAttack();
    }
}

void LuskStep() {
    if (player.attackFrame == 2) SwingFlashAt(-49, -5, -22, -22, 2);
    if (player.attackFrame == 5) {
        SpawnEffect(Character3Strike, player.facing, player.x, player.y, 0);
        PlaySe(4);
    }
    if (player.attackFrame > 20) EndAttack();
}

// Talsi's Special counts a ward only where one will appear: the running
// attack is neither a ward nor a burst already and has not yet passed the
// frame that places the ward. This covers the attack the press itself
// started from rest, and leaves out the goal and any press that could not
// start an attack, so the count always equals the wards on the field.
bool WardWillBePlaced() {
    return !player.specialActive && player.burstPose == 0 && player.attackFrame != 0 &&
           player.attackFrame < WARD_FRAME;
}

// Pellin fires while Decide is held: a shot every 6 frames at heights 0, 20,
// 40, 20 below her top.
void PellinFire() {
    // Only a player who may attack: holding Decide at the goal must not turn
    // GoalReached back into Attacking.
    if (player.state != Normal && player.state != Attacking) return;
    if (player.attackHeld) {
        player.state = Attacking;
        if (player.attackFrame == 0) player.attackFrame = 1;
        player.attackFrame += 1;
        if (player.attackFrame == 2) {
            static const int heights[4] = {0, 20, 40, 20};
            const int x = player.facing == 0 ? player.x + 35 : player.x - 15;
            SpawnEffect(Character4Shot, player.facing, x, player.y + heights[player.attackCycle & 3], 0);
            PlaySe(32);
        }
        if (player.attackFrame == 7) {
            player.attackFrame = 1;
            player.attackCycle = (player.attackCycle + 1) % 4;
        }
    } else {
        player.attackFrame = 0;
        if (player.state == Attacking) player.state = Normal;
        player.attackCycle = 0;
    }
}

void BasicAttackUpdate() {
    const bool start = player.character == Talsi
                           ? DecideDown() || (SpecialDown() && player.specialCount < MAX_WARDS)
                           : DecideDown();
    if (!player.attackHeld && start && player.state == Normal && !decideConsumed) {
        player.state = Attacking;
        player.attackFrame = 1;
    }
    if (player.character == Pellin && !player.specialActive) {
        PellinFire();
        return;
    }
    if (player.attackFrame == 0) return;
    player.attackFrame += 1;
    switch (player.character) {
        case Norvek: NorvekStep(); break;
        case Dimeta: DimetaStep(); break;
        case Talsi: TalsiStep(); break;
        case Lusk: LuskStep(); break;
        default: break;  // Pellin charging: the counter only runs on.
    }
}

void BlastAttackUpdate() {
    if (!player.attackHeld && DecideDown() && player.state == Normal && !decideConsumed) {
        player.state = Attacking;
        player.attackFrame = 1;
        PlaySe(29);
        SwingFlashAt(-49, -10, -24, -25, 0);
        const bool left = player.facing == 1;
        SpawnEffect(HeroineBlast, left ? 1 : 0, left ? player.x - 10 : player.x + 30, player.y + 15, 0);
    }
    if (player.attackFrame != 0) {
        player.attackFrame += 1;
        if (player.attackFrame > 15) EndAttack();
    }
}

void ButtonUpdate() {
    if (DecideDown() && !decideConsumed) {
        player.idle = 0;
        if (player.character != Pellin || player.state < GoalReached) player.attackHeld = 1;
    } else if (SpecialDown()) {
        if (player.character == Talsi && player.specialCount < MAX_WARDS) {
            player.idle = 0;
            if (!player.attackHeld) {
                // The press is taken even when it counts no ward, so holding
                // it on does nothing more.
                player.attackHeld = 1;
                if (WardWillBePlaced()) {
                    player.specialCount += 1;
                    player.specialActive = 1;
                }
            }
        } else if (player.character == Pellin && player.powerGauge == 0 && player.state < GoalReached) {
            player.idle = 0;
            if (!player.specialActive) {
                player.specialActive = 1;
                player.state = Attacking;
                player.chargeCounter = 1;
                PlaySe(36);
            }
        } else {
            player.attackHeld = 0;
        }
    } else {
        player.attackHeld = 0;
    }
}

// Pellin's charge runs on by itself once started, but only on the ground.
void ChargeStep() {
    if (player.character != Pellin || !player.specialActive) return;
    if (player.state == Dying || player.climbing || player.airborne || player.jumping) return;
    if (player.chargeCounter > CHARGE_FRAMES) {
        player.powerGauge = 1;
        player.chargeCounter = 0;
        player.state = Normal;
        player.specialActive = 0;
        player.powerOn = 1;
        // The charge ends the shot cycle it interrupted: its counter ran on
        // past the cycle's reset, so a Decide held through the charge would
        // never fire again. It fires as from rest instead.
        player.attackFrame = 0;
        player.attackCycle = 0;
    }
    player.chargeCounter += 1;
    // Sounded by the step that reaches the mark, so a charge that stands
    // there (in the air, paused) does not restart it every frame.
    if (player.chargeCounter == CHARGE_NEARLY_FULL) PlaySe(37);
}

void FillGauge(int right, unsigned int colour) { DrawRectangle(715, 35, right, 40, colour, 1); }

}  // namespace

void UpdatePlayerAttacks() {
    switch (player.attackKind) {
        case BasicAttack: BasicAttackUpdate(); break;
        case BlastAttack: BlastAttackUpdate(); break;
        default: break;
    }
    ButtonUpdate();
    ChargeStep();
}

void DrawChargeFlash() {
    if (player.chargeCounter <= 50) return;
    // From the nearly-full mark the screen flickers red and white.
    bool drawn = false;
    if (player.chargeCounter % 3 == 0) {
        SetBlendingMode(1, 198);
        DrawRectangle(0, 0, 800, 600, MakeColorCode(255, 0, 0), 1);
        drawn = true;
    } else if (player.chargeCounter % 2 == 0) {
        SetBlendingMode(1, 198);
        DrawRectangle(0, 0, 800, 600, MakeColorCode(255, 255, 255), 1);
        drawn = true;
    }
    if (drawn) SetBlendingMode(0, 255);
}

void DrawPowerGauge() {
    const int gauge = player.powerGauge;
    FillGauge(795, MakeColorCode(64, 64, 64));
    if (gauge == 0) {
        FillGauge(795, MakeColorCode(64, 64, 164));
    } else if (gauge < POWER_END) {
        FillGauge(715 + (POWER_END - gauge) / 5, MakeColorCode(255, 64, 64));
    } else {
        FillGauge(715 + (gauge - POWER_END) / 10, MakeColorCode(64, 255, 64));
    }
    DrawRectangle(715, 35, 795, 40, MakeColorCode(192, 192, 192), 0);
    if (paused) return;
    // The power lasts until the gauge reaches 400; it is ready again at 1200.
    if (player.powerGauge != 0) {
        player.powerGauge += 1;
        if (player.powerGauge >= POWER_END) player.powerOn = 0;
        if (player.powerGauge >= RECHARGED) player.powerGauge = 0;
    }
}
