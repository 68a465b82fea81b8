// The archive format as the packer writes it and the reader's format
// functions read it: golden bytes, names, lookups and damaged blocks.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "memory_archive.h"
#include "pack.h"

namespace {

using akpack::PackNode;
using akpack::PackOptions;

std::vector<std::uint8_t> Build(const PackNode& root, int version, bool compress = true) {
    PackOptions options;
    options.version = version;
    options.keyText = ARCHIVE_KEY_SETTING;
    options.compress = compress;
    std::vector<std::uint8_t> image;
    EXPECT_EQ(akpack::BuildArchive(root, options, &image), "");
    return image;
}

const std::uint8_t* GameKey() {
    static std::uint8_t key[ARCHIVE_KEY_BYTES];
    BuildArchiveKey(ARCHIVE_KEY_SETTING, key);
    return key;
}

std::vector<std::uint8_t> Hex(const char* text) {
    std::vector<std::uint8_t> out;
    for (const char* p = text; *p != 0;) {
        if (*p == ' ' || *p == '\n') {
            ++p;
            continue;
        }
        out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(p, 2), nullptr, 16)));
        p += 2;
    }
    return out;
}

// A version-1 archive of one file "A.TXT" holding "hi", as laid out by hand.
const char* kOneFileArchive =
    // header: magic, version 1, block size 74, data area 24, block at 26,
    // file table at 18 and directory table at 58 within the block
    "44 58 01 00 4A 00 00 00 18 00 00 00 1A 00 00 00 12 00 00 00 3A 00 00 00"
    // the file's data
    " 68 69"
    // name entry: 2 words, checksum 0x016F, search form, own-case name
    " 02 00 6F 01 41 2E 54 58 54 00 00 00 41 2E 54 58 54 00"
    // file entry: name at 0, attributes 0x20, three times, data offset 0, size 2
    " 00 00 00 00 20 00 00 00 00 40 6D 25 EB 53 BF 01 00 40 6D 25 EB 53 BF 01"
    " 00 40 6D 25 EB 53 BF 01 00 00 00 00 02 00 00 00"
    // root record: unused, no parent, 1 entry, first entry at 0
    " 00 00 00 00 FF FF FF FF 01 00 00 00 00 00 00 00";

TEST(ArchiveFormat, GoldenOneFileArchive) {
    const std::vector<std::uint8_t> image = Build(Dir("", {File("A.TXT", "hi")}), 1);
    std::vector<std::uint8_t> plain = image;
    ApplyArchiveKey(plain.data(), plain.size(), 0, GameKey());
    EXPECT_EQ(plain, Hex(kOneFileArchive));

    // And the hand-written bytes, scrambled, read back.
    std::vector<std::uint8_t> scrambled = Hex(kOneFileArchive);
    ApplyArchiveKey(scrambled.data(), scrambled.size(), 0, GameKey());
    MemoryArchive archive(scrambled, GameKey());
    ASSERT_TRUE(archive.ok);
    std::vector<std::uint8_t> data;
    ASSERT_TRUE(archive.Read("a.txt", &data));
    EXPECT_EQ(data, Bytes("hi"));
}

// A version-3 archive laid out by hand: a directory "Dir" holding the
// compressed "ab.txt" (twenty bytes ABAB...), and a stored one-byte "z" in the
// root. It pins what the one-file archive cannot: 44-byte entries, the
// compressed-size field, a directory entry pointing at its record, a child
// record naming its parent and first entry, own-case names after the search
// form, and the LZ head and tokens the packer writes.
const char* kNestedCompressedArchive =
    // header: magic, version 3, block size 205, data area 24, block at 39,
    // file table at 41 and directory table at 173 within the block
    "44 58 03 00 CD 00 00 00 18 00 00 00 27 00 00 00 29 00 00 00 AD 00 00 00"
    // data: "z" stored at 0; "ab.txt" at 1, its head (decoded 20, encoded 14,
    // escape 0x00), literals A and B, then a match of length 18 at distance 2:
    // m = 0x70 lies at or above the escape, so its code is 0x71
    " 71"
    " 14 00 00 00 0E 00 00 00 00 41 42 00 71 01"
    // name entries: "Dir" at 0, "z" at 12, "ab.txt" at 22
    " 01 00 DF 00 44 49 52 00 44 69 72 00"
    " 01 00 5A 00 5A 00 00 00 7A 00"
    " 02 00 B1 01 41 42 2E 54 58 54 00 00 61 62 2E 74 78 74 00"
    // file table: the root's "Dir" (a directory with no times: record 16,
    // size 0, stored)
    " 00 00 00 00 10 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
    " 00 00 00 00 00 00 00 00 10 00 00 00 00 00 00 00 FF FF FF FF"
    // the root's "z": data offset 0, size 1, stored
    " 0C 00 00 00 20 00 00 00 00 40 6D 25 EB 53 BF 01 00 40 6D 25 EB 53 BF 01"
    " 00 40 6D 25 EB 53 BF 01 00 00 00 00 01 00 00 00 FF FF FF FF"
    // the first entry of "Dir", at 88: "ab.txt", data offset 1, size 20, 14 compressed
    " 16 00 00 00 20 00 00 00 00 40 6D 25 EB 53 BF 01 00 40 6D 25 EB 53 BF 01"
    " 00 40 6D 25 EB 53 BF 01 01 00 00 00 14 00 00 00 0E 00 00 00"
    // directory table: the root (no parent, 2 entries from 0), then "Dir"
    // (parent at 0, 1 entry from 88)
    " 00 00 00 00 FF FF FF FF 02 00 00 00 00 00 00 00"
    " 00 00 00 00 00 00 00 00 01 00 00 00 58 00 00 00";

TEST(ArchiveFormat, GoldenNestedCompressedArchive) {
    const std::string abab = "ABABABABABABABABABAB";
    const std::vector<std::uint8_t> image = Build(Dir("", {File("z", "q"), Dir("Dir", {File("ab.txt", abab)})}), 3);
    std::vector<std::uint8_t> plain = image;
    ApplyArchiveKey(plain.data(), plain.size(), 0, GameKey());
    EXPECT_EQ(plain, Hex(kNestedCompressedArchive));

    std::vector<std::uint8_t> scrambled = Hex(kNestedCompressedArchive);
    ApplyArchiveKey(scrambled.data(), scrambled.size(), 0, GameKey());
    MemoryArchive archive(scrambled, GameKey());
    ASSERT_TRUE(archive.ok);
    std::vector<std::uint8_t> data;
    ASSERT_TRUE(archive.Read("dir\\AB.TXT", &data));
    EXPECT_EQ(data, Bytes(abab));
    ASSERT_TRUE(archive.Read("Z", &data));
    EXPECT_EQ(data, Bytes("q"));
    ArchiveFileEntry e;
    ASSERT_TRUE(FindArchiveFile(&archive.state, "DIR\\AB.TXT", &e));
    EXPECT_TRUE(ArchiveEntryCompressed(archive.state, e));
    EXPECT_STREQ(ArchiveEntryName(archive.state, e), "ab.txt");
    ASSERT_EQ(ChangeArchiveDir(&archive.state, "DIR", 1, nullptr), 0);
    EXPECT_EQ(ChangeArchiveDir(&archive.state, "..", 1, nullptr), 0);
    EXPECT_EQ(archive.state.currentDir, 0u);
}

// In a version-1 archive the four bytes after a 40-byte entry belong to the
// next entry, never to a compressed size: a file whose bytes happen to be a
// well-formed compressed stream is served as it stands.
TEST(ArchiveFormat, VersionOneNeverDecodes) {
    const std::string stream("\x02\x00\x00\x00\x0B\x00\x00\x00\x00xy", 11);
    MemoryArchive archive(Build(Dir("", {File("a", stream), File("b", "second")}), 1), GameKey());
    ASSERT_TRUE(archive.ok);
    std::vector<std::uint8_t> data;
    ASSERT_TRUE(archive.Read("A", &data));
    EXPECT_EQ(data, Bytes(stream));
    ASSERT_TRUE(archive.Read("B", &data));
    EXPECT_EQ(data, Bytes("second"));
}

TEST(ArchiveFormat, SearchNames) {
    struct Case {
        const char* text;
        std::size_t consumed;
        std::uint16_t words;
        std::vector<std::uint8_t> form;
    };
    const Case cases[] = {
        {"check4.jpg", 10, 3, Bytes(std::string("CHECK4.JPG\0\0", 12))},
        {"abcd", 4, 2, Bytes(std::string("ABCD\0\0\0\0", 8))},   // a multiple of 4 gets 4 zeros
        {"abc", 3, 1, Bytes(std::string("ABC\0", 4))},
        {"", 0, 1, Bytes(std::string("\0\0\0\0", 4))},
        {"ab\\cd", 2, 1, Bytes(std::string("AB\0\0", 4))},  // the first component only
        {"\x82" "a\\x", 2, 1, {0x82, 'a', 0, 0}},     // a trail byte is no letter
        {"\x82\\x", 3, 1, {0x82, '\\', 'X', 0}},     // nor a separator
        {"z\x82", 2, 1, {'Z', 0x82, 0, 0}},        // a lead byte before the end stays inside
    };
    for (const Case& c : cases) {
        ArchiveSearchName s;
        std::size_t consumed = 99;
        ASSERT_EQ(MakeArchiveSearchName(&s, c.text, &consumed), 0) << c.text;
        EXPECT_EQ(consumed, c.consumed) << c.text;
        EXPECT_EQ(s.wordCount, c.words) << c.text;
        ASSERT_EQ(c.form.size(), 4u * s.wordCount) << c.text;
        EXPECT_EQ(std::vector<std::uint8_t>(s.name, s.name + 4 * s.wordCount), c.form) << c.text;
        unsigned sum = 0;
        for (std::uint8_t b : c.form) sum += b;
        EXPECT_EQ(s.checksum, sum & 0xFFFF) << c.text;
    }
    // A component too long for the search form matches nothing.
    ArchiveSearchName s;
    EXPECT_EQ(MakeArchiveSearchName(&s, std::string(1024, 'a').c_str(), nullptr), -1);
    EXPECT_EQ(s.wordCount, 0);
    EXPECT_EQ(MakeArchiveSearchName(&s, std::string(1023, 'a').c_str(), nullptr), 0);
}

PackNode LookupTree() {
    return Dir("", {
        File("check4.jpg", "jpg"),
        Dir("A", {Dir("B", {File("C.PNG", "deep")}), File("notdir", "nd")}),
        Dir("Q", {File("B", "fileB")}),
        File("\x82" "a.txt", "sjis"),
    });
}

TEST(ArchiveFormat, FileLookups) {
    MemoryArchive archive(Build(LookupTree(), 3), GameKey());
    ASSERT_TRUE(archive.ok);
    struct Case {
        const char* path;
        const char* contents;  // null: not found
    };
    const Case cases[] = {
        {"CHECK4.JPG", "jpg"},
        {"check4.jpg", "jpg"},  // letter case is ignored
        {"A\\B\\C.PNG", "deep"},
        {"a\\b\\c.png", "deep"},
        {"A\\NOTDIR", "nd"},
        {"\\A\\NOTDIR", "nd"},  // a leading backslash starts at the root
        {"A", nullptr},         // a directory is no file
        {"A\\B", nullptr},
        {"A\\B\\", nullptr},
        {"Q\\B", "fileB"},
        {"Q\\B\\C.PNG", nullptr},  // B is a file, not a directory
        {"A\\MISSING\\C.PNG", nullptr},
        {"MISSING", nullptr},
        {"A\\C.PNG", nullptr},
        {"\x82" "a.txt", "sjis"},
        {"\x82" "A.TXT", nullptr},  // the trail byte is compared as it stands
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> data;
        const bool found = archive.Read(c.path, &data);
        EXPECT_EQ(found, c.contents != nullptr) << c.path;
        if (found && c.contents != nullptr) {
            EXPECT_EQ(data, Bytes(c.contents)) << c.path;
        }
        EXPECT_EQ(archive.state.currentDir, 0u) << c.path << ": the root is current afterwards";
    }
}

TEST(ArchiveFormat, DirectoryWalks) {
    MemoryArchive archive(Build(LookupTree(), 2), GameKey());
    ASSERT_TRUE(archive.ok);
    ArchiveState& s = archive.state;
    EXPECT_EQ(ChangeArchiveDir(&s, "..", 1, nullptr), -1);  // the root has no parent
    EXPECT_EQ(ChangeArchiveDir(&s, ".", 1, nullptr), 0);
    EXPECT_EQ(s.currentDir, 0u);
    ASSERT_EQ(ChangeArchiveDir(&s, "A\\", 1, nullptr), 0);  // one final backslash walks into A
    const std::uint32_t a = s.currentDir;
    EXPECT_NE(a, 0u);
    ArchiveFileEntry e;
    EXPECT_TRUE(FindArchiveFile(&s, "NOTDIR", &e));  // relative to the current directory
    EXPECT_EQ(ChangeArchiveDir(&s, "B", 1, nullptr), 0);
    EXPECT_EQ(ChangeArchiveDir(&s, "..", 1, nullptr), 0);
    EXPECT_EQ(s.currentDir, a);
    EXPECT_EQ(ChangeArchiveDir(&s, "\\", 1, nullptr), 0);
    EXPECT_EQ(s.currentDir, 0u);

    ArchiveSearchName failed;
    EXPECT_EQ(ChangeArchiveDir(&s, "A\\ZZ\\B", 1, &failed), -1);
    EXPECT_EQ(s.currentDir, 0u) << "restored";
    EXPECT_EQ(std::string(reinterpret_cast<char*>(failed.name)), "ZZ");
    EXPECT_EQ(ChangeArchiveDir(&s, "A\\ZZ", 0, nullptr), -1);
    EXPECT_EQ(s.currentDir, a) << "left where the walk stopped";
    EXPECT_EQ(ChangeArchiveDir(&s, "\\A\\\\A\\B", 0, nullptr), 0) << "a doubled backslash returns to the root";
}

std::vector<std::uint8_t> Noise(std::size_t n, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> out(n);
    for (auto& b : out) b = static_cast<std::uint8_t>(rng());
    return out;
}

TEST(ArchiveFormat, RoundTripEveryVersion) {
    std::string text;
    for (int i = 0; i < 400; ++i) text += "line " + std::to_string(i % 9) + " of the stage\n";
    PackNode noise = File("noise.bin", "");
    noise.data = Noise(5000, 7);
    const PackNode root = Dir("", {
        File("text.txt", text),
        noise,
        File("empty", ""),
        Dir("sub", {Dir("deeper", {File("t.txt", text + "x")}), File("s.dat", "short")}),
        Dir("emptydir", {}),
    });
    const char* paths[] = {"TEXT.TXT", "NOISE.BIN", "EMPTY", "SUB\\DEEPER\\T.TXT", "SUB\\S.DAT"};
    const std::string expected[] = {text, std::string(noise.data.begin(), noise.data.end()), "", text + "x",
                                    "short"};
    for (int version = 0; version <= 3; ++version) {
        for (bool compress : {false, true}) {
            MemoryArchive archive(Build(root, version, compress), GameKey());
            ASSERT_TRUE(archive.ok) << version;
            EXPECT_EQ(archive.state.header.version, version);
            int compressed = 0;
            for (int i = 0; i < 5; ++i) {
                std::vector<std::uint8_t> data;
                ASSERT_TRUE(archive.Read(paths[i], &data)) << version << " " << paths[i];
                EXPECT_EQ(std::string(data.begin(), data.end()), expected[i]) << version << " " << paths[i];
                ArchiveFileEntry e;
                ASSERT_TRUE(FindArchiveFile(&archive.state, paths[i], &e));
                compressed += ArchiveEntryCompressed(archive.state, e) ? 1 : 0;
            }
            // Only versions 2 and 3 compress, and only where it pays: the
            // noise and the tiny files stay stored.
            EXPECT_EQ(compressed, version >= 2 && compress ? 2 : 0) << version;
        }
    }
}

TEST(ArchiveFormat, PackerIsDeterministic) {
    EXPECT_EQ(Build(LookupTree(), 3), Build(LookupTree(), 3));
}

TEST(ArchiveFormat, PackerRefusesNamesTheReaderCannotHold) {
    struct Case {
        const char* what;
        PackNode root;
    };
    PackNode deep = Dir("", {});
    PackNode* at = &deep;
    for (int i = 0; i < 30; ++i) {  // 30 components of 8 characters and a separator
        at->children.push_back(Dir("dir" + std::to_string(10000 + i), {}));
        at = &at->children.back();
    }
    at->children.push_back(File("f", "x"));
    const Case cases[] = {
        {"empty name", Dir("", {File("", "x")})},
        {"dot", Dir("", {File(".", "x")})},
        {"dot dot", Dir("", {Dir("..", {})})},
        {"backslash", Dir("", {File("a\\b", "x")})},
        {"slash", Dir("", {File("a/b", "x")})},
        {"lead byte at the end", Dir("", {File("ab\x82", "x")})},
        {"names alike but for case", Dir("", {File("abc", "x"), File("ABC", "y")})},
        {"file and directory of one name", Dir("", {File("x", "x"), Dir("X", {})})},
        {"nested duplicate", Dir("", {Dir("d", {File("n.png", ""), File("N.png", "")})})},
        {"path too long", deep},
    };
    for (const Case& c : cases) {
        EXPECT_NE(akpack::CheckTree(c.root), "") << c.what;
        std::vector<std::uint8_t> image;
        EXPECT_NE(akpack::BuildArchive(c.root, PackOptions{}, &image), "") << c.what;
    }
    EXPECT_EQ(akpack::CheckTree(LookupTree()), "");
    PackOptions badVersion;
    badVersion.version = 4;
    std::vector<std::uint8_t> image;
    EXPECT_NE(akpack::BuildArchive(LookupTree(), badVersion, &image), "");
}

// ---- damaged directory blocks ---------------------------------------------------------------

void PutU32At(std::vector<std::uint8_t>& plain, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) plain[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

TEST(ArchiveFormat, LayoutChecks) {
    ArchiveHeader good{};
    good.magic[0] = ARCHIVE_MAGIC0;
    good.magic[1] = ARCHIVE_MAGIC1;
    good.version = 3;
    good.dirBlockOffset = 100;
    good.dirBlockSize = 50;
    good.fileTableOffset = 10;
    good.dirTableOffset = 34;
    ASSERT_TRUE(ArchiveLayoutValid(good, 150));
    struct Case {
        const char* what;
        void (*change)(ArchiveHeader&);
        std::uint64_t fileSize;
    };
    const Case cases[] = {
        {"block past the file's end", [](ArchiveHeader&) {}, 149},
        {"version 4", [](ArchiveHeader& h) { h.version = 4; }, 150},
        {"wrong magic", [](ArchiveHeader& h) { h.magic[1] = 0x59; }, 150},
        {"file table past the block", [](ArchiveHeader& h) { h.fileTableOffset = 51; }, 150},
        {"root record cut off", [](ArchiveHeader& h) { h.dirTableOffset = 35; }, 150},
        {"directory table offset wraps", [](ArchiveHeader& h) { h.dirTableOffset = 0xFFFFFFF8; }, 150},
        {"block offset wraps", [](ArchiveHeader& h) { h.dirBlockOffset = 0xFFFFFFF0; }, 0x100000000ull},
        {"block of gigabytes in a tiny file", [](ArchiveHeader& h) { h.dirBlockSize = 0x7FFFFFFF; }, 150},
    };
    for (const Case& c : cases) {
        ArchiveHeader h = good;
        c.change(h);
        EXPECT_FALSE(ArchiveLayoutValid(h, c.fileSize)) << c.what;
    }
}

// Each fixture damages one field of a good archive; lookups then fail (or
// still find what is intact) and never read outside the block.
TEST(ArchiveFormat, DamagedBlocksAreNeverTrusted) {
    const std::vector<std::uint8_t> image = Build(LookupTree(), 3, false);
    MemoryArchive probe(image, GameKey());
    ASSERT_TRUE(probe.ok);
    const ArchiveHeader h = probe.state.header;
    const std::size_t block = h.dirBlockOffset;
    const std::size_t root = block + h.dirTableOffset;
    ArchiveFileEntry check4;
    ASSERT_TRUE(FindArchiveFile(&probe.state, "CHECK4.JPG", &check4));
    ArchiveFileEntry dirA;
    ArchiveDirRecord rootRecord;
    ASSERT_TRUE(GetArchiveDirRecord(probe.state, 0, &rootRecord));
    ASSERT_TRUE(GetArchiveEntry(probe.state, rootRecord, 0, &dirA));  // "A" sorts first
    ASSERT_TRUE(ArchiveEntryIsDirectory(dirA));
    const std::size_t check4At = block + check4.blockOffset;
    const std::size_t dirAAt = block + dirA.blockOffset;

    struct Case {
        const char* what;
        std::size_t at;
        std::uint32_t value;
        const char* path;
        bool found;
    };
    const Case cases[] = {
        {"entry count past the table", root + 8, 0xFFFFFFFF, "MISSING", false},
        {"entry count past the table, name present", root + 8, 0xFFFFFFFF, "CHECK4.JPG", true},
        {"first entry past the block", root + 12, 0xFFFFFFF0, "CHECK4.JPG", false},
        {"name offset past the block", check4At, h.dirBlockSize - 2, "CHECK4.JPG", false},
        {"name offset wraps", check4At, 0xFFFFFFFE, "CHECK4.JPG", false},
        {"data past the file's end", check4At + 32, 0xFFFFFF00, "CHECK4.JPG", false},
        {"size past the file's end", check4At + 36, 0x7FFFFFFF, "CHECK4.JPG", false},
        {"directory record past the table", dirAAt + 32, h.dirBlockSize, "A\\NOTDIR", false},
        {"directory record offset wraps", dirAAt + 32, 0xFFFFFFF0, "A\\B\\C.PNG", false},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> damaged = probe.plain;
        PutU32At(damaged, c.at, c.value);
        ApplyArchiveKey(damaged.data(), damaged.size(), 0, GameKey());
        MemoryArchive archive(damaged, GameKey());
        ASSERT_TRUE(archive.ok) << c.what;
        std::vector<std::uint8_t> data;
        EXPECT_EQ(archive.Read(c.path, &data), c.found) << c.what;
    }
}

TEST(ArchiveFormat, NameEntryChecks) {
    // A block whose last name entry has no terminator, or whose word count
    // runs past the block.
    const std::vector<std::uint8_t> image = Build(Dir("", {File("Z", "z")}), 3);
    MemoryArchive archive(image, GameKey());
    ASSERT_TRUE(archive.ok);
    ArchiveFileEntry e;
    ASSERT_TRUE(FindArchiveFile(&archive.state, "Z", &e));
    ASSERT_STREQ(ArchiveEntryName(archive.state, e), "Z");
    // Shrink the block so that it ends inside the own-case name.
    archive.state.header.dirBlockSize = e.nameOffset + 4 + 4 + 1;
    EXPECT_EQ(ArchiveEntryName(archive.state, e), nullptr);
    archive.state.header.dirBlockSize = e.nameOffset + 4 + 3;
    ArchiveSearchName z;
    MakeArchiveSearchName(&z, "Z", nullptr);
    EXPECT_FALSE(ArchiveNameMatches(archive.state, e, z));
}

}  // namespace
