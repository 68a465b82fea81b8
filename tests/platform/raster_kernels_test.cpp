// The vector row kernels against the pixel-by-pixel one, and picture draws
// that wait in the band queue against the draws around them.
#include "tests/platform/fixtures.h"

#include "platform/internal.h"

#include <gtest/gtest.h>

#include <random>

using vmplat::BlendSpec;
using vmplat::RowKernel;

namespace {

const char* Name(RowKernel k) {
    switch (k) {
    case RowKernel::Scalar: return "scalar";
    case RowKernel::Sse2: return "sse2";
    case RowKernel::Avx2: return "avx2";
    case RowKernel::Avx512: return "avx512";
    }
    return "?";
}

struct MixCase {
    int mode, param;
    int tintR, tintG, tintB;
    bool opaqueSource;
};

// Blend modes and strengths at the edges and in between (odd params whose
// rounding multipliers are not the nearest guess among them), with and
// without a tint, over opaque and see-through sources.
std::vector<MixCase> Cases() {
    std::vector<MixCase> cases;
    const int params[] = {0, 1, 11, 19, 127, 128, 200, 244, 254, 255};
    const int tints[][3] = {{255, 255, 255}, {255, 128, 0}, {1, 254, 77}};
    for (int mode : {0, 1, 2})
        for (int param : params)
            for (const auto& t : tints)
                for (bool opaque : {true, false}) cases.push_back({mode, param, t[0], t[1], t[2], opaque});
    return cases;
}

// Back-buffer pixels are always opaque; sources carry any alpha, with the
// ends of the range (0 and 255) common.
std::uint32_t RandomSource(std::mt19937& rng, bool opaque) {
    std::uint32_t p = rng() & 0x00FFFFFFu;
    std::uint32_t a = rng() % 4 == 0 ? 0u : rng() % 4 == 0 ? 255u : rng() % 256;
    return p | ((opaque ? 255u : a) << 24);
}

TEST(RowKernels, EveryKernelMatchesThePixelByPixelOne) {
    std::vector<RowKernel> kernels = vmplat::AvailableRowKernels();
    ASSERT_EQ(kernels.front(), RowKernel::Scalar);
    std::mt19937 rng(12345);
    for (const MixCase& c : Cases()) {
        BlendSpec b;
        b.mode = c.mode;
        b.param = c.param;
        b.tintR = c.tintR;
        b.tintG = c.tintG;
        b.tintB = c.tintB;
        // Lengths that leave every kind of tail after whole registers.
        for (int n : {1, 3, 4, 7, 8, 15, 16, 17, 31, 33, 64, 70}) {
            std::vector<std::uint32_t> src(static_cast<std::size_t>(n)), dst(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i) {
                src[static_cast<std::size_t>(i)] = RandomSource(rng, c.opaqueSource);
                dst[static_cast<std::size_t>(i)] = rng() | 0xFF000000u;
            }
            std::vector<std::uint32_t> want = dst;
            vmplat::PutRowWith(RowKernel::Scalar, want.data(), src.data(), n, b, c.opaqueSource);
            for (RowKernel k : kernels) {
                std::vector<std::uint32_t> got = dst;
                vmplat::PutRowWith(k, got.data(), src.data(), n, b, c.opaqueSource);
                ASSERT_EQ(got, want) << Name(k) << " mode " << c.mode << " param " << c.param << " tint "
                                     << c.tintR << "," << c.tintG << "," << c.tintB << " opaque "
                                     << c.opaqueSource << " n " << n;
            }
        }
    }
}

// Adding an opaque source scales each channel by a multiplier looked up per
// strength: every strength against every channel value, on dark and bright
// destinations (the latter saturate).
TEST(RowKernels, AddedOpaqueSourceIsExactForEveryStrengthAndValue) {
    std::vector<std::uint32_t> src(256);
    for (std::uint32_t c = 0; c < 256; ++c) src[c] = 0xFF000000u | (c << 16) | ((255 - c) << 8) | ((c * 7) & 0xFF);
    for (std::uint32_t base : {0xFF000000u, 0xFF203040u, 0xFFF0E0D0u}) {
        for (int param = 1; param <= 255; ++param) {
            BlendSpec b;
            b.mode = 2;
            b.param = param;
            std::vector<std::uint32_t> want(256, base);
            vmplat::PutRowWith(RowKernel::Scalar, want.data(), src.data(), 256, b, true);
            for (RowKernel k : vmplat::AvailableRowKernels()) {
                std::vector<std::uint32_t> got(256, base);
                vmplat::PutRowWith(k, got.data(), src.data(), 256, b, true);
                ASSERT_EQ(got, want) << Name(k) << " param " << param << " base " << std::hex << base;
            }
        }
    }
}

class QueuedDraws : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(kit_.ok()); }
    int Solid(const char* name, int w, int h, std::uint32_t rgba) {
        std::string path = dir_.Path(name);
        fixtures::WritePng(path, w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, rgba),
                           fixtures::PngKind::Rgb);
        return LoadImageFile(path.c_str(), 0);
    }
    fixtures::HeadlessKit kit_;
    fixtures::TempDir dir_;
};

// Pictures, rectangles and lines keep their order on every pixel whether a
// draw waits in the queue or goes straight into the back buffer.
TEST_F(QueuedDraws, KeepTheirOrderWithImmediateDraws) {
    int red = Solid("red.png", 100, 100, 0xFF0000FFu), blue = Solid("blue.png", 100, 100, 0x0000FFFFu);
    ClearDrawTarget();
    SetBlendingMode(0, 0);
    DrawImage(0, 0, red, 0);
    DrawRectangle(50, 0, 150, 50, MakeColorCode(0, 255, 0), 1);  // over the red
    DrawImage(50, 25, blue, 0);                                   // over both
    DrawLineSegment(150, 60, 199, 60, MakeColorCode(255, 255, 255), 1);  // straight in, not queued
    DrawRectangle(160, 50, 170, 70, MakeColorCode(0, 0, 255), 1);         // over the line
    SetBlendingMode(1, 128);
    DrawRectangle(180, 50, 190, 70, MakeColorCode(0, 0, 0), 1);  // halves the line
    SetBlendingMode(2, 255);
    DrawImage(0, 0, red, 0);  // adds red everywhere it lies
    struct Probe {
        int x, y;
        std::uint32_t want;
    };
    const Probe probes[] = {
        {10, 10, 0xFF0000FFu},  // red, red added: saturated red
        {60, 10, 0xFFFF00FFu},  // green, then red added
        {60, 30, 0xFF00FFFFu},  // blue over green, red added
        {120, 10, 0x00FF00FFu}, // green beyond the second red
        {120, 30, 0x0000FFFFu}, // blue beyond it
        {155, 60, 0xFFFFFFFFu}, // the line
        {165, 60, 0x0000FFFFu}, // the blue rectangle over it
        {185, 60, 0x7F7F7FFFu}, // the line under black at 128/255
    };
    for (const Probe& p : probes) EXPECT_EQ(HeadlessPixel(p.x, p.y), p.want) << p.x << "," << p.y;
}

// Full-screen layers go to the kernels a band at a time; the screen must be
// what drawing them row by row with the pixel-by-pixel kernel gives.
TEST_F(QueuedDraws, FullScreenLayersMatchRowByRowDrawing) {
    constexpr int kW = 800, kH = 600;
    std::mt19937 rng(777);
    std::vector<std::uint32_t> rgba(static_cast<std::size_t>(kW) * kH);
    for (std::uint32_t& p : rgba) p = rng() | 0xFFu;
    std::string path = dir_.Path("noise.png");
    fixtures::WritePng(path, kW, kH, rgba, fixtures::PngKind::Rgb);
    int noise = LoadImageFile(path.c_str(), 0);
    ASSERT_GT(noise, 0);

    ClearDrawTarget();
    SetBlendingMode(0, 0);
    DrawImage(0, 0, noise, 0);
    SetBlendingMode(1, 100);
    DrawRectangle(0, 0, kW, kH, MakeColorCode(10, 20, 30), 1);
    SetBlendingMode(2, 37);
    DrawImage(0, 0, noise, 0);
    DrawImage(-3, 5, noise, 0);  // narrower than the screen once clipped: row by row

    // The same layers, one row at a time through the reference kernel.
    std::vector<std::uint32_t> argb(rgba.size()), want(rgba.size());
    for (std::size_t i = 0; i < rgba.size(); ++i) argb[i] = 0xFF000000u | (rgba[i] >> 8);
    want = argb;
    BlendSpec dim, light;
    dim.mode = 1;
    dim.param = 100;
    light.mode = 2;
    light.param = 37;
    std::vector<std::uint32_t> grey(kW, 0xFF0A141Eu);
    for (int y = 0; y < kH; ++y) {
        std::uint32_t* row = want.data() + static_cast<std::size_t>(y) * kW;
        vmplat::PutRowWith(RowKernel::Scalar, row, grey.data(), kW, dim, true);
        vmplat::PutRowWith(RowKernel::Scalar, row, argb.data() + static_cast<std::size_t>(y) * kW, kW, light, true);
        if (y >= 5)
            vmplat::PutRowWith(RowKernel::Scalar, row, argb.data() + static_cast<std::size_t>(y - 5) * kW + 3, kW - 3,
                               light, true);
    }
    int wrong = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            std::uint32_t w = want[static_cast<std::size_t>(y) * kW + x];
            if (HeadlessPixel(x, y) != ((w << 8) | 0xFFu) && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << " got " << std::hex << HeadlessPixel(x, y) << " want "
                              << ((w << 8) | 0xFFu);
        }
    EXPECT_EQ(wrong, 0);
}

// A picture deleted, or the kit reset, right after its draws were queued:
// the draws still land, and nothing reads the freed pixels (the sanitizer
// build checks the latter).
TEST_F(QueuedDraws, LandBeforeTheirPictureIsFreed) {
    int red = Solid("red.png", 8, 8, 0xFF0000FFu);
    ClearDrawTarget();
    SetBlendingMode(0, 0);
    DrawImage(4, 4, red, 0);
    ASSERT_EQ(DeleteImage(red, 0), 0);
    EXPECT_EQ(HeadlessPixel(5, 5), 0xFF0000FFu);
    int green = Solid("green.png", 8, 8, 0x00FF00FFu);
    DrawImage(20, 20, green, 0);
    PresentScreen();
    EXPECT_EQ(HeadlessPixel(21, 21), 0x00FF00FFu);
}

// More draws than the queue holds before it draws itself out: all land, in
// order (every one-pixel column is drawn six times, the last colour wins).
TEST_F(QueuedDraws, ALongQueueLandsWhole) {
    int red = Solid("red.png", 1, 600, 0xFF0000FFu), blue = Solid("blue.png", 1, 600, 0x0000FFFFu);
    ClearDrawTarget();
    SetBlendingMode(0, 0);
    for (int round = 0; round < 6; ++round)
        for (int x = 0; x < 800; ++x) DrawImage(x, 0, (x + round) % 2 == 0 ? red : blue, 0);
    for (int x : {0, 1, 398, 799})
        for (int y : {0, 300, 599}) EXPECT_EQ(HeadlessPixel(x, y), (x + 5) % 2 == 0 ? 0xFF0000FFu : 0x0000FFFFu);
}

}  // namespace
