// Shared state and helpers of the platform layer's translation units. Not
// part of the interface: only platform/*.cpp include this.
#pragma once

#include "platform/headless.h"
#include "platform/platform.h"

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vmplat {

constexpr int kScreenW = 800;
constexpr int kScreenH = 600;
constexpr int kMixRate = 44100;

// A decoded picture. The two variants the transparent flag picks are made
// on first use.
struct Image {
    int w = 0, h = 0;
    std::vector<std::uint32_t> argb;  // ARGB8888, alpha as decoded (255 when none)
    bool hasAlpha = false;            // alpha channel or tRNS in the file
    bool keyedOpaque = true;          // no pixel is see-through under the transparency rule
    std::vector<std::uint32_t> variant[2];  // [0] as stored (opaque), [1] transparency rule
    std::string path;
};

// Decodes PNG or JPEG (by content) to ARGB. False on any decoding error.
bool DecodePicture(const std::vector<unsigned char>& bytes, Image& out);
// Writes ARGB8888 pixels (alpha ignored, written opaque) as a PNG file.
bool WritePng(const char* path, const std::uint32_t* argb, int w, int h, int pitchPixels);

// File-layer lifecycle (files.cpp).
void FilesInit();
void FilesTerm();
void FilesReset();

// Reads a whole file through the installed file table; false when it cannot.
bool ReadWholeFile(const char* path, std::vector<unsigned char>& out);

// Shift-JIS -> UTF-8 through iconv (CP932).
std::string SjisToUtf8(const char* sjis);

// The file whose lock keeps a second copy of the game with this caption from
// starting for the same user: in the user's runtime folder
// (XDG_RUNTIME_DIR) when only they can write there, otherwise a name in /tmp
// that carries their user id.
std::string InstanceLockPath(const std::string& title);

// Kit-wide state owned by kit.cpp.
struct KitState {
    bool initialised = false;
    bool windowed = false;
    bool closed = false;
    bool headless = false;
    HeadlessOptions options;
    std::string titleUtf8 = "Vellamore";
    int kitLog = 1;

    SDL_Window* window = nullptr;      // real mode only
    SDL_Renderer* renderer = nullptr;  // presents the back buffer
    SDL_Texture* screen = nullptr;

    int virtualClock = 0;
    int presentCount = 0;

    int padSnapshot = 0;
    bool escapeSnapshot = false;
    int headlessPad = 0;
    bool headlessEscape = false;
};
KitState& Kit();

// Blend state shared by every drawing operation.
struct DrawState {
    int blendMode = 0;
    int blendParam = 255;
    int tintR = 255, tintG = 255, tintB = 255;
    int textSize = 16;
    int textThickness = 2;
};
DrawState& Draw();

// Draw log helpers (no-ops unless headless logging is on).
bool DrawLogOn();
void LogEntry(DrawLogEntry e);

// Gain for a 0..255 volume: 1000*log10(v/255) hundredths of a dB, at least -100 dB; 0 is silent.
float VolumeToGain(int volume);

// Subsystem lifecycles driven by InitKit / EndKit / the reset.
bool GraphicsInit();
void GraphicsShutdown();  // frees the pictures
bool TextInit();
void TextShutdown();
bool AudioInit(bool withDevice);
void AudioShutdown();
// Advances the mixer without a device (headless clock or a missing device).
void AudioAdvanceMilliseconds(int ms);
// What the device's callback hands the device: every playing voice and the
// music mixed into frames stereo frames, clamped to -1..1.
void AudioMixOutput(float* out, int frames);
// Keeps the music stream's buffer filled; called from the main thread.
void AudioPump();
void AudioPauseDevice(bool paused);
// Decodes a whole sound or music file (found by its content) to stereo frames
// at the mixer's rate, as a loaded sound keeps them; false when it cannot be
// played. Main thread, kit started.
bool DecodeSoundFile(const char* path, std::vector<float>& pcm);
// While sink is set, the frames mixed without a device are appended to it,
// as the device would have been given them (before clipping); nullptr stops.
void AudioCapture(std::vector<float>* sink);
bool AudioHasDevice();

// ---- the back buffer (raster.cpp) ----------------------------------------------------
struct BlendSpec {
    int mode = 0;   // 0 opaque, 1 alpha, 2 additive
    int param = 255;
    int tintR = 255, tintG = 255, tintB = 255;
};
BlendSpec CurrentBlend(bool withTint);

// 800x600 ARGB8888, row-major; alpha is kept at 255.
std::vector<std::uint32_t>& BackBuffer();
// Headless present: the back buffer becomes the shown frame and keeps its
// pixels for further drawing.
void KeepShownFrame();
const std::vector<std::uint32_t>& ShownPixels();
void ResetBackBuffer();
// Lets the tests hold the row kernels to the baseline width (on by default:
// the widest the processor has).
void SetWideKernels(bool allowed);
// The row kernels, and a row put through a given one, so the tests can hold
// each vector kernel to the pixel-by-pixel one.
enum class RowKernel { Scalar, Sse2, Avx2, Avx512 };
std::vector<RowKernel> AvailableRowKernels();  // those this processor runs, narrowest first
void PutRowWith(RowKernel k, std::uint32_t* d, const std::uint32_t* s, int n, const BlendSpec& b,
                bool opaqueSource);
void ClearBackBuffer();
// Copies a source rectangle (clipped to the picture, then to the screen).
void BlitPixels(const std::uint32_t* src, int srcPitch, int srcW, int srcH, int sx, int sy, int w, int h, int dx,
                int dy, bool mirror, bool opaqueSource, const BlendSpec& b);
// BlitPixels for a source that outlives the queue (a loaded picture's
// pixels): the draw may wait until something reads or draws straight into
// the back buffer, and comes out the same as drawn at once.
void QueueBlit(const std::uint32_t* src, int srcPitch, int srcW, int srcH, int sx, int sy, int w, int h, int dx,
               int dy, bool mirror, bool opaqueSource, const BlendSpec& b);
// Draws the queued picture draws; due before any queued source is freed.
void FlushPendingDraws();
void FillRectangle(int x, int y, int w, int h, std::uint32_t colour, const BlendSpec& b);
void PlotPixel(int x, int y, std::uint32_t colour, const BlendSpec& b);
// A one-colour mask (nonzero = drawn), such as a glyph.
void BlitMask(const std::uint8_t* mask, int w, int h, int dx, int dy, std::uint32_t colour, const BlendSpec& b);
// Centred at (cx, cy), scaled, turned clockwise by angle radians, nearest sampling.
void BlitTransformed(const std::uint32_t* src, int srcW, int srcH, double cx, double cy, double scale,
                     double angle, bool mirror, bool opaqueSource, const BlendSpec& b);

// Draws a Shift-JIS text run; used by DrawTextFormat.
void DrawTextRun(int x, int y, unsigned int colour, const char* sjis);

}  // namespace vmplat
