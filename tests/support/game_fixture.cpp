#include "tests/support/game_fixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <unistd.h>

#include "game/game_main.h"
#include "core/records.h"
#include "platform/platform.h"
#include "tools/replay/headless_session.h"

namespace fs = std::filesystem;

namespace {

const char* const dataFolders[] = {"gsx", "bsx", "csx", "se", "bgm", "bin"};

bool OmitsSomethingUnder(const std::set<std::string>& omit, const std::string& folder) {
    for (const auto& path : omit) {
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
    char pattern[] = "/tmp/vm_game_XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a temporary directory");
    dir_ = pattern;
    const fs::path data(VM_PLACEHOLDER_DIR);
    for (const char* folder : dataFolders) {
        const fs::path source = data / folder;
        if (!fs::exists(source)) continue;
        const bool copyFiles = setup.copy.count(folder) != 0;
        if (copyFiles || OmitsSomethingUnder(setup.omit, folder)) {
            MirrorFolder(source, fs::path(dir_) / folder, folder, setup, copyFiles);
        } else {
            fs::create_directory_symlink(source, fs::path(dir_) / folder);
        }
    }
    fs::create_directory(fs::path(dir_) / "stage");
}

TestGame::~TestGame() {
    Finish();
    std::error_code ignored;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(dir_, ignored);
}

void TestGame::Finish() {
    if (!started_) return;
    started_ = false;
    GameShutdown();
    if (!previousDir_.empty() && chdir(previousDir_.c_str()) != 0) {
        // Nothing more to do: the next game enters its own directory anyway.
    }
}

int TestGame::Start() {
    Finish();
    HeadlessOptions options;
    options.logDraws = logDraws_;
    previousDir_ = fs::current_path().string();
    if (chdir(dir_.c_str()) != 0) throw std::runtime_error("cannot enter " + dir_);
    ended_ = false;
    frames_ = 0;
    started_ = true;
    const int result = StartHeadlessGame(options);
    if (result != 0) ended_ = true;
    return result;
}

int TestGame::Step(int bits, int frames) {
    int run = 0;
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
std::uint32_t TestGame::Pixel(int x, int y) const { return HeadlessPixel(x, y); }

void TestGame::WriteFile(const std::string& relative, const std::vector<std::uint8_t>& bytes) const {
    const fs::path path = Path(relative);
    // Never write through a link into the shared placeholder data: a linked
    // data folder becomes a copy first, a linked file is replaced.
    const fs::path folder = fs::path(dir_) / fs::path(relative).begin()->string();
    if (folder != path && fs::is_symlink(folder)) {
        const fs::path source = fs::read_symlink(folder);
        fs::remove(folder);
        MirrorFolder(source, folder, folder.filename().string(), GameSetup(), true);
    }
    std::error_code ignored;
    if (fs::is_symlink(path)) fs::remove(path, ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> TestGame::ReadFile(const std::string& relative) const {
    std::ifstream in(Path(relative), std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TestGame::FileExists(const std::string& relative) const { return fs::exists(Path(relative)); }
