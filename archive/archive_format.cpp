/*
 * Reads an archive's directory block once it is in memory: the header codec, the layout check,
 * bounds-checked readers for directory records, file entries and name entries, and the path
 * lookups built on them. Each reader measures its offsets against header.dirBlockSize through
 * InBlock and gives false or null instead of reading outside state.block. Names are found by a
 * search form (upper-cased, zero-padded to 4-byte words, with a 16-bit checksum) that
 * MakeArchiveSearchName builds and ArchiveNameMatches compares with the stored copy. The lookups
 * share state.currentDir, a record offset where 0 is the root, and FindArchiveFile puts it back
 * before it returns.
 */
#include "archive/archive_format.h"

#include <cstring>

namespace {

// Little-endian, low byte first, like every integer of the format.
std::uint16_t ReadU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
std::uint32_t ReadU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint64_t ReadU64(const std::uint8_t* p) {
    // The low 32-bit word comes first, so the eight bytes read little-endian as a whole.
    return static_cast<std::uint64_t>(ReadU32(p)) | static_cast<std::uint64_t>(ReadU32(p + 4)) << 32;
}
void WriteU16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void WriteU32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// True when [offset, offset + length) lies inside the block.
bool InBlock(const ArchiveState& state, std::uint64_t offset, std::uint64_t length) {
    const std::uint64_t size = state.header.dirBlockSize;
    // Offset is checked first so that size - offset cannot wrap, and offset + length is never
    // computed. With size 100: offset 96 and length 4 fit, length 5 does not, and offset 101 fails
    // whatever the length.
    return offset <= size && length <= size - offset;
}

// Length of the path's first component: up to its end or its first backslash
// outside a two-byte character. A lead byte right before the terminator ends
// the component without stepping past it.
std::size_t ComponentLength(const char* text) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(text);
    std::size_t i = 0;
    while (p[i] != 0 && p[i] != '\\') {
        // Stepping two bytes means a backslash that is the trail byte of a two-byte character
        // never ends the component.
        if (TwoByteCharAt(p, i)) {
            i += 2;
        } else {
            i += 1;
        }
    }
    return i;
}

bool HasBackslash(const char* path) { return FindCharSjis(path, '\\') != nullptr; }

}  // namespace

void DecodeArchiveHeader(const std::uint8_t raw[ARCHIVE_HEADER_BYTES], ArchiveHeader* h) {
    // Magic sits at bytes 0 and 1 and version at 2, then the five 32-bit fields at 4, 8, 12, 16
    // and 20, filling the 24 bytes.
    h->magic[0] = raw[0];
    h->magic[1] = raw[1];
    h->version = ReadU16(raw + 2);
    h->dirBlockSize = ReadU32(raw + 4);
    h->dataAreaOffset = ReadU32(raw + 8);
    h->dirBlockOffset = ReadU32(raw + 12);
    h->fileTableOffset = ReadU32(raw + 16);
    h->dirTableOffset = ReadU32(raw + 20);
}

void EncodeArchiveHeader(const ArchiveHeader& h, std::uint8_t raw[ARCHIVE_HEADER_BYTES]) {
    // Writes the same positions DecodeArchiveHeader reads, so decoding an encoded header gives
    // back every field.
    raw[0] = h.magic[0];
    raw[1] = h.magic[1];
    WriteU16(raw + 2, h.version);
    WriteU32(raw + 4, h.dirBlockSize);
    WriteU32(raw + 8, h.dataAreaOffset);
    WriteU32(raw + 12, h.dirBlockOffset);
    WriteU32(raw + 16, h.fileTableOffset);
    WriteU32(raw + 20, h.dirTableOffset);
}

bool ArchiveLayoutValid(const ArchiveHeader& h, std::uint64_t fileSize) {
    if (h.magic[0] != ARCHIVE_MAGIC0 || h.magic[1] != ARCHIVE_MAGIC1) return false;
    if (h.version > ARCHIVE_MAX_VERSION) return false;
    // The sums are taken in 64 bits so that an offset near the 32-bit limit cannot wrap past the
    // check. Only the root record is checked here; other records and all entries are checked as
    // they are read. With dirBlockSize 64, dirTableOffset 48 passes (48 + 16 = 64) and 49 fails.
    const std::uint64_t blockEnd = static_cast<std::uint64_t>(h.dirBlockOffset) + h.dirBlockSize;
    if (blockEnd > fileSize) return false;
    if (h.fileTableOffset > h.dirBlockSize) return false;
    const std::uint64_t rootEnd = static_cast<std::uint64_t>(h.dirTableOffset) + ARCHIVE_DIR_RECORD_BYTES;
    return rootEnd <= h.dirBlockSize;
}

bool GetArchiveDirRecord(const ArchiveState& state, std::uint32_t recordOffset, ArchiveDirRecord* r) {
    // recordOffset counts from the directory table's start, so the root at 0 is the record at
    // header.dirTableOffset.
    const std::uint64_t at = static_cast<std::uint64_t>(state.header.dirTableOffset) + recordOffset;
    if (state.block == nullptr || !InBlock(state, at, ARCHIVE_DIR_RECORD_BYTES)) return false;
    const std::uint8_t* p = state.block + at;
    r->unused = ReadU32(p);
    r->parent = ReadU32(p + 4);
    r->entryCount = ReadU32(p + 8);
    r->firstEntry = ReadU32(p + 12);
    return true;
}

bool GetArchiveEntry(const ArchiveState& state, const ArchiveDirRecord& dir, std::uint32_t index,
                     ArchiveFileEntry* e) {
    // The index bound ends the callers' loops at entryCount; a damaged count ends them instead at
    // the first entry that leaves the block.
    if (state.block == nullptr || index >= dir.entryCount) return false;
    const std::uint64_t entryBytes = ArchiveFileEntryBytes(state.header.version);
    // A directory's entries are consecutive. With fileTableOffset 100, firstEntry 88 and version 2
    // (44-byte entries), entry 2 starts at 100 + 88 + 88 = 276 and must end inside the block.
    const std::uint64_t at = static_cast<std::uint64_t>(state.header.fileTableOffset) + dir.firstEntry +
                             entryBytes * index;
    if (!InBlock(state, at, entryBytes)) return false;
    const std::uint8_t* p = state.block + at;
    e->nameOffset = ReadU32(p);
    e->attributes = ReadU32(p + 4);
    e->creationTime = ReadU64(p + 8);
    e->lastAccessTime = ReadU64(p + 16);
    e->lastWriteTime = ReadU64(p + 24);
    e->dataOffset = ReadU32(p + 32);
    e->size = ReadU32(p + 36);
    // The 40-byte entries of versions 0 and 1 have no compressed-size field, so they read as
    // stored.
    e->compressedSize = entryBytes > 40 ? ReadU32(p + 40) : ARCHIVE_NONE;
    // Fits 32 bits because InBlock has placed it inside the 32-bit block size.
    e->blockOffset = static_cast<std::uint32_t>(at);
    return true;
}

bool ArchiveEntryIsDirectory(const ArchiveFileEntry& e) { return (e.attributes & ARCHIVE_ATTR_DIRECTORY) != 0; }

bool ArchiveEntryCompressed(const ArchiveState& state, const ArchiveFileEntry& e) {
    return state.header.version >= 2 && e.compressedSize != ARCHIVE_NONE;
}

const char* ArchiveEntryName(const ArchiveState& state, const ArchiveFileEntry& e) {
    // A name entry is a 16-bit word count, a 16-bit checksum, that many 4-byte words of search
    // form, then the name in its own case up to a zero byte. With a count of 2 at offset 10, the
    // own-case name starts at 10 + 4 + 8 = 22.
    if (state.block == nullptr || !InBlock(state, e.nameOffset, 4)) return nullptr;
    const std::uint16_t words = ReadU16(state.block + e.nameOffset);
    const std::uint64_t ownCase = static_cast<std::uint64_t>(e.nameOffset) + 4 + 4u * words;
    if (!InBlock(state, ownCase, 1)) return nullptr;
    // The terminator is sought only up to the block's end, so a name that runs off the block gives
    // null.
    const void* end = std::memchr(state.block + ownCase, 0, state.header.dirBlockSize - ownCase);
    return end == nullptr ? nullptr : reinterpret_cast<const char*>(state.block + ownCase);
}

bool ArchiveNameMatches(const ArchiveState& state, const ArchiveFileEntry& e, const ArchiveSearchName& s) {
    if (s.wordCount == 0 || state.block == nullptr || !InBlock(state, e.nameOffset, 4)) return false;
    const std::uint8_t* p = state.block + e.nameOffset;
    // Count and checksum are compared first, so most names that differ are rejected before the
    // byte comparison.
    if (ReadU16(p) != s.wordCount || ReadU16(p + 2) != s.checksum) return false;
    if (!InBlock(state, static_cast<std::uint64_t>(e.nameOffset) + 4, 4u * s.wordCount)) return false;
    // Names of 4 to 7 bytes all take two words; the zero padding inside the compared bytes is what
    // tells "ABCD" from "ABCDE".
    return std::memcmp(p + 4, s.name, 4u * s.wordCount) == 0;
}

std::uint64_t ArchiveEntryDataPosition(const ArchiveState& state, const ArchiveFileEntry& e) {
    return static_cast<std::uint64_t>(state.header.dataAreaOffset) + e.dataOffset;
}

bool ArchiveEntryDataInFile(const ArchiveState& state, const ArchiveFileEntry& e) {
    const std::uint64_t start = ArchiveEntryDataPosition(state, e);
    // A compressed entry keeps only its compressed bytes in the file, so that length is the one
    // checked. The check is a subtraction, so it cannot wrap.
    const std::uint64_t length = ArchiveEntryCompressed(state, e) ? e.compressedSize : e.size;
    return start <= state.fileSize && length <= state.fileSize - start;
}

int MakeArchiveSearchName(ArchiveSearchName* out, const char* text, std::size_t* consumed) {
    const std::size_t length = ComponentLength(text);
    if (consumed != nullptr) *consumed = length;
    // The search form needs 1 to 4 bytes of zero padding after the name.
    if (length / 4 * 4 + 4 > ARCHIVE_SEARCH_NAME_BYTES) {
        // Zeroing sets wordCount to 0, which ArchiveNameMatches rejects, so a caller that ignores
        // the -1 finds nothing. Components of up to 1023 bytes fit: 1023 / 4 * 4 + 4 = 1024, while
        // 1024 bytes would need 1028.
        std::memset(out, 0, sizeof *out);
        return -1;
    }
    const auto* p = reinterpret_cast<const std::uint8_t*>(text);
    // The checksum sums the search form itself, so a lower-case lookup sums
    // the same bytes as the upper-case name stored in the archive.
    unsigned sum = 0;
    std::size_t i = 0;
    while (i < length) {
        std::uint8_t c = p[i];
        // The length-bounded test keeps a pair from crossing the component's end. Both bytes of a
        // pair are copied unchanged, so a trail byte in the a–z range is not upper-cased.
        if (TwoByteCharAt(p, i, length)) {
            out->name[i] = c;
            out->name[i + 1] = p[i + 1];
            sum += c + p[i + 1];
            i += 2;
            continue;
        }
        if (c >= 'a' && c <= 'z') c = static_cast<std::uint8_t>(c - 'a' + 'A');
        out->name[i] = c;
        sum += c;
        ++i;
    }
    // "data" (length 4) becomes DATA plus four zero bytes: 8 bytes, 2 words. "abc" becomes ABC
    // plus one zero byte: 1 word.
    const std::size_t padded = length / 4 * 4 + 4;
    std::memset(out->name + length, 0, padded - length);
    // The sum covers only the name bytes and keeps its low 16 bits.
    out->checksum = static_cast<std::uint16_t>(sum);
    out->wordCount = static_cast<std::uint16_t>(length / 4 + 1);
    return 0;
}

// Searches only the current directory, and only its entries marked as directories. A match's
// dataOffset is the subdirectory's record offset.
int FindArchiveSubdir(ArchiveState* state, const ArchiveSearchName& search) {
    ArchiveDirRecord dir;
    if (!GetArchiveDirRecord(*state, state->currentDir, &dir)) return -1;
    ArchiveFileEntry e;
    for (std::uint32_t i = 0; GetArchiveEntry(*state, dir, i, &e); ++i) {
        if (!ArchiveEntryIsDirectory(e) || !ArchiveNameMatches(*state, e, search)) continue;
        ArchiveDirRecord target;
        // The target record is checked before currentDir moves, so a match pointing outside the
        // block fails the lookup and leaves currentDir as it was.
        if (!GetArchiveDirRecord(*state, e.dataOffset, &target)) return -1;
        state->currentDir = e.dataOffset;
        return 0;
    }
    return -1;
}

namespace {

// Walks the path's components from the current directory. Gives 0, or -1 with
// *failedLast telling whether the failed component was the path's last.
int WalkArchiveDirs(ArchiveState* state, const char* path, int restore, ArchiveSearchName* searchOut,
                    bool* failedLast) {
    const std::uint32_t start = state->currentDir;
    ArchiveSearchName local;
    ArchiveSearchName* search = searchOut != nullptr ? searchOut : &local;
    const char* p = path;
    for (;;) {
        std::size_t length = 0;
        // The result is not needed: a component that is too long gets wordCount 0 and then fails
        // FindArchiveSubdir like a missing one.
        MakeArchiveSearchName(search, p, &length);
        const char* end = p + length;
        if (length == 0) {
            state->currentDir = 0;
        } else if (FindArchiveSubdir(state, *search) != 0) {
            // Without restore, currentDir stays at the last directory entered, which
            // FindArchiveFile relies on.
            if (restore) state->currentDir = start;
            *failedLast = *end == 0;
            return -1;
        }
        if (*end == 0 || (end[0] == '\\' && end[1] == 0)) return 0;
        p = end + 1;
    }
}

}  // namespace

int ChangeArchiveDir(ArchiveState* state, const char* path, int restore, ArchiveSearchName* searchOut) {
    // The special names are matched only as the whole path.
    if (std::strcmp(path, ".") == 0) return 0;
    if (std::strcmp(path, "\\") == 0) {
        state->currentDir = 0;
        return 0;
    }
    if (std::strcmp(path, "..") == 0) {
        ArchiveDirRecord dir, parent;
        if (!GetArchiveDirRecord(*state, state->currentDir, &dir)) return -1;
        // At the root the parent is ARCHIVE_NONE, so ".." there fails and currentDir is kept.
        if (dir.parent == ARCHIVE_NONE || !GetArchiveDirRecord(*state, dir.parent, &parent)) return -1;
        state->currentDir = dir.parent;
        return 0;
    }
    // A single component needs no restore, since FindArchiveSubdir leaves currentDir alone when it
    // fails.
    if (!HasBackslash(path)) {
        ArchiveSearchName local;
        ArchiveSearchName* search = searchOut != nullptr ? searchOut : &local;
        MakeArchiveSearchName(search, path, nullptr);
        return FindArchiveSubdir(state, *search);
    }
    bool failedLast = false;
    return WalkArchiveDirs(state, path, restore, searchOut, &failedLast);
}

bool FindArchiveFile(ArchiveState* state, const char* path, ArchiveFileEntry* entry) {
    // Every return below restores this value, so a lookup never moves the caller's directory.
    const std::uint32_t remembered = state->currentDir;
    ArchiveSearchName search;
    if (!HasBackslash(path)) {
        MakeArchiveSearchName(&search, path, nullptr);
    } else {
        bool failedLast = false;
        // A walk that succeeds named only directories; one that fails before
        // the last component met a missing directory.
        if (WalkArchiveDirs(state, path, 0, &search, &failedLast) == 0 || !failedLast) {
            state->currentDir = remembered;
            return false;
        }
    }
    bool found = false;
    ArchiveDirRecord dir;
    if (GetArchiveDirRecord(*state, state->currentDir, &dir)) {
        ArchiveFileEntry e;
        for (std::uint32_t i = 0; GetArchiveEntry(*state, dir, i, &e); ++i) {
            // Directory entries are skipped here; the first file entry whose name matches is
            // taken.
            if (!ArchiveEntryIsDirectory(e) && ArchiveNameMatches(*state, e, search)) {
                *entry = e;
                found = true;
                break;
            }
        }
    }
    state->currentDir = remembered;
    return found;
}

int ClearArchiveState(ArchiveState* state) {
    // Zeroing leaves file at 0, the closed mark, and currentDir at the root.
    std::memset(state, 0, sizeof *state);
    return 0;
}
