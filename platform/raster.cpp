// The back buffer and the pixel kernels every drawing operation ends in.
// One software path serves the window and the headless harness alike, so
// the tests see exactly the pixels a player sees.
#include "platform/internal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/raster_kernels.h"

namespace vmplat {

std::vector<std::uint32_t>& BackBuffer() {
    static std::vector<std::uint32_t> px(static_cast<std::size_t>(kScreenW) * kScreenH, 0xFF000000u);
    return px;
}

namespace {

inline std::uint32_t* Row(int y) { return BackBuffer().data() + static_cast<std::size_t>(y) * kScreenW; }

// x / 255 rounded, for x up to 255 * 255 (in each 16-bit lane of a pair).
inline std::uint32_t Div255Pair(std::uint32_t x) {
    x += 0x00800080u;
    return ((x + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}
inline int Div255(int x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// d + (s - d) * a, a in 0..255, on all three colour channels.
inline std::uint32_t BlendPixel(std::uint32_t d, std::uint32_t s, std::uint32_t a) {
    std::uint32_t na = 255 - a;
    std::uint32_t rb = Div255Pair((s & 0x00FF00FFu) * a + (d & 0x00FF00FFu) * na);
    std::uint32_t g = Div255Pair(((s >> 8) & 0xFFu) * a + ((d >> 8) & 0xFFu) * na);
    return 0xFF000000u | rb | (g << 8);
}

// d + s * a, saturating, on all three colour channels.
inline std::uint32_t AddPixel(std::uint32_t d, std::uint32_t s, std::uint32_t a) {
    std::uint32_t rb = Div255Pair((s & 0x00FF00FFu) * a) + (d & 0x00FF00FFu);
    std::uint32_t g = Div255Pair(((s >> 8) & 0xFFu) * a) + ((d >> 8) & 0xFFu);
    // Lanes hold at most 510: clamp each to 255.
    rb |= ((rb & 0x01000100u) - ((rb & 0x01000100u) >> 8)) ;
    g = g > 255 ? 255 : g;
    return 0xFF000000u | (rb & 0x00FF00FFu) | (g << 8);
}

#if defined(VM_VECTOR_KERNELS)
int MixRowSse2(std::uint32_t* d, const std::uint32_t* s, int n, bool add, int param, bool constAlpha) {
    return MixRowVector<Sse2Ops>(d, s, n, add, param, constAlpha);
}

bool HaveAvx2() {
    static const bool have = __builtin_cpu_supports("avx2") != 0;
    return have;
}

bool wideKernels = true;
#endif

// Blend (mode 1, or mode 0 with holes) or add (mode 2) a row; the effective
// alpha of a pixel is its own alpha times param / 255 (just param for an
// opaque source).
void MixRow(std::uint32_t* d, const std::uint32_t* s, int n, bool add, int param, bool constAlpha) {
    int i = 0;
#if defined(VM_VECTOR_KERNELS)
#if defined(VM_HAVE_AVX2_KERNEL)
    if (wideKernels && HaveAvx2())
        i = MixRowAvx2(d, s, n, add, param, constAlpha);
    else
#endif
        i = MixRowSse2(d, s, n, add, param, constAlpha);
#endif
    for (; i < n; ++i) {
        std::uint32_t a = constAlpha ? static_cast<std::uint32_t>(param)
                                     : static_cast<std::uint32_t>(Div255(static_cast<int>(s[i] >> 24) * param));
        if (a == 0) continue;
        d[i] = add ? AddPixel(d[i], s[i], a) : BlendPixel(d[i], s[i], a);
    }
}

// Mode 0 over a picture with holes: whole pixels copy, holes stay, edges blend.
void KeyedRow(std::uint32_t* d, const std::uint32_t* s, int n) {
    for (int i = 0; i < n; ++i) {
        std::uint32_t a = s[i] >> 24;
        if (a == 255)
            d[i] = s[i];
        else if (a != 0)
            d[i] = BlendPixel(d[i], s[i], a);
    }
}

void PutRow(std::uint32_t* d, const std::uint32_t* s, int n, const BlendSpec& b, bool opaqueSource) {
    switch (b.mode) {
    case 1:
        if (b.param > 0) MixRow(d, s, n, false, b.param, opaqueSource);
        break;
    case 2:
        if (b.param > 0) MixRow(d, s, n, true, b.param, opaqueSource);
        break;
    default:
        if (opaqueSource)
            std::memcpy(d, s, sizeof(std::uint32_t) * static_cast<std::size_t>(n));
        else
            KeyedRow(d, s, n);
        break;
    }
}

bool TintActive(const BlendSpec& b) { return b.tintR != 255 || b.tintG != 255 || b.tintB != 255; }

inline std::uint32_t TintPixel(std::uint32_t p, const BlendSpec& b) {
    std::uint32_t r = static_cast<std::uint32_t>(Div255(static_cast<int>((p >> 16) & 0xFF) * b.tintR));
    std::uint32_t g = static_cast<std::uint32_t>(Div255(static_cast<int>((p >> 8) & 0xFF) * b.tintG));
    std::uint32_t bl = static_cast<std::uint32_t>(Div255(static_cast<int>(p & 0xFF) * b.tintB));
    return (p & 0xFF000000u) | (r << 16) | (g << 8) | bl;
}

}  // namespace

void SetWideKernels(bool allowed) {
#if defined(VM_VECTOR_KERNELS)
    wideKernels = allowed;
#else
    (void)allowed;
#endif
}

void ClearBackBuffer() { std::fill(BackBuffer().begin(), BackBuffer().end(), 0xFF000000u); }

void BlitPixels(const std::uint32_t* src, int srcPitch, int srcW, int srcH, int sx, int sy, int w, int h, int dx,
                int dy, bool mirror, bool opaqueSource, const BlendSpec& b) {
    // Clip the source to the picture; mirrored, a cut on the source's left
    // shows on the destination's right.
    int cx0 = std::max(sx, 0), cx1 = std::min(sx + w, srcW);
    int cy0 = std::max(sy, 0), cy1 = std::min(sy + h, srcH);
    if (cx0 >= cx1 || cy0 >= cy1) return;
    dx = mirror ? dx + (sx + w - cx1) : dx + (cx0 - sx);
    dy += cy0 - sy;
    w = cx1 - cx0;
    h = cy1 - cy0;
    // Then the destination to the screen, moving the source along.
    int skipX0 = std::max(0, -dx), skipX1 = std::max(0, dx + w - kScreenW);
    int skipY0 = std::max(0, -dy), skipY1 = std::max(0, dy + h - kScreenH);
    if (skipX0 + skipX1 >= w || skipY0 + skipY1 >= h) return;
    int n = w - skipX0 - skipX1;
    // Source column of the first drawn destination column.
    int srcCol = mirror ? cx0 + (w - 1 - skipX0) : cx0 + skipX0;
    bool transform = mirror || TintActive(b);
    std::vector<std::uint32_t> tmp(transform ? static_cast<std::size_t>(n) : 0);
    for (int y = skipY0; y < h - skipY1; ++y) {
        const std::uint32_t* s = src + static_cast<std::size_t>(cy0 + y) * srcPitch;
        std::uint32_t* d = Row(dy + y) + dx + skipX0;
        const std::uint32_t* rowSrc = s + srcCol;
        if (transform) {
            for (int i = 0; i < n; ++i) {
                std::uint32_t p = mirror ? s[srcCol - i] : s[srcCol + i];
                tmp[static_cast<std::size_t>(i)] = TintActive(b) ? TintPixel(p, b) : p;
            }
            rowSrc = tmp.data();
        }
        PutRow(d, rowSrc, n, b, opaqueSource);
    }
}

void FillRectangle(int x, int y, int w, int h, std::uint32_t colour, const BlendSpec& b) {
    int x0 = std::max(x, 0), x1 = std::min(x + w, kScreenW);
    int y0 = std::max(y, 0), y1 = std::min(y + h, kScreenH);
    if (x0 >= x1 || y0 >= y1) return;
    int n = x1 - x0;
    std::uint32_t c = colour | 0xFF000000u;
    if (b.mode == 0) {
        for (int yy = y0; yy < y1; ++yy) std::fill(Row(yy) + x0, Row(yy) + x1, c);
        return;
    }
    std::vector<std::uint32_t> src(static_cast<std::size_t>(n), c);
    for (int yy = y0; yy < y1; ++yy) PutRow(Row(yy) + x0, src.data(), n, b, true);
}

void PlotPixel(int x, int y, std::uint32_t colour, const BlendSpec& b) { FillRectangle(x, y, 1, 1, colour, b); }

void BlitMask(const std::uint8_t* mask, int w, int h, int dx, int dy, std::uint32_t colour, const BlendSpec& b) {
    std::uint32_t c = colour | 0xFF000000u;
    for (int y = 0; y < h; ++y) {
        int yy = dy + y;
        if (yy < 0 || yy >= kScreenH) continue;
        for (int x = 0; x < w; ++x) {
            int xx = dx + x;
            if (xx < 0 || xx >= kScreenW || mask[static_cast<std::size_t>(y) * w + x] == 0) continue;
            std::uint32_t& d = Row(yy)[xx];
            if (b.mode == 1)
                d = BlendPixel(d, c, static_cast<std::uint32_t>(b.param));
            else if (b.mode == 2)
                d = AddPixel(d, c, static_cast<std::uint32_t>(b.param));
            else
                d = c;
        }
    }
}

void BlitTransformed(const std::uint32_t* src, int srcW, int srcH, double cx, double cy, double scale,
                     double angle, bool mirror, bool opaqueSource, const BlendSpec& b) {
    if (scale <= 0.0 || !std::isfinite(scale) || !std::isfinite(angle)) return;
    double c = std::cos(angle), s = std::sin(angle);
    // Snap quarter turns so they map pixel for pixel.
    if (std::abs(c) < 1e-9) c = 0.0;
    if (std::abs(s) < 1e-9) s = 0.0;
    double hw = srcW * scale / 2.0, hh = srcH * scale / 2.0;
    double ex = std::abs(c) * hw + std::abs(s) * hh, ey = std::abs(s) * hw + std::abs(c) * hh;
    int x0 = std::max(0, static_cast<int>(std::floor(cx - ex))), x1 = std::min(kScreenW, static_cast<int>(std::ceil(cx + ex)));
    int y0 = std::max(0, static_cast<int>(std::floor(cy - ey))), y1 = std::min(kScreenH, static_cast<int>(std::ceil(cy + ey)));
    if (x0 >= x1 || y0 >= y1) return;
    bool tint = TintActive(b);
    std::vector<std::uint32_t> row(static_cast<std::size_t>(x1 - x0));
    std::vector<std::uint32_t> line(static_cast<std::size_t>(x1 - x0));
    for (int y = y0; y < y1; ++y) {
        // Sample every destination pixel centre back in the picture (nearest);
        // screen y grows downward, so a positive angle turns clockwise.
        double py = y + 0.5 - cy;
        int first = -1, last = -1;
        for (int x = x0; x < x1; ++x) {
            double px = x + 0.5 - cx;
            double u = (c * px + s * py) / scale + srcW / 2.0;
            double v = (-s * px + c * py) / scale + srcH / 2.0;
            std::uint32_t p = 0;
            if (u >= 0.0 && v >= 0.0 && u < srcW && v < srcH) {
                int iu = static_cast<int>(u), iv = static_cast<int>(v);
                if (mirror) iu = srcW - 1 - iu;
                p = src[static_cast<std::size_t>(iv) * srcW + iu];
                if (opaqueSource) p |= 0xFF000000u;
                if (tint) p = TintPixel(p, b);
                if (first < 0) first = x;
                last = x;
            }
            line[static_cast<std::size_t>(x - x0)] = p;  // outside: alpha 0, a hole
        }
        if (first < 0) continue;
        std::uint32_t* d = Row(y) + first;
        const std::uint32_t* sp = line.data() + (first - x0);
        int n = last - first + 1;
        if (b.mode == 0)
            KeyedRow(d, sp, n);
        else
            PutRow(d, sp, n, b, false);
    }
}

}  // namespace vmplat
