// Stage objects that move or change under the player: lifts, which carry
// him and push the view; crumbling blocks, which give way after 50 frames of
// standing; and springs, whose bounce plays after a landing.
#include "core/stage/bursts.h"
#include "core/stage/stage_objects.h"
#include "platform/platform.h"

namespace {

constexpr int SCREEN_RIGHT_LIMIT = 780;
constexpr int CAMERA_FOLLOW_X = 390;

bool Moving(int state) { return IsPlayState(state) && !paused; }
bool TwoScreensHigh() { return sizeType == 3 || sizeType == 4; }

ScreenBox PlayerBody() { return {player.x + 10, player.y, player.x + 20, player.y + 50}; }
ScreenBox PlayerHead() { return {player.x + 10, player.y, player.x + 20, player.y + 20}; }
ScreenBox PlayerFeet() { return {player.x + 10, player.y + 25, player.x + 20, player.y + 51}; }

// The first blocking object whose box overlaps the given one, or -1.
int FirstBlockingOverlap(const ScreenBox& box) {
    for (int j = 0; j < StageObjectWalkEnd(); ++j) {
        const StageObject& o = stageObjects[j];
        if (ObjectBlocks(o) && BoxesOverlap(ObjectScreenBox(o), box)) return j;
    }
    return -1;
}

// A lift first covers half a leg from its start, then whole legs both ways.
void TurnLift(StageObject& lift, std::int32_t& counter, int leg) {
    if (lift.motionState == 0 && counter >= leg / 2) {
        counter = 0;
        lift.motionState = 1;
    } else if (counter >= leg) {
        counter = 0;
        lift.motionState = lift.motionState == 1 ? 2 : 1;
    }
}

void LowerLift(StageObject& lift, int index) {
    lift.y += 1;
    player.platformBlocked = 0;
    lift.liftCounterY += 1;
    if (player.standingOn == index) {
        player.y += 1;
        // Low on a tall stage the view moves down instead of the rider.
        if (TwoScreensHigh() && player.y > 450 && camera.y > -600) {
            player.y -= 1;
            camera.y -= 1;
        }
    }
    // Whoever's feet reach into a solid box is set on top of it, rider or not.
    for (int j = 0; j < StageObjectWalkEnd(); ++j) {
        const StageObject& o = stageObjects[j];
        if (!ObjectBlocks(o) || player.state == Dying) continue;
        if (BoxesOverlap(ObjectScreenBox(o), PlayerFeet())) player.y = o.y + camera.y - 50;
    }
}

void RaiseLift(StageObject& lift, int index) {
    lift.y -= 1;
    lift.liftCounterY += 1;
    if (player.standingOn == index) {
        player.y -= 1;
        if (TwoScreensHigh() && player.y < 150 && camera.y < 0) {
            player.y += 1;
            camera.y += 1;
        }
    }
    // A head against a solid box makes the landing test let go of lifts, so
    // the lift does not press the player through the ceiling.
    player.platformBlocked = 0;
    if (player.state != Dying && FirstBlockingOverlap(PlayerHead()) >= 0) player.platformBlocked = 1;
}

// A horizontal lift shoves the player out in front of it; one squeezed
// against a wall ends up on top of the lift.
void PushPlayer(const StageObject& lift) {
    if (player.state == Dying || !ObjectBlocks(lift)) return;
    const ScreenBox liftBox = ObjectScreenBox(lift);
    if (!BoxesOverlap(liftBox, PlayerBody())) return;
    player.x = lift.motionState == 1 ? liftBox.right - 10 : lift.x - camera.x - 20;
    const ScreenBox widened{player.x + 7, player.y, player.x + 23, player.y + 50};
    for (int j = 0; j < StageObjectWalkEnd(); ++j) {
        const StageObject& o = stageObjects[j];
        if (!ObjectBlocks(o) || (o.code >= 57 && o.code <= 59)) continue;
        if (BoxesOverlap(ObjectScreenBox(o), widened)) player.y = lift.y + camera.y - 50;
    }
}

// The rider moves with the lift; on wide stages the view follows him past
// screen x 390, as it does when he walks.
void CarryRider(const StageObject& lift) {
    if (lift.motionState == 1) {
        if (player.x < CAMERA_FOLLOW_X) {
            player.x += 1;
        } else if (sizeType == 1 || sizeType == 3) {
            player.x += 1;
        } else if (sizeType == 2 || sizeType == 4) {
            if (camera.x < 800)
                camera.x += 1;
            else if (player.x < SCREEN_RIGHT_LIMIT)
                player.x += 1;
        } else {
            camera.x += 1;
        }
        const int j = FirstBlockingOverlap(PlayerBody());
        if (j >= 0) player.x = stageObjects[j].x - camera.x - 20;
    } else {
        if (camera.x > 0 && player.x < CAMERA_FOLLOW_X)
            camera.x -= 1;
        else if (player.x > 0)
            player.x -= 1;
        const int j = FirstBlockingOverlap(PlayerBody());
        if (j >= 0) player.x = ObjectScreenBox(stageObjects[j]).right - 10;
    }
}

struct SpringFrame {
    bool rest;       // the resting picture, 22 high
    bool altFrame;   // the frame below the three rows of the sheet
    int srcX;
};

// The bounce's picture cycles, one per band of motionState.
constexpr SpringFrame R{true, false, 0};
constexpr SpringFrame A{false, true, 0};
constexpr SpringFrame F(int x) { return {false, false, x}; }
constexpr SpringFrame bandHigh[] = {F(120), F(200), F(280), F(360), R, F(400), F(320), F(240), F(160)};
constexpr SpringFrame bandUpper[] = {F(200), F(280), F(360), A, F(400), F(320), F(240)};
constexpr SpringFrame bandLower[] = {F(280), F(360), R, F(400), F(320)};
constexpr SpringFrame bandLow[] = {F(360), R, F(400)};

}  // namespace

void UpdateVerticalLift(int state, int code, int sx, int sy, int index) {
    if (InWindow40(sx, sy)) DrawTileRegion(54, sx, sy, 40 * (code - 54), 0, 40, 20);
    if (state == Editor) {
        static constexpr int railX[] = {18, 41, 64};
        DrawImageRegion(sx + 7, sy - 148, railX[code - 54], 183, 24, 319, imageHandles.cursorPicture, 1, 0);
    }
    if (!Moving(state)) return;
    StageObject& lift = stageObjects[index];
    if (lift.motionState == 1)
        LowerLift(lift, index);
    else
        RaiseLift(lift, index);
    TurnLift(lift, lift.liftCounterY, 20 * (code - 53) * (code - 52));
}

void UpdateHorizontalLift(int state, int code, int sx, int sy, int index) {
    if (InWindow40(sx, sy)) DrawTileRegion(57, sx, sy, 40 * (code - 57), 0, 40, 20);
    if (state == Editor) {
        static constexpr int railY[] = {234, 259, 284};
        DrawImageRegion(sx - 139, sy - 2, 132, railY[code - 57], 320, 26, imageHandles.cursorPicture, 1, 0);
    }
    if (!Moving(state)) return;
    StageObject& lift = stageObjects[index];
    lift.x += lift.motionState == 1 ? 1 : -1;
    lift.liftCounterX += 1;
    PushPlayer(lift);
    if (player.standingOn == index) CarryRider(lift);
    TurnLift(lift, lift.liftCounterX, 20 * (code - 56) * (code - 55));
}

void UpdateCrumblingBlock(int state, int code, int sx, int sy, int index) {
    const bool moving = Moving(state);
    StageObject* block = IsPlayState(state) ? &stageObjects[index] : nullptr;
    const bool stoodOn = moving && player.standingOn == index;
    int dx = -2, dy = -2;
    if (stoodOn) {
        dx = GetRandomUpTo(4) - 2;
        dy = GetRandomUpTo(4) - 2;
    }
    const bool resting = block == nullptr || block->timer == 50;
    if (code <= 62) {
        if (InWindow20(sx, sy)) {
            if (resting)
                DrawTileRegion(60, sx, sy, 20 * (code - 60), 0, 20, 20);
            else
                DrawTileRegion(60, sx + dx, sy + dy, 20 * (code - 60) + 20, 0, 20, 20);
        }
    } else if (InWindow40(sx, sy)) {
        if (resting)
            DrawTileRegion(63, sx, sy, 40 * (code - 63), 0, 40, 20);
        else
            DrawTileRegion(63, sx + dx, sy + dy, 40 * (code - 62), 0, 40, 20);
    }
    if (!stoodOn) return;
    block->timer -= 1;
    if (block->timer >= 0) return;
    block->active = 0;
    SpawnBurst(CrumbleDebris, block->x, block->y, 0, code);
    if (code >= 63) SpawnBurst(CrumbleDebris, block->x + 20, block->y, 0, code);
}

void UpdateSpring(int state, int code, int sx, int sy, int index) {
    if (state == Editor) {
        if (code == 72)
            DrawImageRegion(sx - 3, sy - 130, 345, 327, 60, 142, imageHandles.cursorPicture, 1, 0);
        else
            DrawImageRegion(sx - 3, sy - 130, code == 70 ? 232 : 283, 327, 49, 142, imageHandles.cursorPicture,
                            1, 0);
    }
    const int restX = 40 * (code - 70);
    // Only play has a record; elsewhere the spring rests.
    StageObject* spring = IsPlayState(state) ? &stageObjects[index] : nullptr;
    if (spring == nullptr || spring->motionState == 0) {
        if (InWindow40(sx, sy)) DrawTileRegion(70, sx, sy, restX, 0, 40, 20);
        return;
    }

    const int ms = spring->motionState;
    const SpringFrame* cycle = bandLow;
    int length = 3;
    if (ms >= 19) {
        cycle = bandHigh;
        length = 9;
    } else if (ms >= 13) {
        cycle = bandUpper;
        length = 7;
    } else if (ms >= 7) {
        cycle = bandLower;
        length = 5;
    }
    const int phase = spring->animPhase;
    if (phase >= 0 && phase < length) {
        const SpringFrame& f = cycle[phase];
        if (f.rest)
            DrawTileRegion(70, sx, sy, restX, 0, 40, 22);
        else if (f.altFrame)
            DrawTileRegion(70, sx, sy, restX, 440, 40, 22);
        else
            DrawTileRegion(70, sx, sy, f.srcX, 22 * (code - 70), 40, 22);
    }
    spring->animPhase += 1;
    if (ms >= 7 ? spring->animPhase == length : spring->animPhase >= length) spring->animPhase = 0;
    // The bounce runs down to rest; a spring at rest stays there.
    if (spring->animCounter % 2 == 0) spring->motionState -= 1;
    spring->animCounter += 1;
}
