#include "core/stage/bursts.h"

#include "core/assets.h"
#include "core/records.h"
#include "platform/platform.h"

namespace {

constexpr double RADIANS_PER_DEGREE = 0.017453289;

// -3..3, with 0 twice as likely as each other value.
int RandomDrift() {
    if (GetRandomUpTo(1) == 0) return -GetRandomUpTo(3);
    return GetRandomUpTo(3);
}

// Pieces started by a spawn. The puff and the magic sparkle show only their
// first piece but start four like the stars, so that every kind draws its
// random numbers the same way.
int PiecesStarted(int kind) { return kind == ShotPieces ? 2 : 4; }

// The tile file whose picture a debris piece shows, by the code of the
// broken block; 0 for codes whose debris draws nothing.
int DebrisTile(int sourceCode) {
    if (sourceCode >= 20 && sourceCode <= 22) return 20;
    if (sourceCode >= 23 && sourceCode <= 25) return 23;
    if (sourceCode >= 26 && sourceCode <= 28) return 26;
    if (sourceCode >= 60 && sourceCode <= 65) return 60;
    return 0;
}

void AdvanceAngle(int& angle) {
    angle += 5;
    if (angle >= 360) angle -= 360;
}

// A thrown piece moves on every second frame and fades on every frame; the
// burst ends with the first piece that has faded out.
void MoveThrownPiece(Burst& b, int i) {
    if (b.stepToggle == 1) {
        b.pieceFall[i] += 1;
        b.pieceY[i] += b.pieceFall[i] - b.pieceRise[i];
        b.pieceX[i] += b.pieceDrift[i];
    }
    b.pieceAlpha[i] -= 5;
    if (b.pieceAlpha[i] <= 0) b.active = 0;
}

void UpdateDebris(Burst& b) {
    b.stepToggle ^= 1;
    const int tile = DebrisTile(b.sourceCode);
    const bool drawn = tile != 0;
    const int picture = drawn ? tileSet[TileIndex(tile)] : -1;
    for (int i = 0; i < 4; ++i) {
        SetBlendingMode(1, b.pieceAlpha[i]);
        if (drawn) {
            DrawImageRegion(b.pieceX[i] - camera.x, b.pieceY[i] + camera.y, 0, 0, 10, 10, picture, 1, 0);
        }
        SetBlendingMode(0, 0);
        if (paused) continue;
        MoveThrownPiece(b, i);
    }
}

void UpdateStars(Burst& b) {
    int picture = imageHandles.star;
    int drift = 2;
    if (b.kind == Star2Sparkle) {
        picture = imageHandles.star2;
        drift = 1;
    } else if (b.kind == Star3Sparkle) {
        picture = imageHandles.star3;
        drift = 3;
    }
    for (int i = 0; i < 4; ++i) {
        SetBlendingMode(1, b.pieceAlpha[i]);
        DrawImageRotated(b.pieceX[i] - camera.x, b.pieceY[i] + camera.y, 1.0,
                         b.pieceAngle[i] * RADIANS_PER_DEGREE, picture, 1, 0);
        SetBlendingMode(0, 0);
        b.pieceX[i] += drift;
        AdvanceAngle(b.pieceAngle[i]);
        b.pieceAlpha[i] -= 3;
        if (b.pieceAlpha[i] <= 0) b.active = 0;
    }
}

void UpdatePuff(Burst& b) {
    int sourceX = 420;
    if (b.age < 5) sourceX = 240;
    else if (b.age < 10) sourceX = 300;
    else if (b.age < 15) sourceX = 360;
    SetBlendingMode(1, b.pieceAlpha[0]);
    DrawImageRegion(b.pieceX[0] - camera.x, b.pieceY[0] + camera.y, sourceX, 10, 50, 50, imageHandles.en, 1, 0);
    SetBlendingMode(0, 0);
    if (paused) return;
    b.age += 1;
    if (b.age > 20) {
        b.pieceAlpha[0] -= 4;
        if (b.pieceAlpha[0] < 4) b.active = 0;
    }
}

void UpdateMagicSparkle(Burst& b) {
    // Screen pixels: the sparkle keeps its place when the view scrolls.
    SetBlendingMode(2, b.pieceAlpha[0]);
    DrawImageRotated(b.pieceX[0], b.pieceY[0], 1.0, b.pieceAngle[0] * RADIANS_PER_DEGREE, imageHandles.star3, 1,
                     0);
    SetBlendingMode(0, 0);
    if (paused) return;
    if (b.age == 0) b.pieceRise[0] = GetRandomUpTo(1);
    b.age += 1;
    b.pieceX[0] += b.param != 0 ? 1 : -1;
    b.pieceY[0] += b.pieceRise[0] != 0 ? 1 : -1;
    AdvanceAngle(b.pieceAngle[0]);
    b.pieceAlpha[0] -= 10;
    if (b.pieceAlpha[0] < 10) b.active = 0;
}

void UpdateShotPieces(Burst& b) {
    b.stepToggle ^= 1;
    for (int i = 0; i < 2; ++i) {
        SetBlendingMode(1, b.pieceAlpha[i]);
        DrawImageRegion(b.pieceX[i] - camera.x, b.pieceY[i] + camera.y, i == 0 ? 612 : 629, 119, 19, 20,
                        imageHandles.playerSheet, 1, 0);
        SetBlendingMode(0, 0);
        if (paused) continue;
        MoveThrownPiece(b, i);
    }
}

}  // namespace

void SpawnBurst(int kind, int x, int y, int param, int sourceCode) {
    Burst* slot = LowestFreeSlot(bursts);
    if (slot == nullptr) return;
    Burst& b = *slot;
    b.kind = kind;
    b.param = param;
    // A reused slot must not carry the last burst's step phase.
    b.stepToggle = 0;
    const bool debris = kind == BlockDebris || kind == CrumbleDebris;
    for (int i = 0; i < PiecesStarted(kind); ++i) {
        b.pieceX[i] = x;
        b.pieceY[i] = y;
        b.pieceFall[i] = 0;
        b.pieceAlpha[i] = 255;
        if (debris) {
            b.pieceRise[i] = kind == BlockDebris ? 5 + GetRandomUpTo(3) : 0;
            b.pieceDrift[i] = RandomDrift();
        } else {
            // Shot pieces are thrown up a little, like a small block's debris.
            b.pieceRise[i] = kind == ShotPieces ? 5 : 0;
            b.pieceDrift[i] = RandomDrift();
            b.pieceAngle[i] = GetRandomUpTo(360);
        }
    }
    b.age = 0;
    b.active = 1;
    b.sourceCode = sourceCode;
}

void UpdateBursts() {
    for (auto& b : bursts) {
        if (b.active != 1) continue;
        switch (b.kind) {
        case BlockDebris:
        case CrumbleDebris: UpdateDebris(b); break;
        case StarSparkle:
        case Star2Sparkle:
        case Star3Sparkle: UpdateStars(b); break;
        case EnemyPuff: UpdatePuff(b); break;
        case MagicSparkle: UpdateMagicSparkle(b); break;
        case ShotPieces: UpdateShotPieces(b); break;
        default: break;
        }
    }
}

void ClearBursts() {
    for (auto& b : bursts) b.active = 0;
}
