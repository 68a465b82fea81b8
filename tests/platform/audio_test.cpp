// Sound effects and music under the virtual clock.
#include "tests/platform/fixtures.h"

#include "platform/internal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using fixtures::HeadlessKit;
using fixtures::TempDir;

namespace {

using fixtures::FramesUntilMusicStops;

// The same for every voice of a sound.
int FramesUntilSoundStops(int handle, int limit = 100) {
    for (int f = 1; f <= limit; ++f) {
        PresentScreen();
        if (IsSoundHandlePlaying(handle) != 1) return f;
    }
    return -1;
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(kit_.ok()); }
    HeadlessKit kit_;
    TempDir dir_;
};

}  // namespace

TEST(Volume, AttenuationCurve) {
    struct Case {
        int volume;
        double gain;
    };
    // gain = 10^(trunc(1000*log10(v/255)) / 2000), at least -100 dB.
    const Case cases[] = {
        {255, 1.0},
        {300, 1.0},
        {128, std::pow(10.0, -299 / 2000.0)},
        {100, std::pow(10.0, -406 / 2000.0)},
        {1, std::pow(10.0, -2406 / 2000.0)},
        {0, 0.0},
        {-7, 0.0},
    };
    for (const Case& c : cases) {
        float g = vmplat::VolumeToGain(c.volume);
        EXPECT_FALSE(std::isnan(g));
        EXPECT_NEAR(g, c.gain, 1e-5) << c.volume;
    }
    // Monotonic over the whole range.
    for (int v = 1; v <= 255; ++v) EXPECT_GE(vmplat::VolumeToGain(v), vmplat::VolumeToGain(v - 1));
}

TEST_F(AudioTest, SoundPlaysForItsLengthUnderTheVirtualClock) {
    std::string path = dir_.Path("s.wav");
    fixtures::WriteToneWav(path, 22050, 1, 16, 100);  // 100 ms at a rate the mixer converts
    int h = LoadSoundFile(path.c_str(), 3, -1);
    ASSERT_GT(h, 0);
    EXPECT_EQ(IsSoundHandlePlaying(h), 0);
    EXPECT_EQ(PlaySoundHandle(h, 1, 1), 0);
    EXPECT_EQ(IsSoundHandlePlaying(h), 1);
    EXPECT_EQ(FramesUntilSoundStops(h), 6);  // 100 ms end within the sixth 17 ms frame
    EXPECT_EQ(IsSoundHandlePlaying(-1), -1);
    EXPECT_EQ(PlaySoundHandle(99, 1, 1), -1);
}

TEST_F(AudioTest, VoicesTakeTurns) {
    std::string path = dir_.Path("s.wav");
    fixtures::WriteToneWav(path, 44100, 2, 16, 170);  // ten frames long
    int h = LoadSoundFile(path.c_str(), 3, -1);
    ASSERT_GT(h, 0);
    // Three plays 3 frames apart, then a fourth that restarts the first voice:
    // the sound ends 10 frames after the last start of each voice.
    PlaySoundHandle(h, 1, 1);
    for (int i = 0; i < 3; ++i) PresentScreen();
    PlaySoundHandle(h, 1, 1);
    for (int i = 0; i < 3; ++i) PresentScreen();
    PlaySoundHandle(h, 1, 1);
    for (int i = 0; i < 3; ++i) PresentScreen();
    PlaySoundHandle(h, 1, 1);  // voice 1 again, from the top
    EXPECT_EQ(FramesUntilSoundStops(h), 10);
}

TEST_F(AudioTest, VolumeChangeDoesNotStopAndAcceptsSilence) {
    std::string path = dir_.Path("s.wav");
    fixtures::WriteToneWav(path, 8000, 1, 8, 50);
    int h = LoadSoundFile(path.c_str(), 3, -1);
    ASSERT_GT(h, 0);
    EXPECT_EQ(SetSoundHandleVolume(0, h), 0);
    PlaySoundHandle(h, 1, 1);
    EXPECT_EQ(IsSoundHandlePlaying(h), 1);  // silent, still playing out its length
    EXPECT_EQ(SetSoundHandleVolume(100, -1), -1);
}

TEST_F(AudioTest, MusicOnceEndsOnAPredictableFrame) {
    std::string path = dir_.Path("m.wav");
    fixtures::WriteToneWav(path, 44100, 2, 16, 500);
    ASSERT_EQ(PlayMusicFile(path.c_str(), MUSIC_ONCE), 0);
    EXPECT_EQ(IsMusicPlaying(), 1);  // at once, in the same frame
    EXPECT_EQ(FramesUntilMusicStops(200), 30);  // 500 ms = 29.4 frames of 17 ms
}

TEST_F(AudioTest, MusicLoopsAndStops) {
    std::string path = dir_.Path("m.wav");
    fixtures::WriteToneWav(path, 32000, 1, 16, 100);
    ASSERT_EQ(PlayMusicFile(path.c_str(), MUSIC_LOOP), 0);
    EXPECT_EQ(FramesUntilMusicStops(60), -1);  // still going after a second
    EXPECT_EQ(StopMusicFile(), 0);
    EXPECT_EQ(IsMusicPlaying(), 0);
    EXPECT_EQ(SetMusicVolume(100), -1);  // nothing playing: no effect
}

TEST_F(AudioTest, NewMusicReplacesAndAFailedStartStopsTheOld) {
    std::string longer = dir_.Path("long.wav"), shorter = dir_.Path("short.wav");
    fixtures::WriteToneWav(longer, 44100, 2, 16, 1000);
    fixtures::WriteToneWav(shorter, 44100, 2, 16, 100);
    ASSERT_EQ(PlayMusicFile(longer.c_str(), MUSIC_ONCE), 0);
    for (int i = 0; i < 5; ++i) PresentScreen();
    ASSERT_EQ(PlayMusicFile(shorter.c_str(), MUSIC_ONCE), 0);
    EXPECT_EQ(SetMusicVolume(50), 0);
    EXPECT_EQ(FramesUntilMusicStops(100), 6);  // the short one, from its start
    ASSERT_EQ(PlayMusicFile(longer.c_str(), MUSIC_LOOP), 0);
    EXPECT_EQ(PlayMusicFile(dir_.Path("missing.wav").c_str(), MUSIC_LOOP), -1);
    EXPECT_EQ(IsMusicPlaying(), 0);
}

TEST_F(AudioTest, WavFormats) {
    struct Case {
        int rate, channels, bits;
    };
    const Case cases[] = {{44100, 2, 16}, {44100, 1, 16}, {22050, 2, 8}, {11025, 1, 8}, {48000, 2, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " " << c.channels << " " << c.bits);
        std::string path = dir_.Path("f.wav");
        fixtures::WriteToneWav(path, c.rate, c.channels, c.bits, 200);
        int h = LoadSoundFile(path.c_str(), 3, -1);
        ASSERT_GT(h, 0);
        PlaySoundHandle(h, 1, 1);
        EXPECT_EQ(FramesUntilSoundStops(h), 12);  // 200 ms whatever the rate
        ASSERT_EQ(PlayMusicFile(path.c_str(), MUSIC_ONCE), 0);
        EXPECT_EQ(FramesUntilMusicStops(100), 12);
    }
}

TEST_F(AudioTest, OggVorbisSoundAndMusic) {
    std::string path = dir_.Path("o.ogg");
    ASSERT_TRUE(fixtures::WriteToneOgg(path, 44100, 2, 300)) << "the Vorbis encoder failed";
    int h = LoadSoundFile(path.c_str(), 3, -1);
    ASSERT_GT(h, 0);
    PlaySoundHandle(h, 1, 1);
    EXPECT_EQ(FramesUntilSoundStops(h), 18);  // 300 ms
    ASSERT_EQ(PlayMusicFile(path.c_str(), MUSIC_ONCE), 0);
    EXPECT_EQ(FramesUntilMusicStops(100), 18);
    ASSERT_EQ(PlayMusicFile(path.c_str(), MUSIC_LOOP), 0);
    EXPECT_EQ(FramesUntilMusicStops(60), -1);
    // A mono file at another rate is content-recognised too, whatever its name.
    std::string mono = dir_.Path("mono.wav");
    ASSERT_TRUE(fixtures::WriteToneOgg(mono, 22050, 1, 200));
    ASSERT_EQ(PlayMusicFile(mono.c_str(), MUSIC_ONCE), 0);
    EXPECT_EQ(FramesUntilMusicStops(100), 12);
}

TEST_F(AudioTest, CorruptAndTruncatedFilesFail) {
    std::vector<std::int16_t> tone(2000, 1000);
    std::vector<unsigned char> wav = fixtures::WavBytes(8000, 1, 16, tone);
    auto cut = [](std::vector<unsigned char> v, std::size_t n) { v.resize(std::min(n, v.size())); return v; };
    auto patch = [](std::vector<unsigned char> v, std::size_t at, unsigned char b) { v[at] = b; return v; };
    std::string oggPath = dir_.Path("good.ogg");
    ASSERT_TRUE(fixtures::WriteToneOgg(oggPath, 44100, 2, 300));
    std::vector<unsigned char> ogg = fixtures::ReadBytes(oggPath);
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
    };
    std::vector<Case> cases = {
        {"empty", {}},
        {"text", {'R', 'I', 'F', 'X', 'x', 'x'}},
        {"riff only", cut(wav, 12)},
        {"fmt cut", cut(wav, 30)},
        {"no data chunk", cut(wav, 36)},
        {"data cut short", cut(wav, wav.size() - 100)},
        {"24-bit", patch(wav, 34, 24)},
        {"compressed format", patch(wav, 20, 2)},
        {"three channels", patch(wav, 22, 3)},
    };
    cases.push_back({"ogg header only", cut(ogg, 30)});
    cases.push_back({"ogg setup cut", cut(ogg, 200)});
    cases.push_back({"ogg audio cut", cut(ogg, ogg.size() / 2)});
    cases.push_back({"ogg last page cut", cut(ogg, ogg.size() - 3)});
    // A tag after a cut-off stream does not make it whole; nor does a
    // whole first link make a chain whose second link is cut off.
    std::vector<unsigned char> tagged = cut(ogg, ogg.size() - 3);
    std::vector<unsigned char> tag(128, 0);
    std::memcpy(tag.data(), "TAG", 3);
    tagged.insert(tagged.end(), tag.begin(), tag.end());
    cases.push_back({"ogg last page cut, then a tag", tagged});
    std::vector<unsigned char> link2 =
        fixtures::VorbisBytes(22050, 1, fixtures::SineFrames(22050, {400}, 300), 99);
    for (std::size_t keep : {std::size_t {20}, link2.size() / 2, link2.size() - 3}) {
        std::vector<unsigned char> chain = ogg;
        chain.insert(chain.end(), link2.begin(), link2.begin() + static_cast<std::ptrdiff_t>(keep));
        cases.push_back({"ogg chain whose second link is cut", chain});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir_.Path("bad");
        fixtures::WriteBytes(path, c.bytes);
        EXPECT_EQ(LoadSoundFile(path.c_str(), 3, -1), -1);
        EXPECT_EQ(PlayMusicFile(path.c_str(), MUSIC_LOOP), -1);
        EXPECT_EQ(IsMusicPlaying(), 0);
    }
}

namespace {

// A file table with the archived-file read rule: reads answer the number of
// bytes, not of whole elements, and seeks clamp to the file. Files live in memory.
struct MemoryFiles {
    struct Open {
        std::vector<unsigned char> bytes;
        std::int64_t pos = 0;
        bool eof = false;
    };
    static inline std::map<std::string, std::vector<unsigned char>> files;
    static inline std::vector<Open*> open;
    static inline int reads = 0;

    static Open* At(KitFile h) { return h == 0 || h > open.size() ? nullptr : open[h - 1]; }
    static KitFile Opener(const char* path, int, int) {
        auto it = files.find(path);
        if (it == files.end()) return 0;
        open.push_back(new Open {it->second});
        return open.size();
    }
    static int Close(KitFile h) {
        Open* o = At(h);
        if (o == nullptr) return -1;
        delete o;
        open[h - 1] = nullptr;
        return 0;
    }
    static std::int64_t Tell(KitFile h) { return At(h) ? At(h)->pos : -1; }
    static int Seek(KitFile h, std::int64_t off, int origin) {
        Open* o = At(h);
        if (o == nullptr) return -1;
        std::int64_t size = static_cast<std::int64_t>(o->bytes.size());
        std::int64_t base = origin == 1 ? o->pos : origin == 2 ? size : 0;
        o->pos = std::clamp<std::int64_t>(base + off, 0, size);
        o->eof = false;
        return 0;
    }
    static std::int64_t Read(void* buf, std::size_t size, std::size_t count, KitFile h) {
        Open* o = At(h);
        if (o == nullptr) return -1;
        ++reads;
        std::int64_t want = static_cast<std::int64_t>(size * count);
        std::int64_t n = std::min<std::int64_t>(want, static_cast<std::int64_t>(o->bytes.size()) - o->pos);
        if (n <= 0) {
            o->eof = true;
            return 0;
        }
        std::memcpy(buf, o->bytes.data() + o->pos, static_cast<std::size_t>(n));
        o->pos += n;
        return n;
    }
    static int Eof(KitFile h) { return At(h) && At(h)->eof ? -1 : 0; }
};

const FileFunctionTable memoryTable = {
    MemoryFiles::Opener, MemoryFiles::Close, MemoryFiles::Tell, MemoryFiles::Seek, MemoryFiles::Read,
    MemoryFiles::Eof,    PlainIdleCheck,     PlainChangeDir,     PlainGetDir,      PlainFindFirst,
    PlainFindNext,       PlainFindClose,
};
const ArchiveLayer memoryLayer = {nullptr, nullptr, nullptr, nullptr, &memoryTable};

}  // namespace

TEST(ArchivedFiles, EveryLoaderReadsThroughTheInstalledTable) {
    // Only the in-memory table knows these paths: a loader that went around it
    // would fail; one that took byte counts for element counts would too.
    TempDir dir;
    std::string wav = dir.Path("t.wav"), ogg = dir.Path("t.ogg"), png = dir.Path("t.png"), jpg = dir.Path("t.jpg");
    fixtures::WriteToneWav(wav, 22050, 2, 16, 200);
    fixtures::WritePng(png, 3, 2, std::vector<std::uint32_t>(6, 0x10FF20FFu), fixtures::PngKind::Rgba);
    fixtures::WriteJpeg(jpg, 8, 8, std::vector<std::uint32_t>(64, 0x808080FFu), 1);
    ASSERT_TRUE(fixtures::WriteToneOgg(ogg, 44100, 2, 300));
    MemoryFiles::files.clear();
    for (const std::string& p : {wav, png, jpg, ogg}) MemoryFiles::files["mem/" + p.substr(p.size() - 5)] = fixtures::ReadBytes(p);
    fixtures::ScopedArchiveLayer guard(&memoryLayer);
    {
        HeadlessKit kit;
        ASSERT_TRUE(kit.ok());
        ASSERT_EQ(&CurrentFileFunctions(), &memoryTable);
        EXPECT_EQ(GetDataFileSize("mem/t.png"), static_cast<int>(MemoryFiles::files["mem/t.png"].size()));
        int img = LoadImageFile("mem/t.png", 0);
        EXPECT_GT(img, 0);
        int w = 0, h = 0;
        GetImageSize(img, &w, &h);
        EXPECT_EQ(w, 3);
        EXPECT_EQ(h, 2);
        EXPECT_GT(LoadImageFile("mem/t.jpg", 0), 0);
        EXPECT_EQ(LoadImageFile(png.c_str(), 0), -1);  // a loose path the table does not serve
        int snd = LoadSoundFile("mem/t.wav", 3, -1);
        ASSERT_GT(snd, 0);
        PlaySoundHandle(snd, 1, 1);
        EXPECT_EQ(FramesUntilSoundStops(snd), 12);
        ASSERT_EQ(PlayMusicFile("mem/t.wav", MUSIC_ONCE), 0);
        EXPECT_EQ(FramesUntilMusicStops(100), 12);
        ASSERT_EQ(PlayMusicFile("mem/t.ogg", MUSIC_LOOP), 0);
        int before = MemoryFiles::reads;
        for (int i = 0; i < 120; ++i) PresentScreen();  // two seconds: several loops
        EXPECT_EQ(IsMusicPlaying(), 1);
        EXPECT_GT(MemoryFiles::reads, before);
        StopMusicFile();
    }
    for (MemoryFiles::Open* o : MemoryFiles::open) EXPECT_EQ(o, nullptr) << "a file left open";
    MemoryFiles::open.clear();
}

// With no sound card the player sees one line of ours, not the sound
// libraries' own complaints, and the game goes on silently. The child asks the
// sound library for a device that cannot exist, so the result does not depend
// on the machine's hardware.
TEST(AudioDevice, MissingDeviceIsOneLineOfOurOwn) {
    TempDir dir;
    const std::string errPath = dir.Path("stderr.txt");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (err < 0 || dup2(err, STDERR_FILENO) < 0) _exit(2);
        setenv("SDL_AUDIODRIVER", "alsa", 1);
        setenv("AUDIODEV", "vellamore-no-such-device", 1);
        const bool ok = vmplat::AudioInit(true);
        const bool silent = !vmplat::AudioHasDevice();
        vmplat::AudioShutdown();
        _exit(ok && silent ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::vector<unsigned char> bytes = fixtures::ReadBytes(errPath);
    const std::string text(bytes.begin(), bytes.end());
    // Our line, and nothing before or after it.
    EXPECT_EQ(text.rfind("vellamore: no audio device", 0), 0u) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
}
