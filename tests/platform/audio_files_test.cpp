// Sound and music files as audio tools write them: chained Ogg Vorbis
// streams, tags after the last page, many-channel Vorbis, and the WAV
// encodings editors export.
#include "tests/platform/fixtures.h"

#include "platform/internal.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

using fixtures::HeadlessKit;
using fixtures::TempDir;
using fixtures::VorbisBytes;

namespace {

// The mixer's output rate. Decoded PCM and captured output are interleaved stereo at this rate, so
// frame indices convert to seconds through it.
constexpr double kRate = vmplat::kMixRate;
using Bytes = std::vector<unsigned char>;

// Appends b to a. Joining two complete Ogg streams this way makes a chained file.
Bytes Cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// An ID3v1 tag as tools append it to a finished file.
Bytes Id3v1Tag() {
    // 128 bytes, as an ID3v1 tag is: "TAG" followed by the title field, the rest zero.
    Bytes tag(128, 0);
    std::memcpy(tag.data(), "TAGA title", 10);
    return tag;
}

// Frequency of channel ch (0 left, 1 right) of stereo frames at the mixer's
// rate between t0 and t1 seconds, from its sign changes.
double Frequency(const std::vector<float>& st, int ch, double t0, double t1) {
    // Window ends as frame indices. A window that runs past the captured frames, or is empty,
    // returns −1.
    auto a = static_cast<std::size_t>(t0 * kRate), b = static_cast<std::size_t>(t1 * kRate);
    if (b > st.size() / 2 || a >= b) return -1;
    int changes = 0;
    for (std::size_t i = a + 1; i < b; ++i)
        if ((st[2 * i + ch] >= 0) != (st[2 * (i - 1) + ch] >= 0)) ++changes;
    // A sine crosses zero twice per cycle. For example, 120 sign changes over 0.2 s give 300 Hz.
    return changes / 2.0 / (t1 - t0);
}

double Rms(const std::vector<float>& st, int ch, double t0, double t1) {
    auto a = static_cast<std::size_t>(t0 * kRate), b = static_cast<std::size_t>(t1 * kRate);
    if (b > st.size() / 2 || a >= b) return -1;
    double sum = 0;
    for (std::size_t i = a; i < b; ++i) sum += double {st[2 * i + ch]} * st[2 * i + ch];
    // Root mean square over the window. A sine of amplitude 0.5 gives about 0.354; silence gives
    // 0.
    return std::sqrt(sum / static_cast<double>(b - a));
}

using fixtures::FramesUntilMusicStops;

// Each PresentScreen advances one mixer frame. Returns the 1-based frame on which the handle stops
// playing, or −1 if it is still playing after limit frames.
int FramesUntilSoundStops(int handle, int limit) {
    for (int f = 1; f <= limit; ++f) {
        PresentScreen();
        if (IsSoundHandlePlaying(handle) != 1) return f;
    }
    return -1;
}

// What the music mixes over the given number of 17 ms frames, from its start.
std::vector<float> CaptureMusic(const std::string& path, int mode, int frames) {
    std::vector<float> out;
    // Passing a vector starts collecting the mixed output and passing nullptr stops it. The music
    // is stopped afterwards so the next capture starts silent.
    vmplat::AudioCapture(&out);
    // If the music fails to start, no frames run and the result is empty.
    if (PlayMusicFile(path.c_str(), mode) == 0)
        for (int f = 0; f < frames; ++f) PresentScreen();
    vmplat::AudioCapture(nullptr);
    StopMusicFile();
    return out;
}

// The two ends of the 17 ms frame on which a sound of the given length stops.
int StopFrame(int milliseconds) { return (milliseconds + 16) / 17; }

// SetUp asserts that the headless kit came up. Each test writes its files into its own temporary
// folder.
class AudioFilesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(kit_.ok()); }
    // Writes the bytes and returns the full path. Loops reuse one name, so each case overwrites
    // the last.
    std::string Write(const std::string& name, const Bytes& bytes) {
        std::string path = dir_.Path(name);
        fixtures::WriteBytes(path, bytes);
        return path;
    }
    HeadlessKit kit_;
    TempDir dir_;
};

// Checks that both channels carry f1 over the first half second of each
// second and f2 over the second half.
void ExpectTwoTones(const std::vector<float>& st, double f1, double f2, int seconds, double len) {
    // The windows skip the first and last 5% of each half. For example, with len 1.5 the f1 window
    // is 0.075..0.675 s and the f2 window is 0.825..1.425 s. Both channels are checked, so a mono
    // link must reach left and right.
    for (int s = 0; s < seconds; ++s)
        for (int ch = 0; ch < 2; ++ch) {
            SCOPED_TRACE(testing::Message() << "second " << s << " channel " << ch);
            EXPECT_NEAR(Frequency(st, ch, s + 0.05 * len, s + 0.45 * len), f1, 4);
            EXPECT_NEAR(Frequency(st, ch, s + 0.55 * len, s + 0.95 * len), f2, 4);
        }
}

}  // namespace

TEST_F(AudioFilesTest, ChainedOggLinksPlayEachAtItsOwnRate) {
    // Stereo 300 Hz at 44.1 kHz, then mono 400 Hz at 22.05 kHz, half a second each.
    Bytes a = VorbisBytes(44100, 2, fixtures::SineFrames(44100, {300, 300}, 500), 1, 4);
    ASSERT_FALSE(a.empty()) << "the Vorbis encoder failed";
    // The second link differs from the first in both rate and channel count.
    Bytes b = VorbisBytes(22050, 1, fixtures::SineFrames(22050, {400}, 500), 2, 4);
    std::string path = Write("chain.ogg", Cat(a, b));

    std::vector<float> pcm;
    ASSERT_TRUE(vmplat::DecodeSoundFile(path.c_str(), pcm));
    // If the 22050 frames of the second link were read at 44.1 kHz they would last 0.25 s, and the
    // total would be 0.75 s.
    EXPECT_NEAR(pcm.size() / 2.0, kRate, 4);  // one second, not three quarters
    ExpectTwoTones(pcm, 300, 400, 1, 1.0);

    // The same file loaded as a sound must stop on frame StopFrame(1000) = 59, the same frame as
    // the music.
    int h = LoadSoundFile(path.c_str(), 1, -1);
    ASSERT_GT(h, 0);
    PlaySoundHandle(h, 1, 1);
    EXPECT_EQ(FramesUntilSoundStops(h, 200), StopFrame(1000));
    ASSERT_EQ(PlayMusicFile(path.c_str(), MUSIC_ONCE), 0);
    EXPECT_EQ(FramesUntilMusicStops(200), StopFrame(1000));

    // Looped: every round plays each link at its rate, the first again
    // after the second.
    std::vector<float> looped = CaptureMusic(path, MUSIC_LOOP, 180);  // 3.06 s
    // 180 frames × 17 ms give three full rounds, each checked for both tones.
    ExpectTwoTones(looped, 300, 400, 3, 1.0);
}

TEST_F(AudioFilesTest, ChainedOggWhoseFirstLinkIsOnePageKeepsIt) {
    Bytes a = VorbisBytes(44100, 2, fixtures::SineFrames(44100, {300, 300}, 750), 1, 1000);
    ASSERT_FALSE(a.empty()) << "the Vorbis encoder failed";
    // Identification page, comment and setup page, and all the audio on one.
    std::vector<fixtures::OggPageInfo> pages = fixtures::OggPages(a);
    // The first stream carries its identification, comment/setup and audio on exactly three pages,
    // with end-of-stream on the audio page.
    ASSERT_EQ(pages.size(), 3u);
    ASSERT_TRUE(pages.back().eos);
    Bytes b = VorbisBytes(22050, 1, fixtures::SineFrames(22050, {400}, 750), 2, 1000);
    std::string path = Write("chain.ogg", Cat(a, b));

    std::vector<float> pcm;
    ASSERT_TRUE(vmplat::DecodeSoundFile(path.c_str(), pcm));
    // 0.75 s of each link adds up to 1.5 s.
    EXPECT_NEAR(pcm.size() / 2.0, 1.5 * kRate, 4);
    ExpectTwoTones(pcm, 300, 400, 1, 1.5);
    ASSERT_EQ(PlayMusicFile(path.c_str(), MUSIC_ONCE), 0);
    // StopFrame(1500) = 1516 / 17 = 89.
    EXPECT_EQ(FramesUntilMusicStops(200), StopFrame(1500));
    std::vector<float> looped = CaptureMusic(path, MUSIC_LOOP, 180);
    ExpectTwoTones(looped, 300, 400, 1, 1.5);
    // 1.55..2.2 s falls inside the second round's first link, which spans 1.5..2.25 s.
    EXPECT_NEAR(Frequency(looped, 0, 1.55, 2.2), 300, 4);  // the second round starts with the first link
}

TEST_F(AudioFilesTest, OggWithATagAfterItsLastPagePlaysWhole) {
    Bytes one = VorbisBytes(44100, 2, fixtures::SineFrames(44100, {300, 300}, 300), 5);
    ASSERT_FALSE(one.empty()) << "the Vorbis encoder failed";
    Bytes other = VorbisBytes(22050, 1, fixtures::SineFrames(22050, {400}, 300), 6);
    struct Case {
        const char* name;
        Bytes bytes;
        int milliseconds;
    };
    // Trailing data after the last page: a tag after one stream, a tag after a chain, and three
    // stray bytes.
    const Case cases[] = {
        {"ID3v1 tag", Cat(one, Id3v1Tag()), 300},
        {"chain and ID3v1 tag", Cat(Cat(one, other), Id3v1Tag()), 600},
        {"a few stray bytes", Cat(one, Bytes {0, 0, 1}), 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = Write("tagged.ogg", c.bytes);
        std::vector<float> pcm;
        ASSERT_TRUE(vmplat::DecodeSoundFile(path.c_str(), pcm));
        // The trailing bytes must add no audio; the length matches the streams alone.
        EXPECT_NEAR(pcm.size() / 2.0, c.milliseconds * kRate / 1000, 4);
        EXPECT_NEAR(Frequency(pcm, 0, 0.02, 0.28), 300, 6);
        int h = LoadSoundFile(path.c_str(), 1, -1);
        ASSERT_GT(h, 0);
        ASSERT_EQ(PlayMusicFile(path.c_str(), MUSIC_ONCE), 0);
        EXPECT_EQ(FramesUntilMusicStops(200), StopFrame(c.milliseconds));
        ASSERT_EQ(PlayMusicFile(path.c_str(), MUSIC_LOOP), 0);
        // Looped, the music must not report stopping within 100 frames despite the trailing bytes.
        EXPECT_EQ(FramesUntilMusicStops(100), -1);
    }
}

TEST_F(AudioFilesTest, ManyChannelVorbisKeepsLeftAndRightInVorbisOrder) {
    enum Side { None, Left, Right, Both };
    // The side each channel is heard on, in the Vorbis channel order.
    struct Layout {
        int channels;
        std::vector<Side> sides;
    };
    // Expected side per channel in the Vorbis order. Centre channels reach both sides and LFE
    // reaches neither.
    const Layout layouts[] = {
        {3, {Left, Both, Right}},                                   // L C R
        {4, {Left, Right, Left, Right}},                            // FL FR RL RR
        {5, {Left, Both, Right, Left, Right}},                      // FL C FR RL RR
        {6, {Left, Both, Right, Left, Right, None}},                // ... LFE
        {7, {Left, Both, Right, Left, Right, Both, None}},          // FL C FR SL SR RC LFE
        {8, {Left, Both, Right, Left, Right, Left, Right, None}},   // FL C FR SL SR RL RR LFE
    };
    for (const Layout& l : layouts) {
        for (int on = 0; on < l.channels; ++on) {
            SCOPED_TRACE(testing::Message() << l.channels << " channels, tone on channel " << on);
            std::vector<double> freqs(static_cast<std::size_t>(l.channels), 0.0);
            freqs[static_cast<std::size_t>(on)] = 440;
            // A 440 Hz tone on one channel only, the others silent, 200 ms long.
            std::string path = Write("multi.ogg", VorbisBytes(44100, l.channels, fixtures::SineFrames(44100, freqs, 200), 9));
            std::vector<float> pcm;
            ASSERT_TRUE(vmplat::DecodeSoundFile(path.c_str(), pcm));
            EXPECT_NEAR(pcm.size() / 2.0, 0.2 * kRate, 4);
            double left = Rms(pcm, 0, 0.02, 0.18), right = Rms(pcm, 1, 0.02, 0.18);
            Side side = l.sides[static_cast<std::size_t>(on)];
            bool wantLeft = side == Left || side == Both, wantRight = side == Right || side == Both;
            // A heard tone must exceed 0.03 RMS. The unheard side must stay under 0.005, and a
            // centre tone must be balanced within 10%.
            EXPECT_EQ(left > 0.03, wantLeft) << left;
            EXPECT_EQ(right > 0.03, wantRight) << right;
            if (!wantLeft) {
                EXPECT_LT(left, 0.005);
            }
            if (!wantRight) {
                EXPECT_LT(right, 0.005);
            }
            if (side == Both) {
                EXPECT_NEAR(left, right, 0.1 * left);
            }
        }
    }
}

namespace {

// G.711 encoders, as telephony tools write A-law and mu-law.
unsigned char ALaw(std::int16_t pcm) {
    // A-law: the 13-bit magnitude pcm >> 3 falls into one of 8 segments. The code is segment << 4
    // plus a 4-bit step, XORed with 0xD5 for non-negative input or 0x55 for negative. For example,
    // pcm 0 gives 0xD5.
    static const int ends[8] = {0x1F, 0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF};
    int v = pcm >> 3, mask = 0xD5;
    if (v < 0) {
        mask = 0x55;
        // Negatives fold to −v − 1, so pcm −8 (v = −1) maps to magnitude 0.
        v = -v - 1;
    }
    int seg = 0;
    while (seg < 8 && v > ends[seg]) ++seg;
    // A magnitude above the top segment clips to the largest code.
    if (seg >= 8) return static_cast<unsigned char>(0x7F ^ mask);
    // Segments 0 and 1 share a step of 2 (v >> 1); higher segments shift by seg.
    int a = seg << 4 | (seg < 2 ? (v >> 1) & 0xF : (v >> seg) & 0xF);
    return static_cast<unsigned char>(a ^ mask);
}

unsigned char MuLaw(std::int16_t pcm) {
    static const int ends[8] = {0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF, 0x1FFF};
    // mu-law: the 14-bit magnitude pcm >> 2 is clipped to 8159 and biased by 33 (0x84 >> 2). The
    // result is inverted, and the sign bit is cleared for negatives. For example, pcm 0 gives v =
    // 33, segment 0, step 0, code 0xFF.
    int v = pcm >> 2, mask = 0xFF;
    if (v < 0) {
        v = -v;
        mask = 0x7F;
    }
    v = std::min(v, 8159) + (0x84 >> 2);
    int seg = 0;
    while (seg < 8 && v > ends[seg]) ++seg;
    if (seg >= 8) return static_cast<unsigned char>(0x7F ^ mask);
    int u = seg << 4 | ((v >> (seg + 1)) & 0xF);
    return static_cast<unsigned char>(u ^ mask);
}

enum class Enc { U8, S16, S24, S32, F32, F64, ALaw, MuLaw };

// Encodes interleaved float samples in a WAV byte layout. Integer forms are little-endian and
// scaled to each width's maximum, U8 is offset by 128, and A-law and mu-law start from the 16-bit
// value.
Bytes Encode(const std::vector<float>& s, Enc e) {
    Bytes out;
    // Writes the low byte first. Negative values come out in two's complement because the shift
    // works on the sign-extended int64.
    auto putInt = [&out](std::int64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    for (float x : s) {
        auto s16 = static_cast<std::int16_t>(std::lround(x * 32767.0));
        switch (e) {
            case Enc::U8: out.push_back(static_cast<unsigned char>(std::lround(x * 127.0) + 128)); break;
            case Enc::S16: putInt(s16, 2); break;
            case Enc::S24: putInt(std::lround(x * 8388607.0), 3); break;
            case Enc::S32: putInt(std::llround(x * 2147483647.0), 4); break;
            // Float samples are written bit for bit, unscaled.
            case Enc::F32: {
                std::uint32_t bits;
                std::memcpy(&bits, &x, 4);
                putInt(bits, 4);
                break;
            }
            case Enc::F64: {
                double d = x;
                std::uint64_t bits;
                std::memcpy(&bits, &d, 8);
                putInt(static_cast<std::int64_t>(bits), 8);
                break;
            }
            case Enc::ALaw: out.push_back(ALaw(s16)); break;
            case Enc::MuLaw: out.push_back(MuLaw(s16)); break;
        }
    }
    return out;
}

}  // namespace

TEST_F(AudioFilesTest, WavEncodingsOfAudioEditorsPlayAsTheyAre) {
    // Left 300 Hz, right 500 Hz at half scale, 200 ms at the mixer's rate, so
    // the frames come out as decoded.
    const std::vector<float> src = fixtures::SineFrames(44100, {300, 500}, 200, 0.5f);
    struct Case {
        const char* name;
        int format, bits, subFormat;
        Enc enc;
        double tolerance;
    };
    // Format tags: 1 integer PCM, 3 float, 6 A-law, 7 mu-law, 0xFFFE extensible with the real type
    // in subFormat. Each case's tolerance matches the quantisation step of its encoding.
    const Case cases[] = {
        {"24-bit", 1, 24, 0, Enc::S24, 1e-5},
        {"32-bit", 1, 32, 0, Enc::S32, 1e-6},
        {"32-bit float", 3, 32, 0, Enc::F32, 1e-7},
        {"64-bit float", 3, 64, 0, Enc::F64, 1e-7},
        {"A-law", 6, 8, 0, Enc::ALaw, 0.02},
        {"mu-law", 7, 8, 0, Enc::MuLaw, 0.02},
        {"extensible 8-bit", 0xFFFE, 8, 1, Enc::U8, 0.01},
        {"extensible 16-bit", 0xFFFE, 16, 1, Enc::S16, 1e-4},
        {"extensible 24-bit", 0xFFFE, 24, 1, Enc::S24, 1e-5},
        {"extensible 32-bit", 0xFFFE, 32, 1, Enc::S32, 1e-6},
        {"extensible float", 0xFFFE, 32, 3, Enc::F32, 1e-7},
        {"extensible A-law", 0xFFFE, 8, 6, Enc::ALaw, 0.02},
        {"extensible mu-law", 0xFFFE, 8, 7, Enc::MuLaw, 0.02},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixtures::WavHeader h;
        h.format = c.format;
        h.channels = 2;
        h.bits = c.bits;
        // Bytes per stereo frame; for example, 24 bits gives 6.
        h.blockAlign = 2 * c.bits / 8;
        h.subFormat = c.subFormat;
        std::string path = Write("enc.wav", fixtures::WavFileBytes(h, Encode(src, c.enc)));
        std::vector<float> pcm;
        ASSERT_TRUE(vmplat::DecodeSoundFile(path.c_str(), pcm));
        ASSERT_EQ(pcm.size(), src.size());
        double worst = 0;
        for (std::size_t i = 0; i < src.size(); ++i) worst = std::max(worst, std::fabs(double {pcm[i]} - src[i]));
        EXPECT_LE(worst, c.tolerance);
        int snd = LoadSoundFile(path.c_str(), 1, -1);
        ASSERT_GT(snd, 0);
        PlaySoundHandle(snd, 1, 1);
        // StopFrame(200) = 216 / 17 = 12, for the sound and for the music alike.
        EXPECT_EQ(FramesUntilSoundStops(snd, 100), StopFrame(200));
        ASSERT_EQ(PlayMusicFile(path.c_str(), MUSIC_ONCE), 0);
        EXPECT_EQ(FramesUntilMusicStops(100), StopFrame(200));
    }
}

TEST_F(AudioFilesTest, WavOfAnUnknownOrInconsistentEncodingIsRefused) {
    Bytes data = Encode(fixtures::SineFrames(44100, {300}, 100, 0.5f), Enc::S16);
    struct Case {
        const char* name;
        fixtures::WavHeader h;
    };
    auto header = [](int format, int bits, int blockAlign, int sub) {
        fixtures::WavHeader h;
        h.format = format;
        h.bits = bits;
        h.blockAlign = blockAlign;
        h.subFormat = sub;
        return h;
    };
    // The second case declares 24-bit samples with a 2-byte frame; the third declares float with
    // 16 bits.
    const Case cases[] = {
        {"extensible of an unknown sub-format", header(0xFFFE, 16, 2, 0x1234)},
        {"extensible whose frame is not its samples", header(0xFFFE, 24, 2, 1)},
        {"float of 16 bits", header(3, 16, 2, 0)},
        {"unknown format code", header(0x1234, 16, 2, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = Write("bad.wav", fixtures::WavFileBytes(c.h, data));
        std::vector<float> pcm;
        // Every entry point must refuse: decoding returns false, and loading and playing return
        // −1.
        EXPECT_FALSE(vmplat::DecodeSoundFile(path.c_str(), pcm));
        EXPECT_EQ(LoadSoundFile(path.c_str(), 1, -1), -1);
        EXPECT_EQ(PlayMusicFile(path.c_str(), MUSIC_LOOP), -1);
    }
}

TEST_F(AudioFilesTest, CompressedWavDecodesToItsTone) {
    // ADPCM and GSM as a sound library writes them: lossy, in whole blocks,
    // so the last block may carry some silence after the tone.
    const std::vector<float> src = fixtures::SineFrames(44100, {300, 300}, 300, 0.5f);
    // Number of stereo frames in src.
    const std::size_t frames = src.size() / 2;
    struct Case {
        const char* name;
        int format, channels;
    };
    const Case cases[] = {
        {"IMA ADPCM", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 2},
        {"MS ADPCM", SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM, 2},
        {"GSM 6.10", SF_FORMAT_WAV | SF_FORMAT_GSM610, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir_.Path("packed.wav");
        // libsndfile writes the file with the chosen codec at 44.1 kHz; GSM 6.10 is mono here.
        SF_INFO info {};
        info.samplerate = 44100;
        info.channels = c.channels;
        info.format = c.format;
        SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
        ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
        std::vector<float> in(frames * static_cast<std::size_t>(c.channels));
        for (std::size_t i = 0; i < frames; ++i)
            for (int ch = 0; ch < c.channels; ++ch) in[i * c.channels + ch] = src[2 * i];
        ASSERT_EQ(sf_writef_float(f, in.data(), static_cast<sf_count_t>(frames)), static_cast<sf_count_t>(frames));
        sf_close(f);

        std::vector<float> pcm;
        ASSERT_TRUE(vmplat::DecodeSoundFile(path.c_str(), pcm));
        // The decoded length may exceed the input only by block padding, up to 4096 frames.
        ASSERT_GE(pcm.size() / 2, frames);
        EXPECT_LE(pcm.size() / 2, frames + 4096);
        // Close to the tone once the coder has settled; noise would be far off.
        double err = 0, sig = 0;
        // The first 1000 frames are skipped while the coder settles. Both output channels are
        // compared with src's left channel, so a mono GSM file must reach both.
        for (std::size_t i = 1000; i < frames; ++i)
            for (int ch = 0; ch < 2; ++ch) {
                double d = pcm[2 * i + ch] - src[2 * i];
                err += d * d;
                sig += double {src[2 * i]} * src[2 * i];
            }
        // Error energy must be below 1% of signal energy.
        EXPECT_LT(err, 0.01 * sig);
        EXPECT_NEAR(Frequency(pcm, 1, 0.05, 0.25), 300, 6);
    }
}
