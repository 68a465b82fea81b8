// The game started headless on the packed placeholder data: every picture,
// sound, music file and stage then comes out of the archives.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "archive/archive.h"
#include "core/assets.h"
#include "game/game_main.h"
#include "core/records.h"
#include "core/stage/stage_builder.h"
#include "pack.h"
#include "platform/headless.h"

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kDataFolders = {"gsx", "bsx", "csx", "se", "bgm", "bin"};

std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class PackedGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vm_packed_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        fs::copy(VM_PLACEHOLDER_DIR, dir_, fs::copy_options::recursive);
        previous_ = fs::current_path();
    }
    void TearDown() override {
        if (started_) GameShutdown();
        HeadlessResetPlatform();
        fs::current_path(previous_);
        fs::remove_all(dir_);
    }

    void Pack(const akpack::PackOptions& options) {
        ASSERT_EQ(akpack::PackDataFolders(dir_.string(), kDataFolders, "akn", options), "");
        for (const std::string& name : kDataFolders) {
            ASSERT_TRUE(fs::exists(dir_ / (name + ".akn"))) << name;
            ASSERT_FALSE(fs::exists(dir_ / name)) << name << ": the loose folder is gone";
        }
    }

    void Start() {
        fs::current_path(dir_);
        HeadlessResetPlatform();
        HeadlessEnable(HeadlessOptions{});
        ASSERT_EQ(GameStartup(), 0);
        started_ = true;
    }

    fs::path dir_, previous_;
    bool started_ = false;
};

akpack::PackOptions GameOptions() {
    akpack::PackOptions options;
    options.keyText = ARCHIVE_KEY_SETTING;
    options.fixedTime = true;
    return options;
}

TEST_F(PackedGameTest, RunsFromTheArchives) {
    Pack(GameOptions());
    Start();
    // The marker picture came out of gsx.akn: no version-error screen.
    EXPECT_NE(imageHandles.check4, -1);
    EXPECT_EQ(gameState, Logo);
    for (int frame = 0; frame < 30; ++frame) ASSERT_EQ(GameFrame(), 0);

    // A stage out of bin.akn, byte for byte the generated file.
    const std::vector<std::uint8_t> loose = ReadBytes(fs::path(VM_PLACEHOLDER_DIR) / "bin/bin01");
    ASSERT_FALSE(loose.empty());
    StageFile image;
    ReadStageFile("bin/bin01", image);
    const std::size_t n = std::min<std::size_t>(loose.size(), STAGE_FILE_SIZE);
    EXPECT_TRUE(std::equal(loose.begin(), loose.begin() + static_cast<std::ptrdiff_t>(n), image.bytes));
    EXPECT_EQ(GetDataFileSize("bin/bin01"), static_cast<int>(loose.size()));
    EXPECT_EQ(GetDataFileSize("bin/no_such_stage"), -1);
}

// Archives made with another key do not read: the marker picture fails and
// the game shows its version error, as it would with the marker missing.
TEST_F(PackedGameTest, ArchivesOfAnotherKeyAreNotRead) {
    akpack::PackOptions options = GameOptions();
    options.keyText = "not the key";
    fs::rename(dir_ / "gsx", dir_ / "gsx_src");
    ASSERT_EQ(akpack::PackFolder((dir_ / "gsx_src").string(), (dir_ / "gsx.akn").string(), options), "");
    fs::remove_all(dir_ / "gsx_src");
    Start();
    EXPECT_EQ(imageHandles.check4, -1);
    EXPECT_EQ(gameState, VersionError);
}

}  // namespace
