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
// A tone of the given length as Ogg Vorbis; false when the encoder fails.
bool WriteToneOgg(const std::string& path, int rate, int channels, int milliseconds);

// Interleaved frames, channel c a sine of freqs[c] Hz (0: silence) at amplitude amp.
std::vector<float> SineFrames(int rate, const std::vector<double>& freqs, int milliseconds, float amp = 0.25f);
// One Ogg Vorbis logical stream of the interleaved frames with the given serial
// number (links of a chained stream need different ones). pagePackets > 0
// closes a page after every that many audio packets (a large number: all
// audio on one page); 0 pages as the Ogg library does. Empty when the
// encoder fails.
std::vector<unsigned char> VorbisBytes(int rate, int channels, const std::vector<float>& frames, int serial,
                                       int pagePackets = 0);
// The whole pages of Ogg bytes, in order.
struct OggPageInfo {
    std::uint32_t serial = 0;
    std::int64_t granule = 0;
    bool eos = false;
};
std::vector<OggPageInfo> OggPages(const std::vector<unsigned char>& bytes);

// A WAV file from its format chunk's fields and raw sample bytes. format
// 0xFFFE writes the extensible header with subFormat as its sub-format code.
struct WavHeader {
    int format = 1;
    int channels = 1;
    int rate = 44100;
    int bits = 16;
    int blockAlign = 2;
    int subFormat = 0;
};
std::vector<unsigned char> WavFileBytes(const WavHeader& h, const std::vector<unsigned char>& data);

// Frames (17 ms each) presented until the music stops; -1 when it still
// plays after limit frames.
int FramesUntilMusicStops(int limit);

}  // namespace fixtures
