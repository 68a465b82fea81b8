/*
 * Decodes the escape-byte LZ77 stream of compressed entries into a buffer the caller sizes
 * exactly. DecodeArchiveLz checks the 9-byte head against both buffer sizes, then walks the
 * tokens, testing each against the input's end, the output's end and the output written so far.
 * CopyMatch copies only after both bounds hold.
 */
#include "archive/archive_lz.h"

#include <cstring>

namespace {

std::uint32_t ReadU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Copies a match of `length` bytes from `distance` back; the caller has
// checked both bounds.
void CopyMatch(std::uint8_t* out, std::size_t distance, std::size_t length) {
    if (length <= distance) {
        std::memcpy(out, out - distance, length);
        return;
    }
    // Overlapping: chunks that double in size, each one's source ending where
    // its target begins, so every chunk is a plain non-overlapping copy.
    std::size_t chunk = distance;
    while (length > chunk) {
        std::memcpy(out, out - chunk, chunk);
        out += chunk;
        length -= chunk;
        chunk *= 2;
    }
    std::memcpy(out, out - chunk, length);
}

}  // namespace

bool ReadArchiveLzHead(const std::uint8_t* input, std::size_t inputSize, ArchiveLzHead* head) {
    if (input == nullptr || inputSize < ARCHIVE_LZ_HEAD_BYTES) return false;
    head->decodedSize = ReadU32(input);
    head->encodedSize = ReadU32(input + 4);
    head->escape = input[8];
    return true;
}

std::int64_t DecodeArchiveLz(const std::uint8_t* input, std::size_t inputSize,
                             std::uint8_t* output, std::size_t outputSize) {
    ArchiveLzHead head;
    if (!ReadArchiveLzHead(input, inputSize, &head)) return -1;
    // encodedSize counts the head too, so it must equal the whole input.
    if (head.encodedSize != inputSize) return -1;
    // A null output only reports the decoded size the head names.
    if (output == nullptr) return head.decodedSize;
    if (head.decodedSize != outputSize) return -1;

    const std::uint8_t escape = head.escape;
    std::size_t in = ARCHIVE_LZ_HEAD_BYTES;
    std::size_t out = 0;
    while (in < inputSize) {
        const std::uint8_t b = input[in];
        if (b != escape) {
            if (out == outputSize) return -1;
            output[out++] = b;
            ++in;
            continue;
        }
        if (inputSize - in < 2) return -1;
        const std::uint8_t c = input[in + 1];
        in += 2;
        if (c == escape) {
            if (out == outputSize) return -1;
            output[out++] = escape;
            continue;
        }
        // A c equal to E is the literal, so codes above E shift down by one and m runs from 0 to
        // 254. With E = 0x10 and c = 0x25, m = 36: the length field is 36 >> 3 = 4, bit 2 is set
        // so an extra byte follows, and size code 0 means one distance byte.
        const unsigned m = c > escape ? c - 1u : c;
        std::size_t lengthField = m >> 3;
        if (m & 4) {
            if (in >= inputSize) return -1;
            // The extra byte supplies length bits 5 and up. The largest field, 31 | 255 << 5 =
            // 8191, gives length 8195, which is ARCHIVE_LZ_MAX_MATCH.
            lengthField |= static_cast<std::size_t>(input[in++]) << 5;
        }
        const std::size_t length = lengthField + ARCHIVE_LZ_MIN_MATCH;
        // Size code 3 would reuse the previous distance; nothing writes it,
        // so it is taken for damage.
        const unsigned fieldBytes = (m & 3) + 1;
        if (fieldBytes > 3) return -1;
        if (inputSize - in < fieldBytes) return -1;
        std::size_t distance = 0;
        // One to three little-endian bytes stored as distance minus one, so the distance reaches
        // 2^24.
        for (unsigned i = 0; i < fieldBytes; ++i) distance |= static_cast<std::size_t>(input[in + i]) << (8 * i);
        distance += 1;
        in += fieldBytes;
        // distance > out rejects a reach before the output's start, and length is checked by
        // subtraction so it cannot wrap.
        if (distance > out || length > outputSize - out) return -1;
        CopyMatch(output + out, distance, length);
        out += length;
    }
    // Input that ends before the output is full gives -1.
    return out == outputSize ? static_cast<std::int64_t>(out) : -1;
}
