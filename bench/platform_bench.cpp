// One synthetic heavy frame through the headless software back buffer:
// the busiest mix of draws a play frame makes, drawn and presented.
#include "tests/platform/fixtures.h"

#include "platform/internal.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// Builds w*h pixels with one 32-bit word each: red in the top byte, then green, then blue, and
// alpha in the low byte. Red rises from left to right and green from top to bottom. For example,
// with w=800 and x=400, red is 400*255/800 = 127.
std::vector<std::uint32_t> Gradient(int w, int h, bool alpha, bool holes) {
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint32_t r = static_cast<std::uint32_t>(x * 255 / w), g = static_cast<std::uint32_t>(y * 255 / h),
                          b = 128;
            // With alpha, transparency runs along the diagonal: it is 0 at the top-left corner and
            // nearly 255 at the bottom-right. For the 32x32 star at x=y=16, alpha is 32*255/64 =
            // 127.
            std::uint32_t a = alpha ? static_cast<std::uint32_t>(((x + y) * 255) / (w + h)) : 255;
            if (holes && (x < 3 || y < 3)) r = g = b = 0;  // black border: keyed holes
            px[static_cast<std::size_t>(y) * w + x] = (r << 24) | (g << 16) | (b << 8) | a;
        }
    return px;
}

struct Pictures {
    int background, tiles, sprite, glow, fullscreen, star;
};

// Each picture is written as a PNG in the temporary folder and loaded back through the kit's own
// image loader. The Rgb files carry no alpha channel.
Pictures Make(const fixtures::TempDir& dir) {
    using fixtures::PngKind;
    auto write = [&](const char* name, int w, int h, bool alpha, bool holes) {
        std::string path = dir.Path(name);
        fixtures::WritePng(path, w, h, Gradient(w, h, alpha, holes), alpha ? PngKind::Rgba : PngKind::Rgb);
        return LoadImageFile(path.c_str(), 0);
    };
    Pictures p;
    p.background = write("bg.png", 800, 600, false, false);
    p.tiles = write("tiles.png", 480, 40, false, true);  // a strip of 20x20 tiles with black holes
    p.sprite = write("sprite.png", 300, 30, true, false);
    p.glow = write("glow.png", 700, 350, false, false);
    p.fullscreen = write("light.png", 800, 600, false, false);
    p.star = write("star.png", 32, 32, true, false);
    return p;
}

// Draws tiles, sprites, a darkening rectangle, a glow, twenty full-screen layers, rotated stars
// and text, in that order. Mode 0 is set again before the text so that the text draws unblended.
void DrawHeavyFrame(const Pictures& p, int frame) {
    ClearDrawTarget();
    SetBlendingMode(0, 0);
    DrawImage(0, 0, p.background, 1);
    // The 400 tiles fill 40 columns by 10 rows of 20px from y=200. The source walks 24 tiles
    // across the strip and alternates rows. For example, i=25 draws at (100,200) from source
    // (20,20).
    for (int i = 0; i < 400; ++i)
        DrawImageRegion((i % 40) * 20, (i / 40) * 20 + 200, (i % 24) * 20, (i / 24 % 2) * 20, 20, 20, p.tiles, 1, 0);
    for (int i = 0; i < 40; ++i)
        DrawImageRegion((i * 37 + frame) % 780, (i * 53) % 570, (i % 10) * 30, 0, 30, 30, p.sprite, 1, 1);
    SetBlendingMode(1, 128);
    DrawRectangle(0, 0, 800, 600, MakeColorCode(0, 0, 0), 1);
    SetBlendingMode(2, 128);
    DrawImageRegion(300, 150, 367, 13, 310, 317, p.glow, 1, 0);
    // Twenty screen-sized layers in mode 2, with alphas from 10 to 29.
    for (int i = 0; i < 20; ++i) {
        SetBlendingMode(2, 10 + i);
        DrawImage(0, 0, p.fullscreen, 1);
    }
    SetBlendingMode(1, 200);
    for (int i = 0; i < 10; ++i)
        DrawImageRotated(100 + i * 60, 300, 1.0, (frame * 3 + i * 36) * 0.017453289, p.star, 1, 0);
    SetBlendingMode(0, 0);
    // The time field counts from 300 down to 1 and then starts again.
    DrawTextFormat(10, 10, MakeColorCode(255, 255, 255), "SCORE %08d  TIME %03d", frame * 10, 300 - frame % 300);
    PresentScreen();
}

// Argument 1: the widest row kernels the processor has; 0: the baseline ones.
void BM_HeavyFrame(benchmark::State& state) {
    // The kernel choice is made before the kit starts. It is set back to true at the end so that
    // later benchmarks in the same process get the wide kernels.
    vmplat::SetWideKernels(state.range(0) != 0);
    fixtures::TempDir dir;
    fixtures::HeadlessKit kit;
    if (!kit.ok()) {
        state.SkipWithError("kit did not start");
        return;
    }
    SetTextSize(16);
    SetTextThickness(2);
    Pictures p = Make(dir);
    int frame = 0;
    DrawHeavyFrame(p, frame++);  // textures and glyphs made before timing
    for (auto _ : state) DrawHeavyFrame(p, frame++);  // the Time column is ms per frame
    vmplat::SetWideKernels(true);
}
// Arg(1) is registered first, so the wide-kernel run comes before the baseline run.
BENCHMARK(BM_HeavyFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
