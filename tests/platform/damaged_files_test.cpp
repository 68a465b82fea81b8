// Pictures and sounds from damaged files, as the fuzz targets met them: each
// loads as a failure (or plays as silence) without reading outside a buffer
// and without taking memory for what the file only claims to hold.
#include "tests/platform/fixtures.h"

#include "platform/internal.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstring>

using fixtures::HeadlessKit;
using fixtures::TempDir;

namespace {

// The process's peak resident memory so far, in bytes.
long PeakResidentBytes() {
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss * 1024L;
}

constexpr long kMiB = 1024L * 1024L;

// A small real JPEG whose frame header is made to claim another size (and,
// when asked, progressive coding); its data covers only the real size.
std::vector<unsigned char> JpegClaiming(const TempDir& dir, int width, int height, bool progressive) {
    const std::string path = dir.Path("small.jpg");
    fixtures::WriteJpeg(path, 40, 40, std::vector<std::uint32_t>(1600, 0x336699FFu), 3);
    std::vector<unsigned char> bytes = fixtures::ReadBytes(path);
    for (std::size_t i = 2; i + 9 < bytes.size(); ++i) {
        if (bytes[i] != 0xFF || bytes[i + 1] != 0xC0) continue;
        if (progressive) bytes[i + 1] = 0xC2;
        bytes[i + 5] = static_cast<unsigned char>(height >> 8);
        bytes[i + 6] = static_cast<unsigned char>(height);
        bytes[i + 7] = static_cast<unsigned char>(width >> 8);
        bytes[i + 8] = static_cast<unsigned char>(width);
        return bytes;
    }
    ADD_FAILURE() << "no baseline frame header";
    return bytes;
}

class DamagedFiles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(kit_.ok()); }
    HeadlessKit kit_;
    TempDir dir_;
};

}  // namespace

// A JPEG of about a kilobyte whose header claims a picture of up to
// 60000x60000 ends long before that picture does. It fails to load, and
// neither the decoder's working store nor the picture's pixels are taken at
// the claimed size first (that was 1 GiB of zeroed pixels at 16000x16000,
// and a progressive store of many more before the size was even checked).
TEST_F(DamagedFiles, JpegClaimingAHugeSizeFailsWithoutTakingIt) {
    struct Case {
        const char* name;
        int width, height;
        bool progressive;
    };
    const Case cases[] = {
        {"baseline within the side limit", 16000, 16000, false},
        {"progressive within the side limit", 16000, 16000, true},
        {"progressive beyond the side limit", 60000, 60000, true},
        {"wide baseline", 16384, 4000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir_.Path("claims.jpg");
        fixtures::WriteBytes(path, JpegClaiming(dir_, c.width, c.height, c.progressive));
        const long before = PeakResidentBytes();
        EXPECT_EQ(LoadImageFile(path.c_str(), 0), -1);
        EXPECT_LT(PeakResidentBytes() - before, 64 * kMiB);
    }
    // The untouched file still loads.
    const std::string path = dir_.Path("real.jpg");
    fixtures::WriteBytes(path, JpegClaiming(dir_, 40, 40, false));
    const int image = LoadImageFile(path.c_str(), 0);
    ASSERT_GT(image, 0);
    int w = 0, h = 0;
    GetImageSize(image, &w, &h);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 40);
}

// A JPEG whose picture data stops early but whose file still ends properly
// (the end marker follows the cut) loaded as a picture padded with grey; it
// is cut short all the same and fails like a file cut at its end.
TEST_F(DamagedFiles, JpegWhoseDataStopsAtAMarkerFails) {
    const std::string path = dir_.Path("small.jpg");
    std::vector<std::uint32_t> px(64 * 64);
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint32_t>(i * 2654435761u) | 0xFFu;
    fixtures::WriteJpeg(path, 64, 64, px, 3);
    const std::vector<unsigned char> whole = fixtures::ReadBytes(path);
    ASSERT_GT(LoadImageFile(path.c_str(), 0), 0);
    // The scan's data starts after the start-of-scan segment.
    std::size_t sos = 0;
    for (std::size_t i = 2; i + 3 < whole.size() && sos == 0; ++i)
        if (whole[i] == 0xFF && whole[i + 1] == 0xDA) sos = i;
    ASSERT_NE(sos, 0u);
    const std::size_t dataStart = sos + 2 + (whole[sos + 2] << 8 | whole[sos + 3]);
    for (std::size_t keep : {std::size_t {0}, std::size_t {10}, (whole.size() - dataStart) / 2}) {
        SCOPED_TRACE(keep);
        std::vector<unsigned char> bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(dataStart + keep));
        bytes.push_back(0xFF);
        bytes.push_back(0xD9);
        fixtures::WriteBytes(path, bytes);
        EXPECT_EQ(LoadImageFile(path.c_str(), 0), -1);
    }
}

namespace {

// The plain file set with its reads counted.
int tableReads = 0;
std::int64_t CountedRead(void* buffer, std::size_t size, std::size_t count, KitFile handle) {
    ++tableReads;
    return PlainRead(buffer, size, count, handle);
}
const FileFunctionTable countingTable = {
    PlainOpen,      PlainClose,     PlainTell,   PlainSeek,      CountedRead,   PlainEof,
    PlainIdleCheck, PlainChangeDir, PlainGetDir, PlainFindFirst, PlainFindNext, PlainFindClose,
};
const ArchiveLayer countingLayer = {nullptr, nullptr, nullptr, nullptr, &countingTable};

}  // namespace

// A looped track of a single frame (at the highest rate a file may give,
// eight source frames to each frame mixed) went back to the file for every
// pass: hundreds of thousands of rewinds and reads to fill the music buffer
// once, which held the game for seconds at the start of the music. Short
// looped tracks now repeat from memory, and sound as the frame repeated.
TEST(DamagedSounds, ALoopedOneFrameTrackRepeatsFromMemory) {
    TempDir dir;
    fixtures::ScopedArchiveLayer guard(&countingLayer);
    HeadlessKit kit;
    ASSERT_TRUE(kit.ok());
    ASSERT_EQ(&CurrentFileFunctions(), &countingTable);
    for (int rate : {384000, 44100, 22050, 1000}) {
        SCOPED_TRACE(rate);
        const std::string path = dir.Path("one.wav");
        fixtures::WriteBytes(path, fixtures::WavBytes(rate, 1, 16, {16384}));
        tableReads = 0;
        ASSERT_EQ(PlayMusicFile(path.c_str(), MUSIC_LOOP), 0);
        for (int frame = 0; frame < 60; ++frame) PresentScreen();  // a second of play
        EXPECT_LT(tableReads, 40);
        EXPECT_EQ(IsMusicPlaying(), 1);
        float out[2 * 64];
        vmplat::AudioMixOutput(out, 64);
        for (float v : out) EXPECT_NEAR(v, 0.5f, 1e-4f);
        StopMusicFile();
    }
}
