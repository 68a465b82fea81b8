/*
 * Serves reads, seeks and listings of files inside an open archive, and connects archive listings
 * to the redirected file table beside system listings. An ArchivedFile points at its ArchiveState
 * and holds a copy of its entry. A compressed entry is decoded whole at open into `decoded`. A
 * stored entry is read on demand at the entry's data position plus the file's own position. A
 * listing walks one directory record: ArchiveFindFirst resolves the pattern's directory,
 * ArchiveFindMatch scans from `find->index` with "." and ".." counted ahead of the real entries,
 * and each caller steps past a match. RedirectedFindFirst holds an archive use count that
 * RedirectedFindClose gives back.
 */
#include <cstring>

#include "archive/archive_layer.h"
#include "archive/archive_lz.h"

namespace {

// Decodes a compressed entry whole. False when memory runs out or the data is
// damaged; nothing stays allocated then.
bool LoadCompressed(ArchivedFile* file) {
    const ArchiveState& state = *file->state;
    const ArchiveFileEntry& e = file->entry;
    // The head's sizes must agree with the entry, and no stream of this size
    // can stand for more output than its longest matches give: a tiny entry
    // cannot make the open ask for gigabytes.
    if (e.compressedSize < ARCHIVE_LZ_HEAD_BYTES) return false;
    // Both products are formed in 64 bits so neither side can wrap before the comparison.
    if (static_cast<std::uint64_t>(e.size) * ARCHIVE_LZ_MAX_RATIO_DEN >
        static_cast<std::uint64_t>(e.compressedSize - ARCHIVE_LZ_HEAD_BYTES) * ARCHIVE_LZ_MAX_RATIO_NUM) {
        return false;
    }
    // An empty entry still asks for one byte, so a null result means only that memory ran out.
    auto* decoded = static_cast<std::uint8_t*>(KitAlloc(e.size == 0 ? 1 : e.size));
    auto* packed = static_cast<std::uint8_t*>(KitAlloc(e.compressedSize));
    // The decoder must produce exactly `e.size` bytes; a shorter or failed decode counts as
    // damage. The packed copy is freed on both paths.
    bool ok = decoded != nullptr && packed != nullptr &&
              PlainSeek(state.file, static_cast<std::int64_t>(ArchiveEntryDataPosition(state, e)), 0) == 0 &&
              ReadUnscrambled(packed, e.compressedSize, state.file, state.key) &&
              DecodeArchiveLz(packed, e.compressedSize, decoded, e.size) == static_cast<std::int64_t>(e.size);
    if (packed != nullptr) KitFree(packed);
    if (!ok) {
        if (decoded != nullptr) KitFree(decoded);
        return false;
    }
    file->decoded = decoded;
    return true;
}

// Copies at most ARCHIVE_FIND_NAME_BYTES - 1 bytes and always terminates; a null name gives the
// empty text.
void CopyName(char* out, const char* name) {
    std::size_t n = 0;
    while (name != nullptr && n + 1 < ARCHIVE_FIND_NAME_BYTES && name[n] != 0) ++n;
    if (n > 0) std::memcpy(out, name, n);
    out[n] = 0;
}

// A file time (100 ns units since 1601-01-01 UTC) as a local date.
void FileTimeToLocalDate(std::uint64_t fileTime, FileDate* date) {
    constexpr std::int64_t kUnitsPerSecond = 10000000;
    constexpr std::int64_t kUnixEpochSeconds = 11644473600;
    // Integer division drops the sub-second units.
    const auto seconds = static_cast<std::int64_t>(fileTime / kUnitsPerSecond) - kUnixEpochSeconds;
    FileTimeToDate(seconds, date);
}

// A colon splits as well, so the text after a drive prefix becomes the name.
bool IsPathSeparator(unsigned char c) { return c == '\\' || c == '/' || c == ':'; }

}  // namespace

int ArchivedFileOpen(ArchivedFile* file, ArchiveState* state, const char* path) {
    // Zeroing first leaves `decoded` null and position and eof at 0, so a failed open leaves
    // nothing to free.
    std::memset(file, 0, sizeof *file);
    ArchiveFileEntry entry;
    if (!FindArchiveFile(state, path, &entry)) return -1;
    // The bytes the entry names must lie inside the archive file, so a read
    // never reaches past it.
    if (!ArchiveEntryDataInFile(*state, entry)) return -1;
    file->state = state;
    file->entry = entry;
    if (ArchiveEntryCompressed(*state, entry) && !LoadCompressed(file)) {
        std::memset(file, 0, sizeof *file);
        return -1;
    }
    return 0;
}

std::int64_t ArchivedFileRead(ArchivedFile* file, void* destination, std::uint64_t length) {
    // Once eof is set, every read returns 0 until a seek or a later successful read clears it.
    if (file->eof) return 0;
    const std::uint64_t size = file->entry.size;
    const auto position = static_cast<std::uint64_t>(file->position);
    if (position >= size) {
        file->eof = 1;
        return 0;
    }
    // Example: size 100, position 90, a request of 50 gives 10 bytes.
    if (length > size - position) length = size - position;
    if (file->decoded != nullptr) {
        if (length > 0) std::memcpy(destination, file->decoded + position, length);
    } else if (length > 0) {
        const ArchiveState& state = *file->state;
        const std::uint64_t at = ArchiveEntryDataPosition(state, file->entry) + position;
        // Every file of one archive shares `state.file`, so another file's read may have moved it.
        // The seek is skipped only when the position already matches, as in back-to-back reads.
        if (PlainTell(state.file) != static_cast<std::int64_t>(at) &&
            PlainSeek(state.file, static_cast<std::int64_t>(at), 0) != 0) {
            return 0;
        }
        // The archive file no longer holds the bytes its directory named.
        if (!ReadUnscrambled(destination, length, state.file, state.key)) return 0;
    }
    file->position += static_cast<std::int64_t>(length);
    // A successful read clears eof; only a read starting at or past the end sets it.
    file->eof = 0;
    return static_cast<std::int64_t>(length);
}

// Origin 1 counts from the position, 2 from the end, and any other value from 0. The target is
// clamped to [0, size], so the call always returns 0. Example: size 100, position 40, offset -60
// from origin 1 gives -20, which clamps to 0.
int ArchivedFileSeek(ArchivedFile* file, std::int64_t offset, int origin) {
    const auto size = static_cast<std::int64_t>(file->entry.size);
    std::int64_t base = 0;
    if (origin == 1) base = file->position;
    if (origin == 2) base = size;
    std::int64_t target = 0;
    if (__builtin_add_overflow(base, offset, &target)) target = offset < 0 ? 0 : size;
    if (target > size) target = size;
    if (target < 0) target = 0;
    file->position = target;
    file->eof = 0;
    return 0;
}

std::int64_t ArchivedFileTell(const ArchivedFile* file) { return file->position; }

int ArchivedFileEof(const ArchivedFile* file) { return file->eof ? -1 : 0; }

// Only compressed entries own a buffer; the shared archive state is left alone.
int ArchivedFileClose(ArchivedFile* file) {
    if (file->decoded != nullptr) KitFree(file->decoded);
    std::memset(file, 0, sizeof *file);
    return 0;
}

// ---- listings ----------------------------------------------------------------------------------

int DiscardBlock(void* block) {
    KitFree(block);
    return 0;
}

// Splits at the last separator found outside two-byte characters. Example: "DATA\IMG\*.BMP" gives
// the name "*.BMP" and the directory "DATA\IMG". With no separator, the directory is empty and the
// whole path is the name. The directory is cut to ARCHIVE_FIND_NAME_BYTES - 1 bytes.
int SplitPathName(const char* path, char* namePart, char* dirPart) {
    const auto* p = reinterpret_cast<const unsigned char*>(path);
    std::size_t last = SIZE_MAX;
    std::size_t i = 0;
    while (p[i] != 0) {
        // Skipping the trailing byte keeps a byte that equals a separator from splitting the path.
        if (TwoByteCharAt(p, i)) {
            i += 2;
            continue;
        }
        if (IsPathSeparator(p[i])) last = i;
        ++i;
    }
    const std::size_t nameStart = last == SIZE_MAX ? 0 : last + 1;
    const std::size_t dirLength = last == SIZE_MAX ? 0 : last;
    if (namePart != nullptr) CopyName(namePart, path + nameStart);
    if (dirPart != nullptr) {
        const std::size_t n = dirLength < ARCHIVE_FIND_NAME_BYTES ? dirLength : ARCHIVE_FIND_NAME_BYTES - 1;
        std::memcpy(dirPart, path, n);
        dirPart[n] = 0;
    }
    return 0;
}

// Returns 0 on a match and -1 otherwise, comparing bytes exactly. A '?' takes one byte, and a
// two-byte character must match both bytes. Example: "A*.BMP" against "AB.BMP": the star jumps to
// the first '.', then "BMP" matches literally.
int MatchWildcard(const char* name, const char* pattern) {
    const auto* n = reinterpret_cast<const unsigned char*>(name);
    const auto* p = reinterpret_cast<const unsigned char*>(pattern);
    for (;;) {
        if (*p == 0 && *n == 0) return 0;
        if (TwoByteCharAt(p, 0)) {
            if (n[0] != p[0] || n[1] != p[1]) return -1;
            n += 2;
            p += 2;
        } else if (*p == '*') {
            while (*p == '*') ++p;
            if (*p == 0) return 0;
            // Only the first occurrence is tried.
            const unsigned char* hit = reinterpret_cast<const unsigned char*>(
                std::strchr(reinterpret_cast<const char*>(n), *p));
            if (hit == nullptr) return -1;
            n = hit + 1;
            ++p;
        } else if (*p == '?') {
            if (*n == 0) return -1;
            ++n;
            ++p;
        } else {
            if (*n != *p) return -1;
            ++n;
            ++p;
        }
        // The pattern ending requires the name to end too. The name ending succeeds only if all
        // that remains of the pattern is stars.
        if (*p == 0) return *n == 0 ? 0 : -1;
        if (*n == 0) {
            while (*p == '*') ++p;
            return *p == 0 ? 0 : -1;
        }
    }
}

// Returns null when memory runs out, the directory cannot be walked, or nothing matches. On
// success `index` already points past the first match.
ArchiveFind* ArchiveFindFirst(ArchiveState* state, const char* pattern, FindFileInfo* info) {
    auto* find = static_cast<ArchiveFind*>(KitAlloc(sizeof(ArchiveFind)));
    if (find == nullptr) return nullptr;
    std::memset(find, 0, sizeof *find);
    find->state = state;
    char namePart[ARCHIVE_FIND_NAME_BYTES];
    char dirPart[ARCHIVE_FIND_NAME_BYTES];
    SplitPathName(pattern, namePart, dirPart);
    UpperCaseAsciiSjis(namePart);
    UpperCaseAsciiSjis(dirPart);
    // The directory walk starts from the root. The record it reaches is kept in the find, and
    // `currentDir` is reset to the root afterward. Without a directory part, `dirRecord` stays 0
    // from the memset.
    state->currentDir = 0;
    if (dirPart[0] != 0) {
        const int walked = ChangeArchiveDir(state, dirPart, 0, nullptr);
        find->dirRecord = state->currentDir;
        state->currentDir = 0;
        if (walked != 0) {
            KitFree(find);
            return nullptr;
        }
    }
    find->index = 0;
    std::strcpy(find->pattern, namePart);
    if (ArchiveFindMatch(find, info) != 0) {
        KitFree(find);
        return nullptr;
    }
    ++find->index;
    return find;
}

int ArchiveFindMatch(ArchiveFind* find, FindFileInfo* info) {
    const ArchiveState& state = *find->state;
    ArchiveDirRecord dir;
    if (!GetArchiveDirRecord(state, find->dirRecord, &dir)) return -1;
    // The root lists only "."; other directories also list "..". Real entries start at index
    // `pseudo`. Example: a subdirectory with 3 entries gives a total of 5, with entry 0 at index
    // 2.
    const std::int64_t pseudo = dir.parent == ARCHIVE_NONE ? 1 : 2;
    const std::int64_t total = pseudo + dir.entryCount;
    for (std::int64_t index = find->index; index < total; ++index) {
        ArchiveFileEntry e{};
        const char* matchName = nullptr;
        char searchForm[ARCHIVE_SEARCH_NAME_BYTES];
        if (index < pseudo) {
            matchName = index == 0 ? "." : "..";
        } else {
            // A damaged table ends the listing.
            if (!GetArchiveEntry(state, dir, static_cast<std::uint32_t>(index - pseudo), &e)) break;
            const std::uint64_t at = e.nameOffset;
            // At `nameOffset`, a 2-byte little-endian count of 4-byte words precedes, after 4
            // bytes, the search form. Records that leave the block, overflow the buffer or lack a
            // terminator are skipped.
            if (at + 4 > state.header.dirBlockSize) continue;
            const std::uint32_t words = static_cast<std::uint32_t>(state.block[at] | state.block[at + 1] << 8);
            const std::uint64_t formBytes = 4ull * words;
            if (formBytes == 0 || formBytes > sizeof searchForm ||
                at + 4 + formBytes > state.header.dirBlockSize) {
                continue;
            }
            std::memcpy(searchForm, state.block + at + 4, formBytes);
            if (searchForm[formBytes - 1] != 0) continue;
            matchName = searchForm;
        }
        if (MatchWildcard(matchName, find->pattern) != 0) continue;
        // Records the match itself; ArchiveFindFirst and ArchiveFindNext step past it.
        find->index = static_cast<std::int32_t>(index);
        if (info != nullptr) {
            std::memset(info, 0, sizeof *info);
            if (index < pseudo) {
                CopyName(info->name, matchName);
                info->isDirectory = 1;
            } else {
                CopyName(info->name, ArchiveEntryName(state, e));
                info->isDirectory = ArchiveEntryIsDirectory(e) ? 1 : 0;
                // Only `e.size` goes into the low half; the high half is always 0.
                info->sizeLow = e.size;
                info->sizeHigh = 0;
                FileTimeToLocalDate(e.creationTime, &info->created);
                FileTimeToLocalDate(e.lastWriteTime, &info->lastWrite);
            }
        }
        return 0;
    }
    // Parking the index at the end makes later calls fail at once; it is capped to fit the 32-bit
    // field.
    find->index = static_cast<std::int32_t>(total > INT32_MAX ? INT32_MAX : total);
    return -1;
}

int ArchiveFindNext(ArchiveFind* find, FindFileInfo* info) {
    if (ArchiveFindMatch(find, info) != 0) return -1;
    ++find->index;
    return 0;
}

// ---- the listing operations of the table -------------------------------------------------

namespace {

// A listing handle records its side, the archive slot to release and the handle it wraps.
struct FindRecord {
    std::int32_t inArchive;
    std::int32_t archiveSlot;
    KitFind handle;  // an ArchiveFind, or the system listing's handle
};

}  // namespace

// Returns -1 on failure, otherwise the record's address. A failed archive listing releases the use
// count that FindArchiveForPath acquired.
KitFind RedirectedFindFirst(const char* pattern, FindFileInfo* info) {
    auto* record = static_cast<FindRecord*>(KitAlloc(sizeof(FindRecord)));
    if (record == nullptr) return -1;
    std::memset(record, 0, sizeof *record);
    char inArchive[ARCHIVE_PATH_BYTES];
    if (FindArchiveForPath(pattern, &record->archiveSlot, nullptr, inArchive) == 0) {
        record->inArchive = 1;
        ArchiveFind* find = ArchiveFindFirst(&archiveManager.archives[record->archiveSlot]->state, inArchive, info);
        record->handle = find == nullptr ? -1 : reinterpret_cast<KitFind>(find);
    } else {
        record->inArchive = 0;
        record->handle = PlainFindFirst(pattern, info);
    }
    if (record->handle == -1) {
        if (record->inArchive) ReleaseArchive(record->archiveSlot);
        KitFree(record);
        return -1;
    }
    return reinterpret_cast<KitFind>(record);
}

int RedirectedFindNext(KitFind handle, FindFileInfo* info) {
    // Neither -1 nor 0 is ever a record's address, so both fail here.
    if (handle == -1 || handle == 0) return -1;
    auto* record = reinterpret_cast<FindRecord*>(handle);
    if (record->inArchive) return ArchiveFindNext(reinterpret_cast<ArchiveFind*>(record->handle), info);
    return PlainFindNext(record->handle, info);
}

int RedirectedFindClose(KitFind handle) {
    if (handle == -1 || handle == 0) return 0;
    auto* record = reinterpret_cast<FindRecord*>(handle);
    if (record->inArchive) {
        DiscardBlock(reinterpret_cast<ArchiveFind*>(record->handle));
        ReleaseArchive(record->archiveSlot);
    } else {
        PlainFindClose(record->handle);
    }
    KitFree(record);
    return 0;
}
