/*
 * Builds each test game's working directory in a fresh temporary folder, linking the placeholder
 * data folders whole or mirroring them entry by entry when files must be left out or copied, then
 * drives the headless game through Start, Step and Finish while the process stands in that
 * directory. The draw-log queries all filter the headless log, mostly through CountLog. WriteFile
 * turns a linked data folder into a private copy before writing, so the shared data never changes.
 * The free helpers build progress and settings files, snapshot and compare folders, and set
 * resource limits for a forked child.
 */
#include "tests/support/game_fixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <gtest/gtest.h>

#include "game/game_main.h"
#include "core/records.h"
#include "platform/platform.h"
#include "tools/replay/headless_session.h"

namespace fs = std::filesystem;

namespace {

// A folder missing from the placeholder data is skipped, not made.
const char* const dataFolders[] = {"gsx", "bsx", "csx", "se", "bgm", "bin"};

bool OmitsSomethingUnder(const std::set<std::string>& omit, const std::string& folder) {
    for (const auto& path : omit) {
        // rfind at position 0 only tests the start, and the slash is part of the prefix: for
        // "gsx", "gsx/check4.jpg" matches while "gsxtra/a" does not.
        if (path.rfind(folder + "/", 0) == 0) return true;
    }
    return false;
}

// Mirrors a data folder file by file: copies when asked, else links, and
// leaves out the omitted files.
void MirrorFolder(const fs::path& source, const fs::path& target, const std::string& relative,
                  const GameSetup& setup, bool copyFiles) {
    fs::create_directory(target);
    for (const auto& entry : fs::directory_iterator(source)) {
        const std::string name = entry.path().filename().string();
        const std::string childRelative = relative + "/" + name;
        // childRelative has the same form as the omit entries (e.g. "gsx/check4.jpg"), so an
        // omitted subfolder is left out whole, with everything below it.
        if (setup.omit.count(childRelative) != 0) continue;
        if (entry.is_directory()) {
            MirrorFolder(entry.path(), target / name, childRelative, setup, copyFiles);
        } else if (copyFiles) {
            fs::copy_file(entry.path(), target / name);
        } else {
            fs::create_symlink(entry.path(), target / name);
        }
    }
}

}  // namespace

TestGame::TestGame(const GameSetup& setup) : logDraws_(setup.logDraws) {
    // mkdtemp rewrites the XXXXXX in place, so pattern then holds the name of the folder it made.
    char pattern[] = "/tmp/vm_game_XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a temporary directory");
    dir_ = pattern;
    const fs::path data(VM_PLACEHOLDER_DIR);
    for (const char* folder : dataFolders) {
        const fs::path source = data / folder;
        if (!fs::exists(source)) continue;
        const bool copyFiles = setup.copy.count(folder) != 0;
        // Mirroring is needed only to copy or to leave something out; otherwise the whole folder
        // is one link into the shared data.
        if (copyFiles || OmitsSomethingUnder(setup.omit, folder)) {
            MirrorFolder(source, fs::path(dir_) / folder, folder, setup, copyFiles);
        } else {
            fs::create_directory_symlink(source, fs::path(dir_) / folder);
        }
    }
    fs::create_directory(fs::path(dir_) / "stage");
}

// Finish comes first so the game is shut down and the process has left the folder before it is
// removed.
TestGame::~TestGame() {
    Finish();
    std::error_code ignored;
    // A test may have taken rights away from the folder; adding them back lets remove_all go in.
    // Errors are ignored so the destructor never throws.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(dir_, ignored);
}

void TestGame::Finish() {
    // started_ is cleared before the shutdown, so a second call does nothing.
    if (!started_) return;
    started_ = false;
    GameShutdown();
    if (!previousDir_.empty() && chdir(previousDir_.c_str()) != 0) {
        // Nothing more to do: the next game enters its own directory anyway.
    }
}

int TestGame::Start() {
    // Finish returns to the directory from before the last Start, so previousDir_ records the
    // test's own directory again rather than the old game's.
    Finish();
    HeadlessOptions options;
    options.logDraws = logDraws_;
    previousDir_ = fs::current_path().string();
    if (chdir(dir_.c_str()) != 0) throw std::runtime_error("cannot enter " + dir_);
    ended_ = false;
    frames_ = 0;
    // Set before the start-up, so even a start-up that fails is shut down by a later Finish.
    started_ = true;
    const int result = StartHeadlessGame(options);
    // A failed start-up marks the game ended, so Step then runs no frames.
    if (result != 0) ended_ = true;
    return result;
}

int TestGame::Step(int bits, int frames) {
    int run = 0;
    // Step(bits, 5) on a game whose loop ends on its third frame returns 3; the frame that ends
    // the loop still counts in frames_.
    for (; run < frames && !ended_; ++run) {
        HoldHeadlessInput(bits, escape_);
        ++frames_;
        if (GameFrame() != 0) ended_ = true;
    }
    return run;
}

void TestGame::SetEscape(bool held) { escape_ = held; }
void TestGame::CloseWindow() { HeadlessRequestClose(); }
const std::vector<DrawLogEntry>& TestGame::Log() const { return HeadlessDrawLog(); }
void TestGame::ClearLog() { HeadlessClearDrawLog(); }

void TestGame::Tap(int bits, int times) {
    for (int i = 0; i < times; ++i) {
        // Each tap takes two frames, so Tap(bits, 3) runs six unless the game ends first.
        Step(bits);
        Step(0);
    }
}

int TestGame::CountLog(const std::function<bool(const DrawLogEntry&)>& match) const {
    int n = 0;
    for (const DrawLogEntry& e : Log()) n += match(e) ? 1 : 0;
    return n;
}

int TestGame::Count(const std::string& op, const std::string& path) const {
    return CountLog([&](const DrawLogEntry& e) { return e.op == op && e.path == path; });
}

// Only image-region draws count here, of any size.
int TestGame::Regions(const std::string& path, int srcX, int srcY) const {
    return CountLog([&](const DrawLogEntry& e) {
        return e.op == "DrawImageRegion" && e.path == path && e.srcX == srcX && e.srcY == srcY;
    });
}

int TestGame::Regions(const std::string& path, int srcX, int srcY, int w, int h) const {
    return CountLog([&](const DrawLogEntry& e) {
        return e.op == "DrawImageRegion" && e.path == path && e.srcX == srcX && e.srcY == srcY && e.w == w &&
               e.h == h;
    });
}

std::vector<DrawLogEntry> TestGame::Drawn(const std::string& path) const {
    std::vector<DrawLogEntry> out;
    for (const DrawLogEntry& e : Log()) {
        if (e.path == path) out.push_back(e);
    }
    return out;
}

bool TestGame::DrawnAt(const std::string& path, int x, int y, int srcX, int srcY) const {
    for (const DrawLogEntry& e : Drawn(path)) {
        if (e.x == x && e.y == y && e.srcX == srcX && e.srcY == srcY) return true;
    }
    return false;
}

std::vector<DrawLogEntry> TestGame::Texts() const {
    std::vector<DrawLogEntry> out;
    for (const DrawLogEntry& e : Log()) {
        if (e.op == "DrawTextFormat") out.push_back(e);
    }
    return out;
}
std::uint32_t TestGame::Pixel(int x, int y) const { return HeadlessPixel(x, y); }

void TestGame::WriteFile(const std::string& relative, const std::vector<std::uint8_t>& bytes) const {
    const fs::path path = Path(relative);
    // Never write through a link into the shared placeholder data: a linked
    // data folder becomes a copy first, a linked file is replaced.
    const fs::path folder = fs::path(dir_) / fs::path(relative).begin()->string();
    if (folder != path && fs::is_symlink(folder)) {
        const fs::path source = fs::read_symlink(folder);
        fs::remove(folder);
        // A default GameSetup copies every file and leaves none out, so the private folder holds
        // all the shared data.
        MirrorFolder(source, folder, folder.filename().string(), GameSetup(), true);
    }
    std::error_code ignored;
    // A file still linked inside a mirrored folder is removed, so the write makes a new file
    // instead of going through the link.
    if (fs::is_symlink(path)) fs::remove(path, ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> TestGame::ReadFile(const std::string& relative) const {
    std::ifstream in(Path(relative), std::ios::binary);
    // A missing file leaves the stream failed; both iterators then compare equal and the result is
    // empty.
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TestGame::FileExists(const std::string& relative) const { return fs::exists(Path(relative)); }

std::vector<std::uint8_t> ProgressFile(const std::vector<int>& statuses, int gameCleared, int characterSelect) {
    std::vector<std::uint8_t> data(PROGRESS_FILE_SIZE, 0);
    data[RANKING_READY_OFFSET] = 1;
    // At most 50 statuses are taken; each is stored as one byte, so 300 becomes 44.
    for (std::size_t i = 0; i < statuses.size() && i < 50; ++i) data[i + 1] = static_cast<std::uint8_t>(statuses[i]);
    data[GAME_CLEARED_OFFSET] = static_cast<std::uint8_t>(gameCleared);
    data[CHARACTER_SELECT_OPEN_OFFSET] = static_cast<std::uint8_t>(characterSelect);
    return data;
}

GameOnTitle::GameOnTitle(const GameSetup& setup, const std::vector<std::uint8_t>& progressFile,
                         const std::vector<std::uint8_t>& settingsFile)
    : game(setup) {
    // Written before Start so the start-up reads them.
    game.WriteFile("data.dat", progressFile);
    if (!settingsFile.empty()) game.WriteFile("setting.dat", settingsFile);
    EXPECT_EQ(game.Start(), 0);
    // Past the logo: the title music step, then the title's first frame.
    gameState = TitleMusic;
    stateInitialised = 0;
    game.Step();
    game.Step();
    EXPECT_EQ(gameState, Title);
    EXPECT_EQ(stateInitialised, 1);
}

std::vector<std::uint8_t> SettingsFile(const std::vector<int>& map, int bgm, int se, int full, int effects) {
    std::vector<std::uint8_t> data(SETTINGS_FILE_SIZE, 0);
    // At most 8 buttons are taken; byte 0 and bytes 9 to 12 stay 0.
    for (std::size_t k = 0; k < 8 && k < map.size(); ++k) data[1 + k] = static_cast<std::uint8_t>(map[k]);
    data[13] = static_cast<std::uint8_t>(bgm);
    data[14] = static_cast<std::uint8_t>(se);
    data[15] = static_cast<std::uint8_t>(full);
    data[16] = static_cast<std::uint8_t>(effects);
    return data;
}

int FileModeOf(const std::string& path) {
    struct stat info {};
    // The mask keeps the permission, setuid, setgid and sticky bits and drops the file type: a
    // regular file of mode 0100644 gives 0644.
    return stat(path.c_str(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
}

FolderSnapshot SnapshotOf(const std::string& dir) {
    FolderSnapshot snapshot;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const std::string path = entry.path().lexically_relative(dir).string();
        struct stat info {};
        // lstat describes a link itself, not its target; an entry that cannot be examined is left
        // out of the snapshot.
        if (lstat(entry.path().c_str(), &info) != 0) continue;
        std::string& description = snapshot[path];
        // What can always be seen, even of a file the test may not read: a
        // file put in another's place has a new inode, a rewritten one a new
        // modification time. A folder's own times change with its entries,
        // which are compared one by one instead.
        description = std::to_string(info.st_mode) + " " + std::to_string(info.st_ino) + " ";
        if (!S_ISDIR(info.st_mode)) {
            description += std::to_string(info.st_size) + " " + std::to_string(info.st_mtim.tv_sec) + "." +
                           std::to_string(info.st_mtim.tv_nsec) + " ";
        }
        if (S_ISLNK(info.st_mode)) {
            description += fs::read_symlink(entry.path()).string();
        } else if (S_ISREG(info.st_mode)) {
            std::ifstream in(entry.path(), std::ios::binary);
            // A file the test may not read gives a failed stream and appends nothing, so only its
            // other fields tell a change.
            description.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        } else if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) {
            description += std::to_string(info.st_rdev);
        }
    }
    return snapshot;
}

std::vector<std::string> ChangedEntries(const FolderSnapshot& before, const FolderSnapshot& after) {
    std::vector<std::string> changed;
    for (const auto& [path, description] : before) {
        const auto found = after.find(path);
        if (found == after.end() || found->second != description) changed.push_back(path);
    }
    // Only paths absent from before are added here, so no path is listed twice; the sort then
    // merges the two runs into one order.
    for (const auto& [path, description] : after) {
        if (before.count(path) == 0) changed.push_back(path);
    }
    std::sort(changed.begin(), changed.end());
    return changed;
}

bool LimitFileSize() {
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the
    // process.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{50, 50};
    return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

bool LimitOpenFiles() {
    // New opens fail; descriptors already open stay usable.
    const rlimit limit{0, 0};
    return setrlimit(RLIMIT_NOFILE, &limit) == 0;
}
