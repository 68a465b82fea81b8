// Drawing: blend state, primitives and pictures on the SDL renderer.
#include "platform/internal.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace vmplat {

DrawState& Draw() {
    static DrawState d;
    return d;
}

namespace {

// Index = handle - 1; a deleted picture leaves an empty slot, so a handle is
// never given out twice within a run.
std::vector<std::unique_ptr<Image>> images;

SDL_Renderer* R() { return Kit().renderer; }

Image* Lookup(int handle) {
    if (handle < 1 || static_cast<std::size_t>(handle) > images.size()) return nullptr;
    return images[static_cast<std::size_t>(handle) - 1].get();
}

void FreeTextures(Image& img) {
    for (SDL_Texture*& t : img.tex) {
        if (t != nullptr) SDL_DestroyTexture(t);
        t = nullptr;
    }
}

// flag 0: the picture as stored, alpha ignored. flag 1: the transparency
// rule: the alpha channel when the file has one, else pure black is a hole.
SDL_Texture* TextureFor(Image& img, int transparent) {
    int idx = transparent != 0 ? 1 : 0;
    if (img.tex[idx] != nullptr) return img.tex[idx];
    std::vector<std::uint32_t> px(img.argb.size());
    for (std::size_t i = 0; i < px.size(); ++i) {
        std::uint32_t p = img.argb[i];
        if (idx == 0)
            px[i] = p | 0xFF000000u;
        else if (img.hasAlpha)
            px[i] = p;
        else
            px[i] = (p & 0x00FFFFFFu) == 0 ? 0u : (p | 0xFF000000u);
    }
    SDL_Texture* t = SDL_CreateTexture(R(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, img.w, img.h);
    if (t == nullptr) return nullptr;
    SDL_UpdateTexture(t, nullptr, px.data(), img.w * 4);
    img.tex[idx] = t;
    return t;
}

bool TextureIsOpaque(const Image& img, int transparent) { return transparent == 0 || img.keyedOpaque; }

void SetTextureBlend(SDL_Texture* tex, bool opaqueSource, bool useTint) {
    const DrawState& d = Draw();
    switch (d.blendMode) {
    case 1:
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureAlphaMod(tex, static_cast<Uint8>(d.blendParam));
        break;
    case 2:
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_ADD);
        SDL_SetTextureAlphaMod(tex, static_cast<Uint8>(d.blendParam));
        break;
    default:
        // Opaque mode still keeps the holes of a transparent picture.
        SDL_SetTextureBlendMode(tex, opaqueSource ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetTextureAlphaMod(tex, 255);
        break;
    }
    if (useTint)
        SDL_SetTextureColorMod(tex, static_cast<Uint8>(d.tintR), static_cast<Uint8>(d.tintG),
                               static_cast<Uint8>(d.tintB));
    else
        SDL_SetTextureColorMod(tex, 255, 255, 255);
}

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

void FillRect(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    SDL_Rect r {x, y, w, h};
    SDL_RenderFillRect(R(), &r);
}

int ISqrt(int v) {
    int r = static_cast<int>(std::sqrt(static_cast<double>(v)));
    while (r * r > v) --r;
    while ((r + 1) * (r + 1) <= v) ++r;
    return r;
}

}  // namespace

void ApplyDrawBlend(unsigned int colour) {
    const DrawState& d = Draw();
    auto r = static_cast<Uint8>((colour >> 16) & 0xFF);
    auto g = static_cast<Uint8>((colour >> 8) & 0xFF);
    auto b = static_cast<Uint8>(colour & 0xFF);
    switch (d.blendMode) {
    case 1:
        SDL_SetRenderDrawBlendMode(R(), SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(R(), r, g, b, static_cast<Uint8>(d.blendParam));
        break;
    case 2:
        SDL_SetRenderDrawBlendMode(R(), SDL_BLENDMODE_ADD);
        SDL_SetRenderDrawColor(R(), r, g, b, static_cast<Uint8>(d.blendParam));
        break;
    default:
        SDL_SetRenderDrawBlendMode(R(), SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(R(), r, g, b, 255);
        break;
    }
}

void ApplyTextureBlend(SDL_Texture* tex, bool useTint) { SetTextureBlend(tex, false, useTint); }

bool GraphicsInit() {
    images.clear();
    Draw() = DrawState {};
    return R() != nullptr;
}

void GraphicsShutdown() {
    for (auto& img : images)
        if (img) FreeTextures(*img);
    images.clear();
}

}  // namespace vmplat

using namespace vmplat;

// ---- drawing state --------------------------------------------------------------

int SetDrawTarget(int target) { return target == -2 ? 0 : -1; }

int ClearDrawTarget() {
    if (R() == nullptr) return -1;
    SDL_SetRenderDrawBlendMode(R(), SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(R(), 0, 0, 0, 255);
    SDL_RenderClear(R());
    return 0;
}

unsigned int MakeColorCode(int r, int g, int b) {
    auto c = [](int v) { return static_cast<unsigned int>(std::clamp(v, 0, 255)); };
    return (c(r) << 16) | (c(g) << 8) | c(b);
}

int SetBlendingMode(int mode, int strength) {
    DrawState& d = Draw();
    d.blendMode = (mode == 1 || mode == 2) ? mode : 0;
    d.blendParam = std::clamp(strength, 0, 255);
    return 0;
}

int SetDrawTint(int r, int g, int b) {
    DrawState& d = Draw();
    d.tintR = std::clamp(r, 0, 255);
    d.tintG = std::clamp(g, 0, 255);
    d.tintB = std::clamp(b, 0, 255);
    return 0;
}

// ---- primitives ---------------------------------------------------------------------

int DrawRectangle(int x1, int y1, int x2, int y2, unsigned int colour, int filled) {
    LogShape("DrawRectangle", x1, y1, x2 - x1, y2 - y1, colour, filled);
    if (R() == nullptr) return -1;
    int w = x2 - x1, h = y2 - y1;
    if (w <= 0 || h <= 0) return 0;
    ApplyDrawBlend(colour);
    if (filled != 0 || w <= 2 || h <= 2) {
        FillRect(x1, y1, w, h);
        return 0;
    }
    // Four edges that never overlap, so a blended outline is even.
    FillRect(x1, y1, w, 1);
    FillRect(x1, y2 - 1, w, 1);
    FillRect(x1, y1 + 1, 1, h - 2);
    FillRect(x2 - 1, y1 + 1, 1, h - 2);
    return 0;
}

int DrawLineSegment(int x1, int y1, int x2, int y2, unsigned int colour, int thickness) {
    LogShape("DrawLineSegment", x1, y1, x2 - x1, y2 - y1, colour, thickness);
    if (R() == nullptr) return -1;
    ApplyDrawBlend(colour);
    int t = std::max(thickness, 1);
    bool steep = std::abs(y2 - y1) > std::abs(x2 - x1);
    // A thick line is parallel one-pixel lines stacked across its minor axis.
    for (int i = 0; i < t; ++i) {
        int o = i - (t - 1) / 2;
        if (steep)
            SDL_RenderDrawLine(R(), x1 + o, y1, x2 + o, y2);
        else
            SDL_RenderDrawLine(R(), x1, y1 + o, x2, y2 + o);
    }
    return 0;
}

int DrawCircleShape(int x, int y, int radius, unsigned int colour, int filled) {
    LogShape("DrawCircleShape", x, y, radius, radius, colour, filled);
    if (R() == nullptr) return -1;
    if (radius < 0) return 0;
    ApplyDrawBlend(colour);
    auto half = [radius](int dy) { return dy < -radius || dy > radius ? -1 : ISqrt(radius * radius - dy * dy); };
    for (int dy = -radius; dy <= radius; ++dy) {
        int a = half(dy);
        if (filled != 0) {
            FillRect(x - a, y + dy, 2 * a + 1, 1);
            continue;
        }
        // Boundary pixels: those whose row neighbour above or below lies outside.
        int inner = std::min(half(dy - 1), half(dy + 1));
        int from = std::min(inner + 1, a);
        if (from <= 0) {
            FillRect(x - a, y + dy, 2 * a + 1, 1);
        } else {
            FillRect(x - a, y + dy, a - from + 1, 1);
            FillRect(x + from, y + dy, a - from + 1, 1);
        }
    }
    return 0;
}

// ---- pictures -----------------------------------------------------------------------

int LoadImageFile(const char* path, int /*flag*/) {
    KitLock();
    std::vector<unsigned char> bytes;
    auto img = std::make_unique<Image>();
    bool ok = R() != nullptr && ReadWholeFile(path, bytes) && DecodePicture(bytes, *img);
    int handle = -1;
    if (ok) {
        img->path = path;
        img->keyedOpaque = true;
        for (std::uint32_t p : img->argb) {
            bool hole = img->hasAlpha ? (p >> 24) != 0xFF : (p & 0x00FFFFFFu) == 0;
            if (hole) {
                img->keyedOpaque = false;
                break;
            }
        }
        images.push_back(std::move(img));
        handle = static_cast<int>(images.size());
    }
    KitUnlock();
    return handle;
}

int DeleteImage(int handle, int /*flag*/) {
    Image* img = Lookup(handle);
    if (img == nullptr) return -1;
    FreeTextures(*img);
    images[static_cast<std::size_t>(handle) - 1].reset();
    return 0;
}

int GetImageSize(int image, int* width, int* height) {
    Image* img = Lookup(image);
    if (img == nullptr) return -1;
    if (width != nullptr) *width = img->w;
    if (height != nullptr) *height = img->h;
    return 0;
}

int DrawImage(int x, int y, int image, int transparent) {
    Image* img = Lookup(image);
    LogImage("DrawImage", img, x, y, img ? img->w : 0, img ? img->h : 0, 0, 0, transparent, 0);
    if (img == nullptr) return -1;
    SDL_Texture* t = TextureFor(*img, transparent);
    if (t == nullptr) return -1;
    SetTextureBlend(t, TextureIsOpaque(*img, transparent), true);
    SDL_Rect dst {x, y, img->w, img->h};
    SDL_RenderCopy(R(), t, nullptr, &dst);
    return 0;
}

int DrawImageRegion(int x, int y, int srcX, int srcY, int width, int height, int image, int transparent,
                    int mirror) {
    Image* img = Lookup(image);
    LogImage("DrawImageRegion", img, x, y, width, height, srcX, srcY, transparent, mirror);
    if (img == nullptr) return -1;
    if (width <= 0 || height <= 0) return 0;
    // Clip the source rectangle to the picture and move the destination with it;
    // mirrored, a cut on the source's left shows on the destination's right.
    int cx0 = std::max(srcX, 0), cx1 = std::min(srcX + width, img->w);
    int cy0 = std::max(srcY, 0), cy1 = std::min(srcY + height, img->h);
    if (cx0 >= cx1 || cy0 >= cy1) return 0;
    int dx = mirror != 0 ? x + (srcX + width - cx1) : x + (cx0 - srcX);
    int dy = y + (cy0 - srcY);
    SDL_Texture* t = TextureFor(*img, transparent);
    if (t == nullptr) return -1;
    SetTextureBlend(t, TextureIsOpaque(*img, transparent), true);
    SDL_Rect src {cx0, cy0, cx1 - cx0, cy1 - cy0};
    SDL_Rect dst {dx, dy, cx1 - cx0, cy1 - cy0};
    if (mirror != 0)
        SDL_RenderCopyEx(R(), t, &src, &dst, 0.0, nullptr, SDL_FLIP_HORIZONTAL);
    else
        SDL_RenderCopy(R(), t, &src, &dst);
    return 0;
}

int DrawImageRotated(int centreX, int centreY, double scale, double angleRadians, int image, int transparent,
                     int mirror) {
    Image* img = Lookup(image);
    int w = img ? static_cast<int>(std::lround(img->w * scale)) : 0;
    int h = img ? static_cast<int>(std::lround(img->h * scale)) : 0;
    LogImage("DrawImageRotated", img, centreX, centreY, w, h, 0, 0, transparent, mirror);
    if (img == nullptr) return -1;
    if (w <= 0 || h <= 0) return 0;
    SDL_Texture* t = TextureFor(*img, transparent);
    if (t == nullptr) return -1;
    // Rotation exposes the corners, so even an opaque picture blends there.
    SetTextureBlend(t, false, true);
    SDL_Rect dst {centreX - w / 2, centreY - h / 2, w, h};
    double degrees = angleRadians * 180.0 / M_PI;  // positive turns clockwise with y downward
    SDL_RenderCopyEx(R(), t, nullptr, &dst, degrees, nullptr,
                     mirror != 0 ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    return 0;
}
