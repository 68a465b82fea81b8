// Items and the key: stage objects without a collision box that the player
// takes by touching them.
#include "core/assets.h"
#include "core/effects/effects.h"
#include "core/stage/stage_objects.h"
#include "platform/platform.h"

namespace {

// AddLife keeps the stock at or below LIFE_CAP. At 9 lives the gain is dropped, but callers still
// play their sound and the item is still removed.
constexpr int LIFE_CAP = 9;

void AddLife() {
    if (player.lives < LIFE_CAP) player.lives += 1;
}

// Draws a picture once plainly and then passes more times additively.
void DrawGlowing(int image, int dx, int dy, int srcX, int srcY, int size, int passes, int strength) {
    // The plain draw comes first, so each additive pass brightens the same picture on top of it.
    DrawImageRegion(dx, dy, srcX, srcY, size, size, image, 1, 0);
    for (int i = 0; i < passes; ++i) {
        SetBlendingMode(2, strength);
        DrawImageRegion(dx, dy, srcX, srcY, size, size, image, 1, 0);
        // Blending goes back to mode 0 at 255 after every pass, so nothing drawn later is
        // additive.
        SetBlendingMode(0, 255);
    }
}

void DrawHalo(int sx, int sy, int flareCounter) {
    // The halo is drawn before DrawItem draws the item's own tile, so the tile stays on top of it.
    DrawImageRegion(sx - 40, sy - 40, 112, 100, 103, 103, imageHandles.ef, 1, 0);
    // Only counter values 0 and 1 add the two faint passes. AnimateHalo runs the counter through
    // 0..4.
    if (flareCounter >= 2) return;
    for (int i = 0; i < 2; ++i) {
        SetBlendingMode(2, 32);
        DrawImageRegion(sx - 40, sy - 40, 112, 100, 103, 103, imageHandles.ef, 1, 0);
        SetBlendingMode(0, 255);
    }
}

void DrawExtraLife(int sx, int sy) {
    switch (player.character) {
        case Norvek: DrawTileRegion(80, sx, sy, 0, 0, 20, 20); break;
        case Dimeta: DrawTileRegion(80, sx, sy, 140, 0, 20, 20); break;
        case Talsi: case Lusk: case Pellin:
            // The source column is 20 * (character - Talsi), so these three characters need
            // consecutive values starting at Talsi. Any other character draws nothing.
            DrawImageRegion(sx, sy, 20 * (player.character - Talsi), 0, 20, 20, imageHandles.oneUp, 1, 0);
            break;
        default: break;
    }
}

// counter: the glow level or halo flare; the editor has no record and shows
// the first step.
void DrawItem(int code, int sx, int sy, int counter) {
    // For Invincibility and Coin, counter + 1 gives the number of glow passes: 1 to 7 over the
    // glow's 0..6 range. The coin's 30-pixel frame is drawn 5 pixels up and left of the cell.
    switch (code) {
        case ExtraLife: DrawExtraLife(sx, sy); break;
        case Hourglass: DrawTileRegion(80, sx, sy, 20, 0, 20, 20); break;
        case Invincibility: DrawGlowing(TileImage(80), sx, sy, 40, 0, 20, counter + 1, 30); break;
        case TimeStop: DrawTileRegion(80, sx, sy, 60, 0, 20, 20); break;
        case CeaseFire: DrawTileRegion(80, sx, sy, 80, 0, 20, 20); break;
        case BlastItem:
            DrawHalo(sx, sy, counter);
            DrawTileRegion(80, sx, sy, 100, 0, 20, 20);
            break;
        case Coin: DrawGlowing(imageHandles.en, sx - 5, sy - 5, 600, 0, 30, counter + 1, 15); break;
        case StrikeItem:
            DrawHalo(sx, sy, counter);
            DrawTileRegion(80, sx, sy, 120, 0, 20, 20);
            break;
        case Key: DrawTileRegion(98, sx, sy, 0, 0, 20, 20); break;
        default: break;
    }
}

// The glow steps every 6 frames through 0..6 and back: a 72-frame cycle.
void AnimateGlow(StageObject& o) {
    // motionState 0 means rising and any other value means falling. animCounter only moves when
    // animPhase is 0, so it changes once every 6 calls.
    if (o.motionState == 0) {
        if (o.animPhase == 0) o.animCounter += 1;
        if (o.animCounter > 5) o.motionState = 1;
    } else {
        if (o.animPhase == 0) o.animCounter -= 1;
        if (o.animCounter <= 0) o.motionState = 0;
    }
    // animPhase runs 0..5 and then wraps.
    o.animPhase = o.animPhase < 5 ? o.animPhase + 1 : 0;
}

// The halo flares on 2 frames out of every 5.
void AnimateHalo(StageObject& o) {
    o.animCounter += 1;
    if (o.animCounter > 4) o.animCounter = 0;
}

void SpawnCaption(int kind) {
    // Adding camera.x and subtracting camera.y undoes the screen conversion used elsewhere. The
    // caption therefore starts 35 pixels left of and 10 above the player's stage position.
    SpawnEffect(kind, 1, camera.x + player.x - 35, player.y - camera.y - 10, 15);
}

void TakeCoin() {
    player.coinsTaken += 1;
    // The hundredth coin resets the count and gives a life without the coin sound. It only plays
    // 28 if modeCoins also reaches 100 on the same coin.
    if (player.coinsTaken == 100) {
        player.coinsTaken = 0;
        AddLife();
    } else {
        PlaySe(5);
    }
    // coinsTaken wraps for its life every hundred coins; whether the stage's
    // coins are all taken is decided on the count that does not wrap.
    player.stageCoinsTaken += 1;
    // The test is an equality, so the caption appears once, on the coin that brings the stage
    // count exactly to coinsInStage.
    if (player.stageCoinsTaken == coinsInStage) SpawnCaption(CoinsCaption);
    if (player.character != Norvek) {
        player.modeCoins += 1;
        if (player.modeCoins == 100) {
            player.modeCoins = 0;
            AddLife();
            PlaySe(28);
        }
    }
}

}  // namespace

// Outside play there is no record, so the item is drawn at its first step and nothing else
// happens. While paused it is drawn but neither animates nor can be taken.
void UpdateItem(int state, int code, int sx, int sy, int index) {
    const bool play = IsPlayState(state);
    // o is null outside play, so every later use of it sits behind the play test.
    StageObject* o = play ? &stageObjects[index] : nullptr;
    DrawItem(code, sx, sy, play ? o->animCounter : 0);
    if (!play || paused) return;
    if (code == Invincibility || code == Coin) AnimateGlow(*o);
    if (code == BlastItem || code == StrikeItem) AnimateHalo(*o);
    PickUpItem(code, index);
}

void PickUpItem(int code, int index) {
    StageObject& o = stageObjects[index];
    // The object's stage position is turned into screen coordinates (x - camera.x, y + camera.y)
    // so it can be compared with the player's screen box.
    const int sx = o.x - camera.x;
    const int sy = o.y + camera.y;
    // The pickup zone is the 20-pixel cell shrunk by 2 on each side. It must overlap the player's
    // narrow column from x+10..x+20 and y+10..y+51.
    const ScreenBox zone{sx + 2, sy + 2, sx + 18, sy + 18};
    const ScreenBox reach{player.x + 10, player.y + 10, player.x + 20, player.y + 51};
    if (!BoxesOverlap(zone, reach)) return;

    switch (code) {
        case ExtraLife:
            AddLife();
            PlaySe(28);
            break;
        case Hourglass:
            timeLeft = timeLimit;
            PlaySe(10);
            break;
        case Invincibility:
            player.invincibleTimer = 500;
            PlaySe(11);
            break;
        case TimeStop:
            player.timeStopTimer = 500;
            PlaySe(18);
            break;
        case CeaseFire:
            player.ceaseFireTimer = 500;
            PlaySe(19);
            break;
        case BlastItem:
            // For other characters this only plays the sound. SpawnStageObject already removes
            // these items on their stages.
            if (player.character == Norvek) player.attackKind = BlastAttack;
            PlaySe(27);
            break;
        case Coin: TakeCoin(); break;
        case StrikeItem:
            if (player.character == Norvek) player.attackKind = BasicAttack;
            PlaySe(26);
            break;
        case Key:
            player.keysTaken += 1;
            PlaySe(5);
            // The test uses >=, so every key taken at or beyond keysNeeded spawns the caption
            // again.
            if (player.keysTaken >= keysNeeded) SpawnCaption(KeysCaption);
            break;
        default: break;
    }
    // Every touched item goes, also when its effect changed nothing.
    o.active = 0;
}
