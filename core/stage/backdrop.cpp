/*
 * Places and draws the big background decorations of a stage. PlaceBackdropSprites reads
 * stageNumber and picks a table: stages 1 to 10 set the background offset in sceneCounterA and
 * sceneCounterB and spawn up to three tall strips, stages 11 to 20 and 41 to 50 spawn a list of
 * placements, and any other stage gets nothing. Each sprite goes into the lowest free slot of
 * backdropSprites. DrawBackdropSprites then walks every active slot once per frame and draws it by
 * kind, each kind with its own parallax against the camera. Spinners turn during that same draw
 * pass.
 */
#include "core/stage/backdrop.h"

#include <span>

#include "core/assets.h"
#include "core/records.h"
#include "platform/platform.h"

namespace {

constexpr double DEGREES_TO_RADIANS = 0.017453289;

// One sprite to spawn. For spinners a nonzero flag turns the angle upward and zero turns it
// downward; for cut-outs the flag is passed on as the last argument of DrawImageRegion.
struct Placement {
    int kind, x, y, flag;
};

// A source rectangle in the cut-out picture, looked up as cutOuts[kind - 2]. The eleven entries
// cover kinds 2 to 12, so kind 6 takes {7, 17, 289, 126}.
struct CutOut {
    int srcX, srcY, w, h;
};
// Regions of "csx/a/03.png" for kinds 2..12.
constexpr CutOut cutOuts[] = {
    {450, 0, 76, 1000}, {525, 0, 92, 1000},  {616, 0, 94, 1000},   {709, 0, 92, 1000},
    {7, 17, 289, 126},  {17, 152, 145, 103}, {199, 149, 162, 123}, {34, 312, 158, 104},
    {28, 470, 201, 102}, {40, 619, 217, 81}, {42, 743, 144, 114},
};

// The first world: the background picture's position and the tall strips.
struct WorldOneStage {
    int backgroundX, backgroundY;
    // Only the first stripCount entries of strips are spawned; the entries after them stay zero
    // and are never read.
    int stripCount;
    struct {
        int x, y;
    } strips[3];
};
// Looked up as worldOne[stageNumber - 1]. The eighth stage has a background offset but no strips.
constexpr WorldOneStage worldOne[10] = {
    {0, -400, 3, {{50, 0}, {612, 0}, {1400, 0}}},
    {-100, -400, 1, {{110, 0}}},
    {-200, -100, 2, {{395, -50}, {695, -50}}},
    {-200, -200, 2, {{73, -50}, {613, -50}}},
    {-200, 0, 2, {{120, 410}, {600, 410}}},
    {-100, 0, 1, {{552, 0}}},
    {-400, 0, 3, {{32, -50}, {322, -50}, {611, -50}}},
    {-100, -400, 0, {}},
    {0, -400, 2, {{13, -50}, {711, -50}}},
    {-300, 0, 2, {{13, 0}, {691, 0}}},
};

constexpr Placement stage11[] = {{0, 200, 200, 0}, {0, 465, 162, 1}};
constexpr Placement stage12[] = {{0, 150, 100, 0}, {0, 415, 62, 1},  {13, 550, 300, 1}, {13, 710, 262, 0},
                                 {13, 50, 700, 1}, {13, 210, 662, 0}, {0, 400, 800, 1}};
constexpr Placement stage13[] = {{13, 170, 300, 1}, {0, 330, 150, 0}, {13, 500, 280, 1}};
constexpr Placement stage14[] = {{13, 50, 500, 1},  {0, 280, 500, 1},  {13, 500, 500, 1},  {13, 660, 500, 1},
                                 {0, 890, 500, 1},  {0, 1160, 500, 1}, {13, 1410, 500, 1}, {13, 1680, 500, 1}};
constexpr Placement stage15[] = {{0, 880, 500, 0}, {0, 1080, 50, 1}, {13, 450, 200, 0}, {13, 620, 250, 1}};
constexpr Placement stage16[] = {{0, 700, 80, 0},   {13, 490, 120, 1}, {0, 280, 40, 0},
                                 {13, 400, 400, 1}, {13, 550, 640, 0}, {0, 80, 720, 0}};
constexpr Placement stage17[] = {{0, 300, 450, 0}, {13, 520, 420, 1}, {0, 810, 150, 1}, {0, 1080, 250, 1}};
constexpr Placement stage18[] = {{13, 20, 520, 1}, {13, 190, 500, 0}, {13, 360, 540, 1},
                                 {0, 580, 600, 1}, {0, 780, 90, 1},   {0, 1050, 190, 0}};
constexpr Placement stage19[] = {{0, 90, 90, 1}, {0, 600, 400, 0}, {13, 400, 490, 1}};
constexpr Placement stage20[] = {{0, 370, 480, 1}, {13, 200, 300, 0}, {13, 120, 90, 0}, {0, 650, 800, 1}};

constexpr Placement stage41[] = {{2, 200, 0, 0},   {3, 400, 0, 0},   {4, 600, 0, 0},   {5, 800, 0, 0},
                                 {6, 200, 950, 0}, {8, 450, 930, 0}, {10, 650, 980, 0}};
constexpr Placement stage42[] = {{2, 100, 0, 0}, {3, 400, 100, 0}, {2, 700, -200, 1}, {3, 1000, 0, 1}};
constexpr Placement stage43[] = {{4, 30, 0, 0},     {4, 320, 0, 1},    {5, 610, 0, 0},    {3, 900, 0, 0},
                                 {4, 1190, 0, 1},   {6, 700, 950, 1},  {7, 650, 980, 0},  {12, 680, 970, 0},
                                 {10, 350, 980, 0}, {11, 450, 990, 0}, {8, 80, 980, 1},   {7, 1000, 980, 1},
                                 {9, 220, 940, 0}};
constexpr Placement stage44[] = {{3, 200, 0, 0},    {5, 600, 0, 0},   {3, 1000, 0, 1},   {6, 520, 950, 0},
                                 {8, 700, 980, 0},  {10, 150, 980, 0}, {12, 880, 970, 1}, {11, 950, 990, 0},
                                 {7, 180, 980, 1},  {9, 720, 940, 0}};
constexpr Placement stage45[] = {{2, 300, 0, 0},    {2, 600, 0, 0},    {2, 900, 0, 1},  {10, 250, 980, 0},
                                 {11, 750, 990, 0}, {12, 880, 970, 1}, {9, 520, 980, 1}};
constexpr Placement stage46[] = {{3, 150, 100, 0}, {3, 500, 0, 1}, {4, 850, 0, 1}};
constexpr Placement stage47[] = {{4, 400, 0, 1},   {4, 800, 0, 0},    {6, 50, 980, 0},   {7, 250, 990, 1},
                                 {12, 350, 980, 0}, {9, 480, 970, 0}, {10, 750, 990, 1}, {11, 830, 1000, 0}};
constexpr Placement stage48[] = {{3, 0, 150, 0}, {4, 210, 0, 0}, {5, 420, -150, 0}, {4, 640, 0, 1}, {3, 850, 0, 0}};
constexpr Placement stage49[] = {{4, 20, 0, 0},     {3, 280, 0, 0},    {5, 500, 0, 0},    {4, 720, 0, 1},
                                 {4, 940, 0, 0},    {6, 450, 950, 1},  {7, 200, 990, 1},  {8, 400, 990, 1},
                                 {12, 300, 980, 0}, {9, 580, 970, 0},  {10, 750, 990, 1}, {11, 830, 1000, 0},
                                 {9, 50, 980, 0},   {10, 100, 990, 0}, {11, 930, 1000, 0}};
constexpr Placement stage50[] = {{2, 100, 0, 0},    {2, 900, 0, 1},    {12, 350, 1080, 0}, {9, 580, 990, 0},
                                 {10, 750, 990, 0}, {11, 830, 1000, 0}, {9, 50, 980, 1},   {10, 160, 990, 0},
                                 {11, 930, 1000, 0}, {12, 210, 1000, 1}, {10, 290, 990, 0}};

// Each span keeps the length of its own stage array, so PlaceList spawns exactly that many
// sprites. Looked up as worldTwo[stageNumber - 11], and worldFive the same way with 41.
constexpr std::span<const Placement> worldTwo[10] = {stage11, stage12, stage13, stage14, stage15,
                                                     stage16, stage17, stage18, stage19, stage20};
constexpr std::span<const Placement> worldFive[10] = {stage41, stage42, stage43, stage44, stage45,
                                                      stage46, stage47, stage48, stage49, stage50};

// Spawns in table order. Once every slot is taken, the rest of the list is dropped without notice.
void PlaceList(std::span<const Placement> list) {
    for (const Placement& p : list) SpawnBackdropSprite(p.kind, p.x, p.y, p.flag);
}

// Spinners stand while paused and while the player's time stop runs.
void Spin(BackdropSprite& s, bool everyFrame) {
    // The sprite has already been drawn by this point, so a stopped spinner stays on screen at its
    // current angle.
    if (paused || player.timeStopTimer != 0) return;
    // The slow spinner flips spinToggle on each call and moves only when the toggle comes back to
    // 0. That gives one degree every second frame, against one degree every frame for the fast
    // spinner.
    if (!everyFrame) {
        s.spinToggle = s.spinToggle == 0 ? 1 : 0;
        if (s.spinToggle != 0) return;
    }
    // Wrapping keeps the angle within 0..359: counting up goes from 359 to 0, and counting down
    // goes from 0 to 359.
    if (s.flag != 0) {
        s.angle += 1;
        if (s.angle == 360) s.angle = 0;
    } else {
        s.angle -= 1;
        if (s.angle == -1) s.angle = 359;
    }
}

}  // namespace

// Does nothing when no slot is free. The angle starts at 1 degree whatever the direction of spin.
void SpawnBackdropSprite(int kind, int x, int y, int flag) {
    BackdropSprite* free = LowestFreeSlot(backdropSprites);
    if (free == nullptr) return;
    BackdropSprite& s = *free;
    s.kind = kind;
    s.x = x;
    s.y = y;
    s.active = 1;
    s.angle = 1;
    s.flag = static_cast<std::uint8_t>(flag);
}

// Does not free earlier sprites; it only adds new ones to the free slots.
void PlaceBackdropSprites() {
    const int n = stageNumber;
    if (n >= 1 && n <= 10) {
        const WorldOneStage& stage = worldOne[n - 1];
        sceneCounterA = stage.backgroundX;
        sceneCounterB = stage.backgroundY;
        for (int i = 0; i < stage.stripCount; ++i)
            SpawnBackdropSprite(TallStrip, stage.strips[i].x, stage.strips[i].y, 0);
    } else if (n >= 11 && n <= 20) {
        PlaceList(worldTwo[n - 11]);
    } else if (n >= 41 && n <= 50) {
        PlaceList(worldFive[n - 41]);
    }
}

void DrawBackdropSprites() {
    // In extra-stage, user-list and single-stage play, tall strips are drawn 20 pixels higher.
    const bool singleStage = extraStagePlay || userListPlay || gameState == SingleStagePlay;
    for (BackdropSprite& s : backdropSprites) {
        if (s.active == 0) continue;
        if (s.kind == SlowSpinner || s.kind == FastSpinner) {
            const int image = s.kind == SlowSpinner ? imageHandles.backdrop01 : imageHandles.backdrop04;
            // Spinners scroll at half the camera's speed on both axes, tall strips at full speed,
            // and cut-outs at a third horizontally and a half vertically, 177 pixels higher. With
            // camera.x = 300, a spinner at x 600 appears at 450, a cut-out at 500 and a strip at
            // 300.
            DrawImageRotated(s.x - camera.x / 2, s.y + camera.y / 2, 1.0, s.angle * DEGREES_TO_RADIANS, image, 1, 0);
            // Spin is called after the draw, so the angle it sets shows from the next frame on.
            Spin(s, s.kind == FastSpinner);
        } else if (s.kind == TallStrip) {
            const int rise = singleStage ? 20 : 0;
            // Every strip shows the same 100 by 1250 region at the top-left of pic02.
            DrawImageRegion(s.x - camera.x, s.y + camera.y - rise, 0, 0, 100, 1250, imageHandles.pic02, 1, 0);
        } else if (s.kind >= 2 && s.kind <= 12) {
            // Kinds 2 to 12 keep this index within the eleven entries of cutOuts.
            const CutOut& c = cutOuts[s.kind - 2];
            DrawImageRegion(s.x - camera.x / 3, s.y + camera.y / 2 - 177, c.srcX, c.srcY, c.w, c.h,
                            imageHandles.backdrop03, 1, s.flag != 0 ? 1 : 0);
        }
    }
}
