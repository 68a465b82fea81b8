/*
 * Serves files from an in-memory map of exact path to bytes, behind the same plain-file entry
 * points the platform provides. Each open allocates a FakeFile that points into the map's vector
 * and carries its own position and end flag. openCount lets a fuzz target check that every handle
 * was closed. Put and Clear should only be called while no handle is open, because handles point
 * into the map. The find functions always report nothing, so directory listings can only come from
 * archives.
 */
#include "fake_platform.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/platform.h"

namespace {

// A function-local static, so the map exists on first use whatever the order of static
// initialisation.
std::map<std::string, std::vector<std::uint8_t>>& Files() {
    static std::map<std::string, std::vector<std::uint8_t>> files;
    return files;
}

struct FakeFile {
    const std::vector<std::uint8_t>* data;
    std::uint64_t position;
    bool eof;
};

int openCount = 0;

FakeFile* As(KitFile h) { return reinterpret_cast<FakeFile*>(h); }

}  // namespace

namespace fakefs {

void Put(const std::string& path, const std::vector<std::uint8_t>& bytes) { Files()[path] = bytes; }
void Clear() { Files().clear(); }
std::string WorkingDirectory() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
}
int OpenCount() { return openCount; }

}  // namespace fakefs

// Only an exact path match opens, which is why targets Put under the working directory's full
// path.
KitFile PlainOpen(const char* path, int, int) {
    const auto it = Files().find(path);
    if (it == Files().end()) return 0;
    ++openCount;
    return reinterpret_cast<KitFile>(new FakeFile{&it->second, 0, false});
}

int PlainClose(KitFile h) {
    --openCount;
    delete As(h);
    return 0;
}

std::int64_t PlainTell(KitFile h) { return static_cast<std::int64_t>(As(h)->position); }

// Origins are 0 (start), 1 (current) and 2 (end). Seeking past the end is allowed, and each seek
// clears the end flag.
int PlainSeek(KitFile h, std::int64_t offset, int origin) {
    FakeFile* f = As(h);
    const std::int64_t base = origin == 1 ? static_cast<std::int64_t>(f->position)
                              : origin == 2 ? static_cast<std::int64_t>(f->data->size())
                                            : 0;
    // Refuses a target before byte 0. At position 3, seeking by -5 from the current position
    // returns -1 and leaves the position as it was.
    if (offset < -base) return -1;
    f->position = static_cast<std::uint64_t>(base + offset);
    f->eof = false;
    return 0;
}

// Whole elements only, as the real set reads.
std::int64_t PlainRead(void* buffer, std::size_t size, std::size_t count, KitFile h) {
    FakeFile* f = As(h);
    if (size == 0 || count == 0) return 0;
    // Reads nothing when the position is past the end.
    const std::uint64_t left = f->position < f->data->size() ? f->data->size() - f->position : 0;
    // For 10 bytes at position 4, with size 4 and count 3: left is 6, one whole element fits, 4
    // bytes are copied and the position becomes 8.
    std::uint64_t whole = left / size;
    if (whole > count) whole = count;
    // The end flag is set only when not even one whole element remains.
    if (whole == 0) {
        f->eof = true;
        return 0;
    }
    std::memcpy(buffer, f->data->data() + f->position, whole * size);
    f->position += whole * size;
    return static_cast<std::int64_t>(whole);
}

int PlainEof(KitFile h) { return As(h)->eof ? -1 : 0; }
int PlainIdleCheck(KitFile) { return 1; }
int PlainChangeDir(const char*) { return 0; }
int PlainGetDir(char* buffer) { return getcwd(buffer, 256) != nullptr ? 0 : -1; }
KitFind PlainFindFirst(const char*, FindFileInfo*) { return -1; }
int PlainFindNext(KitFind, FindFileInfo*) { return -1; }
int PlainFindClose(KitFind) { return 0; }

int FileTimeToDate(std::int64_t seconds, FileDate* date) {
    // Only the seconds and the year are filled; every other field stays zero.
    std::memset(date, 0, sizeof *date);
    date->second = static_cast<std::int32_t>(seconds % 60);
    date->year = static_cast<std::int32_t>(1970 + seconds / 31556952);
    return 0;
}

// A zero-byte request is turned into one byte.
void* KitAlloc(std::size_t size) { return std::malloc(size == 0 ? 1 : size); }
void KitFree(void* block) { std::free(block); }
int WriteKitLog(const char*) { return 0; }
