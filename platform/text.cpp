// Text: Shift-JIS through iconv, glyphs from a fixed-pitch TrueType face
// rendered without anti-aliasing and cached as white textures.
#include "platform/internal.h"

#include <SDL_ttf.h>
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <tuple>
#include <unordered_map>

#ifndef VM_FONT_PATH
// Can be overridden at build time; if the face cannot be opened, FontFor caches a null font and
// every text call draws nothing.
#define VM_FONT_PATH "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"
#endif

namespace vmplat {
namespace {

// Thickness is a weight in hundreds; from 6 (semi-bold) on the face is drawn bold.
constexpr int kBoldThickness = 6;

// Set only by TextInit when TTF_Init succeeds; until then FontFor opens no face.
bool ttfStarted = false;
// Keyed by (size, bold); a failed open is stored as null, so it is not retried on every draw.
std::map<std::pair<int, bool>, TTF_Font*> fonts;
struct Glyph {
    std::vector<std::uint8_t> mask;  // nonzero where the glyph is drawn
    int w = 0, h = 0;
};
// Keyed by (code point, size, bold). GlyphFor inserts the entry before rendering, so a glyph that
// cannot be drawn stays cached with an empty mask and later lookups return null without rendering
// again.
std::map<std::tuple<std::uint32_t, int, bool>, Glyph> glyphs;
std::unordered_map<std::uint32_t, std::uint32_t> codepoints;  // Shift-JIS code -> Unicode

TTF_Font* FontFor(int size, bool bold) {
    auto key = std::make_pair(size, bold);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    TTF_Font* f = ttfStarted ? TTF_OpenFont(VM_FONT_PATH, size) : nullptr;
    if (f != nullptr) {
        TTF_SetFontHinting(f, TTF_HINTING_MONO);
        TTF_SetFontStyle(f, bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
    }
    fonts[key] = f;
    return f;
}

// Decodes only the first character: a lead byte of 0xF0 or above takes three continuation bytes,
// 0xE0 or above two, otherwise one. For "あ" (E3 81 82), n is 2 and the mask is 0x0F, so cp goes
// 0x03, then 0xC1, then 0x3042. A cut-off sequence stops at the string's end.
std::uint32_t DecodeUtf8(const std::string& s) {
    if (s.empty()) return 0;
    auto c = static_cast<unsigned char>(s[0]);
    if (c < 0x80) return c;
    int n = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
    std::uint32_t cp = c & (0x3F >> n);
    for (int i = 1; i <= n && i < static_cast<int>(s.size()); ++i) cp = (cp << 6) | (s[i] & 0x3F);
    return cp;
}

// The one or two Shift-JIS bytes are converted through SjisToUtf8 and the result is cached. An
// empty conversion gives 0, which is cached too and which GlyphFor treats as nothing to draw.
std::uint32_t CodepointOf(std::uint32_t sjis, const char* bytes, int len) {
    auto it = codepoints.find(sjis);
    if (it != codepoints.end()) return it->second;
    char buf[3] = {bytes[0], len > 1 ? bytes[1] : '\0', '\0'};
    std::uint32_t cp = DecodeUtf8(SjisToUtf8(buf));
    codepoints[sjis] = cp;
    return cp;
}

const Glyph* GlyphFor(std::uint32_t cp, int size, bool bold) {
    auto key = std::make_tuple(cp, size, bold);
    auto it = glyphs.find(key);
    if (it != glyphs.end()) return it->second.mask.empty() ? nullptr : &it->second;
    Glyph& g = glyphs[key];
    TTF_Font* f = FontFor(size, bold);
    if (f == nullptr || cp == 0 || !TTF_GlyphIsProvided32(f, cp)) return nullptr;
    // Solid rendering: an 8-bit surface, index 0 the background, no anti-aliasing.
    SDL_Surface* s = TTF_RenderGlyph32_Solid(f, cp, SDL_Color {255, 255, 255, 255});
    if (s == nullptr) return nullptr;
    // Only 8-bit surfaces are read; any other format leaves the mask empty, so the glyph is cached
    // as undrawable.
    if (s->format->BytesPerPixel == 1 && SDL_LockSurface(s) == 0) {
        g.w = s->w;
        g.h = s->h;
        g.mask.resize(static_cast<std::size_t>(g.w) * g.h);
        for (int y = 0; y < g.h; ++y) {
            // Surface rows are pitch bytes apart, which can exceed the width; the mask packs rows
            // exactly w bytes wide.
            const auto* row = static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch;
            for (int x = 0; x < g.w; ++x) g.mask[static_cast<std::size_t>(y) * g.w + x] = row[x] != 0 ? 1 : 0;
        }
        SDL_UnlockSurface(s);
    }
    SDL_FreeSurface(s);
    return g.mask.empty() ? nullptr : &g;
}

// Walks a Shift-JIS text one character at a time: (code, bytes, length).
template <typename F>
void ForEachChar(const char* text, F&& fn) {
    // A two-byte character's code is lead << 8 | trail, so 0x82 0xA0 gives 0x82A0. A lead byte
    // just before the terminator is passed on as a one-byte character, so the walk never steps
    // past the end.
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0) {
        if (IsSjisLeadByte(*p) && p[1] != 0) {
            fn((std::uint32_t {p[0]} << 8) | p[1], reinterpret_cast<const char*>(p), 2);
            p += 2;
        } else {
            fn(std::uint32_t {p[0]}, reinterpret_cast<const char*>(p), 1);
            ++p;
        }
    }
}

}  // namespace

std::string SjisToUtf8(const char* sjis) {
    std::string out;
    if (sjis == nullptr) return out;
    // If CP932 cannot be opened, the input bytes are returned unconverted.
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return sjis;
    std::string in = sjis;
    char* inp = in.data();
    std::size_t inLeft = in.size();
    char buf[256];
    while (inLeft > 0) {
        char* outp = buf;
        std::size_t outLeft = sizeof(buf);
        std::size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
        out.append(buf, static_cast<std::size_t>(outp - buf));
        // E2BIG only means the 256-byte buffer filled; its output is already appended and the loop
        // continues. Other errors skip a single byte and retry from the next one.
        if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // An invalid or cut-off character is dropped; the rest still shows.
            ++inp;
            --inLeft;
        }
    }
    iconv_close(cd);
    return out;
}

bool TextInit() {
    if (!ttfStarted && TTF_Init() == 0) ttfStarted = true;
    // Always reports success, even when TTF_Init fails.
    return true;  // without the font, text simply draws nothing
}

// Glyphs and fonts are released so that a later TextInit starts afresh; the code point cache is
// kept, as it depends only on the conversion.
void TextShutdown() {
    glyphs.clear();
    for (auto& [key, f] : fonts)
        if (f != nullptr) TTF_CloseFont(f);
    fonts.clear();
    if (ttfStarted) TTF_Quit();
    ttfStarted = false;
}

void DrawTextRun(int x, int y, unsigned int colour, const char* sjis) {
    const DrawState& d = Draw();
    int size = d.textSize;
    bool bold = d.textThickness >= kBoldThickness;
    BlendSpec b = CurrentBlend(false);
    int penX = x;
    ForEachChar(sjis, [&](std::uint32_t code, const char* bytes, int len) {
        // Two-byte characters advance the full size and one-byte ones half: at size 16, "A" moves
        // the pen 8 and a two-byte character 16. GetTextWidth uses the same rule, so measured and
        // drawn widths agree.
        int advance = len == 2 ? size : size / 2;
        if (code != ' ') {
            const Glyph* g = GlyphFor(CodepointOf(code, bytes, len), size, bold);
            // A character with no glyph draws nothing but still advances the pen.
            if (g != nullptr) BlitMask(g->mask.data(), g->w, g->h, penX, y, colour, b);
        }
        penX += advance;
    });
}

}  // namespace vmplat

using namespace vmplat;

int SetTextSize(int size) {
    Draw().textSize = std::clamp(size, 1, 256);
    return 0;
}

int SetTextThickness(int thickness) {
    // Values from kBoldThickness up select the bold face.
    Draw().textThickness = std::clamp(thickness, 0, 9);
    return 0;
}

int DrawTextFormat(int x, int y, unsigned int colour, const char* format, ...) {
    if (format == nullptr) return -1;
    va_list ap;
    va_start(ap, format);
    va_list ap2;
    // The copy is needed because the measuring pass consumes ap.
    va_copy(ap2, ap);
    int n = std::vsnprintf(nullptr, 0, format, ap);
    va_end(ap);
    std::string text;
    // A negative result (encoding error) or zero leaves the text empty. The buffer takes one extra
    // byte for vsnprintf's terminator, which the final resize then drops.
    if (n > 0) {
        text.resize(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(text.data(), text.size(), format, ap2);
        text.resize(static_cast<std::size_t>(n));
    }
    va_end(ap2);
    // The entry is logged before the initialised check, so calls made before the kit is up are
    // still logged while returning -1.
    if (DrawLogOn()) {
        DrawLogEntry e;
        e.op = "DrawTextFormat";
        e.path = text;
        e.x = x;
        e.y = y;
        e.w = GetTextWidth(text.c_str());
        e.h = Draw().textSize;
        e.colour = colour;
        e.blendMode = Draw().blendMode;
        e.blendParam = Draw().blendParam;
        LogEntry(std::move(e));
    }
    if (!Kit().initialised) return -1;
    DrawTextRun(x, y, colour, text.c_str());
    return 0;
}

int GetTextWidth(const char* textSjis) {
    if (textSjis == nullptr) return 0;
    int size = Draw().textSize;
    int width = 0;
    ForEachChar(textSjis, [&](std::uint32_t, const char*, int len) { width += len == 2 ? size : size / 2; });
    return width;
}
