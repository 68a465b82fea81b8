// The key schedule and the position-keyed scrambling.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

#include "archive/archive.h"
#include "archive/archive_key.h"

namespace {

using Key = std::array<std::uint8_t, ARCHIVE_KEY_BYTES>;

Key BuildKey(const char* text) {
    Key key{};
    BuildArchiveKey(text, key.data());
    return key;
}

// Archives already written depend on these bytes: any change to the fill
// bytes or the transforms makes them unreadable.
TEST(ArchiveKey, GoldenVectors) {
    EXPECT_EQ(BuildKey(ARCHIVE_KEY_SETTING),
              (Key{0x89, 0x56, 0x63, 0x36, 0xE9, 0xA4, 0x35, 0xE4, 0xF3, 0xA5, 0x92, 0x2D}));
    EXPECT_EQ(BuildKey("ABCDE"),
              (Key{0xBE, 0x24, 0x1A, 0x1E, 0xAB, 0xAF, 0xE7, 0x86, 0xD2, 0xA8, 0xD7, 0x1A}));
    EXPECT_EQ(BuildKey(nullptr),
              (Key{0x58, 0x7A, 0x3D, 0xFD, 0x85, 0x16, 0xB9, 0x4F, 0x31, 0xF4, 0x0B, 0x44}));
    Key fallback{};
    BuildFallbackKey(fallback.data());
    EXPECT_EQ(fallback, (Key{0x3C, 0x3C, 0x3C, 0x3C, 0x3C, 0x3C, 0x3C, 0x3C, 0x3C, 0x3C, 0x3C, 0x3C}));
}

TEST(ArchiveKey, TextRepetition) {
    struct Case {
        const char* text;
        const char* repeated;  // the twelve bytes before the transforms
    };
    const Case cases[] = {
        {"ABCDE", "ABCDEABCDEAB"},          // whole text twice, then its first 2
        {"ABCDEFG", "ABCDEFGABCDE"},        // once, then its first 5
        {"ABCDEFGHIJKL", "ABCDEFGHIJKL"},   // exactly once
        {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKL"},  // only the first 12 count
        {"Z", "ZZZZZZZZZZZZ"},
    };
    for (const Case& c : cases) {
        const Key key = BuildKey(c.text);
        for (int i = 0; i < ARCHIVE_KEY_BYTES; ++i) {
            EXPECT_EQ(key[i], TransformKeyByte(i, static_cast<std::uint8_t>(c.repeated[i])))
                << c.text << " byte " << i;
        }
    }
}

TEST(ArchiveKey, EmptyTextCountsAsNoKey) { EXPECT_EQ(BuildKey(""), BuildKey(nullptr)); }

TEST(ArchiveKey, TransformsAreDistinctBijections) {
    std::set<std::vector<std::uint8_t>> tables;
    for (int position = 0; position < ARCHIVE_KEY_BYTES; ++position) {
        std::vector<std::uint8_t> table;
        std::set<std::uint8_t> images;
        for (int v = 0; v < 256; ++v) {
            table.push_back(TransformKeyByte(position, static_cast<std::uint8_t>(v)));
            images.insert(table.back());
        }
        EXPECT_EQ(images.size(), 256u) << "position " << position;
        tables.insert(table);
    }
    EXPECT_EQ(tables.size(), static_cast<std::size_t>(ARCHIVE_KEY_BYTES));
}

// Every byte is XORed with key[(position + i) mod 12], whatever path the
// grouped code takes (short buffers, a misaligned start, whole groups, a tail).
TEST(ArchiveKey, ApplyMatchesBytewiseDefinition) {
    const Key key = BuildKey("ABCDE");
    struct Case {
        std::size_t length;
        std::uint64_t position;
    };
    const Case cases[] = {{30, 7}, {0, 5}, {1, 11}, {11, 0}, {11, 5}, {12, 0}, {12, 1},
                          {24, 12}, {25, 23}, {100, 3}, {37, 0x100000005ull}};
    for (const Case& c : cases) {
        std::vector<std::uint8_t> buffer(c.length);
        for (std::size_t i = 0; i < c.length; ++i) buffer[i] = static_cast<std::uint8_t>(i * 37 + 1);
        std::vector<std::uint8_t> expected = buffer;
        for (std::size_t i = 0; i < c.length; ++i) expected[i] ^= key[(c.position + i) % 12];
        ApplyArchiveKey(buffer.data(), buffer.size(), c.position, key.data());
        EXPECT_EQ(buffer, expected) << c.length << " bytes at " << c.position;
    }
}

// 30 bytes from position 7: bytes 0-4 take key bytes 7-11, bytes 5-28 two
// whole groups, byte 29 key byte 0.
TEST(ArchiveKey, ThirtyBytesFromPositionSeven) {
    const Key key = BuildKey(ARCHIVE_KEY_SETTING);
    std::vector<std::uint8_t> zeros(30, 0);
    ApplyArchiveKey(zeros.data(), zeros.size(), 7, key.data());
    for (int i = 0; i < 5; ++i) EXPECT_EQ(zeros[i], key[7 + i]);
    for (int i = 5; i < 29; ++i) EXPECT_EQ(zeros[i], key[(i - 5) % 12]);
    EXPECT_EQ(zeros[29], key[0]);
    ApplyArchiveKey(zeros.data(), zeros.size(), 7, key.data());
    EXPECT_EQ(zeros, std::vector<std::uint8_t>(30, 0));  // the same operation undoes it
}

}  // namespace
