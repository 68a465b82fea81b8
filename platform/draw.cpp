// Drawing: blend state, primitives and pictures on the SDL renderer.
#include "platform/internal.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace vmplat {

// A function-local static, so the whole run shares one DrawState, built on first use. GraphicsInit
// resets it by assigning a default-constructed DrawState.
DrawState& Draw() {
    static DrawState d;
    return d;
}

namespace {

// Index = handle - 1; a deleted picture leaves an empty slot, so a handle is
// never given out twice within a run.
std::vector<std::unique_ptr<Image>> images;

// Handles 1..images.size() map to slot handle-1, and anything outside that range gives null. A
// deleted picture's slot holds a reset unique_ptr, so its handle also gives null. For example,
// with three pictures loaded, handles 0 and 4 both fail.
Image* Lookup(int handle) {
    if (handle < 1 || static_cast<std::size_t>(handle) > images.size()) return nullptr;
    return images[static_cast<std::size_t>(handle) - 1].get();
}

// flag 0: the picture as stored, alpha ignored. flag 1: the transparency
// rule: the alpha channel when the file has one, else pure black is a hole.
const std::vector<std::uint32_t>& VariantFor(Image& img, int transparent) {
    // Any nonzero flag selects variant 1. An empty vector marks a variant not yet built, so each
    // variant is converted from argb once and then served from img.variant on later calls.
    int idx = transparent != 0 ? 1 : 0;
    std::vector<std::uint32_t>& px = img.variant[idx];
    if (!px.empty()) return px;
    px.resize(img.argb.size());
    for (std::size_t i = 0; i < px.size(); ++i) {
        std::uint32_t p = img.argb[i];
        // Worked cases. Flag 0 turns 0x00123456 into 0xFF123456. Flag 1 without an alpha channel
        // turns both 0x00000000 and 0xFF000000 into 0 (a hole), while 0x00010000 becomes
        // 0xFF010000.
        if (idx == 0)
            px[i] = p | 0xFF000000u;
        else if (img.hasAlpha)
            px[i] = p;
        else
            px[i] = (p & 0x00FFFFFFu) == 0 ? 0u : (p | 0xFF000000u);
    }
    return px;
}

// The flag-0 variant always has alpha 0xFF. The flag-1 variant counts as opaque only when
// LoadImageFile found no hole pixel under the same rule.
bool VariantIsOpaque(const Image& img, int transparent) { return transparent == 0 || img.keyedOpaque; }

// Copies the blend mode, parameter and tint in force at the moment of the call, so each log entry
// records the state its draw used.
DrawLogEntry BaseEntry(const char* op) {
    const DrawState& d = Draw();
    DrawLogEntry e;
    e.op = op;
    e.blendMode = d.blendMode;
    e.blendParam = d.blendParam;
    e.tintR = d.tintR;
    e.tintG = d.tintG;
    e.tintB = d.tintB;
    return e;
}

void LogImage(const char* op, const Image* img, int x, int y, int w, int h, int sx, int sy, int transparent,
              int mirror) {
    // The callers log before they check Ready or the handle, so rejected calls are logged too. An
    // unknown picture is logged with an empty path.
    if (!DrawLogOn()) return;
    DrawLogEntry e = BaseEntry(op);
    e.path = img != nullptr ? img->path : std::string();
    e.x = x;
    e.y = y;
    e.w = w;
    e.h = h;
    e.srcX = sx;
    e.srcY = sy;
    e.transparent = transparent;
    e.mirror = mirror;
    LogEntry(std::move(e));
}

void LogShape(const char* op, int x, int y, int w, int h, unsigned int colour, int extra) {
    if (!DrawLogOn()) return;
    DrawLogEntry e = BaseEntry(op);
    e.x = x;
    e.y = y;
    e.w = w;
    e.h = h;
    e.colour = colour;
    e.transparent = extra;  // filled flag or line thickness
    LogEntry(std::move(e));
}

// Floor of the square root. The double estimate is nudged down and then up, so rounding in
// std::sqrt cannot leave it off by one: 24 gives 4 and 25 gives 5.
int ISqrt(int v) {
    int r = static_cast<int>(std::sqrt(static_cast<double>(v)));
    while (r * r > v) --r;
    while ((r + 1) * (r + 1) <= v) ++r;
    return r;
}

// Bresenham, both end points drawn.
void PlotLine(int x1, int y1, int x2, int y2, std::uint32_t colour, const BlendSpec& b) {
    // dy is kept negative so a single error term covers both axes. Trace (0,0) to (3,1): dx=3,
    // dy=-1 and err starts at 2. The pixels plotted are (0,0), (1,0), (2,1), (3,1).
    int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        PlotPixel(x1, y1, colour, b);
        if (x1 == x2 && y1 == y2) break;
        int e2 = 2 * err;
        // Both branches can fire in one step, which makes a diagonal move.
        if (e2 >= dy) {
            err += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y1 += sy;
        }
    }
}

// Shape calls and picture loading return failure until the kit reports it is initialised.
bool Ready() { return Kit().initialised; }

}  // namespace

// Mode 0 always gets parameter 255, whatever strength was stored; SetBlendingMode(0, 100) still
// yields 255. Without withTint the tint keeps BlendSpec's defaults. Shapes pass false and pictures
// pass true.
BlendSpec CurrentBlend(bool withTint) {
    const DrawState& d = Draw();
    BlendSpec b;
    b.mode = d.blendMode;
    b.param = d.blendMode == 0 ? 255 : d.blendParam;
    if (withTint) {
        b.tintR = d.tintR;
        b.tintG = d.tintG;
        b.tintB = d.tintB;
    }
    return b;
}

bool GraphicsInit() {
    // Pending draws are flushed before images.clear() frees the pixel data they point into.
    FlushPendingDraws();
    // Clearing the table restarts handle numbering at 1.
    images.clear();
    Draw() = DrawState {};
    ClearBackBuffer();
    return true;
}

void GraphicsShutdown() {
    FlushPendingDraws();  // queued draws still read the pictures
    // After this call every picture handle makes Lookup return null.
    images.clear();
}

}  // namespace vmplat

using namespace vmplat;

// ---- drawing state --------------------------------------------------------------

int SetDrawTarget(int target) { return target == -2 ? 0 : -1; }

// Always reports 0, whether or not the kit is ready.
int ClearDrawTarget() {
    ClearBackBuffer();
    return 0;
}

// Each channel is clamped to 0..255 and packed as 0x00RRGGBB. For example, (300, -5, 128) gives
// 0xFF0080.
unsigned int MakeColorCode(int r, int g, int b) {
    auto c = [](int v) { return static_cast<unsigned int>(std::clamp(v, 0, 255)); };
    return (c(r) << 16) | (c(g) << 8) | c(b);
}

int SetBlendingMode(int mode, int strength) {
    DrawState& d = Draw();
    // Only modes 1 and 2 are kept; any other value falls back to mode 0.
    d.blendMode = (mode == 1 || mode == 2) ? mode : 0;
    d.blendParam = std::clamp(strength, 0, 255);
    return 0;
}

int SetDrawTint(int r, int g, int b) {
    DrawState& d = Draw();
    // The tint is read only by CurrentBlend(true), so it affects pictures and not shapes.
    d.tintR = std::clamp(r, 0, 255);
    d.tintG = std::clamp(g, 0, 255);
    d.tintB = std::clamp(b, 0, 255);
    return 0;
}

// ---- primitives ---------------------------------------------------------------------

int DrawRectangle(int x1, int y1, int x2, int y2, unsigned int colour, int filled) {
    // x2 and y2 are exclusive. (10,10,14,13) covers x 10..13 and y 10..12, so w=4 and h=3.
    LogShape("DrawRectangle", x1, y1, x2 - x1, y2 - y1, colour, filled);
    if (!Ready()) return -1;
    int w = x2 - x1, h = y2 - y1;
    if (w <= 0 || h <= 0) return 0;
    BlendSpec b = CurrentBlend(false);
    // With w or h at 2 or less an outline has no interior, so one fill paints exactly the
    // outline's pixels, each once.
    if (filled != 0 || w <= 2 || h <= 2) {
        FillRectangle(x1, y1, w, h, colour, b);
        return 0;
    }
    // Four edges that never overlap, so a blended outline is even.
    FillRectangle(x1, y1, w, 1, colour, b);
    FillRectangle(x1, y2 - 1, w, 1, colour, b);
    // In the (10,10,14,13) case the sides are x=10 and x=13 at y=11 only, because the top and
    // bottom rows already cover the corners.
    FillRectangle(x1, y1 + 1, 1, h - 2, colour, b);
    FillRectangle(x2 - 1, y1 + 1, 1, h - 2, colour, b);
    return 0;
}

int DrawLineSegment(int x1, int y1, int x2, int y2, unsigned int colour, int thickness) {
    LogShape("DrawLineSegment", x1, y1, x2 - x1, y2 - y1, colour, thickness);
    if (!Ready()) return -1;
    BlendSpec b = CurrentBlend(false);
    // A thickness of zero or less draws a one-pixel line.
    int t = std::max(thickness, 1);
    // A steep line is thickened along x and a shallow one along y.
    bool steep = std::abs(y2 - y1) > std::abs(x2 - x1);
    // A thick line is parallel one-pixel lines stacked across its minor axis.
    for (int i = 0; i < t; ++i) {
        // The offsets centre the stack. t=3 gives -1, 0, 1, and t=4 gives -1, 0, 1, 2, so the
        // extra line falls on the positive side.
        int o = i - (t - 1) / 2;
        if (steep)
            PlotLine(x1 + o, y1, x2 + o, y2, colour, b);
        else
            PlotLine(x1, y1 + o, x2, y2 + o, colour, b);
    }
    return 0;
}

int DrawCircleShape(int x, int y, int radius, unsigned int colour, int filled) {
    // The radius is logged as both width and height.
    LogShape("DrawCircleShape", x, y, radius, radius, colour, filled);
    if (!Ready()) return -1;
    // Radius 0 still draws the single pixel (x, y), because half(0) is 0 and the row is one pixel
    // wide.
    if (radius < 0) return 0;
    BlendSpec b = CurrentBlend(false);
    // Gives the row half-width floor(sqrt(r*r - dy*dy)). It returns -1 beyond the top and bottom
    // rows, so those missing neighbours count as empty.
    auto half = [radius](int dy) { return dy < -radius || dy > radius ? -1 : ISqrt(radius * radius - dy * dy); };
    for (int dy = -radius; dy <= radius; ++dy) {
        int a = half(dy);
        if (filled != 0) {
            FillRectangle(x - a, y + dy, 2 * a + 1, 1, colour, b);
            continue;
        }
        // Boundary pixels: those whose row neighbour above or below lies outside.
        int inner = std::min(half(dy - 1), half(dy + 1));
        // Capping from at a keeps each side run at least one pixel long. When from is 0 or less
        // the row is drawn as one span, so the centre pixel is not painted twice.
        int from = std::min(inner + 1, a);
        if (from <= 0) {
            FillRectangle(x - a, y + dy, 2 * a + 1, 1, colour, b);
        } else {
            FillRectangle(x - a, y + dy, a - from + 1, 1, colour, b);
            FillRectangle(x + from, y + dy, a - from + 1, 1, colour, b);
        }
    }
    return 0;
}

// ---- pictures -----------------------------------------------------------------------

int LoadImageFile(const char* path, int /*flag*/) {
    // The lock is held across the read, the decode and the table append. It is recursive, so
    // ReadWholeFile's own lock nests inside it.
    KitLock();
    std::vector<unsigned char> bytes;
    auto img = std::make_unique<Image>();
    // Short-circuits, so nothing is read while the kit is not ready.
    bool ok = Ready() && ReadWholeFile(path, bytes) && DecodePicture(bytes, *img);
    int handle = -1;
    if (ok) {
        img->path = path;
        img->keyedOpaque = true;
        for (std::uint32_t p : img->argb) {
            // Same hole rule as VariantFor's flag 1. A hole is any alpha below 0xFF when the file
            // has alpha, else pure black.
            bool hole = img->hasAlpha ? (p >> 24) != 0xFF : (p & 0x00FFFFFFu) == 0;
            if (hole) {
                img->keyedOpaque = false;
                break;
            }
        }
        images.push_back(std::move(img));
        // The new handle is the slot's index plus one. A failed load returns -1 and adds no slot.
        handle = static_cast<int>(images.size());
    }
    KitUnlock();
    return handle;
}

int DeleteImage(int handle, int /*flag*/) {
    Image* img = Lookup(handle);
    if (img == nullptr) return -1;
    FlushPendingDraws();  // queued draws may still read this picture
    // The slot stays empty, so later calls with this handle, including a second delete, return -1.
    images[static_cast<std::size_t>(handle) - 1].reset();
    return 0;
}

int GetImageSize(int image, int* width, int* height) {
    Image* img = Lookup(image);
    if (img == nullptr) return -1;
    // Either output pointer may be null, and that value is then skipped.
    if (width != nullptr) *width = img->w;
    if (height != nullptr) *height = img->h;
    return 0;
}

int DrawImage(int x, int y, int image, int transparent) {
    Image* img = Lookup(image);
    // An unknown handle is logged with size 0 before the call fails.
    LogImage("DrawImage", img, x, y, img ? img->w : 0, img ? img->h : 0, 0, 0, transparent, 0);
    if (img == nullptr) return -1;
    const auto& px = VariantFor(*img, transparent);
    // The source is the whole cached variant with row stride img->w, unmirrored.
    QueueBlit(px.data(), img->w, img->w, img->h, 0, 0, img->w, img->h, x, y, false,
               VariantIsOpaque(*img, transparent), CurrentBlend(true));
    return 0;
}

int DrawImageRegion(int x, int y, int srcX, int srcY, int width, int height, int image, int transparent,
                    int mirror) {
    Image* img = Lookup(image);
    LogImage("DrawImageRegion", img, x, y, width, height, srcX, srcY, transparent, mirror);
    if (img == nullptr) return -1;
    // A zero or negative region is still logged and reports success without drawing.
    if (width <= 0 || height <= 0) return 0;
    const auto& px = VariantFor(*img, transparent);
    QueueBlit(px.data(), img->w, img->w, img->h, srcX, srcY, width, height, x, y, mirror != 0,
               VariantIsOpaque(*img, transparent), CurrentBlend(true));
    return 0;
}

int DrawImageRotated(int centreX, int centreY, double scale, double angleRadians, int image, int transparent,
                     int mirror) {
    Image* img = Lookup(image);
    // The scaled size is computed only for the log. w=10 at scale 1.25 gives 12.5, and lround
    // makes that 13.
    int w = img ? static_cast<int>(std::lround(img->w * scale)) : 0;
    int h = img ? static_cast<int>(std::lround(img->h * scale)) : 0;
    LogImage("DrawImageRotated", img, centreX, centreY, w, h, 0, 0, transparent, mirror);
    if (img == nullptr) return -1;
    const auto& px = VariantFor(*img, transparent);
    // The source is passed unscaled; the scale and angle go to BlitTransformed, about the given
    // centre.
    BlitTransformed(px.data(), img->w, img->h, centreX, centreY, scale, angleRadians, mirror != 0,
                    VariantIsOpaque(*img, transparent), CurrentBlend(true));
    return 0;
}
