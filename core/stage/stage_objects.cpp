// The stage object pool and the drawing and behaviour of the static codes:
// floors, walls, blocks, spikes, blinking blocks, conveyors, ladders and the
// goal, plus the icons the editor shows for cells that are not objects.
#include "core/stage/stage_objects.h"

#include "core/assets.h"
#include "core/stage/lights.h"
#include "platform/platform.h"

namespace {

// The sizes are measured from the object's position. SpawnStageObject copies them into boxRight
// and boxBottom, with boxLeft and boxTop set to 0.
struct BoxSize {
    int width, height;
};

// Collision box of a code; codes without a box get 0 by 0, which never
// overlaps anything.
BoxSize BoxOfCode(int code) {
    // Codes not listed here, such as 15..19, 45..47, 69 and every item above 78 except Ladder, get
    // no box. Items are taken through PickUpItem's own zone instead.
    if (code >= 1 && code <= 3) return {800, 20};
    if (code >= 4 && code <= 6) return {400, 20};
    if (code >= 7 && code <= 9) return {20, 600};
    if (code >= 10 && code <= 12) return {20, 300};
    if (code == 13 || code == 14) return {20, 20};
    if (code >= 20 && code <= 32) return {20, 20};
    if (code >= 33 && code <= 35) return {20, 40};
    if (code >= 36 && code <= 38) return {20, 60};
    if (code >= 39 && code <= 41) return {40, 40};
    if (code >= 42 && code <= 44) return {20, 20};
    if (code >= 48 && code <= 59) return {40, 20};
    if (code >= 60 && code <= 62) return {20, 20};
    if (code >= 63 && code <= 68) return {40, 20};
    if (code >= 70 && code <= 72) return {40, 20};
    if (code >= 73 && code <= 75) return {20, 20};
    if (code >= 76 && code <= 78) return {40, 20};
    if (code == Ladder) return {20, 20};
    return {0, 0};
}

void DrawPicture(int image, int dx, int dy, int srcX, int srcY, int w, int h, int mirror = 0) {
    DrawImageRegion(dx, dy, srcX, srcY, w, h, image, 1, mirror);
}

// ---- spikes ----------------------------------------------------------------------------

void DrawSpike(int code, int sx, int sy) {
    // Every spike code is culled with the 40-pixel window. Code 13 is drawn starting 20 pixels to
    // the left of its cell, and code 42 starting 20 pixels above.
    if (!InWindow40(sx, sy)) return;
    switch (code) {
        case 13: DrawTileRegion(13, sx - 20, sy, 0, 0, 40, 20); break;
        case 14: DrawTileRegion(13, sx, sy, 0, 20, 40, 20); break;
        case 42: DrawTileRegion(42, sx, sy - 20, 0, 0, 20, 40); break;
        default: DrawTileRegion(42, sx, sy, 20, 0, 20, 40); break;
    }
}

// The spike's deadly zone lies beside the cell on the side its points face.
void TouchSpike(int code, int x, int y) {
    // Skipping a Dying player stops the death from restarting fadeCounter and the sound on every
    // frame of contact.
    if (player.untouchable || player.state == Dying) return;
    const int sx = x - camera.x;
    const int sy = y + camera.y;
    ScreenBox zone{};
    switch (code) {
        case 13: zone = {sx - 10, sy + 3, sx, sy + 17}; break;
        // Worked example: for code 14 at sx = 100, the zone spans x 120..130 and sy+3..sy+17, just
        // right of the cell.
        case 14: zone = {sx + 20, sy + 3, sx + 30, sy + 17}; break;
        case 42: zone = {sx, sy - 5, sx + 20, sy}; break;
        default: zone = {sx, sy + 20, sx + 20, sy + 60}; break;
    }
    // Only the lower body counts, from y+35 to y+51.
    const ScreenBox feet{player.x + 10, player.y + 35, player.x + 20, player.y + 51};
    if (!BoxesOverlap(zone, feet)) return;
    player.state = Dying;
    player.fadeCounter = 0;
    PlaySe(7);
}

// ---- blinking blocks and conveyors ----------------------------------------------------------

void UpdateBlinkingBlock(int state, int code, int sx, int sy, int index) {
    const bool play = IsPlayState(state);
    StageObject* o = play ? &stageObjects[index] : nullptr;
    // The editor always draws the block. In play it is drawn only while solid, and o is null
    // outside play.
    if (!play || o->solid == 1) DrawTileRegion(27, sx, sy, 20 * (code - 27), 0, 20, 20);
    if (!play || paused) return;
    // Solid is cleared at half the period and restored at the full period. For code 27,
    // animCounter 75 removes the block and 150 brings it back and restarts the count.
    const int period = code == 27 ? 150 : code == 28 ? 250 : 350;
    o->animCounter += 1;
    if (o->animCounter == period / 2) {
        o->solid = 0;
    } else if (o->animCounter == period) {
        o->solid = 1;
        o->animCounter = 0;
    }
}

void UpdateConveyor(int state, int code, int sx, int sy, int index) {
    const bool play = IsPlayState(state);
    StageObject* o = play ? &stageObjects[index] : nullptr;
    // animCounter runs 0..14, so frame runs 0..4 with three calls per frame. Codes 48..50 are
    // drawn mirrored.
    const int frame = play ? o->animCounter / 3 : 0;
    DrawTileRegion(48, sx, sy, 40 * frame, 0, 40, 20, code <= 50 ? 1 : 0);
    if (state == Editor) {
        if (code == 48) DrawPicture(imageHandles.cursorPicture, sx - 2, sy, 139, 369, 47, 26);
        if (code == 51) DrawPicture(imageHandles.cursorPicture, sx - 2, sy, 139, 393, 47, 30);
    }
    if (!play || paused) return;
    o->animCounter += 1;
    if (o->animCounter >= 15) o->animCounter = 0;
}

// ---- ladder and goal -------------------------------------------------------------------------

void TouchLadder(int sx, int sy, int index) {
    if (player.state == Dying) return;
    const int px = player.x, py = player.y;
    // The first test overlaps the cell with x+10..x+20 and y+10..y+31 of the player and sets
    // onLadder.
    if (px + 20 > sx && px + 10 < sx + 20 && py + 31 > sy && py + 10 < sy + 20) {
        player.onLadder = 1;
        player.ladderIndex = static_cast<std::int16_t>(index);
    }
    // The second test uses only the cell's middle strip, x 8..12, against a taller span down to
    // y+55, and sets ladderCentred. Both tests record this ladder's index and neither clears a
    // flag.
    if (px + 23 > sx + 8 && px + 7 < sx + 12 && py + 55 > sy && py + 10 < sy + 20) {
        player.ladderCentred = 1;
        player.ladderIndex = static_cast<std::int16_t>(index);
    }
}

void DrawGoal(int sx, int sy, bool open) {
    // Source x 60 is the open picture and 20 the closed one.
    DrawPicture(imageHandles.ch02, sx, sy, open ? 60 : 20, 0, 40, 60);
}

// The goal opens only under a player who stands at it with every key; in
// the Normal state that ends the stage.
void UpdateGoal(int state, int sx, int sy) {
    if (!IsPlayState(state)) {
        DrawGoal(sx, sy, false);
        return;
    }
    const int px = player.x, py = player.y;
    // The player counts as on the ground only with none of airborne, jumping or springJump set.
    const bool onGround = !player.airborne && !player.jumping && !player.springJump;
    const bool touching = px + 25 > sx + 8 && px + 5 < sx + 32 && py + 51 > sy + 13 && py + 35 < sy + 60;
    if (!onGround || !touching) {
        DrawGoal(sx, sy, false);
        return;
    }
    // The test uses >=, so a stage with keysNeeded 0 opens the goal to anyone standing at it.
    const bool allKeys = player.keysTaken >= keysNeeded;
    // Only a Normal player changes state. In other states the goal is just drawn, open if all keys
    // are held.
    if (player.state == Normal && allKeys) {
        player.state = GoalReached;
        player.fadeCounter = 0;
        player.poseCounter = 0;
        PlayBgm("bgm/clear.wav", 1);
    }
    DrawGoal(sx, sy, allKeys);
}

// ---- editor icons ----------------------------------------------------------------------------

void DrawStartIcon(int code, int sx, int sy) {
    switch (code) {
        case HeroineStart: DrawPicture(imageHandles.ch02, sx, sy, 100, 0, 30, 50); break;
        case 170: DrawPicture(imageHandles.ch02, sx, sy, 130, 0, 30, 50); break;
        case 171: DrawPicture(imageHandles.ch02, sx, sy, 160, 0, 30, 50); break;
        case 172: DrawPicture(imageHandles.ch02, sx, sy, 190, 0, 30, 50); break;
        // Code 173 falls here and is drawn 2 pixels left and 6 up with a 56-pixel-tall source.
        default: DrawPicture(imageHandles.ch02, sx - 2, sy - 6, 220, 0, 30, 56); break;
    }
}

void DrawLampIcon(int code, int sx, int sy) {
    // This is the same base picture and halo as DrawLamp, without its flare, light pool or
    // counter. Codes 207..209 take the second row.
    DrawPicture(imageHandles.sou, sx, sy, 0, code <= 206 ? 0 : 20, 20, 20);
    const LampTint tint = LampTintOf(code);
    SetDrawTint(tint.r, tint.g, tint.b);
    SetBlendingMode(2, 168);
    DrawPicture(imageHandles.trAll01, sx - 20, sy - 25, 579, 44, 61, 60);
    SetBlendingMode(0, 0);
    SetDrawTint(255, 255, 255);
}

// lowCode..highCode is an inclusive range; dx and dy offset the picture from the cell; the tint
// applies only to this icon.
struct EnemyIcon {
    int lowCode, highCode;
    int srcX, srcY, w, h;
    int dx, dy;
    bool mirrorLow;
    int tintR, tintG, tintB;
};

// Odd enemy kinds start facing left, so the lower code of a pair is mirrored.
constexpr EnemyIcon enemyIcons[] = {
    {101, 102, 0, 0, 30, 30, -5, -10, true, 255, 255, 255},
    {103, 104, 60, 390, 30, 30, -5, -10, true, 255, 255, 255},
    {105, 106, 0, 90, 30, 60, -5, -9, true, 255, 255, 255},
    {107, 108, 0, 150, 30, 30, -5, -10, true, 255, 255, 255},
    {109, 110, 0, 30, 30, 30, -5, -4, false, 255, 255, 255},
    {111, 112, 0, 300, 30, 60, -5, 0, true, 255, 255, 255},
    {113, 114, 0, 420, 40, 40, 0, 0, true, 255, 255, 255},
    {115, 115, 60, 60, 20, 20, 0, 0, false, 255, 255, 255},
    {116, 116, 60, 60, 20, 20, 0, 0, false, 168, 168, 255},
    {123, 124, 270, 390, 30, 30, -5, -5, true, 255, 255, 255},
    {125, 126, 0, 90, 30, 60, -5, -5, true, 255, 128, 128},
    {127, 128, 0, 300, 30, 60, -5, 0, true, 255, 198, 255},
};

void DrawEnemyIcon(int code, int sx, int sy) {
    // Codes 119 and 120 draw their path picture first and then the enemy picture over it.
    if (code == 119 || code == 120) {
        // The circlers show the path they will fly around their cell.
        if (code == 119)
            DrawPicture(imageHandles.cursorPicture, sx - 60, sy - 5, 27, 34, 164, 153);
        else
            DrawPicture(imageHandles.cursorPicture, sx - 105, sy - 62, 201, 39, 246, 148);
        DrawPicture(imageHandles.en, sx - 5, sy - 5, 90, 360, 30, 30);
        return;
    }
    // The first matching entry wins. Codes with no entry and no case above, such as 117, 118, 121
    // and 122, draw no icon.
    for (const EnemyIcon& icon : enemyIcons) {
        if (code < icon.lowCode || code > icon.highCode) continue;
        SetDrawTint(icon.tintR, icon.tintG, icon.tintB);
        const int mirror = icon.mirrorLow && code == icon.lowCode ? 1 : 0;
        DrawPicture(imageHandles.en, sx + icon.dx, sy + icon.dy, icon.srcX, icon.srcY, icon.w, icon.h, mirror);
        // The tint is reset right after the draw so it does not carry into other pictures.
        SetDrawTint(255, 255, 255);
        return;
    }
}

// ---- the fixed pictures ----------------------------------------------------------------------

// Codes whose whole behaviour is one picture: its tile, source and window.
void DrawStaticBlock(int code, int sx, int sy) {
    if (code >= 1 && code <= 3) {
        // Codes 1..12 are drawn without a window test, unlike the smaller pieces below.
        DrawTileRegion(1, sx, sy, 0, 20 * (code - 1), 800, 20);
    } else if (code >= 4 && code <= 6) {
        DrawTileRegion(1, sx, sy, 0, 20 * (code - 4), 400, 20);
    } else if (code >= 7 && code <= 9) {
        DrawTileRegion(7, sx, sy, 0, 0, 20, 600);
    } else if (code >= 10 && code <= 12) {
        DrawTileRegion(7, sx, sy, 0, 0, 20, 300);
    } else if (code == 20 || code == 23 || code == 26) {
        // These three codes draw the whole picture of their own tile file.
        if (InWindow20(sx, sy)) DrawImage(sx, sy, TileImage(code), 1);
    } else if (code >= 30 && code <= 32) {
        if (InWindow20(sx, sy)) DrawTileRegion(30, sx, sy, 20 * (code - 30), 0, 20, 20);
    } else if (code >= 33 && code <= 35) {
        if (InWindow40(sx, sy)) DrawTileRegion(33, sx, sy, 20 * (code - 33), 0, 20, 40);
    } else if (code >= 36 && code <= 38) {
        if (InWindow60(sx, sy)) DrawTileRegion(36, sx, sy, 20 * (code - 36), 0, 20, 60);
    } else if (code >= 39 && code <= 41) {
        if (InWindow40(sx, sy)) DrawTileRegion(39, sx, sy, 40 * (code - 39), 0, 40, 40);
    } else if (code >= 66 && code <= 68) {
        DrawTileRegion(66, sx, sy, 40 * (code - 66), 0, 40, 20);
    } else if (code >= 73 && code <= 75) {
        if (InWindow20(sx, sy)) DrawTileRegion(73, sx, sy, 20 * (code - 73), 0, 20, 20);
    } else if (code >= 76 && code <= 78) {
        if (InWindow40(sx, sy)) DrawTileRegion(76, sx, sy, 40 * (code - 76), 0, 40, 20);
    }
}

}  // namespace

void DrawTileRegion(int fileNumber, int dx, int dy, int srcX, int srcY, int w, int h, int mirror) {
    DrawImageRegion(dx, dy, srcX, srcY, w, h, TileImage(fileNumber), 1, mirror);
}

void SpawnStageObject(int code, int x, int y) {
    // With a full pool the object is dropped silently. SpawnCell detects this through
    // stageObjectCount not changing.
    StageObject* free = LowestFreeSlot(stageObjects);
    if (free == nullptr) return;

    StageObject& o = *free;
    o.code = code;
    o.x = x;
    o.y = y;
    o.active = 1;
    o.liftCounterX = 0;
    o.liftCounterY = 0;
    o.animCounter = 0;
    o.animPhase = 0;
    o.motionState = 0;
    o.timer = 0;
    // stageObjectCount counts spawns and is never lowered here.
    stageObjectCount += 1;
    // coinsInStage is counted at spawn time and is what TakeCoin compares against for the
    // all-coins caption.
    if (code == Coin) coinsInStage += 1;

    // breakGroup is 1 for codes 20..22, 2 for 23..25 and 0 otherwise.
    o.breakGroup = (code >= 20 && code <= 22) ? 1 : (code >= 23 && code <= 25) ? 2 : 0;
    const BoxSize box = BoxOfCode(code);
    // Codes from 80 up are made non-solid a few lines down; every other code but Ladder is solid,
    // even with a 0 by 0 box.
    o.solid = code == Ladder ? 0 : 1;
    o.boxLeft = 0;
    o.boxTop = 0;
    o.boxRight = box.width;
    o.boxBottom = box.height;
    // Crumbling blocks count down from 50 while stood on. Their resting picture shows only while
    // the timer is exactly 50.
    if (code >= 60 && code <= 65) o.timer = 50;
    if (code >= 80) o.solid = 0;
    // The attack items belong to the heroine: the other characters' stages
    // lose them, and the next spawn takes the slot.
    if (player.character != Norvek && (code == BlastItem || code == StrikeItem)) o.active = 0;
}

void UpdateStageObjects() {
    for (int i = 0; i < StageObjectWalkEnd(); ++i) {
        const StageObject& o = stageObjects[i];
        if (o.active == 1) UpdateStageObject(gameState, o.code, o.x, o.y, i, 0);
    }
}

void UpdateStageObject(int state, int code, int x, int y, int index, int editorFlag) {
    int sx = 0, sy = 0;
    // Drawing uses the converted sx and sy, but TouchSpike gets the stage x and y and converts
    // them itself.
    StageScreenPosition(state, x, y, editorFlag, sx, sy);
    const bool play = IsPlayState(state);

    // The ranges are tested in order and the first match handles the code. Spikes only kill in
    // play.
    if (code == 13 || code == 14 || code == 42 || code == 43) {
        DrawSpike(code, sx, sy);
        if (play) TouchSpike(code, x, y);
    } else if (code >= 27 && code <= 29) {
        UpdateBlinkingBlock(state, code, sx, sy, index);
    } else if (code >= 48 && code <= 53) {
        UpdateConveyor(state, code, sx, sy, index);
    } else if (code >= 54 && code <= 56) {
        UpdateVerticalLift(state, code, sx, sy, index);
    } else if (code >= 57 && code <= 59) {
        UpdateHorizontalLift(state, code, sx, sy, index);
    } else if (code >= 60 && code <= 65) {
        UpdateCrumblingBlock(state, code, sx, sy, index);
    } else if (code >= 70 && code <= 72) {
        UpdateSpring(state, code, sx, sy, index);
    } else if (code == Ladder) {
        if (InWindow20(sx, sy)) DrawTileRegion(79, sx, sy, 0, 0, 20, 20);
        // Unlike spikes, the ladder touch test runs in every state.
        TouchLadder(sx, sy, index);
    } else if ((code >= 80 && code <= 87) || code == Key) {
        UpdateItem(state, code, sx, sy, index);
    } else if (code == Goal) {
        UpdateGoal(state, sx, sy);
    } else if (code == ClosedGoal) {
        DrawGoal(sx, sy, false);
    } else if (code == HeroineStart || (code >= 170 && code <= 173)) {
        if (!play) DrawStartIcon(code, sx, sy);
    } else if (code >= 101 && code <= 128) {
        if (!play) DrawEnemyIcon(code, sx, sy);
    } else if (code >= 204 && code <= 209) {
        if (!play) DrawLampIcon(code, sx, sy);
    } else if (code >= 210 && code <= 213) {
        if (!play) DrawDecorationPicture(code, sx, sy);
    } else {
        DrawStaticBlock(code, sx, sy);
    }
}
