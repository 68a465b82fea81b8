// The escape-byte LZ77 code of compressed archive entries.
//
// Head (9 bytes): decoded size u32, encoded size u32 (head included), escape
// byte E. Tokens: a byte other than E is a literal; E E is the literal E;
// E c [x] d... is a match whose code m is c - 1 when c > E, else c.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t ARCHIVE_LZ_HEAD_BYTES = 9;
inline constexpr std::size_t ARCHIVE_LZ_MIN_MATCH = 4;
inline constexpr std::size_t ARCHIVE_LZ_MAX_MATCH = 8195;
inline constexpr std::size_t ARCHIVE_LZ_MAX_DISTANCE = 1u << 24;
// The most output one input byte can stand for: a 4-byte match token of the
// longest length.
inline constexpr std::uint64_t ARCHIVE_LZ_MAX_RATIO_NUM = ARCHIVE_LZ_MAX_MATCH;
inline constexpr std::uint64_t ARCHIVE_LZ_MAX_RATIO_DEN = 4;

struct ArchiveLzHead {
    std::uint32_t decodedSize;
    std::uint32_t encodedSize;
    std::uint8_t escape;
};

// Reads the head; false when fewer than 9 bytes are given.
bool ReadArchiveLzHead(const std::uint8_t* input, std::size_t inputSize, ArchiveLzHead* head);

// Decodes `inputSize` compressed bytes into `output`, which must hold exactly
// the decoded size the caller expects (`outputSize`). Gives that size, or -1
// when the data is damaged: the head's sizes disagree with the two buffers, a
// token runs past the input, a match reaches before the output's start or past
// its end, the size code 3 appears, or the stream does not end exactly where
// the output is full. Never reads or writes outside the two buffers.
// With no output, only checks the head against the input and gives the
// decoded size it names.
std::int64_t DecodeArchiveLz(const std::uint8_t* input, std::size_t inputSize,
                             std::uint8_t* output, std::size_t outputSize);
