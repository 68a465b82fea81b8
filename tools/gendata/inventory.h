// Every picture, sound and music file the game opens, with the least size
// and the cell layout its readers assume.
#pragma once

#include <string>
#include <vector>

namespace gendata {

enum class PictureFormat { Png, Jpeg };

// A rectangle of a picture cut into equal cells: sprite frames, text strips
// or digits. Cells are outlined and numbered, and a bar whose length follows
// the column makes animation frames differ visibly. Digit cells show the
// digit of their column instead, so numbers drawn from them read right.
struct CellBand {
    int x, y, width, height;
    int cellWidth, cellHeight;
    bool digits = false;
};

struct PictureSpec {
    std::string path;
    int width, height;
    PictureFormat format;
    std::vector<CellBand> cells;  // empty: a plain picture
};

struct SoundSpec {
    std::string path;
    int number;         // drives the pitch and timbre, so that sounds differ
    double seconds;
    bool music;
    bool oggVorbis;     // Ogg Vorbis content under a .wav name
};

std::vector<PictureSpec> Pictures();
std::vector<SoundSpec> Sounds();

}  // namespace gendata
