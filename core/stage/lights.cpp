/*
 * Lamps and swinging decorations live in their own light pool. SpawnLight fills the lowest free
 * slot and counts it in lightCount; DrawLights visits indices below lightCount each frame.
 * DrawLight converts the stage position and either draws a tinted lamp with a halo and a wide
 * light pool, or a decoration picture that it then moves. Drawing also advances each light's
 * counters, so every draw call steps the animation once.
 */
#include "core/stage/lights.h"

#include "core/assets.h"
#include "core/stage/stage_objects.h"
#include "platform/platform.h"

namespace {

bool IsLamp(int code) { return code >= 204 && code <= 209; }
bool IsDecoration(int code) { return code >= 210 && code <= 213; }

void DrawLamp(Light& light, int sx, int sy) {
    // Codes 207..209 use the second row of the sheet, and their halo sits one pixel higher.
    const bool formTwo = light.code >= 207;
    DrawImageRegion(sx, sy, 0, formTwo ? 20 : 0, 20, 20, imageHandles.sou, 1, 0);
    const LampTint tint = LampTintOf(light.code);
    // The tint stays set for both halo draws and the wide picture. It is reset to white at the
    // end, so later draws are not tinted.
    SetDrawTint(tint.r, tint.g, tint.b);

    const int haloY = formTwo ? sy - 26 : sy - 25;
    SetBlendingMode(2, 168);
    DrawImageRegion(sx - 20, haloY, 579, 44, 61, 60, imageHandles.trAll01, 1, 0);
    SetBlendingMode(0, 0);
    // frameCounter runs 0..7, and only the value 1 flares: one frame in eight.
    const bool flare = light.frameCounter == 1;
    if (flare) {
        SetBlendingMode(2, 128);
        DrawImageRegion(sx - 20, haloY, 579, 44, 61, 60, imageHandles.trAll01, 1, 0);
        SetBlendingMode(0, 0);
    }

    SetBlendingMode(1, 64);
    DrawImageRegion(sx - 154, sy - 150, 367, 13, 310, 317, imageHandles.trAll04, 1, 0);
    SetBlendingMode(0, 0);
    // The extra pass over the wide picture needs both the flare frame and FullEffects. The halo
    // flare only needs the frame.
    if (flare && effectsLevel == FullEffects) {
        SetBlendingMode(1, 32);
        DrawImageRegion(sx - 154, sy - 150, 367, 13, 310, 317, imageHandles.trAll04, 1, 0);
        SetBlendingMode(0, 0);
    }

    SetDrawTint(255, 255, 255);
    light.frameCounter += 1;
    if (light.frameCounter >= 8) light.frameCounter = 0;
}

// One swing step every 10 frames: A steps right, a rest, 2A steps left, a
// rest, then right again until the cycle closes at 3A + 20 steps.
void SwingDecoration(Light& light) {
    // Worked example for a = 7: phases 1..6 step right, 7..11 rest, 12..25 step left, 26..30 rest,
    // and 31..41 step right. At 41 the phase resets to 0.
    light.frameCounter += 1;
    if (light.frameCounter < 10) return;
    light.frameCounter = 0;
    light.swingPhase += 1;
    const int a = light.swingAmplitude;
    const int p = light.swingPhase;
    if (p < a) {
        light.x += 1;
    } else if (p < a + 5) {
    } else if (p < 3 * a + 5) {
        light.x -= 1;
    } else if (p < 3 * a + 10) {
    } else {
        light.x += 1;
    }
    if (p >= 3 * a + 20) light.swingPhase = 0;
}

}  // namespace

LampTint LampTintOf(int code) {
    switch (code) {
        // Codes 205 and 208 are blue, 206 and 209 are red. Every other code, including 204 and
        // 207, is warm.
        case 205: case 208: return {168, 168, 255};
        case 206: case 209: return {255, 168, 168};
        default: return {255, 255, 168};
    }
}

void DrawDecorationPicture(int code, int sx, int sy) {
    switch (code) {
        case 210: DrawImageRegion(sx - 54, sy - 10, 28, 89, 109, 40, imageHandles.sou, 1, 1); break;
        case 211: DrawImageRegion(sx - 83, sy - 36, 13, 142, 167, 72, imageHandles.sou, 1, 0); break;
        case 212: DrawImageRegion(sx - 91, sy - 7, 12, 222, 182, 33, imageHandles.sou, 1, 0); break;
        case 213: DrawImageRegion(sx - 143, sy - 10, 6, 268, 286, 41, imageHandles.sou, 1, 0); break;
        default: break;
    }
}

void SpawnLight(int code, int x, int y) {
    Light* free = LowestFreeSlot(lights);
    if (free == nullptr) return;
    Light& light = *free;
    light.code = code;
    light.x = x;
    light.y = y;
    light.active = 1;
    light.swingPhase = 0;
    light.frameCounter = 0;
    // lightCount grows with each spawn, and DrawLights only visits indices below it.
    lightCount += 1;
    if (IsDecoration(code)) {
        static constexpr int base[] = {7, 20, 2, 12};
        // The amplitude is a per-decoration base plus GetRandomUpTo(5); for example, code 211
        // starts from 20.
        light.swingAmplitude = base[code - 210] + GetRandomUpTo(5);
        // Each decoration starts at its own point of the cycle.
        light.swingPhase = static_cast<std::int16_t>(GetRandomUpTo(light.swingAmplitude));
    }
}

void DrawLights() {
    for (int i = 0; i < lightCount; ++i) {
        const Light& light = lights[i];
        if (light.active == 1) DrawLight(gameState, light.code, light.x, light.y, i, 0);
    }
}

void DrawLight(int state, int code, int x, int y, int index, int editorFlag) {
    int sx = 0, sy = 0;
    // The screen position depends on state and editorFlag. The record at index is still stepped by
    // the drawing helpers below.
    StageScreenPosition(state, x, y, editorFlag, sx, sy);
    Light& light = lights[index];
    if (IsLamp(code)) {
        DrawLamp(light, sx, sy);
    } else if (IsDecoration(code)) {
        DrawDecorationPicture(code, sx, sy);
        SwingDecoration(light);
    }
}
