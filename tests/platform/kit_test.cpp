// Lifecycle, clock, random numbers and scripted input in headless mode.
#include "tests/platform/fixtures.h"

#include <gtest/gtest.h>

#include <random>

using fixtures::HeadlessKit;

// Reads the kit's values through GetRandomUpTo, which the test expects to return the high 32 bits
// of a generator output times (max + 1).
TEST(Random, FirstOutputsFollowTheReferenceGenerator) {
    // With max = 2^32 - 1 would be the raw output; the largest int max keeps
    // the top 31 bits, so compare against the reference stream scaled the same way.
    HeadlessOptions o;
    o.randomSeed = 5489;
    HeadlessKit kit(o);
    ASSERT_TRUE(kit.ok());
    // A separate generator with the same seed gives the expected stream, and the loop draws from
    // both in step.
    std::mt19937 reference(5489);
    // The first outputs of MT19937 seeded with 5489.
    const std::uint32_t known[3] = {3499211612u, 581869302u, 3890346734u};
    for (std::uint32_t k : known) {
        std::uint32_t ref = reference();
        ASSERT_EQ(ref, k);
        int max = 0x7FFFFFFF;
        // Multiplying by 2^31 and then shifting right by 32 leaves ref >> 1, so the first known
        // output, 3499211612, should come back as 1749605806.
        int expected = static_cast<int>((std::uint64_t {ref} * (std::uint64_t {0x7FFFFFFFu} + 1)) >> 32);
        EXPECT_EQ(GetRandomUpTo(max), expected);
    }
}

// Builds the kit with default options and still compares it with a generator seeded with 5489, so
// this test also checks the default seed.
TEST(Random, TenThousandthOutputMatchesReference) {
    HeadlessKit kit;
    ASSERT_TRUE(kit.ok());
    // max = 99: the result is the high part of output * 100.
    std::mt19937 reference(5489);
    int last = -1;
    std::uint32_t raw = 0;
    // Both raw and last come from the 10000th draw, because each iteration makes exactly one
    // reference draw and one kit draw.
    for (int i = 0; i < 10000; ++i) {
        raw = reference();
        last = GetRandomUpTo(99);
    }
    EXPECT_EQ(raw, 4123659995u);
    // 4123659995 * 100 = 412365999500, and shifting that right by 32 gives 96.
    EXPECT_EQ(last, static_cast<int>((std::uint64_t {4123659995u} * 100) >> 32));
}

TEST(Random, RangeEdges) {
    HeadlessKit kit;
    ASSERT_TRUE(kit.ok());
    // Records both results of max = 1, showing that the upper bound is inclusive.
    bool seen[2] = {false, false};
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(GetRandomUpTo(0), 0);
        int v = GetRandomUpTo(1);
        ASSERT_TRUE(v == 0 || v == 1);
        seen[v] = true;
        int w = GetRandomUpTo(8);
        ASSERT_GE(w, 0);
        ASSERT_LE(w, 8);
    }
    // In 200 draws from a generator that follows the reference, both 0 and 1 turn up.
    EXPECT_TRUE(seen[0] && seen[1]);
}

TEST(Random, MaxZeroStillDrawsOneOutput) {
    // Every call consumes one output, so a max of 0 keeps the sequence in step.
    HeadlessKit kit;
    ASSERT_TRUE(kit.ok());
    std::mt19937 reference(5489);
    GetRandomUpTo(0);
    reference();
    // Because the max-0 call took an output, this draw lines up with the second reference output,
    // scaled into 0..999.
    EXPECT_EQ(GetRandomUpTo(999), static_cast<int>((std::uint64_t {reference()} * 1000) >> 32));
}

TEST(Clock, VirtualClockMovesOnlyWithPresentAndWait) {
    HeadlessOptions o;
    o.startMilliseconds = 5000;
    // Each PresentScreen moves the virtual clock forward by exactly this many milliseconds.
    o.frameMilliseconds = 17;
    HeadlessKit kit(o);
    ASSERT_TRUE(kit.ok());
    EXPECT_EQ(GetMillisecondCount(), 5000);
    EXPECT_EQ(GetMillisecondCount(), 5000);  // reading never advances it
    PresentScreen();
    EXPECT_EQ(GetMillisecondCount(), 5017);
    // A wait moves the clock by the exact amount asked for, but it is not counted as a present.
    WaitMilliseconds(500);
    EXPECT_EQ(GetMillisecondCount(), 5517);
    EXPECT_EQ(HeadlessPresentCount(), 1);
}

TEST(Clock, DifferencesSurviveTheWrap) {
    HeadlessOptions o;
    // The start is 2147483642, so one 17 ms present goes past INT_MAX to -2147483637.
    o.startMilliseconds = 0x7FFFFFFF - 5;
    HeadlessKit kit(o);
    ASSERT_TRUE(kit.ok());
    int start = GetMillisecondCount();
    PresentScreen();
    int now = GetMillisecondCount();
    EXPECT_LT(now, start);  // wrapped to negative
    // Subtracting as unsigned wraps modulo 2^32, so the elapsed time still comes out as 17.
    EXPECT_EQ(static_cast<int>(static_cast<unsigned>(now) - static_cast<unsigned>(start)), 17);
}

TEST(Input, OneSnapshotPerFrame) {
    HeadlessKit kit;
    ASSERT_TRUE(kit.ok());
    HeadlessSetPadBits(PAD_LEFT | PAD_BUTTON1);
    // Not visible until the next ProcessMessage takes the frame's snapshot.
    EXPECT_EQ(GetPadKeyBits(0x1001), 0);
    EXPECT_EQ(ProcessMessage(), 0);
    EXPECT_EQ(GetPadKeyBits(0x1001), PAD_LEFT | PAD_BUTTON1);
    HeadlessSetPadBits(0);
    // The escape flag, like the pad bits, only shows up in the next snapshot, where
    // IsKeyPressed(1) reports it.
    HeadlessSetEscape(true);
    EXPECT_EQ(GetPadKeyBits(0x1001), PAD_LEFT | PAD_BUTTON1);
    EXPECT_EQ(IsKeyPressed(1), 0);
    ProcessMessage();
    EXPECT_EQ(GetPadKeyBits(0x1001), 0);
    EXPECT_EQ(IsKeyPressed(1), 1);
    EXPECT_EQ(IsKeyPressed(2), 0);
}

TEST(Lifecycle, CloseIsReportedAndStays) {
    HeadlessKit kit;
    ASSERT_TRUE(kit.ok());
    EXPECT_EQ(ProcessMessage(), 0);
    HeadlessRequestClose();
    // Once a close is requested, every later pump returns nonzero.
    EXPECT_NE(ProcessMessage(), 0);
    EXPECT_NE(ProcessMessage(), 0);
}

TEST(Lifecycle, ResetStartsAFreshRun) {
    fixtures::TempDir dir;
    std::string pic = dir.Path("a.png");
    fixtures::WritePng(pic, 2, 2, std::vector<std::uint32_t>(4, 0xFF0000FFu), fixtures::PngKind::Rgb);
    int first;
    {
        HeadlessKit kit;
        ASSERT_TRUE(kit.ok());
        // Handles start at 1 and go up with each load, even when the same file is loaded again.
        first = LoadImageFile(pic.c_str(), 0);
        EXPECT_EQ(first, 1);
        EXPECT_EQ(LoadImageFile(pic.c_str(), 0), 2);
        PresentScreen();
        HeadlessRequestClose();
    }
    // The first kit's scope has ended, so this kit begins with fresh handles, no presents, no
    // pending close and the default start time.
    HeadlessKit again;
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(ProcessMessage(), 0);  // the close belonged to the old run
    EXPECT_EQ(HeadlessPresentCount(), 0);
    EXPECT_EQ(GetMillisecondCount(), HeadlessOptions {}.startMilliseconds);
    EXPECT_EQ(LoadImageFile(pic.c_str(), 0), 1);
}

TEST(Lifecycle, IdenticalRunsGiveIdenticalPixels) {
    // Each call makes its own kit and draws three frames whose blend strengths and positions come
    // from the seeded generator, then samples every seventh pixel in each direction.
    auto run = [] {
        HeadlessKit kit;
        std::vector<std::uint32_t> px;
        for (int i = 0; i < 3; ++i) {
            ClearDrawTarget();
            SetBlendingMode(1, 100 + GetRandomUpTo(100));
            DrawRectangle(GetRandomUpTo(700), GetRandomUpTo(500), 790, 590, MakeColorCode(200, 50, 10), 1);
            DrawCircleShape(400, 300, 50, MakeColorCode(0, 255, 0), 0);
            SetBlendingMode(0, 0);
            DrawTextFormat(10, 10, MakeColorCode(255, 255, 255), "frame %d", i);
            PresentScreen();
        }
        for (int y = 0; y < 600; y += 7)
            for (int x = 0; x < 800; x += 7) px.push_back(HeadlessPixel(x, y));
        return px;
    };
    // Both runs begin from the same default seed, so their random draws and their sampled pixels
    // must match.
    EXPECT_EQ(run(), run());
}

TEST(Lifecycle, CloseRequestedBeforeStartIsSeenByTheFirstPump) {
    // Resets the platform before and after the hand-run InitKit/EndKit sequence so its state does
    // not leak into other tests; the close requested before InitKit must survive the init.
    HeadlessResetPlatform();
    HeadlessEnable(HeadlessOptions {});
    HeadlessRequestClose();
    ASSERT_EQ(InitKit(), 0);
    EXPECT_NE(ProcessMessage(), 0);
    EndKit();
    HeadlessResetPlatform();
}
