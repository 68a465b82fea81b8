/*
 * Derives the twelve key bytes from the key text and applies them by file position.
 * BuildArchiveKey repeats the text, or a fill byte when there is none, over the twelve positions
 * and passes each byte through its position's transform; BuildFallbackKey uses one fill byte
 * untransformed. ApplyArchiveKey XORs by absolute file position, so any slice of the archive
 * unscrambles alone once its offset is known.
 */
#include "archive/archive_key.h"

#include <cstring>

namespace {

std::uint8_t RotateLeft(std::uint8_t v, int n) {
    return static_cast<std::uint8_t>((v << n) | (v >> (8 - n)));
}
std::uint8_t RotateRight(std::uint8_t v, int n) {
    return static_cast<std::uint8_t>((v >> n) | (v << (8 - n)));
}
std::uint8_t SwapHalves(std::uint8_t v) { return static_cast<std::uint8_t>((v << 4) | (v >> 4)); }
std::uint8_t Complement(std::uint8_t v) { return static_cast<std::uint8_t>(~v); }

}  // namespace

// Positions 0 to 10 have their own cases and 11 takes the default. Each case combines complement,
// nibble swap, rotation and XOR with a constant.
std::uint8_t TransformKeyByte(int position, std::uint8_t v) {
    switch (position) {
        case 0: return Complement(v);
        case 1: return SwapHalves(v);
        case 2: return RotateLeft(v, 3);
        case 3: return static_cast<std::uint8_t>(v ^ 0x5A);
        case 4: return Complement(SwapHalves(v));
        case 5: return Complement(RotateRight(v, 2));
        case 6: return static_cast<std::uint8_t>(SwapHalves(v) ^ 0xC3);
        case 7: return RotateLeft(v, 1);
        case 8: return static_cast<std::uint8_t>(v ^ 0x96);
        case 9: return RotateRight(v, 3);
        case 10: return Complement(RotateLeft(v, 5));
        default: return static_cast<std::uint8_t>(SwapHalves(v) ^ 0x3E);
    }
}

void BuildArchiveKey(const char* keyText, std::uint8_t key[ARCHIVE_KEY_BYTES]) {
    std::size_t length = 0;
    if (keyText != nullptr) {
        while (length < ARCHIVE_KEY_BYTES && keyText[length] != 0) ++length;
    }
    // An empty text has nothing to repeat: it counts as no key.
    for (int i = 0; i < ARCHIVE_KEY_BYTES; ++i) {
        // The text repeats cyclically: "abcde" gives a, b, c, d, e, a, b and so on before the
        // transforms.
        const std::uint8_t raw = length == 0 ? ARCHIVE_NO_KEY_FILL
                                             : static_cast<std::uint8_t>(keyText[i % length]);
        key[i] = TransformKeyByte(i, raw);
    }
}

void BuildFallbackKey(std::uint8_t key[ARCHIVE_KEY_BYTES]) {
    std::memset(key, ARCHIVE_FALLBACK_FILL, ARCHIVE_KEY_BYTES);
}

void ApplyArchiveKey(void* buffer, std::size_t length, std::uint64_t position,
                     const std::uint8_t key[ARCHIVE_KEY_BYTES]) {
    auto* p = static_cast<std::uint8_t*>(buffer);
    // Position 26 gives k = 2, so the first byte takes key[2].
    std::size_t k = static_cast<std::size_t>(position % ARCHIVE_KEY_BYTES);
    if (length < ARCHIVE_KEY_BYTES) {
        for (std::size_t i = 0; i < length; ++i) {
            p[i] ^= key[k];
            k = k == ARCHIVE_KEY_BYTES - 1 ? 0 : k + 1;
        }
        return;
    }
    // Align to a key group, then whole groups as three 32-bit words.
    if (k != 0) {
        while (k < ARCHIVE_KEY_BYTES) {
            *p++ ^= key[k++];
            --length;
        }
    }
    std::uint32_t words[3];
    // memcpy allows any buffer alignment, and the word XOR equals the byte XOR because key and
    // data pass through the same byte order.
    std::memcpy(words, key, sizeof words);
    while (length >= ARCHIVE_KEY_BYTES) {
        for (int w = 0; w < 3; ++w) {
            std::uint32_t v;
            std::memcpy(&v, p + 4 * w, 4);
            v ^= words[w];
            std::memcpy(p + 4 * w, &v, 4);
        }
        p += ARCHIVE_KEY_BYTES;
        length -= ARCHIVE_KEY_BYTES;
    }
    for (std::size_t i = 0; i < length; ++i) p[i] ^= key[i];
}
