// Runs the real game headless on the placeholder data in a temporary working
// directory: many games can run one after another in one test process.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "tests/support/child_process.h"
#include "tools/replay/headless_session.h"

struct GameSetup {
    // Data files left out of the working directory, such as "gsx/check4.jpg".
    std::set<std::string> omit;
    // Data folders copied instead of linked, so a test may replace files in
    // them (e.g. "bin" to write its own stages over bin/bin01).
    std::set<std::string> copy;
    bool logDraws = false;
};

class TestGame {
public:
    explicit TestGame(const GameSetup& setup = GameSetup());
    ~TestGame();
    TestGame(const TestGame&) = delete;
    TestGame& operator=(const TestGame&) = delete;

    // The working directory of the game and paths inside it.
    const std::string& Dir() const { return dir_; }
    std::string Path(const std::string& relative) const { return dir_ + "/" + relative; }
    // Writes a file into the working directory; a data folder that is still
    // linked to the shared placeholder data is copied first, so the shared
    // data never changes (e.g. WriteFile("bin/bin01", stage)).
    void WriteFile(const std::string& relative, const std::vector<std::uint8_t>& bytes) const;
    // The file's bytes; empty when it does not exist.
    std::vector<std::uint8_t> ReadFile(const std::string& relative) const;
    bool FileExists(const std::string& relative) const;

    // Resets every game and platform global, enters the working directory
    // and runs the start-up. Returns GameStartup's result.
    int Start();
    // Runs frames holding the given pad bits; stops early once the loop has
    // ended. Returns the number of frames run.
    int Step(int bits = 0, int frames = 1);
    // Holds the pad bits until the predicate holds (checked after each
    // frame), at most maxFrames; true when it held.
    template <typename Predicate>
    bool StepUntil(Predicate done, int bits, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (Step(bits) == 0) return done();
            if (done()) return true;
        }
        return false;
    }
    void SetEscape(bool held);
    void CloseWindow();
    bool Ended() const { return ended_; }
    int Frames() const { return frames_; }

    // Holds the pad bits for one frame, then releases everything for one;
    // as many times as asked.
    void Tap(int bits, int times = 1);

    // The draw log since the last ClearLog (logDraws must be set).
    const std::vector<DrawLogEntry>& Log() const;
    void ClearLog();
    // Queries on that log: the entries matching a predicate; the entries of
    // an operation on a path; the sounds played from a file; the regions
    // drawn from a picture at a source position (of a size, when given).
    int CountLog(const std::function<bool(const DrawLogEntry&)>& match) const;
    int Count(const std::string& op, const std::string& path) const;
    int Sounds(const std::string& path) const { return Count("PlaySoundHandle", path); }
    int Regions(const std::string& path, int srcX, int srcY) const;
    int Regions(const std::string& path, int srcX, int srcY, int w, int h) const;
    // Every entry of a picture (or sound) path, in drawing order.
    std::vector<DrawLogEntry> Drawn(const std::string& path) const;
    bool DrawnAt(const std::string& path, int x, int y, int srcX, int srcY) const;
    // The texts drawn, with their positions.
    std::vector<DrawLogEntry> Texts() const;
    std::uint32_t Pixel(int x, int y) const;  // 0xRRGGBBAA of the last frame

private:
    void Finish();

    std::string dir_;
    std::string previousDir_;
    bool logDraws_;
    bool started_ = false;
    bool ended_ = false;
    bool escape_ = false;
    int frames_ = 0;
};

// A progress file after the first-run set-up: the story statuses of stages
// 1.. as given (the rest 0) and the game-cleared and character-select flags.
std::vector<std::uint8_t> ProgressFile(const std::vector<int>& statuses = {}, int gameCleared = 0,
                                       int characterSelect = 0);

// A settings file: the map of buttons 1..8, the volumes, full screen and the
// effects level; every other byte 0.
std::vector<std::uint8_t> SettingsFile(const std::vector<int>& map = {1, 2, 3, 4, 5, 6, 7, 8}, int bgm = 100,
                                       int se = 100, int full = 0, int effects = 0);

// Limits for a child of RunInChild (DropPrivileges is in child_process.h).
// LimitFileSize lets no file grow beyond 50 bytes, so a write fails
// half-way as on a full disk.
bool LimitFileSize();
// LimitOpenFiles lets no file be opened at all, so a save cannot even begin.
bool LimitOpenFiles();
// The permission bits of a file; -1 when there is none.
int FileModeOf(const std::string& path);
// Everything that lies in a folder and below, links not followed: for each
// entry (by its path inside the folder) its kind, mode and inode, a file's
// size, modification time and bytes (where the test may read them), a
// link's target. Nothing is opened but regular files, so a FIFO or a device
// may lie there. Two snapshots tell what a step created, changed or removed.
using FolderSnapshot = std::map<std::string, std::string>;
FolderSnapshot SnapshotOf(const std::string& dir);
// The entries that one snapshot holds and the other does not, or holds
// otherwise; sorted.
std::vector<std::string> ChangedEntries(const FolderSnapshot& before, const FolderSnapshot& after);

// Whether this build runs under AddressSanitizer, where the long walks and
// soaks take several times longer and run shorter.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool SANITIZED = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool SANITIZED = true;
#else
constexpr bool SANITIZED = false;
#endif
#else
constexpr bool SANITIZED = false;
#endif

// A game started on the given progress file (and settings file, when not
// empty) and stepped past the logo: it stands on the title's first frame.
class GameOnTitle {
public:
    explicit GameOnTitle(const GameSetup& setup = GameSetup{{}, {}, true},
                         const std::vector<std::uint8_t>& progressFile = ProgressFile(),
                         const std::vector<std::uint8_t>& settingsFile = {});

    void Tap(int bits, int times = 1) { game.Tap(bits, times); }
    int Count(const std::string& op, const std::string& path) const { return game.Count(op, path); }
    int Sounds(const std::string& path) const { return game.Sounds(path); }
    std::vector<DrawLogEntry> Drawn(const std::string& path) const { return game.Drawn(path); }
    bool DrawnAt(const std::string& path, int x, int y, int srcX, int srcY) const {
        return game.DrawnAt(path, x, y, srcX, srcY);
    }
    std::vector<DrawLogEntry> Texts() const { return game.Texts(); }

    mutable TestGame game;
};
