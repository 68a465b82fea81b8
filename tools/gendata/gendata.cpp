#include "gendata.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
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

// Labels every 100-pixel block with its corner so that a screenshot of any
// region tells where in the picture it came from.
void DrawCoordinates(Canvas& c, Rgba ink, Rgba plate) {
    for (int y = 0; y + LABEL_HEIGHT < c.height; y += 100)
        for (int x = 0; x < c.width; x += 100) {
            if (x == 0 && y == 0) continue;  // the name goes there
            std::string text = std::to_string(x) + "," + std::to_string(y);
            if (x + 2 + LabelWidth(text, 1) <= c.width) DrawLabel(c, x + 2, y + 2, text, 1, ink, plate);
        }
}

// Outlines each cell, writes its index and a bar whose length follows the
// column, so that animation frames (laid out along rows) differ visibly.
void DrawCells(Canvas& c, int cellW, int cellH, Rgba edge, Rgba bar, Rgba ink, Rgba plate) {
    int cols = c.width / cellW, rows = c.height / cellH;
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < cols; ++col) {
            int x = col * cellW, y = row * cellH;
            c.FrameRect(x, y, cellW, cellH, edge);
            int barMax = cellW - 2;
            int barLen = cols > 1 ? barMax * (col + 1) / cols : barMax;
            int barH = cellH >= 20 ? 2 : 1;
            c.FillRect(x + 1, y + cellH - 1 - barH, barLen, barH, bar);
            std::string index = std::to_string(row * cols + col);
            int scale = (cellW >= 80 && cellH >= 40) ? 2 : 1;
            int w = LabelWidth(index, scale);
            if (w + 2 <= cellW && LABEL_HEIGHT * scale + 2 + barH <= cellH)
                DrawLabel(c, x + cellW - w - 1, y + 1, index, scale, ink, plate);
        }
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
    Rgba fill = HsvColour(hue, 0.6, 0.45, COLOUR_FLOOR);
    Rgba grid10 = HsvColour(hue, 0.5, 0.65, COLOUR_FLOOR);
    Rgba grid20 = HsvColour(hue, 0.35, 0.9, COLOUR_FLOOR);
    Rgba edge = HsvColour(hue + 180, 0.4, 1.0, COLOUR_FLOOR);
    Rgba ink = HsvColour(0, 0.0, 0.97, COLOUR_FLOOR);
    Rgba plate = HsvColour(hue, 0.7, 0.25, COLOUR_FLOOR);

    Canvas c(spec.width, spec.height, fill);
    for (int x = 0; x < c.width; x += 10) c.FillRect(x, 0, 1, c.height, x % 20 ? grid10 : grid20);
    for (int y = 0; y < c.height; y += 10) c.FillRect(0, y, c.width, 1, y % 20 ? grid10 : grid20);
    if (spec.cellWidth > 0)
        DrawCells(c, spec.cellWidth, spec.cellHeight, edge, edge, ink, plate);
    else
        DrawCoordinates(c, ink, plate);
    if (LabelWidth(spec.path, 1) + 4 <= c.width && LABEL_HEIGHT + 4 <= c.height)
        DrawLabel(c, 2, 2, spec.path, 1, ink, plate);
    return c;
}

bool WritePlaceholderSet(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    auto prepare = [&](const std::string& rel) {
        fs::path p = fs::path(dir) / rel;
        fs::create_directories(p.parent_path(), ec);
        if (ec) std::fprintf(stderr, "gendata: cannot create %s\n", p.parent_path().c_str());
        return p.string();
    };
    fs::create_directories(fs::path(dir) / "stage", ec);
    if (ec) {
        std::fprintf(stderr, "gendata: cannot create %s/stage\n", dir.c_str());
        return false;
    }
    for (const PictureSpec& spec : Pictures()) {
        std::string path = prepare(spec.path);
        Canvas c = PaintPicture(spec);
        bool ok = spec.format == PictureFormat::Png ? WritePng(path, c) : WriteJpeg(path, c);
        if (!ok) return false;
    }
    for (const SoundSpec& spec : Sounds()) {
        std::string path = prepare(spec.path);
        std::vector<std::int16_t> samples = Synthesize(spec);
        bool ok = spec.oggVorbis && HaveOggVorbis() ? WriteOggVorbis(path, samples, SAMPLE_RATE)
                                                   : WriteWav(path, samples, SAMPLE_RATE);
        if (!ok) return false;
    }
    for (const StageEntry& stage : Stages()) {
        std::string path = prepare(stage.path);
        if (!WriteBytes(path, std::vector<std::uint8_t>(stage.bytes.begin(), stage.bytes.end())))
            return false;
    }
    return true;
}

}  // namespace gendata
