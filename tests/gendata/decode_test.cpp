// The generated data set as the game sees it: every picture, sound and
// music file decodes through the platform layer.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/platform/fixtures.h"

namespace {

namespace fs = std::filesystem;
const std::string DATA = VM_PLACEHOLDER_DIR;

std::vector<std::string> FilesWithExtension(std::initializer_list<const char*> extensions) {
    std::vector<std::string> paths;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(DATA))
        for (const char* ext : extensions)
            if (e.is_regular_file() && e.path().extension() == ext) paths.push_back(e.path().string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

class PlaceholderDecode : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(kit_.ok()); }
    fixtures::HeadlessKit kit_;
};

// Each picture loads, and drawn with the transparent flag over magenta it
// covers its whole rectangle: no pixel is taken for a hole (pure black,
// which JPEG pictures must keep clear of).
TEST_F(PlaceholderDecode, PicturesLoadWhole) {
    std::vector<std::string> pictures = FilesWithExtension({".png", ".jpg"});
    ASSERT_GE(pictures.size(), 200u);
    const unsigned int magenta = MakeColorCode(255, 0, 255);
    for (const std::string& path : pictures) {
        SCOPED_TRACE(path);
        int image = LoadImageFile(path.c_str(), 0);
        ASSERT_GT(image, 0);
        int w = 0, h = 0;
        ASSERT_EQ(GetImageSize(image, &w, &h), 0);
        EXPECT_GT(w, 0);
        EXPECT_GT(h, 0);
        ClearDrawTarget();
        SetBlendingMode(0, 0);
        DrawRectangle(0, 0, 800, 600, magenta, 1);
        DrawImage(0, 0, image, 1);
        PresentScreen();
        int holes = 0;
        for (int y = 0; y < std::min(h, 600); y += 3)
            for (int x = 0; x < std::min(w, 800); x += 3)
                holes += HeadlessPixel(x, y) == 0xFF00FFFFu;
        EXPECT_EQ(holes, 0);
        DeleteImage(image, 0);
    }
}

TEST_F(PlaceholderDecode, SoundsLoad) {
    std::vector<std::string> sounds = FilesWithExtension({".wav"});
    int effects = 0;
    for (const std::string& path : sounds) {
        if (path.find("/se/") == std::string::npos) continue;
        SCOPED_TRACE(path);
        EXPECT_GT(LoadSoundFile(path.c_str(), 3, -1), 0);
        ++effects;
    }
    EXPECT_EQ(effects, 36);
}

// Every track plays; the tracks that screens wait for end within 2 s.
TEST_F(PlaceholderDecode, MusicPlaysAndOnceTracksEndSoon) {
    struct Track {
        const char* name;
        bool waitedFor;
    };
    const Track tracks[] = {
        {"openning", false}, {"start", true},    {"stage1", false}, {"stage2", false},
        {"stage3", false},   {"stage4", false},  {"stage5", false}, {"stage_ki", false},
        {"clear", true},     {"ishtar", false},  {"end", false},    {"staff", true},
        {"gameover", true},
    };
    for (const Track& t : tracks) {
        std::string path = DATA + "/bgm/" + t.name + ".wav";
        SCOPED_TRACE(path);
        ASSERT_EQ(PlayMusicFile(path.c_str(), MUSIC_ONCE), 0);
        PresentScreen();
        EXPECT_EQ(IsMusicPlaying(), 1);
        if (t.waitedFor) {
            int frames = 0;
            while (IsMusicPlaying() && frames < 200) {
                PresentScreen();
                ++frames;
            }
            EXPECT_LE(frames * 17, 2100);
        }
        StopMusicFile();
    }
}

}  // namespace
