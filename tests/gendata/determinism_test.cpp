// The generator writes the same bytes on every run: screenshots taken on
// its pictures and replays on its stages stay comparable between builds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gendata.h"

namespace {

namespace fs = std::filesystem;

std::vector<char> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PlaceholderGenerator, SecondRunWritesTheSameBytes) {
    char pattern[] = "/tmp/gendata_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path fresh = pattern;
    ASSERT_TRUE(gendata::WritePlaceholderSet(fresh.string()));

    const fs::path built = VM_PLACEHOLDER_DIR;
    int files = 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(fresh)) {
        if (!e.is_regular_file()) continue;
        fs::path rel = fs::relative(e.path(), fresh);
        SCOPED_TRACE(rel.string());
        EXPECT_TRUE(ReadAll(e.path()) == ReadAll(built / rel));
        ++files;
    }
    EXPECT_GT(files, 300);
    fs::remove_all(fresh);
}

}  // namespace
