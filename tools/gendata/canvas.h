// An RGBA picture in memory and the few drawing operations the placeholder
// pictures need.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gendata {

struct Rgba {
    std::uint8_t r, g, b, a;
};

struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // RGBA, row after row

    Canvas(int w, int h, Rgba fill);
    void Set(int x, int y, Rgba c);  // ignores points outside
    Rgba Get(int x, int y) const;
    void FillRect(int x, int y, int w, int h, Rgba c);
    void FrameRect(int x, int y, int w, int h, Rgba c);  // 1-pixel outline
};

// Width in pixels of a text drawn at the given scale by DrawLabel.
int LabelWidth(const std::string& text, int scale);
constexpr int LABEL_HEIGHT = 9;  // glyph height 7 plus a 1-pixel border, at scale 1

// Draws text in the built-in 5x7 font (upper-case letters, digits and a few
// signs; lower case is drawn upper case) on a plate of the given colour.
void DrawLabel(Canvas& canvas, int x, int y, const std::string& text, int scale, Rgba ink,
               Rgba plate);

// A colour of the given hue (0..359), saturation and value (0..1), with every
// channel at least `floor` so that no picture holds pure black and JPEG
// ringing stays clear of it.
Rgba HsvColour(int hue, double saturation, double value, int floor);

}  // namespace gendata
