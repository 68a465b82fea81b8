// The attacks of the four further characters: Dimeta's blades, Talsi's
// needles and wards with their burst, Lusk's wide swing and Pellin's shots,
// and the hit burst that needles and Pellin's shots leave.
#include "core/assets.h"
#include "core/effects/effect_rules.h"
#include "core/effects/effects.h"
#include "core/enemies/enemy_common.h"
#include "core/stage/bursts.h"
#include "platform/platform.h"

namespace {

// Shots move 10px a frame, and the fourth character's shots move 15px. A ward's fall speed grows
// by one each frame until it reaches 15.
constexpr int SHOT_SPEED = 10;
constexpr int CHARACTER4_SHOT_SPEED = 15;
constexpr int WARD_MAX_FALL = 15;

// Blades and needles test enemies with a box that narrows while the player
// faces left.
ScreenBox BladeEnemyBox(const Effect& e) {
    // For example, at x=100 the box spans 100..110 when the player faces right and 106..110 when
    // facing left. The box follows the player's facing, not the shot's direction.
    if (player.facing == 0) return {e.x, e.y, e.x + 10, e.y + 6};
    return {e.x + 6, e.y, e.x + 10, e.y + 6};
}

// A burst cell i of "gsx/exp.png" (rows of eight 96x96 cells) from rowOffset.
void DrawExpCell(int x, int y, int cell, int rowOffset) {
    // Cell 9 with rowOffset 0 reads the source rectangle at (96,96).
    DrawImageRegion(x, y, 96 * (cell % 8), rowOffset + 96 * (cell / 8), 96, 96, imageHandles.exp, 1, 0);
}

bool IsVerticalLift(int code) { return code >= 54 && code <= 56; }
bool IsHorizontalLift(int code) { return code >= 57 && code <= 59; }
bool IsRightConveyor(int code) { return code >= 48 && code <= 50; }
bool IsLeftConveyor(int code) { return code >= 51 && code <= 53; }
// Lifts in motion states 0 and 2 move up or left.
bool LiftMovesBack(const StageObject& o) { return o.motionState == 0 || o.motionState == 2; }

// A world box of the ward on the screen.
ScreenBox WardBox(const Effect& e, int left, int top, int right, int bottom) {
    // The x offsets have camera.x taken off, while the y offsets have camera.y added, the reverse
    // of the e.y - camera.y used when bursts are spawned.
    return {e.x + left - camera.x, e.y + top + camera.y, e.x + right - camera.x, e.y + bottom + camera.y};
}

// A ward carried sideways into a wall is pushed back out of it.
void MoveWardSideways(Effect& e, int dx) {
    // After the move, the shift is undone for each blocking object that overlaps the ward's band
    // of columns 1..19 and rows 8..12.
    e.x += dx;
    const int end = StageObjectWalkEnd();
    for (int i = 0; i < end; ++i) {
        const StageObject& o = stageObjects[i];
        if (ObjectBlocks(o) && BoxesOverlap(ObjectScreenBox(o), WardBox(e, 1, 8, 19, 12))) e.x -= dx;
    }
}

}  // namespace

void StepThrownShot(Effect& e) {
    // The shot is drawn before the pause check, so a paused shot stays visible but does not move.
    DrawImageRegion(e.x, e.y, 577, 124, 26, 6, imageHandles.playerSheet, 1, e.direction);
    if (paused) return;
    e.x += e.direction == 0 ? SHOT_SPEED : -SHOT_SPEED;
    bool ended = LeftTheScreen(e.x);
    const int hitObject = FirstSolidObjectHit({e.x, e.y, e.x + 10, e.y + 6});
    if (hitObject >= 0) {
        StageObject& o = stageObjects[hitObject];
        if (o.breakGroup == 2) {
            // Every blade throws its debris; the sound plays once a frame.
            BreakBlock(o);
            if (!debrisThisFrame) {
                PlaySe(3);
                debrisThisFrame = 1;
            }
        } else {
            PlaySe(17);
            SpawnBurst(ShotPieces, e.x + camera.x, e.y - camera.y, e.direction, 0);
        }
        ended = true;
    }
    // Enemies are tested even when a block has already ended the shot in the same frame.
    if (DefeatFirstEnemyHit(BladeEnemyBox(e))) ended = true;
    if (ended) e.active = 0;
}

void StepNeedleShot(Effect& e) {
    ShiftTrail(e);
    SetBlendingMode(2, 128);
    // Only the two trail positions are drawn, half-blended, and not the needle's current position.
    DrawImageRegion(e.trail[0].x, e.trail[0].y, 614, 138, 22, 6, imageHandles.playerSheet, 1, e.direction);
    DrawImageRegion(e.trail[1].x, e.trail[1].y, 614, 138, 22, 6, imageHandles.playerSheet, 1, e.direction);
    SetBlendingMode(0, 0);
    if (paused) return;
    e.x += e.direction == 0 ? SHOT_SPEED : -SHOT_SPEED;
    bool ended = LeftTheScreen(e.x);
    // Counts one for a block that does not break and one for an enemy defeated. A needle that hits
    // both in one frame passes 2.
    int hitBursts = 0;
    const int hitObject = FirstSolidObjectHit({e.x, e.y, e.x + 10, e.y + 6});
    if (hitObject >= 0) {
        StageObject& o = stageObjects[hitObject];
        if (o.breakGroup == 2) {
            // One debris burst a frame; the sound plays for every needle.
            BreakBlock(o, debrisThisFrame == 0);
            debrisThisFrame = 1;
            PlaySe(3);
        } else {
            hitBursts += 1;
        }
        ended = true;
    }
    if (DefeatFirstEnemyHit(BladeEnemyBox(e))) {
        hitBursts += 1;
        ended = true;
    }
    // The burst is placed 40px left of and 43px above the needle's world position.
    EndThenSpawn(e, ended, hitBursts, HitBurst, e.x + camera.x - 40, e.y - camera.y - 43);
}

void StepCharacter4Shot(Effect& e) {
    if (paused) return;
    // Tested before it moves: a shot made inside a block hits it at once.
    bool ended = false;
    int hitBursts = 0;
    // The test box is 6x6, smaller than the needle's 10x6.
    const int hitObject = FirstSolidObjectHit({e.x, e.y, e.x + 6, e.y + 6});
    if (hitObject >= 0) {
        StageObject& o = stageObjects[hitObject];
        if (o.breakGroup == 1 || o.breakGroup == 2) {
            BreakBlock(o);
            PlaySe(3);
        } else {
            PlaySe(33 + GetRandomUpTo(2));
        }
        hitBursts += 1;
        ended = true;
    }
    // The enemy box is 12px wide when facing right and 6px wide from e.x+6 when facing left. It
    // follows the player's facing.
    const ScreenBox enemyBox = player.facing == 0 ? ScreenBox{e.x, e.y, e.x + 12, e.y + 6}
                                                  : ScreenBox{e.x + 6, e.y, e.x + 12, e.y + 6};
    if (DefeatFirstEnemyHit(enemyBox)) {
        hitBursts += 1;
        ended = true;
    }
    // The bursts stand where the shot was tested, before it moves on.
    const int bx = e.x + camera.x - 45;
    const int by = e.y - camera.y - 43;
    e.x += e.direction == 0 ? CHARACTER4_SHOT_SPEED : -CHARACTER4_SHOT_SPEED;
    if (LeftTheScreen(e.x)) ended = true;
    EndThenSpawn(e, ended, hitBursts, HitBurst, bx, by);
}

void StepHitBurst(Effect& e) {
    FadeBeginDraw(e);
    // Frames 0..31 show cells 0..15, each for two frames. The tint used for Pellin is set back to
    // white afterwards.
    if (e.frame < 32) {
        const bool tinted = player.character == Pellin;
        if (tinted) SetDrawTint(255, 255, 128);
        SetBlendingMode(2, e.alpha);
        DrawExpCell(ScreenX(e), ScreenY(e), e.frame / 2, 0);
        SetBlendingMode(0, 0);
        if (tinted) SetDrawTint(255, 255, 255);
    }
    if (paused) return;
    FadeStep(e, 12, 5);
}

void StepWard(Effect& e) {
    // The ward is drawn before the pause check, so a paused ward stays visible.
    DrawImageRegion(ScreenX(e), ScreenY(e), 780, 50, 20, 20, imageHandles.playerSheet, 1, 0);
    if (paused) return;
    // Starting from 0, the ward falls 0, 1, 2 and so on up to 15px per frame.
    e.y += e.fallSpeed;
    if (e.fallSpeed < WARD_MAX_FALL) e.fallSpeed += 1;

    const int end = StageObjectWalkEnd();
    // A horizontal lift moving into the ward's side pushes it along.
    for (int i = 0; i < end; ++i) {
        const StageObject& o = stageObjects[i];
        if (!ObjectBlocks(o) || !IsHorizontalLift(o.code)) continue;
        const ScreenBox lift = ObjectScreenBox(o);
        // A lift moving back that overlaps columns 10..19 of the ward pushes it 1px left. A lift
        // moving forward that overlaps columns 1..10 pushes it 1px right.
        if (LiftMovesBack(o)) {
            if (BoxesOverlap(lift, WardBox(e, 10, 8, 19, 12))) e.x -= 1;
        } else if (BoxesOverlap(lift, WardBox(e, 1, 8, 10, 12))) {
            e.x += 1;
        }
    }
    // Landing: rest on what is under the feet and ride lifts and conveyors.
    bool carriedRight = false;
    bool carriedLeft = false;
    for (int i = 0; i < end; ++i) {
        const StageObject& o = stageObjects[i];
        // The feet box spans columns 5..15 and rows 5..20. Each overlapping object sets the ward
        // 19px above its top, so the last one in the walk decides where the ward rests.
        if (!ObjectBlocks(o) || !BoxesOverlap(ObjectScreenBox(o), WardBox(e, 5, 5, 15, 20))) continue;
        e.y = o.y - 19;
        e.fallSpeed = 0;
        if (IsVerticalLift(o.code)) e.y += LiftMovesBack(o) ? -1 : 1;
        if (IsHorizontalLift(o.code)) MoveWardSideways(e, LiftMovesBack(o) ? -1 : 1);
        // Several conveyor cells under the ward still carry it only once per direction per frame,
        // 2px each time.
        if (IsRightConveyor(o.code) && !carriedRight) {
            carriedRight = true;
            MoveWardSideways(e, 2);
        }
        if (IsLeftConveyor(o.code) && !carriedLeft) {
            carriedLeft = true;
            MoveWardSideways(e, -2);
        }
    }
}

void StepWardBurst(Effect& e) {
    FadeBeginDraw(e);
    // At full effects there are 7 copies, otherwise 4. The first copy stays centred and the others
    // scatter up to 20px either way each frame.
    const int copies = effectsLevel == FullEffects ? 7 : 4;
    const int sx = ScreenX(e);
    const int sy = ScreenY(e);
    SetBlendingMode(2, e.alpha);
    for (int i = 0; i < copies; ++i) {
        int x = sx;
        int y = sy;
        if (i > 0) {
            x += GetRandomUpTo(40) - 20;
            y += GetRandomUpTo(40) - 20;
        }
        // A row offset of 192 starts two 96px rows down in gsx/exp.png.
        if (e.frame < 32) DrawExpCell(x, y, e.frame / 2, 192);
    }
    SetBlendingMode(0, 0);
    if (paused) return;

    e.frame += 1;
    bool shotDown = false;
    // The burst harms only while its alpha is above 185. Within the 75x70 area starting 15px right
    // of the burst, it breaks blocks of break groups 1 and 2, defeats active enemies, and can kill
    // the player.
    if (e.alpha > 185) {
        const ScreenBox area = {sx + 15, sy, sx + 90, sy + 70};
        const int end = StageObjectWalkEnd();
        for (int i = 0; i < end; ++i) {
            StageObject& o = stageObjects[i];
            if (ObjectBlocks(o) && (o.breakGroup == 1 || o.breakGroup == 2) &&
                BoxesOverlap(ObjectScreenBox(o), area)) {
                BreakBlock(o);
            }
        }
        for (Enemy& enemy : enemies) {
            ScreenBox box;
            if (enemy.state == EnemyActive && EnemyScreenBox(enemy, box) && BoxesOverlap(box, area)) {
                DefeatEnemy(enemy);
            }
        }
        if (KillPlayerIn(area, 14)) {
            player.shotDown = 1;
            shotDown = true;
        }
    }
    // Fading begins after frame 12, at 5 per frame, and the effect ends below 10.
    if (e.frame > 12) e.alpha -= 5;
    if (e.alpha < 10) e.active = 0;
    // The ghosts are spawned last, after the burst's own state has been updated.
    if (shotDown) SpawnDeathGhosts();
}

void StepCharacter3Strike(Effect& e) {
    const int px = player.x;
    const int py = player.y;
    const int facing = player.facing;
    for (int s = 0; s < 7; ++s) {
        // Segment s appears from frame 2s+1, so segment 3 first shows at frame 7. The segments are
        // drawn at the player's current position every frame, from 100x80 cells at y=480 of the
        // character sheet.
        if (e.frame <= 2 * s) continue;
        SetBlendingMode(2, e.segmentAlpha[s]);
        DrawImageRegion(facing == 0 ? px + 20 : px - 80, py - 15, 100 * s, 480, 100, 80,
                        imageHandles.playerSheet, 1, facing == 1 ? 1 : 0);
        SetBlendingMode(0, 0);
    }
    if (paused) return;
    const ScreenBox area = facing == 0 ? ScreenBox{px + 30, py + 5, px + 105, py + 50}
                                       : ScreenBox{px - 65, py + 5, px + 10, py + 50};
    // At most one block, from break group 2 only, breaks per frame. The break sound is not
    // restarted while it is already playing.
    const int hitObject = FirstObjectHitInBreakGroup(area, 2);
    if (hitObject >= 0) {
        BreakBlock(stageObjects[hitObject]);
        if (!SePlaying(3)) PlaySe(3);
    }
    DefeatFirstEnemyHit(area);
    for (int s = 0; s < 7; ++s) {
        // Each segment that is showing loses 20 alpha per frame while its alpha is above 20. The
        // strike ends once the last segment's alpha is below 20.
        if (e.frame > 2 * s && e.segmentAlpha[s] > 20) e.segmentAlpha[s] -= 20;
    }
    e.frame += 1;
    if (e.segmentAlpha[6] < 20) e.active = 0;
}
