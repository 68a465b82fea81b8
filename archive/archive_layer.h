// The archive-aware file layer: the open-file and open-archive tables, the
// path rules that find the archive serving a path, the archived file
// operations and the listings. Internal to the archive library and its tests.
#pragma once

#include <cstddef>
#include <cstdint>

#include "archive/archive_format.h"
#include "platform/platform.h"

inline constexpr int MAX_OPEN_ARCHIVES = 512;
inline constexpr int MAX_OPEN_FILES = 512;
inline constexpr KitFile ARCHIVE_HANDLE_TAG = 0xF0000000u;
inline constexpr KitFile ARCHIVE_HANDLE_INDEX_MASK = 0x0FFFFFFFu;
inline constexpr std::size_t ARCHIVE_EXTENSION_BYTES = 64;
inline constexpr std::size_t ARCHIVE_CWD_BYTES = 260;
inline constexpr const char* ARCHIVE_DEFAULT_EXTENSION = "ZIV";

// One open file inside an archive.
struct ArchivedFile {
    ArchiveState* state;
    ArchiveFileEntry entry;
    std::uint8_t* decoded;  // the decoded bytes of a compressed file, else null
    std::int32_t eof;
    std::int64_t position;  // 0 .. entry.size
};

struct OpenArchiveSlot {
    std::int32_t useCount;
    ArchiveState state;
    char path[ARCHIVE_PATH_BYTES];
};

struct OpenFileSlot {
    std::int32_t inArchive;
    KitFile plainHandle;
    std::int32_t archiveSlot;
    ArchivedFile file;
};

struct LastArchiveHit {
    std::int32_t slot;                  // a hint only: the path is always compared
    char path[ARCHIVE_PATH_BYTES];      // the archive file's name on disk
    char prefix[ARCHIVE_PATH_BYTES];    // the full (upper-cased) path of its directory
    std::int32_t prefixLength;          // 0: nothing cached
    char workingDirectory[ARCHIVE_CWD_BYTES];  // as the system spelled it at the hit
};

struct ArchiveManager {
    OpenArchiveSlot* archives[MAX_OPEN_ARCHIVES];
    OpenFileSlot* files[MAX_OPEN_FILES];
    char extension[ARCHIVE_EXTENSION_BYTES];
    std::int32_t extensionLength;
    std::int32_t keySet;
    char key[ARCHIVE_KEY_BYTES + 1];
    std::int32_t archiveCount;
    std::int32_t fileCount;
    LastArchiveHit lastHit;
};

extern ArchiveManager archiveManager;

// ---- the manager -------------------------------------------------------------------------
int InitArchiveManager();
int TermArchiveManager();
int ReleaseIdleArchives();
int SetArchiveFileExtensionSetting(const char* text);
int SetArchiveKeySetting(const char* text);

// The absolute, upper-cased form of a path with backslash separators, from the
// process's current directory. Gives 0, or -1 when the path has an empty
// component or does not fit ARCHIVE_PATH_BYTES. `result` holds
// ARCHIVE_PATH_BYTES.
int MakeFullPath(const char* path, char* result);
// Gives 0 and the archive slot (its use raised by one) when an archive at or
// below the working directory serves the path, else -1. Either text output
// may be null; both hold ARCHIVE_PATH_BYTES.
int FindArchiveForPath(const char* path, std::int32_t* slot, char* archivePath, char* inArchivePath);
int AcquireArchive(const char* archivePath, std::int32_t hint);
int ReleaseArchive(std::int32_t slot);

// ---- the twelve operations ----------------------------------------------------------------
KitFile RedirectedOpen(const char* path, int readMode, int flag);
int RedirectedClose(KitFile handle);
std::int64_t RedirectedTell(KitFile handle);
int RedirectedSeek(KitFile handle, std::int64_t offset, int origin);
std::int64_t RedirectedRead(void* buffer, std::size_t elementSize, std::size_t count, KitFile handle);
int RedirectedEof(KitFile handle);
int RedirectedIdleCheck(KitFile handle);
int RedirectedChangeDir(const char* path);
int RedirectedGetDir(char* buffer);
KitFind RedirectedFindFirst(const char* pattern, FindFileInfo* info);
int RedirectedFindNext(KitFind handle, FindFileInfo* info);
int RedirectedFindClose(KitFind handle);

// ---- archived files ----------------------------------------------------------------------------
int ArchivedFileOpen(ArchivedFile* file, ArchiveState* state, const char* path);
std::int64_t ArchivedFileRead(ArchivedFile* file, void* destination, std::uint64_t length);
int ArchivedFileSeek(ArchivedFile* file, std::int64_t offset, int origin);
std::int64_t ArchivedFileTell(const ArchivedFile* file);
int ArchivedFileEof(const ArchivedFile* file);
int ArchivedFileClose(ArchivedFile* file);

// ---- listings ----------------------------------------------------------------------------------
inline constexpr std::size_t ARCHIVE_FIND_NAME_BYTES = 260;
struct ArchiveFind {
    ArchiveState* state;
    char pattern[ARCHIVE_FIND_NAME_BYTES];
    std::uint32_t dirRecord;
    std::int32_t index;
};
ArchiveFind* ArchiveFindFirst(ArchiveState* state, const char* pattern, FindFileInfo* info);
int ArchiveFindMatch(ArchiveFind* find, FindFileInfo* info);
int ArchiveFindNext(ArchiveFind* find, FindFileInfo* info);
int DiscardBlock(void* block);
// Splits at the last backslash, slash or colon outside two-byte characters.
// Both outputs (each may be null) hold ARCHIVE_FIND_NAME_BYTES.
int SplitPathName(const char* path, char* namePart, char* dirPart);
int MatchWildcard(const char* name, const char* pattern);
