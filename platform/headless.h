// Headless mode for tests, benchmarks and the replay tool. Configured by the
// harness before InitKit; the game itself never calls anything here.
//
// In headless mode there is no window and no audio device: drawing goes to
// the same 800x600 back buffer and row kernels as in the window (only the
// copy to a window texture is left out), the millisecond clock is
// virtual (it starts at a fixed value and only PresentScreen and
// WaitMilliseconds move it), pad bits, Escape and the window close come from
// the harness, and the audio mixer is advanced by the virtual clock. Two runs
// with the same inputs give identical pixels and timings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct HeadlessOptions {
    int startMilliseconds = 100000;  // the virtual clock's first value
    int frameMilliseconds = 17;      // how far PresentScreen moves the clock
    bool logDraws = false;           // keep a log of draw and sound calls
    std::uint32_t randomSeed = 5489; // MT19937 seed used by InitKit
};

// Switch the platform to headless mode (call before InitKit).
void HeadlessEnable(const HeadlessOptions& options);
bool HeadlessActive();

// Scripted input, read by GetPadKeyBits / IsKeyPressed from the next frame on.
void HeadlessSetPadBits(int bits);
void HeadlessSetEscape(bool held);
void HeadlessRequestClose();  // ProcessMessage reports the window closed

// The last presented frame (or the back buffer when nothing was presented).
bool HeadlessSaveScreenshot(const char* pngPath);
// RGBA of one pixel of the last presented frame.
std::uint32_t HeadlessPixel(int x, int y);  // 0xRRGGBBAA
int HeadlessPresentCount();

// The draw and sound log (when logDraws is on). Draw entries fill the fields
// below as named (rectangles, lines and circles: x, y, w, h, colour, and the
// filled flag or line thickness in `transparent`; circles put the radius in w
// and h). Sound entries ("PlaySoundHandle", "SetSoundHandleVolume",
// "PlayMusicFile", "SetMusicVolume", "StopMusicFile") put the file in `path`,
// the play mode or volume in x, and the handle (or PlayMusicFile's result) in y.
struct DrawLogEntry {
    std::string op;        // "DrawImage", "DrawImageRegion", "DrawRectangle", "DrawTextFormat",
                           // "PlaySoundHandle", "PlayMusicFile", "StopMusicFile", ...
    std::string path;      // the picture, sound or music path, or the text drawn
    int x = 0, y = 0, w = 0, h = 0;        // destination (w,h for regions/rectangles)
    int srcX = 0, srcY = 0;                // source position for regions
    int blendMode = 0, blendParam = 0;
    int tintR = 255, tintG = 255, tintB = 255;
    int transparent = 0, mirror = 0;
    unsigned int colour = 0;
    int frame = 0;                         // HeadlessPresentCount() when drawn
};
const std::vector<DrawLogEntry>& HeadlessDrawLog();
void HeadlessClearDrawLog();

// Reset every platform global so a test can start the kit again in the same
// process (ends the kit if it runs; handles number from 1 again). Headless mode
// and its options stay on, and a registered archive layer stays registered.
void HeadlessResetPlatform();
