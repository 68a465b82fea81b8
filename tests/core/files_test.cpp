// The settings and progress files: layouts, first start, unlock derivation
// and saves that never lose the previous file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/records.h"
#include "core/save_files.h"
#include "platform/platform.h"
#include "tests/support/folder_watch.h"
#include "tests/support/game_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(ProgressFile, FirstStartWritesAZeroRecordWithTheRankingReady) {
    TestGame game;
    const FolderSnapshot before = SnapshotOf(game.Dir());
    ASSERT_EQ(game.Start(), 0);
    const Bytes data = game.ReadFile("data.dat");
    ASSERT_EQ(data.size(), 150u);
    for (size_t i = 0; i < data.size(); ++i) EXPECT_EQ(data[i], i == 69 ? 1 : 0) << "byte " << i;
    // Nothing else is made: no settings file, no temporary file left over.
    EXPECT_EQ(ChangedEntries(before, SnapshotOf(game.Dir())), std::vector<std::string>{"data.dat"});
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

// A save that cannot be completed leaves the previous file byte for byte.
TEST(Saves, ASaveThatCannotCreateItsFileWritesNothing) {
    TestGame game;
    Bytes settings(100, 7);
    game.WriteFile("setting.dat", settings);
    ASSERT_EQ(game.Start(), 0);
    const FolderSnapshot before = SnapshotOf(game.Dir());
    ASSERT_EQ(game.ReadFile("data.dat").size(), 150u);

    // The temporary file cannot be created: no file may be opened at all.
    progress[1] = 2;
    bgmVolume = 3;
    SaveInChild(LimitOpenFiles);
    EXPECT_EQ(ChangedEntries(before, SnapshotOf(game.Dir())), std::vector<std::string>{});

    // Once the way is free the save goes through.
    SaveProgress();
    EXPECT_EQ(game.ReadFile("data.dat")[1], 2);
}

// The temporary file takes a name that nothing has: whatever lies beside the
// target under a name a temporary file might have had (a leftover, a file of
// the player's, a link to one elsewhere, a link to nothing yet, a folder) is
// neither followed, nor changed, nor removed. Only the target changes.
TEST(Saves, TheTemporaryFileTakesNoNameThatIsTaken) {
    enum Lay { AFile, ALink, AFolder };
    struct Case {
        const char* what;
        const char* at;  // what lies under a temporary-looking name
        Lay lay;
        const char* to;  // where a link points
        bool firstStart; // the save is the first start's, else both saves after it
        std::vector<Link> links;
        std::vector<std::string> changed;
    };
    const std::vector<std::string> both = {"data.dat", "setting.dat"};
    const Case cases[] = {
        {"data.dat.tmp links to another file of the player's", "data.dat.tmp", ALink, "kept/other.dat", true, {},
         {"data.dat"}},
        {"data.dat.tmp links to a file not made yet", "data.dat.tmp", ALink, "kept/made.dat", true, {}, {"data.dat"}},
        {"setting.dat.tmp is a file", "setting.dat.tmp", AFile, "", false, {}, both},
        {"data.dat.tmp and setting.dat.tmp are folders", "data.dat.tmp", AFolder, "", false, {}, both},
        {"beside a linked data.dat", "kept/data.dat.tmp", ALink, "other.dat", false,
         {{"data.dat", "kept/data.dat"}}, {"kept/data.dat", "setting.dat"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestGame game;
        std::filesystem::create_directory(game.Path("kept"));
        game.WriteFile("kept/other.dat", Bytes(40, 0x5A));
        LayLinks(game, c.links);
        if (!c.firstStart) {
            ASSERT_EQ(game.Start(), 0);
        }
        switch (c.lay) {
        case AFile:
            game.WriteFile(c.at, Bytes(30, 0x33));
            break;
        case ALink:
            std::filesystem::create_symlink(c.to, game.Path(c.at));
            break;
        case AFolder:
            std::filesystem::create_directory(game.Path(c.at));
            std::filesystem::create_directory(game.Path("setting.dat.tmp"));
            break;
        }
        const FolderSnapshot before = SnapshotOf(game.Dir());
        if (c.firstStart) {
            ASSERT_EQ(game.Start(), 0);
        } else {
            progress[1] = 2;
            bgmVolume = 3;
            SaveProgress();
            SaveSettings();
        }
        EXPECT_EQ(ChangedEntries(before, SnapshotOf(game.Dir())), c.changed);
        const Bytes saved = game.ReadFile("data.dat");
        ASSERT_EQ(saved.size(), 150u);
        EXPECT_EQ(saved[69], 1);
        EXPECT_EQ(saved[1], c.firstStart ? 0 : 2);
        EXPECT_EQ(std::filesystem::is_symlink(game.Path("data.dat")), !c.links.empty());
    }
}

// A file already at the very name a save would pick next is left as it was,
// and the save goes through under another name. The name carries the
// process id and a count, so a child finds it out: the folder's watch shows
// the name its first save took, and files laid at the next two counts are
// what its second save meets.
TEST(Saves, AFileAtTheNameASaveWouldPickIsLeftAsItWas) {
    TestGame game;
    ASSERT_EQ(game.Start(), 0);
    const Bytes laid(30, 0x33);
    const Bytes first = NewRecord(100);
    const Bytes second(100, 0x44);
    EXPECT_EQ(RunInChild([&] {
                  FolderWatch watch(game.Dir(), IN_CREATE);
                  if (!watch.Ok() || !WriteRecordFile("setting.dat", first.data(), first.size())) return 2;
                  const std::vector<std::string> made = watch.Names(IN_CREATE);
                  const std::string prefix = "setting.dat." + std::to_string(getpid()) + "-";
                  if (made.size() != 1 || made[0].rfind(prefix, 0) != 0) return 3;
                  const int count = std::stoi(made[0].substr(prefix.size()));
                  for (int next = count + 1; next <= count + 2; ++next) {
                      std::ofstream out(game.Path(prefix + std::to_string(next) + ".tmp"), std::ios::binary);
                      out.write(reinterpret_cast<const char*>(laid.data()), static_cast<std::streamsize>(laid.size()));
                      if (!out) return 4;
                  }
                  return WriteRecordFile("setting.dat", second.data(), second.size()) ? 0 : 1;
              }),
              0);
    EXPECT_EQ(game.ReadFile("setting.dat"), second);
    int leftAlone = 0;
    for (const auto& entry : std::filesystem::directory_iterator(game.Dir())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("setting.dat.", 0) != 0) continue;
        EXPECT_EQ(game.ReadFile(name), laid) << name;
        ++leftAlone;
    }
    EXPECT_EQ(leftAlone, 2);
}

// A new file is made as any other the player's programs make: its mode comes
// from their umask, not from a private temporary file's.
TEST(Saves, ANewFileTakesItsModeFromTheUmask) {
    for (const mode_t mask : {022, 027, 002}) {
        SCOPED_TRACE(mask);
        TestGame game;
        const mode_t previous = umask(mask);
        const int started = game.Start();
        SaveSettings();
        umask(previous);
        ASSERT_EQ(started, 0);
        EXPECT_EQ(FileModeOf(game.Path("data.dat")), static_cast<int>(0666 & ~mask));
        EXPECT_EQ(FileModeOf(game.Path("setting.dat")), static_cast<int>(0666 & ~mask));
    }
}

TEST(Saves, AWriteThatFailsHalfWayKeepsThePreviousFiles) {
    TestGame game;
    Bytes settings(100, 7);
    game.WriteFile("setting.dat", settings);
    ASSERT_EQ(game.Start(), 0);
    const Bytes progressBefore = game.ReadFile("data.dat");
    ASSERT_EQ(progressBefore.size(), 150u);
    const FolderSnapshot before = SnapshotOf(game.Dir());
    progress[3] = 2;
    bgmVolume = 1;
    SaveInChild(LimitFileSize);
    EXPECT_EQ(game.ReadFile("data.dat"), progressBefore);
    EXPECT_EQ(game.ReadFile("setting.dat"), settings);
    // The half-written temporary files are gone.
    EXPECT_EQ(ChangedEntries(before, SnapshotOf(game.Dir())), std::vector<std::string>{});
}

TEST(Saves, AReadOnlyFolderKeepsThePreviousFile) {
    TestGame game;
    ASSERT_EQ(game.Start(), 0);
    const FolderSnapshot before = SnapshotOf(game.Dir());
    ASSERT_EQ(chmod(game.Dir().c_str(), 0555), 0);
    progress[2] = 1;
    SaveInChild(DropPrivileges);
    ASSERT_EQ(chmod(game.Dir().c_str(), 0755), 0);
    EXPECT_EQ(ChangedEntries(before, SnapshotOf(game.Dir())), std::vector<std::string>{});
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
        const FolderSnapshot before = SnapshotOf(game.Dir());
        const Bytes record = NewRecord(c.size);
        EXPECT_TRUE(WriteRecordFile(c.name, record.data(), c.size));
        EXPECT_EQ(ChangedEntries(before, SnapshotOf(game.Dir())), std::vector<std::string>{c.file});
        EXPECT_EQ(game.ReadFile(c.file), record);
        for (const Link& link : c.links) {
            EXPECT_TRUE(std::filesystem::is_symlink(game.Path(link.at))) << link.at;
        }
        if (c.mode != 0) {
            EXPECT_EQ(FileModeOf(game.Path(c.file)), c.mode);
        }
    }
}

// A file the player may not write, or may not read (and so could not have
// been loaded: it may hold what they would not want lost), is not replaced
// behind their back, even where the folder would let a new file take its
// place: the save fails and the file stays as it was. Run as an ordinary
// user, since the superuser may read and write any file.
TEST(Saves, AFileThePlayerMayNotReadOrWriteIsLeftAsItWas) {
    struct Case {
        const char* what;
        const char* name;
        std::size_t size;
        std::vector<Link> links;
        const char* file;
        int mode;
    };
    const Case cases[] = {
        {"setting.dat of mode 0444", "setting.dat", 100, {}, "setting.dat", 0444},
        {"data.dat of mode 0444", "data.dat", 150, {}, "data.dat", 0444},
        {"a link to a file of mode 0444", "setting.dat", 100, {{"setting.dat", "kept/setting.dat"}},
         "kept/setting.dat", 0444},
        {"setting.dat of mode 0200", "setting.dat", 100, {}, "setting.dat", 0200},
        {"data.dat of mode 0200", "data.dat", 150, {}, "data.dat", 0200},
        {"a link to a file of mode 0200", "setting.dat", 100, {{"setting.dat", "kept/setting.dat"}},
         "kept/setting.dat", 0200},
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
        ASSERT_EQ(chmod(game.Path(c.file).c_str(), static_cast<mode_t>(c.mode)), 0);
        const FolderSnapshot before = SnapshotOf(game.Dir());
        const Bytes record = NewRecord(c.size);
        EXPECT_EQ(RunInChild([&] {
                      if (!DropPrivileges()) return 2;
                      return WriteRecordFile(c.name, record.data(), c.size) ? 1 : 0;
                  }),
                  0);
        EXPECT_EQ(ChangedEntries(before, SnapshotOf(game.Dir())), std::vector<std::string>{});
    }
}

// A progress or settings file the player cannot read is no first start: the
// game plays on the defaults in memory and leaves the file as it is, at
// start-up and on every later save.
TEST(Saves, AnUnreadableFileIsNoFirstStart) {
    for (const char* name : {"data.dat", "setting.dat"}) {
        SCOPED_TRACE(name);
        TestGame game;
        const bool progressFile = std::string(name) == "data.dat";
        game.WriteFile(name, progressFile ? ProgressFile({2, 2, 2, 1}, 1, 1) : SettingsFile({1, 2, 3, 4, 5, 6, 7, 8}, 40, 30));
        for (const std::string& path : {game.Dir(), game.Path("stage"), game.Path(name)}) {
            ASSERT_TRUE(GiveToUnprivilegedUser(path)) << path;
        }
        ASSERT_EQ(chmod(game.Path(name).c_str(), 0200), 0);
        const FolderSnapshot before = SnapshotOf(game.Dir());
        EXPECT_EQ(RunInChild([&] {
                      if (!DropPrivileges() || game.Start() != 0) return 2;
                      const bool defaults = progress[1] == 0 && progress[GAME_CLEARED_OFFSET] == 0 &&
                                            bgmVolume == 100 && seVolume == 100;
                      if (!game.StepUntil([] { return gameState == Title; }, 0, 2000)) return 3;
                      progress[5] = 1;
                      bgmVolume = 10;
                      SaveProgress();
                      SaveSettings();
                      return defaults ? 0 : 1;
                  }),
                  0);
        // Only the other file, which did not exist, has been made.
        EXPECT_EQ(ChangedEntries(before, SnapshotOf(game.Dir())),
                  std::vector<std::string>{progressFile ? "setting.dat" : "data.dat"});
    }
}

// Anything in a data file's or a save file's place that is not a regular
// file reads as missing, without waiting: a FIFO would hold the open until a
// writer comes, which never happens. The game starts on the defaults and
// goes on to the title (or, without its title music, to the file-error
// screen, as for a missing file); a save to such a name fails and leaves it
// as it is.
enum class Special { Fifo, Folder, Device };
struct SpecialCase {
    const char* what;
    const char* at;
    Special kind;
    std::vector<Link> links;
    int reaches;                       // the state after the title music step
    std::vector<std::string> changed;  // by the start-up and both saves
};

void CheckSpecialFile(const SpecialCase& c) {
    SCOPED_TRACE(c.what);
    GameSetup setup;
    if (std::string(c.at).find('/') != std::string::npos) setup.omit.insert(c.at);
    TestGame game(setup);
    std::filesystem::create_directory(game.Path("kept"));
    switch (c.kind) {
    case Special::Fifo:
        ASSERT_EQ(mkfifo(game.Path(c.at).c_str(), 0644), 0);
        break;
    case Special::Folder:
        std::filesystem::create_directory(game.Path(c.at));
        break;
    case Special::Device:
        // The null device, made here rather than linked from /dev, so the
        // system's own is never at stake.
        if (!MakeNullDevice(game.Path(c.at))) GTEST_SKIP() << "no device node can be made by this user";
        break;
    }
    LayLinks(game, c.links);
    const FolderSnapshot before = SnapshotOf(game.Dir());
    EXPECT_EQ(RunInChild([&] {
                  if (!GiveUpAfter(30) || game.Start() != 0) return 2;
                  if (!game.StepUntil([&] { return gameState == c.reaches; }, 0, 2000)) return 3;
                  const bool defaults = bgmVolume == 100 && seVolume == 100 && progress[RANKING_READY_OFFSET] == 1;
                  SaveProgress();
                  SaveSettings();
                  return defaults ? 0 : 1;
              }),
              0);
    EXPECT_EQ(ChangedEntries(before, SnapshotOf(game.Dir())), c.changed);
}

TEST(SpecialFiles, ReadAsMissingWithoutWaitingAndAreNeverReplaced) {
    const std::vector<std::string> both = {"data.dat", "setting.dat"};
    const SpecialCase cases[] = {
        {"a FIFO as the picture archive", "gsx.akn", Special::Fifo, {}, Title, both},
        {"a FIFO as a sound", "se/24.wav", Special::Fifo, {}, Title, both},
        {"a FIFO as the title music", "bgm/openning.wav", Special::Fifo, {}, FileError, both},
        {"a FIFO as setting.dat", "setting.dat", Special::Fifo, {}, Title, {"data.dat"}},
        {"a FIFO as data.dat", "data.dat", Special::Fifo, {}, Title, {"setting.dat"}},
        {"a folder as setting.dat", "setting.dat", Special::Folder, {}, Title, {"data.dat"}},
        {"data.dat a link to a FIFO", "kept/fifo", Special::Fifo, {{"data.dat", "kept/fifo"}}, Title, {"setting.dat"}},
    };
    for (const SpecialCase& c : cases) CheckSpecialFile(c);
}

// Only the superuser may make a device node, so these rows are skipped for
// anyone else.
TEST(SpecialFiles, ADeviceReadsAsMissingAndIsNeverReplaced) {
    const SpecialCase cases[] = {
        {"data.dat a link to a device", "kept/null", Special::Device, {{"data.dat", "kept/null"}}, Title,
         {"setting.dat"}},
        {"setting.dat a device", "setting.dat", Special::Device, {}, Title, {"data.dat"}},
    };
    for (const SpecialCase& c : cases) {
        CheckSpecialFile(c);
        if (IsSkipped()) return;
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

// The fixture itself: a child that dropped its privileges keeps none of the
// superuser's groups, so a file only the superuser's group may read is
// closed to it as to any ordinary user.
TEST(Fixture, ADroppedChildKeepsNoGroupOfTheSuperuser) {
    if (!IsSuperuser()) GTEST_SKIP() << "only the superuser has privileges to drop";
    TestGame game;
    game.WriteFile("group-only", Bytes(4, 1));
    ASSERT_EQ(chown(game.Path("group-only").c_str(), 0, 0), 0);
    ASSERT_EQ(chmod(game.Path("group-only").c_str(), 0070), 0);
    ASSERT_TRUE(GiveToUnprivilegedUser(game.Dir()));
    EXPECT_EQ(RunInChild([&] {
                  // The superuser's group as a supplementary one too, as a
                  // login or sudo leaves it.
                  const gid_t superusersGroup = 0;
                  if (setgroups(1, &superusersGroup) != 0) return 4;
                  if (!DropPrivileges()) return 2;
                  if (getgroups(0, nullptr) != 0) return 3;
                  return access(game.Path("group-only").c_str(), R_OK) == 0 ? 1 : 0;
              }),
              0);
}

}  // namespace
