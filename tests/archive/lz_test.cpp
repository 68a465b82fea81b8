// Decoding the escape-byte LZ code, and encoding it in the packer.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "archive/archive_lz.h"
#include "lz_encode.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A compressed stream: the head (with the given sizes, or the true encoded
// size when encodedSize is -1) and the token bytes.
Bytes Stream(std::uint32_t decodedSize, std::uint8_t escape, const Bytes& tokens, std::int64_t encodedSize = -1) {
    // The head built here is nine bytes: the decoded size and the encoded size, each four bytes
    // little-endian, then the escape byte. The encoded size counts the head as well as the tokens,
    // and an explicit value replaces it to make a damaged stream.
    const auto encoded =
        static_cast<std::uint32_t>(encodedSize < 0 ? tokens.size() + ARCHIVE_LZ_HEAD_BYTES : encodedSize);
    Bytes out;
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(decodedSize >> (8 * i)));
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(encoded >> (8 * i)));
    out.push_back(escape);
    out.insert(out.end(), tokens.begin(), tokens.end());
    return out;
}

// Decodes into a buffer of exactly `outputSize` (a guard byte follows it).
std::int64_t Decode(const Bytes& in, std::size_t outputSize, Bytes* out) {
    // Filled with 0xEE plus one extra byte. If the decoder writes beyond outputSize, that byte
    // changes and the expectation fails.
    out->assign(outputSize + 1, 0xEE);  // one guard byte past the end
    const std::int64_t n = DecodeArchiveLz(in.data(), in.size(), out->data(), outputSize);
    EXPECT_EQ(out->back(), 0xEE) << "wrote past the output";
    out->resize(outputSize);
    return n;
}

std::string Text(const Bytes& b) { return {b.begin(), b.end()}; }

// As these cases use it, a byte other than the escape E is a literal, and E E is one E byte. E
// then a code c starts a match; codes at or above E are stored one higher. Code bits 3-7 hold
// length minus 4, bit 2 adds a byte of higher length bits, and bits 0-1 pick a distance field of
// 1, 2 or 3 bytes holding distance minus 1. In the first case, 0x10 gives length 6 and 0x01 gives
// distance 2, so "AB" grows to eight bytes.
TEST(LzDecode, WellFormedStreams) {
    struct Case {
        const char* what;
        Bytes stream;
        std::string expected;
    };
    // Length 100 is field 96. Its low five bits, 0, go into the code with bit 2 set, and 96 >> 5 =
    // 3 is the extra byte, since 3 * 32 + 0 = 96. Distance byte 0 is distance 1, so 'Q' repeats to
    // 101 bytes.
    Bytes run100 = {'Q', 0xFF, static_cast<std::uint8_t>(0x04 | ((96 & 31) << 3)), 96 >> 5, 0x00};
    const Case cases[] = {
        {"two literals and a match", Stream(8, 0xFF, {0x41, 0x42, 0xFF, 0x10, 0x01}), "ABABABAB"},
        {"the same match with E = 0x10: c above E", Stream(8, 0x10, {0x41, 0x42, 0x10, 0x11, 0x01}), "ABABABAB"},
        {"code just below E is m itself", Stream(8, 0x11, {0x41, 0x42, 0x11, 0x10, 0x01}), "ABABABAB"},
        {"no escape at all: the bytes themselves", Stream(3, 0x00, {'x', 'y', 'z'}), "xyz"},
        {"E E is E (0xFF)", Stream(2, 0xFF, {0xFF, 0xFF, 'a'}), "\xFF" "a"},
        {"E E is E (0x00)", Stream(2, 0x00, {0x00, 0x00, 'a'}), std::string("\0a", 2)},
        {"no tokens, no bytes", Stream(0, 0x00, {}), ""},
        {"length 10 at distance 3", Stream(13, 0xFF, {'X', 'Y', 'Z', 0xFF, (6 << 3) | 0, 0x02}), "XYZXYZXYZXYZX"},
        {"length 100 at distance 1", Stream(101, 0xFF, run100), std::string(101, 'Q')},
        {"shortest match, 2-byte distance field", Stream(6, 0xFF, {'a', 'b', 0xFF, 0x01, 0x01, 0x00}), "ababab"},
    };
    for (const Case& c : cases) {
        Bytes out;
        EXPECT_EQ(Decode(c.stream, c.expected.size(), &out), static_cast<std::int64_t>(c.expected.size())) << c.what;
        EXPECT_EQ(Text(out), c.expected) << c.what;
    }
}

TEST(LzDecode, LongestMatchAndFarthestDistance) {
    // m = 31 << 3 | 4 with x = 255: length field 8191, length 8195.
    Bytes longest = Stream(8196, 0xFF, {'r', 0xFF, 0xFC, 0xFF, 0x00});
    Bytes out;
    // One literal plus a copy of 8195 bytes makes 8196.
    ASSERT_EQ(Decode(longest, 8196, &out), 8196);
    EXPECT_EQ(out, Bytes(8196, 'r'));

    // A 3-byte field of 0xFFFFFF is a distance of 16,777,216.
    constexpr std::size_t kFar = 16777216;
    // Builds 16,777,216 bytes: "ABCD", then matches of up to 8195 at distance 1 that repeat the
    // last byte. Any remainder below four bytes, too short for a match, is written as literals.
    Bytes tokens = {'A', 'B', 'C', 'D'};
    std::size_t written = 4;
    while (written < kFar) {
        const std::size_t length = std::min<std::size_t>(8195, kFar - written);
        if (length < 4) break;
        const std::size_t field = length - 4;
        tokens.push_back(0x00);  // E = 0 never appears as a literal here
        // With E = 0 every code is at or above E, so each one is stored one higher.
        tokens.push_back(static_cast<std::uint8_t>(((field & 31) << 3) | (field >= 32 ? 4 : 0)) + 1);
        if (field >= 32) tokens.push_back(static_cast<std::uint8_t>(field >> 5));
        tokens.push_back(0x00);  // distance 1
        written += length;
    }
    while (written < kFar) {
        tokens.push_back('D');
        ++written;
    }
    // Then a match of 4 at distance 16,777,216: the first four bytes again.
    const Bytes farMatch = {0x00, 0x02 + 1, 0xFF, 0xFF, 0xFF};
    tokens.insert(tokens.end(), farMatch.begin(), farMatch.end());
    // The decoded size counts the four matched bytes, and the check compares the last four bytes
    // with the first four.
    const Bytes far = Stream(static_cast<std::uint32_t>(kFar + 4), 0x00, tokens);
    ASSERT_EQ(Decode(far, kFar + 4, &out), static_cast<std::int64_t>(kFar + 4));
    EXPECT_EQ(Text(Bytes(out.end() - 4, out.end())), "ABCD");
}

// Damaged data fails the decode and never reads or writes outside the buffers.
TEST(LzDecode, DamagedStreamsFail) {
    // Each stream is damaged in one way. Decode's guard-byte check also runs for each, so a
    // failing decode must still leave the byte past the output alone.
    struct Case {
        const char* what;
        Bytes stream;
        std::size_t outputSize;
    };
    const Case cases[] = {
        {"shorter than the head", Bytes{1, 0, 0, 0, 9, 0, 0}, 1},
        {"encoded size above the input", Stream(1, 0xFF, {'a'}, 11), 1},
        {"encoded size below the input", Stream(1, 0xFF, {'a', 'b'}, 10), 1},
        {"decoded size other than the entry's", Stream(2, 0xFF, {'a', 'b'}), 3},
        {"escape as the last byte", Stream(2, 0xFF, {'a', 0xFF}), 2},
        {"extra length byte missing", Stream(40, 0xFF, {'a', 0xFF, 0x04}), 40},
        {"distance field cut short", Stream(8, 0xFF, {'a', 'b', 0xFF, 0x01, 0x00}), 8},
        {"match before the output's start", Stream(6, 0xFF, {'a', 0xFF, 0x00, 0x01}), 6},
        {"match past the output's end", Stream(3, 0xFF, {'a', 0xFF, 0x00, 0x00}), 3},
        {"literal past the output's end", Stream(1, 0xFF, {'a', 'b'}), 1},
        {"size code 3", Stream(6, 0xFF, {'a', 'b', 0xFF, 0x03}), 6},
        {"stream ends before the output is full", Stream(4, 0xFF, {'a', 'b'}), 4},
    };
    for (const Case& c : cases) {
        Bytes out;
        EXPECT_EQ(Decode(c.stream, c.outputSize, &out), -1) << c.what;
    }
}

TEST(LzDecode, SizeOnlyWithoutOutput) {
    const Bytes s = Stream(1234, 0xFF, {'a'});
    // With a null output and size 0, the decoder returns the head's decoded size, 1234, without
    // decoding the tokens; the single token could never produce that many bytes.
    EXPECT_EQ(DecodeArchiveLz(s.data(), s.size(), nullptr, 0), 1234);
}

Bytes Random(std::size_t n, std::uint32_t seed, int alphabet) {
    // Fixed seeds give the same data on every run, and rng() % alphabet keeps every byte below
    // alphabet.
    std::mt19937 rng(seed);
    Bytes out(n);
    for (auto& b : out) b = static_cast<std::uint8_t>(rng() % alphabet);
    return out;
}

// For each input, the packer's output must carry a correct head and decode back exactly. Cases
// marked shrinks must also come out below three quarters of the input; random bytes over all 256
// values are not expected to shrink.
TEST(LzEncode, RoundTripsAndObeysTheForm) {
    Bytes allValues;
    for (int r = 0; r < 50; ++r) {
        for (int v = 0; v < 256; ++v) allValues.push_back(static_cast<std::uint8_t>(v));
    }
    std::string text;
    for (int i = 0; i < 300; ++i) text += "the quick brown fox " + std::to_string(i % 17) + "\n";
    struct Case {
        const char* what;
        Bytes data;
        bool shrinks;
    };
    const Case cases[] = {
        {"empty", {}, false},
        {"one byte", {0x42}, false},
        {"four equal bytes", Bytes(4, 7), false},
        {"zeros", Bytes(100000, 0), true},
        {"every byte value, repeated (escape must be doubled)", allValues, true},
        {"text", Bytes(text.begin(), text.end()), true},
        {"random, full alphabet", Random(40000, 1, 256), false},
        {"random, four symbols", Random(40000, 2, 4), true},
        {"long runs past the longest match", Bytes(3 * 8195 + 17, 0xAB), true},
    };
    for (const Case& c : cases) {
        const Bytes packed = akpack::EncodeArchiveLz(c.data.data(), c.data.size());
        ArchiveLzHead head;
        ASSERT_TRUE(ReadArchiveLzHead(packed.data(), packed.size(), &head)) << c.what;
        EXPECT_EQ(head.decodedSize, c.data.size()) << c.what;
        EXPECT_EQ(head.encodedSize, packed.size()) << c.what;
        EXPECT_EQ(head.escape, akpack::ChooseEscapeByte(c.data.data(), c.data.size())) << c.what;
        Bytes out;
        // The decoder refuses size code 3, so a round trip also shows none was written.
        EXPECT_EQ(Decode(packed, c.data.size(), &out), static_cast<std::int64_t>(c.data.size())) << c.what;
        EXPECT_EQ(out, c.data) << c.what;
        if (c.shrinks) {
            EXPECT_LT(packed.size(), c.data.size() * 3 / 4) << c.what;
        }
    }
}

TEST(LzEncode, EscapeIsTheLeastFrequentByte) {
    Bytes data;
    // 0x37 occurs once and every other value three times, so 0x37 is the least frequent byte and
    // is chosen.
    for (int v = 0; v < 256; ++v) data.insert(data.end(), v == 0x37 ? 1 : 3, static_cast<std::uint8_t>(v));
    EXPECT_EQ(akpack::ChooseEscapeByte(data.data(), data.size()), 0x37);
    const Bytes none = {1, 2, 3};
    EXPECT_EQ(akpack::ChooseEscapeByte(none.data(), none.size()), 0x00);  // absent: lowest value
}

}  // namespace
