// The back buffer and the pixel kernels every drawing operation ends in.
// One software path serves the window and the headless harness alike, so
// the tests see exactly the pixels a player sees.
#include "platform/internal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>

#include "platform/raster_kernels.h"

namespace vmplat {

namespace {

constexpr std::size_t kPixels = static_cast<std::size_t>(kScreenW) * kScreenH;
std::vector<std::uint32_t> back(kPixels, 0xFF000000u);
std::vector<std::uint32_t> shown;
// Presenting swaps the buffers instead of copying; the back buffer gets the
// shown pixels back only if something draws before the next clear, which in
// a frame loop that starts with a clear is never.
bool backOwedShown = false;

// Picture draws and filled rectangles wait here and are drawn in bands of
// rows: a frame stacks many full-screen layers (a clear, a backdrop, a
// dimming rectangle, twenty additive passes of one light), and drawing each
// over the whole screen in turn streams the 1.9 MB back buffer and the
// source through the outer cache once per layer. Band by band, every queued
// draw in order, the band of the back buffer and of the sources stays in
// the core's own cache; each pixel still sees the same draws in the same
// order, so the result is the same to the bit.
struct PendingBlit {
    const std::uint32_t* src;  // the picture's pixels; null for a fill
    int srcPitch;
    int srcRowAtTop;           // source row of destination row y0
    int srcCol;                // source column of the first drawn destination column
    int x, n;                  // destination columns [x, x + n)
    int y0, y1;                // destination rows [y0, y1)
    bool mirror, opaqueSource;
    std::uint32_t colour;      // of a fill
    BlendSpec blend;
};
std::vector<PendingBlit> pending;
// Rows per band: the back buffer's and a full-width source's share of a
// band (2 x 4 rows x 3.2 KB) fit the core's L1 data cache.
constexpr int kBandRows = 4;
constexpr int kBands = (kScreenH + kBandRows - 1) / kBandRows;
// The queue is flushed at this length, so it never grows without bound
// when nothing reads the back buffer.
constexpr std::size_t kMaxPending = 4096;

// The back buffer as the last present left it (see backOwedShown), without
// drawing the queue.
std::vector<std::uint32_t>& Settled() {
    if (backOwedShown) {
        back = shown;
        backOwedShown = false;
    }
    return back;
}

void DrawPendingRows(const PendingBlit& c, int from, int to);
bool ClipFill(int x, int y, int w, int h, std::uint32_t colour, const BlendSpec& b, PendingBlit& out);

void FlushPending() {
    if (pending.empty()) return;
    Settled();
    // The queue's indices sorted by band, queue order kept within each band
    // (a counting sort), so a band visits only the draws that reach it.
    static std::vector<std::uint32_t> bandStart(kBands + 1), byBand;
    std::fill(bandStart.begin(), bandStart.end(), 0u);
    for (const PendingBlit& c : pending)
        for (int band = c.y0 / kBandRows; band <= (c.y1 - 1) / kBandRows; ++band) ++bandStart[band + 1];
    for (int band = 0; band < kBands; ++band) bandStart[band + 1] += bandStart[band];
    byBand.resize(bandStart[kBands]);
    std::vector<std::uint32_t> next(bandStart.begin(), bandStart.end() - 1);
    for (std::size_t i = 0; i < pending.size(); ++i) {
        const PendingBlit& c = pending[i];
        for (int band = c.y0 / kBandRows; band <= (c.y1 - 1) / kBandRows; ++band)
            byBand[next[band]++] = static_cast<std::uint32_t>(i);
    }
    for (int band = 0; band < kBands; ++band) {
        int top = band * kBandRows, bottom = top + kBandRows;
        for (std::uint32_t k = bandStart[band]; k < bandStart[band + 1]; ++k) {
            const PendingBlit& c = pending[byBand[k]];
            DrawPendingRows(c, std::max(top, c.y0), std::min(bottom, c.y1));
        }
    }
    pending.clear();
}

void Enqueue(const PendingBlit& c) {
    if (pending.size() >= kMaxPending) FlushPending();
    pending.push_back(c);
}

// The back buffer with every queued draw in it: what anything that reads it
// or draws straight into it must see.
std::vector<std::uint32_t>& Back() {
    FlushPending();
    return Settled();
}

inline std::uint32_t* Row(int y) { return Back().data() + static_cast<std::size_t>(y) * kScreenW; }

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
int MixRowSse2(std::uint32_t* d, const std::uint32_t* s, int n, const RowMix& m) {
    return MixRowVector<Sse2Ops>(d, s, n, m);
}
#endif

bool Runs(RowKernel k) {
    switch (k) {
    case RowKernel::Scalar: return true;
#if defined(VM_VECTOR_KERNELS)
    case RowKernel::Sse2: return true;
#if defined(VM_HAVE_AVX2_KERNEL)
    case RowKernel::Avx2: {
        static const bool have = __builtin_cpu_supports("avx2") != 0;
        return have;
    }
#endif
#if defined(VM_HAVE_AVX512_KERNEL)
    case RowKernel::Avx512: {
        static const bool have = __builtin_cpu_supports("avx512f") != 0 && __builtin_cpu_supports("avx512bw") != 0;
        return have;
    }
#endif
#endif
    default: return false;
    }
}

RowKernel Widest() {
    static const RowKernel widest = [] {
        std::vector<RowKernel> all = AvailableRowKernels();
        return all.back();
    }();
    return widest;
}

// The kernel rows go through: the widest the processor has unless the
// tests hold it to another.
bool wideKernels = true;
bool kernelForced = false;
RowKernel forcedKernel = RowKernel::Scalar;

RowKernel Chosen() {
    if (kernelForced) return forcedKernel;
    return wideKernels ? Widest() : (Runs(RowKernel::Sse2) ? RowKernel::Sse2 : RowKernel::Scalar);
}

// The rounding multipliers of RowMix::addScale, one per param. No formula
// gives them for every param, so each is found once, near param * 2^15 / 255,
// by checking all 256 channel values.
int AddScaleFor(int param) {
    static const std::array<int, 256> scales = [] {
        auto exact = [](int a, int m) {
            for (int c = 0; c < 256; ++c)
                if (((c * m + 0x4000) >> 15) != Div255(c * a)) return false;
            return true;
        };
        std::array<int, 256> t {};
        for (int a = 0; a < 256; ++a) {
            int guess = std::min((a * 32768 + 127) / 255, 32767);
            int m = guess;
            // Every param has one within a few steps of the guess.
            for (int delta = 1; !exact(a, m); ++delta)
                m = exact(a, guess - delta) ? guess - delta : guess + delta;
            t[static_cast<std::size_t>(a)] = m;
        }
        return t;
    }();
    return scales[static_cast<std::size_t>(param)];
}

inline std::uint32_t TintPixel(std::uint32_t p, const RowMix& m) {
    std::uint32_t r = static_cast<std::uint32_t>(Div255(static_cast<int>((p >> 16) & 0xFF) * m.tintR));
    std::uint32_t g = static_cast<std::uint32_t>(Div255(static_cast<int>((p >> 8) & 0xFF) * m.tintG));
    std::uint32_t b = static_cast<std::uint32_t>(Div255(static_cast<int>(p & 0xFF) * m.tintB));
    return (p & 0xFF000000u) | (r << 16) | (g << 8) | b;
}

// One row through the kernel: the widest the processor has for whole
// registers, the same arithmetic pixel by pixel for the rest.
void MixRow(std::uint32_t* d, const std::uint32_t* s, int n, const RowMix& m) {
    // What a wide register leaves over goes through the narrower ones: a
    // 30-pixel sprite row is 16 + 8 + 4 + 2 pixels, not 16 and 14 one by one.
    int i = 0;
    switch (Chosen()) {
#if defined(VM_VECTOR_KERNELS)
#if defined(VM_HAVE_AVX512_KERNEL)
    case RowKernel::Avx512: i += MixRowAvx512(d + i, s + i, n - i, m); [[fallthrough]];
#endif
#if defined(VM_HAVE_AVX2_KERNEL)
    case RowKernel::Avx2: i += MixRowAvx2(d + i, s + i, n - i, m); [[fallthrough]];
#endif
    case RowKernel::Sse2: i += MixRowSse2(d + i, s + i, n - i, m); break;
#endif
    default: break;
    }
    for (; i < n; ++i) {
        std::uint32_t p = m.tint ? TintPixel(s[i], m) : s[i];
        std::uint32_t a = m.constAlpha ? static_cast<std::uint32_t>(m.param)
                                       : static_cast<std::uint32_t>(Div255(static_cast<int>(p >> 24) * m.param));
        if (a == 0) continue;
        d[i] = m.add ? AddPixel(d[i], p, a) : BlendPixel(d[i], p, a);
    }
}

// A source row onto a destination row under the blend state. Opaque mode
// keeps the holes of a transparent picture: as a blend at full strength, it
// copies whole pixels, skips holes and blends soft edges.
void PutRow(std::uint32_t* d, const std::uint32_t* s, int n, const BlendSpec& b, bool opaqueSource) {
    RowMix m;
    m.tint = b.tintR != 255 || b.tintG != 255 || b.tintB != 255;
    m.tintR = b.tintR;
    m.tintG = b.tintG;
    m.tintB = b.tintB;
    m.constAlpha = opaqueSource;
    if (b.mode == 1 || b.mode == 2) {
        if (b.param <= 0) return;
        m.add = b.mode == 2;
        m.param = b.param;
        if (m.add && m.constAlpha) m.addScale = AddScaleFor(m.param);
    } else if (opaqueSource && !m.tint) {
        std::memcpy(d, s, sizeof(std::uint32_t) * static_cast<std::size_t>(n));
        return;
    }
    MixRow(d, s, n, m);
}

}  // namespace

void SetWideKernels(bool allowed) { wideKernels = allowed; }

std::vector<RowKernel> AvailableRowKernels() {
    std::vector<RowKernel> all;
    for (RowKernel k : {RowKernel::Scalar, RowKernel::Sse2, RowKernel::Avx2, RowKernel::Avx512})
        if (Runs(k)) all.push_back(k);
    return all;
}

void PutRowWith(RowKernel k, std::uint32_t* d, const std::uint32_t* s, int n, const BlendSpec& b,
                bool opaqueSource) {
    kernelForced = true;
    forcedKernel = k;
    PutRow(d, s, n, b, opaqueSource);
    kernelForced = false;
}

std::vector<std::uint32_t>& BackBuffer() { return Back(); }

void KeepShownFrame() {
    std::vector<std::uint32_t>& b = Back();
    shown.swap(b);
    if (back.size() != kPixels) back.resize(kPixels);
    backOwedShown = true;
}

const std::vector<std::uint32_t>& ShownPixels() { return shown.empty() ? Back() : shown; }

void ResetBackBuffer() {
    FlushPending();
    shown.clear();
    backOwedShown = false;
    std::fill(back.begin(), back.end(), 0xFF000000u);
}

void ClearBackBuffer() {
    FlushPending();  // draws queued onto the last frame land on it first
    backOwedShown = false;
    PendingBlit c;
    ClipFill(0, 0, kScreenW, kScreenH, 0, BlendSpec {}, c);
    Enqueue(c);
}

namespace {

// Clips a picture draw, source to the picture first, then destination to the
// screen; false when nothing is left to draw.
bool ClipBlit(const std::uint32_t* src, int srcPitch, int srcW, int srcH, int sx, int sy, int w, int h, int dx,
              int dy, bool mirror, bool opaqueSource, const BlendSpec& b, PendingBlit& out) {
    // Mirrored, a cut on the source's left shows on the destination's right.
    int cx0 = std::max(sx, 0), cx1 = std::min(sx + w, srcW);
    int cy0 = std::max(sy, 0), cy1 = std::min(sy + h, srcH);
    if (cx0 >= cx1 || cy0 >= cy1) return false;
    dx = mirror ? dx + (sx + w - cx1) : dx + (cx0 - sx);
    dy += cy0 - sy;
    w = cx1 - cx0;
    h = cy1 - cy0;
    // Then the destination to the screen, moving the source along.
    int skipX0 = std::max(0, -dx), skipX1 = std::max(0, dx + w - kScreenW);
    int skipY0 = std::max(0, -dy), skipY1 = std::max(0, dy + h - kScreenH);
    if (skipX0 + skipX1 >= w || skipY0 + skipY1 >= h) return false;
    out.src = src;
    out.srcPitch = srcPitch;
    out.srcRowAtTop = cy0 + skipY0;
    out.n = w - skipX0 - skipX1;
    out.srcCol = mirror ? cx0 + (w - 1 - skipX0) : cx0 + skipX0;
    out.x = dx + skipX0;
    out.y0 = dy + skipY0;
    out.y1 = dy + h - skipY1;
    out.mirror = mirror;
    out.opaqueSource = opaqueSource;
    out.blend = b;
    return true;
}

// Destination rows [from, to) of a clipped picture draw or a fill.
void DrawPendingRows(const PendingBlit& c, int from, int to) {
    // Full-width rows lie end to end in the back buffer, and in a full-width
    // picture, so such rows go to the kernel as one run: the per-call set-up
    // is paid once a band instead of once a row.
    std::uint32_t* top = back.data() + static_cast<std::size_t>(from) * kScreenW + c.x;
    if (c.src == nullptr) {
        // A fill is a picture draw from rows of its colour, kept while the
        // colour stays (a frame's fills are mostly the one black), so a band
        // costs no refill; opaque, a row copy is the widest store there is.
        static std::uint32_t colourRows[kBandRows * kScreenW];
        static std::uint32_t rowColour = 0;  // never a fill's colour: those are opaque
        if (rowColour != c.colour) {
            std::fill(std::begin(colourRows), std::end(colourRows), c.colour);
            rowColour = c.colour;
        }
        if (c.n == kScreenW) {
            for (int y = from; y < to; y += kBandRows) {
                int rows = std::min(kBandRows, to - y);
                PutRow(back.data() + static_cast<std::size_t>(y) * kScreenW, colourRows, rows * kScreenW, c.blend,
                       true);
            }
            return;
        }
        for (int y = from; y < to; ++y)
            PutRow(back.data() + static_cast<std::size_t>(y) * kScreenW + c.x, colourRows, c.n, c.blend, true);
        return;
    }
    if (c.n == kScreenW && c.srcPitch == kScreenW && !c.mirror) {
        const std::uint32_t* s =
            c.src + static_cast<std::size_t>(c.srcRowAtTop + (from - c.y0)) * kScreenW + c.srcCol;
        PutRow(top, s, (to - from) * kScreenW, c.blend, c.opaqueSource);
        return;
    }
    std::uint32_t row[kScreenW];
    for (int y = from; y < to; ++y) {
        const std::uint32_t* s =
            c.src + static_cast<std::size_t>(c.srcRowAtTop + (y - c.y0)) * static_cast<std::size_t>(c.srcPitch);
        std::uint32_t* d = back.data() + static_cast<std::size_t>(y) * kScreenW + c.x;
        const std::uint32_t* rowSrc = s + c.srcCol;
        if (c.mirror) {
            std::reverse_copy(s + c.srcCol - (c.n - 1), s + c.srcCol + 1, row);
            rowSrc = row;
        }
        PutRow(d, rowSrc, c.n, c.blend, c.opaqueSource);
    }
}

// A rectangle clipped to the screen as a fill; false when none of it shows.
bool ClipFill(int x, int y, int w, int h, std::uint32_t colour, const BlendSpec& b, PendingBlit& out) {
    int x0 = std::max(x, 0), x1 = std::min(x + w, kScreenW);
    int y0 = std::max(y, 0), y1 = std::min(y + h, kScreenH);
    if (x0 >= x1 || y0 >= y1) return false;
    out = PendingBlit {};
    out.src = nullptr;
    out.x = x0;
    out.n = x1 - x0;
    out.y0 = y0;
    out.y1 = y1;
    out.colour = colour | 0xFF000000u;
    out.blend = b;
    return true;
}

}  // namespace

void BlitPixels(const std::uint32_t* src, int srcPitch, int srcW, int srcH, int sx, int sy, int w, int h, int dx,
                int dy, bool mirror, bool opaqueSource, const BlendSpec& b) {
    PendingBlit c;
    if (!ClipBlit(src, srcPitch, srcW, srcH, sx, sy, w, h, dx, dy, mirror, opaqueSource, b, c)) return;
    Back();
    DrawPendingRows(c, c.y0, c.y1);
}

void QueueBlit(const std::uint32_t* src, int srcPitch, int srcW, int srcH, int sx, int sy, int w, int h, int dx,
               int dy, bool mirror, bool opaqueSource, const BlendSpec& b) {
    PendingBlit c;
    if (!ClipBlit(src, srcPitch, srcW, srcH, sx, sy, w, h, dx, dy, mirror, opaqueSource, b, c)) return;
    Enqueue(c);
}

void FlushPendingDraws() { FlushPending(); }

void FillRectangle(int x, int y, int w, int h, std::uint32_t colour, const BlendSpec& b) {
    PendingBlit c;
    if (ClipFill(x, y, w, h, colour, b, c)) Enqueue(c);
}

// Lines and outlines come pixel by pixel: straight in, not through the queue.
void PlotPixel(int x, int y, std::uint32_t colour, const BlendSpec& b) {
    PendingBlit c;
    if (!ClipFill(x, y, 1, 1, colour, b, c)) return;
    Back();
    DrawPendingRows(c, c.y0, c.y1);
}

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
    std::vector<std::uint32_t> line(static_cast<std::size_t>(x1 - x0));
    for (int y = y0; y < y1; ++y) {
        // Sample every destination pixel centre back in the picture (nearest);
        // screen y grows downward, so a positive angle turns clockwise.
        double py = y + 0.5 - cy;
        int first = -1, last = -1;
        for (int x = x0; x < x1; ++x) {
            double px = x + 0.5 - cx;
            double u = c * px + s * py, v = -s * px + c * py;
            // Dividing by 1 changes no bit, and most turned sprites are drawn
            // at their own size: two divisions a pixel saved.
            if (scale != 1.0) {
                u /= scale;
                v /= scale;
            }
            u += srcW / 2.0;
            v += srcH / 2.0;
            std::uint32_t p = 0;
            if (u >= 0.0 && v >= 0.0 && u < srcW && v < srcH) {
                int iu = static_cast<int>(u), iv = static_cast<int>(v);
                if (mirror) iu = srcW - 1 - iu;
                p = src[static_cast<std::size_t>(iv) * srcW + iu];
                if (opaqueSource) p |= 0xFF000000u;
                if (first < 0) first = x;
                last = x;
            }
            line[static_cast<std::size_t>(x - x0)] = p;  // outside: alpha 0, a hole
        }
        if (first < 0) continue;
        std::uint32_t* d = Row(y) + first;
        const std::uint32_t* sp = line.data() + (first - x0);
        PutRow(d, sp, last - first + 1, b, false);
    }
}

}  // namespace vmplat
