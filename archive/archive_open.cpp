// Opening and closing one archive file: the parts of the format reader that
// touch the file itself.
#include "archive/archive_format.h"

// Reads exactly `size` bytes at the file's current position and unscrambles them with the key. The
// key is applied relative to the byte's offset in the file, so the position is taken before the
// read. PlainRead is asked for one element of `size` bytes, so a short read fails as a whole. A
// zero size succeeds without touching the file.
bool ReadUnscrambled(void* buffer, std::size_t size, KitFile file, const std::uint8_t key[ARCHIVE_KEY_BYTES]) {
    if (size == 0) return true;
    const std::int64_t position = PlainTell(file);
    if (position < 0) return false;
    if (PlainRead(buffer, size, 1, file) != 1) return false;
    ApplyArchiveKey(buffer, size, static_cast<std::uint64_t>(position), key);
    return true;
}

namespace {

// Seeks back to offset 0 before every attempt, so it can be called again after a failed try.
// Because the bytes are unscrambled with the state's current key, a wrong key shows up only as a
// magic mismatch.
bool ReadHeader(ArchiveState* state) {
    std::uint8_t raw[ARCHIVE_HEADER_BYTES];
    if (PlainSeek(state->file, 0, 0) != 0) return false;
    if (!ReadUnscrambled(raw, sizeof raw, state->file, state->key)) return false;
    DecodeArchiveHeader(raw, &state->header);
    return state->header.magic[0] == ARCHIVE_MAGIC0 && state->header.magic[1] == ARCHIVE_MAGIC1;
}

}  // namespace

// The state must be cleared beforehand: a nonzero file means it is already open. The size comes
// from seeking to the end (origin 2) and telling.
int OpenArchive(ArchiveState* state, const char* path, const char* keyText) {
    if (state->file != 0) return -1;
    const KitFile file = PlainOpen(path, 0, 1);
    if (file == 0) return -1;
    state->file = file;
    std::int64_t size = -1;
    if (PlainSeek(file, 0, 2) == 0) size = PlainTell(file);
    bool ok = size >= 0;
    if (ok) {
        state->fileSize = static_cast<std::uint64_t>(size);
        BuildArchiveKey(keyText, state->key);
        // The header rejected the key built from the setting, so the fallback key gets one more
        // try at the same header.
        if (!ReadHeader(state)) {
            BuildFallbackKey(state->key);
            ok = ReadHeader(state);
        }
    }
    // The block must lie inside the file, which also caps its allocation.
    ok = ok && ArchiveLayoutValid(state->header, state->fileSize);
    if (ok) {
        state->block = static_cast<std::uint8_t*>(KitAlloc(state->header.dirBlockSize));
        ok = state->block != nullptr && PlainSeek(file, state->header.dirBlockOffset, 0) == 0 &&
             ReadUnscrambled(state->block, state->header.dirBlockSize, file, state->key);
    }
    // Every failure after the open lands here, so the file and any block never outlive a failed
    // open and the state returns to cleared.
    if (!ok) {
        PlainClose(file);
        if (state->block != nullptr) KitFree(state->block);
        ClearArchiveState(state);
        return -1;
    }
    state->currentDir = 0;
    return 0;
}

int CloseArchive(ArchiveState* state) {
    if (state->file == 0) return 0;
    PlainClose(state->file);
    if (state->block != nullptr) KitFree(state->block);
    ClearArchiveState(state);
    return 0;
}

int DisposeArchiveState(ArchiveState* state) {
    CloseArchive(state);
    return ClearArchiveState(state);
}
