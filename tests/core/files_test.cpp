// The settings and progress files: layouts, first start, unlock derivation
// and saves that never lose the previous file.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "core/records.h"
#include "core/save_files.h"
#include "platform/platform.h"
#include "tests/support/game_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(ProgressFile, FirstStartWritesAZeroRecordWithTheRankingReady) {
    TestGame game;
    ASSERT_EQ(game.Start(), 0);
    const Bytes data = game.ReadFile("data.dat");
    ASSERT_EQ(data.size(), 150u);
    for (size_t i = 0; i < data.size(); ++i) EXPECT_EQ(data[i], i == 69 ? 1 : 0) << "byte " << i;
    EXPECT_FALSE(game.FileExists("setting.dat"));
    EXPECT_FALSE(game.FileExists("data.dat.tmp"));
}

struct UnlockCase {
    const char* name;
    int allStatus;  // status of every story stage
    int lastStatus; // status of stage 50 (overrides)
    int readyBefore, clearedBefore, selectBefore;
    int clearedAfter, selectAfter;
};

TEST(ProgressFile, UnlockBytesAreDerivedFromTheStatuses) {
    const UnlockCase cases[] = {
        {"all coins everywhere", 2, 2, 1, 0, 0, 1, 1},
        {"one stage without all coins", 2, 1, 1, 0, 0, 0, 0},
        {"game cleared opens the select", 1, 1, 1, 1, 0, 1, 1},
        {"nothing cleared stays locked", 0, 0, 1, 0, 0, 0, 0},
        {"unlocks are never taken back", 0, 0, 1, 1, 1, 1, 1},
    };
    for (const UnlockCase& c : cases) {
        TestGame game;
        Bytes data(150, 0);
        for (int s = 1; s <= 50; ++s) data[s] = static_cast<std::uint8_t>(c.allStatus);
        data[50] = static_cast<std::uint8_t>(c.lastStatus);
        data[69] = static_cast<std::uint8_t>(c.readyBefore);
        data[70] = static_cast<std::uint8_t>(c.clearedBefore);
        data[71] = static_cast<std::uint8_t>(c.selectBefore);
        game.WriteFile("data.dat", data);
        ASSERT_EQ(game.Start(), 0);
        const Bytes saved = game.ReadFile("data.dat");
        ASSERT_EQ(saved.size(), 150u) << c.name;
        EXPECT_EQ(saved[70], c.clearedAfter) << c.name;
        EXPECT_EQ(saved[71], c.selectAfter) << c.name;
        EXPECT_EQ(progress[70], c.clearedAfter) << c.name;
    }
}

TEST(ProgressFile, TheRankingIsClearedOnlyOnTheFirstRun) {
    for (int ready : {0, 1}) {
        TestGame game;
        Bytes data(150, 0);
        data[69] = static_cast<std::uint8_t>(ready);
        for (int i = 80; i < 92; ++i) data[i] = static_cast<std::uint8_t>(i);
        data[101] = 2;  // extra-stage status survives either way
        game.WriteFile("data.dat", data);
        ASSERT_EQ(game.Start(), 0);
        const Bytes saved = game.ReadFile("data.dat");
        ASSERT_EQ(saved.size(), 150u);
        EXPECT_EQ(saved[69], 1);
        for (int i = 80; i < 92; ++i) EXPECT_EQ(saved[i], ready ? i : 0) << "ready " << ready << " byte " << i;
        EXPECT_EQ(saved[101], 2);
    }
}

TEST(ProgressFile, AShortFileIsReadAsFarAsItGoes) {
    TestGame game;
    Bytes data(40, 1);
    game.WriteFile("data.dat", data);
    ASSERT_EQ(game.Start(), 0);
    const Bytes saved = game.ReadFile("data.dat");
    ASSERT_EQ(saved.size(), 150u);
    EXPECT_EQ(saved[39], 1);
    EXPECT_EQ(saved[40], 0);
    EXPECT_EQ(saved[69], 1);
}

TEST(SettingsFile, VolumesLoadUncheckedAndUnusedBytesSurviveASave) {
    TestGame game;
    Bytes image(100);
    for (int i = 0; i < 100; ++i) image[i] = static_cast<std::uint8_t>(200 + i % 50);
    image[1] = 0;    // a dead button
    image[2] = 9;    // and another
    for (int k = 3; k <= 8; ++k) image[k] = static_cast<std::uint8_t>(k);
    image[13] = 200; // out-of-range volume, kept as it is
    image[14] = 0;
    image[15] = 0;   // windowed
    image[16] = 2;
    game.WriteFile("setting.dat", image);
    ASSERT_EQ(game.Start(), 0);
    // The map leaves Decide and Cancel without a button: the default plays.
    for (int k = 0; k < 8; ++k) EXPECT_EQ(buttonMap[k], k + 1) << "button " << k + 1;
    EXPECT_EQ(bgmVolume, 200);
    EXPECT_EQ(seVolume, 0);
    EXPECT_EQ(fullScreen, 0);
    EXPECT_EQ(effectsLevel, 2);

    // The save writes the map in use; every other byte is as it was read.
    SaveSettings();
    Bytes expected = image;
    for (int k = 0; k < 8; ++k) expected[1 + k] = static_cast<std::uint8_t>(k + 1);
    EXPECT_EQ(game.ReadFile("setting.dat"), expected);

    bgmVolume = 55;
    buttonMap[0] = 4;
    SaveSettings();
    expected[13] = 55;
    expected[1] = 4;
    EXPECT_EQ(game.ReadFile("setting.dat"), expected);
}

// A map that leaves an action without a button would leave the game deaf to
// it, and without Decide nothing could reach the button configuration. The
// game starts with the default map instead and leaves the file as it is; a
// map that only orders the buttons differently is the player's and stays.
TEST(SettingsFile, AMapLeavingAnActionWithoutAButtonGivesWayToTheDefault) {
    const std::vector<int> defaultMap = {1, 2, 3, 4, 5, 6, 7, 8};
    struct Case {
        const char* what;
        std::vector<int> map;
        std::vector<int> inUse;
        int decides, doesNotDecide;
    };
    const Case cases[] = {
        {"no button decides", {2, 2, 3, 4, 5, 6, 7, 8}, defaultMap, PAD_BUTTON1, PAD_BUTTON3},
        {"button 1 holds 0", {0, 2, 3, 4, 5, 6, 7, 8}, defaultMap, PAD_BUTTON1, PAD_BUTTON3},
        {"button 1 holds 9", {9, 2, 3, 4, 5, 6, 7, 8}, defaultMap, PAD_BUTTON1, PAD_BUTTON3},
        {"button 8 holds 9", {1, 2, 3, 4, 5, 6, 7, 9}, defaultMap, PAD_BUTTON1, PAD_BUTTON3},
        {"buttons 1 and 3 swapped", {3, 2, 1, 4, 5, 6, 7, 8}, {3, 2, 1, 4, 5, 6, 7, 8}, PAD_BUTTON3, PAD_BUTTON1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes file = SettingsFile(c.map);
        GameOnTitle t(GameSetup{}, ProgressFile(), file);
        EXPECT_EQ(std::vector<int>(buttonMap, buttonMap + 8), c.inUse);
        EXPECT_EQ(t.game.ReadFile("setting.dat"), file);
        t.Tap(c.doesNotDecide);
        EXPECT_EQ(gameState, Title);
        t.Tap(c.decides);
        EXPECT_NE(gameState, Title);
        EXPECT_EQ(t.game.ReadFile("setting.dat"), file);
    }
}

TEST(SettingsFile, AMissingFileKeepsTheDefaults) {
    TestGame game;
    ASSERT_EQ(game.Start(), 0);
    EXPECT_EQ(bgmVolume, 100);
    EXPECT_EQ(seVolume, 100);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(buttonMap[k], k + 1);
    SaveSettings();
    const Bytes saved = game.ReadFile("setting.dat");
    ASSERT_EQ(saved.size(), 100u);
    EXPECT_EQ(saved[1], 1);
    EXPECT_EQ(saved[8], 8);
    EXPECT_EQ(saved[13], 100);
    EXPECT_EQ(saved[14], 100);
    EXPECT_EQ(saved[0], 0);
    EXPECT_EQ(saved[99], 0);
}

// A save that cannot be completed leaves the previous file byte for byte.
TEST(Saves, ASaveThatCannotCreateItsFileWritesNothing) {
    TestGame game;
    Bytes settings(100, 7);
    game.WriteFile("setting.dat", settings);
    ASSERT_EQ(game.Start(), 0);
    const Bytes progressBefore = game.ReadFile("data.dat");
    ASSERT_EQ(progressBefore.size(), 150u);

    // The temporary file cannot be created: its name is taken by a folder.
    std::filesystem::create_directory(game.Path("data.dat.tmp"));
    std::filesystem::create_directory(game.Path("setting.dat.tmp"));
    progress[1] = 2;
    bgmVolume = 3;
    SaveProgress();
    SaveSettings();
    EXPECT_EQ(game.ReadFile("data.dat"), progressBefore);
    EXPECT_EQ(game.ReadFile("setting.dat"), settings);
    std::filesystem::remove(game.Path("data.dat.tmp"));
    std::filesystem::remove(game.Path("setting.dat.tmp"));

    // Once the way is free the save goes through.
    SaveProgress();
    EXPECT_EQ(game.ReadFile("data.dat")[1], 2);
}

// Runs both saves in a child process that first applies a limit, so the
// limit cannot touch the test process itself.
void SaveInChild(bool (*limit)()) {
    ASSERT_EQ(RunInChild([&] {
                  if (!limit()) return 1;
                  SaveProgress();
                  SaveSettings();
                  return 0;
              }),
              0);
}

TEST(Saves, AWriteThatFailsHalfWayKeepsThePreviousFiles) {
    TestGame game;
    Bytes settings(100, 7);
    game.WriteFile("setting.dat", settings);
    ASSERT_EQ(game.Start(), 0);
    const Bytes progressBefore = game.ReadFile("data.dat");
    ASSERT_EQ(progressBefore.size(), 150u);
    progress[3] = 2;
    bgmVolume = 1;
    SaveInChild(LimitFileSize);
    EXPECT_EQ(game.ReadFile("data.dat"), progressBefore);
    EXPECT_EQ(game.ReadFile("setting.dat"), settings);
    EXPECT_FALSE(game.FileExists("data.dat.tmp"));
    EXPECT_FALSE(game.FileExists("setting.dat.tmp"));
}

TEST(Saves, AReadOnlyFolderKeepsThePreviousFile) {
    TestGame game;
    ASSERT_EQ(game.Start(), 0);
    const Bytes before = game.ReadFile("data.dat");
    ASSERT_EQ(chmod(game.Dir().c_str(), 0555), 0);
    progress[2] = 1;
    SaveInChild(DropPrivileges);
    ASSERT_EQ(chmod(game.Dir().c_str(), 0755), 0);
    EXPECT_EQ(game.ReadFile("data.dat"), before);
    EXPECT_FALSE(game.FileExists("setting.dat"));
    EXPECT_FALSE(game.FileExists("data.dat.tmp"));
}

// A record that differs from every byte of the files the tests start with.
Bytes NewRecord(std::size_t size) {
    Bytes record(size);
    for (std::size_t i = 0; i < size; ++i) record[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return record;
}

// A symbolic link as a test lays it: where it lies and what it names; a
// name starting with '@' is the game's folder followed by the rest.
struct Link {
    std::string at, to;
};

void LayLinks(const TestGame& game, const std::vector<Link>& links) {
    for (const Link& link : links) {
        const std::string to = link.to.rfind('@', 0) == 0 ? game.Dir() + link.to.substr(1) : link.to;
        std::filesystem::create_symlink(to, game.Path(link.at));
    }
}

// The player's links and modes survive a save: a link stays a link and the
// file it points to receives the record, and the file keeps its mode. "kept"
// is a folder of the player's own beside the game's.
TEST(Saves, ALinkStaysALinkAndAFileKeepsItsMode) {
    struct Case {
        const char* what;
        const char* name;  // as the game saves it
        std::size_t size;
        std::vector<Link> links;
        const char* file;  // the file that must receive the record
        int mode;          // of that file before the save; 0: there is none
    };
    const Case cases[] = {
        {"setting.dat of mode 0640", "setting.dat", 100, {}, "setting.dat", 0640},
        {"data.dat linked by its full path", "data.dat", 150, {{"data.dat", "@/kept/data.dat"}}, "kept/data.dat", 0600},
        {"a stage file linked into another folder", "stage/07.stg", 4880, {{"stage/07.stg", "../kept/07.stg"}},
         "kept/07.stg", 0640},
        {"a link to a file not made yet", "setting.dat", 100, {{"setting.dat", "kept/setting.dat"}},
         "kept/setting.dat", 0},
        {"a link to a link", "setting.dat", 100,
         {{"setting.dat", "kept/hop.dat"}, {"kept/hop.dat", "deep/setting.dat"}}, "kept/deep/setting.dat", 0604},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestGame game;
        std::filesystem::create_directories(game.Path("kept/deep"));
        if (c.mode != 0) {
            game.WriteFile(c.file, Bytes(c.size, 0x11));
            ASSERT_EQ(chmod(game.Path(c.file).c_str(), static_cast<mode_t>(c.mode)), 0);
        }
        LayLinks(game, c.links);
        ASSERT_EQ(game.Start(), 0);
        const Bytes record = NewRecord(c.size);
        EXPECT_TRUE(WriteRecordFile(c.name, record.data(), c.size));
        EXPECT_EQ(game.ReadFile(c.file), record);
        for (const Link& link : c.links) {
            EXPECT_TRUE(std::filesystem::is_symlink(game.Path(link.at))) << link.at;
        }
        if (c.mode != 0) {
            EXPECT_EQ(FileModeOf(game.Path(c.file)), c.mode);
        }
        EXPECT_FALSE(game.FileExists(std::string(c.file) + ".tmp"));
        EXPECT_FALSE(game.FileExists(std::string(c.name) + ".tmp"));
    }
}

// A file the player may not write is not replaced behind their back, even
// where the folder would let a new file take its place: the save fails and
// the file stays as it was. Run as an ordinary user, since the superuser may
// write any file.
TEST(Saves, AFileThePlayerMayNotWriteIsLeftAsItWas) {
    struct Case {
        const char* what;
        const char* name;
        std::size_t size;
        std::vector<Link> links;
        const char* file;
    };
    const Case cases[] = {
        {"setting.dat", "setting.dat", 100, {}, "setting.dat"},
        {"data.dat", "data.dat", 150, {}, "data.dat"},
        {"a link to a file of mode 0444", "setting.dat", 100, {{"setting.dat", "kept/setting.dat"}},
         "kept/setting.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestGame game;
        std::filesystem::create_directory(game.Path("kept"));
        ASSERT_EQ(game.Start(), 0);
        game.WriteFile(c.file, Bytes(c.size, 0x11));
        LayLinks(game, c.links);
        for (const std::string& path : {game.Dir(), game.Path("kept"), game.Path(c.file)}) {
            ASSERT_TRUE(GiveToUnprivilegedUser(path)) << path;
        }
        ASSERT_EQ(chmod(game.Path(c.file).c_str(), 0444), 0);
        const Bytes before = game.ReadFile(c.file);
        const Bytes record = NewRecord(c.size);
        EXPECT_EQ(RunInChild([&] {
                      if (!DropPrivileges()) return 2;
                      return WriteRecordFile(c.name, record.data(), c.size) ? 1 : 0;
                  }),
                  0);
        EXPECT_EQ(game.ReadFile(c.file), before);
        EXPECT_EQ(FileModeOf(game.Path(c.file)), 0444);
        for (const Link& link : c.links) {
            EXPECT_TRUE(std::filesystem::is_symlink(game.Path(link.at))) << link.at;
        }
        EXPECT_FALSE(game.FileExists(std::string(c.file) + ".tmp"));
    }
}

// The fixture itself: writing a stage over a linked data folder must leave
// the shared placeholder data alone.
TEST(Fixture, WritingIntoALinkedDataFolderCopiesItFirst) {
    std::vector<std::uint8_t> before;
    {
        TestGame reader;
        before = reader.ReadFile("bin/bin01");
    }
    ASSERT_EQ(before.size(), 4880u);
    TestGame game;
    game.WriteFile("bin/bin01", Bytes(4880, 1));
    EXPECT_EQ(game.ReadFile("bin/bin01"), Bytes(4880, 1));
    EXPECT_EQ(game.ReadFile("bin/bin02").size(), 4880u);
    TestGame other;
    EXPECT_EQ(other.ReadFile("bin/bin01"), before);
}

}  // namespace
