// Stage objects: the pool of grid cells 1..100 that become floors, walls,
// blocks, devices, items, the key and the goal, and the one routine that
// draws any grid cell and runs its behaviour.
#pragma once

#include "core/assets.h"
#include "core/records.h"

// Puts an object into the lowest free slot; a full pool drops it.
void SpawnStageObject(int code, int x, int y);
// Draws and runs every live object in spawn order (once per play frame).
void UpdateStageObjects();
// Draws one grid cell of any code and, in play, runs the object's behaviour.
// x, y: world position of the cell (screen position when editorFlag is 1);
// index: the object's slot (0 from the editor).
void UpdateStageObject(int state, int code, int x, int y, int index, int editorFlag);

// End of every walk over the pool: stageObjectCount counts spawns that the
// character modes free again at once, so it can pass the array's size.
inline int StageObjectWalkEnd() {
    return stageObjectCount < MAX_STAGE_OBJECTS ? stageObjectCount : MAX_STAGE_OBJECTS;
}

inline bool IsPlayState(int state) { return state == CampaignPlay || state == SingleStagePlay; }

// Where a world cell is drawn: in play through the camera; in the editor
// through its scroll in cells, or as given when editorFlag is 1.
inline void StageScreenPosition(int state, int x, int y, int editorFlag, int& sx, int& sy) {
    if (IsPlayState(state)) {
        sx = x - camera.x;
        sy = y + camera.y;
    } else if (editorFlag != 1) {
        sx = x - 20 * camera.x;
        sy = y - 20 * camera.y;
    } else {
        sx = x;
        sy = y;
    }
}

// Axis-aligned boxes given as left, top, right, bottom; overlap is strict on
// all four sides.
struct ScreenBox {
    int left, top, right, bottom;
};
inline bool BoxesOverlap(const ScreenBox& a, const ScreenBox& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
// An object's collision box on the screen.
inline ScreenBox ObjectScreenBox(const StageObject& o) {
    return {o.x + o.boxLeft - camera.x, o.y + o.boxTop + camera.y, o.x + o.boxRight - camera.x,
            o.y + o.boxBottom + camera.y};
}
inline bool ObjectBlocks(const StageObject& o) { return o.solid != 0 && o.active == 1; }

// Culling windows of the stage pictures: a cell is drawn only while its
// screen position lies strictly inside.
inline bool InWindow20(int sx, int sy) { return -20 < sx && sx < 820 && -20 < sy && sy < 620; }
inline bool InWindow40(int sx, int sy) { return -40 < sx && sx < 840 && -40 < sy && sy < 640; }
inline bool InWindow60(int sx, int sy) { return -40 < sx && sx < 840 && -60 < sy && sy < 660; }

// The world tile picture "<fileNumber>.png", or -1.
// Objects draw thousands of tiles a frame, so the lookup stays a plain scan.
inline int TileImage(int fileNumber) {
    constexpr int tileFiles[TILE_COUNT] = {1,  7,  13, 20, 23, 26, 27, 30, 33, 36, 39, 42,
                                           48, 54, 57, 60, 63, 66, 70, 73, 76, 79, 80, 98};
    for (int i = 0; i < TILE_COUNT; ++i) {
        if (tileFiles[i] == fileNumber) return tileSet[i];
    }
    return -1;
}
// Draws a region of a world tile picture ("<fileNumber>.png"), transparent.
void DrawTileRegion(int fileNumber, int dx, int dy, int srcX, int srcY, int w, int h, int mirror = 0);

// Items (80..87) and the key (98): drawing, glow and pick-up.
void UpdateItem(int state, int code, int sx, int sy, int index);
void PickUpItem(int code, int index);

// Lifts, crumbling blocks and springs.
void UpdateVerticalLift(int state, int code, int sx, int sy, int index);
void UpdateHorizontalLift(int state, int code, int sx, int sy, int index);
void UpdateCrumblingBlock(int state, int code, int sx, int sy, int index);
void UpdateSpring(int state, int code, int sx, int sy, int index);
