/*
 * Moves the player each play frame: gravity and jumping, landing on stage objects, walking,
 * conveyors, ice momentum, ladders, wall collision, and scrolling on wide and tall stages. Player
 * positions are screen coordinates, so scrolling shifts movement between player.x/y and
 * camera.x/y. World x is player.x + camera.x and world y is player.y - camera.y. UpdatePlayer
 * fixes the order of the steps: timers, falling out, vertical step, landing, pause, attacks and
 * jump, head bump, horizontal movement with wall tests, and finally the clearing of the per-frame
 * ladder flags.
 */
#include "core/player/player.h"

#include "core/assets.h"
#include "core/enemies/enemy_common.h"
#include "core/player/attacks.h"
#include "core/records.h"
#include "core/stage/bursts.h"
#include "core/stage/stage_objects.h"
#include "core/story/pause_menu.h"
#include "platform/platform.h"

namespace {

// A screen y below this means the player has fallen out of the stage, and UpdatePlayer kills him.
constexpr int SCREEN_BOTTOM = 600;
// Caps the downward step per frame however large fallCounter grows. A rise is not capped.
constexpr int MAX_FALL_STEP = 15;
// Lusk holding Special in the Normal state falls no faster than this.
constexpr int GLIDE_FALL_STEP = 4;
// jumpPower at take-off. StartOrExtendJump adds one on that same frame and on every held frame
// after it, up to MAX_JUMP_POWER.
constexpr int TAKE_OFF_POWER = 8;
constexpr int MAX_JUMP_POWER = 19;
constexpr int WALK_STEP = 3;
constexpr int CONVEYOR_STEP = 2;
constexpr int CLIMB_STEP = 2;
// The player walks freely left of this screen x; beyond it a wide stage
// scrolls instead.
constexpr int SCROLL_EDGE_X = 390;
// The player's screen x never walks past this on the right.
constexpr int RIGHT_LIMIT_X = 780;
// camera.x runs 0..800 and camera.y 0..-600, so a scrolling stage is two 800x600 screens wide or
// tall.
constexpr int CAMERA_MAX_X = 800;
constexpr int CAMERA_MIN_Y = -600;
// Vertical scrolling keeps the player between these screen rows.
constexpr int SCROLL_TOP_Y = 150;
constexpr int SCROLL_BOTTOM_Y = 450;
// A narrower band than SCROLL_TOP_Y..SCROLL_BOTTOM_Y, so on a ladder the view starts scrolling
// sooner.
constexpr int LADDER_SCROLL_TOP_Y = 200;
constexpr int LADDER_SCROLL_BOTTOM_Y = 400;
// The counter passes 10 on its eleventh frame, so a held direction changes the ice speed by one
// every 11 frames, up to 3 either way.
constexpr int ICE_STEP_FRAMES = 10;
constexpr int MAX_ICE_SPEED = 3;

bool ScrollsHorizontally() { return sizeType == 2 || sizeType == 4; }
bool ScrollsVertically() { return sizeType == 3 || sizeType == 4; }

// The object's screen box overlaps the player's strip x+10..x+20 across and
// top..bottom down (all edges strict).
bool OverlapsStrip(const StageObject& o, int top, int bottom) {
    // The player's collision strip is 10 pixels wide, from x+10 to x+20. The caller chooses its
    // rows.
    return BoxesOverlap(ObjectScreenBox(o), {player.x + 10, top, player.x + 20, bottom});
}

bool IsLift(int code) { return code >= 54 && code <= 59; }
bool IsSpring(int code) { return code >= 70 && code <= 72; }
bool IsIce(int code) { return code >= 73 && code <= 78; }
bool IsBrick(const StageObject& o) { return o.breakGroup == 1; }
bool IsRightConveyor(int code) { return code >= 48 && code <= 50; }
bool IsLeftConveyor(int code) { return code >= 51 && code <= 53; }

// The code of the object stood on; 0 when standing on nothing.
int StoodOnCode() {
    // An index outside the object table, such as the one for standing on nothing, reads as code 0.
    if (player.standingOn < 0 || player.standingOn >= MAX_STAGE_OBJECTS) return 0;
    return stageObjects[player.standingOn].code;
}

void Kill() {
    // Only the first call starts the death fade. Later calls leave fadeCounter running.
    if (player.state != Dying) {
        player.state = Dying;
        player.fadeCounter = 0;
    }
}

// Vertical step of gravity and the jump; tall stages scroll instead of
// letting the player leave the middle band.
void VerticalStep() {
    // riseSpeed is last frame's upward push from HeadBump, equal to minus jumpPower, and
    // fallCounter is gravity that grows by one a frame. For example, jumpPower 12 with fallCounter
    // 3 moves y by -9.
    int d = player.riseSpeed + player.fallCounter;
    if (d > MAX_FALL_STEP) d = MAX_FALL_STEP;
    if (ActionHeld(Special) && player.character == Lusk && player.state == Normal) {
        player.gliding = 1;
        if (d > GLIDE_FALL_STEP) d = GLIDE_FALL_STEP;
    }
    player.y += d;
    if (ScrollsVertically()) {
        // Near the top, the step is taken back from the player and given to the camera, so the
        // view rises while camera.y is below 0. LandOn corrects any overshoot past 0.
        if (player.y < SCROLL_TOP_Y && camera.y < 0) {
            player.y -= d;
            camera.y -= d;
        }
        // Near the bottom the view scrolls down, but not while a grounded jump is still rising.
        if (player.y > SCROLL_BOTTOM_Y && camera.y > CAMERA_MIN_Y &&
            (!player.rising || player.airborne)) {
            player.y -= d;
            camera.y -= d;
        }
    }
    player.riseSpeed = 0;
    // On a ladder gravity does not build up. Anywhere else it grows by one each frame until a
    // landing resets it.
    player.fallCounter = player.climbing ? 0 : player.fallCounter + 1;
}

void LandOn(int index) {
    StageObject& o = stageObjects[index];
    player.rising = 0;
    // Stands the player's 50-row body on the object's top edge.
    player.y = ObjectScreenBox(o).top - 50;
    // A landing above the scroll band moves the view up by the difference and holds the player at
    // row 150.
    if (ScrollsVertically() && player.y < SCROLL_TOP_Y && camera.y < 0) {
        camera.y += SCROLL_TOP_Y - player.y;
        player.y = SCROLL_TOP_Y;
    }
    // A rise can carry the view past the stage top by part of a step; a
    // landing puts it back on the top so nothing above the stage shows. The
    // player keeps his place in the world.
    if (ScrollsVertically() && camera.y > 0) {
        player.y -= camera.y;
        camera.y = 0;
    }
    player.riseSpeed = 0;
    player.fallCounter = 0;
    player.jumpPower = 0;
    player.jumping = 0;
    player.springJump = 0;
    player.airborne = 0;
    player.headBump = 0;
    player.climbing = 0;
    // The landing sound plays once per landing. landed is cleared at take-off, on a spring and
    // while airborne.
    if (player.landed == 0) {
        player.landed = 1;
        if (player.character != Lusk) PlaySe(2);
    }
    player.onIce = IsIce(o.code) ? 1 : 0;
    if (IsSpring(o.code) && player.state != Dying) {
        o.motionState = 25;
        o.animCounter = 0;
        o.animPhase = 0;
        player.springJump = 1;
        player.landed = 0;
        // Spring codes 70, 71 and 72 launch with jumpPower 20, 25 and 30, above the normal jump's
        // maximum of 19.
        player.jumpPower = 20 + 5 * (o.code - 70);
        PlaySe(8);
    } else {
        player.springJump = 0;
    }
    player.standingOn = index;
}

// A ladder's top carries a player who is not on it, not rising and alive.
bool LadderTopIsFloor() {
    return !player.climbing && !player.onLadder && !player.rising && player.state != Dying;
}

void LandingTest() {
    // The feet strip runs from 25 rows below the player's top, or 45 while dying, down to row 51.
    const int probe = player.state == Dying ? 45 : 25;
    const int end = StageObjectWalkEnd();
    for (int i = 0; i < end; ++i) {
        const StageObject& o = stageObjects[i];
        // A freed slot may still hold a ladder of an earlier stage, so a ladder
        // counts only while active.
        const bool candidate =
            ObjectBlocks(o) || (o.code == Ladder && o.active == 1 && LadderTopIsFloor());
        const bool touched = candidate && OverlapsStrip(o, player.y + probe, player.y + 51);
        // Lifts do not carry a dying player or one with platformBlocked set. The search then goes
        // on to later objects.
        if (touched && IsLift(o.code) && (player.state == Dying || player.platformBlocked)) {
            continue;
        }
        // The first object touched wins, and later slots are not tested.
        if (touched) {
            LandOn(i);
            return;
        }
        // Each slot passed before a landing marks the player airborne and clears standingOn.
        // LandOn undoes both, so they stick only when nothing is landed on. With no objects at
        // all, neither is changed.
        if (!player.jumping && !player.springJump && !player.climbing) player.airborne = 1;
        player.standingOn = NO_OBJECT;
    }
}

void StartOrExtendJump() {
    // A jump needs Cancel held, the Normal state, and a player on the ground who is not climbing
    // or springing.
    const bool canJump = ActionHeld(Cancel) && !player.airborne && !player.springJump &&
                         player.state == Normal && !player.climbing;
    if (!canJump) {
        player.jumpHeld = 0;
        return;
    }
    player.idle = 0;
    // A button still held from the last jump does not jump again after landing.
    if (player.jumpHeld && player.jumpPower == 0) return;
    player.jumpHeld = 1;
    if (!player.jumping) {
        player.landed = 0;
        player.jumping = 1;
        player.jumpPower = TAKE_OFF_POWER;
        PlaySe(1);
    }
    // A longer press jumps higher: the take-off frame leaves 9, and each held frame adds one up to
    // 19.
    if (player.jumpPower < MAX_JUMP_POWER) player.jumpPower += 1;
}

void DefeatEnemiesOnBrick(const StageObject& brick) {
    // The brick's box comes from its position plus its box offsets. It is compared with each
    // enemy's body, x+2..x+18 by y+22..y+38, in the same coordinates.
    const int left = brick.x + brick.boxLeft;
    const int right = brick.x + brick.boxRight;
    const int top = brick.y + brick.boxTop;
    const int bottom = brick.y + brick.boxBottom;
    for (Enemy& e : enemies) {
        // Only active enemies whose kind has a hit box can be defeated from below.
        if (e.state != EnemyActive || EnemyHitBoxOf(e.kind) == nullptr) continue;
        if (e.x + 2 < right && left < e.x + 18 && e.y + 22 < bottom && top < e.y + 38) DefeatEnemy(e);
    }
}

void HeadBump() {
    // Only a jump or a spring rise can hit the head.
    if (!player.jumping && !player.springJump) return;
    const int end = StageObjectWalkEnd();
    for (int i = 0; i < end; ++i) {
        StageObject& o = stageObjects[i];
        if (!ObjectBlocks(o) || !OverlapsStrip(o, player.y, player.y + 20)) continue;
        // Every object overlapping the top 20 rows is handled, so several bricks in reach break
        // together. The player ends 2 rows below the last one found.
        player.y = ObjectScreenBox(o).bottom + 2;
        player.headBump = 1;
        player.fallCounter = 0;
        if (IsBrick(o)) {
            o.active = 0;
            SpawnBurst(BlockDebris, o.x, o.y, 0, o.code);
            PlaySe(3);
            DefeatEnemiesOnBrick(o);
        }
    }
    if (player.headBump) {
        player.riseSpeed = 0;
        player.jumpPower = 0;
    } else {
        // Without a bump, the jump's power becomes the upward push applied by the next frame's
        // VerticalStep.
        player.riseSpeed -= player.jumpPower;
    }
    // rising stays set while jumpPower is at least fallCounter. Power 10 with fallCounter 10 still
    // counts as rising.
    player.rising = player.jumpPower - player.fallCounter >= 0 ? 1 : 0;
}

// Marks the sides the player moved toward this frame. Only those sides get a wall test afterwards.
struct WallFlags {
    bool movingLeft = false;
    bool movingRight = false;
};

void ConveyorStep(WallFlags& walls) {
    const int code = StoodOnCode();
    // A conveyor carries the player 2 pixels a frame. In the left part of a scrolled stage whose
    // view can still move, it scrolls the view instead.
    if (IsLeftConveyor(code)) {
        walls.movingLeft = true;
        if (player.x > 0) {
            if (camera.x > 0 && player.x < SCROLL_EDGE_X) {
                camera.x -= CONVEYOR_STEP;
            } else {
                player.x -= CONVEYOR_STEP;
            }
        }
    } else if (IsRightConveyor(code)) {
        walls.movingRight = true;
        if (player.x < RIGHT_LIMIT_X) {
            // Right of the scroll edge on a wide stage whose view can still go right, the camera
            // moves and the player keeps his screen x.
            if (player.x < SCROLL_EDGE_X || !ScrollsHorizontally() || camera.x >= CAMERA_MAX_X) {
                player.x += CONVEYOR_STEP;
            } else {
                camera.x += CONVEYOR_STEP;
            }
        }
    }
}

void IceSlide(WallFlags& walls) {
    if (!player.onIce) return;
    // On ice, walkSpeed keeps its value from frame to frame, so the player slides on with no
    // direction held.
    if (player.walkSpeed > 0) {
        walls.movingRight = true;
        if (player.x < SCROLL_EDGE_X || !ScrollsHorizontally() || camera.x >= CAMERA_MAX_X) {
            if (player.x < RIGHT_LIMIT_X) player.x += player.walkSpeed;
        } else {
            camera.x += player.walkSpeed;
        }
    } else if (player.walkSpeed < 0) {
        walls.movingLeft = true;
        if (camera.x > 0 && player.x < SCROLL_EDGE_X) {
            camera.x += player.walkSpeed;
        } else if (player.x > 0) {
            player.x += player.walkSpeed;
        }
    }
}

// On ice a held direction builds momentum instead of moving the player.
void IceStep(int direction) {
    player.iceCounter += 1;
    if (player.iceCounter > ICE_STEP_FRAMES) {
        player.iceCounter = 0;
        // direction * walkSpeed is the speed in the held direction, so pressing against a slide
        // brakes it first: -3 with right held becomes -2 after one step.
        if (direction * player.walkSpeed < MAX_ICE_SPEED) player.walkSpeed += direction;
    }
}

void WalkLeft(WallFlags& walls) {
    // Walking left marks the left side unless a slide already marked the right. Walking against a
    // right conveyor always switches to the left.
    if (!walls.movingRight) walls.movingLeft = true;
    if (IsRightConveyor(StoodOnCode())) {
        walls.movingRight = false;
        walls.movingLeft = true;
    }
    // Left of the scroll edge with view to spare, the view scrolls instead of the player. On ice,
    // both cases only build momentum.
    if (camera.x > 0 && player.x < SCROLL_EDGE_X) {
        if (player.onIce) {
            IceStep(-1);
        } else {
            camera.x -= WALK_STEP;
        }
    } else if (player.x > 0) {
        if (player.onIce) {
            IceStep(-1);
        } else {
            player.x -= WALK_STEP;
        }
    }
}

void WalkRight(WallFlags& walls) {
    if (!walls.movingLeft) walls.movingRight = true;
    if (IsLeftConveyor(StoodOnCode())) {
        walls.movingLeft = false;
        walls.movingRight = true;
    }
    // At the right limit a held right does nothing, not even build ice momentum.
    if (player.x >= RIGHT_LIMIT_X) return;
    const bool cameraMoves =
        player.x >= SCROLL_EDGE_X && ScrollsHorizontally() && camera.x < CAMERA_MAX_X;
    if (player.onIce) {
        IceStep(1);
    } else if (cameraMoves) {
        camera.x += WALK_STEP;
    } else {
        player.x += WALK_STEP;
    }
}

void SnapToLadder() {
    if (player.climbing) return;
    if (player.ladderIndex >= 0 && player.ladderIndex < MAX_STAGE_OBJECTS) {
        // Puts the player 4 pixels left of the ladder's screen x as the climb starts. Once
        // climbing he is not moved again.
        player.x = stageObjects[player.ladderIndex].x - camera.x - 4;
    }
}

void LeaveGroundForLadder() {
    player.airborne = 0;
    player.jumping = 0;
    player.rising = 0;
    player.springJump = 0;
    player.onIce = 0;
    player.walkSpeed = 0;
    player.iceCounter = 0;
}

bool HeadBlockedOnLadder() {
    const int end = StageObjectWalkEnd();
    for (int i = 0; i < end; ++i) {
        const StageObject& o = stageObjects[i];
        // The strip starts 2 rows above the player's top, so the climb stops just before the head
        // would touch a block.
        if (ObjectBlocks(o) && OverlapsStrip(o, player.y - 2, player.y + 20)) return true;
    }
    return false;
}

void ClimbDown() {
    player.idle = 0;
    // Climbing down needs the player centred on a ladder. The press still resets idle even when it
    // is refused.
    if (!player.ladderCentred) return;
    player.climbAnim -= 1;
    SnapToLadder();
    player.y += CLIMB_STEP;
    player.climbing = 1;
    if (ScrollsVertically() && player.y > LADDER_SCROLL_BOTTOM_Y && camera.y > CAMERA_MIN_Y) {
        player.y -= CLIMB_STEP;
        camera.y -= CLIMB_STEP;
    }
    LeaveGroundForLadder();
    // Holds the ladder for this frame. EndOfFrame ends the climb unless onLadder is set again the
    // next time.
    player.onLadder = 1;
}

void ClimbUp() {
    player.climbAnim += 1;
    player.idle = 0;
    player.riseSpeed = 0;
    SnapToLadder();
    player.climbing = 1;
    // A blocked head keeps the climb pose, but the player does not move up.
    if (!HeadBlockedOnLadder()) {
        player.y -= CLIMB_STEP;
        if (ScrollsVertically() && player.y < LADDER_SCROLL_TOP_Y && camera.y < 0) {
            player.y += CLIMB_STEP;
            camera.y += CLIMB_STEP;
        }
    }
    LeaveGroundForLadder();
}

void DirectionInput(int dirs, WallFlags& walls) {
    // Norvek walks only in the Normal state. The other characters also walk while attacking in the
    // air.
    const bool mayWalk =
        !player.climbing && (player.character != Norvek || player.state == Normal);
    // Characters 1-4 turn while attacking on the ground but keep their place.
    const bool onlyTurn =
        player.character != Norvek && player.state == Attacking && !player.jumping;
    if ((dirs & PAD_LEFT) && mayWalk) {
        player.idle = 0;
        if (!onlyTurn) {
            WalkLeft(walls);
            player.walkAnim += 1;
        }
        player.facing = 1;
    } else if ((dirs & PAD_RIGHT) && mayWalk) {
        player.idle = 0;
        if (!onlyTurn) {
            WalkRight(walls);
            player.walkAnim += 1;
        }
        player.facing = 0;
    } else if ((dirs & PAD_DOWN) && player.state != Attacking) {
        ClimbDown();
    } else if ((dirs & PAD_UP) && player.state != Attacking && player.ladderCentred &&
               player.onLadder) {
        ClimbUp();
    } else {
        player.walkAnim = 0;
    }
}

// fromRight is passed when moving left. The player's strip is pushed flush against the first
// blocking object: x+10 meets its right edge, or x+20 meets its left edge.
void WallTest(bool fromRight) {
    const int end = StageObjectWalkEnd();
    for (int i = 0; i < end; ++i) {
        const StageObject& o = stageObjects[i];
        if (!ObjectBlocks(o) || !OverlapsStrip(o, player.y, player.y + 50)) continue;
        if (fromRight) {
            player.x = ObjectScreenBox(o).right - 10;
        } else {
            player.x = ObjectScreenBox(o).left - 20;
        }
        player.walkSpeed = 0;
        player.onIce = 0;
        return;
    }
}

void EndOfFrame() {
    // Climbing lasts only while onLadder was set during this frame. Both ladder flags then clear
    // for the next frame.
    if (!player.onLadder) player.climbing = 0;
    player.onLadder = 0;
    player.ladderCentred = 0;
}

}  // namespace

void UpdatePlayer(std::uint32_t padBits) {
    // While paused only the pause menu runs, and no timer, position or state advances.
    if (paused) {
        UpdatePauseMenu(padBits);
        return;
    }
    const int dirs = GetPadKeyBits(0x1001);

    // A dying player's fade advances only while fallCounter is 0, that is after landing or after
    // falling out below, so a body still in the air does not fade.
    if (player.state == Dying && player.fallCounter == 0) player.fadeCounter += 1;

    // Rewritten every frame from the invincibility timer. PlayFrame sets it again afterwards for a
    // player at the goal.
    player.untouchable = player.invincibleTimer > 0 ? 1 : 0;
    if (player.invincibleTimer > 0) player.invincibleTimer -= 1;
    if (player.timeStopTimer > 0) player.timeStopTimer -= 1;
    if (player.ceaseFireTimer > 0) player.ceaseFireTimer -= 1;

    // The walk animation counts on from 1 and wraps back to 1 at 33.
    if (player.walkAnim != 0 && player.walkAnim >= 33) player.walkAnim = 1;

    // Falling out kills. Zeroing fallCounter lets the death fade advance from the next frame on.
    if (player.y > SCREEN_BOTTOM) {
        Kill();
        player.fallCounter = 0;
        return;
    }

    VerticalStep();
    LandingTest();

    // Off ice, walkSpeed follows the held direction at walking speed, so stepping onto ice starts
    // the slide at that speed.
    if (!player.onIce) {
        player.walkSpeed = 0;
        player.iceCounter = 0;
        if (dirs & PAD_LEFT) {
            player.walkSpeed = -WALK_STEP;
        } else if (dirs & PAD_RIGHT) {
            player.walkSpeed = WALK_STEP;
        }
    }
    if (player.airborne) player.landed = 0;

    // Pause opens only on the first frame of a press. buttonLatch stays set until the button is
    // let go.
    if (ActionHeld(Pause) && (player.state == Normal || player.state == Attacking)) {
        if (!buttonLatch) {
            paused = 1;
            cursor = 0;
        }
        buttonLatch = 1;
    } else {
        buttonLatch = 0;
    }
    // The frame that opens the pause menu skips attacks, jumping and movement.
    if (paused) {
        EndOfFrame();
        return;
    }

    // Attacks and jumps are not run while dying or climbing. Cancel on a ladder lets go of it
    // instead.
    if (player.state != Dying && !player.climbing) {
        UpdatePlayerAttacks();
        StartOrExtendJump();
    }
    if (ActionHeld(Cancel) && player.climbing) player.climbing = 0;

    HeadBump();

    if (player.state == Normal || player.state == Attacking) {
        WallFlags walls;
        ConveyorStep(walls);
        IceSlide(walls);
        DirectionInput(dirs, walls);
        // Each wall test runs after all of this frame's horizontal movement, so it pushes the
        // player back out of anything he moved into.
        if (walls.movingLeft) WallTest(true);
        if (walls.movingRight) WallTest(false);
    }
    EndOfFrame();
}
