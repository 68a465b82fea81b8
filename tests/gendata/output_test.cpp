// Checks the generated placeholder data set against the list of files the
// game opens: every path present, in its format, at least its size.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/gendata/stage_paths.h"

namespace {

// Root of the generated data set, fixed at build time by the VM_PLACEHOLDER_DIR macro; every path
// in these tests is relative to it.
const std::string DATA = VM_PLACEHOLDER_DIR;

// Reads the whole file as bytes. A missing or unreadable file yields an empty vector, which each
// caller rejects before parsing.
std::vector<std::uint8_t> ReadAll(const std::string& rel) {
    std::ifstream in(DATA + "/" + rel, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

enum class Kind { Png, Jpeg };

// One expected image: its path, its format, and the smallest width and height it may have. Larger
// images pass.
struct Picture {
    std::string path;
    Kind kind;
    int minWidth, minHeight;
};

// Reads four bytes at offset at, most significant first; the caller guarantees at + 3 is in range.
// For example, bytes 00 00 03 20 give 800.
std::uint32_t Be32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 | std::uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// Width and height from a PNG's IHDR or a JPEG's baseline frame header;
// false when the bytes are not that format.
bool PictureSize(const std::vector<std::uint8_t>& b, Kind kind, int& w, int& h) {
    // A PNG needs the 8-byte signature followed by the IHDR chunk: length at 8..11, type at
    // 12..15, width at 16, height at 20, bit depth at 24 and colour type at 25. 33 bytes is the
    // signature plus that whole chunk with its CRC (8 + 4 + 4 + 13 + 4).
    if (kind == Kind::Png) {
        static const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        if (b.size() < 33 || !std::equal(sig, sig + 8, b.begin())) return false;
        if (std::string(b.begin() + 12, b.begin() + 16) != "IHDR") return false;
        w = int(Be32(b, 16));
        h = int(Be32(b, 20));
        return b[24] == 8 && b[25] == 6;  // 8-bit RGBA
    }
    // A JPEG starts with FF D8. After that come segments, each an FF marker byte followed by a
    // big-endian length that counts its own two bytes but not the marker.
    if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return false;
    std::size_t at = 2;
    // The loop needs ten bytes at the cursor so that b[at + 9] is readable. It stops at the first
    // byte that is not FF, so fill bytes or scan data end the search with false.
    while (at + 9 < b.size() && b[at] == 0xFF) {
        std::uint8_t marker = b[at + 1];
        std::size_t len = std::size_t(b[at + 2]) << 8 | b[at + 3];
        // Only marker C0 is recognised, so other frame types such as progressive ones fall through
        // and the function returns false.
        if (marker == 0xC0) {  // baseline frame
            // Frame header layout: precision at at + 4, height at at + 5..6, width at at + 7..8,
            // component count at at + 9. Only three components are accepted.
            h = b[at + 5] << 8 | b[at + 6];
            w = b[at + 7] << 8 | b[at + 8];
            return b[at + 9] == 3;
        }
        // Skips the marker and its segment. For example, an APP0 segment with len 16 moves the
        // cursor from 2 to 20.
        at += 2 + len;
    }
    return false;
}

std::vector<Picture> ExpectedPictures() {
    std::vector<Picture> list = {
        {"gsx/title.png", Kind::Png, 800, 600},       {"gsx/title2.png", Kind::Png, 800, 600},
        {"gsx/title3.png", Kind::Png, 504, 592},      {"gsx/magic.png", Kind::Png, 128, 128},
        {"gsx/magic2.png", Kind::Png, 128, 128},      {"gsx/star.png", Kind::Png, 16, 16},
        {"gsx/star2.png", Kind::Png, 16, 16},         {"gsx/star3.png", Kind::Png, 16, 16},
        {"gsx/ef.png", Kind::Png, 800, 600},          {"gsx/font1.png", Kind::Png, 640, 600},
        {"gsx/font2.png", Kind::Png, 640, 600},       {"gsx/font3.png", Kind::Png, 640, 520},
        {"gsx/font4.png", Kind::Png, 640, 520},       {"gsx/num.png", Kind::Png, 90, 55},
        {"gsx/ui1.png", Kind::Png, 800, 605},         {"gsx/ui2.png", Kind::Png, 800, 600},
        {"gsx/ui3.png", Kind::Png, 800, 600},         {"gsx/ui4.png", Kind::Png, 800, 600},
        {"gsx/message1.png", Kind::Png, 590, 690},    {"gsx/message2.png", Kind::Png, 590, 575},
        {"gsx/01.png", Kind::Png, 567, 437},          {"gsx/02.png", Kind::Png, 100, 1250},
        {"csx/a/01.png", Kind::Png, 100, 100},        {"csx/a/04.png", Kind::Png, 100, 100},
        {"csx/a/03.png", Kind::Png, 801, 1000},       {"gsx/ch02.png", Kind::Png, 250, 60},
        {"gsx/en.png", Kind::Png, 630, 460},          {"gsx/1up.png", Kind::Png, 60, 20},
        {"gsx/sou.png", Kind::Png, 292, 374},         {"gsx/tr_all_01.png", Kind::Png, 640, 104},
        {"gsx/tr_all_04.png", Kind::Png, 677, 330},   {"gsx/cursor.png", Kind::Png, 800, 600},
        {"gsx/etc1.png", Kind::Png, 800, 600},        {"gsx/fire.png", Kind::Png, 10, 10},
        {"gsx/exp_01.png", Kind::Png, 640, 640},      {"gsx/exp.png", Kind::Png, 768, 384},
        {"gsx/op.png", Kind::Png, 800, 600},          {"gsx/name.png", Kind::Png, 800, 600},
        {"gsx/stage_type.png", Kind::Png, 680, 475},  {"gsx/tals1.png", Kind::Png, 800, 1400},
        {"gsx/norvek1.png", Kind::Png, 600, 800},     {"gsx/ori_sele.png", Kind::Png, 800, 600},
        {"gsx/all_01.png", Kind::Png, 704, 703},      {"gsx/char_name.png", Kind::Png, 400, 400},
        {"gsx/room.png", Kind::Png, 800, 622},        {"gsx/room2.png", Kind::Png, 800, 600},
        {"gsx/ending.png", Kind::Png, 800, 600},      {"gsx/end_talk.png", Kind::Png, 800, 1260},
        {"gsx/staff_roll.png", Kind::Png, 400, 1200}, {"gsx/sky.jpg", Kind::Jpeg, 800, 1200},
        {"gsx/user.png", Kind::Png, 766, 600},        {"gsx/user_name.png", Kind::Png, 300, 960},
        {"gsx/check4.jpg", Kind::Jpeg, 1, 1},         {"gsx/m01.png", Kind::Png, 800, 608},
        {"gsx/dimeta.png", Kind::Png, 800, 608},      {"gsx/talsi.png", Kind::Png, 800, 608},
        {"gsx/lusk.png", Kind::Png, 800, 608},        {"gsx/pellin.png", Kind::Png, 800, 608},
        {"gsx/omake.png", Kind::Png, 800, 600},       {"gsx/end_tals.png", Kind::Png, 800, 600},
        {"gsx/end_lusk.png", Kind::Png, 800, 600},    {"gsx/end_pellin.png", Kind::Png, 800, 600},
        {"bsx/back01_1.jpg", Kind::Jpeg, 1200, 1000}, {"bsx/back02_1.jpg", Kind::Jpeg, 1067, 900},
        {"bsx/03_1.png", Kind::Png, 1067, 800},       {"bsx/back03_1.jpg", Kind::Jpeg, 800, 600},
        {"bsx/04_1.png", Kind::Png, 1067, 900},       {"bsx/back04_2.jpg", Kind::Jpeg, 800, 600},
        {"bsx/moon.png", Kind::Png, 64, 64},          {"bsx/05_1.png", Kind::Png, 1067, 100},
        {"bsx/back06_1.jpg", Kind::Jpeg, 1067, 800},
    };
    // The tile set shared by every world folder, with each tile's least size.
    struct Tile {
        const char* name;
        int w, h;
    };
    const Tile tiles[] = {
        {"01.png", 800, 60}, {"07.png", 20, 600},  {"13.png", 40, 40},   {"20.png", 20, 20},
        {"23.png", 20, 20},  {"26.png", 20, 20},   {"27.png", 60, 20},   {"30.png", 60, 20},
        {"33.png", 60, 40},  {"36.png", 60, 60},   {"39.png", 120, 40},  {"42.png", 40, 40},
        {"48.png", 200, 20}, {"54.png", 120, 20},  {"57.png", 120, 20},  {"60.png", 80, 20},
        {"63.png", 160, 20}, {"66.png", 120, 20},  {"70.png", 440, 462}, {"73.png", 60, 20},
        {"76.png", 120, 20}, {"79.png", 20, 20},   {"80.png", 160, 20},  {"98.png", 20, 20},
    };
    // Adds 6 × 24 = 144 entries, csx/1/01.png through csx/6/98.png, after the fixed list.
    for (int world = 1; world <= 6; ++world)
        for (const Tile& t : tiles)
            list.push_back({"csx/" + std::to_string(world) + "/" + t.name, Kind::Png, t.w, t.h});
    return list;
}

// ASSERT inside the loop ends the test at the first missing or unparseable file. Size shortfalls
// use EXPECT, so every one of them is reported.
TEST(PlaceholderData, EveryPictureHasItsFormatAndLeastSize) {
    for (const Picture& p : ExpectedPictures()) {
        SCOPED_TRACE(p.path);
        std::vector<std::uint8_t> bytes = ReadAll(p.path);
        ASSERT_FALSE(bytes.empty());
        int w = 0, h = 0;
        // False covers a wrong format, a truncated header, a PNG that is not 8-bit RGBA, or a JPEG
        // that is not a three-component baseline frame.
        ASSERT_TRUE(PictureSize(bytes, p.kind, w, h));
        EXPECT_GE(w, p.minWidth);
        EXPECT_GE(h, p.minHeight);
    }
}

// Pictures the game draws whole at a fixed cell size must be exactly that.
TEST(PlaceholderData, WholeTilesAreExactly20By20) {
    // These three tiles also appear in the minimum-size list at 20×20; here the size must be
    // equal, not just at least.
    for (int world = 1; world <= 6; ++world)
        for (const char* name : {"20.png", "23.png", "26.png"}) {
            std::string path = "csx/" + std::to_string(world) + "/" + name;
            SCOPED_TRACE(path);
            int w = 0, h = 0;
            ASSERT_TRUE(PictureSize(ReadAll(path), Kind::Png, w, h));
            EXPECT_EQ(w, 20);
            EXPECT_EQ(h, 20);
        }
}

struct Wav {
    // Decoded format fields plus the length in seconds, taken from the data chunk's size.
    int channels = 0, rate = 0, bits = 0;
    double seconds = 0;
};

// Reads the format and length of a PCM WAV; false for anything else.
bool ParseWav(const std::vector<std::uint8_t>& b, Wav& out) {
    // Little-endian read of n bytes. The loop goes from the highest byte down, so the byte at at
    // ends up lowest.
    auto le = [&](std::size_t at, int n) {
        std::uint32_t v = 0;
        for (int i = n - 1; i >= 0; --i) v = v << 8 | b[at + std::size_t(i)];
        return v;
    };
    // A RIFF header is "RIFF", a 4-byte size that is not checked here, and "WAVE".
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
        std::string(b.begin() + 8, b.begin() + 12) != "WAVE")
        return false;
    bool haveFormat = false;
    // Each chunk is a 4-byte id, a 4-byte little-endian length and a body. The loop runs only
    // while a full 8-byte header fits.
    for (std::size_t at = 12; at + 8 <= b.size();) {
        std::string id(b.begin() + long(at), b.begin() + long(at) + 4);
        std::size_t len = le(at + 4, 4);
        // A chunk that claims to run past the end of the file rejects the whole file.
        if (at + 8 + len > b.size()) return false;
        if (id == "fmt ") {
            // In the fmt body: format tag at offset 0 (1 is integer PCM), channels at 2, sample
            // rate at 4, bits per sample at 14. Byte rate and block align in between are skipped.
            if (le(at + 8, 2) != 1) return false;  // PCM only
            out.channels = int(le(at + 10, 2));
            out.rate = int(le(at + 12, 4));
            out.bits = int(le(at + 22, 2));
            haveFormat = true;
        } else if (id == "data" && haveFormat) {
            // Seconds = data bytes ÷ bytes per second. For example, 44100 Hz mono 16-bit is 88200
            // bytes per second, so 22050 data bytes give 0.25 s.
            out.seconds = double(len) / (out.rate * out.channels * out.bits / 8);
            return true;
        }
        // RIFF pads odd-length chunks to an even size, so one extra byte is skipped when len is
        // odd.
        at += 8 + len + (len & 1);
    }
    return false;
}

// Takes the first Ogg page to have a one-entry segment table. The identification packet then
// starts at offset 28 with its type byte, and "vorbis" sits at 29..34.
bool IsOggVorbis(const std::vector<std::uint8_t>& b) {
    return b.size() > 35 && std::string(b.begin(), b.begin() + 4) == "OggS" &&
           std::string(b.begin() + 29, b.begin() + 35) == "vorbis";
}

TEST(PlaceholderData, SoundsAndMusicAreShortPcmOrVorbis) {
    struct Expect {
        std::string path;
        double minSeconds, maxSeconds;
    };
    std::vector<Expect> list;
    // Sound effects se/01..se/37 except 15, 36 files, each 0.1 to 0.5 s long.
    for (int n = 1; n <= 37; ++n) {
        if (n == 15) continue;
        char path[32];
        std::snprintf(path, sizeof path, "se/%02d.wav", n);
        list.push_back({path, 0.1, 0.5});
    }
    // Tunes that play once are 1 to 2 s; the looping tunes on the next list are 2 to 4 s.
    for (const char* once : {"start", "clear", "staff", "gameover"})
        list.push_back({std::string("bgm/") + once + ".wav", 1.0, 2.0});
    for (const char* loop : {"openning", "stage1", "stage2", "stage3", "stage4", "stage5", "stage_ki",
                             "ishtar", "end"})
        list.push_back({std::string("bgm/") + loop + ".wav", 2.0, 4.0});

    int vorbisSounds = 0, vorbisMusic = 0;
    for (const Expect& e : list) {
        SCOPED_TRACE(e.path);
        std::vector<std::uint8_t> bytes = ReadAll(e.path);
        ASSERT_FALSE(bytes.empty());
        // Vorbis files are only counted; the depth and length checks below apply to WAV only.
        if (IsOggVorbis(bytes)) {
            (e.path.starts_with("se/") ? vorbisSounds : vorbisMusic) += 1;
            continue;
        }
        Wav wav;
        // Any file that is not Ogg Vorbis must parse as PCM WAV.
        ASSERT_TRUE(ParseWav(bytes, wav));
        EXPECT_EQ(wav.bits, 16);
        EXPECT_GE(wav.seconds, e.minSeconds);
        EXPECT_LE(wav.seconds, e.maxSeconds);
    }
    EXPECT_FALSE(std::filesystem::exists(DATA + "/se/15.wav"));
    // The set must mix formats: at least one sound effect and at least one music file are Ogg
    // Vorbis.
    EXPECT_GE(vorbisSounds, 1);
    EXPECT_GE(vorbisMusic, 1);
}

// The game never creates the user-stage directory itself.
TEST(PlaceholderData, UserStageDirectoryExists) {
    EXPECT_TRUE(std::filesystem::is_directory(DATA + "/stage"));
}

// Codes 97 and 170..180 mark the player start.
bool IsStartCode(int code) { return code == 97 || (code >= 170 && code <= 180); }

TEST(PlaceholderData, StagesHaveValidHeadersAndOneStart) {
    for (const std::string& path : StagePaths()) {
        SCOPED_TRACE(path);
        std::vector<std::uint8_t> s = ReadAll(path);
        ASSERT_EQ(s.size(), 4880u);
        int starts = 0;
        // Exactly one start cell in the whole grid.
        for (int i = 0; i < 4800; ++i) starts += IsStartCode(s[std::size_t(i)]);
        EXPECT_EQ(starts, 1);
        EXPECT_GE(s[4800], 1);
        EXPECT_LE(s[4800], 4);
        for (int digit = 4801; digit <= 4803; ++digit) EXPECT_LE(s[std::size_t(digit)], 9);
        // For example, digits 1, 5, 0 give a limit of 150.
        int limit = s[4801] * 100 + s[4802] * 10 + s[4803];
        EXPECT_GE(limit, 100);
        EXPECT_LE(limit, 300);
        EXPECT_LE(s[4804], 2);
        EXPECT_GE(s[4805], 1);
        EXPECT_LE(s[4805], 6);
        for (int i = 4815; i < 4830; ++i) EXPECT_EQ(s[std::size_t(i)], 99);
    }
}

TEST(PlaceholderData, StoryStageWorldFollowsTheStageNumber) {
    for (int n = 1; n <= 50; ++n) {
        char path[32];
        std::snprintf(path, sizeof path, "bin/bin%02d", n);
        SCOPED_TRACE(path);
        std::vector<std::uint8_t> s = ReadAll(path);
        ASSERT_EQ(s.size(), 4880u);
        // Ten story stages per world: bin01..bin10 are world 1, bin11 is world 2, bin50 is world 5
        // ((50 − 1) / 10 + 1).
        EXPECT_EQ(s[4805], (n - 1) / 10 + 1);
    }
}

}  // namespace
