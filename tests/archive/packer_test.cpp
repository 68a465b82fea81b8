// The packer on real folders: pack, verify through the reader, and the
// refusals and differences that verify must report.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "archive/archive.h"
#include "pack.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a fresh folder under /tmp holding a gsx tree of a 3000-byte file, a nested file
// and an empty file, packed into gsx.akn beside it.
class PackerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the XXXXXX in place, so the array must be writable and afterwards holds
        // the folder it made.
        char pattern[] = "/tmp/vm_akpack_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        Write("gsx/check4.jpg", std::string(3000, 'j'));
        Write("gsx/1/x.png", "nested");
        Write("gsx/empty", "");
        options_.keyText = ARCHIVE_KEY_SETTING;
    }
    void TearDown() override { fs::remove_all(dir_); }

    void Write(const std::string& rel, const std::string& text) {
        const fs::path p = dir_ / rel;
        fs::create_directories(p.parent_path());
        // A binary ofstream truncates, so calling Write again replaces the whole file; the tests
        // use this to change the folder after packing.
        std::ofstream(p, std::ios::binary) << text;
    }
    // Pack and Verify return an empty string on success and a message otherwise, which is why the
    // tests compare with "".
    std::string Pack() { return akpack::PackFolder(Folder(), Archive(), options_); }
    std::string Verify() { return akpack::VerifyArchive(Folder(), Archive(), options_); }
    std::string Folder() const { return (dir_ / "gsx").string(); }
    std::string Archive() const { return (dir_ / "gsx.akn").string(); }

    fs::path dir_;
    akpack::PackOptions options_;
};

TEST_F(PackerTest, EveryVersionVerifies) {
    // Each version packs over the same archive path, so every verify reads the archive just
    // written.
    for (int version = 0; version <= 3; ++version) {
        options_.version = version;
        ASSERT_EQ(Pack(), "") << version;
        EXPECT_EQ(Verify(), "") << version;
    }
}

TEST_F(PackerTest, VerifyReportsWhatDiffers) {
    ASSERT_EQ(Pack(), "");
    // "nestle" has the same length as "nested", so only the byte comparison can differ, not the
    // size.
    Write("gsx/1/x.png", "nestle");
    EXPECT_NE(Verify().find("bytes differ"), std::string::npos);
    Write("gsx/1/x.png", "longer than before");
    EXPECT_NE(Verify().find("wrong size"), std::string::npos);
    // Restoring the original leaves the added new.png as the only difference.
    Write("gsx/1/x.png", "nested");
    Write("gsx/new.png", "n");
    EXPECT_NE(Verify().find("missing from the archive"), std::string::npos);
    fs::remove(dir_ / "gsx/new.png");
    EXPECT_EQ(Verify(), "");
    options_.keyText = "another key";  // the reader then finds no archive at all
    EXPECT_NE(Verify().find("no archive serves it"), std::string::npos);
}

TEST_F(PackerTest, FixedTimesMakeEqualArchives) {
    options_.fixedTime = true;
    ASSERT_EQ(Pack(), "");
    std::ifstream a(Archive(), std::ios::binary);
    const std::string first((std::istreambuf_iterator<char>(a)), {});
    // Moving a file's time back 50 hours must not change the archive once times are fixed.
    fs::last_write_time(dir_ / "gsx/empty", fs::file_time_type::clock::now() - std::chrono::hours(50));
    ASSERT_EQ(Pack(), "");
    std::ifstream b(Archive(), std::ios::binary);
    EXPECT_EQ(first, std::string((std::istreambuf_iterator<char>(b)), {}));
}

TEST_F(PackerTest, RefusesFoldersTheReaderCannotServe) {
    // X.png differs from x.png only in letter case.
    Write("gsx/1/X.png", "case twin");
    EXPECT_NE(Pack(), "");
    fs::remove(dir_ / "gsx/1/X.png");
    Write("gsx/bad\\name", "x");
    EXPECT_NE(Pack(), "");
    fs::remove(dir_ / "gsx/bad\\name");
    EXPECT_EQ(Pack(), "");
    // A source folder that does not exist is refused too.
    EXPECT_NE(akpack::PackFolder((dir_ / "missing").string(), Archive(), options_), "");
}

}  // namespace
