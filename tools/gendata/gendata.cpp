#include "gendata.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

#include "stages.h"
#include "writers.h"

namespace gendata {

namespace {

constexpr int COLOUR_FLOOR = 40;  // no channel darker than this anywhere
constexpr int SAMPLE_RATE = 22050;

std::uint32_t Fnv1a(const std::string& text) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : text) h = (h ^ c) * 16777619u;
    return h;
}

struct Palette {
    Rgba fill, grid10, grid20, edge, ink, plate;
};

struct Rect {
    int x, y, w, h;
};

bool Intersects(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool MeetsBand(const PictureSpec& spec, const Rect& r) {
    for (const CellBand& b : spec.cells)
        if (Intersects(r, {b.x, b.y, b.width, b.height})) return true;
    return false;
}

// Labels every 100-pixel block outside the cell bands with its corner, so
// that a screenshot of any region tells where in the picture it came from.
void DrawCoordinates(Canvas& c, const PictureSpec& spec, const Palette& p) {
    for (int y = 0; y + LABEL_HEIGHT < c.height; y += 100)
        for (int x = 0; x < c.width; x += 100) {
            if (x == 0 && y == 0) continue;  // the name goes there
            std::string text = std::to_string(x) + "," + std::to_string(y);
            Rect r{x + 2, y + 2, LabelWidth(text, 1), LABEL_HEIGHT};
            if (r.x + r.w <= c.width && !MeetsBand(spec, r)) DrawLabel(c, r.x, r.y, text, 1, p.ink, p.plate);
        }
}

void DrawDigitCell(Canvas& c, int x, int y, int w, int h, int digit, const Palette& p) {
    c.FillRect(x, y, w, h, p.plate);
    bool outline = w >= 9 && h >= 11;
    if (outline) c.FrameRect(x, y, w, h, p.edge);
    // The glyph alone, centred; DrawLabel's plate would not fit small cells.
    Canvas glyph(LabelWidth("0", 1), LABEL_HEIGHT, p.plate);
    DrawLabel(glyph, 0, 0, std::to_string(digit), 1, p.ink, p.plate);
    int gx = x + (w - 5) / 2, gy = y + (h - 7) / 2;
    for (int yy = 0; yy < 7; ++yy)
        for (int xx = 0; xx < 5; ++xx)
            if (gx + xx < x + w && gy + yy < y + h) c.Set(gx + xx, gy + yy, glyph.Get(1 + xx, 1 + yy));
}

void DrawBand(Canvas& c, const CellBand& band, const Palette& p) {
    int cols = band.width / band.cellWidth, rows = band.height / band.cellHeight;
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < cols; ++col) {
            int x = band.x + col * band.cellWidth, y = band.y + row * band.cellHeight;
            int w = band.cellWidth, h = band.cellHeight;
            if (band.digits) {
                DrawDigitCell(c, x, y, w, h, col % 10, p);
                continue;
            }
            c.FrameRect(x, y, w, h, p.edge);
            int barH = h >= 20 ? 2 : 1;
            int barLen = cols > 1 ? (w - 2) * (col + 1) / cols : w - 2;
            c.FillRect(x + 1, y + h - 1 - barH, barLen, barH, p.edge);
            std::string index = std::to_string(row * cols + col);
            int scale = (w >= 80 && h >= 40) ? 2 : 1;
            int lw = LabelWidth(index, scale);
            if (lw + 2 <= w && LABEL_HEIGHT * scale + 2 + barH <= h)
                DrawLabel(c, x + w - lw - 1, y + 1, index, scale, p.ink, p.plate);
        }
}

// The file name goes at the top left, else at the bottom left, wherever no
// cells lie; else inside the first cell when it has room beside its index.
void DrawName(Canvas& c, const PictureSpec& spec, const Palette& p) {
    int w = LabelWidth(spec.path, 1);
    if (w + 4 > c.width || LABEL_HEIGHT + 4 > c.height) return;
    for (Rect r : {Rect{2, 2, w, LABEL_HEIGHT}, Rect{2, c.height - LABEL_HEIGHT - 2, w, LABEL_HEIGHT}})
        if (!MeetsBand(spec, r)) {
            DrawLabel(c, r.x, r.y, spec.path, 1, p.ink, p.plate);
            return;
        }
    const CellBand& first = spec.cells.front();
    if (!first.digits && w + 24 <= first.cellWidth && LABEL_HEIGHT + 4 <= first.cellHeight)
        DrawLabel(c, first.x + 2, first.y + 2, spec.path, 1, p.ink, p.plate);
}

std::vector<std::int16_t> Synthesize(const SoundSpec& s) {
    int count = int(s.seconds * SAMPLE_RATE);
    std::vector<std::int16_t> out(std::size_t(count), 0);
    std::uint32_t noise = 0x12345u + std::uint32_t(s.number) * 7919u;
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < count; ++i) {
        double t = double(i) / SAMPLE_RATE;
        double v;
        if (s.music) {
            // A four-note arpeggio on a base that differs per track, one
            // note per quarter second; the loop restarts on a whole bar.
            static const double steps[4] = {1.0, 1.25, 1.5, 2.0};
            double base = 110.0 * std::pow(2.0, (s.number % 12) / 12.0);
            double f = base * steps[int(t * 4) % 4];
            double phase = std::fmod(t * 4, 1.0);
            v = 0.3 * std::sin(2 * pi * f * t) * (1.0 - 0.6 * phase);
        } else if (s.number % 4 == 0) {
            // Noise bursts for every fourth sound.
            noise = noise * 1664525u + 1013904223u;
            v = 0.4 * (double(noise >> 16) / 32768.0 - 1.0);
        } else {
            // A tone gliding from its own pitch.
            double f = 220.0 + 45.0 * s.number;
            double glide = (s.number % 2 ? 1.0 : -0.4) * t / s.seconds;
            v = 0.45 * std::sin(2 * pi * f * (1.0 + glide * 0.5) * t);
        }
        // Short fades at both ends keep the clicks out.
        double fade = std::min({1.0, t / 0.005, (s.seconds - t) / 0.01});
        out[std::size_t(i)] = std::int16_t(std::lround(v * fade * 32767));
    }
    return out;
}

}  // namespace

Canvas PaintPicture(const PictureSpec& spec) {
    int hue = int(Fnv1a(spec.path) % 360);
    Palette p{
        HsvColour(hue, 0.6, 0.45, COLOUR_FLOOR),       // fill
        HsvColour(hue, 0.5, 0.65, COLOUR_FLOOR),       // 10-px grid
        HsvColour(hue, 0.35, 0.9, COLOUR_FLOOR),       // 20-px grid
        HsvColour(hue + 180, 0.4, 1.0, COLOUR_FLOOR),  // cell edges and bars
        HsvColour(0, 0.0, 0.97, COLOUR_FLOOR),         // text
        HsvColour(hue, 0.7, 0.25, COLOUR_FLOOR),       // text plates
    };
    Canvas c(spec.width, spec.height, p.fill);
    // Every 10-pixel block gets one of three shades by a hash of its place,
    // so that two regions of one picture, such as the frames of an
    // animation laid side by side, never look alike.
    const Rgba shades[3] = {p.fill, HsvColour(hue, 0.6, 0.52, COLOUR_FLOOR),
                            HsvColour(hue, 0.6, 0.38, COLOUR_FLOOR)};
    for (int by = 0; by * 10 < c.height; ++by)
        for (int bx = 0; bx * 10 < c.width; ++bx) {
            std::uint32_t h = (std::uint32_t(bx) * 73856093u) ^ (std::uint32_t(by) * 19349663u);
            h = (h ^ (h >> 13)) * 0x5bd1e995u;
            c.FillRect(bx * 10, by * 10, 10, 10, shades[(h >> 16) % 3]);
        }
    for (int x = 0; x < c.width; x += 10) c.FillRect(x, 0, 1, c.height, x % 20 ? p.grid10 : p.grid20);
    for (int y = 0; y < c.height; y += 10) c.FillRect(0, y, c.width, 1, y % 20 ? p.grid10 : p.grid20);
    for (const CellBand& band : spec.cells) DrawBand(c, band, p);
    DrawCoordinates(c, spec, p);
    DrawName(c, spec, p);
    return c;
}

bool WritePlaceholderSet(const std::string& dir) {
    namespace fs = std::filesystem;
    // Each file of the set with the step that writes it to a full path.
    struct Output {
        std::string path;
        std::function<bool(const std::string&)> write;
    };
    std::vector<Output> outputs;
    for (const PictureSpec& spec : Pictures())
        outputs.push_back({spec.path, [spec](const std::string& path) {
                               Canvas c = PaintPicture(spec);
                               return spec.format == PictureFormat::Png ? WritePng(path, c) : WriteJpeg(path, c);
                           }});
    for (const SoundSpec& spec : Sounds())
        outputs.push_back({spec.path, [spec](const std::string& path) {
                               std::vector<std::int16_t> samples = Synthesize(spec);
                               return spec.oggVorbis ? WriteOggVorbis(path, samples, SAMPLE_RATE)
                                                                       : WriteWav(path, samples, SAMPLE_RATE);
                           }});
    for (const StageEntry& stage : Stages())
        outputs.push_back({stage.path, [bytes = stage.bytes](const std::string& path) {
                               return WriteBytes(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
                           }});

    std::error_code ec;
    // The game never creates the user-stage directory itself.
    fs::create_directories(fs::path(dir) / "stage", ec);
    for (const Output& out : outputs) {
        if (ec) break;
        fs::path path = fs::path(dir) / out.path;
        fs::create_directories(path.parent_path(), ec);
        if (!ec && !out.write(path.string())) return false;
    }
    if (ec) {
        std::fprintf(stderr, "gendata: cannot create a directory under %s: %s\n", dir.c_str(),
                     ec.message().c_str());
        return false;
    }
    return true;
}

}  // namespace gendata
