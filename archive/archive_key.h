// The archive key: the key schedule that turns the archive key setting into
// twelve key bytes, and the position-keyed scrambling. The reader and the
// packer both use these, so an archive always reads back with the bytes it
// was written with.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int ARCHIVE_KEY_BYTES = 12;

// The fill byte of every key byte when no key text is set (it then goes
// through the per-position transforms like any key text).
inline constexpr std::uint8_t ARCHIVE_NO_KEY_FILL = 0xA7;
// The fallback key: all twelve bytes, used as they stand, when the header
// does not read as the magic bytes with the derived key.
inline constexpr std::uint8_t ARCHIVE_FALLBACK_FILL = 0x3C;

// The transform of key byte `position` (0..11); each is one to one.
std::uint8_t TransformKeyByte(int position, std::uint8_t value);

// Writes the twelve key bytes for a key text. Null or empty: no key.
// Only the first twelve characters of a longer text count.
void BuildArchiveKey(const char* keyText, std::uint8_t key[ARCHIVE_KEY_BYTES]);
// Fills the key with the fallback bytes.
void BuildFallbackKey(std::uint8_t key[ARCHIVE_KEY_BYTES]);

// XORs the buffer as if it had been read at `position` of the archive file:
// byte i with key[(position + i) mod 12]. Scrambling and unscrambling are the
// same operation.
void ApplyArchiveKey(void* buffer, std::size_t length, std::uint64_t position,
                     const std::uint8_t key[ARCHIVE_KEY_BYTES]);
