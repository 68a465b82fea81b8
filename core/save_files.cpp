#include "core/save_files.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/input.h"
#include "core/records.h"
#include "platform/platform.h"

namespace {

// As many links as the system itself follows before it gives up on a loop.
constexpr int MAX_LINKS = 40;

// The file a name stands for: a symbolic link is followed, link by link, to
// the file it names, whether that file exists yet or not. Empty for a chain
// that never ends.
std::string LinkedFile(const char* name) {
    std::string path = name;
    for (int links = 0; links < MAX_LINKS; ++links) {
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        char linked[PATH_MAX];
        const ssize_t length = readlink(path.c_str(), linked, sizeof linked);
        if (length < 0 || static_cast<std::size_t>(length) >= sizeof linked) return {};
        const std::string target(linked, static_cast<std::size_t>(length));
        // A relative link names a file beside the link itself.
        const std::size_t slash = path.rfind('/');
        path = target.rfind('/', 0) == 0 || slash == std::string::npos ? target : path.substr(0, slash + 1) + target;
    }
    return {};
}

// A temporary file beside the target under a name no file has yet. It is
// created exclusively, which also never follows a link, so whatever else
// lies beside the target (a leftover, a file of the player's, a link into
// another folder) is left as it is. A new file gets the mode a plain create
// gives under the user's umask.
int CreateTemporaryBeside(const std::string& target, std::string& temporary) {
    static unsigned serial = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = target + "." + std::to_string(getpid()) + "-" + std::to_string(serial++) + ".tmp";
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

// Replaces a file with a whole record. The bytes go to a temporary file in
// the same directory first and are renamed over the target only once they
// are safely written, so a full disk, a crash or a directory we cannot write
// leaves the previous file byte for byte as it was. A link stays a link: the
// file it points to is the one replaced, with the temporary file beside it
// so the rename stays within its folder. The new file keeps the old one's
// permissions. Only a regular file the user may both read and write is ever
// replaced: a folder, a FIFO or a device is no save file, and a file the
// user cannot read may hold what they would not want lost.
bool WriteRecordFile(const char* name, const std::uint8_t* record, std::size_t size) {
    const std::string target = LinkedFile(name);
    if (target.empty()) return false;
    struct stat previous {};
    const bool replacing = lstat(target.c_str(), &previous) == 0;
    if (replacing && (!S_ISREG(previous.st_mode) || access(target.c_str(), R_OK | W_OK) != 0)) return false;
    std::string temporary;
    const int fd = CreateTemporaryBeside(target, temporary);
    if (fd < 0) return false;
    std::FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        close(fd);
        unlink(temporary.c_str());
        return false;
    }
    bool written = std::fwrite(record, size, 1, file) == 1;
    if (replacing) written = fchmod(fd, previous.st_mode & 07777) == 0 && written;
    written = std::fflush(file) == 0 && written;
    written = fsync(fd) == 0 && written;
    written = std::fclose(file) == 0 && written;
    if (written && std::rename(temporary.c_str(), target.c_str()) == 0) return true;
    unlink(temporary.c_str());
    return false;
}

namespace {

// Reads as much of a record as the file holds; the rest keeps its content.
bool ReadRecordFile(const char* name, std::uint8_t* record, std::size_t size) {
    std::FILE* file = OpenRegularFile(name);
    if (file == nullptr) return false;
    (void)std::fread(record, 1, size, file);
    std::fclose(file);
    return true;
}

void SetDefaultButtonMap() {
    for (int k = 0; k < 8; ++k) buttonMap[k] = k + 1;
}

}  // namespace

void SetDefaultSettings() {
    bgmVolume = 100;
    seVolume = 100;
    SetDefaultButtonMap();
}

void LoadSettings() {
    if (!ReadRecordFile(SETTINGS_FILE_NAME, settingsImage, SETTINGS_FILE_SIZE)) return;
    for (int k = 0; k < 8; ++k) buttonMap[k] = settingsImage[1 + k];
    // A map that leaves an action without a button would leave the game deaf
    // to it; without Decide not even the button configuration could be
    // reached to mend it. Such a map is replaced here, in memory only: the
    // file keeps its bytes until the settings are next saved.
    if (!EveryActionHasAButton(buttonMap)) SetDefaultButtonMap();
    // The other values are taken as stored; nothing is range-checked.
    bgmVolume = settingsImage[13];
    seVolume = settingsImage[14];
    fullScreen = settingsImage[15];
    effectsLevel = settingsImage[16];
}

void SaveSettings() {
    for (int k = 0; k < 8; ++k) settingsImage[1 + k] = static_cast<std::uint8_t>(buttonMap[k]);
    settingsImage[13] = static_cast<std::uint8_t>(bgmVolume);
    settingsImage[14] = static_cast<std::uint8_t>(seVolume);
    settingsImage[15] = static_cast<std::uint8_t>(fullScreen);
    settingsImage[16] = effectsLevel;
    WriteRecordFile(SETTINGS_FILE_NAME, settingsImage, SETTINGS_FILE_SIZE);
    WaitMilliseconds(500);
}

void LoadProgress() {
    if (!ReadRecordFile(PROGRESS_FILE_NAME, progress, PROGRESS_FILE_SIZE)) SaveProgress();
}

void SaveProgress() { WriteRecordFile(PROGRESS_FILE_NAME, progress, PROGRESS_FILE_SIZE); }

void PrepareProgress() {
    if (progress[RANKING_READY_OFFSET] == 0) {
        progress[RANKING_READY_OFFSET] = 1;
        for (int i = 0; i < RANKING_ENTRIES * 4; ++i) progress[RANKING_OFFSET + i] = 0;
    }
    int notAllCoins = 0;
    for (int stage = 1; stage <= 50; ++stage) {
        if (StageStatusOf(stage) != AllCoinsCleared) ++notAllCoins;
    }
    if (notAllCoins == 0) {
        progress[GAME_CLEARED_OFFSET] = 1;
        progress[CHARACTER_SELECT_OPEN_OFFSET] = 1;
    } else if (progress[GAME_CLEARED_OFFSET] == 1) {
        progress[CHARACTER_SELECT_OPEN_OFFSET] = 1;
    }
    SaveProgress();
}
