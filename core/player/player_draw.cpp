/*
 * Chooses and draws the player's sprite each frame from the character sheet. DrawPlayer runs one
 * or two passes, and each pass calls DrawPose. DrawPose either draws an attack pose (swing trails,
 * Pellin's muzzle flash or charge layers) or picks a movement frame: SmallCharacterFrame for
 * characters 0-2, or BigCharacterFrame with Lusk's or Pellin's layout. Frames are chosen from the
 * animation counters in the shared player record. AdvanceCounters, called after drawing unless
 * paused, steps and wraps those counters, so its wrap points must agree with the index helpers'
 * ranges.
 */
#include "core/assets.h"
#include "core/player/player.h"
#include "core/records.h"
#include "platform/platform.h"

namespace {

// One sprite frame: source region of the character sheet and its offset from
// the player's (x, y).
struct Frame {
    int sx, sy, w, h, dx, dy;
};

constexpr int SMALL_W = 30, SMALL_H = 50, BIG = 80;

Frame Small(int sx, int sy) { return {sx, sy, SMALL_W, SMALL_H, 0, 0}; }
Frame Big(int sx, int sy, int dx, int dy) { return {sx, sy, BIG, BIG, dx, dy}; }

// Every counter picks its frame through a bounded index, so a counter that
// runs past its table (the walking counter reaches 33 for one frame) shows a
// frame of the table instead of reading past it.
int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
// Four 10-frame steps that breathe 0, 1, 2, 1 (poses of the goal and idle).
int BreathIndex(int counter) {
    static const int steps[4] = {0, 1, 2, 1};
    // Example: counter 25 gives 25 / 10 = 2, so steps[2] = 2; counter 35 gives step 1 again, so
    // the pose rises and falls without a reverse table.
    return steps[Clamp(counter, 0, 39) / 10];
}
// The eight 4-frame walking steps of walkAnim 1..32, wrapping beyond.
int WalkIndex(int walkAnim) {
    // Values below 1 count as 1, so walkAnim 0 still yields step 0; walkAnim 33 gives (32 / 4) % 8
    // = 0, the first step again.
    const int v = walkAnim < 1 ? 1 : walkAnim;
    return ((v - 1) / 4) % 8;
}
// The six 7-frame climbing steps (0..6, 7..13, ... 35 and more).
int ClimbIndex(int climbAnim) { return Clamp(climbAnim, 0, 35) / 7; }
// Standing: five breathing cycles of 0..39, then one 100..139 sequence.
// Returns the step 0..3 and whether the long sequence runs.
int StandIndex(int poseCounter, bool& longSequence) {
    // Example: poseCounter 115 sets longSequence, gives base 15 and step 1; poseCounter 25 gives
    // step 2 of ordinary breathing.
    longSequence = poseCounter >= 100 && poseCounter < 140;
    const int base = longSequence ? poseCounter - 100 : poseCounter;
    return Clamp(base, 0, 39) / 10;
}
// fadeCounter 0..7 gives 0, 8..15 gives 1, and 16 or more stays on 2.
int DyingIndex(int fadeCounter) { return Clamp(fadeCounter, 0, 16) / 8; }

bool FacingLeft() { return player.facing == 1; }
bool InAir() { return player.jumping || player.springJump || player.airborne; }

// The pose chosen for characters 0-2 (30 by 50 frames, death 80 by 80).
Frame SmallCharacterFrame(bool& mirror) {
    mirror = FacingLeft();
    if (player.state == GoalReached || player.state == Cleared) {
        mirror = false;
        // During the goal AdvanceCounters lets poseCounter reach 40 before wrapping; that value
        // shows step 0 instead of BreathIndex's clamped last step.
        const int i = player.poseCounter >= 40 ? 0 : BreathIndex(player.poseCounter);
        return Small(30 * i, 0);
    }
    if (player.state == Dying) {
        if (player.shotDown) return Small(420, 50);
        // The 80 by 80 death frame's x offset depends on facing: -45 facing right, 0 facing left.
        return Big(80 * DyingIndex(player.fadeCounter), 260, FacingLeft() ? 0 : -45, -15);
    }
    if (InAir()) {
        if (player.rising) return Small(330, 0);
        // airAnim 0..4 gives x 360, 5..9 gives 390, and 10 or more gives 420.
        return Small(360 + 30 * (Clamp(player.airAnim, 0, 10) / 5), 0);
    }
    if (player.climbing) {
        mirror = false;
        return Small(240 + 30 * ClimbIndex(player.climbAnim), 50);
    }
    if (player.idle) {
        mirror = false;
        return Small(30 * BreathIndex(player.idleAnim), 0);
    }
    if (player.walkAnim != 0) {
        // lift moves the frame down by 0, 2 or 4 pixels per step, a bob that repeats twice over
        // the eight steps.
        static const int lift[8] = {0, 2, 4, 2, 0, 2, 4, 2};
        const int i = WalkIndex(player.walkAnim);
        Frame f = Small(30 * i, 50);
        f.dy = lift[i];
        return f;
    }
    bool longSequence = false;
    const int i = StandIndex(player.poseCounter, longSequence);
    static const int breathing[4] = {180, 210, 240, 210};
    static const int sequence[4] = {180, 270, 300, 270};
    return Small(longSequence ? sequence[i] : breathing[i], 0);
}

// Lusk's and Pellin's layouts share the structure, not the cells.
struct BigLayout {
    // Four-entry rows are indexed by counter / 10 directly, not through BreathIndex, so each
    // layout writes its own back-and-forth (Pellin's goal row 0, 80, 160, 80).
    int goalX[4], goalDy[4];
    int idleX[4], idleDy[4];
    int standX[4], standY, standDy[4];
    int longX[4], longDy[4];
    int walkX[8], walkY, walkDy[8];
    int airX[4];
    int dx, dy;  // the offset of the poses that name none
};

// Initialisers follow BigLayout's field order: goal, idle, stand with standY, long, walk with
// walkY, air, then dx, dy.
const BigLayout luskLayout = {
    {0, 80, 160, 240}, {-18, -19, -20, -19},
    {0, 80, 160, 240}, {-18, -19, -20, -19},
    {0, 80, 160, 240}, 80, {-18, -19, -20, -19},
    {0, 320, 400, 480}, {-18, -19, -20, -19},
    {320, 400, 480, 560, 320, 400, 480, 560}, 0, {-16, -18, -20, -18, -16, -18, -20, -18},
    {80, 160, 240, 320},
    -25, 0,
};

const BigLayout pellinLayout = {
    {0, 80, 160, 80}, {-16, -16, -16, -16},
    {0, 80, 160, 80}, {-16, -16, -16, -16},
    {240, 320, 400, 320}, 0, {-16, -16, -16, -16},
    {240, 480, 560, 480}, {-16, -16, -16, -16},
    {0, 80, 160, 240, 320, 400, 480, 560}, 80, {-16, -14, -12, -14, -16, -14, -12, -14},
    {80, 160, 240, 160},
    -25, -16,
};

Frame BigCharacterFrame(const BigLayout& l, bool& mirror) {
    mirror = FacingLeft();
    if (player.state == GoalReached || player.state == Cleared) {
        mirror = false;
        const int i = Clamp(player.poseCounter, 0, 39) / 10;
        return Big(l.goalX[i], 0, l.dx, l.goalDy[i]);
    }
    if (player.state == Dying) {
        if (player.shotDown) return Big(240, 240, -25, -15);
        const int sx = 80 * DyingIndex(player.fadeCounter);
        if (player.character == Pellin) return Big(sx, 240, FacingLeft() ? -5 : -45, -16);
        return Big(sx, 240, -25, -15);
    }
    if (InAir()) {
        if (player.rising) return Big(0, 160, -25, -20);
        // A gliding Lusk steps every 7 frames instead of 10; airAnim wraps at 27 while gliding,
        // clamps to 21 and gives steps 0..3, e.g. airAnim 20 gives 2.
        const int step = player.gliding && player.character == Lusk ? 7 : 10;
        return Big(l.airX[Clamp(player.airAnim, 0, 3 * step) / step], 160, -25, -20);
    }
    if (player.climbing) {
        mirror = false;
        return Big(80 * ClimbIndex(player.climbAnim), 320, -25, -20);
    }
    if (player.idle) {
        mirror = false;
        const int i = Clamp(player.idleAnim, 0, 39) / 10;
        return Big(l.idleX[i], 0, l.dx, l.idleDy[i]);
    }
    if (player.walkAnim != 0) {
        const int i = WalkIndex(player.walkAnim);
        return Big(l.walkX[i], l.walkY, l.dx, l.walkDy[i]);
    }
    bool longSequence = false;
    const int i = StandIndex(player.poseCounter, longSequence);
    if (longSequence) return Big(l.longX[i], l.standY, l.dx, l.longDy[i]);
    return Big(l.standX[i], l.standY, l.dx, l.standDy[i]);
}

void DrawFrame(const Frame& f, bool mirror) {
    DrawImageRegion(player.x + f.dx, player.y + f.dy, f.sx, f.sy, f.w, f.h,
                    imageHandles.playerSheet, 1, mirror ? 1 : 0);
}

// Seven throw steps of attackFrame 1-2, 3-5, 6-8, ..., 18-20.
int ThrowIndex(int attackFrame) {
    // Example: attackFrame 9 gives (9 - 3) / 3 + 1 = 3; frames past 20 stay on 6.
    if (attackFrame <= 2) return 0;
    return Clamp((attackFrame - 3) / 3 + 1, 0, 6);
}

// The swing trail: five copies, the first with the current blending, the
// others additive; frames by attackFrame. first: the first trail frame's
// range (from, to); later trail frames come in the given steps.
void DrawTrail(int strength, int firstFrom, int firstTo, const int (*steps)[2]) {
    const int af = player.attackFrame;
    bool shown = false;
    Frame f{};
    // The first trail frame's offset ignores facing; the later ones shift with it. The later
    // ranges are checked in order and the last match wins.
    if (af >= firstFrom && af <= firstTo) {
        f = Big(0, 180, -20, -15);
        shown = true;
    } else {
        static const int trailX[3] = {90, 170, 250};
        for (int k = 0; k < 3; ++k) {
            if (af >= steps[k][0] && af <= steps[k][1]) {
                f = Big(trailX[k], 180, FacingLeft() ? -30 : -10, -15);
                shown = true;
            }
        }
    }
    // All five copies draw the same frame at the same place, and the mode is reset after each.
    // When no range matches, nothing is drawn but the reset still runs.
    for (int copy = 0; copy < 5; ++copy) {
        if (copy > 0) SetBlendingMode(2, strength);
        if (shown) DrawFrame(f, FacingLeft());
        SetBlendingMode(0, 0);
    }
}

void DrawPellinFiring() {
    // While paused, 0 is used so the pose and flash hold still; otherwise a fresh random value,
    // divided by 3 and clamped to 0..2, picks the frame.
    const int r = paused ? 0 : GetRandomUpTo(8);
    const bool left = FacingLeft();
    DrawFrame(Big(80 * Clamp(r / 3, 0, 2), 400, left ? -20 : -25, -15), left);
    const int flash = paused ? 0 : GetRandomUpTo(8);
    DrawImageRegion(player.x + (left ? -41 : 12), player.y - 1, 297 + 50 * Clamp(flash / 3, 0, 2),
                    402, 50, 50, imageHandles.ef, 1, 0);
}

void DrawPellinCharge() {
    DrawFrame(Big(320, 240, -25, -15), false);
    // One glow layer per three charge frames, capped at 10: chargeCounter 14 draws 4 layers, and
    // 30 or more draws 10.
    const int n = player.chargeCounter < 30 ? player.chargeCounter / 3 : 10;
    for (int i = 0; i < n; ++i) {
        SetBlendingMode(2, 64);
        DrawImageRegion(player.x - 133, player.y - 40, 0, 483, 299, 118, imageHandles.playerSheet,
                        1, 0);
        SetBlendingMode(0, 0);
    }
}

void DrawAttackPose() {
    const int af = player.attackFrame;
    const bool left = FacingLeft();
    if (player.attackKind == BlastAttack) {
        static const int blastX[4] = {90, 120, 150, 120};
        // attackFrame up to 4 gives x 90, 5..9 gives 120, 10..14 gives 150, and 15 on returns to
        // 120.
        const int i = af <= 4 ? 0 : (af <= 9 ? 1 : (af <= 14 ? 2 : 3));
        DrawFrame(Small(blastX[i], 0), left);
        return;
    }
    switch (player.character) {
        case Norvek: {
            // i becomes the last start frame reached: attackFrame 20 passes 1, 6, 12 and 18, so i
            // = 3.
            static const int from[7] = {1, 6, 12, 18, 24, 30, 36};
            int i = 0;
            for (int k = 0; k < 7; ++k) {
                if (af >= from[k]) i = k;
            }
            DrawFrame(Big(80 * i, 100, -20, -15), left);
            static const int steps[3][2] = {{18, 23}, {24, 29}, {30, 35}};
            DrawTrail(64, 12, 17, steps);
            break;
        }
        case Dimeta: {
            DrawFrame(Big(80 * ThrowIndex(af), 100, -20, -15), left);
            static const int steps[3][2] = {{12, 14}, {15, 17}, {18, 20}};
            DrawTrail(32, 6, 11, steps);
            break;
        }
        case Talsi:
            if (player.specialActive) {
                DrawFrame(Small(af >= 4 && af <= 7 ? 740 : 770, 0), left);
            } else if (player.burstPose) {
                DrawFrame(Small(710, 0), left);
            } else {
                DrawFrame(Big(80 * ThrowIndex(af), 100, -20, -15), left);
            }
            break;
        case Lusk:
            DrawFrame(Big(80 * ThrowIndex(af), 400, -20, -15), left);
            break;
        case Pellin:
            if (player.specialActive) {
                DrawPellinCharge();
            } else {
                DrawPellinFiring();
            }
            break;
        default:
            break;
    }
}

bool IsAttackPose() {
    // Pellin's charge counts as an attack pose even with attackFrame 0.
    if (player.character == Pellin) return player.attackFrame != 0 || player.specialActive;
    return player.attackFrame != 0;
}

void DrawPose() {
    // The goal, death and attack poses outrank the movement poses; the goal
    // and death are chosen inside the frame tables.
    const bool goalOrDeath =
        player.state == GoalReached || player.state == Cleared || player.state == Dying;
    // Goal and death skip this check, so a leftover attackFrame cannot hide those poses.
    if (!goalOrDeath && IsAttackPose()) {
        DrawAttackPose();
        return;
    }
    bool mirror = false;
    Frame f{};
    if (player.character == Lusk) {
        f = BigCharacterFrame(luskLayout, mirror);
    } else if (player.character == Pellin) {
        f = BigCharacterFrame(pellinLayout, mirror);
    } else {
        f = SmallCharacterFrame(mirror);
    }
    DrawFrame(f, mirror);
}

void DrawBubble() {
    // facing doubles as the mirror argument, 1 when facing left.
    DrawImageRegion(player.x - 19, player.y - 5, 7, 8, 66, 66, imageHandles.ef, 1, player.facing);
}

void AdvanceCounters() {
    player.idleAnim += 1;
    if (player.idleAnim > 39) player.idleAnim = 0;
    player.poseCounter += 1;
    if (player.state == GoalReached || player.state == Cleared) {
        if (player.poseCounter > 40) player.poseCounter = 0;
    } else {
        // Outside the goal, each 40 frames ends one breathing cycle; after the fifth the counter
        // jumps to 100, and 140 wraps it to 0. That makes 200 frames of breathing, then 40 of the
        // long sequence.
        if (player.poseCounter == 40) {
            player.poseCounter = 0;
            player.poseCycles += 1;
            if (player.poseCycles == 5) {
                player.poseCycles = 0;
                player.poseCounter = 100;
            }
        }
        if (player.poseCounter == 140) player.poseCounter = 0;
    }
    // climbAnim is only wrapped here, in both directions; 42 shows as ClimbIndex step 5.
    if (player.climbAnim >= 42) player.climbAnim = 0;
    if (player.climbAnim < 0) player.climbAnim = 42;
    player.airAnim += 1;
    // gliding lowers the wrap to 27 for the 7-frame air steps. Since it is cleared here, it counts
    // only if set again before the next draw.
    if (player.airAnim > (player.gliding ? 27 : 39)) player.airAnim = 0;
    player.gliding = 0;
}

}  // namespace

void DrawPlayer() {
    // AdvanceCounters runs on each pass, so while invincibleTimer > 0 the counters step twice per
    // drawn frame.
    const int passes = player.invincibleTimer > 0 ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const bool glowFrame = player.invincibleTimer % 3 == 0;
        if (pass == 1 && glowFrame) {
            SetDrawTint(0, 255, 255);
            SetBlendingMode(2, 128);
        }
        DrawPose();
        // Checked after drawing, so the goal pose shows once more before Cleared takes over with
        // fadeCounter at 0.
        if (player.state == GoalReached && IsMusicPlaying() == 0) {
            player.state = Cleared;
            player.fadeCounter = 0;
        }
        SetBlendingMode(0, 255);
        SetDrawTint(255, 255, 255);
        if (pass == 1) {
            SetBlendingMode(1, 128);
            DrawBubble();
            SetBlendingMode(0, 255);
            if (glowFrame) {
                SetBlendingMode(2, 48);
                DrawBubble();
                SetBlendingMode(0, 255);
            }
        }
        if (!paused) AdvanceCounters();
    }
}
