// Arbitrary bytes as a picture file, loaded by content through the file
// table as the game loads its pictures, then drawn whole and in part, plain,
// mirrored and turned, under each blend mode. A damaged file must load as -1;
// nothing may read outside a buffer or allocate from an unchecked size.
#include <cstdint>
#include <cstdlib>

#include "kit_harness.h"
#include "platform/platform.h"

namespace {

const char kPath[] = "gsx/fuzzed";  // no extension: the content decides

void SetBlend(int i) {
    static const int modes[][2] = {{0, 255}, {1, 128}, {2, 200}, {1, 0}};
    const int* m = modes[i % 4];
    SetBlendingMode(m[0], m[1]);
    if (i % 5 == 4)
        SetDrawTint(255, 96, 32);
    else
        SetDrawTint(255, 255, 255);
}

void DrawAll(int image, int w, int h) {
    int i = 0;
    // Whole, at the corner, centred on each screen edge and hanging off them.
    const int at[][2] = {{0, 0}, {400 - w / 2, 300 - h / 2}, {-w / 2, -h / 2}, {800 - w / 2, 600 - h / 2},
                         {799, 599}};
    for (const auto& p : at) {
        SetBlend(i++);
        DrawImage(p[0], p[1], image, i & 1);
    }
    // In part: inside, running past the picture's edges, before its start.
    const int part[][4] = {{0, 0, w, h},         {w / 2, h / 2, w, h},   {-3, -5, 16, 16},
                           {w - 1, h - 1, 7, 7}, {w / 3, 0, 1, h},       {0, h / 3, w, 1},
                           {w, h, 4, 4},         {-w, -h, 3 * w, 3 * h}, {1, 1, 0, 5}};
    for (const auto& r : part) {
        for (int mirror = 0; mirror < 2; ++mirror) {
            SetBlend(i++);
            DrawImageRegion(100 - r[2] / 3, 90 - r[3] / 4, r[0], r[1], r[2], r[3], image, i & 1, mirror);
        }
    }
    // Turned and scaled, mirrored or not.
    const double turn[][2] = {{1.0, 0.0}, {1.0, 1.5707963267948966}, {0.5, 3.14159}, {2.0, -0.7},
                              {1.3, 10.0}, {0.01, 0.2},               {3.0, 0.25}};
    for (const auto& t : turn) {
        SetBlend(i++);
        DrawImageRotated(400, 300, t[0], t[1], image, i & 1, i & 2 ? 1 : 0);
    }
    SetBlendingMode(0, 0);
    SetDrawTint(255, 255, 255);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzkit::MakeScratchDirectory("gsx");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzkit::PutFile(kPath, data, size);
    fuzzkit::StartKit();
    const int image = LoadImageFile(kPath, 0);
    if (image != -1) {
        int w = 0, h = 0;
        if (image < 1 || GetImageSize(image, &w, &h) != 0 || w < 1 || h < 1) std::abort();
        DrawAll(image, w, h);
        PresentScreen();
        if (DeleteImage(image, 0) != 0) std::abort();
        // A dead handle draws nothing.
        if (DrawImage(0, 0, image, 1) != -1 || GetImageSize(image, &w, &h) != -1) std::abort();
        PresentScreen();
    }
    fuzzkit::EndKitRun();
    return 0;
}
