// Every picture, sound and music file the game opens, with the least size
// and the cell layout its readers assume.
#pragma once

#include <string>
#include <vector>

namespace gendata {

enum class PictureFormat { Png, Jpeg };

struct PictureSpec {
    std::string path;
    int width, height;
    PictureFormat format;
    // Sprite-sheet cells (0: the picture is not cut into cells). Cells are
    // outlined and numbered so that animation frames differ visibly.
    int cellWidth = 0, cellHeight = 0;
};

struct SoundSpec {
    std::string path;
    int number;         // drives the pitch and timbre, so that sounds differ
    double seconds;
    bool music;
    bool oggVorbis;     // Ogg Vorbis content under a .wav name
};

// The 24 tile names of a world's tile set, in tile-set order.
const std::vector<std::string>& TileNames();

std::vector<PictureSpec> Pictures();
std::vector<SoundSpec> Sounds();

}  // namespace gendata
