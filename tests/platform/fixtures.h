// Small generated pictures, sounds and a headless kit for the platform tests.
#pragma once

#include "platform/headless.h"
#include "platform/platform.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fixtures {

// A fresh directory removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
};

// The kit started headless; ended and reset when the object goes.
class HeadlessKit {
public:
    explicit HeadlessKit(HeadlessOptions options = {});
    ~HeadlessKit();
    HeadlessKit(const HeadlessKit&) = delete;
    HeadlessKit& operator=(const HeadlessKit&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_ = false;
};

// Registers an archive layer for the scope of a test, then takes it away.
class ScopedArchiveLayer {
public:
    explicit ScopedArchiveLayer(const ArchiveLayer* layer) { RegisterArchiveLayer(layer); }
    ~ScopedArchiveLayer() {
        RegisterArchiveLayer(nullptr);
        InstallFileFunctions();
    }
    ScopedArchiveLayer(const ScopedArchiveLayer&) = delete;
    ScopedArchiveLayer& operator=(const ScopedArchiveLayer&) = delete;
};

void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes);
std::vector<unsigned char> ReadBytes(const std::string& path);

// Pixels are 0xRRGGBBAA, row-major.
enum class PngKind { Rgb, Rgba, Rgb16, Grey8, Grey2, GreyAlpha, Palette, PaletteTrns };
// Writes a PNG of the given kind from the pixels (alpha is only written by
// kinds that carry it; palette kinds build their palette from the colours).
void WritePng(const std::string& path, int w, int h, const std::vector<std::uint32_t>& rgba, PngKind kind,
              bool interlaced = false);
// Colour (3 components) or grey (1) JPEG at high quality.
void WriteJpeg(const std::string& path, int w, int h, const std::vector<std::uint32_t>& rgba, int components);

// 16-bit or 8-bit PCM WAV bytes; samples interleaved, in 16-bit range.
std::vector<unsigned char> WavBytes(int rate, int channels, int bits, const std::vector<std::int16_t>& samples);
// A tone of the given length as WAV.
void WriteToneWav(const std::string& path, int rate, int channels, int bits, int milliseconds);
// A tone of the given length as Ogg Vorbis; false when the encoder is not built in.
bool WriteToneOgg(const std::string& path, int rate, int channels, int milliseconds);

}  // namespace fixtures
