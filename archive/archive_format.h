// The archive file format, the directory lookups and the opening of one
// archive into an ArchiveState.
//
// Layout: a 24-byte header at offset 0, a directory block (name entries, the
// file table and the directory table) and the files' data. Every byte is
// scrambled with the archive key by its file offset. All integers are
// little-endian. The reader checks every offset of the block before it uses
// it, so a damaged archive never makes it read outside the block.
#pragma once

#include <cstddef>
#include <cstdint>

#include "archive/archive_key.h"
#include "platform/platform.h"

inline constexpr std::uint8_t ARCHIVE_MAGIC0 = 0x44;
inline constexpr std::uint8_t ARCHIVE_MAGIC1 = 0x58;
inline constexpr int ARCHIVE_MAX_VERSION = 3;
inline constexpr std::size_t ARCHIVE_HEADER_BYTES = 24;
inline constexpr std::size_t ARCHIVE_DIR_RECORD_BYTES = 16;
inline constexpr std::uint32_t ARCHIVE_ATTR_DIRECTORY = 0x10;
inline constexpr std::uint32_t ARCHIVE_NONE = 0xFFFFFFFF;  // root's parent; stored file
inline constexpr std::size_t ARCHIVE_SEARCH_NAME_BYTES = 1024;
// Every path the layer builds fits 255 characters plus the terminator.
inline constexpr std::size_t ARCHIVE_PATH_BYTES = 256;

// A Shift-JIS lead byte with a byte after it starts a two-byte character; a
// lead byte at the text's end stands alone, so no walk steps past the end.
inline bool TwoByteCharAt(const std::uint8_t* text, std::size_t i, std::size_t length) {
    return IsSjisLeadByte(text[i]) && i + 1 < length;
}
// The same in a zero-terminated text.
inline bool TwoByteCharAt(const std::uint8_t* text, std::size_t i) {
    return IsSjisLeadByte(text[i]) && text[i + 1] != 0;
}

inline std::size_t ArchiveFileEntryBytes(int version) { return version < 2 ? 40 : 44; }

struct ArchiveHeader {
    std::uint8_t magic[2];
    std::uint16_t version;
    std::uint32_t dirBlockSize;
    std::uint32_t dataAreaOffset;
    std::uint32_t dirBlockOffset;
    std::uint32_t fileTableOffset;
    std::uint32_t dirTableOffset;
};

// One file-table entry, decoded.
struct ArchiveFileEntry {
    std::uint32_t nameOffset;
    std::uint32_t attributes;
    std::uint64_t creationTime;   // file time: 100 ns units since 1601-01-01 UTC
    std::uint64_t lastAccessTime;
    std::uint64_t lastWriteTime;
    std::uint32_t dataOffset;     // file: from the data area; directory: its record
    std::uint32_t size;           // decoded size
    std::uint32_t compressedSize; // ARCHIVE_NONE when stored (always in versions 0 and 1)
    std::uint32_t blockOffset;    // where the entry lies in the directory block
};

struct ArchiveDirRecord {
    std::uint32_t unused;
    std::uint32_t parent;      // record offset, ARCHIVE_NONE for the root
    std::uint32_t entryCount;
    std::uint32_t firstEntry;  // offset from the file table's start
};

struct ArchiveSearchName {
    std::uint8_t name[ARCHIVE_SEARCH_NAME_BYTES];
    std::uint16_t checksum;
    std::uint16_t wordCount;  // 0: the component does not fit and matches nothing
};

struct ArchiveState {
    ArchiveHeader header;
    KitFile file;             // 0 while closed
    std::uint8_t* block;      // the directory block (KitAlloc)
    std::uint64_t fileSize;   // the archive file's size, for range checks
    std::uint32_t currentDir; // record offset from the directory table's start
    std::uint8_t key[ARCHIVE_KEY_BYTES];
};

// ---- header and block (pure) -----------------------------------------------------
void DecodeArchiveHeader(const std::uint8_t raw[ARCHIVE_HEADER_BYTES], ArchiveHeader* header);
void EncodeArchiveHeader(const ArchiveHeader& header, std::uint8_t raw[ARCHIVE_HEADER_BYTES]);
// True when the magic and version are right, the block lies inside a file of
// `fileSize` bytes, both table offsets lie inside the block and the root record
// is present.
bool ArchiveLayoutValid(const ArchiveHeader& header, std::uint64_t fileSize);

// Entry `index` of a directory, the record at `recordOffset`, a name entry:
// each false when it does not lie wholly inside the block.
bool GetArchiveDirRecord(const ArchiveState& state, std::uint32_t recordOffset, ArchiveDirRecord* record);
bool GetArchiveEntry(const ArchiveState& state, const ArchiveDirRecord& dir, std::uint32_t index,
                     ArchiveFileEntry* entry);
bool ArchiveEntryIsDirectory(const ArchiveFileEntry& entry);
bool ArchiveEntryCompressed(const ArchiveState& state, const ArchiveFileEntry& entry);
// The name in its own letter case, or null when the name entry is damaged.
const char* ArchiveEntryName(const ArchiveState& state, const ArchiveFileEntry& entry);
// True when the entry's name matches the search name.
bool ArchiveNameMatches(const ArchiveState& state, const ArchiveFileEntry& entry,
                        const ArchiveSearchName& search);
// True when the entry's data (compressed or stored) lies inside the archive file.
bool ArchiveEntryDataInFile(const ArchiveState& state, const ArchiveFileEntry& entry);
// Absolute file offset of the entry's data.
std::uint64_t ArchiveEntryDataPosition(const ArchiveState& state, const ArchiveFileEntry& entry);

// ---- names and lookups (pure, on an open state) -------------------------------------
// Builds the search form of the text's first component (up to its end or its
// first backslash outside a two-byte character). Gives 0, or -1 when the
// component is too long for the search form (it then matches nothing).
int MakeArchiveSearchName(ArchiveSearchName* out, const char* text, std::size_t* consumed);
int FindArchiveSubdir(ArchiveState* state, const ArchiveSearchName& search);
int ChangeArchiveDir(ArchiveState* state, const char* path, int restore, ArchiveSearchName* searchOut);
// Gives true and the file's entry, or false. The current directory is the
// same afterwards.
bool FindArchiveFile(ArchiveState* state, const char* path, ArchiveFileEntry* entry);

// ---- one archive on disk -------------------------------------------------------------
int ClearArchiveState(ArchiveState* state);
// Gives 0 with the state open, or -1 with it closed and nothing held.
int OpenArchive(ArchiveState* state, const char* path, const char* keyText);
int CloseArchive(ArchiveState* state);
int DisposeArchiveState(ArchiveState* state);
// Reads `size` bytes at the file's position as one element and unscrambles
// them by position. False (and nothing read) when the file does not hold them.
bool ReadUnscrambled(void* buffer, std::size_t size, KitFile file, const std::uint8_t key[ARCHIVE_KEY_BYTES]);
