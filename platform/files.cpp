// The plain file set, the installed file-function table, data files, the
// archive layer's hook, memory, the kit log and the kit lock.
#include "platform/internal.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>

namespace {

// One open plain file. The end-of-file flag is our own: it follows the
// whole-element read rule rather than stdio's.
struct PlainFile {
    std::FILE* f = nullptr;
    // Set when a read cannot deliver a whole element or fread falls short, and cleared by a
    // successful seek.
    bool eof = false;
};

// A plain handle is the PlainFile pointer itself, so handle 0 gives null.
PlainFile* AsPlain(KitFile h) { return reinterpret_cast<PlainFile*>(h); }

// Starts as the plain set. Only InstallFileFunctions switches it.
const FileFunctionTable* installed = &plainFileFunctions;
const ArchiveLayer* archiveLayer = nullptr;
// Defaults to 1, which means the archive table is used whenever a registered layer provides one.
int archiveUse = 1;
std::string recordedExtension;
std::string recordedKey;
// Tells a null key apart from an empty one, since both are stored as "" in recordedKey.
bool recordedKeySet = false;

// Recursive, so a locked function can call another that locks, as SetArchiveUse does with
// InstallFileFunctions.
std::recursive_mutex& LockObject() {
    static std::recursive_mutex m;
    return m;
}

// Unlocks on every return path of the scope that holds it.
struct KitLockGuard {
    KitLockGuard() { KitLock(); }
    ~KitLockGuard() { KitUnlock(); }
    KitLockGuard(const KitLockGuard&) = delete;
    KitLockGuard& operator=(const KitLockGuard&) = delete;
};

// A listing in progress: the remaining entries of one directory that match
// the pattern's last component.
struct FindState {
    DIR* dir = nullptr;
    std::string dirPath;
    std::string pattern;
};

void FillDate(std::time_t t, FileDate* d) { FileTimeToDate(static_cast<std::int64_t>(t), d); }

// Keeps reading until a name matches. With fnmatch flags 0, '*' also matches names starting with a
// dot, including "." and "..".
bool NextMatch(FindState* fs, FindFileInfo* info) {
    while (dirent* e = readdir(fs->dir)) {
        if (fnmatch(fs->pattern.c_str(), e->d_name, 0) != 0) continue;
        // Zeroed first, so the size and dates stay 0 when stat fails, yet the entry is still
        // returned.
        std::memset(info, 0, sizeof(*info));
        // Names longer than the buffer are truncated.
        std::snprintf(info->name, sizeof(info->name), "%s", e->d_name);
        std::string full = fs->dirPath + "/" + e->d_name;
        struct stat st {};
        if (stat(full.c_str(), &st) == 0) {
            info->isDirectory = S_ISDIR(st.st_mode) ? 1 : 0;
            auto size = static_cast<std::uint64_t>(st.st_size);
            info->sizeLow = static_cast<std::uint32_t>(size);
            // A 5 GiB size, 0x140000000, splits into high 1 and low 0x40000000.
            info->sizeHigh = static_cast<std::uint32_t>(size >> 32);
            FillDate(st.st_ctime, &info->created);
            FillDate(st.st_mtime, &info->lastWrite);
        }
        return true;
    }
    return false;
}

}  // namespace

// ---- opening for reading ---------------------------------------------------------------

std::FILE* OpenRegularFile(const char* path) {
    if (path == nullptr) return nullptr;
    // Anything but a regular file is refused before it is opened at all, so
    // a device is never touched; the open itself does not block, since a
    // FIFO put in the file's place between the two steps would otherwise
    // wait for a writer that never comes. The type is checked once more on
    // what was opened.
    struct stat st {};
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    // Non-blocking is cleared after the checks, so later reads block normally.
    const int flags = fcntl(fd, F_GETFL);
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags == -1 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) {
        close(fd);
        return nullptr;
    }
    std::FILE* f = fdopen(fd, "rb");
    // fdopen owns the descriptor only on success, so a failure has to close it here.
    if (f == nullptr) close(fd);
    return f;
}

// ---- plain set ---------------------------------------------------------------------

KitFile PlainOpen(const char* path, int /*readMode*/, int /*flag*/) {
    // The read mode and flag are ignored. Returning 0 on failure matches the value callers test
    // for.
    std::FILE* f = OpenRegularFile(path);
    if (f == nullptr) return 0;
    auto* pf = new PlainFile;
    pf->f = f;
    return reinterpret_cast<KitFile>(pf);
}

int PlainClose(KitFile handle) {
    PlainFile* pf = AsPlain(handle);
    if (pf == nullptr) return -1;
    std::fclose(pf->f);
    delete pf;
    return 0;
}

std::int64_t PlainTell(KitFile handle) {
    PlainFile* pf = AsPlain(handle);
    if (pf == nullptr) return -1;
    return static_cast<std::int64_t>(ftello(pf->f));
}

int PlainSeek(KitFile handle, std::int64_t offset, int origin) {
    PlainFile* pf = AsPlain(handle);
    if (pf == nullptr) return -1;
    int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
    // Only origins 0 (start), 1 (current) and 2 (end) are accepted.
    if (origin < 0 || origin > 2) return -1;
    if (fseeko(pf->f, static_cast<off_t>(offset), whence) != 0) return -1;
    // The flag clears even when the seek lands past the end.
    pf->eof = false;
    return 0;
}

// Reads only whole elements that fit in the bytes left and returns the element count. With 10
// bytes left, elementSize 4 and count 5, it reads 8 bytes and returns 2 without setting eof. The
// next call sees 2 bytes left, sets eof and returns 0.
std::int64_t PlainRead(void* buffer, std::size_t elementSize, std::size_t count, KitFile handle) {
    PlainFile* pf = AsPlain(handle);
    if (pf == nullptr) return -1;
    if (elementSize == 0 || count == 0) return 0;
    off_t pos = ftello(pf->f);
    struct stat st {};
    // A failed position or stat query returns 0 without setting eof.
    if (pos < 0 || fstat(fileno(pf->f), &st) != 0) return 0;
    std::uint64_t left = st.st_size > pos ? static_cast<std::uint64_t>(st.st_size - pos) : 0;
    std::size_t whole = static_cast<std::size_t>(left / elementSize);
    if (whole > count) whole = count;
    if (whole == 0) {
        pf->eof = true;
        return 0;
    }
    std::size_t got = std::fread(buffer, elementSize, whole, pf->f);
    if (got < whole) pf->eof = true;
    return static_cast<std::int64_t>(got);
}

int PlainEof(KitFile handle) {
    PlainFile* pf = AsPlain(handle);
    if (pf == nullptr) return -1;
    // Reports -1 at the end and 0 otherwise.
    return pf->eof ? -1 : 0;
}

int PlainIdleCheck(KitFile /*handle*/) { return 1; }

int PlainChangeDir(const char* path) {
    if (path == nullptr) return -1;
    return chdir(path) == 0 ? 0 : -1;
}

int PlainGetDir(char* buffer) {
    if (buffer == nullptr) return -1;
    // The caller's buffer must hold 256 bytes. On failure it is left as an empty string.
    if (getcwd(buffer, 256) == nullptr) {
        buffer[0] = '\0';
        return -1;
    }
    return 0;
}

// Backslashes become slashes, then the path splits at the last slash. "data\\*.png" lists "data"
// with "*.png", "/x*" lists "/" with "x*", and "*.txt" lists ".". If the directory cannot be
// opened or nothing matches, the state is freed and -1 returned; otherwise the handle is the
// FindState pointer.
KitFind PlainFindFirst(const char* pattern, FindFileInfo* info) {
    if (pattern == nullptr || info == nullptr) return -1;
    std::string p = pattern;
    for (char& c : p)
        if (c == '\\') c = '/';
    std::size_t slash = p.rfind('/');
    auto* fs = new FindState;
    fs->dirPath = slash == std::string::npos ? "." : (slash == 0 ? "/" : p.substr(0, slash));
    fs->pattern = slash == std::string::npos ? p : p.substr(slash + 1);
    fs->dir = opendir(fs->dirPath.c_str());
    if (fs->dir == nullptr || !NextMatch(fs, info)) {
        if (fs->dir != nullptr) closedir(fs->dir);
        delete fs;
        return -1;
    }
    return reinterpret_cast<KitFind>(fs);
}

int PlainFindNext(KitFind handle, FindFileInfo* info) {
    if (handle == -1 || handle == 0 || info == nullptr) return -1;
    // Reaching the end returns -1 but keeps the state, which PlainFindClose must still free.
    return NextMatch(reinterpret_cast<FindState*>(handle), info) ? 0 : -1;
}

int PlainFindClose(KitFind handle) {
    if (handle == -1 || handle == 0) return -1;
    auto* fs = reinterpret_cast<FindState*>(handle);
    closedir(fs->dir);
    delete fs;
    return 0;
}

int FileTimeToDate(std::int64_t unixTime, FileDate* date) {
    if (date == nullptr) return -1;
    std::time_t t = static_cast<std::time_t>(unixTime);
    std::tm tm {};
    // Converts in local time. tm_year counts from 1900 and tm_mon from 0, hence the adjustments.
    if (localtime_r(&t, &tm) == nullptr) return -1;
    date->year = tm.tm_year + 1900;
    date->month = tm.tm_mon + 1;
    date->day = tm.tm_mday;
    date->hour = tm.tm_hour;
    date->minute = tm.tm_min;
    date->second = tm.tm_sec;
    return 0;
}

// Positional initialisation, so the order must follow FileFunctionTable's field order.
const FileFunctionTable plainFileFunctions = {
    PlainOpen,      PlainClose,      PlainTell,   PlainSeek,      PlainRead,     PlainEof,
    PlainIdleCheck, PlainChangeDir,  PlainGetDir, PlainFindFirst, PlainFindNext, PlainFindClose,
};

// ---- the installed table and the archive layer -----------------------------------------

const FileFunctionTable& CurrentFileFunctions() { return *installed; }

void RegisterArchiveLayer(const ArchiveLayer* layer) {
    KitLockGuard g;
    // Only records the layer; the table switches at the next InstallFileFunctions.
    archiveLayer = layer;
}

// Falls back to the plain set when archives are off, no layer is registered, or the layer has no
// table.
void InstallFileFunctions() {
    KitLockGuard g;
    if (archiveUse != 0 && archiveLayer != nullptr && archiveLayer->functions != nullptr)
        installed = archiveLayer->functions;
    else
        installed = &plainFileFunctions;
}

int SetArchiveUse(int use) {
    KitLockGuard g;
    // Normalised to 0 or 1, and the table is reinstalled at once.
    archiveUse = use != 0 ? 1 : 0;
    InstallFileFunctions();
    return 0;
}

int SetArchiveFileExtension(const char* extension) {
    KitLockGuard g;
    // Recorded even when no layer is registered. Null is stored as empty, and the return is the
    // layer's answer when it has a setter, else 0.
    recordedExtension = extension != nullptr ? extension : "";
    if (archiveLayer != nullptr && archiveLayer->setExtension != nullptr)
        return archiveLayer->setExtension(extension);
    return 0;
}

int SetArchiveKey(const char* key) {
    KitLockGuard g;
    recordedKeySet = key != nullptr;
    recordedKey = key != nullptr ? key : "";
    // The layer's setter receives the caller's pointer, null included.
    if (archiveLayer != nullptr && archiveLayer->setKey != nullptr) return archiveLayer->setKey(key);
    return 0;
}

namespace vmplat {

// Start-up side of the file layer: clear the archive manager, install the
// table and remember where we started so EndKit can go back there.
static char startDir[256];

void FilesInit() {
    KitLockGuard g;
    if (archiveLayer != nullptr && archiveLayer->init != nullptr) archiveLayer->init();
    InstallFileFunctions();
    // Cleared first, so a failed getDir leaves it empty and FilesTerm then skips the directory
    // change.
    startDir[0] = '\0';
    installed->getDir(startDir);
}

void FilesTerm() {
    KitLockGuard g;
    // Goes back through whichever table is installed at the time.
    if (startDir[0] != '\0') installed->changeDir(startDir);
    if (archiveLayer != nullptr && archiveLayer->term != nullptr) archiveLayer->term();
}

void FilesReset() {
    KitLockGuard g;
    // Restores the defaults and reinstalls the table. The registered layer and any key or
    // extension already passed to it are left alone.
    archiveUse = 1;
    recordedExtension.clear();
    recordedKey.clear();
    recordedKeySet = false;
    InstallFileFunctions();
}

bool ReadWholeFile(const char* path, std::vector<unsigned char>& out) {
    KitLockGuard g;
    out.clear();
    if (path == nullptr) return false;
    const FileFunctionTable& ft = *installed;
    KitFile h = ft.open(path, 0, 1);
    if (h == 0) return false;
    bool ok = false;
    // The size comes from seeking to the end and reading the position, then seeking back to the
    // start.
    if (ft.seek(h, 0, 2) == 0) {
        std::int64_t size = ft.tell(h);
        // Empty files and sizes of 2^31 bytes or more are rejected, so the whole file is read in
        // one call.
        if (size > 0 && size < (std::int64_t{1} << 31) && ft.seek(h, 0, 0) == 0) {
            out.resize(static_cast<std::size_t>(size));
            // Read as one element: the plain set answers 1, an archived file
            // the byte count.
            std::int64_t got = ft.read(out.data(), out.size(), 1, h);
            ok = got == 1 || got == size;
        }
    }
    ft.close(h);
    // On failure the caller never gets partial data.
    if (!ok) out.clear();
    return ok;
}

}  // namespace vmplat

// ---- data files -----------------------------------------------------------------------------

int GetDataFileSize(const char* path) {
    KitLockGuard g;
    if (path == nullptr) return -1;
    const FileFunctionTable& ft = *installed;
    KitFile h = ft.open(path, 0, 1);
    if (h == 0) return -1;
    std::int64_t size = -1;
    if (ft.seek(h, 0, 2) == 0) size = ft.tell(h);
    ft.close(h);
    // A missing or unseekable file gives -1, while an empty file gives 0.
    if (size < 0 || size > 0x7FFFFFFF) return -1;
    return static_cast<int>(size);
}

KitFile OpenDataFile(const char* path) {
    KitLockGuard g;
    if (path == nullptr) return 0;
    // Returns 0 on failure.
    return installed->open(path, 0, 1);
}

int ReadDataFile(void* buffer, int size, KitFile handle) {
    KitLockGuard g;
    if (handle == 0 || size <= 0 || buffer == nullptr) return 0;
    // The size is read as one element. With the plain set the result is 1 only when all size bytes
    // remain and 0 otherwise, so a short tail is never delivered.
    return static_cast<int>(installed->read(buffer, static_cast<std::size_t>(size), 1, handle));
}

int CloseDataFile(KitFile handle) {
    KitLockGuard g;
    if (handle == 0) return -1;
    // Returns the installed close's result, -1 for handle 0.
    return installed->close(handle);
}

// ---- memory, log, lock ------------------------------------------------------------------------

void* KitAlloc(std::size_t size) { return std::malloc(size == 0 ? 1 : size); }

// Pairs with KitAlloc's malloc.
void KitFree(void* block) { std::free(block); }

int SetKitLogOutput(int enabled) {
    // Normalised to 0 or 1.
    vmplat::Kit().kitLog = enabled != 0 ? 1 : 0;
    return 0;
}

int WriteKitLog(const char* text) {
    if (text == nullptr) return -1;
    // Writes to stderr only when enabled and adds no newline.
    if (vmplat::Kit().kitLog != 0) std::fputs(text, stderr);
    return 0;
}

// Each KitLock needs a matching KitUnlock on the same thread. A thread may nest calls.
void KitLock() { LockObject().lock(); }

void KitUnlock() { LockObject().unlock(); }
