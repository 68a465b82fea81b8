// Lamps that glow and flicker over the darkness, and large decorations that
// swing slowly sideways. They never touch play.
#pragma once

#include "core/records.h"

struct LampTint {
    int r, g, b;
};
// Tint of lamp codes 204..209: warm, blue or red.
LampTint LampTintOf(int code);

// Takes the lowest free slot (a full pool drops the light).
void SpawnLight(int code, int x, int y);
// Draws and advances every light (once per play frame, paused or not).
void DrawLights();
void DrawLight(int state, int code, int x, int y, int index, int editorFlag);
// The picture of a swinging decoration 210..213 around (sx, sy).
void DrawDecorationPicture(int code, int sx, int sy);
