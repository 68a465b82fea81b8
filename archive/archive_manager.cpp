#include <unistd.h>

#include <cstring>

#include "archive/archive.h"
#include "archive/archive_layer.h"

ArchiveManager archiveManager;

namespace {

bool IsSeparator(unsigned char c) { return c == '\\' || c == '/'; }

// Appends `length` bytes of `text` to the path in `out` (currently `used`
// bytes long); false when the result would not fit with its terminator.
bool AppendBounded(char* out, std::size_t* used, const char* text, std::size_t length) {
    if (length >= ARCHIVE_PATH_BYTES - *used) return false;
    std::memcpy(out + *used, text, length);
    *used += length;
    out[*used] = 0;
    return true;
}

// The process's current directory as the system spells it, and its full form
// (separators as backslashes, ASCII upper-cased, no trailing separator: the
// root becomes the empty text). False when it cannot be read or is too long.
bool ReadWorkingDirectory(char real[ARCHIVE_CWD_BYTES], char full[ARCHIVE_CWD_BYTES]) {
    if (getcwd(real, ARCHIVE_CWD_BYTES) == nullptr) return false;
    std::strcpy(full, real);
    const auto* r = reinterpret_cast<const unsigned char*>(real);
    for (std::size_t i = 0; r[i] != 0; ++i) {
        if (TwoByteCharAt(r, i)) {
            ++i;
        } else if (r[i] == '/') {
            full[i] = '\\';
        }
    }
    UpperCaseAsciiSjis(full);
    const std::size_t length = std::strlen(full);
    if (length > 0 && full[length - 1] == '\\') full[length - 1] = 0;
    return true;
}

// Removes the result's last component, back to its last separator; a result
// that is only the root (empty) stays as it is.
void DropLastComponent(char* result, std::size_t* used) {
    std::size_t cut = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(result);
    for (std::size_t i = 0; i < *used; ++i) {
        if (TwoByteCharAt(p, i, *used)) {
            ++i;
        } else if (p[i] == '\\') {
            cut = i;
        }
    }
    *used = cut;
    result[cut] = 0;
}

int FindSlotByPath(const char* archivePath, std::int32_t* lastEmpty) {
    int visited = 0;
    for (int i = 0; i < MAX_OPEN_ARCHIVES && visited < archiveManager.archiveCount; ++i) {
        OpenArchiveSlot* s = archiveManager.archives[i];
        if (s == nullptr) {
            *lastEmpty = i;
            continue;
        }
        ++visited;
        if (std::strcmp(s->path, archivePath) == 0) return i;
    }
    return -1;
}

const char* CurrentExtension() {
    return archiveManager.extensionLength > 0 ? archiveManager.extension : ARCHIVE_DEFAULT_EXTENSION;
}

// The archive file name for the directory full[0..end): the working directory
// as the system spells it, then the path below it in lower case with slashes,
// a dot and the extension. False when it does not fit.
bool MakeCandidateName(const char* realCwd, const char* full, std::size_t baseLength, std::size_t end,
                       char out[ARCHIVE_PATH_BYTES]) {
    std::size_t used = 0;
    out[0] = 0;
    if (baseLength > 0 && !AppendBounded(out, &used, realCwd, std::strlen(realCwd))) return false;
    const std::size_t below = used;
    if (!AppendBounded(out, &used, full + baseLength, end - baseLength)) return false;
    auto* p = reinterpret_cast<unsigned char*>(out);
    for (std::size_t i = below; i < used; ++i) {
        if (TwoByteCharAt(p, i, used)) {
            ++i;
        } else if (p[i] == '\\') {
            p[i] = '/';
        } else if (p[i] >= 'A' && p[i] <= 'Z') {
            p[i] = static_cast<unsigned char>(p[i] - 'A' + 'a');
        }
    }
    const char* ext = CurrentExtension();
    return AppendBounded(out, &used, ".", 1) && AppendBounded(out, &used, ext, std::strlen(ext));
}

void FinishFind(std::int32_t slot, std::int32_t* slotOut, char* archivePath, char* inArchivePath,
                const char* rest) {
    if (slotOut != nullptr) *slotOut = slot;
    if (archivePath != nullptr) std::strcpy(archivePath, archiveManager.lastHit.path);
    if (inArchivePath != nullptr) std::strcpy(inArchivePath, rest);
}

}  // namespace

int InitArchiveManager() {
    std::memset(&archiveManager, 0, sizeof archiveManager);
    return 0;
}

int ReleaseIdleArchives() {
    const int count = archiveManager.archiveCount;
    int seen = 0;
    for (int i = 0; i < MAX_OPEN_ARCHIVES && seen < count; ++i) {
        OpenArchiveSlot* s = archiveManager.archives[i];
        if (s == nullptr) continue;
        ++seen;
        if (s->useCount > 0) continue;
        CloseArchive(&s->state);
        DisposeArchiveState(&s->state);
        KitFree(s);
        archiveManager.archives[i] = nullptr;
        --archiveManager.archiveCount;
    }
    return 0;
}

int TermArchiveManager() { return ReleaseIdleArchives(); }

int SetArchiveFileExtensionSetting(const char* text) {
    const std::size_t length = text == nullptr ? 0 : std::strlen(text);
    if (length == 0 || length >= ARCHIVE_EXTENSION_BYTES) {
        archiveManager.extension[0] = 0;
        archiveManager.extensionLength = 0;
        return 0;
    }
    std::memcpy(archiveManager.extension, text, length + 1);
    archiveManager.extensionLength = static_cast<std::int32_t>(length);
    return 0;
}

int SetArchiveKeySetting(const char* text) {
    if (text == nullptr) {
        archiveManager.keySet = 0;
        return 0;
    }
    archiveManager.keySet = 1;
    std::size_t length = 0;
    while (length < ARCHIVE_KEY_BYTES && text[length] != 0) ++length;
    std::memcpy(archiveManager.key, text, length);
    archiveManager.key[length] = 0;
    return 0;
}

namespace {

// MakeFullPath from a working directory already read (its full form).
int MakeFullPathFrom(const char* cwd, const char* path, char* result) {
    std::size_t used = 0;
    result[0] = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(path);
    if (path == nullptr) return AppendBounded(result, &used, cwd, std::strlen(cwd)) ? 0 : -1;
    if (IsSeparator(p[0])) {
        // Absolute: the walk starts below the root, which is the empty text.
        ++p;
    } else if (!AppendBounded(result, &used, cwd, std::strlen(cwd))) {
        return -1;
    }
    char component[ARCHIVE_PATH_BYTES];
    std::size_t length = 0;
    for (;;) {
        const unsigned char c = *p;
        if (c == 0 || IsSeparator(c)) {
            if (length == 0) {
                // An empty component: two separators in a row, or one where
                // the walk starts. A path that ends in a separator is fine.
                return c == 0 ? 0 : -1;
            }
            component[length] = 0;
            if (std::strcmp(component, ".") == 0) {
                // dropped
            } else if (std::strcmp(component, "..") == 0) {
                DropLastComponent(result, &used);
            } else if (!AppendBounded(result, &used, "\\", 1) ||
                       !AppendBounded(result, &used, component, length)) {
                return -1;
            }
            length = 0;
            if (c == 0) return 0;
            ++p;
            continue;
        }
        // A component longer than the result can hold can never fit.
        if (length + 2 >= ARCHIVE_PATH_BYTES) return -1;
        if (TwoByteCharAt(p, 0)) {
            component[length++] = static_cast<char>(c);
            component[length++] = static_cast<char>(p[1]);
            p += 2;
            continue;
        }
        component[length++] = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        ++p;
    }
}

}  // namespace

int MakeFullPath(const char* path, char* result) {
    char real[ARCHIVE_CWD_BYTES];
    char cwd[ARCHIVE_CWD_BYTES];
    if (!ReadWorkingDirectory(real, cwd)) return -1;
    return MakeFullPathFrom(cwd, path, result);
}

int AcquireArchive(const char* archivePath, std::int32_t hint) {
    if (hint >= 0 && hint < MAX_OPEN_ARCHIVES && archiveManager.archives[hint] != nullptr &&
        std::strcmp(archiveManager.archives[hint]->path, archivePath) == 0) {
        ++archiveManager.archives[hint]->useCount;
        return hint;
    }
    std::int32_t lastEmpty = -1;
    const int found = FindSlotByPath(archivePath, &lastEmpty);
    if (found >= 0) {
        ++archiveManager.archives[found]->useCount;
        return found;
    }
    if (archiveManager.archiveCount >= MAX_OPEN_ARCHIVES) {
        ReleaseIdleArchives();
        if (archiveManager.archiveCount >= MAX_OPEN_ARCHIVES) return -1;
        // Released slots may lie before the one remembered.
        lastEmpty = -1;
    }
    if (lastEmpty < 0 || archiveManager.archives[lastEmpty] != nullptr) {
        lastEmpty = -1;
        for (int i = 0; i < MAX_OPEN_ARCHIVES; ++i) {
            if (archiveManager.archives[i] == nullptr) {
                lastEmpty = i;
                break;
            }
        }
        if (lastEmpty < 0) return -1;
    }
    if (std::strlen(archivePath) >= ARCHIVE_PATH_BYTES) return -1;
    ArchiveState state;
    ClearArchiveState(&state);
    if (OpenArchive(&state, archivePath, archiveManager.keySet ? archiveManager.key : nullptr) != 0) return -1;
    auto* slot = static_cast<OpenArchiveSlot*>(KitAlloc(sizeof(OpenArchiveSlot)));
    if (slot == nullptr) {
        CloseArchive(&state);
        DisposeArchiveState(&state);
        return -1;
    }
    slot->state = state;
    slot->useCount = 1;
    std::strcpy(slot->path, archivePath);
    archiveManager.archives[lastEmpty] = slot;
    ++archiveManager.archiveCount;
    return lastEmpty;
}

int ReleaseArchive(std::int32_t slot) {
    if (slot < 0 || slot >= MAX_OPEN_ARCHIVES) return -1;
    OpenArchiveSlot* s = archiveManager.archives[slot];
    if (s == nullptr || s->useCount == 0) return -1;
    --s->useCount;
    return 0;
}

int FindArchiveForPath(const char* path, std::int32_t* slotOut, char* archivePath, char* inArchivePath) {
    char real[ARCHIVE_CWD_BYTES];
    char base[ARCHIVE_CWD_BYTES];
    if (!ReadWorkingDirectory(real, base)) return -1;
    char full[ARCHIVE_PATH_BYTES];
    if (MakeFullPathFrom(base, path, full) != 0) return -1;
    // Only archives at or below the working directory serve a path: an
    // archive file higher up must not take over the game's paths.
    const std::size_t baseLength = std::strlen(base);
    if (std::strncmp(full, base, baseLength) != 0 || full[baseLength] != '\\') return -1;

    LastArchiveHit& hit = archiveManager.lastHit;
    const std::size_t p = static_cast<std::size_t>(hit.prefixLength);
    // The full path ignores letter case, the disk does not: the shortcut also
    // needs the working directory the hit was made from.
    if (p > baseLength && std::strncmp(full, hit.prefix, p) == 0 && full[p] == '\\' &&
        std::strcmp(real, hit.workingDirectory) == 0) {
        const int slot = AcquireArchive(hit.path, hit.slot);
        if (slot < 0) return -1;
        FinishFind(slot, slotOut, archivePath, inArchivePath, full + p + 1);
        return 0;
    }

    // Candidates from the working directory downward; the last component,
    // the file name, never names an archive.
    const auto* f = reinterpret_cast<const unsigned char*>(full);
    for (std::size_t i = baseLength + 1; f[i] != 0; ++i) {
        if (TwoByteCharAt(f, i)) {
            ++i;
            continue;
        }
        if (f[i] != '\\') continue;
        char candidate[ARCHIVE_PATH_BYTES];
        // A deeper candidate is longer still: nothing further can fit.
        if (!MakeCandidateName(real, full, baseLength, i, candidate)) return -1;
        const int slot = AcquireArchive(candidate, -1);
        if (slot < 0) continue;
        hit.slot = slot;
        std::strcpy(hit.path, candidate);
        std::memcpy(hit.prefix, full, i);
        hit.prefix[i] = 0;
        hit.prefixLength = static_cast<std::int32_t>(i);
        std::strcpy(hit.workingDirectory, real);
        FinishFind(slot, slotOut, archivePath, inArchivePath, full + i + 1);
        return 0;
    }
    return -1;
}

// ---- the table operations ----------------------------------------------------------------

namespace {

// The slot of a handle that carries the table's tag, or null. A failed open's
// 0, or any value without the tag, never reaches a slot.
OpenFileSlot* SlotOf(KitFile handle, int* index = nullptr) {
    if ((handle & ~ARCHIVE_HANDLE_INDEX_MASK) != ARCHIVE_HANDLE_TAG) return nullptr;
    const KitFile i = handle & ARCHIVE_HANDLE_INDEX_MASK;
    if (i >= static_cast<KitFile>(MAX_OPEN_FILES)) return nullptr;
    if (index != nullptr) *index = static_cast<int>(i);
    return archiveManager.files[i];
}

}  // namespace

KitFile RedirectedOpen(const char* path, int readMode, int /*flag*/) {
    if (archiveManager.fileCount >= MAX_OPEN_FILES) {
        WriteKitLog("同時に開けるファイルの数が限界を超えました\n");
        return 0;
    }
    int index = 0;
    while (index < MAX_OPEN_FILES && archiveManager.files[index] != nullptr) ++index;
    if (index == MAX_OPEN_FILES) return 0;
    auto* slot = static_cast<OpenFileSlot*>(KitAlloc(sizeof(OpenFileSlot)));
    if (slot == nullptr) {
        WriteKitLog("ファイルの情報を格納するメモリの確保に失敗しました\n");
        return 0;
    }
    std::memset(slot, 0, sizeof *slot);
    char inArchive[ARCHIVE_PATH_BYTES];
    if (FindArchiveForPath(path, &slot->archiveSlot, nullptr, inArchive) == 0) {
        slot->inArchive = 1;
        ArchiveState* state = &archiveManager.archives[slot->archiveSlot]->state;
        if (ArchivedFileOpen(&slot->file, state, inArchive) != 0) {
            // A file missing from the archive that serves its directory does
            // not exist: no loose file is tried.
            ReleaseArchive(slot->archiveSlot);
            KitFree(slot);
            return 0;
        }
    } else {
        slot->inArchive = 0;
        slot->plainHandle = PlainOpen(path, readMode, 1);
        if (slot->plainHandle == 0) {
            KitFree(slot);
            return 0;
        }
    }
    archiveManager.files[index] = slot;
    ++archiveManager.fileCount;
    return static_cast<KitFile>(index) | ARCHIVE_HANDLE_TAG;
}

int RedirectedClose(KitFile handle) {
    int index = 0;
    OpenFileSlot* slot = SlotOf(handle, &index);
    if (slot == nullptr) return -1;
    if (slot->inArchive) {
        ReleaseArchive(slot->archiveSlot);
        ArchivedFileClose(&slot->file);
    } else {
        PlainClose(slot->plainHandle);
    }
    KitFree(slot);
    archiveManager.files[index] = nullptr;
    --archiveManager.fileCount;
    return 0;
}

std::int64_t RedirectedTell(KitFile handle) {
    OpenFileSlot* slot = SlotOf(handle);
    if (slot == nullptr) return -1;
    return slot->inArchive ? ArchivedFileTell(&slot->file) : PlainTell(slot->plainHandle);
}

int RedirectedSeek(KitFile handle, std::int64_t offset, int origin) {
    OpenFileSlot* slot = SlotOf(handle);
    if (slot == nullptr) return -1;
    return slot->inArchive ? ArchivedFileSeek(&slot->file, offset, origin)
                           : PlainSeek(slot->plainHandle, offset, origin);
}

std::int64_t RedirectedRead(void* buffer, std::size_t elementSize, std::size_t count, KitFile handle) {
    OpenFileSlot* slot = SlotOf(handle);
    if (slot == nullptr) return -1;
    if (!slot->inArchive) return PlainRead(buffer, elementSize, count, slot->plainHandle);
    std::uint64_t length = 0;
    if (__builtin_mul_overflow(static_cast<std::uint64_t>(elementSize), static_cast<std::uint64_t>(count),
                               &length)) {
        length = UINT64_MAX;
    }
    return ArchivedFileRead(&slot->file, buffer, length);
}

int RedirectedEof(KitFile handle) {
    OpenFileSlot* slot = SlotOf(handle);
    if (slot == nullptr) return -1;
    return slot->inArchive ? ArchivedFileEof(&slot->file) : PlainEof(slot->plainHandle);
}

int RedirectedIdleCheck(KitFile /*handle*/) { return 1; }

int RedirectedChangeDir(const char* path) {
    PlainChangeDir(path);
    return 0;
}

int RedirectedGetDir(char* buffer) {
    PlainGetDir(buffer);
    return 0;
}

namespace {

const FileFunctionTable archiveFileFunctions = {
    RedirectedOpen,   RedirectedClose,      RedirectedTell,     RedirectedSeek,
    RedirectedRead,   RedirectedEof,        RedirectedIdleCheck, RedirectedChangeDir,
    RedirectedGetDir, RedirectedFindFirst,  RedirectedFindNext, RedirectedFindClose,
};

const ArchiveLayer archiveLayer = {
    InitArchiveManager,
    TermArchiveManager,
    SetArchiveFileExtensionSetting,
    SetArchiveKeySetting,
    &archiveFileFunctions,
};

}  // namespace

const ArchiveLayer* ArchiveLayerFunctions() { return &archiveLayer; }
