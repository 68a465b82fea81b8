// Drawing through the headless software back buffer: blend modes, tint,
// transparency rules, mirroring, clipping, rotation, primitives, picture
// formats and text widths.
#include "tests/platform/fixtures.h"

#include "platform/internal.h"

#include <gtest/gtest.h>

#include <cstdlib>

using fixtures::HeadlessKit;
using fixtures::PngKind;
using fixtures::TempDir;

namespace {

// Colours are packed as 0xRRGGBBAA: At reads red from the top byte, and the 'h' entry in Pattern
// keeps red with alpha 0x80 in the low byte. kBlack has full alpha, so it is opaque black, which
// is the colour the keyed-picture cases rely on as the hole.
constexpr std::uint32_t kRed = 0xFF0000FFu, kGreen = 0x00FF00FFu, kBlue = 0x0000FFFFu, kWhite = 0xFFFFFFFFu,
                        kBlack = 0x000000FFu;

// Channels 0..255 as read back from the presented screen; alpha is dropped because every check
// compares visible colour only.
struct Rgb {
    int r, g, b;
};

// Reads the presented screen, not the back buffer, so anything drawn since the last PresentScreen
// is invisible here. For example, 0xC8640080 unpacks to (200,100,0); the low alpha byte is
// ignored.
Rgb At(int x, int y) {
    std::uint32_t p = HeadlessPixel(x, y);
    return {static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF)};
}

::testing::AssertionResult Near(Rgb got, Rgb want, int tolerance = 2) {
    // Each channel is checked on its own with an inclusive tolerance. The default of 2 absorbs
    // rounding in blend arithmetic, such as 200*128/255 = 100.4.
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    // The failure message prints both triples, so a failing EXPECT shows the whole colour rather
    // than only the channel that differed.
    return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << ") want ("
                                         << want.r << "," << want.g << "," << want.b << ")";
}

// Pixels given as rows of characters: each letter a colour.
std::vector<std::uint32_t> Pattern(const std::vector<std::string>& rows) {
    // Rows are concatenated in order with no separator, so the width the caller passes to WritePng
    // must equal the row length. For example, {"RG","BW"} gives R, G, B, W for a 2x2 picture.
    std::vector<std::uint32_t> px;
    for (const std::string& r : rows)
        for (char c : r) {
            switch (c) {
            case 'R': px.push_back(kRed); break;
            case 'G': px.push_back(kGreen); break;
            case 'B': px.push_back(kBlue); break;
            case 'W': px.push_back(kWhite); break;
            case 'k': px.push_back(kBlack); break;
            case '.': px.push_back(0x00000000u); break;  // fully transparent
            case 'h': px.push_back(0xFF000080u); break;  // red at half alpha
            // Any other letter falls back to opaque mid-grey instead of failing, so a typo in a
            // pattern still yields a picture of the right size.
            default: px.push_back(0x808080FFu); break;
            }
        }
    return px;
}

// Each test gets its own headless kit and temporary directory; SetUp stops the test at once if the
// kit failed to start.
class DrawTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(kit_.ok()); }
    // Puts the wide row kernels back on, so a test that switched to the narrow path does not leave
    // it for whichever test runs next.
    void TearDown() override { vmplat::SetWideKernels(true); }
    // Writes the pixels as a PNG of the given kind, then loads it. The result is the image handle,
    // or -1 if loading failed, which callers guard with ASSERT_GT.
    int Load(const std::string& name, int w, int h, const std::vector<std::uint32_t>& px, PngKind kind) {
        std::string path = dir_.Path(name);
        fixtures::WritePng(path, w, h, px, kind);
        return LoadImageFile(path.c_str(), 0);
    }
    // Clears the target, then fills the full 800x600 screen in opaque mode so the fill replaces
    // rather than mixes. Blending is left at mode 0, so callers set their own mode afterwards.
    void Background(int r, int g, int b) {
        ClearDrawTarget();
        SetBlendingMode(0, 0);
        DrawRectangle(0, 0, 800, 600, MakeColorCode(r, g, b), 1);
    }
    HeadlessKit kit_;
    TempDir dir_;
};

}  // namespace

TEST_F(DrawTest, BlendModesWithClampedParameters) {
    struct Case {
        int mode, param;
        Rgb expect;  // a (200,100,0) rectangle over a (0,0,100) background
    };
    // Worked example for mode 1 with 128: red 200*128/255 ≈ 100, green 100*128/255 ≈ 50, blue
    // 100*127/255 ≈ 50, giving (100,50,50). Mode 2 adds the scaled source to the background:
    // (0+100, 0+50, 100+0).
    const Case cases[] = {
        {0, 0, {200, 100, 0}},      // opaque ignores the parameter
        {0, 77, {200, 100, 0}},
        {1, 255, {200, 100, 0}},
        {1, 0, {0, 0, 100}},
        {1, 128, {100, 50, 50}},    // halfway
        {1, 400, {200, 100, 0}},    // clamped to 255
        {1, -30, {0, 0, 100}},      // clamped to 0
        {2, 255, {200, 100, 100}},  // additive
        {2, 128, {100, 50, 100}},
        {2, 999, {200, 100, 100}},
        {2, -5, {0, 0, 100}},
    };
    // Every case runs with both the wide and the narrow kernels, so the two paths must produce the
    // same pixels.
    for (bool wide : {true, false})
    for (const Case& c : cases) {
        vmplat::SetWideKernels(wide);
        SCOPED_TRACE(testing::Message() << "wide " << wide << " mode " << c.mode << " param " << c.param);
        Background(0, 0, 100);
        SetBlendingMode(c.mode, c.param);
        DrawRectangle(10, 10, 50, 50, MakeColorCode(200, 100, 0), 1);
        SetBlendingMode(0, 0);
        PresentScreen();
        EXPECT_TRUE(Near(At(20, 20), c.expect));
    }
}

TEST_F(DrawTest, BlendModesApplyToPictures) {
    // 13 pixels wide: the row kernels take whole blocks of pixels and finish
    // the rest one by one, and both parts must agree.
    int opaque = Load("w.png", 13, 2, std::vector<std::uint32_t>(26, 0xC86400FFu), PngKind::Rgb);
    int halfAlpha = Load("a.png", 13, 2, std::vector<std::uint32_t>(26, 0xC8640080u), PngKind::Rgba);
    ASSERT_GT(opaque, 0);
    ASSERT_GT(halfAlpha, 0);
    struct Case {
        int image, mode, param;
        Rgb background, expect;
    };
    // Half-alpha picture in mode 1 at 128: the effective weight is about 0.5*0.5 = 0.25, so
    // 200*0.25 = 50, 100*0.25 = 25, and the background blue keeps 100*0.75 = 75. Opaque additive
    // over (100,200,250) gives 300 and 300, which saturate to 255.
    const Case cases[] = {
        {opaque, 0, 10, {0, 0, 100}, {200, 100, 0}},
        {opaque, 1, 128, {0, 0, 100}, {100, 50, 50}},
        {opaque, 2, 128, {0, 0, 100}, {100, 50, 100}},
        {opaque, 2, 255, {100, 200, 250}, {255, 255, 250}},  // additive saturates
        {opaque, 2, 300, {100, 200, 250}, {255, 255, 250}},
        {halfAlpha, 0, 0, {0, 0, 100}, {100, 50, 50}},       // its own alpha
        {halfAlpha, 1, 128, {0, 0, 100}, {50, 25, 75}},      // own alpha times the parameter
        {halfAlpha, 2, 255, {100, 200, 250}, {200, 250, 250}},
        {halfAlpha, 1, 0, {0, 0, 100}, {0, 0, 100}},
    };
    for (bool wide : {true, false})
    for (const Case& c : cases) {
        vmplat::SetWideKernels(wide);
        SCOPED_TRACE(testing::Message() << "wide " << wide << " image " << c.image << " mode " << c.mode
                                        << " param " << c.param);
        Background(c.background.r, c.background.g, c.background.b);
        SetBlendingMode(c.mode, c.param);
        DrawImage(100, 100, c.image, 1);
        SetBlendingMode(0, 0);
        PresentScreen();
        // Columns 0, 7, 8 and 12 of the 13-wide picture are sampled, covering both the part done
        // in blocks and the leftover pixels. Column 113 lies just past the right edge and must
        // still show the background.
        for (int x : {100, 107, 108, 112}) EXPECT_TRUE(Near(At(x, 101), c.expect)) << "x " << x;
        EXPECT_TRUE(Near(At(113, 101), c.background));
    }
}

TEST_F(DrawTest, TintMultipliesPictureColours) {
    // Tint multiplies each channel by tint/255: 200*255/255 = 200, 200*128/255 ≈ 100, 200*0 = 0.
    // The tint is reset to white before the second draw to show that white leaves colours
    // unchanged.
    int img = Load("w.png", 2, 2, std::vector<std::uint32_t>(4, 0xC8C8C8FFu), PngKind::Rgb);
    Background(0, 0, 0);
    SetDrawTint(255, 128, 0);
    DrawImage(0, 0, img, 1);
    SetDrawTint(255, 255, 255);
    DrawImage(10, 0, img, 1);
    PresentScreen();
    EXPECT_TRUE(Near(At(0, 0), {200, 100, 0}));
    EXPECT_TRUE(Near(At(10, 0), {200, 200, 200}));
}

TEST_F(DrawTest, TransparentFlagRules) {
    // Row 0 of each picture: a see-through pixel, then an opaque one.
    int alphaPic = Load("alpha.png", 3, 1, Pattern({".Rh"}), PngKind::Rgba);
    int keyedPic = Load("keyed.png", 2, 1, Pattern({"kR"}), PngKind::Rgb);
    ASSERT_GT(alphaPic, 0);
    ASSERT_GT(keyedPic, 0);
    struct Case {
        int image, transparent, x;
        Rgb expect;
    };
    // Half alpha over blue: red 255*128/255 ≈ 128 and blue 255*127/255 ≈ 127. With flag 0, stored
    // colours are copied and alpha is ignored, so the alpha-0 pixel, stored as all zero, shows
    // black.
    const Case cases[] = {
        {alphaPic, 1, 0, {0, 0, 255}},     // alpha 0: background shows
        {alphaPic, 1, 1, {255, 0, 0}},
        {alphaPic, 1, 2, {128, 0, 127}},   // half alpha blends even in opaque mode
        {alphaPic, 0, 0, {0, 0, 0}},       // flag 0: as stored, alpha ignored
        {alphaPic, 0, 2, {255, 0, 0}},
        {keyedPic, 1, 0, {0, 0, 255}},     // pure black is the hole
        {keyedPic, 1, 1, {255, 0, 0}},
        {keyedPic, 0, 0, {0, 0, 0}},       // flag 0 draws the black
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "image " << c.image << " transparent " << c.transparent << " x " << c.x);
        Background(0, 0, 255);
        DrawImage(200, 200, c.image, c.transparent);
        PresentScreen();
        EXPECT_TRUE(Near(At(200 + c.x, 200), c.expect));
    }
}

TEST_F(DrawTest, RegionMirrorAndSourceClipping) {
    // A 4x1 strip R G B W.
    int img = Load("strip.png", 4, 1, Pattern({"RGBW"}), PngKind::Rgb);
    struct Case {
        int srcX, width, mirror;
        const char* expect;  // what lands at x = 100.. (length = width), '-' background
    };
    // With a negative srcX, source columns -2 and -1 do not exist, so destination 100..101 stays
    // background and R, G land at 102..103. Mirroring reverses the whole requested width, empty
    // part included, which moves the gap to the right.
    const Case cases[] = {
        {0, 4, 0, "RGBW"},
        {0, 4, 1, "WBGR"},
        {1, 2, 0, "GB"},
        {1, 2, 1, "BG"},
        {-2, 4, 0, "--RG"},   // the part left of the picture is not drawn
        {-2, 4, 1, "GR--"},   // mirrored, that missing part shows on the right
        {2, 4, 0, "BW--"},    // past the right edge
        {2, 4, 1, "--WB"},
        {5, 3, 0, "---"},     // wholly outside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "srcX " << c.srcX << " width " << c.width << " mirror " << c.mirror);
        Background(0, 0, 0);
        // The call reports 0 even when the region lies wholly outside the picture, as in the srcX
        // 5 case; it simply draws nothing.
        EXPECT_EQ(DrawImageRegion(100, 50, c.srcX, 0, c.width, 1, img, 0, c.mirror), 0);
        PresentScreen();
        for (int i = 0; c.expect[i] != '\0'; ++i) {
            Rgb want {0, 0, 0};
            switch (c.expect[i]) {
            case 'R': want = {255, 0, 0}; break;
            case 'G': want = {0, 255, 0}; break;
            case 'B': want = {0, 0, 255}; break;
            case 'W': want = {255, 255, 255}; break;
            default: break;
            }
            EXPECT_TRUE(Near(At(100 + i, 50), want)) << "at " << i;
        }
        // The pixels just left of, just right of and below the drawn span must stay background, so
        // a region never spills past its requested width or its one row.
        EXPECT_TRUE(Near(At(99, 50), {0, 0, 0}));
        EXPECT_TRUE(Near(At(100 + c.width, 50), {0, 0, 0}));
        EXPECT_TRUE(Near(At(100, 51), {0, 0, 0}));  // only one row drawn
    }
}

TEST_F(DrawTest, DestinationClippedAtScreenEdges) {
    int img = Load("sq.png", 10, 10, std::vector<std::uint32_t>(100, kGreen), PngKind::Rgb);
    Background(0, 0, 0);
    // At (-5,-5) only the picture's bottom-right 5x5 lands on screen, covering 0..4; (5,5) stays
    // black. The draw at (795,595) likewise keeps only 795..799.
    DrawImage(-5, -5, img, 0);
    DrawImage(795, 595, img, 0);
    // The mirrored region starting at x = -3 keeps 7 columns, 0..6, so column 7 is black. Because
    // the picture is uniform, this checks only the clipped extent.
    DrawImageRegion(-3, 300, 0, 0, 10, 10, img, 0, 1);
    PresentScreen();
    EXPECT_TRUE(Near(At(0, 0), {0, 255, 0}));
    EXPECT_TRUE(Near(At(4, 4), {0, 255, 0}));
    EXPECT_TRUE(Near(At(5, 5), {0, 0, 0}));
    EXPECT_TRUE(Near(At(799, 599), {0, 255, 0}));
    EXPECT_TRUE(Near(At(794, 594), {0, 0, 0}));
    EXPECT_TRUE(Near(At(0, 305), {0, 255, 0}));
    EXPECT_TRUE(Near(At(7, 305), {0, 0, 0}));
}

TEST_F(DrawTest, RotationByQuarterTurnIsClockwise) {
    // 2x2: R G / B W. A quarter turn clockwise gives B R / W G.
    int img = Load("q.png", 2, 2, Pattern({"RG", "BW"}), PngKind::Rgb);
    Background(0, 0, 0);
    // The given point is the centre: the 2x2 picture centred at (401,301) covers 400..401. The
    // angle is a quarter turn in radians. None of the colours is black, so the transparent flag 1
    // drops no pixel.
    DrawImageRotated(401, 301, 1.0, 1.5707963267948966, img, 1, 0);
    PresentScreen();
    EXPECT_TRUE(Near(At(400, 300), {0, 0, 255}));
    EXPECT_TRUE(Near(At(401, 300), {255, 0, 0}));
    EXPECT_TRUE(Near(At(400, 301), {255, 255, 255}));
    EXPECT_TRUE(Near(At(401, 301), {0, 255, 0}));
    // Unrotated at scale 2 each source pixel covers 2x2.
    Background(0, 0, 0);
    // At scale 2 the picture centred at (402,302) spans 400..403 in both directions, and each
    // source pixel fills a 2x2 block.
    DrawImageRotated(402, 302, 2.0, 0.0, img, 1, 0);
    PresentScreen();
    EXPECT_TRUE(Near(At(400, 300), {255, 0, 0}));
    EXPECT_TRUE(Near(At(401, 301), {255, 0, 0}));
    EXPECT_TRUE(Near(At(402, 300), {0, 255, 0}));
    EXPECT_TRUE(Near(At(403, 303), {255, 255, 255}));
}

TEST_F(DrawTest, RectangleEdgesAreExclusive) {
    Background(0, 0, 0);
    // The right and bottom edges are exclusive: (10,10)-(20,15) fills columns 10..19 and rows
    // 10..14. The outline on (100,100)-(110,106) runs along 100..109 by 100..105 and leaves
    // 101..108 by 101..104 unpainted. Zero width at 300 draws nothing.
    DrawRectangle(10, 10, 20, 15, MakeColorCode(255, 255, 255), 1);
    DrawRectangle(100, 100, 110, 106, MakeColorCode(255, 0, 0), 0);
    DrawRectangle(300, 300, 300, 310, MakeColorCode(255, 0, 0), 1);  // empty
    PresentScreen();
    EXPECT_TRUE(Near(At(10, 10), {255, 255, 255}));
    EXPECT_TRUE(Near(At(19, 14), {255, 255, 255}));
    EXPECT_TRUE(Near(At(20, 14), {0, 0, 0}));
    EXPECT_TRUE(Near(At(19, 15), {0, 0, 0}));
    // Outline on the same exclusive box, hollow inside.
    EXPECT_TRUE(Near(At(100, 100), {255, 0, 0}));
    EXPECT_TRUE(Near(At(109, 105), {255, 0, 0}));
    EXPECT_TRUE(Near(At(109, 102), {255, 0, 0}));
    EXPECT_TRUE(Near(At(104, 105), {255, 0, 0}));
    EXPECT_TRUE(Near(At(105, 103), {0, 0, 0}));
    EXPECT_TRUE(Near(At(110, 103), {0, 0, 0}));
    EXPECT_TRUE(Near(At(105, 106), {0, 0, 0}));
    EXPECT_TRUE(Near(At(300, 305), {0, 0, 0}));
}

TEST_F(DrawTest, BlendedOutlineCornersAreNotDoubled) {
    Background(0, 0, 0);
    // At mode 1 with 128 over black, a pixel painted once reads 128. A corner painted by two edges
    // would read about 128 + 127*128/255 ≈ 192, so every outline pixel, the corners included, must
    // be blended exactly once.
    SetBlendingMode(1, 128);
    DrawRectangle(50, 50, 60, 60, MakeColorCode(255, 255, 255), 0);
    DrawCircleShape(200, 200, 10, MakeColorCode(255, 255, 255), 0);
    SetBlendingMode(0, 0);
    PresentScreen();
    EXPECT_TRUE(Near(At(50, 50), {128, 128, 128}));
    EXPECT_TRUE(Near(At(55, 50), {128, 128, 128}));
    EXPECT_TRUE(Near(At(59, 59), {128, 128, 128}));
    // Scans the circle's whole bounding box: each pixel is either untouched (0) or blended once
    // (128±1), so no point on the outline is drawn twice.
    for (int y = 189; y <= 211; ++y)
        for (int x = 189; x <= 211; ++x) {
            Rgb p = At(x, y);
            ASSERT_TRUE(p.r == 0 || std::abs(p.r - 128) <= 1) << x << "," << y << " " << p.r;
        }
}

TEST_F(DrawTest, CirclesAndLines) {
    Background(0, 0, 0);
    // A filled circle of radius 3 reaches 103 but not 104. The radius-10 outline reaches 210 and
    // 90 and leaves its centre black. A line of thickness 3 at y = 80 covers rows 79..81.
    DrawCircleShape(100, 100, 3, MakeColorCode(0, 255, 0), 1);
    DrawCircleShape(200, 100, 10, MakeColorCode(0, 255, 0), 0);
    DrawLineSegment(300, 50, 340, 50, MakeColorCode(255, 0, 0), 1);
    DrawLineSegment(300, 80, 340, 80, MakeColorCode(255, 0, 0), 3);
    PresentScreen();
    EXPECT_TRUE(Near(At(100, 100), {0, 255, 0}));
    EXPECT_TRUE(Near(At(103, 100), {0, 255, 0}));
    EXPECT_TRUE(Near(At(104, 100), {0, 0, 0}));
    EXPECT_TRUE(Near(At(100, 97), {0, 255, 0}));
    EXPECT_TRUE(Near(At(210, 100), {0, 255, 0}));
    EXPECT_TRUE(Near(At(200, 90), {0, 255, 0}));
    EXPECT_TRUE(Near(At(200, 100), {0, 0, 0}));  // hollow
    EXPECT_TRUE(Near(At(320, 50), {255, 0, 0}));
    EXPECT_TRUE(Near(At(320, 51), {0, 0, 0}));
    EXPECT_TRUE(Near(At(320, 79), {255, 0, 0}));
    EXPECT_TRUE(Near(At(320, 81), {255, 0, 0}));
    EXPECT_TRUE(Near(At(320, 82), {0, 0, 0}));
}

TEST_F(DrawTest, PngVariantsDecode) {
    // Two pixels: red, then a half-grey (or transparent for kinds with alpha).
    struct Case {
        PngKind kind;
        bool interlaced;
        std::vector<std::uint32_t> px;
        // Drawn with transparent flag 1 over blue, so keyed or alpha-0 pixels show blue. For
        // Grey2, 0x55 = 85 is one of the exact 2-bit levels 0, 85, 170, 255, so it survives
        // unchanged.
        Rgb first, second;  // drawn with transparent 1 over blue
    };
    const Case cases[] = {
        {PngKind::Rgb, false, {kRed, kBlack}, {255, 0, 0}, {0, 0, 255}},
        {PngKind::Rgb, true, {kRed, kBlack}, {255, 0, 0}, {0, 0, 255}},
        {PngKind::Rgb16, false, {kRed, kGreen}, {255, 0, 0}, {0, 255, 0}},
        {PngKind::Rgba, true, {kRed, 0x00FF0000u}, {255, 0, 0}, {0, 0, 255}},
        {PngKind::Grey8, false, {0xC8C8C8FFu, kBlack}, {200, 200, 200}, {0, 0, 255}},
        {PngKind::Grey2, false, {0xFFFFFFFFu, 0x555555FFu}, {255, 255, 255}, {85, 85, 85}},
        {PngKind::GreyAlpha, false, {0xC8C8C8FFu, 0xC8C8C800u}, {200, 200, 200}, {0, 0, 255}},
        // Palette without tRNS: black keyed. With tRNS: its alpha rules, black stays.
        {PngKind::Palette, false, {kRed, kBlack}, {255, 0, 0}, {0, 0, 255}},
        {PngKind::PaletteTrns, false, {kBlack, 0x00FF0000u}, {0, 0, 0}, {0, 0, 255}},
    };
    // The counter gives each case its own file name and labels the trace with the case's index.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << n);
        std::string path = dir_.Path("v" + std::to_string(n++) + ".png");
        fixtures::WritePng(path, 2, 1, c.px, c.kind, c.interlaced);
        int img = LoadImageFile(path.c_str(), 0);
        ASSERT_GT(img, 0);
        int w = 0, h = 0;
        EXPECT_EQ(GetImageSize(img, &w, &h), 0);
        EXPECT_EQ(w, 2);
        EXPECT_EQ(h, 1);
        Background(0, 0, 255);
        DrawImage(10, 10, img, 1);
        PresentScreen();
        EXPECT_TRUE(Near(At(10, 10), c.first));
        EXPECT_TRUE(Near(At(11, 10), c.second));
    }
}

TEST_F(DrawTest, JpegGreyAndColour) {
    std::vector<std::uint32_t> px(64, 0xC83C14FFu);
    for (int comps : {1, 3}) {
        SCOPED_TRACE(comps);
        std::string path = dir_.Path("j" + std::to_string(comps) + ".jpg");
        fixtures::WriteJpeg(path, 8, 8, px, comps);
        int img = LoadImageFile(path.c_str(), 0);
        ASSERT_GT(img, 0);
        Background(0, 0, 0);
        DrawImage(0, 0, img, 0);
        PresentScreen();
        // JPEG is lossy, hence the wider tolerance of 4. The one-component file is expected to
        // come back as neutral grey (200,200,200).
        Rgb want = comps == 3 ? Rgb {200, 60, 20} : Rgb {200, 200, 200};
        EXPECT_TRUE(Near(At(4, 4), want, 4));
    }
}

TEST_F(DrawTest, CorruptAndTruncatedPicturesFail) {
    std::string good = dir_.Path("good.png");
    fixtures::WritePng(good, 16, 16, std::vector<std::uint32_t>(256, kRed), PngKind::Rgb);
    std::string goodJpg = dir_.Path("good.jpg");
    fixtures::WriteJpeg(goodJpg, 16, 16, std::vector<std::uint32_t>(256, kRed), 3);
    std::vector<unsigned char> png = fixtures::ReadBytes(good), jpg = fixtures::ReadBytes(goodJpg);
    auto cut = [](std::vector<unsigned char> v, std::size_t n) { v.resize(std::min(n, v.size())); return v; };
    // Inverts a single byte, so the file keeps its length while its content no longer matches.
    auto flip = [](std::vector<unsigned char> v, std::size_t at) { v[at] ^= 0xFF; return v; };
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
        {"png signature only", cut(png, 8)},
        {"png header cut", cut(png, 30)},
        {"png data cut", cut(png, png.size() - 20)},
        {"png data damaged", flip(png, png.size() - 20)},
        {"jpeg header cut", cut(jpg, 100)},
        {"jpeg data cut", cut(jpg, jpg.size() / 2 + 80)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir_.Path("bad");
        fixtures::WriteBytes(path, c.bytes);
        EXPECT_EQ(LoadImageFile(path.c_str(), 0), -1);
    }
    // A path that does not exist fails the same way as a damaged file.
    EXPECT_EQ(LoadImageFile(dir_.Path("missing.png").c_str(), 0), -1);
}

TEST_F(DrawTest, HandlesAreNeverReused) {
    int a = Load("a.png", 1, 1, {kRed}, PngKind::Rgb);
    int b = Load("b.png", 1, 1, {kGreen}, PngKind::Rgb);
    // Handles count up from 1 and are not reused after deletion: the next picture after deleting 1
    // gets 3.
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    // Handles 0 and -1 are rejected, as is a second delete of the same handle.
    EXPECT_EQ(DeleteImage(0, 0), -1);   // an empty slot never hits a live picture
    EXPECT_EQ(DeleteImage(-1, 0), -1);
    EXPECT_EQ(DeleteImage(a, 0), 0);
    EXPECT_EQ(DeleteImage(a, 0), -1);
    int c = Load("c.png", 1, 1, {kBlue}, PngKind::Rgb);
    EXPECT_EQ(c, 3);
    Background(0, 0, 0);
    // Every invalid handle is refused with -1 and draws nothing, so (0,0) stays black while the
    // live picture b still draws.
    for (int h : {-1, 0, a, 99}) EXPECT_EQ(DrawImage(0, 0, h, 0), -1);
    DrawImage(5, 5, b, 0);
    PresentScreen();
    EXPECT_TRUE(Near(At(0, 0), {0, 0, 0}));
    EXPECT_TRUE(Near(At(5, 5), {0, 255, 0}));
}

TEST_F(DrawTest, TextAdvancesHalfAndFullWidth) {
    SetTextSize(16);
    struct Case {
        const char* text;
        int width;
    };
    // At size 16 a single-byte character advances 8 and a two-byte character advances 16. For
    // example, "A" + colon + "B" gives 8+16+8 = 32, and two half-width katakana bytes give 16.
    const Case cases[] = {
        {"", 0},
        {"abc", 24},
        {"\x82\xa0\x82\xa2", 32},          // two full-width kana
        {"A\x81\x46" "B", 32},             // A, full-width colon, B
        {"\xb1\xb2", 16},                  // two half-width katakana
    };
    for (const Case& c : cases) EXPECT_EQ(GetTextWidth(c.text), c.width) << c.text;
    // At size 14 the advances become 7 and 14: 7+7+14 = 28.
    SetTextSize(14);
    EXPECT_EQ(GetTextWidth("ab\x82\xa0"), 28);
}

TEST_F(DrawTest, TextDrawsInItsColourWithinItsCells) {
    SetTextSize(16);
    Background(0, 0, 0);
    // The full-width A occupies cells 100..115 and the "8" occupies 116..123, so nothing may be
    // lit from 124 on or left of 100.
    DrawTextFormat(100, 100, MakeColorCode(255, 255, 0), "%s%d", "\x82\x60", 8);  // full-width A, then 8
    PresentScreen();
    // Counts the lit pixels over the 18 rows starting at 100 within the given columns, and checks
    // each one with tolerance 0 against the text colour.
    auto lit = [](int x0, int x1) {
        int n = 0;
        for (int y = 100; y < 118; ++y)
            for (int x = x0; x < x1; ++x) {
                Rgb p = At(x, y);
                if (p.r + p.g + p.b > 0) {
                    ++n;
                    EXPECT_TRUE(Near(p, {255, 255, 0}, 0));  // not anti-aliased: only the text colour
                }
            }
        return n;
    };
    EXPECT_GT(lit(100, 116), 10);
    EXPECT_GT(lit(116, 124), 5);
    EXPECT_EQ(lit(124, 140), 0);
    EXPECT_EQ(lit(90, 100), 0);
}

TEST_F(DrawTest, DrawLogRecordsCalls) {
    // The kit of this fixture does not log; start one that does.
    HeadlessOptions o;
    o.logDraws = true;
    // A second kit, started with logDraws on, runs alongside the fixture's kit; the calls below
    // are recorded in the log read by HeadlessDrawLog.
    HeadlessKit logging(o);
    ASSERT_TRUE(logging.ok());
    std::string path = dir_.Path("log.png");
    fixtures::WritePng(path, 4, 4, std::vector<std::uint32_t>(16, kRed), PngKind::Rgb);
    int img = LoadImageFile(path.c_str(), 0);
    // The out-of-range parameter 300 is recorded after clamping, as 255.
    SetBlendingMode(1, 300);
    SetDrawTint(10, 20, 30);
    DrawImageRegion(5, 6, 1, 2, 3, 2, img, 1, 1);
    PresentScreen();
    DrawTextFormat(1, 2, MakeColorCode(1, 2, 3), "n=%d", 7);
    const auto& log = HeadlessDrawLog();
    // Only the two draw calls are entries: blend, tint and PresentScreen add none.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].op, "DrawImageRegion");
    EXPECT_EQ(log[0].path, path);
    EXPECT_EQ(log[0].x, 5);
    EXPECT_EQ(log[0].y, 6);
    EXPECT_EQ(log[0].w, 3);
    EXPECT_EQ(log[0].h, 2);
    EXPECT_EQ(log[0].srcX, 1);
    EXPECT_EQ(log[0].srcY, 2);
    EXPECT_EQ(log[0].blendMode, 1);
    EXPECT_EQ(log[0].blendParam, 255);
    EXPECT_EQ(log[0].tintG, 20);
    EXPECT_EQ(log[0].mirror, 1);
    EXPECT_EQ(log[0].transparent, 1);
    // The frame field counts presents: the region drawn before the first present is frame 0, and
    // the text drawn after it is frame 1. For text, path holds the formatted string.
    EXPECT_EQ(log[0].frame, 0);
    EXPECT_EQ(log[1].op, "DrawTextFormat");
    EXPECT_EQ(log[1].path, "n=7");
    EXPECT_EQ(log[1].frame, 1);
    HeadlessClearDrawLog();
    EXPECT_TRUE(HeadlessDrawLog().empty());
}

// The screenshot is saved as an 800x600 PNG of the presented screen. Reloading it and drawing it
// back must match exactly, hence tolerance 0, since PNG is lossless.
TEST_F(DrawTest, ScreenshotIsAPng) {
    Background(10, 20, 30);
    PresentScreen();
    std::string shot = dir_.Path("shot.png");
    ASSERT_TRUE(HeadlessSaveScreenshot(shot.c_str()));
    int img = LoadImageFile(shot.c_str(), 0);
    ASSERT_GT(img, 0);
    int w = 0, h = 0;
    GetImageSize(img, &w, &h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    Background(0, 0, 0);
    DrawImage(0, 0, img, 0);
    PresentScreen();
    EXPECT_TRUE(Near(At(400, 300), {10, 20, 30}, 0));
}

TEST_F(DrawTest, TextWeightAndBlend) {
    SetTextSize(16);
    // Draws "HHHH" with the given thickness and blend, counts the lit pixels in the 32x18 box, and
    // stores the last lit pixel found in sample.
    auto litAfterDrawing = [&](int thickness, int mode, int param, Rgb* sample) {
        Background(0, 0, 0);
        SetTextThickness(thickness);
        SetBlendingMode(mode, param);
        DrawTextFormat(100, 100, MakeColorCode(200, 100, 40), "%s", "HHHH");
        SetBlendingMode(0, 0);
        PresentScreen();
        int n = 0;
        for (int y = 100; y < 118; ++y)
            for (int x = 100; x < 132; ++x) {
                Rgb p = At(x, y);
                if (p.r + p.g + p.b > 0) {
                    ++n;
                    *sample = p;
                }
            }
        return n;
    };
    Rgb regular {}, bold {}, half {}, added {};
    int regularCount = litAfterDrawing(2, 0, 0, &regular);
    int boldCount = litAfterDrawing(7, 0, 0, &bold);
    EXPECT_GT(regularCount, 20);
    EXPECT_GT(boldCount, regularCount);  // from thickness 6 on the face is bold
    EXPECT_TRUE(Near(regular, {200, 100, 40}, 0));
    // Blending changes colour but not which pixels are lit: 200*128/255 ≈ 100 gives (100,50,20),
    // while additive over black keeps (200,100,40). Mode 1 with parameter 0 lights nothing.
    EXPECT_EQ(litAfterDrawing(2, 1, 128, &half), regularCount);
    EXPECT_TRUE(Near(half, {100, 50, 20}));
    EXPECT_EQ(litAfterDrawing(2, 2, 255, &added), regularCount);
    EXPECT_TRUE(Near(added, {200, 100, 40}));
    EXPECT_EQ(litAfterDrawing(2, 1, 0, &half), 0);
}

TEST_F(DrawTest, BackBufferKeepsItsPixelsAfterAPresent) {
    // Drawing on after a present, without a clear, adds to what was shown.
    Background(0, 0, 0);
    DrawRectangle(0, 0, 10, 10, MakeColorCode(255, 0, 0), 1);
    PresentScreen();
    EXPECT_TRUE(Near(At(5, 5), {255, 0, 0}));
    DrawRectangle(20, 0, 30, 10, MakeColorCode(0, 255, 0), 1);
    // At reads the presented screen, so the new rectangle stays invisible until the next present,
    // while earlier pixels remain in the back buffer.
    EXPECT_TRUE(Near(At(25, 5), {0, 0, 0}));  // not shown yet
    PresentScreen();
    EXPECT_TRUE(Near(At(5, 5), {255, 0, 0}));
    EXPECT_TRUE(Near(At(25, 5), {0, 255, 0}));
    ClearDrawTarget();
    PresentScreen();
    EXPECT_TRUE(Near(At(5, 5), {0, 0, 0}));
    PresentScreen();  // an untouched back buffer shows the same frame again
    EXPECT_TRUE(Near(At(5, 5), {0, 0, 0}));
}
